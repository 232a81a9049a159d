/*
 * Tests the preset pack browser against a fake processor that holds the packs, load states,
 * ratings, favourites and session, and records load requests. The fixture fills a catalogue of two
 * packs, and open() builds a browser inside a recording navigation component and refreshes it
 * once. Tests then change a load state, the search, a filter or the sorting and compare the
 * visible preset names, or check which loads and navigation calls were recorded. Button clicks and
 * header changes are delivered through the message loop, so they need a pump before the result is
 * read.
 */
#include "views/programs/PackBrowserComponent.h"

#include "FakePackBrowserProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrowserNavigation.h"
#include "editor/EditorFixtures.h"
#include "editor/ThemeImageSource.h"
#include "views/programs/PackBrowserColumns.h"
#include "views/programs/PresetBrowserUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Ferrox::test::FakePackBrowserProcessor;
using LoadState = PackBrowserProcessor::LoadState;
using Mode = PackBrowserComponent::BrowserMode;
namespace Columns = PackBrowserColumns;

/** Delivers the header's and buttons' asynchronous notifications. */
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

juce::StringArray row(std::initializer_list<const char*> fields)
{
    juce::StringArray out;
    for (const auto* field : fields)
        out.add(field);
    return out;
}

/** A catalogue of two packs with the twelve index fields. */
void addCatalogue(FakePackBrowserProcessor& processor)
{
    // Tests rely on these values and on their order. "Plexi, Bassman" holds two amplifiers in one
    // field, "R121" occurs in one row alone, and the gain levels 10, 2, 10, Unknown, 2 include
    // ties and a value that is no number.
    processor.addPack("Alpha", { row({ "Crunch", "Alpha", "Plexi, Bassman", "4x12", "SM57", "Strat", "Neck", "warm",
                                       "Guitar", "Crunch", "10", "Drive" }),
                                 row({ "Clean", "Alpha", "Twin", "2x12", "R121", "Tele", "Bridge", "", "Guitar",
                                       "Clean", "2", "None" }),
                                 row({ "Lead", "Alpha", "Plexi", "4x12", "SM57", "Les Paul", "Bridge", "", "Guitar",
                                       "High Gain", "10", "Boost" }) });
    processor.addPack(
        "Bravo",
        { row({ "Bass Grit", "Bravo", "SVT", "8x10", "D112", "P-Bass", "", "", "Bass", "Crunch", "Unknown", "Fuzz" }),
          row({ "Air", "Bravo", "Twin", "2x12", "SM57", "Tele", "", "", "Guitar", "Clean", "2", "None" }) });
}

// Names of the rows in the order they are shown, after search, filters and sorting. Gives an empty
// list when the browser has no rows object yet.
std::vector<juce::String> presets(const PackBrowserComponent& browser)
{
    std::vector<juce::String> names;
    if (const auto* rows = browser.getVisibleRows())
        for (const auto* item : rows->getChildIterator())
            names.push_back(item->getStringAttribute("Preset"));
    return names;
}

/** The editor's side of the browser's navigation calls, recorded. */
struct RecordingNavigation : juce::Component, BrowserNavigation
{
    juce::StringArray calls;
    void togglePackBrowser() override { calls.add("toggle"); }
    void showLibraryTab(int tab) override { calls.add("tab " + juce::String(tab)); }
    void updateForCurrentProgram() override { calls.add("update"); }
    void saveCurrentProgramToMyPresets(const juce::String& name) override { calls.add("save " + name); }
};

class PackBrowserComponentTest : public testing::Test
{
protected:
    PackBrowserComponentTest() { addCatalogue(processor); }

    PackBrowserComponent& open(Mode mode = Mode::AllPacks)
    {
        // The new browser is constructed before the assignment destroys an old one. A test that
        // needs state saved by the old browser has to reset the pointer first.
        browser = std::make_unique<PackBrowserComponent>(processor, mode);
        // The layout tests calculate with this size: column widths from 1089 and the table's
        // position from 318.
        navigation.setSize(1089, 318);
        navigation.addAndMakeVisible(*browser);
        browser->onError = [this](const juce::String& message) { errors.add(message); };
        // The first refresh happens here, so load states, session values and the current program
        // have to be set before open() is called.
        browser->refreshAll();
        return *browser;
    }

