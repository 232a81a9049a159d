/*
 * Drives a browser of saved presets through a fake processor and a fake parent, and checks the
 * rows, columns, filters, keys and warnings it produces. The fixture fills the processor with one
 * pack and six presets before it builds the browser, so a test starts with rows in place and a
 * current preset. Loads, menus and parent calls are recorded by the fakes, and tests read those
 * records instead of a sound engine. Rows are a snapshot: a change to a preset shows up in them
 * after buildRows or refreshAll. Button clicks are asynchronous, so a test pumps messages before
 * it looks at the result.
 */
#include "views/library/UserPresetBrowserComponent.h"
#include "support/SetUpBanks.h"

#include "support/ModalAlertDriver.h"
#include "views/library/FakeLibraryProcessor.h"
#include "views/library/LibraryTestSupport.h"
#include "views/programs/PresetBrowserUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox::test;
using Ferrox::Program;
using Id = UserPresetBrowserComponent::ColumnId;

class UserPresetBrowserTest : public testing::Test
{
protected:
    // The five presets in "Gigs" and "Home" are the rows that most counts below rest on: three in
    // the first folder, two in the second. The current preset is set before makeBrowser, so the
    // first refresh already has a row to select.
    UserPresetBrowserTest()
    {
        // "Glass" fills all the pack-derived columns, while "Old" has just an amplifier and a gain
        // type. The pair shows which columns appear when a profile is described in part.
        processor.addPack("Artist Pack",
                          { { "Glass",
                              { { "TraceAmplifier", "Plexi" },
                                { "TraceCabinet", "Open Back" },
                                { "TraceMicrophone", "57" },
                                { "TraceGuitar", "Strat" },
                                { "TracePickup", "Neck" },
                                { "TraceNotes", "Bright" },
                                { "TraceInstrumentType", "Guitar" },
                                { "TraceGainType", "Crunch" },
                                { "TracePedals", "Boost" } } },
                            { "Old", { { "TraceAmplifier", "Tweed" }, { "TraceGainType", "Clean" } } } });
        // The user name is present but empty, which must show as "Unknown Username", and the
        // quotation marks around the notes must be gone from the column.
        processor.addPreset("Gigs", "Trace Based",
                            { { "TraceType", "Amp" },
                              { "TraceUserName", "" },
                              { "TraceName", "My Amp" },
                              { "TraceStomp", "Drive" },
                              { "TraceNotes", "\"Quoted\"" } });
        // The stored name is "GLASS" while the reference says "Glass". The row must show the
        // preset's own spelling and still find the profile's details in the pack.
        processor.addPreset("Gigs", "With Extras",
                            { { "ProfileReference", "Artist Pack|Glass" },
                              { "ProfilePack", "Artist Pack" },
                              { "ProfileName", "GLASS" } });
        processor.addPreset(
            "Gigs", "Without Extras",
            { { "ProfileReference", "Artist Pack|Old" }, { "ProfilePack", "Artist Pack" }, { "ProfileName", "Old" } });
        // This reference points at a pack the processor does not have. The row keeps the names
        // saved in the preset, and the columns that would come from the pack stay absent.
        processor.addPreset("Home", "Missing Pack",
                            { { "ProfileReference", "Gone|X" }, { "ProfilePack", "Gone" }, { "ProfileName", "X" } });
        // There is no pack name here, neither as an attribute nor before the bar in the reference,
        // so the artist column is present but empty.
        processor.addPreset("Home", "No Pack Name", { { "ProfileReference", "|Y" }, { "ProfileName", "Y" } });
        processor.addPreset("Default", "Hidden");
        processor.setCurrent("Home", "Missing Pack");
        makeBrowser();
    }
    // The browser goes first and messages are then pumped, so that whatever it left in the queue
    // runs while the processor and the navigation still exist.
    ~UserPresetBrowserTest() override
    {
        browser.reset();
        pumpFor(10);
    }

