/*
 * Tests BrowserTableHeader together with the PackBrowserColumns functions that fill it: the
 * factory layout, layouts restored from a session or from stored defaults, sorting by click, the
 * column menu, fitting by double click, and saving or restoring defaults. The header asks its
 * owner for fitted widths, factory columns and the settings to save into, and reports save errors
 * to it. FakeOwner answers from plain fields and records the calls. The fixture joins the two and
 * backs the defaults with a real settings file in a temporary folder.
 */
#include "views/programs/PackBrowserColumns.h"

#include "editor/EditorFixtures.h"
#include "framework/PluginGlobalSettings.h"
#include "platform/FileLock.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Ferrox::String;
namespace Columns = PackBrowserColumns;

struct FakeOwner : BrowserTableHeader::Owner
{
    TableSettings* settings = nullptr;
    int restores = 0;
    juce::StringArray errors;
    int autoWidth = 222;
    BrowserTableHeader* header = nullptr;

    int getColumnAutoSizeWidth(int id) override
    {
        // A fixed width wins over the configurable one, so 222 is returned only for columns whose
        // fixed width is not positive.
        return Columns::getFixedWidth(id) > 0 ? Columns::getFixedWidth(id) : autoWidth;
    }
    void restoreFactoryColumns() override
    {
        // The header pointer must be set before this runs. The width matches the one the tests use
        // for the factory layout, so a restore gives the same column sizes.
        ++restores;
        Columns::addFactoryColumns(*header, 1089);
    }
    TableSettings* getDefaultTableSettings() override { return settings; }
    void showSaveError(const juce::String& message) override { errors.add(message); }
};

// Lists the column ids from left to right, leaving hidden columns out.
std::vector<int> visibleOrder(const BrowserTableHeader& header)
{
    std::vector<int> ids;
    for (int i = 0; i < header.getNumColumns(true); ++i)
        ids.push_back(header.getColumnIdOfIndex(i, true));
    return ids;
}

class BrowserTableHeaderTest : public testing::Test
{
protected:
    BrowserTableHeaderTest()
    {
        // The header takes the owner in its constructor while the owner needs the header's
        // address, so the pointers are filled in here, once both exist. The header is declared
        // last and is therefore destroyed first, while its owner is still alive.
        owner.settings = &defaults;
        owner.header = &header;
    }

    // Gives the header the exact total width of its columns, so that column positions and mouse
    // coordinates agree in the double-click test.
    void fitHeaderSize() { header.setSize(header.getTotalWidth(), 28); }

    Ferrox::test::TemporaryFolder folder;
    Ferrox::File settingsFile { String(folder.child("Settings.json")) };
    PluginGlobalSettings settings { settingsFile };
    TableSettings& defaults = *settings.getPresetTableSettings();
    FakeOwner owner;
    BrowserTableHeader header { owner };
};

TEST_F(BrowserTableHeaderTest, FactoryLayout)
{
    Columns::buildColumns(header, nullptr, &defaults, 1089);
    EXPECT_EQ(visibleOrder(header), (std::vector<int> { 14, 1, 2, 3, 4, 5, 12, 6, 7, 10, 11, 9, 13, 8 }));
    // An ordinary column gets an eighth of the available width: 1089 / 8 is 136.125, cut to 136.
    EXPECT_EQ(header.getColumnWidth(1), 136);
    EXPECT_EQ(header.getColumnWidth(8), 408);
    EXPECT_EQ(header.getColumnWidth(11), 110);
    EXPECT_EQ(header.getColumnWidth(13), 80);
    EXPECT_EQ(header.getColumnWidth(14), 20);
    EXPECT_EQ(header.getColumnName(14), "");
    EXPECT_EQ(header.getColumnName(10), "Gain Type");
    EXPECT_EQ(header.getSortColumnId(), 0);
    EXPECT_TRUE(header.isColumnResizable(1));
    EXPECT_FALSE(header.isColumnResizable(11));
    EXPECT_FALSE(header.isColumnResizable(14));
    EXPECT_EQ(Columns::getAttributeName(10), "GainType");
    EXPECT_EQ(Columns::getAttributeName(13), "MyRating");
}