    FakePackBrowserProcessor processor;
    RecordingNavigation navigation;
    // Declared after processor and navigation so that it is destroyed before them.
    std::unique_ptr<PackBrowserComponent> browser;
    juce::StringArray errors;
};

TEST_F(PackBrowserComponentTest, AllPacksWaitForTheIndexesThenBuildInCatalogueOrder)
{
    processor.indexesState = LoadState::notLoaded;
    auto& b = open();
    // At least one, not exactly one, because each refresh repeats the request while the state is
    // still notLoaded.
    EXPECT_GE(processor.indexRequests, 1); // on every refresh until the loading starts
    EXPECT_FALSE(b.isLoadDone());

    processor.indexesState = LoadState::loading;
    b.refreshAll();
    EXPECT_TRUE(b.getLoadingAnimation().isVisible());
    EXPECT_TRUE(b.getLoadingLabel().isVisible());
    EXPECT_FALSE(b.getTable().isVisible());
    EXPECT_FALSE(b.getSearchBox().isVisible());
    EXPECT_FALSE(b.getRandomButton().isVisible());
    // The close button stays available during loading, so the user can leave the browser.
    EXPECT_TRUE(b.getCloseButton().isVisible());

    processor.indexesState = LoadState::loaded;
    b.refreshAll();
    EXPECT_TRUE(b.isLoadDone());
    EXPECT_FALSE(b.getLoadingAnimation().isVisible());
    EXPECT_TRUE(b.getTable().isVisible());
    EXPECT_TRUE(b.getSearchBox().isVisible());
    // Without sorting, the rows follow the packs and then the order within each pack.
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Clean", "Lead", "Bass Grit", "Air" }));
    EXPECT_EQ(b.getTable().getNumRows(), 5);
}

TEST_F(PackBrowserComponentTest, EachFailureShowsItsMessageAndOnlyTheCloseButton)
{
    struct Case
    {
        Mode mode;
        juce::String pack;
        LoadState state;
        juce::String message;
    };
    const juce::String tail = "\nIf the problem persists, contact the support.";
    const std::vector<Case> cases {
        { Mode::AllPacks,
          {},
          LoadState::failed,
          "An error has occurred when trying to fetch the Presets list.\nPlease try to reinstall your Profile Packs "
          "and reload your project." +
              tail },
        { Mode::AllPacks,
          {},
          LoadState::needsNewerVersion,
          "This operation requires an updated Brevant version.\nPlease update to the latest version and reload your "
          "project." +
              tail },
        { Mode::SinglePack, "Alpha", LoadState::failed,
          "An error has occurred when trying to load the selected Preset Pack.\nPlease try to reinstall it and "
          "reload your project." +
              tail },
        { Mode::SinglePack, "Alpha", LoadState::needsNewerVersion,
          "This Preset Pack needs an updated Brevant version to be loaded.\nPlease update to the latest version and "
          "reload your project." +
              tail },
        { Mode::SinglePack, "No Such Pack", LoadState::loaded,
          "An error has occurred when trying to load the selected Preset Pack.\nPlease try to reinstall it and "
          "reload your project." +
              tail },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A single-pack browser takes its pack from the current program, so this must come before
        // open().
        processor.setCurrent(c.pack, "Crunch");
        // Only the state that the mode under test depends on is set to the failure. Both are
        // written in each round since the processor is shared by the cases; packs[0] is Alpha.
        processor.indexesState = c.mode == Mode::AllPacks ? c.state : LoadState::loaded;
        processor.packs[0]->state = c.mode == Mode::SinglePack ? c.state : LoadState::loaded;
        auto& b = open(c.mode);
        // A failure also ends loading, so the browser does not wait any longer.
        EXPECT_TRUE(b.isLoadDone());
        EXPECT_TRUE(b.getMessageLabel().isVisible());
        EXPECT_EQ(b.getMessageLabel().getText(), c.message);
        const std::vector<juce::Component*> hiddenControls { &b.getTable(),           &b.getSearchBox(),
                                                             &b.getRandomButton(),    &b.getFilterToggle(),
                                                             &b.getResetButton(),     &b.getFilterViewport(),
                                                             &b.getLoadingAnimation() };
        for (auto* hidden : hiddenControls)
            EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
        EXPECT_TRUE(b.getCloseButton().isVisible());
        EXPECT_EQ(b.getTable().getNumRows(), 0);
    }
}

