/*
 * Builds the main editor window, places its views and steers which of them is on screen. The
 * panels object tracks what is shown, updateMainAreaLayout picks the full or compact device area,
 * and onResized turns base-size positions into scaled bounds through the resize helper. Work that
 * needs traces or packs goes through waitThen and continues in a callback. refreshAll pulls
 * processor state into the views and writes the window scale back to the session. While the tracer
 * is modal, several view changes are refused. The destructor stores the shown panels in layout,
 * from which the constructor restores them.
 */
#include "editor/shell/BrevantMainEditor.h"

#include "content/BrevantProfilesManager.h"
#include "content/NeuralTraceManager.h"
#include "dsp/dynamics/GuitarTuner.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/ItemNames.h"
#include "editor/shell/ProcessorBrowsers.h"
#include "editor/shell/ProcessorLibrary.h"
#include "editor/shell/ProcessorPackBrowser.h"
#include "editor/shell/ProcessorProgramViews.h"
#include "framework/AudioApplication.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/MetadataKeys.h"
#include "framework/MidiLearnHandler.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "online/ui/MarivoManager.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/EffectsComponent.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/devices/PostEqComponent.h"
#include "views/devices/StompsComponent.h"
#include "views/devices/TunerComponent.h"
#include "views/exchange/SearchResultsView.h"
#include "views/library/FavouritesBrowserComponent.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/library/PresetTabsComponent.h"
#include "views/library/UserPresetBrowserComponent.h"
#include "views/programs/PackBrowserComponent.h"
#include "views/programs/PresetInfoComponent.h"
#include "views/programs/ProgramManagerComponent.h"
#include "views/programs/SidebarComponent.h"
#include "views/search/MixAssistantPopup.h"

#include <cmath>

namespace
{
// Session metadata key for the window scale: refreshAll writes it and the constructor reads it
// back through rememberedScale.
const Ferrox::String scalingKey(Ferrox::MetadataKeys::guiScalingFactor);
constexpr float minimumScale = 0.75f;
constexpr float maximumScale = 1.25f;
constexpr int browserX = 202;
constexpr int areaY = 96;
// The device area's top edge while a browser is shown. It lies 318 base pixels below areaY, which
// leaves that strip to the browser.
constexpr int compactAreaY = 414;
// Used for both halves of a reference that names no trace; traceReference(-1, -1) sets every bit
// and so gives -1 again.
constexpr std::int64_t noTrace = -1;
constexpr int tooltipDelayMs = 700;
constexpr int libraryAreaWidth = 1092;
constexpr int libraryAreaHeight = 640;
constexpr int mixAssistantWidth = 900;
constexpr int mixAssistantHeight = 720;
constexpr int quickSearchWidth = 640;
constexpr int quickSearchBoxHeight = 34;
// The mix assistant sits centred on the editor's base size.
constexpr int mixAssistantX = (BrevantMainEditor::baseWidth - mixAssistantWidth) / 2;
constexpr int mixAssistantY = (BrevantMainEditor::baseHeight - mixAssistantHeight) / 2;
constexpr int sizeMenuItemHeight = 22;
enum SizeMenuItem
{
    // Numbering starts at 1 because JUCE reports 0 when a menu is dismissed without a choice.
    smallSizeItem = 1,
    mediumSizeItem,
    largeSizeItem
};
/** The trace slots a load goes to: the stomps, then the amp. */
enum TraceSlot
{
    // Slots 1 to 3 are the stomps and ampSlot follows as 4. loadTraceProgram compares against
    // these bounds to pick the device view, so the stomps must stay contiguous.
    firstStompSlot = 1,
    lastStompSlot = 3,
    ampSlot
};
constexpr int resizeCornerSize = 16;
// Base positions of the fixed children.
constexpr juce::Point<int> footerPosition { 200, 739 };
constexpr juce::Point<int> sidebarPosition { 0, 85 };
constexpr juce::Point<int> presetInfoPosition { 185, 22 };
constexpr juce::Point<int> quickSearchPosition { 652, 38 };

/** The remembered scale: a number, at least 0.75 and at most 1.25; anything else (missing, not a number, not
    finite) reads as 0.75, so a bad host state never opens an unusable window. */
double rememberedScale(const Ferrox::Variant& value)
{
    double s = value.isNumber() ? (value.isInt() ? (double)value.getInt() : value.getDouble()) : 0.0;
    // This check has to come before jlimit: a NaN compares false with both limits and would pass
    // through. Infinity also becomes 0 here and so ends at 0.75, not at 1.25, whereas a finite 1.4
    // is clamped to 1.25.
    if (!std::isfinite(s))
        s = 0.0;
    return juce::jlimit((double)minimumScale, (double)maximumScale, s);
}

/** A (folder, trace) pair as a trace reference: the bank index in the low 32 bits, the program index in the
    high 32 bits. */
std::int64_t traceReference(int folderIndex, int traceIndex)
{
    // Going through uint32 keeps a negative folder from sign-extending into the program half.
    // Folder 2 and trace 3 give 3 * 4294967296 + 2 = 12884901890.
    return (std::int64_t)(std::uint32_t)folderIndex | ((std::int64_t)(std::uint32_t)traceIndex << 32);
}
} // namespace

//==============================================================================
juce::String BrevantMainEditor::trimItemName(const juce::String& text)
{
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::trimItemName(text);
}

