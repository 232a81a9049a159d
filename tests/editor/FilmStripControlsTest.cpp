/*
 * Checks controls that draw one frame of a tall image, using a numbered strip in which a frame's
 * grey level equals its index. A control is painted into an image and the red of one pixel tells
 * which frame it drew, so the mapping from value to frame can be read back without a window. Mouse
 * events and clock times are handed in by direct calls, not by a pointer or a timer. The last test
 * covers a slider with a single thumb image and the clicks that open a value label.
 */
#include "EditorFixtures.h"
#include "support/TableRows.h"

#include "editor/FilmStripButtons.h"
#include "editor/FilmStripKnob.h"
#include "editor/ImageSlider.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** A strip of `frames` frames 4 x 2 pixels; frame i is filled with grey level i. */
Image numberedStrip(int frames, int width = 4, int frameHeight = 2)
{
    // A strip of 0 frames would have height 0, so the height is kept at 1 or more. The software
    // type keeps the pixels in plain memory, where they can be read back.
    Image strip(Image::ARGB, width, juce::jmax(1, frames * frameHeight), true, SoftwareImageType());
    // Level i / 255 is stored as the 8-bit channel value i, so frame 55 has red 55. This numbering
    // can tell at most 256 frames apart.
    for (int i = 0; i < frames; ++i)
        strip.clear({ 0, i * frameHeight, width, frameHeight }, Colour::greyLevel((float)i / 255.0f).withAlpha(1.0f));
    return strip;
}

// Paints the knob and turns its top left pixel back into a frame index. One pixel is enough
// because a frame is a single flat colour.
int shownFrame(FilmStripKnob& knob)
{
    return Ferrox::test::paintComponent(knob).getPixelAt(0, 0).getRed();
}

// One case of the mapping over the range 0 to 1. A steps value of 0 means continuous movement, and
// an expected value of -1 means no frame at all. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct FrameRow
{
    const char* name;
    int frames, steps;
    bool reversed;
    double value;
    int expected;
};

class FilmStripFrameTest : public ::testing::TestWithParam<FrameRow>
{
};

TEST_P(FilmStripFrameTest, ValuePicksTheFrame)
{
    const auto& row = GetParam();
    EXPECT_EQ(FilmStripKnob::frameIndex(row.value, 0.0, 1.0, row.frames, row.steps, row.reversed), row.expected);
}

// With steps, the value first picks a step and the steps are then spread over the strip. For five
// steps, 0.2 is already the second one, and a quarter of 111 is 27.75, cut to 27; three quarters
// give 83.25, cut to 83; the last step, reached from 0.8 on, is held at frame 110. A single step
// stays on frame 0 at any value.
INSTANTIATE_TEST_SUITE_P(
    Rule, FilmStripFrameTest,
    ::testing::Values(
        FrameRow { "ContinuousZero", 111, 0, false, 0.0, 0 }, FrameRow { "ContinuousHalf", 111, 0, false, 0.5, 55 },
        FrameRow { "ContinuousOneIsLastFrame", 111, 0, false, 1.0, 110 },
        FrameRow { "ReversedZero", 111, 0, true, 0.0, 110 }, FrameRow { "ThreeStepsHalf", 111, 3, false, 0.5, 55 },
        FrameRow { "ThreeStepsOne", 111, 3, false, 1.0, 110 }, FrameRow { "FiveSteps0", 111, 5, false, 0.0, 0 },
        FrameRow { "FiveSteps02", 111, 5, false, 0.2, 27 }, FrameRow { "FiveSteps04", 111, 5, false, 0.4, 55 },
        FrameRow { "FiveSteps06", 111, 5, false, 0.6, 83 }, FrameRow { "FiveSteps08", 111, 5, false, 0.8, 110 },
        FrameRow { "FiveSteps10", 111, 5, false, 1.0, 110 }, FrameRow { "OneStepZero", 111, 1, false, 0.0, 0 },
        FrameRow { "OneStepHalf", 111, 1, false, 0.5, 0 }, FrameRow { "OneStepOne", 111, 1, false, 1.0, 0 },
        FrameRow { "NoFrames", 0, 0, false, 0.5, -1 }),
    rowName);

