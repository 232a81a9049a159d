/*
 * Tests how the preset table's column settings and the filter lists' settings are held in memory,
 * converted to and from JSON variants, and saved to disk. Each test gets its own
 * PluginGlobalSettings over a file in a temporary folder, and reaches the two entries through
 * references into that object. Records go in through the setters or readFromVariant and come out
 * through the getters or writeToVariant. Failed reads are driven by a table of JSON inputs, each
 * paired with the message it must produce.
 */
#include "core/JSON.h"
#include "framework/BrowserFilterComponentSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/TableSettings.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using Ferrox::File;
using Ferrox::String;
using Ferrox::Variant;

Variant parse(const char* json)
{
    Variant value;
    // A parse failure is reported with the JSON text but does not stop the test, because the
    // function has to return a value and so cannot use ASSERT_TRUE.
    EXPECT_TRUE(Ferrox::JSON::parse(String(json), value).ok) << json;
    return value;
}

class BrowserSettingsTest : public testing::Test
{
protected:
    Ferrox::test::TemporaryFolder folder;
    // Members are built in this order: the folder gives the file its path, the file opens the
    // settings, and the two references below point into the settings. Moving one above what it
    // depends on would read an unbuilt member.
    File settingsFile { String(folder.child("Settings.json")) };
    PluginGlobalSettings settings { settingsFile };
    TableSettings& table = *settings.getPresetTableSettings();
    BrowserFilterComponentSettings& lists = *settings.getPresetFilterComponentSettings();

