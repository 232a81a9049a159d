/*
 * Builds a four-row index in memory and checks the row helpers of the pack browser against it:
 * unquoting, searching, filtering, sorting, letter jumps and stepping. Most tests start from a
 * fresh catalogue() and pass it to filterRows, whose result presets() flattens to a comma-joined
 * list, so one string comparison covers both which rows remain and their order. Filter choices
 * travel as a SelectionOf callable that maps a column id to the picked values.
 */
#include "views/programs/PackBrowserRows.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace PackBrowserRows;

// preset, pack, amplifier, cabinet, microphone, guitar, pickup, notes, instrument, gain type, gain level, stomp
std::unique_ptr<juce::XmlElement> catalogue()
{
    // The rows are chosen to collide: two share a pack, two share gain level 2, and the last has
    // empty fields and leaves out the extra ones.
    auto data = std::make_unique<juce::XmlElement>("data");
    addIndexRow(*data,
                { "\"Lead & <1>\"", "Blues", "Tweed", "Open", "SM57", "Strat", "Neck", "warm 'n' \"round\"", "Guitar",
                  "Crunch", "10", "Tube Screamer, Delay" },
                true, 3, false);
    addIndexRow(*data,
                { "Rhythm", "Blues", "Tweed, Plexi", "Closed", "R121", "LP", "Bridge", "", "Guitar", "Clean", "2", "" },
                true, 0, true);
    addIndexRow(
        *data,
        { "Heavy", "Metal", "Recto", "Closed", "SM57", "Ibanez", "Bridge", "", "Bass", "High Gain", "2", "Delay" },
        true, 5, false);
    addIndexRow(*data, { "Old", "Vintage", "'AC'", "Small", "U87", "Tele", "", "notes", "", "", "", "" }, false, 0,
                false);
    return data;
}

juce::String presets(const juce::XmlElement& data)
{
    juce::StringArray names;
    for (auto* row : data.getChildIterator())
        names.add(row->getStringAttribute("Preset"));
    return names.joinIntoString(",");
}

SelectionOf selections(std::map<int, juce::StringArray> map)
{
    // The map is captured by value because the returned callable outlives the argument. An id that
    // is not in the map yields an empty array, which means no restriction on that column.
    return [map](int id)
    {
        const auto found = map.find(id);
        return found != map.end() ? found->second : juce::StringArray();
    };
}

const SelectionOf none = [](int) { return juce::StringArray(); };

TEST(PackBrowserRowsTest, IndexRowsTakeOnePairOfQuotesOffAndExtraFieldsOnlyWhenPresent)
{
    auto data = catalogue();
    auto* lead = data->getChildElement(0);
    EXPECT_EQ(lead->getStringAttribute("Preset"), "Lead & <1>");
    // The text starts with a plain letter, so its closing quote has no partner at the other end
    // and stays.
    EXPECT_EQ(lead->getStringAttribute("Notes"), "warm 'n' \"round\"");
    EXPECT_EQ(lead->getStringAttribute("GainLevel"), "10");
    EXPECT_EQ(lead->getIntAttribute("MyRating"), 3);
    EXPECT_EQ(data->getChildElement(3)->getStringAttribute("Amplifier"), "AC");
    // The "Old" row was added with its first flag false, so the attribute is absent altogether,
    // not present and empty.
    EXPECT_FALSE(data->getChildElement(3)->hasAttribute("Instrument"));
    EXPECT_EQ(unquote("\"only leading"), "\"only leading");
    // The outermost characters are spaces, so the quotes inside are not taken off and the spaces
    // are not trimmed.
    EXPECT_EQ(unquote(" 'x' "), " 'x' ");

    // Special characters survive the XML form.
    const auto text = data->toString();
    auto parsed = juce::parseXML(text);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->getChildElement(0)->getStringAttribute("Preset"), "Lead & <1>");
}

