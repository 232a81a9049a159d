/*
 * Exercises a row of filter lists that can be resized, reordered, hidden and stored. A panel takes
 * its layout from the remembered one if that holds entries, otherwise from the stored defaults,
 * and otherwise from the column order. Menu results and synthetic mouse events change it, and its
 * destructor writes the layout back to the remembered one. Saving defaults is a separate step that
 * goes to the settings file and reports failure through onError.
 */
#include "views/programs/BrowserFilterComponent.h"

#include "editor/EditorFixtures.h"
#include "framework/PluginGlobalSettings.h"
#include "platform/FileLock.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::String;
using ListSettings = BrowserFilterComponentSettings::ListSettings;

// Pairs of column id and title. The ids double as menu results that show or hide a list, and 0
// stands for no column, so ids start at 1.
const std::vector<BrowserFilterComponent::Column> fourColumns {
    { 1, "Pack" }, { 2, "Amplifier" }, { 3, "Cabinet" }, { 4, "Guitar" }
};

// Column ids from left to right. Hidden lists are included, as they keep their place in the order.
std::vector<int> order(const BrowserFilterComponent& panel)
{
    std::vector<int> ids;
    for (int i = 0; i < panel.getNumLists(); ++i)
        ids.push_back(panel.getListAt(i)->getColumnId());
    return ids;
}

class BrowserFilterComponentTest : public testing::Test
{
protected:
    Ferrox::test::TemporaryFolder folder;
    Ferrox::File settingsFile { String(folder.child("Settings.json")) };
    // The order of these members matters: the file needs the folder, the settings need the file,
    // and defaults refers to an object reached through the settings.
    PluginGlobalSettings settings { settingsFile };
    BrowserFilterComponentSettings& defaults = *settings.getPresetFilterComponentSettings();
    // Panels get a pointer to this and write to it when destroyed, so it has to outlive them. As a
    // fixture member it does, since the panels are locals of the tests.
    BrowserFilterComponent::Layout remembered;

    std::unique_ptr<BrowserFilterComponent> makePanel(bool withRemembered = true)
    {
        auto panel = std::make_unique<BrowserFilterComponent>(fourColumns, nullptr, &defaults,
                                                              withRemembered ? &remembered : nullptr);
        panel->onError = [this](const juce::String& message) { errors.add(message); };
        return panel;
    }

    // Pointer helpers: positions in panel coordinates, events delivered as the nested children send them.
    static juce::MouseEvent eventAt(BrowserFilterComponent& panel, juce::Component& target, juce::Point<int> p,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return Ferrox::test::mouseEventOn(target, mods, 1, target.getLocalPoint(&panel, p).toFloat());
    }

    // The button-free move comes first because the panel learns from moves what lies under the
    // pointer, as a real mouse would tell it before a press.
    static void press(BrowserFilterComponent& panel, juce::Component& header, juce::Point<int> p,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        panel.mouseMove(eventAt(panel, header, p, {}));
        panel.mouseDown(eventAt(panel, header, p, mods));
    }

    juce::StringArray errors;
};

TEST_F(BrowserFilterComponentTest, WithoutStoredLayoutListsFollowColumnOrder)
{
    auto panel = makePanel();
    EXPECT_EQ(order(*panel), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(panel->getWidth(), 4 * 150);
    // The lists are 136 high, which leaves a strip of 10 pixels beneath them.
    EXPECT_EQ(panel->getHeight(), 146);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(panel->getListAt(i)->isVisible());
        EXPECT_EQ(panel->getListAt(i)->getBounds(), juce::Rectangle<int>(150 * i, 0, 150, 136));
        EXPECT_EQ(panel->getListAt(i)->getHeader().getTitle(), fourColumns[(size_t)i].second);
    }
}

// Columns 3 and 1 have stored places and come first; 2 and 4 have none and follow. The stored
// width of 20 is raised to the minimum of 50. Hidden list 1 takes up no room, so list 2 starts at
// 80, right after list 3. With true as the second argument, getList gives null for a hidden list.
TEST_F(BrowserFilterComponentTest, PartialDefaultsComeFirstAndTheRestFollowInColumnOrder)
{
    (void)defaults.setListSettings({ 3, 0, 80, true }, false);
    (void)defaults.setListSettings({ 1, 1, 20, false }, false);
    auto panel = makePanel();
    EXPECT_EQ(order(*panel), (std::vector<int> { 3, 1, 2, 4 }));
    EXPECT_EQ(panel->getList(1, false)->getListWidth(), 50);
    EXPECT_FALSE(panel->getList(1, false)->isVisible());
    EXPECT_EQ(panel->getList(1, true), nullptr);
    EXPECT_EQ(panel->getWidth(), 80 + 150 + 150);
    EXPECT_EQ(panel->getList(2, false)->getX(), 80);
}

