/*
 * Checks a device view by writing host parameters into a fake processor, refreshing the view and
 * reading back its labels, switch frame, control table or painted pixels. The layout test goes
 * from full to compact and back, so it also shows that the first positions are restored. Mouse
 * input runs the other way: a click on the switch has to arrive in the processor.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "views/devices/PostEqComponent.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
class PostEqComponentTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the images and the processor
    // exist before the view and outlive it.
    Ferrox::test::ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    PostEqComponent view { processor, "PostEqView" };
};

TEST_F(PostEqComponentTest, CompactLayoutMovesTheRowsUpAndShowsTheMiddleHalf)
{
    EXPECT_EQ(view.getWidth(), 1089);
    EXPECT_FALSE(view.isOpaque());
    const auto scale = view.getResizeHelper()->getScaleFactor();
    EXPECT_EQ(view.getValueLabel(0)->getBounds().getCentre(), Point<int>(271, 210));
    EXPECT_EQ(view.sourceArea(400, 300), Rectangle<int>(0, 0, 400, 300));

    view.setCompactLayout(true);
    EXPECT_EQ(view.getResizeHelper()->getScaleFactor(), scale);
    EXPECT_EQ(view.getWidth(), 1089);
    for (int row = 0; row < view.getNumControls(); ++row)
    {
        const int y = view.getControlTable()[(size_t)row].centre.resolveY();
        EXPECT_TRUE(y == 100 || y == 209) << row;
        const auto drawn = view.getControl(row)->getBoundsInParent().toFloat().getCentre();
        EXPECT_NEAR(drawn.y, (float)y, 1.0f) << row;
        if (auto* label = view.getValueLabel(row))
        {
            // A label sits 50 above its control in both layouts: 260 gives the 210 checked
            // earlier, and 100 gives 50 here.
            EXPECT_EQ(label->getBounds().getCentre().y, y - 50) << row;
        }
    }
    EXPECT_EQ(view.getControlTable()[0].centre.resolveY(), 100);  // high-pass: top
    EXPECT_EQ(view.getControlTable()[11].centre.resolveY(), 209); // low-pass: bottom
    EXPECT_EQ(view.sourceArea(400, 300), Rectangle<int>(0, 75, 400, 150));

    view.setCompactLayout(false);
    EXPECT_EQ(view.getControlTable()[0].centre.resolveY(), 260);
    EXPECT_EQ(view.getControlTable()[11].centre.resolveY(), 368);
}

TEST_F(PostEqComponentTest, LowShelfGainReadsTwoBlanksBeforeItsUnit)
{
    // Over a 36 dB span centred on 0.5 this is (0.4167 - 0.5) * 36 = -3 dB. Both rows get the same
    // value, so their texts can differ in the blanks only.
    processor.setHostParameter(64, 0.5f - 3.0f / 36.0f);
    processor.setHostParameter(66, 0.5f - 3.0f / 36.0f);
    view.refreshAll();
    EXPECT_EQ(view.getValueLabel(2)->getText(), "-3.0  dB");
    EXPECT_EQ(view.getValueLabel(4)->getText(), "-3.0 dB");
}

TEST_F(PostEqComponentTest, SwitchShowsItsLowerFrameWhenOnAndTheArtworkFollows)
{
    auto& onOff = *view.getToggle(PostEqComponent::switchRow);
    view.refreshAll();
    EXPECT_EQ(onOff.getCurrentFrame(), 0);
    const auto offImage = Ferrox::test::paintComponent(view);

    processor.setHostParameter(PostEqComponent::statusParameter, 1.0f);
    view.refreshAll();
    EXPECT_TRUE(onOff.getToggleState());
    EXPECT_EQ(onOff.getCurrentFrame(), 1) << "the lower frame shows the on state";
    const auto onImage = Ferrox::test::paintComponent(view);
    int differing = 0;
    // Looks at every second pixel both ways, a quarter of the picture, so 100 differing samples
    // stand for roughly 400 pixels.
    for (int y = 0; y < onImage.getHeight(); y += 2)
        for (int x = 0; x < onImage.getWidth(); x += 2)
            differing += offImage.getPixelAt(x, y) != onImage.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 100) << "the artwork follows the status";

    Ferrox::test::clickWithMouse(onOff);
    EXPECT_EQ(processor.hostParameter(PostEqComponent::statusParameter), 0.0f);
    EXPECT_EQ(onOff.getMidiLearnTarget().parameterIndex, 9);
}
} // namespace