    // Also serves to replace a browser in mid-test. The old one is destroyed before the new one is
    // constructed; a plain assignment would construct the new one first, and it could not pick up
    // anything the old one stores as it closes.
    void makeBrowser()
    {
        browser.reset();
        browser = std::make_unique<UserPresetBrowserComponent>(processor);
        navigation.setSize(1089, 318);
        navigation.addAndMakeVisible(*browser);
        browser->refreshAll();
    }
    // Looks in the full set of rows, whatever search or filter is active. Null means either that
    // no rows have been built or that no preset has this name, so callers assert before using the
    // result.
    const juce::XmlElement* row(const juce::String& name) const
    {
        return browser->getAllRows() != nullptr ? browser->getAllRows()->getChildByAttribute("PresetName", name)
                                                : nullptr;
    }
    // Gives the position in the rows as now filtered and sorted, which is the row number the table
    // uses, or -1 when the preset is filtered out. Rows must have been built before the call.
    int visibleIndex(const juce::String& name) const
    {
        int i = 0;
        for (const auto* item : browser->getVisibleRows()->getChildIterator())
        {
            if (item->getStringAttribute("PresetName") == name)
                return i;
            ++i;
        }
        return -1;
    }
    // Gives the live program, so a test can change its flags behind the browser's back. Both the
    // folder and the name must exist, as the lookup result is used unchecked.
    Program& preset(const juce::String& b, const juce::String& name)
    {
        auto heldBanks = Ferrox::testing::setUpBanks(processor.app);
        auto& banks = *heldBanks;
        auto* bank = banks.getProgramBank(banks.indexOfProgramBank(Ferrox::String(b)));
        return *bank->getProgram(bank->indexOfProgram(Ferrox::String(name)));
    }
    // The table is passed as the component the key came from, as when it has the keyboard focus.
    // The return value tells whether the browser consumed the key.
    bool press(const juce::KeyPress& key) { return browser->keyPressed(key, &browser->getTable()); }

    FakeLibraryProcessor processor;
    FakeLibraryNavigation navigation;
    // Declared last, so it would be destroyed before the processor it refers to and the navigation
    // it is a child of, even without the reset in the destructor.
    std::unique_ptr<UserPresetBrowserComponent> browser;
};

// At state 1 the row set is null, not empty, while the row count is already 0. A refresh after the
// state becomes 2 builds the rows; nothing needs to be reconstructed.
TEST_F(UserPresetBrowserTest, NoRowsBeforeEveryPackHasLoaded)
{
    processor.loadAllState = 1;
    makeBrowser();
    EXPECT_EQ(browser->getAllRows(), nullptr);
    EXPECT_EQ(browser->getNumRows(), 0);
    processor.loadAllState = 2;
    browser->refreshAll();
    ASSERT_NE(browser->getAllRows(), nullptr);
    EXPECT_EQ(browser->getNumRows(), 5); // "Default" folder and programs left out
    // The current preset's row is selected once the rows exist.
    EXPECT_EQ(browser->getTable().getSelectedRow(0), visibleIndex("Missing Pack"));
}

// Lists just the columns of interest for one preset; attributes left out of the map are not
// checked.
struct ColumnCase
{
    const char* preset;
    std::map<juce::String, juce::String> values; ///< "-" = absent
};