TEST_F(PackBrowserComponentTest, OnePackLoadsOnDemandShowsOnlyTheAnimationAndReadsProgramMetadata)
{
    auto& pack = *processor.packs[1];
    // Gives the pack its bank before the state is set back, so that the rows can be read as soon
    // as the state turns to loaded.
    processor.makeBank(pack);
    pack.state = LoadState::notLoaded;
    processor.setCurrent("Bravo", "Air");
    auto& b = open(Mode::SinglePack);
    ASSERT_FALSE(processor.packRequests.empty());
    // The pack is requested by its index; Bravo is the second one.
    EXPECT_EQ(processor.packRequests.back(), 1);

    pack.state = LoadState::loading;
    b.refreshAll();
    EXPECT_TRUE(b.getLoadingAnimation().isVisible());
    // The label goes with the animation only when all packs are loading.
    EXPECT_FALSE(b.getLoadingLabel().isVisible());
    EXPECT_FALSE(b.getTable().isVisible());

    pack.state = LoadState::loaded;
    b.refreshAll();
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Bass Grit", "Air" }));
    EXPECT_EQ(b.getRowValue(0, Columns::amplifier), "SVT");
    EXPECT_EQ(b.getRowValue(0, Columns::gainLevel), "Unknown");
    EXPECT_EQ(b.getRowValue(1, Columns::pack), "Bravo");
    EXPECT_EQ(b.getTable().getSelectedRow(), 1); // the current program's row
}

TEST_F(PackBrowserComponentTest, SearchCoversEveryColumnIncludingRatingAndFavourite)
{
    processor.favourites.insert("Bravo;Air");
    auto& b = open();
    b.setSearchText("  sm57 ");
    // The text is trimmed but otherwise kept as typed; the match ignores case, so "sm57" finds
    // "SM57".
    EXPECT_EQ(b.getSearchText(), "sm57");
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Lead", "Air" }));
    b.setSearchText("1"); // "Air" holds a 1 only as its favourite mark
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Clean", "Lead", "Bass Grit", "Air" }));
    b.setSearchText("R121");
    EXPECT_EQ(presets(b), std::vector<juce::String> { "Clean" });
    b.setSearchText("bassman");
    EXPECT_EQ(presets(b), std::vector<juce::String> { "Crunch" });
    b.setSearchText({});
    EXPECT_EQ(presets(b).size(), 5u);
}

TEST_F(PackBrowserComponentTest, FilterListsCombineWithAndAcrossAndOrWithin)
{
    auto& b = open();
    // Fills the filter lists first: select() looks values up by their index and would find none in
    // an empty list.
    b.rebuildFilterValues(true, false);
    // Replaces the whole selection of one column's list, leaving the other columns as they are,
    // and then tells the browser that the list was touched.
    auto select = [&b](int columnId, const juce::StringArray& values)
    {
        auto* list = b.getFilterPanel().getList(columnId, false);
        ASSERT_NE(list, nullptr);
        auto& box = list->getListBox();
        box.deselectAllRows();
        for (const auto& value : values)
        {
            const int index = list->getValues().indexOf(value);
            ASSERT_GE(index, 0) << value;
            // The last argument keeps the rows already selected; with true, the second value would
            // replace the first.
            box.selectRow(index, false, false);
        }
        b.listTouched(columnId);
    };
    select(Columns::amplifier, { "Plexi" }); // "Plexi, Bassman" is cut and trimmed
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Lead" }));
    EXPECT_TRUE(b.getResetButton().isVisible());
    // Values within one list widen the result: Plexi or Twin matches four rows.
    select(Columns::amplifier, { "Plexi", "Twin" });
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Clean", "Lead", "Air" }));
    // A second list narrows it: of those four rows, Clean and Air have the gain type Clean.
    select(Columns::gainType, { "Clean" });
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Clean", "Air" }));

    // Reset clears both lists at once and then hides itself, as no filter is left.
    b.getResetButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(presets(b).size(), 5u);
    EXPECT_FALSE(b.getResetButton().isVisible());
}