TEST(PackBrowserRowsTest, SearchCoversEveryColumnIgnoringCase)
{
    auto data = catalogue();
    // "Lead & <1>" by its name and level 10, "Rhythm" by its favourite mark.
    EXPECT_EQ(presets(*filterRows(*data, "1", false, none, 0, true)), "Lead & <1>,Rhythm");
    EXPECT_EQ(presets(*filterRows(*data, "recto", false, none, 0, true)), "Heavy");
    EXPECT_EQ(presets(*filterRows(*data, "round", false, none, 0, true)), "Lead & <1>");
    // An empty search keeps all rows, and sort column 0 leaves them in index order.
    EXPECT_EQ(presets(*filterRows(*data, "", false, none, 0, true)), "Lead & <1>,Rhythm,Heavy,Old");
    EXPECT_EQ(filterRows(*data, "zzz", false, none, 0, true)->getNumChildElements(), 0);
}

TEST(PackBrowserRowsTest, FiltersAreAndAcrossListsAndOrWithinOne)
{
    auto data = catalogue();
    // Ids follow the field order from 1, so 3 is the amplifier. "Tweed, Plexi" counts as two
    // values, and Plexi alone is enough to match it.
    EXPECT_EQ(presets(*filterRows(*data, "", true, selections({ { 3, { "Plexi", "Recto" } } }), 0, true)),
              "Rhythm,Heavy");
    // Tweed alone would keep the first two rows; the cabinet "Closed" then drops "Lead & <1>",
    // which is "Open".
    EXPECT_EQ(presets(*filterRows(*data, "", true, selections({ { 3, { "Tweed" } }, { 4, { "Closed" } } }), 0, true)),
              "Rhythm");
    EXPECT_EQ(presets(*filterRows(*data, "", true, selections({ { 12, { "Delay" } } }), 0, true)), "Lead & <1>,Heavy");
    // Filter values must match in case, unlike the search text.
    EXPECT_EQ(presets(*filterRows(*data, "", true, selections({ { 12, { "delay" } } }), 0, true)), "");
    EXPECT_EQ(presets(*filterRows(*data, "heavy", true, selections({ { 12, { "Delay" } } }), 0, true)), "Heavy");
}

TEST(PackBrowserRowsTest, GainLevelSortsByNumberWithThePresetAsTieBreak)
{
    auto data = catalogue();
    // Compared as text, "10" would come before "2". The empty level sorts lowest, and the two rows
    // at level 2 fall back to the preset name, Heavy before Rhythm.
    EXPECT_EQ(presets(*filterRows(*data, "", false, none, PackBrowserColumns::gainLevel, true)),
              "Old,Heavy,Rhythm,Lead & <1>");
    // Descending order reverses the tie-break too, so Rhythm now precedes Heavy.
    EXPECT_EQ(presets(*filterRows(*data, "", false, none, PackBrowserColumns::gainLevel, false)),
              "Lead & <1>,Rhythm,Heavy,Old");
}

TEST(PackBrowserRowsTest, JumpsAndWraps)
{
    auto data = catalogue();
    EXPECT_EQ(findJumpRow(*data, "Pack", 'b'), 0);
    EXPECT_EQ(findJumpRow(*data, "Pack", 'n'), 3); // no "N...": "Vintage"
    EXPECT_EQ(findJumpRow(*data, "Pack", 'w'), -1);
    EXPECT_EQ(findJumpRow(*data, "Pack", 0x00e9), -1);

    EXPECT_EQ(adjacentRow(3, 4, true), 0);
    EXPECT_EQ(adjacentRow(0, 4, false), 3);
    EXPECT_EQ(adjacentRow(1, 4, true), 2);
    // With no current row (-1), or with no rows at all, there is nothing to step from and the
    // result is -1.
    EXPECT_EQ(adjacentRow(-1, 4, true), -1);
    EXPECT_EQ(adjacentRow(0, 0, true), -1);
}
} // namespace