//==============================================================================
BrevantMainEditor::BrevantMainEditor(BrevantProcessorInterface& processorToUse, EditorServices servicesToUse)
    : AudioApplicationEditor(processorToUse.getAudioApplication(), {})
    , processor(processorToUse)
    , services(EditorServices::withAdapters(std::move(servicesToUse), processorToUse))
    , layout(services.layout != nullptr ? *services.layout : fallbackLayout)
    , tooltipWindow(this, tooltipDelayMs)
    , children(processorToUse, services, layout, *this)
    , footer(processorToUse, "Footer")
    , currentDeviceView(layout.firstOpening ? 1 : juce::jlimit(0, numDeviceViews - 1, layout.currentDeviceView))
    , resizeCorner(this, &constrainer)
    , tracer(getApplication(), "NeuralTracer", deviceAreaWidth, fullDeviceAreaHeight)
    , discover(getApplication())
    , libraryTabs(std::make_unique<PresetTabsComponent>(*this, services.marivoManager, std::function<void()>(),
                                                        BrevantLookAndFeel::getInstance().getAccentColour(true)))
{
    // The real mix assistant needs both the online manager and a processor that implements the
    // plug-in interface. If either is absent, a placeholder of the same base size takes its place,
    // so mixAssistant is non-null from here on.
    auto* pluginProcessor = dynamic_cast<Ferrox::MarivoPluginInterface::PluginProcessorInterface*>(&processorToUse);
    if (services.marivoManager != nullptr && pluginProcessor != nullptr)
    {
        auto popup = std::make_unique<Ferrox::MixAssistantPopup>(*pluginProcessor, modalOverlay, *services.marivoManager,
                                                                 "MixAssistantPopup");
        popup->setBaseSize(mixAssistantWidth, mixAssistantHeight);
        mixAssistant = std::move(popup);
    }
    else
    {
        mixAssistant = std::make_unique<ShellPlaceholderView>(getApplication(), "MixAssistantPopup", mixAssistantWidth,
                                                              mixAssistantHeight);
    }

    // Order matters in this group: localSearch refers to searchNavigation, and the search
    // functions made further down refer to localSearch.
    searchNavigation = std::make_unique<Ferrox::LibrarySearchNavigation>(
        static_cast<LibraryEditorInterface&>(*this), [this] { updateForCurrentProgram(); }, this);
    localSearch = std::make_unique<LocalSearchProvider>(*services.programViews, *searchNavigation);
    // Offline the quick search still finds the local presets, traces and packs; it never reaches the exchange
    // manager without a Discover page.
    quickSearch = std::make_unique<Ferrox::GlobalSearchComponent>(
        quickSearchWidth, services.marivoManager, getPluginProcessorInterface(), mixAssistant.get(), "GlobalSearchComponent");

    addChildComponent(softwareUpdateView);
    softwareUpdateView.setAlwaysOnTop(true);
    softwareUpdateView.setLookAndFeel(&DialogLookAndFeel::getInstance());

    children.connectProgramStrip();
    addAndMakeVisible(footer);
    addChildComponent(*children.packBrowser);
    addChildComponent(*children.traceBrowser);
    addChildComponent(*children.userPresetBrowser);
    addChildComponent(*children.favouritesBrowser);
    addAndMakeVisible(*children.sidebar);
    addAndMakeVisible(*children.presetInfo);
    addAndMakeVisible(deviceViewport);

    deviceViewport.setScrollBarsShown(true, false, false, false);
    deviceViewport.setSize(deviceAreaWidth, fullDeviceAreaHeight);

    if (services.makeTracer)
        hostedTracer = services.makeTracer();
    // tracerComponent and tracerControls are two views of one object, used for layout and for
    // control, and must change together. A view without the EditorTracerView interface is dropped,
    // and both pointers keep the values they had.
    if (auto* controls = dynamic_cast<EditorTracerView*>(hostedTracer.get()))
    {
        tracerComponent = hostedTracer.get();
        tracerControls = controls;
    }
    else
    {
        jassert(hostedTracer == nullptr); // a tracer view the editor cannot drive
        hostedTracer.reset();
    }
    addChildComponent(*tracerComponent);
    tracerComponent->setSize(deviceAreaWidth, fullDeviceAreaHeight);

    libraryTabs->setBaseSize(libraryAreaWidth, libraryAreaHeight);
    libraryTabs->getPresetsManager().initialise(*services.library, this);
    libraryTabs->getTracesManager().initialise(*services.library, this);
    addChildComponent(*libraryTabs);
    if (services.marivoManager != nullptr)
    {
        // Online the Discover page browses the exchange; offline the plain view stands in its place.
        if (!services.discoverPages.makeSearchResults)
            services.discoverPages.makeSearchResults = Ferrox::makeSearchResultsPageFactory(
                Ferrox::makeLocalSearchFunction(*localSearch, true), [this] { showDiscoverView(); });
        auto page = std::make_unique<Ferrox::MarivoMainComponent>(
            getPluginProcessorInterface(), *services.marivoManager, *this, children.packBrowser.get(),
            [this] { exitDiscover(); }, DiscoverHost::componentName, services.discoverPages);
        page->mOnShowPresets = [this] { showLibraryFromDiscover(); };
        discover.host(std::move(page));
    }
    else
    {
        discover.host(nullptr);
    }
    // Runs after discover.host so that the page just hosted receives the packs.
    handDiscoverThePacks();
    addChildComponent(discover.getComponent());
    // The panels have to be attached before the show calls near the end of the constructor, which
    // address them by these identifiers.
    panels.attach(BrowserPanels::packBrowser, *children.packBrowser);
    panels.attach(BrowserPanels::traceBrowser, *children.traceBrowser);
    panels.attach(BrowserPanels::userPresetBrowser, *children.userPresetBrowser);
    panels.attach(BrowserPanels::favouritesBrowser, *children.favouritesBrowser);
    panels.attach(BrowserPanels::tracer, *tracerComponent);
    panels.attach(BrowserPanels::libraryTabs, *libraryTabs);
    panels.attach(BrowserPanels::discover, discover.getComponent());
    modalOverlay.setBaseSize(baseWidth, baseHeight);
    addChildComponent(modalOverlay);
    addChildComponent(*mixAssistant);
    mixAssistant->setAlwaysOnTop(true);
    addAndMakeVisible(*quickSearch);
    // Set this late because quickSearch is made before the Discover page is hosted. The destructor
    // drops quickSearch first for the same dependency.
    quickSearch->marivoMainComponent = discover.getOnline();
    quickSearch->onShowDiscover = [this] { showDiscoverView(); };
    // Clicking the search box starts loading the packs and, once that is done, the registration of
    // the traces, so the two waits run one after the other.
    quickSearch->setOnSearchBoxClicked(
        [this](juce::Component::FocusChangeType)
        { ensureAllProfilePacksAreLoaded([this] { ensureNeuralTracesAreRegistered(); }); });
    quickSearch->searchProvider = Ferrox::makeLocalSearchFunction(*localSearch, false);
    quickSearch->textBoxWidthProportion = 0.375f;
    quickSearch->resized();
    quickSearch->textBoxXProportion = 0.625f;
    quickSearch->resized();
    quickSearch->boxHeight = quickSearchBoxHeight;
    quickSearch->closeResults();
    addAndMakeVisible(tooltipWindow);
    addAndMakeVisible(resizeCorner);

    // onResized places nothing while there is no resize helper, so the helper is enabled before
    // the first size is set.
    enableResizeHelper(baseWidth, baseHeight);
    applyTheme();

    // The limits are 0.75 and 1.25 times the base size. With the fixed aspect ratio below, width
    // and height follow one common scale factor.
    constrainer.setSizeLimits((int)((float)baseWidth * minimumScale), (int)((float)baseHeight * minimumScale),
                              (int)((float)baseWidth + (float)baseWidth * (maximumScale - 1.0f)),
                              (int)((float)baseHeight + (float)baseHeight * (maximumScale - 1.0f)));
    constrainer.setFixedAspectRatio((double)baseWidth / (double)baseHeight);
    // The second argument turns off JUCE's own corner resizer, because resizeCorner already does
    // that job.
    setResizable(true, false);
    setConstrainer(&constrainer);

    // The session value comes from the host, so it passes through rememberedScale before it sizes
    // the window.
    const double s = rememberedScale(getApplication().getSessionMetadata(scalingKey));
    setSize((int)(baseWidth * s), (int)(baseHeight * s));

    // currentDeviceView was set in the initialiser list: view 1 on a first opening, otherwise the
    // remembered index clamped to the existing views, so an outdated index cannot select a view
    // out of range.
    showDeviceView(currentDeviceView);

    if (layout.traceBrowserShown)
        showTraceBrowser(true, layout.traceBrowserTargetSlot, true);
    else
        showTraceBrowser(false, 0, false);
    // The pack name is looked up for amp modes 0 and 1. If that pack is reported unavailable, the
    // pack browser opens even though it was closed last time. Without an isPackUnavailable
    // callback, no pack counts as missing.
    const int mode = processor.getAmpMode();
    bool packMissing = false;
    if (mode == 0 || mode == 1)
    {
        const auto pack =
            getApplication().getProgramMetadata(Ferrox::String(Ferrox::MetadataKeys::profilePack)).getString();
        packMissing = services.isPackUnavailable && services.isPackUnavailable(pack.toJuceString());
    }
    showPackBrowser(layout.packBrowserShown || packMissing);
    // The one flag serves as both show and reset: a browser that is restored also starts from its
    // reset view, and for a hidden one the reset argument is ignored.
    showUserPresetBrowser(layout.userPresetBrowserShown, layout.userPresetBrowserShown);
    showFavouritesBrowser(layout.favouritesBrowserShown, layout.favouritesBrowserShown);

    // The tracer comes back with a single reference that names no trace. openTracer waits for
    // trace registration, so the panel may appear after the constructor has returned.
    if (layout.tracerOpen)
        openTracer(0, std::vector<std::int64_t> { traceReference((int)noTrace, (int)noTrace) });

    children.connectFavouriteMarks(*libraryTabs);

    setOpaque(true);
    // Listeners are registered last because changeListenerCallback uses the children, the footer
    // and the quick search, which must exist by then.
    if (services.packChanges != nullptr)
        services.packChanges->addChangeListener(this);
    BrevantLookAndFeel::getInstance().addChangeListener(this);
}

