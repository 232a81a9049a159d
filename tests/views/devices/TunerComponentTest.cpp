/*
 * Tests the tuner view against session metadata and the processor's real tuner object. The
 * frequency field is the subtle part: a commit writes to the session, but the field then shows the
 * tuner's own calibration, and a refresh fills it from the session only while it has no focus. The
 * mute button and the sensitivity knob are checked in both directions. A last test feeds a sine
 * through the tuner and expects the note on the label.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "framework/IntegerText.h"
#include "framework/StateIds.h"
#include "views/devices/TunerComponent.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
class TunerComponentTest : public ::testing::Test
{
protected:
    /** Keyboard focus needs a window; the tests say where it is. */
    struct Tuner : TunerComponent
    {
        using TunerComponent::TunerComponent;
        // Replaces the real focus query, so a test can switch focus on and off through the flag
        // below without opening a window.
        bool isFrequencyFieldFocused() const override { return focused; }
        bool focused = false;
    };

    double storedFrequency() { return processor.getSessionMetadata(StateIds::TunerFrequency).getDouble(); }

    // Acts out typing followed by Return: focus first, then the text without a change
    // notification, then the commit called directly. The view keeps the focus flag afterwards.
    void typeAndReturn(const String& text)
    {
        auto& field = view.getFrequencyField();
        view.focused = true;
        field.setText(text, false);
        view.commitFrequency();
    }

    Ferrox::test::ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    Tuner view { processor };
};

TEST(IntegerTextTest, WholeTextMustBeAnInteger)
{
    // A sign and leading zeros are accepted, but at least one digit is needed and blanks are not
    // trimmed.
    for (const char* yes : { "0", "440", "-12", "+7", "0007" })
        EXPECT_TRUE(Ferrox::isIntegerText(yes)) << yes;
    for (const char* no : { "", "-", "4a0", "4.0", " 44", "44 ", "." })
        EXPECT_FALSE(Ferrox::isIntegerText(no)) << no;
}

TEST_F(TunerComponentTest, FrequencyIsClampedToTheCalibrationRangeAndJunkIsIgnored)
{
    // One entry below the range, one above it and one inside: 100 is raised to 200, 700 lowered to
    // 600, and 432 stored as typed.
    const struct
    {
        const char* typed;
        double stored;
    } cases[] = { { "100", 200.0 }, { "700", 600.0 }, { "432", 432.0 } };
    for (const auto& c : cases)
    {
        typeAndReturn(c.typed);
        EXPECT_EQ(storedFrequency(), c.stored) << c.typed;
        EXPECT_EQ(view.getFrequencyField().getText(), "440") << "shows the tuner's calibration again";
    }

    (void)processor.setSessionMetadata(StateIds::TunerFrequency, Ferrox::Variant(441.0));
    // The session was set to 441, which differs from the 440 in the field, so a commit that wrote
    // the calibration back would be noticed.
    typeAndReturn("4a0");
    EXPECT_EQ(storedFrequency(), 441.0) << "a non-integer entry writes nothing";
    typeAndReturn("");
    EXPECT_EQ(storedFrequency(), 441.0);
    EXPECT_EQ(view.getFrequencyField().getText(), "440");
}

TEST_F(TunerComponentTest, EscapeRestoresAndFocusProtectsTypedDigits)
{
    (void)processor.setSessionMetadata(StateIds::TunerFrequency, Ferrox::Variant(445.0));
    view.refreshAll();
    auto& field = view.getFrequencyField();
    EXPECT_EQ(field.getText(), "445");

    view.focused = true;
    // A half-typed number: if the refresh replaced it with 445, the user would lose digits while
    // typing.
    field.setText("43", false);
    view.refreshAll();
    EXPECT_EQ(field.getText(), "43") << "the refresh leaves a focused field alone";

    // Cancelling puts back the tuner's 440 and not the session's 445, and leaves the session
    // untouched.
    view.cancelFrequencyEdit();
    EXPECT_EQ(field.getText(), "440");
    EXPECT_EQ(storedFrequency(), 445.0);
    view.focused = false;
    view.refreshAll();
    EXPECT_EQ(field.getText(), "445") << "unfocused, the field follows the session again";
}

