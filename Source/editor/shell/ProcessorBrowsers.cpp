/*
 * Adapters that answer the trace and favourites browsers from the audio application, the library,
 * the profiles manager and the global settings. They keep references or plain pointers to the
 * application, library and manager and own none of them, so these must outlive the adapter. Trace
 * and user banks come through the library, pack lookups through the profiles manager, and table
 * and filter layouts from the one PluginGlobalSettings instance. A missing manager, loader or
 * favourites store turns into an empty answer or a call that does nothing.
 */
#include "editor/shell/ProcessorBrowsers.h"

#include "content/BrevantProfilesManager.h"
#include "content/NeuralTraceManager.h"
#include "content/ProgramManager.h"
#include "editor/LibraryEditorInterface.h"
#include "framework/AudioApplication.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankReference.h"
#include "views/library/LibraryProcessor.h"

namespace
{
LibraryEditorInterface* activeLibraryEditorOf(Ferrox::juce_ext::AudioApplication& application)
{
    // The cast gives null both when no editor is open and when the open one is not a
    // LibraryEditorInterface, so callers must check the result.
    return dynamic_cast<LibraryEditorInterface*>(application.getActiveEditor());
}
} // namespace

//==============================================================================
ProcessorTraceBrowser::ProcessorTraceBrowser(Ferrox::juce_ext::AudioApplication& app, LibraryProcessor& libraryToUse,
                                             RegistrationState state, Session& sessionToUse)
    : application(app)
    , library(libraryToUse)
    , registrationState(std::move(state))
    , session(sessionToUse)
{
}

// ownSession is passed on before its constructor has run. That works because the target
// constructor only binds a reference to it and does not read it.
ProcessorTraceBrowser::ProcessorTraceBrowser(Ferrox::juce_ext::AudioApplication& app, LibraryProcessor& libraryToUse,
                                             RegistrationState state)
    : ProcessorTraceBrowser(app, libraryToUse, std::move(state), ownSession)
{
}

Ferrox::juce_ext::AudioApplication& ProcessorTraceBrowser::getAudioApplication()
{
    return application;
}

ProgramManager& ProcessorTraceBrowser::getTraceManager()
{
    return library.getTraceManager();
}

int ProcessorTraceBrowser::getTraceRegistrationState() const
{
    // The function is asked anew on each call, so a caller that polls sees the state change. An
    // empty function cannot be called and yields 2 instead.
    return registrationState ? registrationState() : 2;
}

TableSettings* ProcessorTraceBrowser::getTraceTableSettings()
{
    return PluginGlobalSettings::getInstance().getTraceTableSettings();
}

BrowserFilterComponentSettings* ProcessorTraceBrowser::getTraceFilterSettings()
{
    return PluginGlobalSettings::getInstance().getTraceFilterComponentSettings();
}

LibraryEditorInterface* ProcessorTraceBrowser::getActiveLibraryEditor()
{
    return activeLibraryEditorOf(application);
}

//==============================================================================
ProcessorFavouritesBrowser::ProcessorFavouritesBrowser(Ferrox::juce_ext::AudioApplication& app,
                                                       LibraryProcessor& libraryToUse, BrevantProfilesManager* manager,
                                                       Session& sessionToUse, PresetLoader presetLoader,
                                                       SyncConfigStore* favouritesStore)
    : application(app)
    , library(libraryToUse)
    , packs(manager)
    , session(sessionToUse)
    , loader(std::move(presetLoader))
    , favourites(favouritesStore)
{
}

// The loader stays empty and the store null by default, so loadPackPreset does nothing and
// getFavouritePresetNames returns an empty list.
ProcessorFavouritesBrowser::ProcessorFavouritesBrowser(Ferrox::juce_ext::AudioApplication& app,
                                                       LibraryProcessor& libraryToUse, BrevantProfilesManager* manager)
    : ProcessorFavouritesBrowser(app, libraryToUse, manager, ownSession)
{
}