// Takes down in stages: first menus, listeners, waits and open alerts, so that none of them calls
// into an editor that is being destroyed; then the view state is copied to layout while the panels
// can still be asked; last, the views that refer to each other are released in order.
BrevantMainEditor::~BrevantMainEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    BrevantLookAndFeel::getInstance().removeChangeListener(this);
    children.disconnect(*libraryTabs);
    if (services.packChanges != nullptr)
        services.packChanges->removeChangeListener(this);
    waits.close();
    ampTraceQuestion.close();
    // Result 1 makes the callback set in refreshAll skip the refresh of the MIDI tables, which
    // result 0 would ask for.
    if (midiLearnAlert != nullptr && midiLearnAlert->isCurrentlyModal(false))
        midiLearnAlert->exitModalState(1);

    (void)processor.getGuitarTuner().setParameterValue(Ferrox::GuitarTuner::status, 0.0f);

    // From now on the constructor uses the remembered device view instead of the default for a
    // first opening.
    layout.firstOpening = false;
    layout.currentDeviceView = currentDeviceView;
    layout.packBrowserShown = panels.isShown(BrowserPanels::packBrowser);
    layout.traceBrowserShown = panels.isShown(BrowserPanels::traceBrowser);
    layout.userPresetBrowserShown = panels.isShown(BrowserPanels::userPresetBrowser);
    layout.favouritesBrowserShown = panels.isShown(BrowserPanels::favouritesBrowser);

    // The viewport gives up the device view before the children that own it are destroyed.
    deviceViewport.setViewedComponent(nullptr, false);
    // The library tabs, destroyed after the Discover page, still ask whether Discover shows.
    quickSearch.reset(); // it refers to the Discover page
    discover.release();
    // Detaches the shared look and feel before the view goes away.
    softwareUpdateView.setLookAndFeel(nullptr);
    // Called at the end, when layout is filled in and the listeners are gone, so the receiver sees
    // the final state.
    if (services.onClosed)
        services.onClosed();
}

//==============================================================================
void BrevantMainEditor::paint(juce::Graphics& g)
{
    const auto image = BrevantLookAndFeel::getInstance().getBackgroundImage();
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll(BrevantLookAndFeel::getInstance().getBackgroundColour());
}

void BrevantMainEditor::mouseUp(const juce::MouseEvent& event)
{
    // Reacts to a popup click on the editor's own surface; a click that reaches this handler from
    // another component is ignored.
    if (!event.mods.isPopupMenu() || event.eventComponent != this)
        return;
    juce::PopupMenu sizes;
    sizes.addItem(smallSizeItem, "Small");
    sizes.addItem(mediumSizeItem, "Medium");
    sizes.addItem(largeSizeItem, "Large");
    juce::PopupMenu menu;
    menu.addSubMenu("Plugin Size", sizes);
    // The menu is asynchronous and its result can arrive after the editor has closed, hence the
    // weak pointer.
    juce::Component::SafePointer<BrevantMainEditor> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withStandardItemHeight(getSizeMenuItemHeight()),
                       [safe](int result) {
                           if (safe != nullptr)
                               safe->applySizeMenuResult(result);
                       });
}

