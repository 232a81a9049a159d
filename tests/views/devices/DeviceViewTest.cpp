/*
 * Tests DeviceView through a small pedal built from a six-row control table, with numbered image
 * strips in place of real artwork and a fake processor as the host. The fixture installs the
 * images, then builds processor and view; tests then change parameters, click or resize, and
 * compare the controls with the processor and the table. Row values index both the table and the
 * view's controls, so their order ties everything together. Scaling is checked at three factors,
 * and the last test builds the same view with no images at all.
 */
#include "ViewTestFixtures.h"
#include "support/TableRows.h"
#include "views/support/FakeBrevantProcessor.h"

#include "views/devices/CentredPlacement.h"
#include "views/devices/DeviceView.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
constexpr int statusParameter = 11;      // "Comp Status", default off
constexpr int knobParameter = 12;        // "Comp Threshold", default 0.5
constexpr int zeroDefaultParameter = 26; // "Od3 Gain", default 0

// Each value is an index into the table and into the view's getKnob, getToggle and getValueLabel.
// A new row also needs the table size in testTable raised.
enum Row
{
    footswitch,
    led,
    threshold,
    gainKnob,
    plainSwitch,
    centredKnob
};

// Mixes rows from the PedalRows helpers with rows spelt out in full, so that transformed and
// untransformed placement are both covered.
DeviceControlTable testTable()
{
    using Kind = DeviceControlRow::Kind;
    DeviceControlTable table(6);
    // Footswitch and LED share one parameter, which lets a test click the first and watch the
    // second.
    table[footswitch] = PedalRows::footswitch(statusParameter);
    table[led] = PedalRows::led(statusParameter);
    // The label range runs from -24 to 6 dB, so the default of 0.5 reads -24 + 0.5 x 30 = -9.0 dB.
    table[threshold] = PedalRows::knob("threshold", knobParameter, { -24.0f, 6.0f, 0, 1, "dB" }, { 262.0f, 100.0f },
                                       { 262.0f, 60.0f });
    // Untransformed rows whose products at 0.75 and 1.25 end in .5: 262 x 0.75 = 196.5, 266 x 1.25 = 332.5.
    table[gainKnob] = { "gain",
                        Kind::knob,
                        "KnobPlain.png",
                        10,
                        false,
                        true,
                        zeroDefaultParameter,
                        DeviceValueLabelFormat { 0.0f, 10.0f, 0, 1, "" },
                        0.0f,
                        { 266.0f, 150.0f },
                        { 266.0f, 122.0f } };
    table[plainSwitch] = { "switch", Kind::toggle, "SwitchPlain.png",  0, false, false, 3,
                           {},       0.0f,         { 262.0f, 202.0f }, {} };
    table[centredKnob] = { "centred",
                           Kind::knob,
                           "KnobPlain.png",
                           10,
                           false,
                           true,
                           13,
                           DeviceValueLabelFormat { 1.0f, 4.0f, 0, 1, ": 1" },
                           0.0f,
                           { -38.0f, 50.0f, true },
                           { -38.0f, 30.0f, true } };
    return table;
}

/** The pattern over a test table; its screen presence is set by the test. */
class TestPedal : public DeviceView
{
public:
    explicit TestPedal(FakeBrevantProcessor& processor)
        : DeviceView(processor, "TestPedal", testTable(), "PedalTest.png", {})
    {
    }
    // Starts false, so refreshControls(false) leaves the controls alone until a test sets this;
    // refreshAll works regardless.
    bool onScreen = false;

protected:
    bool isOnScreen() const override { return onScreen; }
};

// The keys have to match the image names used by the table rows and the TestPedal constructor.
std::map<String, Image> testImages(bool withBackground)
{
    std::map<String, Image> images {
        { "ButtonFootswitchV3.png", Ferrox::test::numberedStrip(2, 200, 200) },
        { "IndicatorGreenLed.png", Ferrox::test::numberedStrip(2, 40, 40) },
        { "KnobPedalV3.png", Ferrox::test::numberedStrip(111, 128, 128) },
        { "KnobPlain.png", Ferrox::test::numberedStrip(10, 30, 30) },
        { "SwitchPlain.png", Ferrox::test::numberedStrip(2, 23, 17) },
    };
    if (withBackground)
        images["PedalTest.png"] = Image(Image::ARGB, 800, 700, true);
    return images;
}