TEST_F(PackBrowserComponentTest, HeaderClicksSortAscendingDescendingThenRestoreBuildOrder)
{
    auto& b = open();
    auto& header = b.getHeader();
    header.columnClicked(Columns::gainLevel, {});
    pump();
    // Levels compare as numbers, so 2 comes before 10, and "Unknown" goes last. Equal levels are
    // ordered by preset name: Air before Clean, Crunch before Lead.
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Air", "Clean", "Crunch", "Lead", "Bass Grit" }));
    header.columnClicked(Columns::gainLevel, {});
    pump();
    // The exact reverse, ties included.
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Bass Grit", "Lead", "Crunch", "Clean", "Air" }));
    header.columnClicked(Columns::gainLevel, {});
    pump();
    // The third click drops the sorting and returns to the order in which the rows were built.
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Clean", "Lead", "Bass Grit", "Air" }));
}

TEST_F(PackBrowserComponentTest, StepsWrapAndWithoutSelectionTheProcessorSteps)
{
    auto& b = open();
    // With no selected row there is nothing to step from, so the browser passes the step to the
    // processor and updates the editor. The unknown message must do neither.
    b.getTable().deselectAllRows();
    b.actionListenerCallback("NextProfile");
    b.actionListenerCallback("PreviousProfile");
    b.actionListenerCallback("SomethingElse");
    EXPECT_EQ(processor.steps, (std::vector<bool> { true, false }));
    EXPECT_EQ(navigation.calls, juce::StringArray({ "update", "update" }));
    EXPECT_TRUE(processor.loads.empty());

    // Row 4 is the last one: next wraps to row 0 and previous goes back to row 4. Each step also
    // loads the row it lands on.
    b.getTable().selectRow(4);
    b.actionListenerCallback("NextProfile");
    EXPECT_EQ(b.getTable().getSelectedRow(), 0);
    b.actionListenerCallback("PreviousProfile");
    EXPECT_EQ(b.getTable().getSelectedRow(), 4);
    ASSERT_EQ(processor.loads.size(), 2u);
    EXPECT_EQ(processor.loads[0], std::make_pair(juce::String("Alpha"), juce::String("Crunch")));
    EXPECT_EQ(processor.loads[1], std::make_pair(juce::String("Bravo"), juce::String("Air")));

    // The arrow keys of the table do the same and are consumed.
    EXPECT_TRUE(b.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &b.getTable()));
    EXPECT_EQ(b.getTable().getSelectedRow(), 0);
}

TEST_F(PackBrowserComponentTest, LetterJumpTriesLaterCodesAndConsumesTheKey)
{
    auto& b = open();
    // The jump looks at the sorted column, so sorting by preset makes it go by preset name.
    b.getHeader().columnClicked(Columns::preset, {});
    pump(); // key: "Preset", sorted Air, Bass Grit, Clean, Crunch, Lead
    auto& table = b.getTable();
    EXPECT_TRUE(b.keyPressed(juce::KeyPress('b', 0, 'b'), &table));
    EXPECT_EQ(b.getRowValue(table.getSelectedRow(), Columns::preset), "Bass Grit");
    // No name starts with a letter from D to K, so the search moves on to L and selects Lead.
    EXPECT_TRUE(b.keyPressed(juce::KeyPress('d', 0, 'd'), &table)); // no D: first E... none until L
    EXPECT_EQ(b.getRowValue(table.getSelectedRow(), Columns::preset), "Lead");
    // A space is no jump key and is left for others to handle.
    EXPECT_FALSE(b.keyPressed(juce::KeyPress(' ', 0, ' '), &table));
    EXPECT_FALSE(b.keyPressed(juce::KeyPress('x', 0, 'x'), &b)); // keys of other components
    EXPECT_TRUE(processor.loads.empty());                        // jumps select without loading
}

