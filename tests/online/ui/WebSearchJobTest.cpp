/*
 * Checks how search results are grouped into rows by creator. Four items go in with the searched
 * word and a set of row actions. The answer is then read two ways, as creator rows with their
 * items nested below and as a map from each creator to its items.
 */
#include "online/ui/WebSearchJob.h"
#include "../MarivoTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

TEST(WebSearchGroupingTest, CreatorsInFirstItemOrderWithItemsInPageOrder)
{
    juce::Array<MarivoEntity> items;
    for (auto item : { makeItem("bob", "Clean Tone"), makeItem("amy", "Crunch"), makeItem("bob", "Lead TONE"),
                       makeItem("amy", "Fuzz") })
        items.add(item);
    std::vector<std::string> creatorActions;
    WebSearchRowActions actions;
    // The inner lambda keeps its own copy of the creator, so the row's action still names the
    // right one when it runs after the grouping.
    actions.makeCreatorAction = [&](const std::string& creator) -> std::function<void()>
    { return [&creatorActions, creator] { creatorActions.push_back(creator); }; };
    // "tone" occurs in both of bob's items and in neither of amy's, hence 120 against 100.
    const auto answer = groupWebSearchItems(items, "tone", actions);

    ASSERT_EQ(answer.rows.size(), 2u);
    const auto& bob = answer.rows[0];
    EXPECT_EQ(bob.title, "bob");
    EXPECT_EQ(bob.tag, "(Discover)");
    EXPECT_TRUE(bob.isGroup);
    EXPECT_DOUBLE_EQ(bob.score, 120.0) << "raised to its best item";
    ASSERT_EQ(bob.children.size(), 2u);
    EXPECT_EQ(bob.children[0].title, "");
    EXPECT_EQ(bob.children[0].tag, "Clean Tone");
    EXPECT_FALSE(bob.children[0].isGroup);
    EXPECT_DOUBLE_EQ(bob.children[0].score, 120.0);
    EXPECT_DOUBLE_EQ(bob.children[1].score, 120.0) << "the name is compared lower-cased";
    const auto& amy = answer.rows[1];
    EXPECT_DOUBLE_EQ(amy.score, 100.0);
    EXPECT_DOUBLE_EQ(amy.children[0].score, 100.0);
    EXPECT_FALSE(static_cast<bool>(amy.children[0].action)) << "no item action was given";

    bob.action();
    EXPECT_EQ(creatorActions, std::vector<std::string> { "bob" });
    ASSERT_EQ(answer.entitiesByCreator.at("amy").size(), 2u);
    EXPECT_EQ(answer.entitiesByCreator.at("amy")[1].name, "Fuzz");
}

} // namespace
