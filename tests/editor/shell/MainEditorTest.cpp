/*
 * Drives a real BrevantMainEditor over a fake processor and recording services, and checks its
 * size, views, browsers, waits, alerts and learn window. The fixture owns the state that the
 * service callbacks read and write, so a test changes a field, calls the editor, and reads the
 * result from the editor or the fakes. That state outlives an editor, which lets tests close one
 * and open another over the same session. The periodic refresh is called by hand as refreshAll(),
 * while button clicks, modal results and ended waits need the message loop pumped before their
 * effect can be checked.
 */
#include "FakeLibraryProcessor.h"
#include "FakePackBrowserProcessor.h"
#include "FakeProgramViewsProcessor.h"
#include "ViewTestFixtures.h"
#include "editor/EditorFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "core/JSON.h"
#include "dsp/dynamics/GuitarTuner.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/MidiLearnHandler.h"
#include "framework/Program.h"
#include "framework/StateIds.h"
#include "views/devices/EffectsComponent.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/devices/StompsComponent.h"
#include "views/devices/TunerComponent.h"
#include "views/library/FavouritesBrowserComponent.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/library/PresetTabsComponent.h"
#include "views/library/UserPresetBrowserComponent.h"
#include "views/programs/PackBrowserComponent.h"
#include "views/programs/PresetInfoComponent.h"
#include "views/programs/SidebarComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;
using Ferrox::test::FakePackBrowserProcessor;
using PackMode = PackBrowserComponent::BrowserMode;

namespace
{
const Ferrox::String scalingKey("GUIScalingFactor");

// Builds one pack index row. Only the first two columns vary, so two rows differ by preset and
// pack alone.
StringArray indexRow(const char* preset, const char* pack)
{
    return StringArray { preset, pack, "Plexi", "4x12", "SM57", "Strat", "Neck", "" };
}

/** The preset names the pack browser lists. */
std::vector<String> listedPresets(PackBrowserComponent& browser)
{
    std::vector<String> names;
    // A browser without rows gives an empty list, so an empty result does not tell "no rows built"
    // from "no matches".
    if (const auto* rows = browser.getVisibleRows())
        for (const auto* item : rows->getChildIterator())
            names.push_back(item->getStringAttribute("Preset"));
    return names;
}

/** The editor on the processor fake, with recording services in place of the content managers. */
class MainEditorTest : public ::testing::Test
{
protected:
    // Sets up the session before an editor exists, because the editor reads its scale while it is
    // constructed. 0.93 lies inside the allowed range and gives a size that none of the three menu
    // sizes has. Alpha and Bravo have index rows and a bank; Vintage has neither and is marked
    // failed, which the missing pack test relies on.
    MainEditorTest()
    {
        (void)processor.setSessionMetadata(scalingKey, Ferrox::Variant((double)0.93f));
        auto& alpha = packs->addPack("Alpha", { indexRow("Crunch", "Alpha"), indexRow("Lead", "Alpha") });
        packs->makeBank(alpha);
        auto& bravo = packs->addPack("Bravo", { indexRow("Air", "Bravo") });
        packs->makeBank(bravo);
        packs->addPack("Vintage", {}).state = PackBrowserProcessor::LoadState::failed;
        packs->setCurrent("Alpha", "Crunch");
    }

    // Wires the editor to this fixture. The callbacks capture the fixture and read its fields when
    // called, so a test can change traceState, packState or missingPacks after open() and the
    // editor sees the new value. A test may also alter the returned struct before it builds the
    // editor itself.
    EditorServices services()
    {
        EditorServices s;
        s.layout = &processor.getBrowserSettings();
        s.isPackUnavailable = [this](const String& pack) { return missingPacks.contains(pack); };
        s.traceRegistrationState = [this] { return traceState; };
        s.packLoadState = [this] { return packState; };
        // Returns no type for a bank other than "Traces" or a program not in the table. The key is
        // checked first because StringPairArray gives an empty string for an unknown key, which
        // would look like an existing trace with an empty type.
        s.traceTypeOf = [this](const String& bank, const String& program) -> std::optional<String> {
            if (bank != "Traces" || !traceTypes.containsKey(program))
                return std::nullopt;
            return traceTypes[program];
        };
        s.ampTraceAlertBypass = [this] { return bypass; };
        // Counts the saves apart from the value, so that storing the same value twice would still
        // show.
        s.setAmpTraceAlertBypass = [this](int v) { bypass = v; ++bypassSaves; };
        // Matches the three packs added in the constructor: Alpha, Bravo and Vintage.
        s.packCount = [] { return 3; };
        s.onClosed = [this] { ++closes; };
        s.packBrowser = packs;
        // The editor gets a pointer to the fixture's field, so the chosen tab is still there after
        // the editor is destroyed.
        s.midiSettingsTab = &midiTab;
        s.library = library;
        s.programViews = programViews;
        return s;
    }

    // Builds an editor and returns a reference that is valid until close() or the next open(). The
    // assignment constructs the new editor before it destroys an old one, so tests that reopen
    // call close() first to keep two from being alive together.
    BrevantMainEditor& open()
    {
        editor = std::make_unique<BrevantMainEditor>(processor, services());
        return *editor;
    }

    // Runs the editor's destructor at a chosen point, so a test can check what it leaves in the
    // processor, the services and the message queue.
    void close() { editor.reset(); }