TEST_F(PackBrowserComponentTest, RandomLoadsNothingWithoutRowsAndTheOnlyRowWithOne)
{
    auto& b = open();
    // Leaves the table empty, so both the button and the direct call have no row to choose from.
    b.setSearchText("no such text");
    b.getRandomButton().triggerClick();
    pump();
    b.loadRandomRow();
    EXPECT_TRUE(processor.loads.empty());

    // One row remains, so the random choice is fixed. It is loaded five times even though it is
    // already selected after the first.
    b.setSearchText("bass grit");
    for (int i = 0; i < 5; ++i)
        b.loadRandomRow();
    ASSERT_EQ(processor.loads.size(), 5u);
    for (const auto& load : processor.loads)
        EXPECT_EQ(load, std::make_pair(juce::String("Bravo"), juce::String("Bass Grit")));
    EXPECT_EQ(b.getTable().getSelectedRow(), 0);
}

TEST_F(PackBrowserComponentTest, FirstResetKeepsTheSearchLaterResetsPutItAsideUntilFocus)
{
    // Must be set before open(), as the browser takes its search text from the session when it is
    // built.
    processor.session.searchText = "twin";
    auto& b = open();
    EXPECT_EQ(b.getSearchBox().getText(), "twin");
    // A new browser keeps the restored search through its first reset; without that exception the
    // session's text would be lost at once.
    b.resetView(); // the first reset after construction
    EXPECT_EQ(b.getSearchText(), "twin");
    b.refreshAll();
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Clean", "Air" }));

    // From the second reset on, the text moves to the previous search and the rows are unfiltered
    // after the refresh.
    b.resetView();
    EXPECT_EQ(b.getSearchText(), "");
    EXPECT_EQ(b.getPreviousSearchText(), "twin");
    EXPECT_EQ(b.getSearchBox().getText(), "");
    b.refreshAll();
    EXPECT_EQ(presets(b).size(), 5u);

    // Calling an empty std::function throws, so the test stops here if no handler is set.
    ASSERT_TRUE(b.getSearchBox().onFocusGained);
    // Calls the handler directly, so the test does not depend on real keyboard focus. The text set
    // aside returns, and the rows are filtered again without a refresh.
    b.getSearchBox().onFocusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(b.getSearchText(), "twin");
    EXPECT_EQ(b.getPreviousSearchText(), "");
    EXPECT_EQ(b.getSearchBox().getText(), "twin");
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Clean", "Air" }));
}

TEST_F(PackBrowserComponentTest, StarsStoreThreeAndZeroRemovesAndRowsReReadThem)
{
    auto& b = open();
    b.setRowRating(1, 3);
    EXPECT_EQ(processor.ratings.getRating(Ferrox::String("Alpha"), Ferrox::String("Clean")), 3);
    EXPECT_EQ(b.getRowRating(1), 3);
    // After a reset and a refresh the row has to show the stored rating, which proves that it is
    // read from the store again. Row 1 is Alpha's Clean.
    b.resetView();
    b.refreshAll();
    EXPECT_EQ(b.getRowValue(1, Columns::myRating), "3");

    b.setRowRating(1, 0);
    EXPECT_EQ(processor.ratings.getRating(Ferrox::String("Alpha"), Ferrox::String("Clean")), 0);
    EXPECT_TRUE(errors.isEmpty());

    // A pack file that cannot be read back fails the save: the "Error" box, and the stars show the stored 0.
    juce::File(processor.folder.child("Pack Settings/Bravo.bvps")).replaceWithText("{ nope");
    // Row 3 is Bass Grit, the first preset of Bravo, whose settings file was just made unreadable.
    b.setRowRating(3, 4);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(b.getRowRating(3), 0);
    auto* cell = dynamic_cast<RatingColumnComponent*>(b.getTable().getCellComponent(Columns::myRating, 3));
    // The table may have no cell component for this row, so the stars are checked only if there is
    // one.
    if (cell != nullptr)
    {
        EXPECT_EQ(cell->getStars().getValue(), 0.0);
    }
}