TEST_F(BrowserTableHeaderTest, StoredLayoutComesBackWithCurrentTitlesAndFixedWidths)
{
    (void)defaults.setColumnSettings({ 3, 0, String("Old title"), 300, true, -1 }, false);
    (void)defaults.setColumnSettings({ 2, 1, String("Pack"), 100, false, 0 }, false);
    (void)defaults.setColumnSettings({ 13, 2, String("My Rating"), 400, true, 0 }, false);
    (void)defaults.setColumnSettings({ 14, 3, String(""), 90, true, 0 }, false);
    Columns::buildColumns(header, nullptr, &defaults, 800);

    // Passing false counts hidden columns too. That is why column 2 still takes index 1 although
    // it is not visible.
    EXPECT_EQ(header.getColumnIdOfIndex(0, false), 3);
    EXPECT_EQ(header.getColumnIdOfIndex(1, false), 2);
    EXPECT_FALSE(header.isColumnVisible(2));
    EXPECT_EQ(header.getSortColumnId(), 3);
    EXPECT_FALSE(header.isSortedForwards());
    // Title and fixed widths come from the current column definitions, not from the store: "Old
    // title" is dropped, and the stored 400 and 90 for columns 13 and 14 give way to 80 and 20.
    // Column 3 is resizable and keeps its stored 300.
    EXPECT_EQ(header.getColumnName(3), "Amplifier");
    EXPECT_EQ(header.getColumnWidth(3), 300);
    EXPECT_EQ(header.getColumnWidth(13), 80);
    EXPECT_EQ(header.getColumnWidth(14), 20);
    // Missing ids: index 13, an eighth of the width, in id order after the stored ones.
    EXPECT_EQ(header.getColumnIdOfIndex(4, false), 1);
    // Ids 3, 2, 13 and 14 fill indexes 0 to 3, so the ten missing ids run from index 4 (id 1) to
    // index 13 (id 12).
    EXPECT_EQ(header.getColumnIdOfIndex(5, false), 4);
    EXPECT_EQ(header.getColumnIdOfIndex(13, false), 12);
    EXPECT_EQ(header.getColumnWidth(1), 100);

    // The argument is a position counting hidden columns, not an id: position 1 yields the record
    // of column 2.
    const auto read = header.getColumnSettingsFromHeader(1);
    EXPECT_TRUE((read == TableSettings::ColumnSettings { 2, 1, String("Pack"), 100, false, 0 }));
    EXPECT_EQ(header.getColumnSettingsFromHeader(0).sorting, -1);
}

TEST_F(BrowserTableHeaderTest, SessionLayoutWinsOverDefaults)
{
    (void)defaults.setColumnSettings({ 5, 0, String("Microphone"), 300, true, 0 }, false);
    TableSettings::ColumnMap session;
    session.put(1, { 1, 0, String("Preset"), 90, true, 1 });
    Columns::buildColumns(header, &session, &defaults, 800);
    EXPECT_EQ(header.getColumnIdOfIndex(0, false), 14); // -1 for the favourite column
    EXPECT_EQ(header.getColumnIdOfIndex(1, false), 1);
    // The defaults hold 300 for column 5, but the session map does not mention it. It gets 800 / 8
    // = 100, so the two sources are not merged.
    EXPECT_EQ(header.getColumnWidth(5), 100);
    EXPECT_EQ(header.getSortColumnId(), 1);
}