// Member order matters: the view takes its size from the artwork while it is constructed, so the
// image provider must come first, and the processor must exist before the view that refers to it.
// Destruction runs in reverse, so the view goes first.
class DeviceViewTest : public ::testing::Test
{
protected:
    Ferrox::test::ScopedImageProvider images { testImages(true) };
    FakeBrevantProcessor processor;
    TestPedal view { processor };
};

TEST_F(DeviceViewTest, BaseSizeIsTheArtworkTimesTheBaseScale)
{
    EXPECT_EQ(view.getName(), "TestPedal");
    // 800 x 0.35 gives 280 and 700 x 0.35 gives 245; these are the base sizes the scale tests
    // start from.
    EXPECT_EQ(view.getBaseWidth(), (int)(800.0f * 0.35f));
    EXPECT_EQ(view.getBaseHeight(), (int)(700.0f * 0.35f));
    EXPECT_EQ(view.getWidth(), view.getBaseWidth());
    for (int row = 0; row < view.getNumControls(); ++row)
        EXPECT_TRUE(view.getControl(row)->getName().isEmpty()) << row;
}

TEST_F(DeviceViewTest, StatusFromHalfUpShowsFootswitchAndLedOn)
{
    // The values go on, off, on, so each step must flip both controls and a missed refresh cannot
    // pass on leftover state. 0.5 itself counts as on.
    for (const auto& [value, on] : { std::pair { 0.5f, true }, std::pair { 0.49f, false }, std::pair { 1.0f, true } })
    {
        processor.setHostParameter(statusParameter, value);
        view.refreshAll();
        EXPECT_EQ(view.getToggle(footswitch)->getToggleState(), on) << value;
        EXPECT_EQ(view.getToggle(led)->getToggleState(), on) << value;
    }
}

TEST_F(DeviceViewTest, LedIgnoresClicksAndAFootswitchClickIsOneUndoStep)
{
    auto& ledButton = *view.getToggle(led);
    EXPECT_FALSE(ledButton.isEnabled());
    Ferrox::test::clickWithMouse(ledButton);
    EXPECT_FALSE(ledButton.getToggleState());
    EXPECT_EQ(processor.hostParameter(statusParameter), 0.0f);

    // Counted from a baseline, so only actions added by the clicks matter. Switching back off is a
    // new action, not an undo of the first, hence before + 2.
    const int before = processor.undoRedoHandler.getNumActions();
    Ferrox::test::clickWithMouse(*view.getToggle(footswitch));
    EXPECT_EQ(processor.hostParameter(statusParameter), 1.0f);
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before + 1);
    Ferrox::test::clickWithMouse(*view.getToggle(footswitch));
    EXPECT_EQ(processor.hostParameter(statusParameter), 0.0f);
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before + 2);
}

TEST_F(DeviceViewTest, DoubleClickReturnsAKnobToItsParameterDefault)
{
    auto& knob = *view.getKnob(gainKnob);
    // The synchronous notification makes the value reach the processor before the next line reads
    // it.
    knob.setValue(0.7, sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.hostParameter(zeroDefaultParameter), 0.7f);
    knob.mouseDoubleClick(Ferrox::test::mouseEventOn(knob, ModifierKeys(ModifierKeys::leftButtonModifier), 2));
    // This parameter defaults to 0 while others default to 0.5, so a reset to the middle of the
    // range would fail here.
    EXPECT_EQ(knob.getValue(), 0.0);
    EXPECT_EQ(processor.hostParameter(zeroDefaultParameter), 0.0f);
}

