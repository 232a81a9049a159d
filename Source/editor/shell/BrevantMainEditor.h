#pragma once

#include "editor/EditorHost.h"
#include "editor/LibraryEditorInterface.h"
#include "editor/LibraryNavigation.h"
#include "editor/LocalSearchAdapters.h"
#include "editor/MidiLearnAlertWindow.h"
#include "editor/PresetListBrowserInterface.h"
#include "editor/SidebarNavigation.h"
#include "editor/shell/AmpTraceQuestion.h"
#include "editor/shell/BrowserPanels.h"
#include "editor/shell/DiscoverHost.h"
#include "editor/shell/EditorChildren.h"
#include "editor/shell/EditorServices.h"
#include "editor/shell/EditorWaits.h"
#include "editor/shell/ShellPlaceholders.h"
#include "framework/AudioApplicationEditor.h"
#include "online/ui/SoftwareUpdateViewComponent.h"
#include "platform/WindowEvents.h"
#include "processor/BrowserSettingsState.h"
#include "processor/CurrentProgramFollower.h"
#include "processor/DeviceViewHost.h"
#include "views/devices/DeviceViewNavigation.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/FooterNavigation.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/programs/LocalSearchProvider.h"
#include "views/search/GlobalSearchComponent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AmplifierComponent;
class BrevantProcessorInterface;

class EffectsComponent;
class FavouritesBrowserComponent;
class FavouritesBrowserProcessor;
class LibraryProcessor;
class MidiSettingsComponent;
class NeuralTraceBrowserComponent;
class PackBrowserComponent;
class PackBrowserProcessor;
class PostEqComponent;
class PresetInfoComponent;
class ProgramViewsProcessor;
class PresetTabsComponent;
class SidebarComponent;
class StompsComponent;
class TraceBrowserProcessor;
class TunerComponent;
class UserPresetBrowserComponent;

/** The product's one editor window: the six device views in a scrolling device area, the four library browsers,
    the sidebar, the preset information strip, the footer, the tracer, the Discover view, the library tabs, the
    mix-assistant popup over its modal overlay and the quick search, scaled together from a 1308 x 843 base
    between 0.75 and 1.25, refreshed by a 30 ms tick, and laid out again as it was left.

    All of it runs on the message thread; nothing here runs a modal loop (the MIDI-learn alert, the amp-trace
    question and the waits for packs and traces are asynchronous modal states). */
