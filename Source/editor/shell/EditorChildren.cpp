/*
 * Builds and owns the editor's views and wires the action messages between them. The constructor
 * hands each view the processor or the service it works through, and the connect methods then
 * register listeners among the finished views. Connections to the library tabs reach objects owned
 * elsewhere, so `disconnect` has to run while both sides still exist. Refresh and theme changes
 * are passed on from here to the views concerned.
 */
#include "editor/shell/EditorChildren.h"

#include "content/NeuralTraceManager.h"
#include "editor/shell/EditorServices.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/EffectsComponent.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/devices/PostEqComponent.h"
#include "views/devices/StompsComponent.h"
#include "views/devices/TunerComponent.h"
#include "views/library/FavouritesBrowserComponent.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/library/PresetTabsComponent.h"
#include "views/library/UserPresetBrowserComponent.h"
#include "views/programs/PackBrowserComponent.h"
#include "views/programs/PresetInfoComponent.h"
#include "views/programs/SidebarComponent.h"

namespace
{
/** The amp view's tone controls follow the loaded trace's tone stack. */
AmplifierComponent::Services ampViewServices()
{
    // The count is looked up from the trace on each call, so it follows whichever trace the amp
    // view passes in. Without a trace the answer is 2 controls.
    AmplifierComponent::Services services;
    services.toneControlCount = [](const Ferrox::Program* trace)
    { return trace != nullptr ? NeuralTraceManager::lookupTonestackModel(*trace).toneControls : 2; };
    return services;
}
} // namespace

// The pack browser, trace browser, library, favourites browser and program view services are
// dereferenced here without a check, so each must be non-null beforehand. The pack browser opens
// on all packs only when the saved text is exactly "All packs"; an empty or different text gives
// the single-pack mode.
EditorChildren::EditorChildren(BrevantProcessorInterface& processor, const EditorServices& services,
                               const BrowserSettingsState& layout, SidebarNavigation& navigation)
    : tunerView(std::make_unique<TunerComponent>(processor))
    , stompsComponent(std::make_unique<StompsComponent>(processor, "StompsView"))
    , ampComponent(std::make_unique<AmplifierComponent>(processor, ampViewServices()))
    , postEqComponent(std::make_unique<PostEqComponent>(processor, "PostEqView"))
    , effectsView(std::make_unique<EffectsComponent>(processor, "EffectsView"))
    , midiSettingsView(std::make_unique<MidiSettingsComponent>(processor, services.midiSettingsTab))
    , packBrowser(std::make_unique<PackBrowserComponent>(
          *services.packBrowser, layout.packBrowserText == "All packs" ? PackBrowserComponent::BrowserMode::AllPacks
                                                                       : PackBrowserComponent::BrowserMode::SinglePack))
    , traceBrowser(std::make_unique<NeuralTraceBrowserComponent>(*services.traceBrowser))
    , userPresetBrowser(std::make_unique<UserPresetBrowserComponent>(*services.library))
    , favouritesBrowser(std::make_unique<FavouritesBrowserComponent>(*services.favouritesBrowser))
    , sidebar(std::make_unique<SidebarComponent>(*services.programViews, navigation, "Sidebar"))
    , presetInfo(std::make_unique<PresetInfoComponent>(*services.programViews, "PresetInfoComponent"))
{
}

EditorChildren::~EditorChildren() = default;

// The pointer is borrowed; the view stays owned by this object.
juce::Component* EditorChildren::getDeviceView(int index) const
{
    switch (index)
    {
        case stompsDevice:
            return stompsComponent.get();
        case ampDevice:
            return ampComponent.get();
        case postEqDevice:
            return postEqComponent.get();
        case effectsDevice:
            return effectsView.get();
        case midiDevice:
            return midiSettingsView.get();
        case tunerDevice:
            return tunerView.get();
        // Reached by -1 or by `numDevices` (6), for example, so a caller must test for null before
        // using the result.
        default:
            return nullptr;
    }
}

// Connecting and disconnecting both walk this list, so a source added here is registered and
// removed alike. The favourites browser is the listener and therefore not among the sources. The
// last two entries belong to `libraryTabs`, which must be alive during the call.
std::vector<juce::ActionBroadcaster*> EditorChildren::favouriteSources(PresetTabsComponent& libraryTabs) const
{
    return { packBrowser.get(), traceBrowser.get(), userPresetBrowser.get(), &libraryTabs.getTracesManager(),
             &libraryTabs.getPresetsManager() };
}

void EditorChildren::connectProgramStrip()
{
    presetInfo->addActionListener(packBrowser.get());
    presetInfo->addActionListener(traceBrowser.get());
}

void EditorChildren::connectFavouriteMarks(PresetTabsComponent& libraryTabs)
{
    for (juce::ActionBroadcaster* source : favouriteSources(libraryTabs))
        source->addActionListener(favouritesBrowser.get());
}

// Must be given the same library tabs that were connected, since the managers to unregister from
// are taken from them. Broadcasters keep plain pointers to their listeners, so a registration left
// behind would outlive the favourites browser and be called after its destruction. Removing a
// listener that was not registered does nothing, so this may also run when a connection was not
// made.
void EditorChildren::disconnect(PresetTabsComponent& libraryTabs)
{
    presetInfo->removeActionListener(packBrowser.get());
    presetInfo->removeActionListener(traceBrowser.get());
    for (juce::ActionBroadcaster* source : favouriteSources(libraryTabs))
        source->removeActionListener(favouritesBrowser.get());
}

// The four library browsers are passed true and the other views false. The MIDI settings page
// takes no part in this round.
void EditorChildren::refreshControls()
{
    tunerView->refreshControls(false);
    stompsComponent->refreshControls(false);
    ampComponent->refreshControls(false);
    postEqComponent->refreshControls(false);
    effectsView->refreshControls(false);
    packBrowser->refreshControls(true);
    traceBrowser->refreshControls(true);
    userPresetBrowser->refreshControls(true);
    favouritesBrowser->refreshControls(true);
    sidebar->refreshControls(false);
    presetInfo->refreshControls(false);
}

// Among the device views, only the amp view and the MIDI settings page are updated for a theme
// change.
void EditorChildren::updateTheme()
{
    ampComponent->updateTheme();
    sidebar->updateIcons();
    presetInfo->updateTheme();
    packBrowser->updateTheme();
    traceBrowser->updateTheme();
    userPresetBrowser->updateTheme();
    favouritesBrowser->updateTheme();
    // The binding tables' cells take the theme's text colour when they are made.
    midiSettingsView->refreshTables();
}
