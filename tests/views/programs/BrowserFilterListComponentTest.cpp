/*
 * Tests one filter list: how it collects values, keeps a selection across rebuilds and reacts to
 * keys. Values arrive between a begin and an end call, and are trimmed, sorted and freed of
 * duplicates. The listener hears of two separate things, a changed selection and a touch by the
 * user, and the tests count them apart. A selection made in code, as selectValue does, is not
 * counted as a touch.
 */
#include "views/programs/BrowserFilterListComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps each reported selection in order, so a test can see intermediate states as well as the
// last one.
struct RecordingListener : BrowserFilterListComponent::Listener
{
    std::vector<juce::StringArray> selections;
    int touches = 0;

    void selectionChanged(int, const juce::StringArray& selected) override { selections.push_back(selected); }
    void listTouched(int) override { ++touches; }
};

class BrowserFilterListTest : public testing::Test
{
protected:
    BrowserFilterListTest()
    {
        list.setSize(150, 300);
        list.setVisible(true);
        list.addListener(&listener);
    }

    // Runs one full update. The same force and drop flags go to both the begin and the end call,
    // and force goes to addValue too.
    void rebuild(std::initializer_list<const char*> cells, bool force = false, bool drop = false, bool split = false)
    {
        list.beginValueUpdate(force, drop);
        for (const auto* cell : cells)
            list.addValue(cell, force, split);
        list.endValueUpdate(force, drop);
    }

    // Values are sorted, so the row is looked up by text. If the value is not there, the assertion
    // leaves just this helper and the test carries on as failed.
    void selectValue(const juce::String& value, bool add = false)
    {
        const int row = list.getValues().indexOf(value);
        ASSERT_GE(row, 0) << value;
        // JUCE's last argument deselects the other rows first, so it is the opposite of add.
        list.getListBox().selectRow(row, false, !add);
    }

    bool typeKey(juce::juce_wchar character)
    {
        // The key code is 0 and the letter is in the text character alone, so a jump shows that
        // the list reads the character.
        return list.keyPressed(juce::KeyPress(0, {}, character), &list.getListBox());
    }

    BrowserFilterListComponent list { 3, "Amplifier", "" };
    RecordingListener listener;
};

// Exclusion compares the whole trimmed piece and ignores case: "  unknown " goes, "Unknown x"
// stays, and excluding "beta" removes "Beta". Without splitting, the commas and the gaps inside
// the text are kept.
TEST_F(BrowserFilterListTest, SplitTrimsAndSkipsEmptyAndExcludedPieces)
{
    rebuild({ " Alpha ,Beta,, Gamma  ", "n/a", "  unknown ", "Unknown x", "-" }, false, false, true);
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Alpha", "Beta", "Gamma", "Unknown x" }));

    rebuild({ " Alpha ,Beta,, Gamma  " });
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Alpha ,Beta,, Gamma" }));

    list.addExcludedValue("beta");
    rebuild({ "Alpha,Beta" }, false, false, true);
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Alpha" }));
}

// Numbers compare by value, so 9 precedes 10, and upper case comes before lower case. The repeated
// "X 10" is listed once.
TEST_F(BrowserFilterListTest, NaturalCaseSensitiveOrderWithoutDuplicates)
{
    rebuild({ "x 10", "x 2", "X 10", "X 9", "X 10" });
    EXPECT_EQ(list.getValues(), juce::StringArray({ "X 9", "X 10", "x 2", "x 10" }));
}

TEST_F(BrowserFilterListTest, RebuildKeepsOrDropsTheSelection)
{
    rebuild({ "Alpha", "Beta", "Gamma" });
    selectValue("Beta");
    selectValue("Gamma", true);
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Beta", "Gamma" }));
    EXPECT_TRUE(list.getHeader().getResetButton().isVisible());

    listener.selections.clear();
    // "Beta" is no longer among the cells but is selected, so it stays in the list; otherwise the
    // user's filter would vanish unseen.
    rebuild({ "Alpha", "Gamma" });
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Alpha", "Beta", "Gamma" }));
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Beta", "Gamma" }));
    // A rebuild reports twice: first the emptied selection, then the restored one.
    ASSERT_EQ(listener.selections.size(), 2u);
    EXPECT_TRUE(listener.selections[0].isEmpty());
    EXPECT_EQ(listener.selections[1], juce::StringArray({ "Beta", "Gamma" }));

    // With drop set, the selection is given up, and "Beta" disappears along with it.
    rebuild({ "Alpha", "Gamma" }, false, true);
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Alpha", "Gamma" }));
    EXPECT_TRUE(list.getSelectedValues().isEmpty());
    EXPECT_EQ(list.getListBox().getNumSelectedRows(), 0);
    EXPECT_FALSE(list.getHeader().getResetButton().isVisible());
}