TEST_F(PackBrowserComponentTest, NamesWithMarkupCharactersSurviveRowsSearchAndLoads)
{
    // Ampersands, angle brackets and both kinds of quotes would break if the rows' XML or the
    // search used the names unescaped.
    processor.addPack("Tom & Jerry's <\"Best\">", { row({ "A&B <1> \"quoted\"", "Tom & Jerry's <\"Best\">", "Amp's", "",
                                                          "", "", "", "", "Guitar", "Clean", "3", "" }) });
    auto& b = open();
    b.setSearchText("<1>");
    ASSERT_EQ(presets(b), std::vector<juce::String> { "A&B <1> \"quoted\"" });
    // Row 0 is the single search hit. The names that reach the processor must equal the originals
    // character by character.
    b.loadRow(0);
    ASSERT_EQ(processor.loads.size(), 1u);
    EXPECT_EQ(processor.loads[0].first, "Tom & Jerry's <\"Best\">");
    EXPECT_EQ(processor.loads[0].second, "A&B <1> \"quoted\"");
    b.setFavourite(-1, processor.loads[0].first, processor.loads[0].second, true, false);
    EXPECT_TRUE(b.isFavourite(-1, processor.loads[0].first, processor.loads[0].second));
}

TEST_F(PackBrowserComponentTest, FavouritesOfUnknownPacksDoNothingAndNotifyTellsListeners)
{
    struct Listener : juce::ActionListener
    {
        juce::StringArray messages;
        void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    } listener;
    auto& b = open();
    b.addActionListener(&listener);
    // Asks for a notification too, but the pack is unknown. The listener must end up with one
    // message, the one from the valid call below.
    b.setFavourite(-1, "Nowhere", "Crunch", true, true);
    EXPECT_TRUE(processor.favourites.empty());
    EXPECT_FALSE(b.isFavourite(-1, "Nowhere", "Crunch"));
    b.setFavourite(-1, "Alpha", "Crunch", true, true);
    EXPECT_TRUE(b.isFavourite(-1, "Alpha", "Crunch"));
    // Action messages are delivered asynchronously, so the listener has heard nothing before this.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(listener.messages, juce::StringArray { "FavouritePresetsChangedActionMessage" });
    // The listener is a local of this test while the browser belongs to the fixture and lives
    // longer.
    b.removeActionListener(&listener);
}

TEST_F(PackBrowserComponentTest, SaveToMyPresetsLoadsTheRowShowsTheTabAndOpensTheDialog)
{
    auto& b = open();
    // Row 2 is Alpha's Lead. The preset is loaded, the first library tab is shown and the save
    // dialog gets "My Lead Preset" as its suggestion.
    b.saveToMyPresets(2);
    ASSERT_EQ(processor.loads.size(), 1u);
    EXPECT_EQ(processor.loads[0], std::make_pair(juce::String("Alpha"), juce::String("Lead")));
    EXPECT_EQ(navigation.calls, juce::StringArray({ "tab 0", "save My Lead Preset" }));

    b.getCloseButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(navigation.calls[navigation.calls.size() - 1], "toggle");
}