TEST(FilmStripKnobTest, PaintsTheFrameOfItsValueAtOneFrameSize)
{
    FilmStripKnob knob(numberedStrip(111), 111, false, {});
    EXPECT_EQ(knob.getWidth(), 4);
    EXPECT_EQ(knob.getHeight(), 2);
    EXPECT_EQ(knob.getMinimum(), 0.0);
    EXPECT_EQ(knob.getMaximum(), 1.0);
    EXPECT_EQ(knob.getSliderStyle(), Slider::RotaryVerticalDrag);
    for (const auto& [value, frame] : { std::pair { 0.0, 0 }, std::pair { 0.5, 55 }, std::pair { 1.0, 110 } })
    {
        // The value is set silently; the paint in the next line is what shows whether the knob
        // follows it.
        knob.setValue(value, dontSendNotification);
        EXPECT_EQ(shownFrame(knob), frame) << value;
    }
    // The loop left the value at 1.0, which showed frame 110, so frame 0 here can come only from
    // the step count.
    knob.setNumSteps(1);
    EXPECT_EQ(shownFrame(knob), 0);
}

TEST(FilmStripKnobTest, AStripWithoutFramesDrawsNothing)
{
    // The image itself is valid and only the frame count is 0. The size is set by hand so that
    // there is an area to paint, and the pixel must stay fully transparent.
    FilmStripKnob knob(numberedStrip(3), 0, false, {});
    knob.setSize(4, 4);
    EXPECT_EQ(knob.getCurrentFrame(), -1);
    const auto image = Ferrox::test::paintComponent(knob);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
}

TEST(FilmStripKnobTest, StepCountIsLimitedToTheFramesAndRepaintsOnlyOnChange)
{
    FilmStripKnob knob(numberedStrip(111), 111, false, {});
    // The knob takes ownership of the counter with setCachedComponentImage, so the test must not
    // delete it or read it once the knob is gone.
    auto* counter = new Ferrox::test::RepaintCounter(knob);
    knob.setCachedComponentImage(counter);
    // A component that is not visible ignores repaint requests, and the counter would then stay at
    // 0.
    knob.setVisible(true);

    knob.setNumSteps(500);
    EXPECT_EQ(knob.getNumSteps(), 111);
    const int afterFirst = counter->count;
    EXPECT_GT(afterFirst, 0);
    knob.setNumSteps(111);
    EXPECT_EQ(counter->count, afterFirst) << "same count: no repaint";
    knob.setNumSteps(0);
    EXPECT_EQ(knob.getNumSteps(), 0);
    // Going back to 5 first makes the next check meaningful: -3 has to change the count to 0, not
    // merely leave it there.
    knob.setNumSteps(5);
    knob.setNumSteps(-3);
    EXPECT_EQ(knob.getNumSteps(), 0);

    knob.setNumSteps(5);
    // The new strip has 50 frames of 6 x 3 pixels. Five steps still fit into it, so they survive,
    // while the knob takes the new frame size.
    knob.setFilmStrip(numberedStrip(50, 6, 3), 50, true);
    EXPECT_EQ(knob.getNumSteps(), 5) << "a new strip keeps the steps";
    EXPECT_EQ(knob.getWidth(), 6);
    EXPECT_EQ(knob.getHeight(), 3);
}

// The value starts at 0.9, away from the middle, so that an ignored double click (still 0.9)
// differs from an accepted one (0.5).
TEST(FilmStripKnobTest, DoubleClickReturnsToTheMiddleUnlessTheRightButtonIsHeld)
{
    FilmStripKnob knob(numberedStrip(111), 111, false, {});
    knob.setValue(0.9, dontSendNotification);
    knob.mouseDoubleClick(Ferrox::test::mouseEventOn(knob, ModifierKeys(ModifierKeys::rightButtonModifier), 2));
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.9);
    knob.mouseDoubleClick(Ferrox::test::mouseEventOn(knob, ModifierKeys(ModifierKeys::leftButtonModifier), 2));
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
}