int BrevantMainEditor::getSizeMenuItemHeight() const
{
    // Menu items grow with the window: 22 pixels at base size, 27 at scale 1.25 and 16 at scale
    // 0.75, with the fraction cut off.
    return (int)((double)getWidth() / baseWidth * (double)sizeMenuItemHeight);
}

void BrevantMainEditor::applySizeMenuResult(int itemId)
{
    switch (itemId)
    {
        case smallSizeItem:
            setSize((int)(baseWidth * (double)minimumScale), (int)(baseHeight * (double)minimumScale));
            break;
        case mediumSizeItem:
            setSize(baseWidth, baseHeight);
            break;
        case largeSizeItem:
            setSize((int)(baseWidth * (double)maximumScale), (int)(baseHeight * (double)maximumScale));
            break;
        // A dismissed menu returns 0 and ends here, leaving the size unchanged.
        default: break;
    }
}

//==============================================================================
juce::Component* BrevantMainEditor::getDeviceView(int index) const
{
    return children.getDeviceView(index);
}

bool BrevantMainEditor::tracerGuardRefuses() const
{
    // The argument true means the tracer must be the foremost modal component. While it is,
    // methods that would show another view ask this first and give up; hiding a view is still
    // allowed.
    return tracerComponent->isCurrentlyModal(true);
}

void BrevantMainEditor::placeStretched(juce::Component& child, int x, int y)
{
    // Without a resize helper the child keeps its bounds.
    if (auto* helper = getResizeHelper())
        helper->setScaledBoundsStretched(child, x, y);
}

void BrevantMainEditor::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const double scale = helper->getScaleFactor();
    // One shown browser is enough to move the device area from 96 down to 414 in base coordinates.
    const int deviceY = panels.anyBrowserShown() ? compactAreaY : areaY;

    placeStretched(footer, footerPosition.x, footerPosition.y);
    for (juce::Component* browser :
         std::initializer_list<juce::Component*> { children.packBrowser.get(), children.traceBrowser.get(),
                                                   children.userPresetBrowser.get(), children.favouritesBrowser.get() })
        placeStretched(*browser, browserX, areaY);
    placeStretched(*children.sidebar, sidebarPosition.x, sidebarPosition.y);
    placeStretched(*children.presetInfo, presetInfoPosition.x, presetInfoPosition.y);
    quickSearch->setScaledBounds(quickSearchPosition.x, quickSearchPosition.y, scale);
    modalOverlay.setScaledBounds(0, 0, scale);
    // The constructor creates one of exactly two types, and this test must mirror its choice. The
    // static_cast below relies on there being no third type.
    if (auto* popup = dynamic_cast<Ferrox::MixAssistantPopup*>(mixAssistant.get()))
        popup->setScaledBounds(mixAssistantX, mixAssistantY, scale);
    else
        static_cast<ShellPlaceholderView&>(*mixAssistant).setScaledBounds(mixAssistantX, mixAssistantY, scale);
    for (int i = 0; i < numDeviceViews; ++i)
        if (auto* view = getDeviceView(i))
        {
            // placeStretched is wanted here for the size. Its position is in editor coordinates,
            // but a device view lives inside the viewport, so hidden views go back to the origin
            // at once and the viewed one is reset after the loop.
            placeStretched(*view, browserX, deviceY);
            view->setTopLeftPosition(view == deviceViewport.getViewedComponent() ? view->getPosition()
                                                                                : juce::Point<int>());
        }
    placeStretched(deviceViewport, browserX, deviceY);
    if (auto* content = deviceViewport.getViewedComponent())
        content->setTopLeftPosition(0, 0);
    placeStretched(*tracerComponent, browserX, areaY);
    libraryTabs->setScaledBounds(browserX, areaY, scale);
    discover.setScaledBounds(browserX, areaY, scale);
    // The update view keeps its own size and is merely centred, and the resize corner stays 16
    // real pixels at any scale. Both use the actual window size, not base coordinates.
    softwareUpdateView.setCentrePosition(getWidth() / 2, getHeight() / 2);
    resizeCorner.setBounds(getWidth() - resizeCornerSize, getHeight() - resizeCornerSize, resizeCornerSize,
                           resizeCornerSize);
}

//==============================================================================
void BrevantMainEditor::refreshAll()
{
    // Pulls the current state into the views. The steps below compare before they write, so
    // calling this again without a change does little work.
    children.refreshControls();
    footer.refreshControls(false);
    tracerControls->refreshTracer();
    libraryTabs->getPresetsManager().refreshCurrentProgramState(false);
    libraryTabs->getTracesManager().refreshCurrentProgramState(false);

    // A preview that still plays after the tracer was hidden is suspended here; openTracer lifts
    // the suspension again for display modes other than 2 and 3.
    if (!panels.isShown(BrowserPanels::tracer) && processor.isTracerPreviewPlaying())
        processor.setTracerPreviewSuspended(true);

    const bool covered = panels.isShown(BrowserPanels::tracer) || panels.isShown(BrowserPanels::libraryTabs);
    if (covered != footer.isCovered())
        footer.setCovered(covered);

    auto& app = getApplication();
    const double scale = getResizeHelper() != nullptr ? getResizeHelper()->getScaleFactor() : 1.0;
    const auto& stored = app.getSessionMetadata(scalingKey);
    // Writes the scale just when it differs, so an unchanged window leaves the session alone.
    // rememberedScale also accepts an integer, and such a value is replaced by a double here.
    if (!stored.isDouble() || stored.getDouble() != scale)
        (void)app.setSessionMetadata(scalingKey, Ferrox::Variant(scale));

    auto* handler = processor.getMidiLearnHandler();
    if (handler != nullptr && handler->isLearning())
    {
        // Made when the first learn starts: the alert is a desktop window from its construction, and an editor
        // that never learns opens no second window (under an X server without a window manager, that window's
        // always-on-top request is an X error that ends the host).
        if (midiLearnAlert == nullptr)
            midiLearnAlert = std::make_unique<MidiLearnAlertWindow>();
        // Both tests are needed. After a button ends the modal state, the alert stays visible
        // until its callback hides it, and testing the modal state alone could reopen it in
        // between.
        if (!midiLearnAlert->isCurrentlyModal(false) && !midiLearnAlert->isVisible())
        {
            juce::Component::SafePointer<BrevantMainEditor> safe(this);
            midiLearnAlert->enterModalState(true,
                                            juce::ModalCallbackFunction::create(
                                                [safe](int result)
                                                {
                                                    if (safe == nullptr)
                                                        return;
                                                    // Result 0 is what the branch below sends when
                                                    // learning has ended by itself, so the MIDI tables
                                                    // may hold a new assignment. Learning is stopped for
                                                    // any result.
                                                    if (result == 0)
                                                        safe->children.midiSettingsView->refreshTables();
                                                    safe->getApplication().stopMidiLearn();
                                                    safe->midiLearnAlert->setVisible(false);
                                                }),
                                            false);
        }
    }
    else if (midiLearnAlert != nullptr && midiLearnAlert->isCurrentlyModal(false))
    {
        // Learning ended while the alert was still open, so the alert is closed to follow it.
        midiLearnAlert->exitModalState(0);
    }
}