    Ferrox::test::ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    std::shared_ptr<FakePackBrowserProcessor> packs = std::make_shared<FakePackBrowserProcessor>();
    std::shared_ptr<Ferrox::test::FakeLibraryProcessor> library =
        std::make_shared<Ferrox::test::FakeLibraryProcessor>();
    std::shared_ptr<Ferrox::test::FakeProgramViewsProcessor> programViews =
        std::make_shared<Ferrox::test::FakeProgramViewsProcessor>();
    int midiTab = 0;
    StringArray missingPacks;
    StringPairArray traceTypes;
    // In the two load states, 1 keeps a wait open and 2 lets it finish. Both start at 2, so an
    // editor opens without waiting unless a test sets 1 first.
    int traceState = 2, packState = 2, bypass = 0, bypassSaves = 0, closes = 0;
    // Declared last so that it is destroyed first: the editor's destructor still uses the
    // processor, the fakes and the callbacks into the fields above.
    std::unique_ptr<BrevantMainEditor> editor;
};

// Gives the device area in editor coordinates. The tests that compare it with fixed rectangles set
// the scale to 1.0 first.
Rectangle<int> viewportBounds(BrevantMainEditor& e) { return e.getDeviceViewport().getBounds(); }

//==============================================================================
TEST(TrimItemName, RemovesSurroundingSpaceAndEveryLeadingDot)
{
    // Leading spaces and dots go in whatever order they alternate, but at the end only white space
    // goes: " . . .Crunch. " keeps its last dot and becomes "Crunch.". Dots inside a name stay,
    // and a name made of dots alone becomes empty.
    const std::pair<const char*, const char*> rows[] = {
        { "  Crunch  ", "Crunch" }, { "..Crunch", "Crunch" }, { " . . .Crunch. ", "Crunch." },
        { "Cr.unch..", "Cr.unch.." }, { "...", "" }, { "", "" }, { "\t.\n. Lead", "Lead" },
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(BrevantMainEditor::trimItemName(in), String(out)) << in;
}

//==============================================================================
TEST_F(MainEditorTest, AFreshProcessorOpensOnTheAmpViewAndStoresItsScaleAtTheFirstTick)
{
    auto& e = open();
    // The base size is 1308 by 843 and scaled sizes are cut down to whole pixels: 1308 * 0.93 =
    // 1216.44 gives 1216, and 843 * 0.93 = 783.99 gives 783.
    EXPECT_EQ(e.getWidth(), 1216);
    EXPECT_EQ(e.getHeight(), 783);
    EXPECT_EQ(e.getCurrentDeviceView(), 1);
    EXPECT_EQ(e.getDeviceViewport().getViewedComponent(), e.getDeviceView(1));
    EXPECT_FALSE(e.getPackBrowserView().isVisible() || e.getTraceBrowserView().isVisible()
                 || e.getUserPresetBrowserView().isVisible() || e.getFavouritesBrowserView().isVisible());
    // The tick writes back the scale worked out from the real width, 1216 / 1308 or about 0.9297,
    // in place of the 0.93 that was put in.
    e.refreshAll();
    const auto& stored = processor.getSessionMetadata(scalingKey);
    // Asserted before the value is read, since getDouble() is meaningful here only if the metadata
    // holds a double.
    ASSERT_TRUE(stored.isDouble());
    EXPECT_DOUBLE_EQ(stored.getDouble(), 1216.0 / 1308.0);
}

TEST_F(MainEditorTest, TheRememberedScaleIsLimitedToItsRange)
{
    struct Row
    {
        std::optional<Ferrox::Variant> value;
        int w, h;
    };
    // The scale runs from 0.75 (981 by 632) to 1.25 (1635 by 1053, from 1053.75). A finite value
    // outside is moved to the nearer end, so 7.0 gives the largest size. A missing, non-numeric or
    // non-finite value gives the smallest, which is why infinity does not land where 7.0 does. NaN
    // needs its own row because its comparisons are all false and a plain limit could let it
    // through.
    const Row rows[] = {
        { Ferrox::Variant(0.5), 981, 632 },
        { std::nullopt, 981, 632 },
        { Ferrox::Variant(std::numeric_limits<double>::quiet_NaN()), 981, 632 },
        { Ferrox::Variant(std::numeric_limits<double>::infinity()), 981, 632 },
        { Ferrox::Variant("big"), 981, 632 },
        { Ferrox::Variant(7.0), 1635, 1053 },
        { Ferrox::Variant(1.0), 1308, 843 },
    };
    for (const auto& row : rows)
    {
        // An absent value is written as an empty Variant, which replaces the 0.93 from the
        // fixture's constructor. Each row needs a new editor because the scale is taken up at
        // construction.
        processor.putSessionMetadata(scalingKey, row.value.value_or(Ferrox::Variant()));
        auto& e = open();
        EXPECT_EQ(e.getWidth(), row.w);
        EXPECT_EQ(e.getHeight(), row.h);
        close();
    }
}

TEST_F(MainEditorTest, TheSizeMenuSetsTheThreeSizesAndItsItemsGrowWithTheScale)
{
    auto& e = open();
    // The item height is 22 times the scale, cut to an integer: 20 at this size, 16 (from 16.5) at
    // the small one and 27 (from 27.5) at the large one.
    EXPECT_EQ(e.getSizeMenuItemHeight(), (int)(1216.0 / 1308.0 * 22.0));
    e.applySizeMenuResult(1);
    EXPECT_EQ(e.getBounds().getWidth(), 981);
    EXPECT_EQ(e.getHeight(), 632);
    EXPECT_EQ(e.getSizeMenuItemHeight(), 16);
    e.applySizeMenuResult(2);
    EXPECT_EQ(e.getWidth(), 1308);
    EXPECT_EQ(e.getHeight(), 843);
    // A JUCE popup menu reports 0 when it is dismissed without a choice, so 0 must leave the size
    // as it was.
    e.applySizeMenuResult(0);
    EXPECT_EQ(e.getWidth(), 1308);
    e.applySizeMenuResult(3);
    EXPECT_EQ(e.getWidth(), 1635);
    EXPECT_EQ(e.getHeight(), 1053);
    EXPECT_EQ(e.getSizeMenuItemHeight(), 27);
}

TEST_F(MainEditorTest, DraggingTheResizeCornerStaysWithinTheLimitsAndTheProportion)
{
    auto& e = open();
    e.addToDesktop(0);
    e.setVisible(true);
    Component& corner = e.getResizeCorner();
    auto* source = Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    (void)source;
    // The large distances run into both limits; the small ones stay between them and test the
    // proportion. Adding 150 to both sides of 1308 by 843 would give 1458 by 993, a ratio of 1.468
    // against the required 1.552, so the width and height cannot simply follow the mouse.
    for (int dx : { -2000, 2000, 150, -150 })
    {
        // Every pass starts from the base size, so that one drag does not carry over into the
        // next.
        e.setSize(1308, 843);
        const Point<float> start(8.0f, 8.0f);
        const auto down = Ferrox::test::mouseEventOn(corner, {}, 1, start);
        corner.mouseDown(down);
        // The drag event is built by hand with the mouse-down position and time of the press,
        // because the distance dragged is measured from there.
        const MouseEvent drag(down.source, start + Point<float>((float)dx, (float)dx), {}, 0.0f, 0.0f, 0.0f, 0.0f,
                              0.0f, &corner, &corner, Time::getCurrentTime(), start, down.eventTime, 1, false);
        corner.mouseDrag(drag);
        corner.mouseUp(drag);
        EXPECT_GE(e.getWidth(), 981) << dx;
        EXPECT_LE(e.getWidth(), 1635) << dx;
        EXPECT_GE(e.getHeight(), 632) << dx;
        EXPECT_LE(e.getHeight(), 1053) << dx;
        // Whole pixels keep the ratio from being exact: 981 / 632 is 1.5522 and 1308 / 843 is
        // 1.5516. The tolerance covers that rounding at both ends of the range.
        EXPECT_NEAR((double)e.getWidth() / e.getHeight(), 1308.0 / 843.0, 0.003) << dx;
    }
    e.setSize(1308, 843);
    // A drag far past the top left corner has to end on exactly the smallest size, where the loop
    // above checks limits and proportion only.
    const Point<float> start(8.0f, 8.0f);
    const auto down = Ferrox::test::mouseEventOn(corner, {}, 1, start);
    corner.mouseDown(down);
    corner.mouseDrag(MouseEvent(down.source, start + Point<float>(-5000.0f, -5000.0f), {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &corner, &corner, Time::getCurrentTime(), start, down.eventTime, 1, false));
    EXPECT_EQ(e.getWidth(), 981);
    EXPECT_EQ(e.getHeight(), 632);
}

TEST_F(MainEditorTest, LargeWithADeviceViewAndABrowserSurviveCloseAndReopen)
{
    auto& e = open();
    e.applySizeMenuResult(3);
    e.showDeviceView(2);
    e.showUserPresetBrowser(true, false);
    // The tick stores the scale, so it has to run after the size change and before close() for the
    // large size to be found again.
    e.refreshAll();
    close();
    // The closing callback must be called once for one editor, not once for each view that was
    // open.
    EXPECT_EQ(closes, 1);
    // The layout lives in the processor's browser state.
    const auto& kept = processor.getBrowserSettings();
    EXPECT_FALSE(kept.firstOpening);
    EXPECT_EQ(kept.currentDeviceView, 2);
    EXPECT_TRUE(kept.userPresetBrowserShown);
    auto& again = open();
    EXPECT_EQ(again.getWidth(), 1635);
    EXPECT_EQ(again.getHeight(), 1053);
    EXPECT_EQ(again.getCurrentDeviceView(), 2);
    EXPECT_TRUE(again.getUserPresetBrowserView().isVisible());
    EXPECT_FALSE(again.getPackBrowserView().isVisible());
}

//==============================================================================
TEST_F(MainEditorTest, TheFavouritesBrowserHalvesTheDeviceAreaAndHidesTheOthers)
{
    // At scale 1.0 the expected rectangles below are in base coordinates, with no rounding from
    // the scale.
    processor.putSessionMetadata(scalingKey, Ferrox::Variant(1.0));
    auto& e = open();
    // Opens two other views first, so that the checks below show them being hidden and not merely
    // never shown.
    e.showPackBrowser(true);
    e.showLibraryTab(0);
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    e.showFavouritesBrowser(true, true);
    EXPECT_TRUE(e.getFavouritesBrowserView().isVisible());
    EXPECT_FALSE(e.getPackBrowserView().isVisible() || e.getTraceBrowserView().isVisible()
                 || e.getUserPresetBrowserView().isVisible() || e.getTracer().isVisible()
                 || e.getLibraryTabs().isVisible());
    // The device area is 637 high from y = 96. An open browser takes the upper half, 637 / 2 cut
    // to 318, and the viewport moves down to 96 + 318 = 414 with the same height. The tuner
    // switches to its compact layout to suit the halved area.
    EXPECT_EQ(viewportBounds(e), Rectangle<int>(202, 414, 1089, 318));
    EXPECT_EQ(e.getFavouritesBrowserView().getPosition(), Point<int>(202, 96));
    EXPECT_TRUE(e.getTunerView().isCompactLayout());
    e.showFavouritesBrowser(false, false);
    EXPECT_EQ(viewportBounds(e), Rectangle<int>(202, 96, 1089, 637));
    EXPECT_FALSE(e.getTunerView().isCompactLayout());
}

TEST_F(MainEditorTest, TheDeviceAreaHostsTheSixViews)
{
    auto& e = open();
    const char* names[] = { "StompsView", "", "PostEqView", "EffectsView", "MidiSettingsView", "TunerView" };
    // View 1 is already shown in a new editor, so it comes last; that way every step is a real
    // change of view.
    for (int view : { 0, 2, 3, 4, 5, 1 })
    {
        e.showDeviceView(view);
        auto* content = e.getDeviceViewport().getViewedComponent();
        ASSERT_EQ(content, e.getDeviceView(view)) << view;
        // The amp view has no name expected here, so it is checked by identity alone.
        if (view != 1)
        {
            EXPECT_EQ(content->getName(), names[view]);
        }
        EXPECT_EQ(e.getCurrentDeviceView(), view);
    }
    EXPECT_EQ(e.getDeviceView(3), &e.getEffectsView());
    EXPECT_EQ(e.getDeviceView(0), &e.getStompsView());
}

TEST_F(MainEditorTest, TheTickRefreshesTheShownDeviceViewAndThePackBrowserEvenHidden)
{
    // Set before open(), because the editor picks the browser's mode from this text while it is
    // constructed.
    processor.getBrowserSettings().packBrowserText = "All packs";
    // With the indexes not loaded, a refresh of the pack browser asks for them again. The growing
    // request count is how the test sees that a hidden browser was refreshed.
    packs->indexesState = PackBrowserProcessor::LoadState::notLoaded;
    auto& e = open();
    EXPECT_EQ(e.getPackBrowserView().getMode(), PackMode::AllPacks);
    // A JUCE component counts as showing only when its top-level parent is on the desktop and
    // visible. The tick treats a showing device view differently from one that is not, so the
    // editor needs a real window here.
    e.addToDesktop(0);
    e.setVisible(true);
    e.showDeviceView(5);
    auto& mute = e.getTunerView().getMuteButton();
    (void)processor.setSessionMetadata(StateIds::TunerMute, Ferrox::Variant(true));
    // Taken as a baseline, since opening the editor may already have asked for the indexes.
    const int requests = packs->indexRequests;
    e.refreshAll();
    EXPECT_TRUE(mute.getToggleState());
    EXPECT_GT(packs->indexRequests, requests); // the hidden pack browser asked for the pack indexes

    e.showDeviceView(1); // the tuner view is no longer showing: the tick leaves it alone
    (void)processor.setSessionMetadata(StateIds::TunerMute, Ferrox::Variant(false));
    e.refreshAll();
    EXPECT_TRUE(mute.getToggleState());
    e.showDeviceView(5);
    EXPECT_FALSE(mute.getToggleState()); // shown again: refreshed at once
}

/** A processor with a learn handler whose preset bindings a test can grow, as a learn or a program change does. */
class MidiTablesEditorTest : public MainEditorTest
{
protected:
    // The handler must be in place before open(), so it is installed in the fixture's constructor.
    // It starts from a copy of the current program and an empty File.
    MidiTablesEditorTest()
    {
        processor.setMidiLearnHandler(
            std::make_unique<Ferrox::MidiLearnHandler>(*processor.copyCurrentProgram(), Ferrox::File()));
    }
    Ferrox::MidiLearnHandler& handler() { return *processor.getMidiLearnHandler(); }
    /** Binds one more controller in the preset scope (the handler changes without telling the tables). */
    void bindAnotherController()
    {
        // The whole list is written anew on each call: the second call sends controllers 1 and 2,
        // and the table then shows two rows. The second argument, true, selects the preset scope.
        ++bound;
        String json = "{ \"CC\": [";
        for (int cc = 1; cc <= bound; ++cc)
            json << (cc > 1 ? ", " : "") << "{ \"" << cc
                 << "\": \"Noise Gate Threshold\", \"Min\": 0, \"Max\": 1, \"Data\": null, \"Tap\": false }";
        json << "], \"PC\": [] }";
        Ferrox::Variant v;
        // A failed ASSERT leaves this helper only, not the test that called it; the row counts
        // checked afterwards would then fail too.
        ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::String(json), v).ok);
        ASSERT_TRUE(handler().readBindingsFromJSON(v, true).ok);
    }
    // Reads the rows the table holds now and does not refresh them, so a stale table shows its old
    // count. Needs an open editor.
    int presetRows() { return editor->getMidiSettingsView().presetTable.getRows().size(); }
    void startLearn() { processor.startMidiLearn(0, 5, 0.0f, 1.0f, Ferrox::Variant(), false, nullptr); }

    int bound = 0;
};

TEST_F(MidiTablesEditorTest, TheMidiViewRefreshesItsTablesOnEveryCall)
{
    auto& e = open();
    e.showDeviceView(4);
    EXPECT_EQ(e.getDeviceViewport().getViewedComponent(), &e.getMidiSettingsView());
    EXPECT_EQ(presetRows(), 0);
    bindAnotherController();
    e.showDeviceView(4); // already shown: only the explicit refresh reads the new binding
    EXPECT_EQ(presetRows(), 1);
}

TEST_F(MidiTablesEditorTest, AProgramChangeRefreshesTheTables)
{
    auto& e = open();
    (void)presetRows();
    // Adds two bindings that the tables are not told about, so the count of 2 can only come from
    // the refresh made by updateForCurrentProgram().
    bindAnotherController();
    bindAnotherController();
    e.updateForCurrentProgram();
    EXPECT_EQ(presetRows(), 2);
}

TEST_F(MidiTablesEditorTest, TheMidiViewKeepsItsTabInTheProcessorsRecord)
{
    open().getMidiSettingsView().selectTab(1);
    close();
    // The tab number reached the fixture through the midiSettingsTab pointer; the second editor
    // starts from the same field.
    EXPECT_EQ(midiTab, 1);
    EXPECT_EQ(open().getMidiSettingsView().getSelectedTab(), 1);
}

TEST_F(MainEditorTest, ALibraryTabTwiceShowsThenHidesTheTabs)
{
    auto& e = open();
    e.showLibraryTab(1);
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    EXPECT_EQ(e.getLibraryTabs().getCurrentTabIndex(), 1);
    // Asking for the tab that is already showing closes the tabs, so this call works as a toggle.
    e.showLibraryTab(1);
    EXPECT_FALSE(e.getLibraryTabs().isVisible());
}

TEST_F(MainEditorTest, TheDiscoverHomePageClosesOnTheHomeViewAndReturnsHomeFromAnotherView)
{
    auto& e = open();
    // Starts away from the amp view, so that the return to view 1 at the end of the test is a
    // visible change.
    e.showDeviceView(0);
    e.showDiscoverPage(1);
    EXPECT_TRUE(e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getDiscoverPage(), 1);

    // The same call has two outcomes. With Discover open on another of its views it goes back to
    // Discover's home and counts a second home request; with Discover already on its home view it
    // closes and the editor returns to the amp view.
    e.getDiscoverView().viewType = 3; // somewhere else inside Discover
    e.showDiscoverPage(1);
    EXPECT_TRUE(e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getDiscoverView().viewType, 0);
    EXPECT_EQ(e.getDiscoverView().homeRequests, 2);

    e.showDiscoverPage(1);
    EXPECT_FALSE(e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getDiscoverPage(), 0);
    EXPECT_EQ(e.getCurrentDeviceView(), 1);
}

TEST_F(MainEditorTest, TheSoftwareUpdateViewOpensCentredModalAndOnTop)
{
    Ferrox::online::PluginVersionChecker::setServiceAddress("http://127.0.0.1:1"); // a refused port: no network
    auto& e = open();
    auto& view = e.getSoftwareUpdateView();
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(view.isAlwaysOnTop());
    EXPECT_EQ(&view.getLookAndFeel(), &DialogLookAndFeel::getInstance());

    e.showSoftwareUpdateView();
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.isCurrentlyModal());
    EXPECT_EQ(view.getBounds().getCentre(), e.getLocalBounds().getCentre());
    // Ends the modal state, so that no modal component is left when the test finishes.
    view.exitModalState(0);
}

