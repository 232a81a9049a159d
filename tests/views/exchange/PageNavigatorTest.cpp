/*
 * Runs a page navigator through a table of page states and checks its buttons, the page a click on
 * them asks for, and their layout. A row sets the size, then the page values, and walks the
 * buttons in step with two token lists, one for texts and one for targets. Clicks come back
 * through the callback given to the navigator, which records the page in a list that the test
 * compares. A separate test checks button width, spacing and colours.
 */
#include "views/exchange/PageNavigator.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;

struct NavigatorCase
{
    const char* name;
    int current, pages;
    const char* texts;   ///< the buttons' texts, space separated
    const char* targets; ///< the page each click asks for, "-" for no action
};

class PageNavigatorTest : public ::testing::TestWithParam<NavigatorCase>
{
protected:
    PageNavigator navigator { [this](int page) { chosen.push_back(page); }, "PageNavigator" };
    // Declared after the navigator whose callback writes to it, so that callback must not run
    // while the navigator is still being constructed.
    std::vector<int> chosen;
};

TEST_P(PageNavigatorTest, ButtonsAndTheirTargets)
{
    const auto& row = GetParam();
    navigator.setSize(1000, 40);
    navigator.setNewPageValues(row.current, row.pages);
    const auto texts = juce::StringArray::fromTokens(row.texts, " ", "");
    const auto targets = juce::StringArray::fromTokens(row.targets, " ", "");
    // Both sizes are asserted, not just expected, because the loop uses one index for the buttons
    // and for the two token lists.
    ASSERT_EQ(navigator.getButtons().size(), (size_t)texts.size());
    ASSERT_EQ(texts.size(), targets.size());
    for (int i = 0; i < texts.size(); ++i)
    {
        auto& button = *navigator.getButtons()[(size_t)i];
        EXPECT_EQ(button.getButtonText(), texts[i]) << i;
        EXPECT_EQ(button.getParentComponent(), &navigator);
        EXPECT_TRUE(button.isVisible());
        const bool current = texts[i] == juce::String(row.current) && row.pages > 0;
        EXPECT_EQ(button.getToggleState(), current) << texts[i];
        if (targets[i] == "-")
        {
            // An empty std::function converts to false, so a button without a target must have no
            // handler at all, not one that does nothing.
            EXPECT_FALSE(button.onClick) << "button " << i << " " << texts[i];
            continue;
        }
        ASSERT_TRUE(button.onClick) << "button " << i << " " << texts[i];
        // Emptied before the click so that the comparison also proves the callback ran exactly
        // once.
        chosen.clear();
        button.onClick();
        EXPECT_EQ(chosen, std::vector<int> { targets[i].getIntValue() }) << "button " << i << " " << texts[i];
    }
}

// The "..." targets are the truncated midpoint of the numbers on either side: 3 and 8 give 5, 3
// and 9 give 6, 11 and 18 give 14. With no pages, "<" still steps back from page 3 to 2, while ">"
// has no action.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageNavigatorTest,
    ::testing::Values(NavigatorCase { "NoPagesFirst", 1, 0, "< >", "- -" },
                      NavigatorCase { "NoPagesLater", 3, 0, "< >", "2 -" },
                      NavigatorCase { "NoPagesZero", 0, 0, "< >", "- -" },
                      NavigatorCase { "TenFromOne", 1, 10, "< 1 2 3 ... 8 9 10 >", "- - 2 3 5 8 9 10 2" },
                      NavigatorCase { "TenFromSix", 6, 10, "< 1 2 3 ... 5 6 7 8 9 10 >", "5 1 2 3 4 5 - 7 8 9 10 7" },
                      NavigatorCase { "TwentyFromTen", 10, 20, "< 1 2 3 ... 9 10 11 ... 18 19 20 >",
                                      "9 1 2 3 6 9 - 11 14 18 19 20 11" },
                      NavigatorCase { "TenFromLast", 10, 10, "< 1 2 3 ... 8 9 10 >", "9 1 2 3 5 8 9 - -" },
                      NavigatorCase { "FourFromTwo", 2, 4, "< 1 2 3 4 >", "1 1 - 3 4 3" }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PageNavigatorLayoutTest, ButtonsTakeAtLeastATwentyFifthOfTheWidthCentred)
{
    PageNavigator navigator([](int) {}, "PageNavigator");
    EXPECT_EQ(navigator.getName(), "PageNavigator");
    EXPECT_TRUE(navigator.getButtons().empty());
    navigator.setSize(1000, 40);
    navigator.setNewPageValues(1, 10); // 9 buttons
    const auto& buttons = navigator.getButtons();
    for (auto& button : buttons)
    {
        EXPECT_EQ(button->getWidth(), 40);
        EXPECT_EQ(button->getHeight(), 20);
        EXPECT_EQ(button->getY(), 0);
        EXPECT_EQ(button->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xff424243));
        EXPECT_EQ(button->findColour(juce::TextButton::buttonColourId), juce::Colour(0xff242323));
    }
    // Nine slots of 40 + 3 + 3 centred in 1000.
    EXPECT_EQ(buttons.front()->getX(), (1000 - 9 * 46) / 2 + 3);
    EXPECT_EQ(buttons[1]->getX() - buttons[0]->getX(), 46);

    // A twenty-fifth of 250 is 10, although the five buttons "< 1 2 3 >" would have room for 50
    // each.
    navigator.setSize(250, 40);
    navigator.setNewPageValues(1, 3);
    EXPECT_EQ(navigator.getButtons()[1]->getWidth(), 10);
}

} // namespace
