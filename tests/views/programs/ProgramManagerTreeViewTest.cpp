/*
 * Tests the folder tree and the program tables inside it against a fake panel that supplies the
 * rows and records the clicks and selections sent back. Tree tests call rebuild and then inspect
 * the sorted items, while table tests create table components directly and connect them through
 * one broadcaster. The panel remembers the selected program, and that is how separate tables come
 * to share a single selection. Broadcast messages are asynchronous, so the loop is pumped before
 * their effect is checked; the tree's own delayed update is flushed by hand.
 */
#include "views/programs/ProgramManagerTreeView.h"
#include "views/programs/PresetBrowserUtils.h"
#include "views/programs/ProgramManagerTreeViewTableComponent.h"

#include "editor/EditorFixtures.h"
#include "framework/TestDescriptor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::ProgramBankAggregator;

/** The panel side of the tree: programs of the aggregator, "Default" never listed; records listener calls. */
struct FakePanel : ProgramManagerTreeViewTableItemDataInterface, ProgramManagerTreeViewItem::Listener
{
    explicit FakePanel(ProgramBankAggregator& a)
        : banks(a)
    {
    }

    // Favourites are keyed by names, as in "x10;b", and the index is ignored, so an entry stays
    // valid when bank indices shift.
    void setFavourite(int, juce::String bank, juce::String program, bool favourite, bool) override
    {
        if (favourite)
            favourites.insert(bank + ";" + program);
        else
            favourites.erase(bank + ";" + program);
    }
    bool isFavourite(int, juce::String bank, juce::String program) override
    {
        return favourites.count(bank + ";" + program) > 0;
    }
    void fillRows(int bankIndex, juce::XmlElement& rows) override
    {
        if (auto* bank = banks.getProgramBank(bankIndex))
            for (int i = 0; i < bank->getNumPrograms(); ++i)
                if (const auto name = bank->getProgram(i)->getName().toJuceString(); name != "Default")
                {
                    auto* row = rows.createNewChildElement("item");
                    row->setAttribute("Name", name);
                    row->setAttribute("GainLevel", "5");
                    // Renames the chosen row, for example to "a2 (gone)", so that it is listed but
                    // its name leads to no program. This imitates rows that are older than the
                    // bank.
                    if (!missingRow.isEmpty() && name == missingRow)
                        row->setAttribute("Name", name + " (gone)");
                }
    }
    juce::StringArray getColumnTitles() override { return { "Favourite", "Name", "Gain Level" }; }
    // Column ids count from one: 1 is the favourite column, 2 the name and 3 the gain level.
    int getNameColumnId() override { return 2; }
    juce::String getCurrentBankName() override
    {
        auto* bank = banks.getCurrentProgramBank();
        return bank != nullptr ? bank->getName().toJuceString() : juce::String();
    }
    juce::String getCurrentProgramName() override
    {
        auto* bank = banks.getCurrentProgramBank();
        auto* program = bank != nullptr ? bank->getCurrentProgram() : nullptr;
        return program != nullptr ? program->getName().toJuceString() : juce::String();
    }
    juce::String getBankName(int bankIndex) override
    {
        auto* bank = banks.getProgramBank(bankIndex);
        return bank != nullptr ? bank->getName().toJuceString() : juce::String();
    }
    // Rows know their programs by name only, and this turns the name into an index. It gives -1
    // for an unknown bank.
    int getProgramIndex(int bankIndex, juce::String name) override
    {
        auto* bank = banks.getProgramBank(bankIndex);
        return bank != nullptr ? bank->indexOfProgram(name) : -1;
    }
    int getSelectedProgramBankIndex() override { return selectedBank; }
    int getSelectedProgramIndex() override { return selectedProgram; }

    void itemClicked(int bank, int program, const juce::MouseEvent&, bool onDots) override
    {
        clicks.push_back({ bank, program, onDots ? 1 : 0 });
    }
    // Records whether there was a mouse event: a 0 in the third place means a null event, as the
    // Return key sends.
    void itemDoubleClicked(int bank, int program, const juce::MouseEvent* event) override
    {
        doubleClicks.push_back({ bank, program, event != nullptr ? 1 : 0 });
    }
    void itemSelectionChanged(int bank, int program, bool isNowSelected) override
    {
        // Only selecting a program updates the remembered pair. Selecting a folder, which has
        // program -1, or deselecting leaves it alone, but each call is still recorded.
        if (isNowSelected && program >= 0)
        {
            selectedBank = bank;
            selectedProgram = program;
        }
        selections.push_back({ bank, program, isNowSelected ? 1 : 0 });
    }