//==============================================================================
class AmpTraceQuestionTest : public MainEditorTest
{
protected:
    // Makes "Plexi" an amp trace, the type that leads to the question when it is loaded over a
    // pack preset.
    AmpTraceQuestionTest() { traceTypes.set("Plexi", "Amp"); }

    void answer(int result)
    {
        // Closes the question with 1 for OK or 0 for Cancel. JUCE delivers the result of a modal
        // component asynchronously, so the message loop runs for 50 ms before the caller checks
        // what happened. An ASSERT failure here ends this helper, not the test.
        auto* alert = editor->getAmpTraceAlert();
        ASSERT_NE(alert, nullptr);
        alert->exitModalState(result);
        Ferrox::test::pumpFor(50);
    }
};

TEST_F(AmpTraceQuestionTest, CancelLoadsNothing)
{
    auto& e = open();
    e.showDeviceView(0);
    e.loadNeuralTrace("Traces", "Plexi", 4);
    auto* alert = e.getAmpTraceAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Loading Amp Trace");
    EXPECT_TRUE(alert->isCurrentlyModal(false));
    EXPECT_EQ(alert->getNumButtons(), 2);
    EXPECT_EQ(e.getDontAskAgainToggle()->getButtonText(), "Don't ask again");
    // The box is ticked and then cancelled: the choice must not be saved, since bypass stays 0 and
    // a later load would still ask.
    e.getDontAskAgainToggle()->setToggleState(true, dontSendNotification);
    answer(0);
    EXPECT_TRUE(processor.loadedTraces.empty());
    EXPECT_EQ(bypass, 0);
    EXPECT_EQ(e.getCurrentDeviceView(), 0);
}