TEST_F(BrowserTableHeaderTest, ClickCycleAndTheSortColumnsMenuItem)
{
    Columns::addFactoryColumns(header, 1089);
    // Clicks on one column cycle through forwards, backwards and unsorted. The menu is built at
    // the second stage, while column 3 is still the sort column.
    header.columnClicked(3, {});
    EXPECT_EQ(header.getSortColumnId(), 3);
    EXPECT_TRUE(header.isSortedForwards());
    header.columnClicked(3, {});
    EXPECT_FALSE(header.isSortedForwards());

    juce::PopupMenu menu;
    header.addMenuItems(menu, 3);
    juce::PopupMenu::MenuItemIterator items(menu);
    int listed = 0;
    while (items.next())
    {
        const auto& item = items.getItem();
        if (item.itemID >= 1 && item.itemID <= 14)
        {
            ++listed;
            // The column being sorted by cannot be hidden from the menu, so its item is disabled.
            EXPECT_EQ(item.isEnabled, item.itemID != 3) << item.itemID;
        }
        if (item.itemID == BrowserTableHeader::resizeToFitItem)
        {
            EXPECT_TRUE(item.isEnabled);
        }
    }
    EXPECT_EQ(listed, 13); // the favourite column is not on the menu

    // A right click must not advance the cycle; the next plain click then performs the third step
    // and clears the sorting.
    header.columnClicked(3, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(header.getSortColumnId(), 3);
    header.columnClicked(3, {});
    EXPECT_EQ(header.getSortColumnId(), 0);
}

TEST_F(BrowserTableHeaderTest, BorderDoubleClicksFitOnlyResizableColumns)
{
    Columns::addFactoryColumns(header, 1089);
    fitHeaderSize();
    // The border is looked up anew for each click, because fitting column 9 changes its width and
    // shifts the columns to its right.
    auto borderRightOf = [this](int id)
    { return header.getColumnPosition(header.getIndexOfColumnId(id, true)).getRight(); };
    auto doubleClickAt = [this](int x)
    { header.mouseDoubleClick(Ferrox::test::mouseEventOn(header, {}, 2, juce::Point<float>((float)x, 10.0f))); };

    // 9 ("Instrument") sits left of 13 ("My Rating"), then 8 ("Notes").
    doubleClickAt(borderRightOf(9) + 2); // on 13, near its left border: fits 9
    EXPECT_EQ(header.getColumnWidth(9), 222);
    doubleClickAt(borderRightOf(13) - 1); // 13 is fixed: nothing
    doubleClickAt(borderRightOf(13) + 1); // on 8, left neighbour 13 is fixed: nothing
    EXPECT_EQ(header.getColumnWidth(13), 80);
    EXPECT_EQ(header.getColumnWidth(8), 408);
    // A double click in the middle of a resizable column is not near a border and must leave its
    // width alone.
    doubleClickAt(header.getColumnPosition(header.getIndexOfColumnId(8, true)).getCentreX());
    EXPECT_EQ(header.getColumnWidth(8), 408);
}

TEST_F(BrowserTableHeaderTest, SaveDefaultsStoresEveryColumnAndRestoreLeavesThem)
{
    Columns::addFactoryColumns(header, 1089);
    header.setColumnVisible(2, false);
    header.setSortColumnId(4, false);
    header.reactToMenuItem(BrowserTableHeader::saveDefaultsItem, 4);
    EXPECT_TRUE(owner.errors.isEmpty());

    PluginGlobalSettings reopened(settingsFile);
    const auto& stored = *reopened.getPresetTableSettings();
    for (int id = 1; id <= 14; ++id)
        ASSERT_NE(stored.getColumnSettings(id), nullptr) << id;
    EXPECT_FALSE(stored.getColumnSettings(2)->visible);
    // The hidden column keeps its place among all columns: the factory order starts 14, 1, 2, so
    // its index is 2.
    EXPECT_EQ(stored.getColumnSettings(2)->index, 2);
    EXPECT_EQ(stored.getColumnSettings(4)->sorting, -1);
    EXPECT_EQ(stored.getColumnSettings(8)->index, 13);

    header.reactToMenuItem(BrowserTableHeader::restoreFactoryItem, 4);
    EXPECT_EQ(owner.restores, 1);
    EXPECT_EQ(header.getSortColumnId(), 0);
    EXPECT_TRUE(header.isColumnVisible(2));
    // Restoring changes only the header; the stored defaults still have column 2 hidden.
    EXPECT_FALSE(defaults.getColumnSettings(2)->visible);

    // With another lock held on the settings file's lock path and a timeout of 0, the save has to
    // give up at once, and the header must pass the failure to the owner exactly once.
    settings.setLockTimeoutMs(0);
    Ferrox::platform::FileLock other((settingsFile.getFullPathName() + ".lock").toStdString());
    ASSERT_EQ(other.acquire(0), 0);
    header.reactToMenuItem(BrowserTableHeader::saveDefaultsItem, 4);
    EXPECT_EQ(owner.errors.size(), 1);
}
} // namespace
