#include "EditorFixtures.h"

#include "editor/AutoResizableLabel.h"
#include "editor/FilmStripKnob.h"
#include "editor/IconStripSlider.h"
#include "editor/KnobListeningValueLabel.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper(float start, float end, int decimals, const char* unit)
{
    return std::make_unique<Ferrox::ParameterTextToValueMapper>(start, end, 0, decimals, Ferrox::String(unit));
}

/** A knob with its label on a parent, as the views hold them. */
class ValueLabelTest : public ::testing::Test
{
protected:
    ValueLabelTest()
    {
        parent.setSize(200, 200);
        parent.addAndMakeVisible(knob);
        parent.addChildComponent(label);
    }

    /** Opens the editor, types the text and presses Return. */
    void type(const String& text)
    {
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        editor->setText(text, false);
        label.textEditorReturnKeyPressed(*editor);
    }

    struct OpenLabel : KnobListeningValueLabel
    {
        using KnobListeningValueLabel::textEditorReturnKeyPressed;
    };

    Component parent;
    SliderMidiAware knob { Slider::RotaryVerticalDrag, {} };
    OpenLabel label;
};

TEST_F(ValueLabelTest, ShowsTheUnitButEditsWithout)
{
    knob.setValue(0.25, dontSendNotification);
    knob.setValueLabelAndMapper(&label, mapper(0.0f, 100.0f, 1, "%"));
    EXPECT_EQ(label.getText(), "25.0 %");
    label.showEditor();
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "25.0");
    EXPECT_EQ(label.getCurrentTextEditor()->getJustificationType(), Justification::centred);
}

TEST_F(ValueLabelTest, CommaDecimalSetsTheMiddleOfTheRange)
{
    knob.setRange(0.0, 10.0);
    knob.setValueLabelAndMapper(&label, mapper(0.0f, 1.0f, 2, ""));
    type("0,5");
    EXPECT_DOUBLE_EQ(knob.getValue(), 5.0);
    EXPECT_FALSE(label.isVisible());
    EXPECT_FALSE(label.isBeingEdited());

    type("not a number");
    EXPECT_DOUBLE_EQ(knob.getValue(), 5.0) << "unparsable text changes nothing";
    type("");
    EXPECT_DOUBLE_EQ(knob.getValue(), 5.0);
}

TEST_F(ValueLabelTest, TextToValueGetsTheTypedTextUnchanged)
{
    knob.setValueLabel(&label);
    String seen;
    label.textToValue = [&](const String& text)
    {
        seen = text;
        return 0.75f;
    };
    type("1,25");
    EXPECT_EQ(seen, "1,25");
    Ferrox::test::pumpUntil([&] { return knob.getValue() == 0.75; });
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.75);
}

/** How a one-shot change reaches the knob: typed into its label (through the mapper or through textToValue), or
    a double-click back to its default. */
enum class OneShot
{
    typedThroughTheMapper,
    typedThroughTextToValue,
    doubleClick
};

class ValueLabelGestureTest : public ValueLabelTest, public testing::WithParamInterface<OneShot>
{
};

TEST_P(ValueLabelGestureTest, TheChangeReachesTheBindingInsideOneDrag)
{
    // The callbacks a parameter binding sets: a drag is a host's change gesture.
    juce::StringArray seen;
    knob.onDragStart = [&] { seen.add("begin"); };
    knob.onValueChange = [&] { seen.add(String(knob.getValue())); };
    knob.onDragEnd = [&] { seen.add("end"); };
    knob.setSize(40, 40);
    knob.setRange(0.0, 10.0);
    knob.setDoubleClickReturnValue(true, 2.5);
    knob.setValue(7.0, dontSendNotification);
    knob.setValueLabelAndMapper(&label, mapper(0.0f, 1.0f, 2, ""));
    if (GetParam() == OneShot::typedThroughTextToValue)
        label.textToValue = [](const String&) { return 2.5f; };

    if (GetParam() == OneShot::doubleClick)
        knob.mouseDoubleClick(Ferrox::test::mouseEventOn(knob, {}, 2));
    else
        type("0.25");
    Ferrox::test::pumpUntil([&] { return seen.contains("end"); });
    EXPECT_EQ(seen.joinIntoString(","), "begin,2.5,end");
    EXPECT_FALSE(label.isVisible());
    EXPECT_FALSE(label.isBeingEdited());
}