    ProgramBankAggregator& banks;
    std::set<juce::String> favourites;
    juce::String missingRow;
    int selectedBank = -1, selectedProgram = -1;
    // Each entry is { bank, program, flag }, where the flag means on the dots, with an event, or
    // selected.
    std::vector<std::vector<int>> clicks, doubleClicks, selections;
};

Program makeProgram(const juce::String& name)
{
    Program p(name, 3, "Brevant");
    p.storeDefaults();
    return p;
}

// Each bank also holds the "Default" placeholder, so even one made with an empty list has a
// program in it, and the programs' indices are not their positions in the given list.
void addBank(ProgramBankAggregator& banks, const juce::String& name, const juce::StringArray& programs)
{
    ProgramBank bank(name, makeProgram("Default"), Ferrox::testing::testDescriptor());
    for (const auto& p : programs)
        bank.addOrReplaceProgram(makeProgram(p), false);
    banks.addOrReplaceProgramBank(bank, false);
}

class ProgramManagerTreeViewTest : public testing::Test
{
protected:
    ProgramManagerTreeViewTest()
    {
        // "Default" and "default" differ only in case: the first must be hidden, the second shown.
        // "x2" and "x10" are there to tell natural order from plain text order.
        addBank(banks, "Default", { "Lost" });
        addBank(banks, "x10", { "b", "A10", "a2" });
        addBank(banks, "default", { "Kept" });
        addBank(banks, "x2", {});
        banks.setCurrentProgramBankIndex(banks.indexOfProgramBank("x10"));
        // Only 200 pixels high, so the tests that add thirty folders have something to scroll.
        tree.setSize(400, 200);
    }

    // Takes the position in the sorted tree, not a bank index. The reference is valid only until
    // the next rebuild, and the position must exist.
    ProgramManagerTreeViewItem& folder(int position)
    {
        return *dynamic_cast<ProgramManagerTreeViewItem*>(tree.getRootItem()->getSubItem(position));
    }
    // A folder's only use of sub item 0 here is its table, also for a folder without listed
    // programs.
    ProgramManagerTreeViewTableItem& tableOf(int position)
    {
        return *dynamic_cast<ProgramManagerTreeViewTableItem*>(folder(position).getSubItem(0));
    }

    ProgramBankAggregator banks { Ferrox::testing::testDescriptor() };
    // The tree below gets this object twice, as data source and as listener. It and the
    // broadcaster are declared before the tree so that they outlive it.
    FakePanel panel { banks };
    juce::ActionBroadcaster broadcaster;
    ProgramManagerTreeView tree { &banks, &panel, &broadcaster, &panel, "Tree" };
};

TEST_F(ProgramManagerTreeViewTest, FoldersSkipTheExactDefaultBankAndSortNaturally)
{
    // With all arguments at -1 nothing is selected, revealed or forced open or closed. In the
    // other tests the first argument names the folder to select, the third the one to reveal, and
    // the last is the open state.
    tree.rebuild(-1, -1, -1, -1, -1);
    auto* root = tree.getRootItem();
    ASSERT_EQ(root->getNumSubItems(), 3);
    EXPECT_EQ(folder(0).getName(), "default");
    // Numbers inside names are compared as numbers, so x2 comes before x10; by plain text x10
    // would be first.
    EXPECT_EQ(folder(1).getName(), "x2");
    EXPECT_EQ(folder(2).getName(), "x10");
    // x2 still holds its placeholder program, yet it counts as empty because that one is never
    // listed.
    EXPECT_TRUE(folder(1).isEmpty());
    EXPECT_FALSE(folder(2).isEmpty());
    EXPECT_TRUE(folder(2).isCurrentFolder());
    EXPECT_TRUE(tree.hasCurrentFolderItem());
    // JUCE uses unique names to restore which items were open. Built from the bank name, they
    // still match after the indices have changed.
    EXPECT_EQ(folder(2).getUniqueName(), "ProgramBank x10");
    EXPECT_EQ(tableOf(2).getUniqueName(), "ProgramTable x10");

    const int x10 = banks.indexOfProgramBank("x10");
    EXPECT_EQ(tree.findItem(x10, -1), &folder(2));
    // x10 has no program 7, but any program index from zero up leads to the folder's table. Only
    // -1 means the folder row.
    EXPECT_EQ(tree.findItem(x10, 7), &tableOf(2));
    EXPECT_EQ(tree.findItem(-1, 0), nullptr);
    EXPECT_EQ(tree.findItem(99, -1), nullptr);

    banks.setCurrentProgramBankIndex(banks.indexOfProgramBank("x2"));
    // Moves the highlight on the existing items, with no rebuild between the two checks.
    tree.updateCurrentFolderHighlight();
    EXPECT_FALSE(folder(2).isCurrentFolder());
    EXPECT_TRUE(folder(1).isCurrentFolder());
}