Ferrox::juce_ext::AudioApplication& ProcessorFavouritesBrowser::getAudioApplication()
{
    return application;
}

// The index is passed on unchecked. A null result stands for an unknown pack and for an absent
// manager alike, and the callers in this class turn it into an empty name or list.
const ProgramBankReference* ProcessorFavouritesBrowser::referenceOf(int packIndex) const
{
    return packs != nullptr ? packs->getReference(packIndex) : nullptr;
}

const Ferrox::ProgramBankAggregator& ProcessorFavouritesBrowser::getTraceBanks()
{
    return library.getTraceManager().getAggregator();
}

const Ferrox::ProgramBankAggregator& ProcessorFavouritesBrowser::getUserBanks()
{
    return library.getUserPresetManager().getAggregator();
}

int ProcessorFavouritesBrowser::getNumPacks() const
{
    return packs != nullptr ? packs->getNumPacks() : 0;
}

juce::String ProcessorFavouritesBrowser::getPackName(int packIndex) const
{
    const auto* reference = referenceOf(packIndex);
    return reference != nullptr ? juce::String(reference->getName()) : juce::String();
}

int ProcessorFavouritesBrowser::indexOfPack(const juce::String& packName) const
{
    // The -1 given without a manager is an index that getPackBank turns away, so the result can be
    // passed on to it unchecked.
    return packs != nullptr ? packs->indexOfPack(Ferrox::String(packName)) : -1;
}

juce::StringArray ProcessorFavouritesBrowser::getFavouritePresetNames(int packIndex)
{
    juce::StringArray names;
    // The reference is looked up only when there is a store to read the marks from; if either is
    // missing the list stays empty.
    const auto* reference = favourites != nullptr ? referenceOf(packIndex) : nullptr;
    if (reference != nullptr)
        for (const auto& name : reference->getFavouritePresets(*favourites))
            names.add(juce::String(name));
    return names;
}

const Ferrox::ProgramBank* ProcessorFavouritesBrowser::getPackBank(int packIndex)
{
    if (packs == nullptr)
        return nullptr;
    auto& manager = *packs;
    // The order matters: the index is checked before loadPack sees it, and the bank is fetched
    // only after the load reports ok. With 3 packs, indexes -1 and 3 give null without a load.
    if (packIndex < 0 || packIndex >= manager.getNumPacks() || !manager.loadPack(packIndex).ok)
        return nullptr;
    // A bank named unlike its pack is the manager's fallback, not the pack's programs.
    auto* bank = manager.getPackBank(packIndex);
    const auto* reference = manager.getReference(packIndex);
    if (bank == nullptr || reference == nullptr || bank->getName().toJuceString() != juce::String(reference->getName()))
        return nullptr;
    return bank;
}

std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>
ProcessorFavouritesBrowser::getPackPresets(int packIndex)
{
    if (const auto* reference = referenceOf(packIndex))
        return reference->getPresets();
    return {};
}

// The two trailing numbers are ignored; the preset is identified by its pack name and preset name
// alone.
void ProcessorFavouritesBrowser::loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int)
{
    if (loader)
        loader(packName, presetName);
}

void ProcessorFavouritesBrowser::loadBankProgram(int bankIndex, int programIndex)
{
    library.loadBankProgram(bankIndex, programIndex);
}

TableSettings* ProcessorFavouritesBrowser::getFavouritesTableSettings()
{
    return PluginGlobalSettings::getInstance().getFavoritePresetsTableSettings();
}

BrowserFilterComponentSettings* ProcessorFavouritesBrowser::getFavouritesFilterSettings()
{
    return PluginGlobalSettings::getInstance().getFavoritePresetsFilterComponentSettings();
}

LibraryEditorInterface* ProcessorFavouritesBrowser::getActiveLibraryEditor()
{
    return activeLibraryEditorOf(application);
}