TEST_F(AmpTraceQuestionTest, OkWithDontAskAgainLoadsAndNeverAsksAgain)
{
    auto& e = open();
    // Starts on the stomps view, so that the switch to the amp view after OK can be seen.
    e.showDeviceView(0);
    e.loadNeuralTrace("Traces", "Plexi", 4);
    e.getDontAskAgainToggle()->setToggleState(true, dontSendNotification);
    answer(1);
    ASSERT_EQ(processor.loadedTraces.size(), 1u);
    EXPECT_EQ(processor.loadedTraces[0].slot, 4);
    EXPECT_EQ(bypass, 1);
    EXPECT_EQ(bypassSaves, 1);
    EXPECT_EQ(e.getCurrentDeviceView(), 1);
    EXPECT_FALSE(e.getAmpTraceAlert()->isVisible());

    // With bypass now 1, the second load goes through inside the call, without pumping, and the
    // alert is still the same object.
    auto* previous = e.getAmpTraceAlert();
    e.loadNeuralTrace("Traces", "Plexi", 4);
    EXPECT_EQ(e.getAmpTraceAlert(), previous); // not asked again
    EXPECT_EQ(processor.loadedTraces.size(), 2u);
}

TEST_F(AmpTraceQuestionTest, StompSlotsAndTracesWithoutAPackPresetNeverAsk)
{
    traceTypes.set("Fuzz", "Stomp");
    auto& e = open();
    // Stomp traces go to slots 1 to 3 without a question and switch from the opening amp view to
    // view 0.
    for (int slot : { 1, 2, 3 })
        e.loadNeuralTrace("Traces", "Fuzz", slot);
    EXPECT_EQ(e.getAmpTraceAlert(), nullptr);
    EXPECT_EQ(processor.loadedTraces.size(), 3u);
    EXPECT_EQ(e.getCurrentDeviceView(), 0);
    // In this mode no pack preset would be replaced, so even an amp trace in slot 4 loads at once.
    processor.ampMode = 3;
    e.loadNeuralTrace("Traces", "Plexi", 4);
    EXPECT_EQ(e.getAmpTraceAlert(), nullptr);
    EXPECT_EQ(processor.loadedTraces.size(), 4u);
}

TEST_F(AmpTraceQuestionTest, ClosingTheEditorWhileAskingLoadsNothing)
{
    open().loadNeuralTrace("Traces", "Plexi", 4);
    close();
    // The alert's result may still be queued when the editor goes. Pumping gives it the chance to
    // run, and it must neither load the trace nor reach the destroyed editor.
    Ferrox::test::pumpFor(50);
    EXPECT_TRUE(processor.loadedTraces.empty());
}

