#include "EditorFixtures.h"
#include "support/TableRows.h"

#include "editor/VectorSimpleTunerMeter.h"
#include "editor/VectorVerticalMeter.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
TEST(VectorVerticalMeterTest, RepaintsOnlyWhenTheQuantisedLevelChanges)
{
    VectorVerticalMeter meter(Colours::green, Colours::black, 48, "meter");
    meter.setSize(10, 100);
    meter.setVisible(true);
    auto* counter = new Ferrox::test::RepaintCounter(meter);
    meter.setCachedComponentImage(counter);
    counter->count = 0;
    EXPECT_TRUE(meter.isOpaque());

    meter.setLevel(0.5f);
    meter.setLevel(0.51f); // snaps to 24 / 48 again
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(counter->lastArea, Rectangle<int>(0, 50, 10, 50));
    EXPECT_FLOAT_EQ(meter.getLastValue(), 0.51f);

    meter.setLevel(2.0f);
    EXPECT_EQ(meter.getLevel(), 1.0);
    meter.setLevel(-1.0f);
    EXPECT_EQ(meter.getLevel(), 0.0);

    VectorVerticalMeter seeThrough(Colours::green, Colours::transparentBlack, 48);
    EXPECT_FALSE(seeThrough.isOpaque());
}

TEST(VectorVerticalMeterTest, FillsFromTheBottom)
{
    VectorVerticalMeter meter(Colours::green, Colours::black, 48);
    meter.setSize(10, 100);
    meter.setLevel(0.25f);
    auto image = Ferrox::test::paintComponent(meter);
    EXPECT_EQ(image.getPixelAt(5, 74), Colours::black);
    EXPECT_EQ(image.getPixelAt(5, 75), Colours::green);
    EXPECT_EQ(image.getPixelAt(5, 99), Colours::green);

    meter.setLevel(1.0f);
    EXPECT_EQ(Ferrox::test::paintComponent(meter).getPixelAt(5, 0), Colours::green);
    meter.setLevel(0.0f);
    EXPECT_EQ(Ferrox::test::paintComponent(meter).getPixelAt(5, 99), Colours::black);
}

struct NeedleRow
{
    const char* name;
    bool soft;
    float position;
    bool inTune;
};

class TunerNeedleTest : public ::testing::TestWithParam<NeedleRow>
{
};

TEST_P(TunerNeedleTest, InTuneWhileTouchingTheCentreBox)
{
    const auto& row = GetParam();
    VectorSimpleTunerMeter meter(Colours::red, 400);
    meter.setSize(200, 50);
    meter.setSoftNeedle(row.soft);
    meter.setPosition(row.position);
    EXPECT_EQ(meter.isInTune(200.0f), row.inTune);

    // The needle's colour at its centre shows the verdict.
    const auto image = Ferrox::test::paintComponent(meter);
    const auto centre = image.getPixelAt(roundToInt(200.0f * row.position), 25);
    EXPECT_EQ(centre.getGreen() > centre.getRed(), row.inTune);
}

INSTANTIATE_TEST_SUITE_P(Needles, TunerNeedleTest,
                         ::testing::Values(NeedleRow { "SolidCentre", false, 0.5f, true },
                                           NeedleRow { "SolidEdge", false, 0.54f, true },
                                           NeedleRow { "SolidOut", false, 0.55f, false },
                                           NeedleRow { "SoftEdge", true, 0.53f, true },
                                           NeedleRow { "SoftOut", true, 0.55f, false }),
                         rowName);

TEST(VectorSimpleTunerMeterTest, RepaintsOnQuantisedChangesAndTracksOpacity)
{
    VectorSimpleTunerMeter meter(Colours::red, 400);
    meter.setSize(200, 50);
    meter.setVisible(true);
    auto* counter = new Ferrox::test::RepaintCounter(meter);
    meter.setCachedComponentImage(counter);
    counter->count = 0;
    EXPECT_TRUE(meter.isOpaque());
    meter.setPosition(0.5f);
    meter.setPosition(0.5001f);
    EXPECT_EQ(counter->count, 1);
    meter.setBackgroundColour(Colours::black.withAlpha(0.5f));
    EXPECT_FALSE(meter.isOpaque());
}
} // namespace
