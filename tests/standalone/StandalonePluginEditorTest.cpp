/*
 * Checks how a stored window rectangle is fitted to a fixed pair of displays, without opening a
 * window. Each table row runs as its own test and compares the result of placeOnDisplays with the
 * expected rectangle, or with no value when the position is given up.
 */
#include "standalone/StandalonePluginEditor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using Rect = juce::Rectangle<int>;

struct PlacementRow
{
    const char* name;
    Rect stored;
    std::optional<Rect> expected;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failure messages.
void PrintTo(const PlacementRow& row, std::ostream* os)
{
    *os << row.name;
}

class StandalonePluginEditorPlacementTest : public testing::TestWithParam<PlacementRow>
{
};

// Two side-by-side displays; the right one has a panel along its top.
const juce::Array<Rect> displays { Rect(0, 0, 1920, 1080), Rect(1920, 40, 1280, 984) };

TEST_P(StandalonePluginEditorPlacementTest, StoredPositionLandsWhollyOnAVisibleDisplay)
{
    const auto& row = GetParam();
    EXPECT_EQ(StandalonePluginEditor::placeOnDisplays(row.stored, displays), row.expected);
}

// HangingOffTheRightEdge would end at 3800, past 1920 + 1280 = 3200, so x becomes 3200 - 800 =
// 2400. MostlyOnTheSecond is fitted both ways: x rises to 1920 and y drops to 1024 - 600 = 424. An
// oversized window keeps its size and starts at the display's corner.
INSTANTIATE_TEST_SUITE_P(
    Positions, StandalonePluginEditorPlacementTest,
    testing::Values(PlacementRow { "InsideTheFirstDisplay", Rect(40, 30, 800, 600), Rect(40, 30, 800, 600) },
                    PlacementRow { "InsideTheSecondDisplay", Rect(2000, 100, 800, 600), Rect(2000, 100, 800, 600) },
                    PlacementRow { "FarOffScreen", Rect(100000, 100000, 800, 600), std::nullopt },
                    PlacementRow { "AboveEveryDisplay", Rect(100, -5000, 800, 600), std::nullopt },
                    PlacementRow { "HangingOffTheRightEdge", Rect(3000, 200, 800, 600), Rect(2400, 200, 800, 600) },
                    PlacementRow { "UnderThePanel", Rect(2100, 0, 800, 600), Rect(2100, 40, 800, 600) },
                    PlacementRow { "MostlyOnTheSecond", Rect(1800, 500, 800, 600), Rect(1920, 424, 800, 600) },
                    PlacementRow { "LargerThanTheDisplay", Rect(-50, -50, 2500, 1300), Rect(0, 0, 2500, 1300) }),
    [](const testing::TestParamInfo<PlacementRow>& row) { return std::string(row.param.name); });
} // namespace