TEST_F(BrowserFilterComponentTest, RememberedLayoutWinsAndIsWrittenBackOnDestruction)
{
    (void)defaults.setListSettings({ 3, 0, 80, true }, false);
    {
        auto panel = makePanel();
        EXPECT_EQ(order(*panel), (std::vector<int> { 3, 1, 2, 4 }));
        panel->handleMenuResult(4); // hide "Guitar"
        // Moving 2 to the front turns 3, 1, 2, 4 into 2, 3, 1, 4. The second panel must show this
        // order, and not the one from the stored defaults.
        panel->moveList(2, 0);
    }
    ASSERT_EQ(remembered.size(), 4);
    EXPECT_EQ(remembered.get(2).index, 0);
    EXPECT_FALSE(remembered.get(4).visible);

    auto again = makePanel();
    EXPECT_EQ(order(*again), (std::vector<int> { 2, 3, 1, 4 }));
    EXPECT_FALSE(again->getList(4, false)->isShown());
    EXPECT_EQ(again->getWidth(), 150 + 80 + 150);
}

TEST_F(BrowserFilterComponentTest, EdgeDragResizesWithinLimits)
{
    auto panel = makePanel();
    auto& header = panel->getList(2, false)->getHeader();
    // List 2 spans 150 to 300, so this point lies 2 pixels inside its right edge, where a press
    // starts a resize and not a move.
    const juce::Point<int> edge { 150 + 148, 10 };

    press(*panel, header, edge);
    EXPECT_TRUE(header.isResizing());
    // 150 - 200 would be negative, so the width stops at 50.
    panel->mouseDrag(eventAt(*panel, header, edge + juce::Point<int>(-200, 0)));
    EXPECT_EQ(panel->getList(2, false)->getListWidth(), 50);
    EXPECT_EQ(panel->getWidth(), 3 * 150 + 50);
    panel->mouseUp(eventAt(*panel, header, edge + juce::Point<int>(-200, 0)));
    EXPECT_FALSE(header.isResizing());

    // The list is now 50 wide and its edge has moved, so the grab point has to be worked out
    // again. Pulling by 2000 stops at the maximum of 1000, and list 3 follows to 1150.
    const juce::Point<int> newEdge { 150 + 48, 10 };
    press(*panel, header, newEdge);
    panel->mouseDrag(eventAt(*panel, header, newEdge + juce::Point<int>(2000, 0)));
    panel->mouseUp(eventAt(*panel, header, newEdge + juce::Point<int>(2000, 0)));
    EXPECT_EQ(panel->getList(2, false)->getListWidth(), 1000);
    EXPECT_EQ(panel->getList(3, false)->getX(), 150 + 1000);
}