class BrevantMainEditor : public Ferrox::juce_ext::AudioApplicationEditor,
                          public PresetListBrowserInterface,
                          public DeviceViewNavigation,
                          public FooterNavigation,
                          public DeviceViewHost,
                          public CurrentProgramFollower,
                          public LibraryNavigation,
                          public LibraryEditorInterface,
                          public TraceBrowserNavigation,
                          public SidebarNavigation,
                          public Ferrox::EditorHostInterface,
                          public juce::ChangeListener
{
public:
    static constexpr int baseWidth = 1308;
    static constexpr int baseHeight = 843;
    static constexpr int deviceAreaWidth = 1089;
    static constexpr int fullDeviceAreaHeight = 637;
    static constexpr int compactDeviceAreaHeight = 318;

    enum DeviceViewIndex
    {
        stompsIndex = EditorChildren::stompsDevice,
        ampIndex = EditorChildren::ampDevice,
        postEqIndex = EditorChildren::postEqDevice,
        effectsIndex = EditorChildren::effectsDevice,
        midiIndex = EditorChildren::midiDevice,
        tunerIndex = EditorChildren::tunerDevice,
        numDeviceViews = EditorChildren::numDevices
    };

    /** A name the user typed: trims white space at both ends, then removes every leading dot (with the white
        space between dots). */
    [[nodiscard]] static juce::String trimItemName(const juce::String& text);

    BrevantMainEditor(BrevantProcessorInterface& processor, EditorServices services);
    ~BrevantMainEditor() override;

    void paint(juce::Graphics&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void refreshAll() override;
    void onResized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // Navigation
    void showDeviceView(int view) override;
    [[nodiscard]] int getCurrentDeviceView() const override { return currentDeviceView; }
    [[nodiscard]] bool isTraceBrowserShown() const override;
    void updateMainAreaLayout();

    void showPackBrowser(bool show);
    void showTraceBrowser(bool show, int targetSlot, bool reset) override;
    void showUserPresetBrowser(bool show, bool reset) override;
    void showFavouritesBrowser(bool show, bool reset);
    void togglePackBrowser() override { showPackBrowser(!isPackBrowserShown()); }
    void toggleTraceBrowser(int slot, bool reset) override { showTraceBrowser(!isTraceBrowserShown(), slot, reset); }
    void toggleUserPresetBrowser(bool reset) override;
    void toggleFavouritesBrowser(bool reset) override;
    void selectTraceInBrowser(const juce::String& traceUuid) override;

    void showLibraryTab(int tab) override;
    void toggleLibraryTabs() override;
    void hideLibraryTabs() override;

    // The sidebar's interface
    [[nodiscard]] bool isViewShowing(View view) const override;
    void hideView(View view) override;
    [[nodiscard]] int getLibraryTab() const override;
    [[nodiscard]] ProgramManagerComponent* getUserPresetsManager() override;
    [[nodiscard]] juce::Point<int> getEditorBaseSize() const override { return { baseWidth, baseHeight }; }
    void setEditorSize(int width, int height) override { setSize(width, height); }
    [[nodiscard]] juce::Component& getEditorComponent() override { return *this; }
    /** 0 closes the Discover page; 1 shows its landing page, 2 the user's own profile (signing in first); asking
        again for the page shown while the landing view shows closes it. */
    void showDiscoverPage(int page) override;
    /** Closes the Discover page and shows the amp view (the page's close button). */
    void exitDiscover();
    /** Shows the Discover view as it was left (the quick search's and the results page's "show Discover"). */
    void showDiscoverView();
    [[nodiscard]] int getDiscoverPage() const noexcept override { return discover.getPage(); }
    void setMixAssistantVisible(bool visible) { mixAssistant->setVisible(visible); }
    void toggleMixAssistant() override { mixAssistant->setVisible(!mixAssistant->isVisible()); }
    void openTracer(int displayMode, std::vector<std::int64_t> traces);
    /** The library views' form: (folder index, trace index) pairs as trace references. */
    void openTracer(int mode, const std::vector<TraceRef>& traces) override;
    void showTracer(int displayMode, std::vector<std::int64_t> traces);
    /** The sidebar's form: (folder index, trace index) pairs as trace references. */
    void showTracer(int displayMode, const std::vector<std::pair<int, int>>& traces) override;
    void showSoftwareUpdateView() override;

    void loadNeuralTrace(const juce::String& bank, const juce::String& program, int slot);
    void loadTraceProgram(const juce::String& bank, const juce::String& program, int slot);
    /** The library views' trace loads: loadNeuralTrace with the kind as the slot. */
    void loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName, int kind) override;
    void updateForCurrentProgram() override;
    /** "Save to My Presets" of a pack row: the My Presets tab opens on an add dialog for the current program. */
    void saveCurrentProgramToMyPresets(const juce::String& suggestedName) override;
    void applyTheme();

    /** Runs `then` once no traces are registering; while they are, after a "Loading Traces..." wait. A wait still
        open when the editor goes is dropped with it. */
    void ensureNeuralTracesAreRegistered(std::function<void()> then = {});
    /** The same for the packs ("Loading Packs..."). */
    void ensureAllProfilePacksAreLoaded(std::function<void()> then = {});

    // The library and Discover views' interface
    void hidePackBrowser() override;
    void showPackBrowserForPack(std::string packName,
                                std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets) override;
    void showPackBrowserWithSearch(std::optional<std::string> search) override;
    /** Tab 1 ("My Traces"), or any tab while the Discover view is shown, first waits for the user's traces. */
    void libraryTabShown(int tabIndex) override;

    // The library views' interface
    void rebuildUserPresetBrowserRows() override;
    void rebuildTraceBrowserRows() override;
    void rebuildFavouritesBrowserRows() override;
    void showMyPresetsMenuForItem(int bankIndex, int programIndex) override;
    [[nodiscard]] PresetListBrowserInterface& getPresetListBrowser() override { return *this; }
    [[nodiscard]] BrowserInterface* getPackBrowser() override;
    [[nodiscard]] BrowserInterface* getUserPresetBrowser() override;
    [[nodiscard]] BrowserInterface* getTraceBrowser() override;
    void selectPackPresetRow(const juce::String& pack, const juce::String& preset, bool clear) override;
    void selectTraceRow(const juce::String& folder, const juce::String& trace, bool clear) override;
    void selectUserPresetRow(const juce::String& bank, const juce::String& preset, bool clear) override;
    void showTraceItemMenu(int bankIndex, int programIndex) override;

    /** The size-menu's result (1 Small, 2 Medium, 3 Large, anything else nothing). */
    void applySizeMenuResult(int itemId);
    /** The standard item height the size menu uses: int(scale x 22). */
    [[nodiscard]] int getSizeMenuItemHeight() const;

    //==============================================================================
    // Children, for the views that call back and for tests
    [[nodiscard]] juce::Viewport& getDeviceViewport() noexcept { return deviceViewport; }
    [[nodiscard]] juce::Component* getDeviceView(int index) const;
    [[nodiscard]] PackBrowserComponent& getPackBrowserView() noexcept { return *children.packBrowser; }
    [[nodiscard]] bool isPackBrowserShown() const noexcept;
    [[nodiscard]] NeuralTraceBrowserComponent& getTraceBrowserView() noexcept { return *children.traceBrowser; }
    [[nodiscard]] UserPresetBrowserComponent& getUserPresetBrowserView() noexcept
    {
        return *children.userPresetBrowser;
    }
    [[nodiscard]] FavouritesBrowserComponent& getFavouritesBrowserView() noexcept
    {
        return *children.favouritesBrowser;
    }
    [[nodiscard]] MidiSettingsComponent& getMidiSettingsView() noexcept { return *children.midiSettingsView; }
    [[nodiscard]] TunerComponent& getTunerView() noexcept { return *children.tunerView; }
    [[nodiscard]] EffectsComponent& getEffectsView() noexcept { return *children.effectsView; }
    [[nodiscard]] StompsComponent& getStompsView() noexcept { return *children.stompsComponent; }
    [[nodiscard]] FooterComponent& getFooter() noexcept { return footer; }
    /** The tracer's stand-in (unused when the real view is hosted). */
    [[nodiscard]] ShellPlaceholderView& getTracer() noexcept { return tracer; }
    /** The tracer view the editor shows: the real one when the factory made it, otherwise the stand-in. */
    [[nodiscard]] juce::Component& getTracerView() noexcept { return *tracerComponent; }
    /** The offline Discover view (shown when there is no exchange manager). */
    [[nodiscard]] ShellPlaceholderView& getDiscoverView() noexcept { return discover.getOfflineView(); }
    /** The Discover page over the exchange manager; null offline. */
    [[nodiscard]] Ferrox::MarivoMainComponent* getMarivoDiscover() noexcept { return discover.getOnline(); }
    /** The Discover view the editor shows: the Discover page online, the offline view otherwise. */
    [[nodiscard]] juce::Component& getDiscoverComponent() noexcept { return discover.getComponent(); }

    /** The product processor's services for the exchange views; null on another processor. */
    [[nodiscard]] Ferrox::MarivoPluginInterface::PluginProcessorInterface* getPluginProcessorInterface() override;
    [[nodiscard]] PresetTabsComponent& getLibraryTabs() noexcept { return *libraryTabs; }
    [[nodiscard]] PresetInfoComponent& getPresetInfo() noexcept { return *children.presetInfo; }
    [[nodiscard]] SidebarComponent& getSidebar() noexcept { return *children.sidebar; }
    /** The mix-assistant popup; offline (no exchange manager) a plain stand-in of its size. */
    [[nodiscard]] juce::Component& getMixAssistant() noexcept { return *mixAssistant; }
    [[nodiscard]] Ferrox::GlobalSearchComponent& getQuickSearch() noexcept { return *quickSearch; }
    [[nodiscard]] Ferrox::SoftwareUpdateViewComponent& getSoftwareUpdateView() noexcept { return softwareUpdateView; }
    [[nodiscard]] ModalOverlayComponent& getModalOverlay() noexcept { return modalOverlay; }
    /** The "MIDI Learn" alert; null until the first learn starts. */
    [[nodiscard]] MidiLearnAlertWindow* getMidiLearnAlert() const noexcept { return midiLearnAlert.get(); }
    [[nodiscard]] juce::AlertWindow* getAmpTraceAlert() const noexcept { return ampTraceQuestion.getAlert(); }
    [[nodiscard]] juce::ToggleButton* getDontAskAgainToggle() const noexcept
    {
        return ampTraceQuestion.getDontAskAgainToggle();
    }
    [[nodiscard]] juce::ResizableCornerComponent& getResizeCorner() noexcept { return resizeCorner; }
    [[nodiscard]] juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }
    /** The open wait window for packs or traces (null when none). */
    [[nodiscard]] juce::Component* getOpenWait() const noexcept;