TEST_F(UserPresetBrowserTest, ColumnValuesFollowTheKindOfPreset)
{
    // The Stomp column has two sources: "Drive" comes from the trace's TraceStomp, "Boost" from
    // the pack profile's TracePedals. "Old" has a gain type but no instrument type in the pack,
    // and its row is expected to show neither.
    const ColumnCase cases[] = {
        { "Trace Based",
          { { "Folder", "Gigs" },
            { "PresetType", "Trace: Amp" },
            { "ArtistUser", "Unknown Username" },
            { "ProfileTrace", "My Amp" },
            { "Stomp", "Drive" },
            { "Notes", "Quoted" },
            { "Guitar", "-" },
            { "Favourite", "0" } } },
        { "With Extras",
          { { "PresetType", "Artist Preset" },
            { "ArtistUser", "Artist Pack" },
            { "ProfileTrace", "GLASS" },
            { "Amplifier", "Plexi" },
            { "Cabinet", "Open Back" },
            { "Microphone", "57" },
            { "Guitar", "Strat" },
            { "Pickup", "Neck" },
            { "Notes", "Bright" },
            { "Instrument", "Guitar" },
            { "GainType", "Crunch" },
            { "Stomp", "Boost" } } },
        { "Without Extras",
          { { "Amplifier", "Tweed" }, { "Instrument", "-" }, { "GainType", "-" }, { "Stomp", "-" } } },
        { "Missing Pack",
          { { "PresetType", "Artist Preset" },
            { "ArtistUser", "Gone" },
            { "ProfileTrace", "X" },
            { "Amplifier", "-" },
            { "Notes", "-" } } },
        { "No Pack Name", { { "PresetType", "Artist Preset" }, { "ArtistUser", "" }, { "ProfileTrace", "Y" } } },
    };
    for (const auto& c : cases)
    {
        const auto* item = row(c.preset);
        // A fatal assertion, because the row is dereferenced in the loop below.
        ASSERT_NE(item, nullptr) << c.preset;
        for (const auto& [attribute, expected] : c.values)
        {
            // Absent and empty are different results: a column without data has no attribute at
            // all, while the artist of "No Pack Name" is an attribute holding an empty string.
            if (expected == "-")
                EXPECT_FALSE(item->hasAttribute(attribute)) << c.preset << " " << attribute;
            else
                EXPECT_EQ(item->getStringAttribute(attribute), expected) << c.preset << " " << attribute;
        }
    }
    EXPECT_EQ(row("Hidden"), nullptr);
    EXPECT_EQ(UserPresetBrowserComponent::getAttributeName(Id::artistUser), "ArtistUser");
    EXPECT_EQ(UserPresetBrowserComponent::getAttributeName(Id::profileTrace), "ProfileTrace");
}

TEST_F(UserPresetBrowserTest, SearchesCoverEveryColumnTheFavouriteIncluded)
{
    // The flag is set on the program directly, so the rows have to be rebuilt before a search can
    // see it.
    preset("Home", "No Pack Name").setFavourited(true);
    browser->buildRows();
    browser->applySearchText("Artist");
    EXPECT_EQ(browser->getNumRows(), 4); // every preset saved from a pack, through its type
    EXPECT_EQ(visibleIndex("Trace Based"), -1);
    // "1" is the stored value of the favourite column for a marked preset, and no other cell in
    // the fixture contains that digit. A single hit therefore proves that the column is searched.
    browser->applySearchText("1");
    EXPECT_EQ(browser->getNumRows(), 1);
    EXPECT_EQ(visibleIndex("No Pack Name"), 0);
    browser->clearFiltersAndSearch();
    EXPECT_EQ(browser->getNumRows(), 5);
    // Clearing empties the current text but keeps the last one available separately.
    EXPECT_EQ(browser->getPreviousSearchText(), "1");
    EXPECT_EQ(browser->getSearchText(), "");
}