TEST_F(BrowserFilterComponentTest, HeaderDragMovesAListAndLeavingTheBandPutsItBack)
{
    auto panel = makePanel();
    auto& header = panel->getList(1, false)->getHeader();
    const juce::Point<int> start { 40, 10 };

    press(*panel, header, start);
    // The first drag step hides the real list and shows an overlay in its stead. Both must be
    // undone however the drag ends.
    panel->mouseDrag(eventAt(*panel, header, { 200, 10 }));
    ASSERT_NE(panel->getOverlay(), nullptr);
    EXPECT_FALSE(panel->getList(1, false)->isVisible());
    panel->mouseDrag(eventAt(*panel, header, { 340, 10 }));
    EXPECT_EQ(order(*panel), (std::vector<int> { 2, 3, 1, 4 }));

    // At 51 pixels above the panel the pointer is outside the band, so the drag is cancelled and
    // the first order returns. Further down, y = 185 still counts as inside, though the panel
    // itself ends at 146.
    panel->mouseDrag(eventAt(*panel, header, { 340, -51 }));
    EXPECT_EQ(order(*panel), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(panel->getOverlay(), nullptr);
    EXPECT_TRUE(panel->getList(1, false)->isVisible());

    // Within the band the move ends where the list is at the release.
    panel->mouseUp(eventAt(*panel, header, { 40, 10 }));
    press(*panel, header, start);
    panel->mouseDrag(eventAt(*panel, header, { 200, 10 }));
    panel->mouseDrag(eventAt(*panel, header, { 200, 185 }));
    panel->mouseUp(eventAt(*panel, header, { 200, 185 }));
    EXPECT_EQ(order(*panel), (std::vector<int> { 2, 1, 3, 4 }));
    EXPECT_EQ(panel->getOverlay(), nullptr);
    EXPECT_TRUE(panel->getList(1, false)->isVisible());
    EXPECT_EQ(panel->getList(1, false)->getX(), 150);
}

// Hiding the last shown list would leave an empty panel, so its menu item is ticked but disabled
// while the hidden ones can still be chosen.
TEST_F(BrowserFilterComponentTest, TheOnlyShownListCannotBeHidden)
{
    auto panel = makePanel();
    for (int id : { 1, 2, 3 })
        panel->handleMenuResult(id);
    EXPECT_EQ(panel->getWidth(), 150);

    const auto menu = panel->buildMenu();
    juce::PopupMenu::MenuItemIterator items(menu);
    int seen = 0;
    while (items.next())
    {
        const auto& item = items.getItem();
        // The menu also holds commands such as saving defaults, so the loop looks at the column
        // ids alone. The count afterwards proves that all four were really found.
        if (item.itemID >= 1 && item.itemID <= 4)
        {
            ++seen;
            EXPECT_EQ(item.isTicked, item.itemID == 4) << item.itemID;
            EXPECT_EQ(item.isEnabled, item.itemID != 4) << item.itemID;
        }
    }
    EXPECT_EQ(seen, 4);
}

TEST_F(BrowserFilterComponentTest, RestoreKeepsTheStoredDefaultsAndSaveWritesEveryList)
{
    auto panel = makePanel();
    panel->handleMenuResult(2);
    // The order becomes 4, 1, 2, 3. Lists 2 and 3 are thus expected at index 2 and 3, and hidden
    // list 2 still counts as a place.
    panel->moveList(4, 0);
    panel->setListWidth(3, 90);
    panel->handleMenuResult(BrowserFilterComponent::saveDefaultsItem);
    EXPECT_TRUE(errors.isEmpty());

    // A second settings object reads the same file, which shows that the save reached the disk and
    // not just the object in memory.
    PluginGlobalSettings reopened(settingsFile);
    const auto& stored = *reopened.getPresetFilterComponentSettings();
    ASSERT_NE(stored.getListSettings(2), nullptr);
    EXPECT_TRUE((*stored.getListSettings(2) == ListSettings { 2, 2, 150, false }));
    EXPECT_TRUE((*stored.getListSettings(4) == ListSettings { 4, 0, 150, true }));
    EXPECT_TRUE((*stored.getListSettings(3) == ListSettings { 3, 3, 90, true }));

    panel->handleMenuResult(BrowserFilterComponent::restoreFactoryItem);
    EXPECT_EQ(order(*panel), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(panel->getWidth(), 600);
    // Restoring resets the panel alone: the saved width of 90 is still among the defaults.
    EXPECT_EQ(defaults.getListSettings(3)->width, 90);
}

TEST_F(BrowserFilterComponentTest, AFailedSaveShowsTheError)
{
    // With no waiting time, the save gives up at once on the lock held below instead of stalling
    // the test.
    settings.setLockTimeoutMs(0);
    Ferrox::platform::FileLock other((settingsFile.getFullPathName() + ".lock").toStdString());
    ASSERT_EQ(other.acquire(0), 0);

    auto panel = makePanel();
    panel->handleMenuResult(BrowserFilterComponent::saveDefaultsItem);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("locked"));
}

TEST_F(BrowserFilterComponentTest, FitResizesOnlyShownListsAndDoubleClickNeedsTheEdge)
{
    auto panel = makePanel();
    // Both values are too long for 150 pixels, so list 2 keeping its width can only come from its
    // being hidden.
    panel->addValue(1, "A very long pack name that needs far more room", false, false, true);
    panel->addValue(2, "A very long amplifier name that needs more room", false, false, true);
    panel->handleMenuResult(2);
    panel->handleMenuResult(BrowserFilterComponent::resizeAllToFitItem);
    EXPECT_GT(panel->getList(1, false)->getListWidth(), 150);
    EXPECT_EQ(panel->getList(2, false)->getListWidth(), 150);

    auto& list3 = *panel->getList(3, false);
    list3.getListBox().setBounds(list3.getLocalBounds());
    // Added after the general fit, so the list is still too narrow for it and a later fit has a
    // reason to widen it.
    panel->addValue(3, "Another long cabinet name for fitting the list", false, false, true);
    panel->mouseMove(eventAt(*panel, list3.getHeader(), list3.getBounds().getCentre()));
    const int fitted = list3.getListWidth(); // fitted to its title by "Resize all to fit"
    // A double click 20 pixels in from the left is not on the resize edge and must change nothing;
    // 2 pixels from the right edge it fits the list.
    panel->mouseDoubleClick(eventAt(*panel, list3.getHeader(), { list3.getX() + 20, 5 }));
    EXPECT_EQ(list3.getListWidth(), fitted);
    panel->mouseDoubleClick(eventAt(*panel, list3.getHeader(), { list3.getRight() - 2, 5 }));
    EXPECT_GT(list3.getListWidth(), fitted);

    // y = 143 lies in the strip below the lists, so no column is reported even though x = 10 is
    // within the first one.
    panel->mouseMove(eventAt(*panel, *panel, { 10, 143 }));
    EXPECT_EQ(panel->getColumnUnderMouse(), 0);
}
} // namespace