TEST_F(MainEditorTest, MergedTracesSwitchNoViewAndMissingTracesLoadNothing)
{
    // "Merged Amp" differs from "Amp": the trace loads into slot 4, but the device view stays
    // where it was.
    traceTypes.set("Merged", "Merged Amp");
    auto& e = open();
    e.showDeviceView(2);
    e.loadTraceProgram("Traces", "Merged", 4);
    EXPECT_EQ(processor.loadedTraces.size(), 1u);
    EXPECT_EQ(e.getCurrentDeviceView(), 2);
    // Fills the strip first. A request to redraw empties the shown kind, as the pack change test
    // shows, so an unchanged value afterwards means the strip was left alone.
    e.getPresetInfo().refreshAll();
    const auto shown = e.getPresetInfo().getShownKind();
    ASSERT_TRUE(shown.isNotEmpty());
    // The program is unknown in the first call and the bank in the second; traceTypeOf returns no
    // type for both, and nothing may load.
    e.loadTraceProgram("Traces", "Gone", 1);
    e.loadTraceProgram("Other bank", "Merged", 1);
    EXPECT_EQ(processor.loadedTraces.size(), 1u);
    EXPECT_EQ(e.getCurrentDeviceView(), 2);
    EXPECT_EQ(e.getPresetInfo().getShownKind(), shown); // not made to redraw
}

TEST_F(MainEditorTest, AMissingPackOpensThePackBrowserOnIt)
{
    auto& e = open();
    // The program names Vintage while the pack fake's current pack is still Alpha. The browser
    // must follow the program's metadata, so showing Alpha's rows would be wrong.
    ASSERT_TRUE(processor.setProgramMetadata("ProfilePack", Ferrox::Variant("Vintage")).ok);
    missingPacks.add("Vintage");
    e.updateForCurrentProgram();
    EXPECT_TRUE(e.getPackBrowserView().isVisible());
    EXPECT_EQ(e.getPackBrowserView().getMode(), PackMode::SinglePack);
    e.getPackBrowserView().refreshControls(true);
    EXPECT_TRUE(e.getPackBrowserView().getMessageLabel().isVisible()); // the pack's own failure, not Alpha's rows
    EXPECT_TRUE(listedPresets(e.getPackBrowserView()).empty());
    close();
    auto& again = open(); // the pack is still missing: the browser comes back at construction
    EXPECT_TRUE(again.getPackBrowserView().isVisible());
}

//==============================================================================
/** A pack preset that counts how many of its kind are alive. */
struct CountedPreset : ArtistPackInterface::PresetInterface
{
    // Holds a reference to the test's counter, so the count can still be read after the preset is
    // destroyed.
    explicit CountedPreset(int& aliveCount) : alive(aliveCount) { ++alive; }
    ~CountedPreset() override { --alive; }
    std::string getName() const override { return "Air"; }
    void load(juce::AudioProcessor*) override { ++loads; }
    int& alive;
    int loads = 0;
};

TEST_F(MainEditorTest, TheLibraryViewsShowThePackBrowserOnAPackAndHideIt)
{
    processor.putSessionMetadata(scalingKey, Ferrox::Variant(1.0));
    auto& e = open();
    // The calls go through the interface, as the library views make them, and not through the
    // editor's own type.
    PresetListBrowserInterface& library = e;
    e.showLibraryTab(0);
    e.showDiscoverPage(1);
    int alive = 0;
    std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets;
    presets.push_back(std::make_unique<CountedPreset>(alive));
    // Opening on a pack also closes the library tabs and Discover, which were opened above for
    // that purpose. The presets move into the call; the editor opens its own browser on the named
    // pack, so a preset still alive afterwards would mean it was kept.
    library.showPackBrowserForPack("Bravo", std::move(presets));
    EXPECT_EQ(alive, 0); // handed over and dropped unused
    EXPECT_TRUE(e.getPackBrowserView().isVisible());
    EXPECT_FALSE(e.getLibraryTabs().isVisible() || e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getDiscoverPage(), 0);
    EXPECT_EQ(viewportBounds(e), Rectangle<int>(202, 414, 1089, 318));
    e.getPackBrowserView().refreshControls(true);
    EXPECT_EQ(listedPresets(e.getPackBrowserView()), std::vector<String> { "Air" });

    library.hidePackBrowser();
    EXPECT_FALSE(e.getPackBrowserView().isVisible());
    EXPECT_EQ(viewportBounds(e), Rectangle<int>(202, 96, 1089, 637));

    // The pack is unknown and the browser was just hidden: it has to come back in single pack mode
    // without an error.
    library.showPackBrowserForPack("No such pack", {}); // the browser keeps its pack
    e.getPackBrowserView().refreshControls(true);
    EXPECT_TRUE(e.getPackBrowserView().isVisible());
    EXPECT_EQ(e.getPackBrowserView().getMode(), PackMode::SinglePack);
}

TEST_F(MainEditorTest, TheSearchTakesTheDiscoverFieldsTextOnlyWhenAsked)
{
    auto& e = open();
    PresetListBrowserInterface& library = e;
    e.showDiscoverPage(1);
    // The optional argument acts as a switch: without a value the browser keeps its own search
    // text, and with one it takes the text of Discover's field. The string passed is not used, so
    // "ignored" below still gives "crunch".
    e.getDiscoverView().searchText = "crunch";
    library.showPackBrowserWithSearch(std::nullopt);
    EXPECT_EQ(e.getPackBrowserView().getMode(), PackMode::AllPacks);
    EXPECT_TRUE(e.getPackBrowserView().isVisible());
    EXPECT_FALSE(e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getPackBrowserView().getSearchText(), "");

    e.getPackBrowserView().setSearchText("lead");
    library.showPackBrowserWithSearch(std::nullopt); // no value: the text stays
    EXPECT_EQ(e.getPackBrowserView().getSearchText(), "lead");

    e.showDiscoverPage(1);
    library.showPackBrowserWithSearch(std::string("ignored"));
    EXPECT_EQ(e.getPackBrowserView().getSearchText(), "crunch");
    EXPECT_FALSE(e.getDiscoverView().isVisible());
}

TEST_F(MainEditorTest, ShowingTheTracesTabOrATabOverDiscoverWaitsForTheTraces)
{
    traceState = 1;
    auto& e = open();
    PresetListBrowserInterface& library = e;
    // While traces are still being registered, My Presets opens without a wait, but the traces tab
    // does not. With Discover open, the first tab waits as well.
    library.libraryTabShown(0);
    EXPECT_EQ(e.getOpenWait(), nullptr);
    library.libraryTabShown(1);
    ASSERT_NE(e.getOpenWait(), nullptr);
    EXPECT_EQ(e.getOpenWait()->getName(), "Loading Traces...");
    traceState = 2;
    // The wait looks at the state from the message loop, so its end shows only after pumping.
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return e.getOpenWait() == nullptr; }));

    traceState = 1;
    e.showDiscoverPage(1);
    library.libraryTabShown(0);
    EXPECT_NE(e.getOpenWait(), nullptr);
    traceState = 2;
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return e.getOpenWait() == nullptr; }));

    library.libraryTabShown(1); // registered: no wait
    EXPECT_EQ(e.getOpenWait(), nullptr);
}