INSTANTIATE_TEST_SUITE_P(OneShots, ValueLabelGestureTest,
                         testing::Values(OneShot::typedThroughTheMapper, OneShot::typedThroughTextToValue,
                                         OneShot::doubleClick),
                         [](const auto& row)
                         {
                             switch (row.param)
                             {
                                 case OneShot::typedThroughTheMapper:
                                     return "TypedThroughTheMapper";
                                 case OneShot::typedThroughTextToValue:
                                     return "TypedThroughTextToValue";
                                 default:
                                     return "DoubleClick";
                             }
                         });

TEST_F(ValueLabelTest, FollowsOneSliderShowsWhileDraggedAndRefreshes)
{
    SliderMidiAware other { Slider::RotaryVerticalDrag, {} };
    parent.addAndMakeVisible(other);
    knob.setValue(0.3, dontSendNotification);
    other.setValueLabelAndMapper(&label, mapper(0.0f, 10.0f, 1, ""));
    knob.setValueLabelAndMapper(&label, nullptr);
    EXPECT_EQ(label.getFollowedSlider(), &knob);
    other.setValue(1.0, sendNotificationSync);
    EXPECT_EQ(label.getText(), "3.0") << "the previous slider no longer reaches the label";

    EXPECT_FALSE(label.isVisible());
    label.sliderDragStarted(&knob);
    EXPECT_TRUE(label.isVisible());
    knob.setValue(0.5, sendNotificationSync);
    EXPECT_EQ(label.getText(), "5.0");
    label.sliderDragEnded(&knob);
    EXPECT_FALSE(label.isVisible());

    knob.setValue(0.2, dontSendNotification);
    label.refreshText();
    EXPECT_EQ(label.getText(), "2.0");
    label.valueToText = [](float v) { return String(v * 2.0f); };
    label.refreshText();
    EXPECT_EQ(label.getText(), "0.4");
}

TEST_F(ValueLabelTest, WheelShowsTheLabelUntilThePointerLeaves)
{
    knob.setSize(40, 40);
    knob.setValueLabel(&label);
    MouseWheelDetails wheel { 0.0f, 0.1f, false, false, false };
    knob.mouseWheelMove(Ferrox::test::mouseEventOn(knob, {}), wheel);
    EXPECT_TRUE(label.isVisible());
    knob.mouseExit(Ferrox::test::mouseEventOn(knob, {}));
    EXPECT_FALSE(label.isVisible());
}

TEST(AutoResizableLabelTest, FontFollowsTheHeight)
{
    AutoResizableLabel label("note", "A");
    label.setSize(40, 20);
    label.setFontAndHeightProportion(FontOptions(10.0f), 0.7f);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 14.0f);
    label.setSize(40, 40);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 28.0f);
}

/** A white square: the icon strip recolours it. */
std::unique_ptr<Drawable> square()
{
    auto path = std::make_unique<DrawablePath>();
    Path p;
    p.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath(p);
    path->setFill(Colours::white);
    return path;
}

TEST(IconStripSliderTest, IconsUpToTheValueAreActive)
{
    auto icon = square();
    IconStripSlider stars(*icon, Colours::white, 5, nullptr, Colours::grey, "rating");
    EXPECT_EQ(stars.getMaximum(), 5.0);
    EXPECT_EQ(stars.getInterval(), 1.0);
    EXPECT_EQ(stars.getDoubleClickReturnValue(), 0.0);
    stars.setSize(70, 10); // w = 10: icon i fills x in [(i + 1) * 10 - 9, (i + 1) * 10)
    stars.setColour(IconStripSlider::activeIconColourId, Colours::red);
    stars.setColour(IconStripSlider::inactiveIconColourId, Colours::blue);
    stars.setValue(3, dontSendNotification);

    auto image = Ferrox::test::paintComponent(stars);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(image.getPixelAt((i + 1) * 10 - 4, 5), i <= 3 ? Colours::red : Colours::blue) << i;
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0) << "slot 0 holds no icon";
    EXPECT_EQ(image.getPixelAt(65, 5).getAlpha(), 0) << "the last slot is margin";

    stars.setValue(0, dontSendNotification);
    image = Ferrox::test::paintComponent(stars);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(image.getPixelAt((i + 1) * 10 - 4, 5), Colours::blue) << i;

    // Unset colour ids fall back to the constructor colours.
    stars.setColour(IconStripSlider::inactiveIconColourId, Colours::transparentBlack);
    image = Ferrox::test::paintComponent(stars);
    EXPECT_EQ(image.getPixelAt(16, 5), Colours::grey);

    const auto layout = IconStripSlider::SliderLookAndFeel().getSliderLayout(stars);
    EXPECT_EQ(layout.sliderBounds, Rectangle<int>(5, 0, 50, 10));
}
} // namespace