    std::string fileText() const
    {
        // If the file cannot be opened, nothing is copied and the result is an empty string, so a
        // before and after comparison also works when the file does not exist yet.
        std::ifstream in(settingsFile.getFullPathName().toUTF8(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(BrowserSettingsTest, FreshRecordsAndEntriesAreEmpty)
{
    // A default record uses -1 for both id and index, which keeps it distinct from a real record
    // at index 0.
    const TableSettings::ColumnSettings column;
    EXPECT_EQ(column.id, -1);
    EXPECT_EQ(column.index, -1);
    EXPECT_TRUE(column.name.isEmpty());
    EXPECT_EQ(column.width, 0);
    EXPECT_FALSE(column.visible);
    EXPECT_EQ(column.sorting, 0);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_EQ(table.getColumnSettings(1), nullptr);
}

//==============================================================================
struct ReadRow
{
    const char* name;
    const char* json;
    bool forTable;
    const char* message;
};

class BrowserSettingsReadTest : public BrowserSettingsTest, public testing::WithParamInterface<ReadRow>
{
};

// Both entries are seeded with id 4 before the read, so a read that fails must leave the old
// widths, 80 and 120, in place. A successful row is checked for its result only, since the read
// may replace the seeded records.
TEST_P(BrowserSettingsReadTest, FailuresKeepTheHeldRecords)
{
    const auto& row = GetParam();
    (void)table.setColumnSettings({ 4, 0, String("Pack"), 80, true, 1 }, false);
    (void)lists.setListSettings({ 4, 0, 120, true }, false);

    const auto value = parse(row.json);
    const auto result = row.forTable ? table.readFromVariant(value) : lists.readFromVariant(value);

    EXPECT_EQ(result.ok, String(row.message) == String("OK"));
    EXPECT_EQ(result.message, String(row.message));
    if (!result.ok)
    {
        ASSERT_NE(table.getColumnSettings(4), nullptr);
        EXPECT_EQ(table.getColumnSettings(4)->width, 80);
        ASSERT_NE(lists.getListSettings(4), nullptr);
        EXPECT_EQ(lists.getListSettings(4)->width, 120);
    }
}

constexpr const char* invalid = "Supplied Variant format is not valid";
constexpr const char* notArray = "Supplied Variant object must be of type Array";

// The message "OK" marks the row that must succeed; the others must fail with exactly the given
// text. In TableNoVisible the first element is complete and only the second lacks a field, so one
// bad element fails the whole read. A width of 150.0 is refused although it is a whole number,
// because it parses as a double.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrowserSettingsReadTest,
    testing::Values(
        ReadRow { "TableNotArray", R"({"id":1})", true, notArray },
        ReadRow { "ListNotArray", R"({})", false, notArray },
        ReadRow { "TableNoVisible",
                  R"([{"id":1,"index":0,"name":"A","width":10,"visible":true,"sorting":0},
                      {"id":2,"index":1,"name":"B","width":10,"sorting":0}])",
                  true, invalid },
        ReadRow { "TableDoubleWidth", R"([{"id":1,"index":0,"name":"A","width":150.0,"visible":true,"sorting":0}])",
                  true, invalid },
        ReadRow { "ListDoubleWidth", R"([{"id":1,"index":0,"width":150.0,"visible":true}])", false, invalid },
        ReadRow { "TableNoName", R"([{"id":1,"index":0,"width":10,"visible":true,"sorting":0}])", true, invalid },
        ReadRow { "TableElementNotObject", R"([5])", true, invalid },
        ReadRow { "ListVisibleNotBool", R"([{"id":1,"index":0,"width":10,"visible":1}])", false, invalid },
        ReadRow { "ListNeedsNoNameNorSorting", R"([{"id":1,"index":0,"width":10,"visible":true}])", false, "OK" }),
    rowName);

//==============================================================================
TEST_F(BrowserSettingsTest, EmptyArrayEmptiesTheEntry)
{
    (void)table.setColumnSettings({ 4, 0, String("Pack"), 80, true, 1 }, false);
    // An empty array is valid input, not an error: it removes the seeded record.
    EXPECT_TRUE(table.readFromVariant(parse("[]")).ok);
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(BrowserSettingsTest, RepeatedIdKeepsTheFirstPositionWithTheLaterValues)
{
    ASSERT_TRUE(lists
                    .readFromVariant(parse(R"([{"id":3,"index":0,"width":10,"visible":true},
                                               {"id":7,"index":1,"width":20,"visible":true},
                                               {"id":3,"index":2,"width":30,"visible":false}])"))
                    .ok);
    // Id 3 comes first and last in the input. The output has two elements: id 3 still leads, but
    // with index 2, width 30 and hidden from its second appearance, and id 7 follows.
    Variant written(Variant::Type::array);
    ASSERT_TRUE(lists.writeToVariant(written).ok);
    EXPECT_EQ(Ferrox::JSON::toString(written),
              Ferrox::JSON::toString(parse(R"([{"id":3,"index":2,"width":30,"visible":false},
                                               {"id":7,"index":1,"width":20,"visible":true}])")));
}

TEST_F(BrowserSettingsTest, InsertionOrderRoundTripsAndWritingNeedsAnEmptyArray)
{
    (void)table.setColumnSettings({ 5, 0, String("Five"), 50, true, 0 }, false);
    (void)table.setColumnSettings({ 2, 1, String("Two"), 20, false, -1 }, false);
    (void)table.setColumnSettings({ 9, 2, String("Nine & \"x\""), 90, true, 0 }, false);
    (void)table.setColumnSettings({ 2, 3, String("Two again"), 22, true, 1 }, false);

    // Four calls with three distinct ids leave three records. Setting id 2 again updates it
    // without moving it behind 9, so the order is 5, 2, 9.
    Variant written(Variant::Type::array);
    ASSERT_TRUE(table.writeToVariant(written).ok);
    const auto& elements = written.getArrayReference();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[0].getObjectReference().getValue(String("id")).getInt(), 5);
    EXPECT_EQ(elements[1].getObjectReference().getValue(String("id")).getInt(), 2);
    EXPECT_EQ(elements[2].getObjectReference().getValue(String("id")).getInt(), 9);
    EXPECT_EQ(elements[1].getObjectReference().getValueAt(0).getInt(), 2); // "id" written first

    // The array now holds three elements, so a second write into it is refused and must not append
    // to them.
    const auto again = table.writeToVariant(written);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, String("Supplied Variant array must be empty"));
    EXPECT_EQ(written.getArrayReference().size(), 3);

    Variant object(Variant::Type::object);
    EXPECT_EQ(table.writeToVariant(object).message, String("Supplied Variant object must be of type Array"));

    // Going through JSON text and back also covers escaping, since the name of id 9 contains an
    // ampersand and double quotes.
    TableSettings copy(settings, String("Copy"));
    ASSERT_TRUE(copy.readFromVariant(parse(Ferrox::JSON::toString(written).toUTF8())).ok);
    for (int id : { 5, 2, 9 })
    {
        ASSERT_NE(copy.getColumnSettings(id), nullptr) << id;
        EXPECT_TRUE(*copy.getColumnSettings(id) == *table.getColumnSettings(id)) << id;
    }
}

TEST_F(BrowserSettingsTest, SaveFlagWritesTheFileOnlyWhenSet)
{
    // The text is taken after the fixture has built the settings, so anything written during
    // construction does not count as a change.
    const auto before = fileText();
    (void)lists.setListSettings({ 1, 0, 150, true }, false);
    (void)lists.setListSettings({ 2, 1, 60, false }, false);
    EXPECT_EQ(fileText(), before);
    (void)lists.setListSettings({ 3, 2, 150, true }, true);
    EXPECT_NE(fileText().find("\"Preset Filter Component Settings\""), std::string::npos);

    // A second settings object reads the file afresh. Finding id 2, which was set with the flag
    // off, shows that the later save writes the records held in memory and not just the one passed
    // with the flag on.
    PluginGlobalSettings reopened(settingsFile);
    const auto* list = reopened.getPresetFilterComponentSettings()->getListSettings(2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->width, 60);
    EXPECT_FALSE(list->visible);
    EXPECT_NE(reopened.getPresetFilterComponentSettings()->getListSettings(3), nullptr);
}
} // namespace