TEST_F(MainEditorTest, APackChangeHandsDiscoverThePacksAndResetsThePackBrowser)
{
    juce::ChangeBroadcaster manager;
    int packCount = 3;
    // Starts from the usual services and replaces two of them. The editor now refers to the local
    // manager and packCount, so it must be closed before they go out of scope.
    auto s = services();
    s.packChanges = &manager;
    s.packCount = [&] { return packCount; };
    editor = std::make_unique<BrevantMainEditor>(processor, std::move(s));
    auto& e = *editor;
    e.getPackBrowserView().resetView(); // the browser's first reset keeps the search text
    e.getPackBrowserView().setSearchText("lead");
    // Handing over the lists is counted from here, because the editor may already have done so
    // while opening.
    const int lists = e.getDiscoverView().packListsHanded;
    e.getPresetInfo().refreshAll();
    ASSERT_TRUE(e.getPresetInfo().getShownKind().isNotEmpty());
    // The editor must ask for the count again when the message arrives; a number kept from
    // construction would still be 3.
    packCount = 4;
    manager.sendSynchronousChangeMessage();
    EXPECT_EQ(e.getDiscoverView().packListsHanded, lists + 1);
    EXPECT_EQ(e.getDiscoverView().packsHanded, 4);
    EXPECT_TRUE(e.getPresetInfo().getShownKind().isEmpty()); // redraws at its next refresh
    EXPECT_EQ(e.getPackBrowserView().getSearchText(), "");
    close();
    manager.sendSynchronousChangeMessage(); // no longer listened to
}

TEST_F(MainEditorTest, ThePackBrowserReachesTheEditorThroughItsOwnControls)
{
    auto& e = open();
    e.showPackBrowser(true);
    // triggerClick() posts the click to the message loop, so the browser is still open until the
    // pump runs.
    e.getPackBrowserView().getCloseButton().triggerClick();
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !e.getPackBrowserView().isVisible(); }));
    // The full height of 637 at the fixture's scale is 637 * 1216 / 1308 = 592.2, so 592.
    EXPECT_EQ(viewportBounds(e).getHeight(), (int)std::lround(637 * 1216.0 / 1308.0));

    // Saving needs a current program in the library, so one is added and selected first.
    library->addPreset("Live", "Crunch");
    library->setCurrent("Live", "Crunch");
    auto& presets = e.getLibraryTabs().getPresetsManager();
    // Returns a marker text when no dialog is open, so the comparison fails with a readable
    // message and a null pointer is not followed.
    const auto suggested = [&presets] {
        auto* dialog = presets.getCurrentDialog();
        return dialog != nullptr ? dialog->getTextEditorContents("ProgramName") : String("(no dialog)");
    };
    e.saveCurrentProgramToMyPresets("Crunch copy");
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    EXPECT_EQ(e.getLibraryTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ(suggested(), "Crunch copy");
    // The first dialog has to be dismissed and its result delivered before the second save,
    // otherwise the next check could read the old dialog.
    presets.getCurrentDialog()->exitModalState(0);
    Ferrox::test::pumpFor(40);
    e.saveCurrentProgramToMyPresets("Lead copy"); // the tabs stay open on My Presets
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    EXPECT_EQ(suggested(), "Lead copy");
    presets.getCurrentDialog()->exitModalState(0);
    Ferrox::test::pumpFor(40);
}

//==============================================================================
TEST_F(MainEditorTest, AWaitForTracesRunsItsContinuationOnceRegistrationEnds)
{
    // With registration unfinished, the request opens a wait and the browser stays hidden; the
    // browser is shown from the wait's continuation once the state becomes 2.
    traceState = 1;
    auto& e = open();
    e.showFavouritesBrowser(true, false);
    EXPECT_NE(e.getOpenWait(), nullptr);
    EXPECT_EQ(e.getOpenWait()->getName(), "Loading Traces...");
    EXPECT_FALSE(e.getFavouritesBrowserView().isVisible());
    traceState = 2;
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return e.getFavouritesBrowserView().isVisible(); }));
    EXPECT_EQ(e.getOpenWait(), nullptr);
}

TEST_F(MainEditorTest, AWaitStillOpenWhenTheEditorGoesIsDropped)
{
    packState = 1;
    auto& e = open();
    bool ran = false;
    e.ensureAllProfilePacksAreLoaded([&] { ran = true; });
    ASSERT_NE(e.getOpenWait(), nullptr);
    EXPECT_EQ(e.getOpenWait()->getName(), "Loading Packs...");
    close();
    // The condition is met only after the editor is gone. A wait that had survived would now
    // finish within the 150 ms and set ran.
    packState = 2;
    Ferrox::test::pumpFor(150);
    EXPECT_FALSE(ran);
}

//==============================================================================
using MidiLearnTickTest = MidiTablesEditorTest;

// The alert is a desktop window from its construction: an editor that never learns must open none (under an X
// server without a window manager, its always-on-top request is an X error that ends the host).
TEST_F(MidiLearnTickTest, TheAlertWindowIsMadeOnlyWhenALearnStarts)
{
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    auto& e = open();
    e.refreshAll();
    EXPECT_EQ(e.getMidiLearnAlert(), nullptr);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    startLearn();
    e.refreshAll();
    ASSERT_NE(e.getMidiLearnAlert(), nullptr);
    EXPECT_TRUE(e.getMidiLearnAlert()->isCurrentlyModal(false));
    // Ends the learn through the alert, so that neither a modal window nor a running learn is left
    // behind.
    e.getMidiLearnAlert()->exitModalState(1);
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !handler().isLearning(); }));
}

TEST_F(MidiLearnTickTest, ACompletedLearnClosesTheAlertWithinOneTickAndRefreshesTheTables)
{
    auto& e = open();
    startLearn();
    ASSERT_TRUE(handler().isLearning());
    // The editor is not told about the learn: the tick notices it and opens the alert.
    e.refreshAll();
    EXPECT_TRUE(e.getMidiLearnAlert()->isCurrentlyModal(false));
    e.refreshAll(); // still learning: nothing more
    // Read while the alert is open, so that the one extra row below comes from the refresh when
    // the learn ends.
    const int before = presetRows();
    bindAnotherController(); // a controller completed the learn
    handler().stopLearning();
    e.refreshAll();
    // The tick asks the alert to close, but its modal state ends through the message loop, so the
    // test waits for it to disappear.
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !e.getMidiLearnAlert()->isVisible(); }));
    EXPECT_FALSE(e.getMidiLearnAlert()->isCurrentlyModal(false));
    EXPECT_EQ(presetRows(), before + 1);
}

TEST_F(MidiLearnTickTest, CancellingStopsTheLearnWithoutARefresh)
{
    auto& e = open();
    startLearn();
    e.refreshAll();
    const int before = presetRows();
    // Adds a binding on purpose, so that a refresh after cancelling would show up as one more row.
    bindAnotherController();
    e.getMidiLearnAlert()->exitModalState(1); // its own "Cancel"
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !handler().isLearning(); }));
    Ferrox::test::pumpFor(20);
    EXPECT_FALSE(e.getMidiLearnAlert()->isVisible());
    EXPECT_EQ(presetRows(), before);
}

TEST_F(MainEditorTest, ClosingOnTheTunerSwitchesItOffAndReopeningShowsTheTuner)
{
    auto& e = open();
    (void)processor.getGuitarTuner().setParameterValue(Ferrox::GuitarTuner::status, 1.0f);
    // The destructor turns the tuner's status off but keeps the view number, so the next editor
    // opens on the tuner again. A status below 0.5 counts as off.
    e.showDeviceView(5);
    close();
    EXPECT_LT(processor.getGuitarTuner().getParameterValue(Ferrox::GuitarTuner::status), 0.5f);
    EXPECT_EQ(open().getCurrentDeviceView(), 5);
}