TEST_F(UserPresetBrowserTest, FilterListsOfferTheRowsValuesAndNarrowTheRows)
{
    auto& filters = browser->getFilterPanel();
    ASSERT_EQ(filters.getNumLists(), 12);
    // The lists do not run in numeric order: column 11 stands between 6 and 7. Columns 1, 14 and
    // 15, which appear in the table header, have no filter list.
    const int order[] = { 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(filters.getListAt(i)->getColumnId(), order[i]) << i;
    EXPECT_EQ(filters.getColumnTitle(Id::profileTrace), "Profile / Trace");

    browser->rebuildFilterValues(true, false);
    EXPECT_EQ(filters.getList(Id::folder, false)->getValues(), (juce::StringArray { "Gigs", "Home" }));
    // "Neck" is the pickup shown in the row of "With Extras", so its absence here comes from the
    // filter's exclusions and not from missing data.
    EXPECT_FALSE(filters.getList(Id::pickup, false)->getValues().contains("Neck")); // an excluded designation

    // The values are "Gigs" and "Home", so row 1 is "Home". Selecting in code is not a user's
    // touch, hence the explicit listTouched call that follows.
    filters.getList(Id::folder, false)->getListBox().selectRow(1);
    browser->listTouched(Id::folder);
    EXPECT_EQ(browser->getNumRows(), 2);
    for (int r = 0; r < browser->getNumRows(); ++r)
        EXPECT_EQ(browser->getRowValue(r, Id::folder), "Home");
}

// With nothing selected, Up goes to the last row, and Down from there wraps to row 0. Both presses
// also load the preset, which the growing load count shows.
TEST_F(UserPresetBrowserTest, ArrowKeysWrapAndLoad)
{
    browser->getTable().deselectAllRows();
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::upKey)));
    const int last = browser->getNumRows() - 1;
    EXPECT_EQ(browser->getTable().getSelectedRow(0), last);
    ASSERT_EQ(processor.loads.size(), 1u);
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(browser->getTable().getSelectedRow(0), 0);
    ASSERT_EQ(processor.loads.size(), 2u);
    {
        // A recorded load is a pair of bank index and program index. It is resolved back to a name
        // here and compared with row 0, so the test does not depend on how the banks are ordered.
        const Ferrox::juce_ext::ProgramReadScope reader(processor.app);
        auto& banks = processor.app.getProgramBankAggregator(reader);
        EXPECT_EQ(banks.getProgramBank(processor.loads[1].first)->getProgram(processor.loads[1].second)->getName(),
                  Ferrox::String(browser->getRowValue(0, Id::presetName)));
    }
    // An unused key must be reported as not consumed, so that it can travel on to other
    // components.
    EXPECT_FALSE(press(juce::KeyPress(' ')));
}

// Letters match the folder column, not the preset name, and move the selection without loading.
// The search starts at the typed letter, not at the selected row: "a" finds nothing from A to F
// and lands on "Gigs", although "Home" was selected.
TEST_F(UserPresetBrowserTest, ALetterJumpsToTheFolderWithoutLoading)
{
    browser->getTable().deselectAllRows();
    EXPECT_TRUE(press(juce::KeyPress('h', 0, 'h')));
    EXPECT_EQ(browser->getRowValue(browser->getTable().getSelectedRow(0), Id::folder), "Home");
    // No folder starts with "A": the next letter that occurs is taken.
    EXPECT_TRUE(press(juce::KeyPress('a', 0, 'a')));
    EXPECT_EQ(browser->getRowValue(browser->getTable().getSelectedRow(0), Id::folder), "Gigs");
    EXPECT_TRUE(processor.loads.empty());
}