// Three states divide 0 to 1 into thirds with middles 1/6, 3/6 and 5/6. From 0.5 a click leads to
// 5/6, and the next one wraps to 1/6. A disabled button must ignore the release.
TEST(FilmStripMultiStateButtonTest, ReleaseMovesToTheMiddleOfTheNextStateAndWraps)
{
    FilmStripMultiStateButton button(numberedStrip(3), 3, false, {});
    button.setValue(0.5, dontSendNotification);
    const ModifierKeys left(ModifierKeys::leftButtonModifier);
    button.mouseDown(Ferrox::test::mouseEventOn(button, left));
    button.mouseUp(Ferrox::test::mouseEventOn(button, left));
    EXPECT_NEAR(button.getValue(), 5.0 / 6.0, 1e-6);
    button.mouseDown(Ferrox::test::mouseEventOn(button, left));
    button.mouseUp(Ferrox::test::mouseEventOn(button, left));
    EXPECT_NEAR(button.getValue(), 1.0 / 6.0, 1e-6);

    button.setEnabled(false);
    button.mouseUp(Ferrox::test::mouseEventOn(button, left));
    EXPECT_NEAR(button.getValue(), 1.0 / 6.0, 1e-6);
}

// One turn of 2000 ms over 24 frames gives 83.33 ms a frame. With a call each 30 ms, 60 ms is too
// early and 90 ms is enough, so the value moves at ticks 3, 6 and 9 and ends at 3/24.
TEST(FilmStripAnimationTest, AdvancesOnceTheFrameTimeHasPassedAndWraps)
{
    FilmStripAnimation spinner(2000.0f, numberedStrip(24), 24, true, {});
    EXPECT_FALSE(spinner.isEnabled());
    EXPECT_NEAR(spinner.getFrameTimeMs(), 83.33f, 0.01f);
    // Fixes the start of the time count at 0, so the result does not depend on the real clock.
    spinner.setReferenceTime(0);
    std::vector<int> advancedAt;
    double last = spinner.getValue();
    for (int tick = 1; tick <= 9; ++tick)
    {
        spinner.advanceAt(tick * 30);
        if (spinner.getValue() != last)
            advancedAt.push_back(tick);
        last = spinner.getValue();
    }
    EXPECT_EQ(advancedAt, (std::vector<int> { 3, 6, 9 }));
    EXPECT_NEAR(spinner.getValue(), 3.0 / 24.0, 1e-9);

    // Half a frame short of 1, one more frame passes the end. The result must be exactly 0, not
    // the half frame left over.
    spinner.setValue(1.0 - 0.5 / 24.0, dontSendNotification);
    spinner.advanceAt(100000);
    EXPECT_EQ(spinner.getValue(), 0.0) << "past 1 wraps to the first frame";
}