TEST_F(MainEditorTest, TheTickCoversTheFooterAndStopsAPreviewWithTheTracerHidden)
{
    auto& e = open();
    // Open library tabs cover the footer. The second call with the same tab closes them, and the
    // footer follows at the next tick, not at the call.
    e.showLibraryTab(0);
    e.refreshAll();
    EXPECT_TRUE(e.getFooter().isCovered());
    e.showLibraryTab(0);
    e.refreshAll();
    EXPECT_FALSE(e.getFooter().isCovered());

    // The preview goes on while the tracer is visible. The later showTracer() call hides the open
    // tracer, and the following tick suspends the preview.
    processor.previewPlaying = true;
    e.openTracer(0, std::vector<std::int64_t>());
    e.refreshAll();
    EXPECT_FALSE(processor.previewSuspended);
    EXPECT_TRUE(e.getFooter().isCovered());
    e.showTracer(0, std::vector<std::int64_t>());
    e.refreshAll();
    EXPECT_TRUE(processor.previewSuspended);
}

//==============================================================================
TEST_F(MainEditorTest, Screenshots)
{
    // The pictures are written for people to look at; the test checks that they can be painted,
    // not what they show. The folder comes from a macro set by the build.
    const File dir(BREVANT_SCREENSHOT_DIR);
    ASSERT_TRUE(dir.createDirectory());
    auto save = [&](Component& c, const char* name) {
        auto image = Ferrox::test::paintComponent(c, Colours::black);
        ASSERT_TRUE(image.isValid());
        FileOutputStream out(dir.getChildFile(name));
        // A JUCE FileOutputStream opens an existing file at its end. Without going back to the
        // start and truncating, a second run would append its picture to the old one.
        out.setPosition(0);
        out.truncate();
        PNGImageFormat().writeImageToStream(image, out);
    };
    auto& laf = BrevantLookAndFeel::getInstance();
    auto& e = open();
    e.refreshAll();
    save(e, "editor_dark.png");
    e.showDeviceView(0);
    e.refreshAll();
    save(e, "editor_stomps.png");
    for (const auto& [view, name] : { std::pair<int, const char*> { 3, "editor_effects.png" },
                                      { 4, "editor_midi.png" }, { 5, "editor_tuner.png" } })
    {
        e.showDeviceView(view);
        e.refreshAll();
        save(e, name);
    }
    e.showDeviceView(0);
    e.showPackBrowser(true);
    save(e, "editor_browser.png");
    laf.setThemeMode(1, false);
    e.applyTheme();
    save(e, "editor_light.png");
    // The look and feel is one shared object, so the dark mode is put back for the tests that run
    // later in the same process.
    laf.setThemeMode(0, false);
}
} // namespace

//==============================================================================
// The library views the editor hosts, reaching it through their own controls
TEST_F(MainEditorTest, TheUserPresetBrowsersCloseButtonHidesIt)
{
    processor.putSessionMetadata(scalingKey, Ferrox::Variant(1.0));
    auto& e = open();
    e.showUserPresetBrowser(true, false);
    EXPECT_EQ(viewportBounds(e), Rectangle<int>(202, 414, 1089, 318));
    // The browser takes 96 to 414 and the viewport starts at 414, so the two share the area
    // without a gap or an overlap.
    EXPECT_EQ(e.getUserPresetBrowserView().getBounds(), Rectangle<int>(202, 96, 1089, 318));
    e.getUserPresetBrowserView().getCloseButton().triggerClick();
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !e.getUserPresetBrowserView().isVisible(); }));
    EXPECT_EQ(viewportBounds(e), Rectangle<int>(202, 96, 1089, 637));
}

TEST_F(MainEditorTest, MyPresetsOpenFullBrowserShowsTheResetUserPresetBrowserAndClosesTheTabs)
{
    library->addPreset("Live", "Crunch");
    auto& e = open();
    e.refreshAll(); // the browser's rows are built at the first tick once the packs are in
    // Leaves a search text that matches nothing, to show that opening the full browser from My
    // Presets clears it.
    e.getUserPresetBrowserView().applySearchText("zzz");
    e.showLibraryTab(0);
    e.getLibraryTabs().getPresetsManager().handleMenuResult(ProgramManagerComponent::openFullBrowserId, -1, -1);
    EXPECT_TRUE(e.getUserPresetBrowserView().isVisible());
    EXPECT_FALSE(e.getLibraryTabs().isVisible());
    EXPECT_EQ(e.getUserPresetBrowserView().getSearchText(), "");
}

TEST_F(MainEditorTest, MyPresetsChangesRebuildTheUserPresetBrowsersRows)
{
    library->addPreset("Live", "Crunch");
    auto& e = open();
    e.refreshAll();
    ASSERT_NE(e.getUserPresetBrowserView().getAllRows(), nullptr);
    EXPECT_EQ(e.getUserPresetBrowserView().getAllRows()->getNumChildElements(), 1);
    // The preset is added after the browser built its rows, so it appears only once refreshTree()
    // passes the change on. Being the one favourite, it is also the one row expected in the
    // favourites browser.
    library->addPreset("Live", "Lead").setFavourited(true);
    e.getLibraryTabs().getPresetsManager().refreshTree(-1, -1, -1, -1, -1);
    EXPECT_EQ(e.getUserPresetBrowserView().getAllRows()->getNumChildElements(), 2);
    // The favourites browser rebuilt its rows from the library's user banks: the new favourite is there.
    const auto* favourites = e.getFavouritesBrowserView().getAllRows();
    ASSERT_NE(favourites, nullptr);
    ASSERT_EQ(favourites->getNumChildElements(), 1);
    EXPECT_EQ(favourites->getChildElement(0)->getStringAttribute(
                  FavouritesBrowserComponent::getColumns().getAttributeName(FavouritesBrowserComponent::presetName)),
              "Lead");
}

TEST_F(MainEditorTest, MyTracesLoadsADoubleClickedTraceThroughTheEditorThenOpensTheTraceBrowser)
{
    // Each trace is registered twice: the library supplies the rows and types for the traces
    // manager, while traceTypes answers the editor's own lookup. Both have to agree for the load
    // to go through.
    library->addTrace("Traces", "Clean", { { "TraceType", "Amp" } });
    library->addTrace("Traces", "Fuzz", { { "TraceType", "Stomp" } });
    traceTypes.set("Clean", "Amp");
    traceTypes.set("Fuzz", "Stomp");
    processor.ampMode = 3; // no pack preset: nothing to ask
    auto& e = open();
    e.showDeviceView(2);
    e.showLibraryTab(1);
    auto& traces = e.getLibraryTabs().getTracesManager();
    const int bank = library->traceBanks.indexOfProgramBank(Ferrox::String("Traces"));
    const auto* folder = library->traceBanks.getProgramBank(bank);
    ASSERT_NE(folder, nullptr);
    // A double click picks the slot from the trace's type: the stomp goes to slot 1 and view 0,
    // and the amp trace below to slot 4 and view 1. It also closes the tabs and opens the trace
    // browser with that slot's target.
    traces.itemDoubleClicked(bank, folder->indexOfProgram(Ferrox::String("Fuzz")), nullptr);
    ASSERT_EQ(processor.loadedTraces.size(), 1u);
    EXPECT_EQ(processor.loadedTraces[0].program, "Fuzz");
    EXPECT_EQ(processor.loadedTraces[0].slot, 1);
    EXPECT_EQ(e.getCurrentDeviceView(), 0);
    EXPECT_TRUE(e.getTraceBrowserView().isVisible());
    EXPECT_EQ(e.getTraceBrowserView().getLoadTarget(), 0);
    EXPECT_FALSE(e.getLibraryTabs().isVisible());

    e.showLibraryTab(1);
    traces.itemDoubleClicked(bank, folder->indexOfProgram(Ferrox::String("Clean")), nullptr);
    ASSERT_EQ(processor.loadedTraces.size(), 2u);
    EXPECT_EQ(processor.loadedTraces[1].slot, 4);
    EXPECT_EQ(e.getCurrentDeviceView(), 1);
}