//==============================================================================
void BrevantMainEditor::switchDeviceView(int view)
{
    // Carries no tracer guard, so callers check tracerGuardRefuses themselves. An index without a
    // view changes nothing, not even the visible panels.
    auto* content = getDeviceView(view);
    if (content == nullptr)
        return;
    deviceViewport.setViewedComponent(content, false);
    content->setVisible(true);
    // JUCE calls visibilityChanged just when the flag flips. The direct call makes a view that was
    // already visible refresh as well.
    content->visibilityChanged();
    if (view == midiIndex)
        children.midiSettingsView->refreshTables();
    // Remembered for the destructor, which stores it in layout.
    currentDeviceView = view;
    updateMainAreaLayout();
    panels.hide(BrowserPanels::tracer);
    panels.hide(BrowserPanels::libraryTabs);
}

void BrevantMainEditor::showDeviceView(int view)
{
    if (tracerGuardRefuses())
        return;
    switchDeviceView(view);
}

void BrevantMainEditor::updateMainAreaLayout()
{
    const bool compact = panels.anyBrowserShown();
    const int height = compact ? compactDeviceAreaHeight : fullDeviceAreaHeight;
    if (auto* helper = getResizeHelper())
    {
        // The sizes are recorded before onResized at the end applies them. The tuner and the post
        // EQ also have a compact arrangement, so their layout is switched before their height is
        // recorded.
        helper->setRecordedSize(deviceViewport, deviceAreaWidth, height);
        children.tunerView->setCompactLayout(compact);
        helper->setRecordedSize(*children.tunerView, deviceAreaWidth, height);
        children.postEqComponent->setCompactLayout(compact);
        helper->setRecordedSize(*children.postEqComponent, deviceAreaWidth, height);
    }
    onResized();
}

//==============================================================================
bool BrevantMainEditor::beginShowing(BrowserPanels::Panel panel, bool show)
{
    // Shared first half of the show methods. False means the caller is finished: either the panel
    // was hidden and the area laid out, or a modal tracer refuses the change. Hiding is never
    // refused.
    if (!show)
    {
        panels.hide(panel);
        updateMainAreaLayout();
        return false;
    }
    return !tracerGuardRefuses();
}

void BrevantMainEditor::showPackBrowser(bool show)
{
    // A false return ends the call, either because the browser has just been hidden or because the
    // tracer is modal.
    if (!beginShowing(BrowserPanels::packBrowser, show))
        return;
    panels.show(BrowserPanels::packBrowser);
    discover.setPage(0);
    updateMainAreaLayout();
}

void BrevantMainEditor::showTraceBrowser(bool show, int targetSlot, bool reset)
{
    // Does not use beginShowing, since closing the trace browser must also close the tracer.
    if (!show)
    {
        panels.hide(BrowserPanels::traceBrowser);
        updateMainAreaLayout();
        panels.hide(BrowserPanels::tracer);
        return;
    }
    if (tracerGuardRefuses())
        return;
    // Registration may still be running, so the rest happens in a callback that can outlive the
    // editor. The slot and the reset flag are captured by value for the same reason.
    juce::Component::SafePointer<BrevantMainEditor> safe(this);
    ensureNeuralTracesAreRegistered([safe, targetSlot, reset] {
        if (safe == nullptr)
            return;
        // The order is reset, load target, then show, so the browser appears in its final state.
        if (reset)
            safe->children.traceBrowser->resetView();
        safe->children.traceBrowser->setLoadTarget(targetSlot, true);
        safe->panels.show(BrowserPanels::traceBrowser);
        safe->updateMainAreaLayout();
    });
}

// Shows at once, unlike the trace and favourites browsers, which first wait for trace
// registration.
void BrevantMainEditor::showUserPresetBrowser(bool show, bool reset)
{
    if (!beginShowing(BrowserPanels::userPresetBrowser, show))
        return;
    if (reset)
        children.userPresetBrowser->resetView();
    panels.show(BrowserPanels::userPresetBrowser);
    updateMainAreaLayout();
}

void BrevantMainEditor::showFavouritesBrowser(bool show, bool reset)
{
    if (!beginShowing(BrowserPanels::favouritesBrowser, show))
        return;
    juce::Component::SafePointer<BrevantMainEditor> safe(this);
    // The favourites wait for registered traces too, so the panel is reset and shown in the
    // callback, not before this method returns.
    ensureNeuralTracesAreRegistered([safe, reset] {
        if (safe == nullptr)
            return;
        if (reset)
            safe->children.favouritesBrowser->resetView();
        safe->panels.show(BrowserPanels::favouritesBrowser);
        safe->updateMainAreaLayout();
    });
}