TEST_F(TunerComponentTest, MuteClicksToggleTheSessionFlagAndKnobWritesSensitivity)
{
    Ferrox::test::clickWithMouse(view.getMuteButton());
    EXPECT_TRUE(processor.getSessionMetadata(StateIds::TunerMute).getBool());
    view.refreshAll();
    EXPECT_TRUE(view.getMuteButton().getToggleState());
    Ferrox::test::clickWithMouse(view.getMuteButton());
    // The type is checked too, so a value that was merely cleared does not pass as false.
    const auto& mute = processor.getSessionMetadata(StateIds::TunerMute);
    EXPECT_TRUE(mute.isBool());
    EXPECT_FALSE(mute.getBool());

    view.getSensitivityKnob().setValue(0.25, sendNotificationSync);
    EXPECT_DOUBLE_EQ(processor.getSessionMetadata(StateIds::TunerSensitivity).getDouble(), 0.25);
    (void)processor.setSessionMetadata(StateIds::TunerSensitivity, Ferrox::Variant(0.75));
    // The knob takes over a value written to the session elsewhere, but the test reads it only
    // after a refresh.
    view.refreshAll();
    EXPECT_DOUBLE_EQ(view.getSensitivityKnob().getValue(), 0.75);
}

TEST_F(TunerComponentTest, NoKeyReachesMuteSoOnlyAClickSwitchesIt)
{
    // Tab after a calibration entry moved the keyboard focus onto MUTE, where the next Return switched it on.
    auto traverser = view.createKeyboardFocusTraverser();
    ASSERT_NE(traverser, nullptr);
    // The button must be absent from the whole focus order, and the checks below repeat this for a
    // step forwards and backwards from the frequency field.
    for (auto* component : traverser->getAllComponents(&view))
        EXPECT_NE(component, &view.getMuteButton());
    EXPECT_NE(traverser->getNextComponent(&view.getFrequencyField()), &view.getMuteButton());
    EXPECT_NE(traverser->getPreviousComponent(&view.getFrequencyField()), &view.getMuteButton());
    EXPECT_FALSE(processor.getSessionMetadata(StateIds::TunerMute).getBool());
}

TEST_F(TunerComponentTest, NoteNamesAndCompactLayout)
{
    const char* names[] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(TunerComponent::noteName(i), names[i]);
    // Indices outside 0 to 11 give an empty name; they do not wrap round to "A".
    EXPECT_EQ(TunerComponent::noteName(12), "");
    EXPECT_EQ(TunerComponent::noteName(-1), "");

    // Measures the bounds as drawn, with any transform applied, and in floats so that half pixels
    // are kept.
    const auto centreY = [](Component& c) { return c.getBoundsInParent().toFloat().getCentreY(); };
    EXPECT_NEAR(centreY(view.getMeter()), 637 * 0.426, 1.0);
    EXPECT_EQ(view.sourceArea(800, 400), Rectangle<int>(0, 0, 800, 400));

    view.setCompactLayout(true);
    // Positions are fractions of 637 down and 1089 across, cut to whole pixels: 637 * 0.1755 =
    // 111.79 gives 111.
    EXPECT_NEAR(centreY(view.getMeter()), (int)(637 * 0.1755), 1.0);
    EXPECT_NEAR(centreY(view.getSensitivityKnob()), (int)(637 * 0.25), 1.0);
    EXPECT_NEAR(view.getSensitivityKnob().getBoundsInParent().toFloat().getCentreX(), (int)(1089 * 0.838), 1.0);
    EXPECT_EQ(view.sourceArea(800, 400), Rectangle<int>(0, 100, 800, 200)) << "rows H/4 to 3H/4";

    view.setCompactLayout(false);
    EXPECT_NEAR(centreY(view.getNoteLabel()), (int)(637 * 0.558), 1.0);
}

TEST_F(TunerComponentTest, RefreshShowsTheTunersNoteOfAPlayedTone)
{
    auto& tuner = processor.getGuitarTuner();
    tuner.setParameterValue(Ferrox::GuitarTuner::status, 1.0f);
    AudioBuffer<float> block(1, 1024), out(1, 1024);
    double phase = 0.0;
    // 24 blocks of 1024 samples make 24576 samples, about half a second at 48000 per second, for
    // the tuner to settle on a note.
    for (int b = 0; b < 24; ++b)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            block.setSample(0, i, (float)(0.5 * std::sin(phase)));
            // The phase runs on from block to block, so the tone has no jumps at the borders. At
            // 110 Hz one cycle takes about 436 samples, and 110 Hz is an A.
            phase += MathConstants<double>::twoPi * 110.0 / 48000.0;
        }
        tuner.process(block.getReadPointer(0), out.getWritePointer(0), block.getNumSamples());
    }
    view.refreshAll();
    EXPECT_EQ(view.getNoteLabel().getText(), "A");
}
} // namespace