TEST_F(ProgramManagerTreeViewTest, TableRowHeightFollowsItsListedPrograms)
{
    tree.rebuild(-1, -1, -1, -1, -1);
    // A table without listed programs takes no height at all, before and after its component is
    // made, so no empty strip appears under the folder.
    EXPECT_EQ(tableOf(1).getItemHeight(), 0);
    auto emptyTable = tableOf(1).createItemComponent();
    EXPECT_EQ(tableOf(1).getItemHeight(), 0);

    auto table = tableOf(2).createItemComponent();
    EXPECT_EQ(tableOf(2).getRowCount(), 3);
    // Three rows of 22 plus 42 give 108. The placeholder is not listed and adds no height.
    EXPECT_EQ(tableOf(2).getItemHeight(), 3 * 22 + 42);
}

TEST_F(ProgramManagerTreeViewTest, RebuildKeepsOpenFoldersAndScrollAndSelects)
{
    // Makes the content taller than the view; otherwise the scroll position of 100 below could not
    // be set.
    for (int i = 0; i < 30; ++i)
        addBank(banks, "f" + juce::String(i), { "p" });
    tree.rebuild(-1, -1, -1, -1, -1);
    const int x10 = banks.indexOfProgramBank("x10");
    tree.findItem(x10, -1)->setOpen(true);
    tree.getViewport()->setViewPosition(0, 100);
    ASSERT_EQ(tree.getViewport()->getViewPositionY(), 100);

    tree.rebuild(3, -1, -1, -1, -1);
    // Part of the rebuild is delayed. Flushing does it at once, so the selection and the restored
    // scroll position can be checked without pumping.
    tree.flushPendingUpdate();
    EXPECT_TRUE(tree.findItem(x10, -1)->isOpen());
    EXPECT_EQ(tree.getViewport()->getViewPositionY(), 100);
    EXPECT_TRUE(tree.findItem(3, -1)->isSelected());
    EXPECT_EQ(tree.getNumSelectedItems(), 1);
    ASSERT_FALSE(panel.selections.empty());
    // Selecting a folder is reported with program -1, so it does not replace the program the panel
    // remembers.
    EXPECT_EQ(panel.selections.back(), (std::vector<int> { 3, -1, 1 }));

    // A folder that is not there falls back to the first folder.
    tree.rebuild(77, -1, -1, -1, -1);
    EXPECT_TRUE(tree.getRootItem()->getSubItem(0)->isSelected());

    // x10 was open and would normally stay so; the final 0 closes it.
    tree.rebuild(x10, -1, -1, -1, 0);
    EXPECT_FALSE(tree.findItem(x10, -1)->isOpen());
}

TEST_F(ProgramManagerTreeViewTest, RevealScrollsOnlyWhenTheRowIsHiddenAndThenCentresIt)
{
    for (int i = 0; i < 30; ++i)
        addBank(banks, "f" + juce::String(i), { "p" });
    tree.rebuild(-1, -1, -1, -1, -1);
    tree.getViewport()->setViewPosition(0, 0);

    // "default" sorts first and is already in view, so revealing it must not move the scroll
    // position.
    tree.rebuild(-1, -1, banks.indexOfProgramBank("default"), -1, -1); // visible at the top
    tree.flushPendingUpdate();
    EXPECT_EQ(tree.getViewport()->getViewPositionY(), 0);

    // In natural order f20 is the 22nd of 33 folders: out of view at the start, with enough rows
    // below it for centring not to be cut short by the end of the list.
    const int last = banks.indexOfProgramBank("f20");
    tree.rebuild(-1, -1, last, -1, -1);
    tree.flushPendingUpdate();
    const auto area = tree.findItem(last, -1)->getItemPosition(false);
    const int viewHeight = tree.getViewport()->getViewHeight();
    // Puts the middle of the row at the middle of the view. With a view 200 high, a row at 500 of
    // height 40 gives 500 + 20 - 100 = 420.
    EXPECT_EQ(tree.getViewport()->getViewPositionY(), area.getY() + area.getHeight() / 2 - viewHeight / 2);
}

