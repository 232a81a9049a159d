#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AmplifierComponent;
class BrevantProcessorInterface;
class EffectsComponent;
class FavouritesBrowserComponent;
class MidiSettingsComponent;
class NeuralTraceBrowserComponent;
class PackBrowserComponent;
class PostEqComponent;
class PresetInfoComponent;
class PresetTabsComponent;
class SidebarComponent;
class SidebarNavigation;
class StompsComponent;
class TunerComponent;
class UserPresetBrowserComponent;
struct BrowserSettingsState;
struct EditorServices;

/** The main editor's child views that are made from the processor and the editor's services: the six device
    views, the four library browsers, the sidebar and the preset information strip, and the action messages
    between them (the strip tells the pack and trace browsers of the shown program; changed favourite marks
    anywhere refresh the favourites browser). The editor adds them, lays them out and shows them. @messageThread */
class EditorChildren
{
public:
    /** The device views, in the order the editor indexes them. */
    enum DeviceView
    {
        stompsDevice,
        ampDevice,
        postEqDevice,
        effectsDevice,
        midiDevice,
        tunerDevice,
        numDevices
    };

    /** Makes every view; `layout` chooses the pack browser's first mode. The services' adapters must be set
        (EditorServices::withAdapters). */
    EditorChildren(BrevantProcessorInterface& processor, const EditorServices& services,
                   const BrowserSettingsState& layout, SidebarNavigation& navigation);
    ~EditorChildren();

    /** The device view of a DeviceView index; null outside them. */
    [[nodiscard]] juce::Component* getDeviceView(int index) const;

    /** Lets the preset information strip tell the pack and trace browsers of the shown program. */
    void connectProgramStrip();
    /** Lets the browsers and the library tabs' managers tell the favourites browser of changed marks. */
    void connectFavouriteMarks(PresetTabsComponent& libraryTabs);
    /** Ends both; before any of the views or the library tabs goes. */
    void disconnect(PresetTabsComponent& libraryTabs);

    /** The refresh tick of every view, device views first. */
    void refreshControls();
    /** The theme's colours and icons on the views that follow it. */
    void updateTheme();

    std::unique_ptr<TunerComponent> tunerView;
    std::unique_ptr<StompsComponent> stompsComponent;
    std::unique_ptr<AmplifierComponent> ampComponent;
    std::unique_ptr<PostEqComponent> postEqComponent;
    std::unique_ptr<EffectsComponent> effectsView;
    std::unique_ptr<MidiSettingsComponent> midiSettingsView;
    std::unique_ptr<PackBrowserComponent> packBrowser;
    std::unique_ptr<NeuralTraceBrowserComponent> traceBrowser;
    std::unique_ptr<UserPresetBrowserComponent> userPresetBrowser;
    std::unique_ptr<FavouritesBrowserComponent> favouritesBrowser;
    std::unique_ptr<SidebarComponent> sidebar;
    std::unique_ptr<PresetInfoComponent> presetInfo;

private:
    /** The views whose action messages tell of changed favourite marks. */
    [[nodiscard]] std::vector<juce::ActionBroadcaster*> favouriteSources(PresetTabsComponent& libraryTabs) const;

    JUCE_DECLARE_NON_COPYABLE(EditorChildren)
};