TEST_F(PackBrowserComponentTest, SessionStateComesBackInTheNextBrowser)
{
    {
        auto& b = open();
        b.setSearchText("plexi");
        b.getFilterToggle().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        EXPECT_TRUE(b.isFilterShown());
        b.getHeader().setColumnVisible(Columns::pack, false);
        // False sorts descending, and the direction has to be restored together with the column.
        b.getHeader().setSortColumnId(Columns::amplifier, false);
        // Destroys the first browser before open() builds the next, so the session is complete
        // when the new one reads it.
        browser.reset();
    }
    EXPECT_EQ(processor.session.searchText, "plexi");
    EXPECT_TRUE(processor.session.filterShown);
    auto& b = open();
    EXPECT_EQ(b.getSearchText(), "plexi");
    EXPECT_TRUE(b.isFilterShown());
    EXPECT_TRUE(b.getFilterViewport().isVisible());
    EXPECT_FALSE(b.getHeader().isColumnVisible(Columns::pack));
    EXPECT_EQ(b.getHeader().getSortColumnId(), Columns::amplifier);
    EXPECT_FALSE(b.getHeader().isSortedForwards());
    // Descending by the whole amplifier text: "Plexi, Bassman" is longer than "Plexi" and
    // therefore comes first.
    EXPECT_EQ(presets(b), (std::vector<juce::String> { "Crunch", "Lead" })); // "Plexi, Bassman" after "Plexi"
    // With the filters shown, the table starts halfway down the area below the top 25 pixels: 25 +
    // 293 / 2 = 171 in whole numbers.
    EXPECT_EQ(b.getTable().getY(), 25 + (318 - 25) / 2);
}

TEST_F(PackBrowserComponentTest, TheCurrentProgramsRowIsSelectedAtTheFirstRefreshAndAfterAReset)
{
    processor.setCurrent("Alpha", "Lead");
    auto& b = open();
    EXPECT_EQ(b.getTable().getSelectedRow(), 2);
    // Loading row 4 makes Air the current program, so the refresh after the reset selects row 4
    // and not row 2 again.
    b.loadRow(4);
    b.resetView();
    b.refreshAll();
    EXPECT_EQ(b.getTable().getSelectedRow(), 4);
}

TEST_F(PackBrowserComponentTest, GainLevelsDrawAWedgeUpToTheirLevelAndUnknownAsText)
{
    auto& b = open();
    auto paintLevel = [&b](int row)
    {
        // The image starts fully transparent, so the alpha of a pixel tells whether and how
        // strongly paintCell drew there.
        juce::Image image(juce::Image::ARGB, 110, 22, true);
        juce::Graphics g(image);
        b.paintCell(g, row, Columns::gainLevel, 110, 22, false);
        return image;
    };
    const auto full = paintLevel(0);    // "10"
    const auto low = paintLevel(1);     // "2"
    const auto unknown = paintLevel(3); // "Unknown"
    // Right part of the box, below the wedge's diagonal: filled at level 10, faint at level 2.
    EXPECT_GT(full.getPixelAt(90, 16).getAlpha(), 200);
    EXPECT_LT(low.getPixelAt(90, 16).getAlpha(), 100);
    // Near the left edge the wedge is filled even at level 2, which shows that the low level is
    // drawn and not just left out.
    EXPECT_GT(low.getPixelAt(15, 17).getAlpha(), 200);
    // No wedge at all: the faint box is missing where the text leaves the cell empty.
    EXPECT_EQ(unknown.getPixelAt(100, 17).getAlpha(), 0);
}

TEST_F(PackBrowserComponentTest, FactoryHeaderWithoutStoredLayouts)
{
    auto& b = open();
    auto& header = b.getHeader();
    std::vector<int> order;
    // Reads the visible columns from left to right; the ids are not in numeric order in the
    // factory layout.
    for (int i = 0; i < header.getNumColumns(true); ++i)
        order.push_back(header.getColumnIdOfIndex(i, true));
    EXPECT_EQ(order, (std::vector<int> { 14, 1, 2, 3, 4, 5, 12, 6, 7, 10, 11, 9, 13, 8 }));
    // Widths are shares of the browser's width, cut to whole pixels: 0.375 * 1089 = 408.375 gives
    // 408, and 0.125 * 1089 = 136.125 gives 136.
    EXPECT_EQ(header.getColumnWidth(Columns::notes), (int)(0.375 * 1089));
    EXPECT_EQ(header.getColumnWidth(Columns::preset), (int)(0.125 * 1089));
}
} // namespace