// Works as a toggle: asking for the tab that is already shown closes the tabs, while another tab
// is switched to. A caller that wants the tab open regardless must check first, as
// saveCurrentProgramToMyPresets does.
void BrevantMainEditor::showLibraryTab(int tab)
{
    if (panels.isShown(BrowserPanels::libraryTabs) && libraryTabs->getCurrentTabIndex() == tab)
    {
        panels.hide(BrowserPanels::libraryTabs);
    }
    else
    {
        if (tracerGuardRefuses())
            return;
        panels.show(BrowserPanels::libraryTabs);
        libraryTabs->showTab(tab);
    }
    updateMainAreaLayout();
}

void BrevantMainEditor::toggleLibraryTabs()
{
    // setRevealed is used instead of show and hide so that the other panels keep their state.
    panels.setRevealed(BrowserPanels::libraryTabs, !panels.isShown(BrowserPanels::libraryTabs));
    updateMainAreaLayout();
}

void BrevantMainEditor::showDiscoverPage(int page)
{
    discover.showPage(page, [this] { exitDiscover(); });
}

void BrevantMainEditor::showDiscoverView()
{
    discover.show();
}

void BrevantMainEditor::exitDiscover()
{
    // Discover closes in any case. The switch to the amp view goes through showDeviceView, so it
    // does not happen while the tracer is modal.
    discover.close();
    showDeviceView(ampIndex);
}

void BrevantMainEditor::showLibraryFromDiscover()
{
    // Neither the browsers nor the tracer change, and the main area keeps its layout.
    discover.close();
    panels.setRevealed(BrowserPanels::libraryTabs, true);
    libraryTabs->showTab(1);
}

void BrevantMainEditor::handDiscoverThePacks()
{
    // Called when the page is hosted and again from changeListenerCallback when the packs change,
    // because the page works with what it was last handed.
    discover.setPacks(services.allPacks, services.packCount);
}

Ferrox::MarivoPluginInterface::PluginProcessorInterface* BrevantMainEditor::getPluginProcessorInterface()
{
    // Casts sideways from the audio application and gives null when that object does not implement
    // the interface, so callers must be ready for null.
    return dynamic_cast<Ferrox::MarivoPluginInterface::PluginProcessorInterface*>(&processor.getAudioApplication());
}

void BrevantMainEditor::openTracer(int displayMode, std::vector<std::int64_t> traces)
{
    juce::Component::SafePointer<BrevantMainEditor> safe(this);
    // The references move into the callback and out of it again, which is why the lambda is
    // mutable. It can therefore run usefully once.
    ensureNeuralTracesAreRegistered([safe, displayMode, traces = std::move(traces)]() mutable {
        if (safe == nullptr)
            return;
        safe->panels.show(BrowserPanels::tracer);
        auto& t = *safe->tracerControls;
        // Asks for the page the tracer is already on, so it is shown again before the new mode and
        // references are set.
        t.showTracerPage(t.getTracerPage());
        t.setTracerDisplayMode(displayMode);
        t.setTracerReferences(std::move(traces));
        // Modes 2 and 3 leave the preview's suspension as it is; other modes lift what refreshAll
        // set while the tracer was hidden.
        if (displayMode != 2 && displayMode != 3)
            safe->processor.setTracerPreviewSuspended(false);
        safe->updateMainAreaLayout();
    });
}

void BrevantMainEditor::showTracer(int displayMode, std::vector<std::int64_t> traces)
{
    // A second call closes the tracer, whatever mode or traces it names. Use openTracer when it
    // must be open afterwards.
    if (panels.isShown(BrowserPanels::tracer))
        panels.hide(BrowserPanels::tracer);
    else
        openTracer(displayMode, std::move(traces));
}

void BrevantMainEditor::showSoftwareUpdateView()
{
    softwareUpdateView.setVisible(true);
    softwareUpdateView.toFront(true);
    // Keyboard focus is requested only if the view is really on screen, since JUCE expects a
    // component that takes focus to be showing. The view is a member, so it must not be deleted on
    // dismissal.
    softwareUpdateView.enterModalState(softwareUpdateView.isShowing(), nullptr, false);
}

//==============================================================================
void BrevantMainEditor::loadNeuralTrace(const juce::String& bank, const juce::String& program, int slot)
{
    const int mode = processor.getAmpMode();
    const int bypass = services.ampTraceAlertBypass ? services.ampTraceAlertBypass() : 0;
    // The question comes up for the amp slot in mode 0 or 1 with the bypass at 0. Slot 2 in mode 0
    // loads directly, and so does slot 4 in mode 3. Without a bypass callback the value counts as
    // 0, so the user is asked.
    if (slot != ampSlot || (mode != 0 && mode != 1) || bypass != 0)
    {
        loadTraceProgram(bank, program, slot);
        return;
    }

    // The callback holds the editor weakly: closing the editor while the question is open loads nothing.
    juce::Component::SafePointer<BrevantMainEditor> safe(this);
    ampTraceQuestion.ask(this, [safe, bank, program, slot](int r) {
        if (safe != nullptr)
            safe->finishAmpTraceQuestion(r, bank, program, slot);
    });
}

void BrevantMainEditor::finishAmpTraceQuestion(int result, const juce::String& bank, const juce::String& program,
                                               int slot)
{
    if (result == 1)
    {
        loadTraceProgram(bank, program, slot);
        // The toggle is read before close() and counts just together with OK; cancelling with the
        // toggle on does not switch the question off.
        if (ampTraceQuestion.dontAskAgainChosen() && services.setAmpTraceAlertBypass)
            services.setAmpTraceAlertBypass(1);
    }
    ampTraceQuestion.close();
}