TEST_F(UserPresetBrowserTest, FactoryLayout)
{
    browser->restoreFactoryColumns();
    auto& header = browser->getHeader();
    const int order[] = { 15, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13, 14 };
    ASSERT_EQ(header.getNumColumns(false), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(header.getColumnIdOfIndex(i, false), order[i]) << i;
    // Widths are multiples of an eighth of the browser's width, truncated to whole pixels. With a
    // width of 1089, for example, b is 136.125, so notes gets 408, presetType 181, instrument 89
    // and folder 136. The favourite column has a fixed width instead.
    const double b = browser->getWidth() * 0.125;
    EXPECT_EQ(header.getColumnWidth(Id::notes), (int)(3 * b));
    EXPECT_EQ(header.getColumnWidth(Id::presetType), (int)(1.33 * b));
    EXPECT_EQ(header.getColumnWidth(Id::instrument), (int)(0.66 * b));
    EXPECT_EQ(header.getColumnWidth(Id::favourite), 20);
    EXPECT_EQ(header.getColumnWidth(Id::folder), (int)b);
    EXPECT_EQ(header.getColumnName(Id::favourite), "");
    // Column id 0 is JUCE's answer for a header that is not sorted by any column.
    EXPECT_EQ(header.getSortColumnId(), 0);
}

// Changes a width, a column's visibility, the search and the filter toggle, then replaces the
// browser while the processor stays the same. The new one must come up with all four, including
// the search already applied to its rows.
TEST_F(UserPresetBrowserTest, ALaterBrowserRestoresTheSessionValues)
{
    browser->getHeader().setColumnWidth(Id::folder, 77);
    browser->getHeader().setColumnVisible(Id::guitar, false);
    browser->applySearchText("Gigs");
    browser->getFilterToggle().triggerClick();
    // triggerClick posts a message instead of calling the handler, so the toggle takes effect once
    // messages are pumped.
    pumpFor(30);
    ASSERT_TRUE(browser->isFilterShown());
    makeBrowser();
    EXPECT_EQ(browser->getHeader().getColumnWidth(Id::folder), 77);
    EXPECT_FALSE(browser->getHeader().isColumnVisible(Id::guitar));
    EXPECT_EQ(browser->getSearchText(), "Gigs");
    EXPECT_TRUE(browser->isFilterShown());
    // These are the three presets in "Gigs", found through the folder column.
    EXPECT_EQ(browser->getNumRows(), 3);
    // Reselection still marks the current preset's row when it is visible.
    processor.setCurrent("Gigs", "With Extras");
    browser->resetView();
    browser->refreshAll();
    EXPECT_EQ(browser->getRowValue(browser->getTable().getSelectedRow(0), Id::presetName), "With Extras");
}

TEST_F(UserPresetBrowserTest, SelectPresetRowSelectsOnlyAnExactMatch)
{
    // This search hides "With Extras", whose cells do not contain "Trace". Selecting it with true
    // as the last argument must therefore drop the search first.
    browser->applySearchText("Trace");
    browser->selectPresetRow("Gigs", "With Extras", true);
    EXPECT_EQ(browser->getSearchText(), "");
    EXPECT_EQ(browser->getRowValue(browser->getTable().getSelectedRow(0), Id::presetName), "With Extras");
    // The folder differs in case alone, which is enough to fail the match. The earlier selection
    // is cleared too, so no wrong row stays marked.
    browser->selectPresetRow("gigs", "With Extras", false);
    EXPECT_EQ(browser->getTable().getNumSelectedRows(), 0);
}

// The unsaved program is the current one, so loading another row has to ask before it is
// discarded.
TEST_F(UserPresetBrowserTest, LoadingOverANotStoredPresetAsks)
{
    preset("Home", "Missing Pack").setUnsaved(true);
    putOnDesktop(navigation, 1089, 318);
    browser->loadRow(visibleIndex("Trace Based"));
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Warning");
    EXPECT_EQ(alert->message, "The current My Preset is not saved and will be discarded, do you wish to continue?");
    EXPECT_EQ(alert->buttons, (juce::StringArray { "OK", "Cancel" }));
    // The argument is the alert's result, not a position in the button list: 0 is the answer that
    // leaves the current preset alone, and 1 is the one that goes on to load.
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_TRUE(processor.loads.empty());

    // The refusal left the current preset unsaved, so a second attempt must ask again.
    browser->loadRow(visibleIndex("Trace Based"));
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    ASSERT_EQ(processor.loads.size(), 1u);

    // The row is checked before the question is asked: a row that does not exist brings up no
    // alert.
    browser->loadRow(99); // outside the rows
    EXPECT_EQ(findAnswerableAlert(), nullptr);
    navigation.removeFromDesktop();
}

TEST_F(UserPresetBrowserTest, ClosingWithTheWarningOpenLoadsNothing)
{
    preset("Home", "Missing Pack").setUnsaved(true);
    putOnDesktop(navigation, 1089, 318);
    browser->loadRow(0);
    ASSERT_TRUE(waitForModalAlert().has_value());
    // Destroys the browser between the question and the answer. The pending answer must not reach
    // the deleted object.
    browser.reset();
    pumpFor(40);
    // The box belongs to the editor, which is still there; answering it finds no browser and loads nothing.
    EXPECT_TRUE(answerModalAlert(1));
    EXPECT_TRUE(processor.loads.empty());
    navigation.removeFromDesktop();
}

// One click has to change three things: the live program, the button and the preset file on disk.
// The browser's rows are deliberately left behind until the next buildRows, so the list is not
// rebuilt under the pointer.
TEST_F(UserPresetBrowserTest, HeartsWriteTheFlagWithoutRebuildingRows)
{
    PresetBrowserUtils::FavouriteColumnComponent heart(*browser);
    heart.configure(-1, "Gigs", "Trace Based", false);
    heart.getButton().triggerClick();
    pumpFor(40);
    EXPECT_TRUE(preset("Gigs", "Trace Based").isFavourited());
    EXPECT_TRUE(heart.getButton().getToggleState());
    const auto file = processor.presetRoot.getChildFile("Gigs/Trace Based.bvup");
    EXPECT_TRUE((bool)juce::JSON::parse(file.loadFileAsString())["Attributes"]["Favourited"]);
    EXPECT_EQ(row("Trace Based")->getStringAttribute("Favourite"), "0"); // kept until the rows are rebuilt
    browser->buildRows();
    EXPECT_EQ(row("Trace Based")->getStringAttribute("Favourite"), "1");

    // Marking writes to the preset, so the heart of a read-only one is disabled when it is
    // configured.
    preset("Home", "No Pack Name").setReadOnly(true);
    heart.configure(-1, "Home", "No Pack Name", false);
    EXPECT_FALSE(heart.getButton().isEnabled());
}

// The preset file is blocked, so the write fails after the click. The button and the program's
// flag must both end up off again, or the screen would claim a favourite that was never stored.
TEST_F(UserPresetBrowserTest, AFailedHeartWriteShowsTheErrorAndReverts)
{
    putOnDesktop(navigation, 1089, 318);
    blockFile(processor.presetRoot.getChildFile("Gigs/With Extras.bvup"));
    PresetBrowserUtils::FavouriteColumnComponent heart(*browser);
    heart.configure(-1, "Gigs", "With Extras", false);
    heart.getButton().triggerClick();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_FALSE(heart.getButton().getToggleState());
    EXPECT_FALSE(preset("Gigs", "With Extras").isFavourited());
    EXPECT_TRUE(answerModalAlert(0));
    navigation.removeFromDesktop();
}

TEST_F(UserPresetBrowserTest, RightClickOpensTheMyPresetsMenuThroughTheEditor)
{
    const int r = visibleIndex("With Extras");
    browser->cellClicked(r, Id::presetName, mouseEventOn(*browser, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ(navigation.menus.size(), 1u);
    {
        const Ferrox::juce_ext::ProgramReadScope reader(processor.app);
        // The menu is requested with the bank's index, which is looked up here by folder name.
        EXPECT_EQ(navigation.menus[0].first,
                  processor.app.getProgramBankAggregator(reader).indexOfProgramBank(Ferrox::String("Gigs")));
    }

    // This browser has no parent component, so a right click finds no editor to open a menu. The
    // count staying at 1 shows that the click is ignored.
    UserPresetBrowserComponent alone(processor);
    alone.refreshAll();
    alone.cellClicked(0, Id::presetName, mouseEventOn(alone, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(navigation.menus.size(), 1u);

    browser->getCloseButton().triggerClick();
    pumpFor(30);
    EXPECT_EQ(navigation.calls.back(), "toggleUserBrowser");
}

// An empty table leaves nothing to pick from, and the call has to return without loading. Once the
// search is cleared, a pick both loads one preset and selects its row.
TEST_F(UserPresetBrowserTest, RandomPickWithoutRowsDoesNothing)
{
    browser->applySearchText("nothing matches this");
    ASSERT_EQ(browser->getNumRows(), 0);
    browser->loadRandomRow();
    EXPECT_TRUE(processor.loads.empty());
    browser->clearFiltersAndSearch();
    browser->loadRandomRow();
    EXPECT_EQ(processor.loads.size(), 1u);
    EXPECT_EQ(browser->getTable().getNumSelectedRows(), 1);
}
} // namespace