TEST_F(MainEditorTest, ALibraryTraceOverAPackPresetAsksFirst)
{
    library->addTrace("Traces", "Clean", { { "TraceType", "Amp" } });
    traceTypes.set("Clean", "Amp");
    // In this mode a pack preset would be replaced, so a load started from the library must ask
    // just as one started in the editor does.
    processor.ampMode = 0;
    auto& e = open();
    e.loadProgramWithConfirmation("Traces", "Clean", 4);
    ASSERT_NE(e.getAmpTraceAlert(), nullptr);
    EXPECT_TRUE(e.getAmpTraceAlert()->isCurrentlyModal(false));
    EXPECT_TRUE(processor.loadedTraces.empty());
    e.getAmpTraceAlert()->exitModalState(1);
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !processor.loadedTraces.empty(); }));
}

TEST_F(MainEditorTest, TheLibraryViewsAreTheEditorsOwnForTheBrowsersThatAskForThem)
{
    auto& e = open();
    LibraryEditorInterface& library = e;
    // The editor and its browsers have several base classes, so the casts convert each pointer to
    // the base that the interface returns before the two are compared.
    EXPECT_EQ(library.getPackBrowser(), static_cast<BrowserInterface*>(&e.getPackBrowserView()));
    EXPECT_EQ(library.getUserPresetBrowser(), static_cast<BrowserInterface*>(&e.getUserPresetBrowserView()));
    EXPECT_EQ(&library.getPresetListBrowser(), static_cast<PresetListBrowserInterface*>(&e));
    // The views find the editor as their ancestor.
    EXPECT_EQ(e.getUserPresetBrowserView().findParentComponentOfClass<LibraryNavigation>(),
              static_cast<LibraryNavigation*>(&e));
    EXPECT_EQ(e.getPackBrowserView().findParentComponentOfClass<BrowserNavigation>(),
              static_cast<BrowserNavigation*>(&e));
}

TEST_F(MainEditorTest, ClosingTheEditorWithAMyPresetsDialogOpenLeavesNothingBehind)
{
    library->addPreset("Live", "Crunch");
    library->setCurrent("Live", "Crunch");
    auto& e = open();
    e.saveCurrentProgramToMyPresets("Crunch copy");
    ASSERT_NE(e.getLibraryTabs().getPresetsManager().getCurrentDialog(), nullptr);
    // The dialog is still modal when its owner goes. After the pump no modal component may remain,
    // since it would block input to whatever opens next.
    close();
    Ferrox::test::pumpFor(60);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F(MainEditorTest, WithoutAdaptersTheViewsRunDetachedOverTheStandInsBanks)
{
    auto s = services();
    s.library = nullptr;
    s.programViews = nullptr;
    editor = std::make_unique<BrevantMainEditor>(processor, std::move(s));
    auto& e = *editor;
    e.showLibraryTab(0);
    e.refreshAll();
    e.showLibraryTab(1);
    e.refreshAll();
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    e.showUserPresetBrowser(true, true);
    e.refreshAll();
    ASSERT_NE(e.getUserPresetBrowserView().getAllRows(), nullptr); // no packs to wait for
    const auto currentBank = [&]
    {
        // The read scope has to live until the index has been read, so the lambda returns the
        // number and not a reference into the aggregator.
        const Ferrox::juce_ext::ProgramReadScope reader(processor);
        return processor.getProgramBankAggregator(reader).getCurrentProgramBankIndex();
    };
    const int bank = currentBank();
    // A row number past the end must be ignored; the unchanged bank index shows that no program
    // was loaded.
    e.getUserPresetBrowserView().loadRow(1000); // outside the rows: nothing
    EXPECT_EQ(currentBank(), bank);
    // The strip and the sidebar refresh without the stand-in's managers.
    e.getPresetInfo().refreshAll();
    e.getSidebar().refreshAll();
    close();
}

TEST_F(MainEditorTest, TheInformationStripsStepsReachThePackBrowser)
{
    auto& e = open();
    // The strip's base position of 185, 22 is scaled with integer division: 1216 * 185 / 1308
    // gives 171 and 783 * 22 / 843 gives 20.
    EXPECT_EQ(e.getPresetInfo().getBounds().getPosition(), Point<int>(1216 * 185 / 1308, 783 * 22 / 843));
    e.getPresetInfo().getNextButton().triggerClick();
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !packs->steps.empty(); }));
    // The pack fake records the direction of each step, and true stands for the next button.
    EXPECT_TRUE(packs->steps.front());
}

TEST_F(MainEditorTest, TheSidebarsSectionsNavigateTheEditor)
{
    processor.putSessionMetadata(scalingKey, Ferrox::Variant(1.0));
    auto& e = open();
    auto& sidebar = e.getSidebar();
    EXPECT_EQ(sidebar.getPosition(), Point<int>(0, 85));
    EXPECT_EQ(e.getUserPresetsManager(),
              static_cast<ProgramManagerComponent*>(&e.getLibraryTabs().getPresetsManager()));

    sidebar.pressSection(SidebarComponent::Section::myLibrary);
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    EXPECT_TRUE(e.isViewShowing(SidebarNavigation::View::libraryTabs));
    EXPECT_EQ(sidebar.getSelectedSection(), SidebarComponent::Section::myLibrary);

    // Choosing another section has to close the tabs opened by the previous one.
    sidebar.pressSection(SidebarComponent::Section::myFavorites);
    EXPECT_TRUE(e.getFavouritesBrowserView().isVisible());
    EXPECT_FALSE(e.getLibraryTabs().isVisible());

    sidebar.pressSection(SidebarComponent::Section::captureMyGear);
    EXPECT_TRUE(e.getTracer().isVisible());
    // Capturing new gear opens the tracer with the single reference -1, not with an empty list.
    EXPECT_EQ(e.getTracer().traceReferences, std::vector<std::int64_t> { -1 });
    e.hideView(SidebarNavigation::View::tracer);
    EXPECT_FALSE(e.isViewShowing(SidebarNavigation::View::tracer));

    e.setEditorSize(e.getEditorBaseSize().x, e.getEditorBaseSize().y);
    EXPECT_EQ(e.getWidth(), 1308);
    BrevantLookAndFeel::getInstance().sendSynchronousChangeMessage(); // the theme reaches the sidebar's icons
}