// The list the user changed last must not shrink to its own choice, or no further value could be
// added to it. So a rebuild with fewer cells leaves its three values alone, unless it is forced.
TEST_F(BrowserFilterListTest, TheListLastChangedKeepsItsValuesUnlessForced)
{
    rebuild({ "Alpha", "Beta", "Gamma" });
    selectValue("Alpha");
    list.setLastChanged(true);

    rebuild({ "Alpha" });
    EXPECT_EQ(list.getValues().size(), 3);
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Alpha" }));

    rebuild({ "Alpha" }, true);
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Alpha" }));
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Alpha" }));

    // Without a selection the guard does not hold.
    list.clearSelection(false);
    rebuild({ "Beta" });
    EXPECT_EQ(list.getValues(), juce::StringArray({ "Beta" }));
}

TEST_F(BrowserFilterListTest, LetterJumps)
{
    rebuild({ "apple", "Cherry", "banana", "Date", "_under", "zeta" });
    // Punctuation sorts before letters, upper case before lower case.
    ASSERT_EQ(list.getValues(), juce::StringArray({ "_under", "Cherry", "Date", "apple", "banana", "zeta" }));

    // Letters are raised to upper case before the search, which then walks up the character codes
    // to the first one that begins a value.
    EXPECT_TRUE(typeKey('c'));
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Cherry" }));
    EXPECT_TRUE(typeKey('b')); // no "B...": the next code with a value is 'C'
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Cherry" }));
    EXPECT_TRUE(typeKey('e')); // E..Z, [ \ ] ^ then '_'
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "_under" }));
    EXPECT_EQ(listener.touches, 3);

    rebuild({ "apple", "banana" }, false, true);
    // "banana" is passed over: the search starts at upper case B and climbs, so it meets lower
    // case "a" before "b".
    EXPECT_TRUE(typeKey('b')); // B .. '`' hold nothing, then 'a'
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "apple" }));

    listener.touches = 0;
    // No value starts at this code or beyond. The key is still consumed, but the selection stays
    // and no touch is reported.
    EXPECT_TRUE(typeKey('~'));
    EXPECT_TRUE(typeKey(0x00e9)); // upper case beyond 126: consumed, no jump
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "apple" }));
    EXPECT_EQ(listener.touches, 0);

    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' '), &list.getListBox()));
    // The same kind of letter is refused when the event does not come from the list box.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress('c', {}, 'c'), &list));
}

TEST_F(BrowserFilterListTest, ArrowsAndResetReportTouches)
{
    rebuild({ "Alpha", "Beta" });
    selectValue("Alpha");
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &list.getListBox()));
    EXPECT_EQ(list.getSelectedValues(), juce::StringArray({ "Beta" }));
    EXPECT_EQ(listener.touches, 1);

    listener.selections.clear();
    list.getHeader().getResetButton().triggerClick();
    // The reset click is delivered as a message, so the loop has to run before its effect can be
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(listener.touches, 2);
    ASSERT_EQ(listener.selections.size(), 1u);
    EXPECT_TRUE(listener.selections[0].isEmpty());

    listener.selections.clear();
    // Nothing is selected at this point, so a touch is reported but no change of selection.
    list.clearSelection(true);
    EXPECT_EQ(listener.touches, 3);
    EXPECT_TRUE(listener.selections.empty());
}

// The second argument decides whether the component follows at once. Without it, the stored width
// becomes 50 while the component remains 150 wide; the shown flag works the same way. Widths are
// held between 50 and 1000.
TEST_F(BrowserFilterListTest, WidthIsClampedAndShownFlagApplies)
{
    list.setListWidth(20, false);
    EXPECT_EQ(list.getListWidth(), 50);
    EXPECT_EQ(list.getWidth(), 150);
    list.setListWidth(5000, true);
    EXPECT_EQ(list.getListWidth(), 1000);
    EXPECT_EQ(list.getWidth(), 1000);

    list.setShown(false, false);
    EXPECT_FALSE(list.isShown());
    EXPECT_TRUE(list.isVisible());
    list.setShown(false, true);
    EXPECT_FALSE(list.isVisible());

    rebuild({ "A much longer amplifier name than the title" });
    // The ideal width has to leave some room beyond the bare text of the longest value.
    EXPECT_GT(list.getIdealWidth(), juce::GlyphArrangement::getStringWidthInt(
                                        BrowserFilterListComponent::getValueFont(), list.getValues()[0]));
}
} // namespace