TEST_F(ProgramManagerTreeViewTest, DotsAndRightClicksNeverToggleAndReturnToggles)
{
    tree.rebuild(-1, -1, -1, -1, -1);
    auto& row = folder(2);
    juce::Image image(juce::Image::ARGB, 400, 20, true);
    juce::Graphics g(image);
    // The row is painted before its dots area is read. An empty area would make the click on its
    // centre meaningless, hence the assertion.
    row.paintItem(g, 400, 20);
    const auto dots = row.getMenuDotsArea();
    ASSERT_FALSE(dots.isEmpty());

    auto clickAt = [&](juce::Point<float> p, juce::ModifierKeys mods)
    { row.itemClicked(Ferrox::test::mouseEventOn(tree, mods, 1, p)); };
    clickAt(dots.getCentre(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(row.isOpen());
    // The same point is clicked with the right and then the left button, so the button alone
    // decides whether the folder opens.
    clickAt({ 30.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(row.isOpen());
    clickAt({ 30.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(row.isOpen());
    // All three clicks reach the listener, including the two that do not toggle; the last value of
    // each entry tells dots from the rest of the row.
    ASSERT_EQ(panel.clicks.size(), 3u);
    const int x10 = banks.indexOfProgramBank("x10");
    EXPECT_EQ(panel.clicks[0], (std::vector<int> { x10, -1, 1 }));
    EXPECT_EQ(panel.clicks[2], (std::vector<int> { x10, -1, 0 }));
    // The right and bottom edges of the dots square are outside it.
    EXPECT_FALSE(row.isOnMenuDots({ (int)std::ceil(dots.getRight()), (int)dots.getCentreY() }));

    row.setSelected(true, true);
    // Return works on the selected row, so the row is selected first. The true result means the
    // key was used, and each press flips the open state.
    EXPECT_TRUE(tree.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(row.isOpen());
    EXPECT_TRUE(tree.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(row.isOpen());
}

//==============================================================================
TEST(ProgramManagerTreeViewTableTest, GainMeterAndAttributeNames)
{
    struct Case
    {
        const char* value;
        int steps; // -1: shown as text
    };
    // Numbers are rounded to the nearest step with halves going up: 7.6 gives 8, 2.5 gives 3 and
    // 2.49 gives 2. "0" is a real level with no steps lit, unlike an empty or unknown value, which
    // gives no number and is shown as text.
    for (const auto& c : { Case { "0", 0 }, Case { "", -1 }, Case { "unknown", -1 }, Case { "Unknown", -1 },
                           Case { "7.6", 8 }, Case { "2.5", 3 }, Case { "2.49", 2 }, Case { "10", 10 } })
    {
        const auto steps = ProgramManagerTreeViewTableComponent::gainLevelSteps(c.value);
        EXPECT_EQ(steps.value_or(-1), c.steps) << c.value;
    }
    // Spaces and slashes are dropped from the title. The result has to match the attribute written
    // by fillRows, such as GainLevel, or the column finds no value.
    EXPECT_EQ(ProgramManagerTreeViewTableComponent::attributeNameForTitle("Gain Level"), "GainLevel");
    EXPECT_EQ(ProgramManagerTreeViewTableComponent::attributeNameForTitle("Amp/Cab"), "AmpCab");
    EXPECT_EQ(ProgramManagerTreeViewTableComponent::attributeNameForTitle("Name"), "Name");
}

TEST_F(ProgramManagerTreeViewTest, TablesSortShareOneSelectionAndReportReturnAsDoubleClick)
{
    addBank(banks, "Other", { "q" });
    const int x10 = banks.indexOfProgramBank("x10");
    const int other = banks.indexOfProgramBank("Other");
    // Both tables use the same broadcaster and panel, as the tables of two folders in one tree
    // would.
    ProgramManagerTreeViewTableComponent first(&broadcaster, &panel, x10);
    ProgramManagerTreeViewTableComponent second(&broadcaster, &panel, other);
    first.addListener(&panel);
    second.addListener(&panel);
    first.setSize(300, 200);

    ASSERT_EQ(first.getNumRows(), 3);
    // The programs were added as b, A10, a2. Natural order without regard to case gives a2, A10,
    // b.
    EXPECT_EQ(first.getRows()->getChildElement(0)->getStringAttribute("Name"), "a2");
    EXPECT_EQ(first.getRows()->getChildElement(1)->getStringAttribute("Name"), "A10");
    EXPECT_EQ(first.getRows()->getChildElement(2)->getStringAttribute("Name"), "b");

    second.getTable().selectRow(0);
    ASSERT_EQ(panel.selections.size(), 1u);
    EXPECT_EQ(panel.selections[0],
              (std::vector<int> { other, 0 + banks.getProgramBank(other)->indexOfProgram("q"), 1 }));
    // Asks every table to compare its selection with the program the panel remembers. That is now
    // q in Other, so the first table must have no selected row.
    broadcaster.sendActionMessage(ProgramManagerTreeViewTableComponent::selectionChangedMessage);
    Ferrox::test::pumpFor(30);
    EXPECT_EQ(first.getTable().getNumSelectedRows(), 0);
    EXPECT_EQ(second.getTable().getSelectedRow(), 0);

    // Row 1 is A10. After the broadcast the second table gives up its row, while the first keeps
    // its own.
    first.getTable().selectRow(1);
    broadcaster.sendActionMessage(ProgramManagerTreeViewTableComponent::selectionChangedMessage);
    Ferrox::test::pumpFor(30);
    EXPECT_EQ(second.getTable().getNumSelectedRows(), 0);
    EXPECT_EQ(first.getTable().getSelectedRow(), 1);
    // Two entries for the two selectRow calls. If a table also reported changes made in answer to
    // the broadcast, listener and broadcast could keep triggering each other.
    EXPECT_EQ(panel.selections.size(), 2u); // the broadcast re-selection reports nothing

    // Return on a row is passed on as a double click with a null event, and row 1 is translated
    // into the index of A10 in its bank.
    first.returnKeyPressed(1);
    ASSERT_EQ(panel.doubleClicks.size(), 1u);
    EXPECT_EQ(panel.doubleClicks[0], (std::vector<int> { x10, banks.getProgramBank(x10)->indexOfProgram("A10"), 0 }));

    // A new table (as after a rebuild) selects the remembered program again.
    ProgramManagerTreeViewTableComponent rebuilt(&broadcaster, &panel, x10);
    // The panel remembers bank and program indices, not rows. The table finds the row by itself:
    // A10 is row 1 again.
    rebuilt.selectProgramRow(panel.selectedBank, panel.selectedProgram, false);
    EXPECT_EQ(rebuilt.getTable().getSelectedRow(), 1);
}

TEST_F(ProgramManagerTreeViewTest, RowsOfVanishedProgramsGiveMinusOneAndTheCurrentRowIsMarked)
{
    const int x10 = banks.indexOfProgramBank("x10");
    banks.getProgramBank(x10)->setCurrentProgramIndex(banks.getProgramBank(x10)->indexOfProgram("b"));
    // Set before the table is created, so its first set of rows already contains "a2 (gone)".
    panel.missingRow = "a2";
    ProgramManagerTreeViewTableComponent table(&broadcaster, &panel, x10);
    table.addListener(&panel);
    ASSERT_EQ(table.getNumRows(), 3);
    // Row 0 has a name that no program carries, and row 5 is past the end; both give -1.
    EXPECT_EQ(table.getProgramIndexForRow(0), -1);
    EXPECT_EQ(table.getProgramIndexForRow(5), -1);
    // The current program is b, which sorts to row 2.
    EXPECT_TRUE(table.isCurrentProgramRow(2));
    EXPECT_FALSE(table.isCurrentProgramRow(1));
    // A click on a row whose program is gone reaches nobody and reloads the rows.
    panel.missingRow = {};
    // The table still shows the old row, so this first click only makes it reload. The second
    // click, on the same cell, finds a2 and is reported.
    table.cellClicked(0, 2, Ferrox::test::mouseEventOn(table, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(panel.clicks.empty());
    EXPECT_EQ(table.getProgramIndexForRow(0), banks.getProgramBank(x10)->indexOfProgram("a2"));
    table.cellClicked(0, 2, Ferrox::test::mouseEventOn(table, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ(panel.clicks.size(), 1u);

    panel.favourites.insert("x10;b");
    // Column 1 is the favourite column, and row 2 is b, marked just above, so its button must be
    // on. The caller owns the returned component.
    auto* heart = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(
        table.refreshComponentForCell(2, 1, false, nullptr));
    ASSERT_NE(heart, nullptr);
    EXPECT_TRUE(heart->getButton().getToggleState());
    // The name column needs no component, so the one handed in is deleted and null comes back. The
    // heart pointer must not be used after this call.
    EXPECT_EQ(table.refreshComponentForCell(2, 2, false, heart), nullptr); // deletes the old cell
}
} // namespace