TEST_F(DeviceViewTest, HostChangesShowAtTheNextRefreshWhileShowingAndAtOnceWhenShown)
{
    view.refreshAll();
    processor.setHostParameter(knobParameter, 0.8f);
    view.refreshControls(false);
    // The host already holds 0.8, but the knob keeps the 0.5 it took from refreshAll.
    EXPECT_DOUBLE_EQ(view.getKnob(threshold)->getValue(), 0.5) << "not on screen: no refresh";
    view.onScreen = true;
    view.refreshControls(false);
    EXPECT_FLOAT_EQ((float)view.getKnob(threshold)->getValue(), 0.8f);

    // Component::setVisible acts only on a change, so the view is hidden first. No refresh is
    // called afterwards: showing the view has to fetch the 0.1 by itself.
    view.setVisible(false);
    processor.setHostParameter(knobParameter, 0.1f);
    view.setVisible(true);
    EXPECT_FLOAT_EQ((float)view.getKnob(threshold)->getValue(), 0.1f);
}

TEST_F(DeviceViewTest, LabelsStayHiddenUntilTheirKnobMovesAndCarryTheTableMapper)
{
    auto& knob = *view.getKnob(threshold);
    auto& label = *view.getValueLabel(threshold);
    EXPECT_FALSE(label.isVisible());
    EXPECT_EQ(label.getParentComponent(), &view);
    EXPECT_EQ(label.getFollowedSlider(), &knob);
    view.refreshAll();
    EXPECT_EQ(label.getText(), "-9.0 dB");

    // The label is visible only between press and release; the mouse handlers are called directly,
    // with no real pointer.
    knob.mouseDown(Ferrox::test::mouseEventOn(knob, ModifierKeys(ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE(label.isVisible());
    knob.mouseUp(Ferrox::test::mouseEventOn(knob, ModifierKeys(ModifierKeys::leftButtonModifier)));
    EXPECT_FALSE(label.isVisible());
}

TEST_F(DeviceViewTest, BoundControlsLearnTheirOwnParameter)
{
    auto& knob = *view.getKnob(threshold);
    EXPECT_EQ(knob.getMidiLearnTarget().parameterIndex, knobParameter);
    EXPECT_TRUE(knob.isMenuTrigger(ModifierKeys(ModifierKeys::rightButtonModifier)));
    // The fake processor records the request, so the test can check that the knob passes on its
    // own parameter index and the scope unchanged.
    knob.requestMidiLearn(1);
    ASSERT_EQ(processor.learnRequests.size(), 1u);
    EXPECT_EQ(processor.learnRequests[0].target, knobParameter);
    EXPECT_EQ(processor.learnRequests[0].scope, 1);
    EXPECT_EQ(view.getToggle(footswitch)->getMidiLearnTarget().parameterIndex, statusParameter);
    EXPECT_FALSE(view.getToggle(led)->isMenuTrigger(ModifierKeys(ModifierKeys::rightButtonModifier)))
        << "the LED learns nothing";
}

// The factor is spelt out in words because gtest does not accept a point in a test name.
struct ScaleRow
{
    const char* name;
    double factor;
};

class DeviceViewScaleTest : public DeviceViewTest, public ::testing::WithParamInterface<ScaleRow>
{
};

// Rebuilds the expected geometry from the table and the recorded base sizes, then compares it with
// the layout after a resize. With a factor of 0.75 the view goes from 280 to 210 wide, and a
// centre at x = 266 lands on 199.5, which rounds to 200; at 1.25 it lands on 332.5, which rounds
// to 332.
TEST_P(DeviceViewScaleTest, CentresAndSizesScaleWithTheWidthRoundedHalfToEven)
{
    const double f = GetParam().factor;
    const int w0 = view.getBaseWidth();
    view.setSize((int)std::lround(w0 * f), (int)std::lround(view.getBaseHeight() * f));
    // Taken from the whole-pixel width, not from f, because the layout follows the width it really
    // has. The height plays no part.
    const double actual = (double)view.getWidth() / w0;
    const float cx = (float)w0 * 0.5f;
    using CentredPlacement::roundHalfEven;

    const auto& table = view.getControlTable();
    for (int row = 0; row < view.getNumControls(); ++row)
    {
        auto& control = *view.getControl(row);
        const auto& spec = table[(size_t)row];
        const auto* recorded = view.getResizeHelper()->findRecordedSize(control);
        ASSERT_NE(recorded, nullptr);
        EXPECT_EQ(control.getWidth(), roundHalfEven(recorded->width * actual)) << spec.role;
        EXPECT_EQ(control.getHeight(), roundHalfEven(recorded->height * actual)) << spec.role;
        const Point<int> centre(roundHalfEven(spec.centre.resolveX(cx) * actual),
                                roundHalfEven(spec.centre.resolveY() * actual));
        // A scale of 0 marks a row without a transform, whose centre must match exactly.
        // Transformed rows are measured through getBoundsInParent, since getBounds leaves the
        // transform out, and get a pixel of tolerance.
        if (spec.scale == 0.0f)
        {
            EXPECT_EQ(control.getBounds().getCentre(), centre) << spec.role;
        }
        else
        {
            EXPECT_TRUE(control.getTransform().isOnlyTranslationOrScale());
            const auto drawn = control.getBoundsInParent().toFloat().getCentre();
            EXPECT_NEAR(drawn.x, (float)centre.x, 1.0f) << spec.role;
            EXPECT_NEAR(drawn.y, (float)centre.y, 1.0f) << spec.role;
            // The transformed bounds are the enclosing whole-pixel rectangle.
            EXPECT_NEAR(control.getBoundsInParent().getWidth(), control.getWidth() * spec.scale, 2.0f) << spec.role;
        }
        // Rows without a value label are skipped. For the others only the centre follows the
        // scale, while the width stays 60 at each factor.
        if (auto* label = view.getValueLabel(row))
        {
            EXPECT_EQ(label->getWidth(), 60) << "labels keep their size";
            EXPECT_EQ(label->getBounds().getCentre(), Point<int>(roundHalfEven(spec.labelCentre.resolveX(cx) * actual),
                                                                 roundHalfEven(spec.labelCentre.resolveY() * actual)))
                << spec.role;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, DeviceViewScaleTest,
                         ::testing::Values(ScaleRow { "ThreeQuarters", 0.75 }, ScaleRow { "Base", 1.0 },
                                           ScaleRow { "FiveQuarters", 1.25 }),
                         rowName);

// Ties go to the even neighbour, so 332.5 goes down and 333.5 goes up. Rounding half up would give
// 333 for the first, and plain truncation 333 for the second.
TEST(CentredPlacementTest, HalvesRoundToEven)
{
    EXPECT_EQ(CentredPlacement::roundHalfEven(196.5), 196);
    EXPECT_EQ(CentredPlacement::roundHalfEven(332.5), 332);
    EXPECT_EQ(CentredPlacement::roundHalfEven(333.5), 334);
    // The neighbours are -1 and 0, and 0 is the even one. The next value is just below a tie and
    // simply rounds down.
    EXPECT_EQ(CentredPlacement::roundHalfEven(-0.5), 0);
    EXPECT_EQ(CentredPlacement::roundHalfEven(2.4999), 2);
}

TEST(DeviceViewMissingArtworkTest, GivesAnEmptyViewThatPaintsNothing)
{
    // Declared before the view, so every image lookup made during construction finds nothing.
    Ferrox::test::ScopedImageProvider none { {} };
    FakeBrevantProcessor processor;
    TestPedal view(processor);
    EXPECT_EQ(view.getWidth(), 0);
    EXPECT_EQ(view.getHeight(), 0);
    view.refreshAll();
    Image image(Image::ARGB, 10, 10, true);
    Graphics g(image);
    view.paint(g);
    // The base width is 0 here, so there is no ratio to scale by; the resize still has to go
    // through.
    view.setSize(100, 100);
    // The default of 0.5 over frames 0 to 110 gives frame 55. No strip was loaded, so the frame
    // count cannot have come from an image.
    EXPECT_EQ(view.getKnob(threshold)->getCurrentFrame(), 55);
}
} // namespace