private:
    [[nodiscard]] bool tracerGuardRefuses() const;
    /** A browser's show(false) hides it and lays the main area out again; show(true) goes on (true) unless the
        tracer holds the editor modal. */
    [[nodiscard]] bool beginShowing(BrowserPanels::Panel panel, bool show);
    [[nodiscard]] juce::Component* sidebarView(View view);
    /** Hands the profiles manager's packs to the Discover view. */
    void handDiscoverThePacks();
    /** Discover page 0 and the library tabs on "My Traces" (after a download, "Open in My Library?"). */
    void showLibraryFromDiscover();
    void switchDeviceView(int view);
    void waitThen(const juce::String& title, std::function<int()> state, std::function<void()> then);
    void placeStretched(juce::Component& child, int x, int y);
    void finishAmpTraceQuestion(int result, const juce::String& bank, const juce::String& program, int slot);

    BrevantProcessorInterface& processor;
    EditorServices services;
    BrowserSettingsState fallbackLayout;
    BrowserSettingsState& layout;

    juce::TooltipWindow tooltipWindow;
    EditorChildren children;
    juce::Viewport deviceViewport;
    FooterComponent footer;
    int currentDeviceView = ampIndex;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableCornerComponent resizeCorner;
    std::unique_ptr<MidiLearnAlertWindow> midiLearnAlert;
    Ferrox::SoftwareUpdateViewComponent softwareUpdateView;
    ShellPlaceholderView tracer;
    std::unique_ptr<juce::Component> hostedTracer;
    juce::Component* tracerComponent = &tracer;
    EditorTracerView* tracerControls = &tracer;
    AmpTraceQuestion ampTraceQuestion;
    // Before the library tabs, which ask whether Discover shows while they are built.
    DiscoverHost discover;
    std::unique_ptr<PresetTabsComponent> libraryTabs;
    // The local sections of the quick search and of the Discover results page, which both keep references.
    std::unique_ptr<Ferrox::LibrarySearchNavigation> searchNavigation;
    std::unique_ptr<LocalSearchProvider> localSearch;
    ModalOverlayComponent modalOverlay;
    std::unique_ptr<juce::Component> mixAssistant;
    std::unique_ptr<Ferrox::GlobalSearchComponent> quickSearch;
    EditorWaits waits;
    BrowserPanels panels;
    /** Each frame, before the window paints: window events the display connection read while waiting for a reply
        are dispatched, so an area a growth or a closed popup uncovers is painted now, not at the next mouse move. */
    juce::VBlankAttachment queuedWindowEvents { this, [] { Ferrox::platform::deliverQueuedWindowEvents(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrevantMainEditor)
};