TEST(FilmStripButtonTest, ToggleAndKickShowTheirFrames)
{
    // The second argument picks the frame for the on state: with false it is the lower one (1),
    // with true the upper one (0). The button is as large as one frame, half the height of the
    // two-frame strip.
    FilmStripToggleButton lowerIsOn(numberedStrip(2), false, {});
    EXPECT_EQ(lowerIsOn.getWidth(), 4);
    EXPECT_EQ(lowerIsOn.getHeight(), 2);
    EXPECT_EQ(Ferrox::test::paintComponent(lowerIsOn).getPixelAt(0, 0).getRed(), 0);
    lowerIsOn.setToggleState(true, dontSendNotification);
    EXPECT_EQ(Ferrox::test::paintComponent(lowerIsOn).getPixelAt(0, 0).getRed(), 1);

    FilmStripToggleButton upperIsOn(numberedStrip(2), true, {});
    upperIsOn.setToggleState(true, dontSendNotification);
    EXPECT_EQ(upperIsOn.getCurrentFrame(), 0);

    FilmStripToggleButton invalid(Image(), true, {});
    EXPECT_EQ(invalid.getWidth(), 0);
    EXPECT_EQ(invalid.getHeight(), 0);

    FilmStripKickButton kick(numberedStrip(2), false, {});
    EXPECT_EQ(Ferrox::test::paintComponent(kick).getPixelAt(0, 0).getRed(), 0);
    Image held(Image::ARGB, 4, 2, true);
    Graphics g(held);
    // Calls the paint method with its down argument true, so the pressed look is drawn without a
    // real mouse press.
    kick.paintButton(g, false, true);
    EXPECT_EQ(held.getPixelAt(0, 0).getRed(), 1) << "the lower frame while held";
}

TEST(ImageSliderTest, ThumbTravelsTheTrackAndCtrlShiftRightClickOpensTheLabel)
{
    // The thumb is 20 x 10 on a track of 250, so it can travel 250 - 10 = 240 pixels, with value 1
    // at the top. In the horizontal case the travel is 100 - 20 = 80, and 0.5 puts the thumb at
    // 40.
    ImageSlider fader(numberedStrip(1, 20, 10), 250, Slider::LinearVertical, {});
    EXPECT_EQ(fader.getWidth(), 20);
    EXPECT_EQ(fader.getHeight(), 250);
    fader.setValue(1.0, dontSendNotification);
    EXPECT_EQ(fader.getThumbBounds(), Rectangle<int>(0, 0, 20, 10));
    fader.setValue(0.0, dontSendNotification);
    EXPECT_EQ(fader.getThumbBounds(), Rectangle<int>(0, 240, 20, 10));

    ImageSlider horizontal(numberedStrip(1, 20, 10), 100, Slider::LinearHorizontal, {});
    EXPECT_EQ(horizontal.getWidth(), 100);
    horizontal.setValue(0.5, dontSendNotification);
    EXPECT_EQ(horizontal.getThumbBounds(), Rectangle<int>(40, 0, 20, 10));

    ImageSlider noThumb(Image(), 100, Slider::LinearVertical, {});
    EXPECT_TRUE(noThumb.getThumbBounds().isEmpty());

    Component parent;
    KnobListeningValueLabel label;
    // Added hidden, so that its being visible later proves that the click showed it.
    parent.addChildComponent(label);
    parent.addAndMakeVisible(fader);
    fader.setValueLabelAndMapper(&label, nullptr);
    const ModifierKeys ctrlShiftRight(ModifierKeys::rightButtonModifier | ModifierKeys::ctrlModifier |
                                      ModifierKeys::shiftModifier);
    fader.mouseDown(Ferrox::test::mouseEventOn(fader, ctrlShiftRight));
    EXPECT_TRUE(label.isVisible());
    EXPECT_TRUE(label.isBeingEdited());

    // The same click on a knob is the slider's own: the label stays closed.
    FilmStripKnob knob(numberedStrip(111), 111, false, {});
    KnobListeningValueLabel knobLabel;
    parent.addChildComponent(knobLabel);
    knob.setValueLabel(&knobLabel);
    knob.mouseDown(Ferrox::test::mouseEventOn(knob, ctrlShiftRight));
    EXPECT_FALSE(knobLabel.isBeingEdited());
    // Ends the first click before the next one starts, so that the two do not run into each other.
    knob.mouseUp(Ferrox::test::mouseEventOn(knob, ctrlShiftRight));
    // Without shift the right click with ctrl is the knob's gesture for opening its label.
    knob.mouseDown(
        Ferrox::test::mouseEventOn(knob, ModifierKeys(ModifierKeys::rightButtonModifier | ModifierKeys::ctrlModifier)));
    EXPECT_TRUE(knobLabel.isBeingEdited());
}
} // namespace
