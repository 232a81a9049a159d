/*
 * Checks sortBrowserRows and compareBrowserRows on small XML lists whose rows carry GainLevel and
 * Preset attributes. makeRows builds the list, the sort reorders it in place, and presetOrder
 * joins the resulting preset names with commas, so one string comparison pins the whole order.
 */
#include "views/programs/BrowserRowSort.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{
using Pair = std::pair<const char*, const char*>;

std::unique_ptr<juce::XmlElement> makeRows(std::initializer_list<Pair> rows)
{
    auto data = std::make_unique<juce::XmlElement>("data");
    for (const auto& [level, preset] : rows)
    {
        auto* item = data->createNewChildElement("item");
        // A null level leaves the attribute out altogether, which is how a row without the first
        // key is made.
        if (level != nullptr)
            item->setAttribute("GainLevel", level);
        item->setAttribute("Preset", preset);
    }
    return data;
}

juce::String presetOrder(const juce::XmlElement& data)
{
    juce::StringArray names;
    for (auto* item : data.getChildIterator())
        names.add(item->getStringAttribute("Preset"));
    return names.joinIntoString(",");
}

TEST(BrowserRowSortTest, NumbersCompareByValueAndKeyTwoFollowsTheDirection)
{
    auto data = makeRows({ { "10", "a" }, { "2", "c" }, { " 2 ", "b" }, { nullptr, "z" }, { "1", "q" } });

    // The two rows valued 2 tie on the first key, so Preset decides: b before c going up, c before
    // b going down.
    sortBrowserRows(*data, "GainLevel", "Preset", 1);
    EXPECT_EQ(presetOrder(*data), "z,q,b,c,a");
    EXPECT_EQ(data->getNumChildElements(), 5);

    sortBrowserRows(*data, "GainLevel", "Preset", -1);
    EXPECT_EQ(presetOrder(*data), "a,c,b,q,z");
}

TEST(BrowserRowSortTest, LetterCaseDoesNotCount)
{
    auto data = makeRows({ { "Crunch", "2" }, { "crunch", "1" }, { "CLEAN", "3" } });
    sortBrowserRows(*data, "GainLevel", "Preset", 1);
    EXPECT_EQ(presetOrder(*data), "3,1,2");
    // Crunch and crunch tie, and neither row has the second attribute.
    EXPECT_EQ(compareBrowserRows(*data->getChildElement(1), *data->getChildElement(2), "GainLevel", "Missing"), 0);
}

TEST(BrowserRowSortTest, ZeroOrOneRowIsLeftAlone)
{
    juce::XmlElement empty("data");
    sortBrowserRows(empty, "GainLevel", "Preset", 1);
    EXPECT_EQ(empty.getNumChildElements(), 0);

    auto one = makeRows({ { "5", "only" } });
    auto* before = one->getFirstChildElement();
    sortBrowserRows(*one, "GainLevel", "Preset", -1);
    EXPECT_EQ(one->getFirstChildElement(), before);
}
} // namespace