void BrevantMainEditor::loadTraceProgram(const juce::String& bank, const juce::String& program, int slot)
{
    // Without a traceTypeOf callback the type stays empty, which is handled like a trace that no
    // longer exists.
    const auto type = services.traceTypeOf ? services.traceTypeOf(bank, program) : std::optional<juce::String>();
    if (!type.has_value())
    {
        // Callers pass names from the trace banks; one that is gone by now loads nothing.
        juce::Logger::writeToLog("Trace not found: " + bank + " / " + program);
        return;
    }
    processor.loadTraceIntoSlot(bank, program, slot);
    // The trace is already loaded at this point; the conditions affect just the view. A merged
    // trace type or a modal tracer leaves the current view in place, as does a slot outside 1 to
    // 4.
    if (!NeuralTraceManager::isMergedTraceType(*type) && !tracerGuardRefuses())
    {
        if (slot == ampSlot)
            switchDeviceView(ampIndex);
        else if (slot >= firstStompSlot && slot <= lastStompSlot)
            switchDeviceView(stompsIndex);
    }
    // The view may not have changed, so the visible one is told directly to pick up the new trace.
    if (auto* content = deviceViewport.getViewedComponent())
        content->visibilityChanged();
    children.presetInfo->resetDisplayedProgram();
}

void BrevantMainEditor::updateForCurrentProgram()
{
    // These refreshes are done for any amp mode; the branches below then arrange the browsers for
    // modes 0, 1 and 3.
    children.midiSettingsView->refreshTables();
    children.presetInfo->resetDisplayedProgram();
    if (auto* content = deviceViewport.getViewedComponent())
        content->visibilityChanged();

    auto& app = getApplication();
    const int mode = processor.getAmpMode();
    if (mode == 0 || mode == 1)
    {
        const auto pack =
            app.getProgramMetadata(Ferrox::String(Ferrox::MetadataKeys::profilePack)).getString().toJuceString();
        children.packBrowser->showPack(pack);
        // The pack browser is opened just for an unavailable pack and if it is not open yet. In
        // the other cases, including an open browser, the trace browser and the tracer are hidden.
        if (!panels.isShown(BrowserPanels::packBrowser) && services.isPackUnavailable &&
            services.isPackUnavailable(pack))
        {
            showPackBrowser(true);
        }
        else
        {
            panels.hide(BrowserPanels::traceBrowser);
            panels.hide(BrowserPanels::tracer);
            updateMainAreaLayout();
        }
    }
    else if (mode == 3)
    {
        // The target is set before the trace is selected, so the browser already refers to it when
        // the row is highlighted.
        children.traceBrowser->setLoadTarget(5, false);
        juce::String uuid;
        // The slot may hold no program, so the pointer is tested before its metadata is read.
        if (const auto* trace = processor.getTraceSlotProgram(Ferrox::MetadataKeys::tracerAmpTrace))
            uuid = trace->getMetadata(Ferrox::String(Ferrox::MetadataKeys::traceUuid)).getString().toJuceString();
        children.traceBrowser->selectTrace(uuid, true);
        panels.hide(BrowserPanels::packBrowser);
        updateMainAreaLayout();
        panels.hide(BrowserPanels::userPresetBrowser);
        updateMainAreaLayout();
    }
}

void BrevantMainEditor::applyTheme()
{
    auto& laf = BrevantLookAndFeel::getInstance();
    // These components hold their own copies of the colours, so a theme change has to push them
    // again. The constructor calls this once for the initial look.
    deviceViewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, laf.getSecondaryColour(true));
    deviceViewport.getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                                      laf.getSecondaryColour(true));
    quickSearch->setLayout(laf.getAccentColour(), laf.getBackgroundColour(), laf.getPanelColour(), laf.getTextColour(),
                           laf.getSecondaryColour(), true);
    footer.updateTheme();
    children.updateTheme();
}

void BrevantMainEditor::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &BrevantLookAndFeel::getInstance())
    {
        applyTheme();
        repaint();
    }
    else if (source != nullptr && source == services.packChanges)
    {
        handDiscoverThePacks();
        children.presetInfo->resetDisplayedProgram();
        children.packBrowser->resetView();
    }
}

//==============================================================================
void BrevantMainEditor::waitThen(const juce::String& title, std::function<int()> state,
                                 std::function<void()> then)
{
    // Common entry for both kinds of wait below. `then` may run after the caller has returned, so
    // it should not capture references to locals or an unguarded editor.
    waits.waitThen(*this, title, std::move(state), std::move(then));
}

void BrevantMainEditor::ensureNeuralTracesAreRegistered(std::function<void()> then)
{
    waitThen("Loading Traces...", services.traceRegistrationState, std::move(then));
}

void BrevantMainEditor::ensureAllProfilePacksAreLoaded(std::function<void()> then)
{
    waitThen("Loading Packs...", services.packLoadState, std::move(then));
}

juce::Component* BrevantMainEditor::getOpenWait() const noexcept
{
    // Exposes the wait component without handing over ownership.
    return waits.getOpenWait();
}

//==============================================================================
bool BrevantMainEditor::isPackBrowserShown() const noexcept
{
    return panels.isShown(BrowserPanels::packBrowser);
}

void BrevantMainEditor::saveCurrentProgramToMyPresets(const juce::String& suggestedName)
{
    if (!panels.isShown(BrowserPanels::libraryTabs) || libraryTabs->getCurrentTabIndex() != 0)
        showLibraryTab(0); // the same tab again would close the tabs
    int folder = -1;
    {
        // The read scope covers just the lookup of the current program and the folder, and ends
        // before saveProgramToFolder starts. Without a current program nothing is saved, though
        // the presets tab has been opened by then.
        auto& application = services.library->getAudioApplication();
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        if (application.findCurrentProgram(reader) == nullptr)
            return;
        folder = application.getProgramBankAggregator(reader).getDefaultProgramBankIndex(true);
    }
    // Null: the current program as it is when the name is confirmed.
    libraryTabs->getPresetsManager().saveProgramToFolder(nullptr, folder, suggestedName, true, false, false, true);
}

void BrevantMainEditor::hidePackBrowser()
{
    panels.hide(BrowserPanels::packBrowser);
    updateMainAreaLayout();
}

void BrevantMainEditor::showPackBrowserForPack(std::string packName,
                                               std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>)
{
    // The bytes are decoded as UTF-8, so names with non-ASCII characters survive. The pack is
    // chosen before the browser is shown.
    children.packBrowser->showPack(juce::String::fromUTF8(packName.c_str()));
    showPackBrowser(true);
}

void BrevantMainEditor::showPackBrowserWithSearch(std::optional<std::string> search)
{
    // Removes the choice of a single pack first, so the search text below applies to the whole
    // list. Without a search value the browser's text is not touched.
    children.packBrowser->showAllPacks();
    showPackBrowser(true);
    panels.hide(BrowserPanels::discover);
    // The Discover view's own field holds the text the user sees; the value only says to take it along.
    if (search.has_value())
        children.packBrowser->setSearchText(discover.getSearchText());
}

void BrevantMainEditor::libraryTabShown(int tabIndex)
{
    // Starts trace registration with no follow-up work. It also asks the Discover component, which
    // therefore has to answer for as long as the library tabs exist.
    if (discover.getComponent().isVisible() || tabIndex == 1)
        ensureNeuralTracesAreRegistered();
}

//==============================================================================
void BrevantMainEditor::toggleUserPresetBrowser(bool reset)
{
    // The reset flag matters just when this call opens the browser; closing ignores it.
    showUserPresetBrowser(!panels.isShown(BrowserPanels::userPresetBrowser), reset);
}

void BrevantMainEditor::hideLibraryTabs()
{
    panels.hide(BrowserPanels::libraryTabs);
    updateMainAreaLayout();
}

void BrevantMainEditor::openTracer(int mode, const std::vector<TraceRef>& traces)
{
    // Packs the pairs into the 64-bit form the other overload takes: folder 1 with trace 0 becomes
    // 1, and folder 0 with trace 1 becomes 4294967296.
    std::vector<std::int64_t> references;
    references.reserve(traces.size());
    for (const auto& [folder, trace] : traces)
        references.push_back(traceReference(folder, trace));
    openTracer(mode, std::move(references));
}

void BrevantMainEditor::loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName,
                                                    int kind)
{
    // kind is passed on as the slot number, so the confirmation follows the rules in
    // loadNeuralTrace: slot 4 may ask first, slots 1 to 3 load directly.
    loadNeuralTrace(bankName, programName, kind);
}

void BrevantMainEditor::rebuildUserPresetBrowserRows()
{
    children.userPresetBrowser->buildRows();
}

void BrevantMainEditor::rebuildTraceBrowserRows()
{
    children.traceBrowser->buildRows();
}

void BrevantMainEditor::rebuildFavouritesBrowserRows()
{
    children.favouritesBrowser->buildRows();
}

void BrevantMainEditor::showMyPresetsMenuForItem(int bankIndex, int programIndex)
{
    // The menu comes from the presets manager inside the library tabs, so the indices must be bank
    // and program indices, not row numbers of the browser.
    libraryTabs->getPresetsManager().showPopupMenuForItem(bankIndex, programIndex, false, false);
}

BrowserInterface* BrevantMainEditor::getTraceBrowser()
{
    // Owned by children; the caller must not delete it or keep it longer than the editor.
    return children.traceBrowser.get();
}

bool BrevantMainEditor::isTraceBrowserShown() const
{
    return panels.isShown(BrowserPanels::traceBrowser);
}

void BrevantMainEditor::toggleFavouritesBrowser(bool reset)
{
    showFavouritesBrowser(!panels.isShown(BrowserPanels::favouritesBrowser), reset);
}

void BrevantMainEditor::selectTraceInBrowser(const juce::String& traceUuid)
{
    children.traceBrowser->selectTrace(traceUuid, true);
}

BrowserInterface* BrevantMainEditor::getPackBrowser()
{
    return children.packBrowser.get();
}

BrowserInterface* BrevantMainEditor::getUserPresetBrowser()
{
    return children.userPresetBrowser.get();
}

void BrevantMainEditor::selectPackPresetRow(const juce::String& pack, const juce::String& preset, bool clear)
{
    children.packBrowser->selectPresetRow(pack, preset, clear);
}

void BrevantMainEditor::selectTraceRow(const juce::String& folder, const juce::String& trace, bool clear)
{
    children.traceBrowser->selectTraceRow(folder, trace, clear);
}

void BrevantMainEditor::selectUserPresetRow(const juce::String& bank, const juce::String& preset, bool clear)
{
    children.userPresetBrowser->selectPresetRow(bank, preset, clear);
}

void BrevantMainEditor::showTraceItemMenu(int bankIndex, int programIndex)
{
    libraryTabs->getTracesManager().showPopupMenuForItem(bankIndex, programIndex, false, false);
}

//==============================================================================
juce::Component* BrevantMainEditor::sidebarView(View view)
{
    // There is no default case, so a compiler can warn when a new View value is not handled. Such
    // a value falls through to null, which isViewShowing and hideView both accept. The returned
    // component stays owned by the editor.
    switch (view)
    {
        case View::packBrowser: return children.packBrowser.get();
        case View::favouritesBrowser: return children.favouritesBrowser.get();
        case View::libraryTabs: return libraryTabs.get();
        case View::mixAssistantPopup: return mixAssistant.get();
        case View::tracer: return tracerComponent;
        case View::softwareUpdate: return &softwareUpdateView;
    }
    return nullptr;
}

bool BrevantMainEditor::isViewShowing(View view) const
{
    // Looking a child up changes nothing.
    const auto* component = const_cast<BrevantMainEditor*>(this)->sidebarView(view);
    // Tests the component's own visibility flag; it does not tell whether a parent is hidden or
    // the window is on screen.
    return component != nullptr && component->isVisible();
}

void BrevantMainEditor::hideView(View view)
{
    // Hides the component directly and does not lay out the main area again; hidePackBrowser and
    // hideLibraryTabs do both.
    if (auto* component = sidebarView(view))
        component->setVisible(false);
}

int BrevantMainEditor::getLibraryTab() const
{
    return libraryTabs->getCurrentTabIndex();
}

ProgramManagerComponent* BrevantMainEditor::getUserPresetsManager()
{
    // Points into libraryTabs, so it is valid just as long as the editor exists.
    return &libraryTabs->getPresetsManager();
}

void BrevantMainEditor::showTracer(int displayMode, const std::vector<std::pair<int, int>>& traces)
{
    std::vector<std::int64_t> references;
    references.reserve(traces.size());
    for (const auto& [folder, trace] : traces)
        references.push_back(traceReference(folder, trace));
    // Goes through the toggling overload, so the pairs are packed even when the call ends up
    // closing the tracer.
    showTracer(displayMode, std::move(references));
}
