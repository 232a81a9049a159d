/*
 * Drives an editor without a window and checks how its controls are tied to an application's
 * parameters. Changes travel both ways: a slider or button sends its value through the host
 * parameter into the program inside a gesture, and a refresh reads the parameter back into the
 * control. Further tests call the timer callback by hand to count fast and full refreshes, paint
 * into an image, and check the arithmetic of the resize helper. Everything runs on the message
 * thread; where JUCE posts a message, the test pumps the queue until the effect shows.
 */
#include "framework/AudioApplicationEditor.h"
#include "support/SetUpBanks.h"

#include "framework/AudioApplication.h"
#include "support/MessagePump.h"
#include "support/TableRows.h"

#include "TestDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Ferrox::Program;
using Ferrox::String;
using Ferrox::juce_ext::AudioApplication;
using Ferrox::juce_ext::AudioApplicationEditor;
using Ferrox::juce_ext::ComponentResizeHelper;
using Ferrox::testing::testDescriptor;

/** Gain (default 0.25) and Bright (a switch, default off). */
Program makePrototype()
{
    Program program("Default", 2, "Amp");
    program.addParameter(0, "Gain", 0.25f, Ferrox::ParameterRange {}, "Input Gain");
    program.addParameter(1, "Bright", 0.0f, Ferrox::ParameterRange {});
    return program;
}

class TestApplication : public AudioApplication
{
public:
    TestApplication()
        : AudioApplication(&testDescriptor())
    {
        // Parameters are registered first, then the bank is added as the current one, and applying
        // comes last because it pushes that bank's current program to the registered parameters.
        registerParameters(makePrototype());
        Ferrox::testing::setUpBanks(*this)->addOrReplaceProgramBank(
            Ferrox::ProgramBank("Factory", makePrototype(), testDescriptor()), true);
        applyCurrentProgram();
    }

    Ferrox::AudioApplicationDescriptor* getApplicationDescriptor() override { return &testDescriptor(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

/** Records the hooks; its refreshAll() shows the Gain parameter on the slider, as views do. */
class ProbeEditor : public AudioApplicationEditor
{
public:
    explicit ProbeEditor(TestApplication& application)
        : AudioApplicationEditor(application, "Probe")
    {
        // The range has to be set before the binding, which works out the double-click value in
        // slider units: the default 0.25 becomes 2.5 on 0 .. 10.
        gain.setRange(0.0, 10.0);
        gain.setSliderStyle(juce::Slider::LinearHorizontal);
        gain.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        addAndBind(&gain, 0);
        // A bound button sends its toggle state, so a click has to flip that state for the
        // parameter to move.
        bright.setClickingTogglesState(true);
        addAndBind(&bright, 1);
        // Sizing comes last, when both children are in place, because it leads to onResized(),
        // which lays them out.
        setSize(200, 100);
    }

    void refreshAll() override
    {
        ++numFullRefreshes;
        const auto* parameter = getApplication().getParameters()[0];
        // Shown without a notification; otherwise each refresh would send the value back to the
        // parameter as if the user had moved the slider.
        gain.setValue(parameter->getValue() * gain.getMaximum(), juce::dontSendNotification);
    }
    void refreshFast() override { ++numFastRefreshes; }
    void onResized() override
    {
        ++numResizes;
        gain.setBounds(0, 40, getWidth(), 20);
        bright.setBounds(0, 0, 30, 30);
    }
    void onVisibilityChanged() override { ++numVisibilityChanges; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    // What isOnScreen() answers, so a test without a window decides for itself whether timer ticks
    // count.
    bool onScreen = true;
    int numFullRefreshes = 0;
    int numFastRefreshes = 0;
    int numResizes = 0;
    int numVisibilityChanges = 0;
    juce::Slider gain;
    juce::ToggleButton bright { "Bright" };

protected:
    bool isOnScreen() const override { return onScreen; }
};

/** Records change gestures of one host parameter. */
class GestureRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    // Values are ignored; a true in the list is the start of a gesture and a false its end.
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { gestures.push_back(starting); }
    std::vector<bool> gestures;
};

using Ferrox::test::pumpUntil;

class AudioApplicationEditorTest : public testing::Test
{
protected:
    juce::AudioProcessorParameter& parameter(int index) { return *application.getParameters()[index]; }
    float programValue(int index) { return application.copyCurrentProgram()->getParameterValue(index); }

    // Declared before the editor, which keeps a reference to it: members are destroyed in reverse
    // order, so the editor goes first.
    TestApplication application;
    ProbeEditor editor { application };
};

//==============================================================================
TEST_F(AudioApplicationEditorTest, ABoundSliderMovesItsParameterInOneGestureAndComesBackFromIt)
{
    GestureRecorder recorder;
    parameter(0).addListener(&recorder);

    EXPECT_EQ(editor.gain.getTitle(), juce::String("Input Gain"));
    EXPECT_TRUE(editor.gain.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ(editor.gain.getDoubleClickReturnValue(), 2.5) << "the default 0.25 in the slider's 0..10";
    EXPECT_TRUE(editor.gain.isVisible());
    EXPECT_EQ(editor.gain.getParentComponent(), &editor);

    // The drag callbacks are called by hand, as a mouse drag would do. They open and close the
    // gesture around the change, which is why the recorder sees one true and one false and the
    // history gains one action.
    editor.gain.onDragStart();
    editor.gain.setValue(7.5, juce::sendNotificationSync);
    editor.gain.onDragEnd();

    EXPECT_FLOAT_EQ(parameter(0).getValue(), 0.75f);
    EXPECT_FLOAT_EQ(programValue(0), 0.75f) << "the host-notifying setter reached the program";
    EXPECT_EQ(recorder.gestures, (std::vector<bool> { true, false }));
    EXPECT_EQ(application.undoRedoHandler.getNumActions(), 1) << "one drag, one undo step";

    // A change from the host reaches the slider on the next full refresh.
    parameter(0).setValueNotifyingHost(0.4f);
    // The slider follows the host only when a full refresh runs; the change alone doesn't touch
    // it.
    editor.refreshControls(false);
    EXPECT_DOUBLE_EQ(editor.gain.getValue(), 0.4f * 10.0);
    EXPECT_FLOAT_EQ(parameter(0).getValue(), 0.4f) << "showing the value does not send it back";
    parameter(0).removeListener(&recorder);
}

TEST_F(AudioApplicationEditorTest, ABoundButtonSetsItsParameterFromItsToggleState)
{
    GestureRecorder recorder;
    parameter(1).addListener(&recorder);
    EXPECT_EQ(editor.bright.getTitle(), juce::String("Bright"));

    // triggerClick() posts a message instead of clicking at once, so the test pumps until the
    // start and the end of the gesture have both arrived.
    editor.bright.triggerClick();
    ASSERT_TRUE(pumpUntil([&recorder] { return recorder.gestures.size() == 2; }));
    EXPECT_TRUE(editor.bright.getToggleState());
    EXPECT_FLOAT_EQ(parameter(1).getValue(), 1.0f);
    EXPECT_FLOAT_EQ(programValue(1), 1.0f);

    editor.bright.triggerClick();
    ASSERT_TRUE(pumpUntil([&recorder] { return recorder.gestures.size() == 4; }));
    EXPECT_FLOAT_EQ(parameter(1).getValue(), 0.0f);
    EXPECT_EQ(recorder.gestures, (std::vector<bool> { true, false, true, false }));
    parameter(1).removeListener(&recorder);
}

TEST_F(AudioApplicationEditorTest, BindingsToUnknownParametersAreIgnored)
{
    juce::Slider slider;
    slider.setRange(0.0, 1.0);
    juce::TextButton button;
    // Index 2 is one past the last parameter and -1 lies before the first. The controls are still
    // added and shown, but no callback is installed, so the later setValue() reaches nothing.
    editor.addMakeVisibleAndBind(&slider, 2);
    editor.addMakeVisibleAndBind(&button, -1);

    EXPECT_TRUE(slider.isVisible());
    EXPECT_FALSE(slider.onValueChange);
    EXPECT_FALSE(button.onClick);
    slider.setValue(0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(parameter(0).getValue(), 0.25f);
    EXPECT_FLOAT_EQ(parameter(1).getValue(), 0.0f);
    // The controls are locals of this test and leave the editor before they are destroyed.
    editor.removeChildComponent(&slider);
    editor.removeChildComponent(&button);
}

TEST_F(AudioApplicationEditorTest, ListenedControlsAreAddedShownOrHidden)
{
    struct Listening : ProbeEditor
    {
        using ProbeEditor::ProbeEditor;
        void comboBoxChanged(juce::ComboBox*) override { ++numComboChanges; }
        int numComboChanges = 0;
    } listening { application };
    juce::ComboBox shown;
    juce::ComboBox hidden;
    shown.addItem("A", 1);
    shown.addItem("B", 2);
    // The index -1 names no parameter: the combo box is added and listened to without being bound,
    // and the selection below arrives through comboBoxChanged().
    listening.addMakeVisibleAndListen(&shown, -1);
    listening.addChildAndListen(&hidden, -1);

    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(hidden.getParentComponent(), &listening);
    shown.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(listening.numComboChanges, 1);
}

//==============================================================================
struct RefreshRow
{
    const char* name;
    int divider;
    int ticks;
    int fastRefreshes;
    int fullRefreshes;
};

class AudioApplicationEditorRefreshTest : public AudioApplicationEditorTest,
                                          public testing::WithParamInterface<RefreshRow>
{
};

TEST_P(AudioApplicationEditorRefreshTest, TicksRefreshFastAndEveryDividerthTickFully)
{
    const auto& row = GetParam();
    editor.setFullRefreshDivider(row.divider);
    // Counted from here, since building the editor may already have refreshed it; the fast count
    // and the refresh counter are expected to start from zero.
    const int fullBefore = editor.numFullRefreshes;
    for (int i = 0; i < row.ticks; ++i)
        editor.timerCallback();
    EXPECT_EQ(editor.numFastRefreshes, row.fastRefreshes);
    EXPECT_EQ(editor.numFullRefreshes - fullBefore, row.fullRefreshes);
    EXPECT_EQ(editor.getRefreshCounter(), (std::uint64_t)row.ticks);
}

// With a divider of 3, seven ticks give seven fast refreshes and full ones on ticks 3 and 6. A
// divider of 0 behaves like 1 instead of dividing by zero.
const RefreshRow refreshRows[] = {
    { "DefaultDividerRefreshesFullyEveryTick", 1, 4, 4, 4 },
    { "DividerThreeTwoTicks", 3, 2, 2, 0 },
    { "DividerThreeThirdTick", 3, 3, 3, 1 },
    { "DividerThreeSevenTicks", 3, 7, 7, 2 },
    { "DividerBelowOneCountsAsOne", 0, 2, 2, 2 },
};

INSTANTIATE_TEST_SUITE_P(Rows, AudioApplicationEditorRefreshTest, testing::ValuesIn(refreshRows), rowName);

TEST_F(AudioApplicationEditorTest, OffScreenOnlyAForcedRefreshRuns)
{
    editor.onScreen = false;
    // An off-screen tick is dropped entirely: it neither refreshes nor advances the counter, so it
    // doesn't bring the next full refresh closer.
    editor.timerCallback();
    EXPECT_EQ(editor.numFastRefreshes, 0);
    EXPECT_EQ(editor.getRefreshCounter(), 0u);

    const int fullBefore = editor.numFullRefreshes;
    editor.refreshControls(true);
    EXPECT_EQ(editor.numFastRefreshes, 1);
    EXPECT_EQ(editor.numFullRefreshes, fullBefore + 1);
    EXPECT_EQ(editor.getRefreshCounter(), 1u);
}

TEST_F(AudioApplicationEditorTest, BecomingVisibleRefreshesFullyAndHidingOnlyNotifies)
{
    // Puts the editor in a known state before the counts are taken, because JUCE's setVisible()
    // does nothing when the state is unchanged.
    editor.setVisible(true);
    const int fullBefore = editor.numFullRefreshes;
    const int changesBefore = editor.numVisibilityChanges;
    editor.setVisible(false);
    EXPECT_EQ(editor.numFullRefreshes, fullBefore);
    EXPECT_EQ(editor.numVisibilityChanges, changesBefore + 1);
    editor.setVisible(true);
    EXPECT_EQ(editor.numFullRefreshes, fullBefore + 1);
    EXPECT_EQ(editor.numVisibilityChanges, changesBefore + 2);
}

TEST_F(AudioApplicationEditorTest, PaintsHeadlessIntoAnImageAndShowsTheSliderValue)
{
    auto paint = [this]
    {
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
        return image;
    };
    auto differsFromBackground = [](const juce::Image& image, int x, int y)
    { return image.getPixelAt(x, y) != juce::Colours::black; };

    // Setting the parameter doesn't move the slider by itself, so each picture is taken after a
    // forced refresh.
    parameter(0).setValueNotifyingHost(0.0f);
    editor.refreshControls(true);
    const auto atZero = paint();
    parameter(0).setValueNotifyingHost(1.0f);
    editor.refreshControls(true);
    const auto atFull = paint();

    // (150, 90) lies below the slider, which covers rows 40 to 59, and away from the button in the
    // top left 30 x 30.
    EXPECT_EQ(atZero.getPixelAt(150, 90), juce::Colours::black) << "the editor's own background";
    bool sliderDrawn = false;
    bool valueShown = false;
    // Scans the slider's own strip, 200 x 20 pixels. One flag asks whether it paints at all at
    // zero, the other whether the picture changes between the two values.
    for (int x = 0; x < editor.getWidth(); ++x)
        for (int y = 40; y < 60; ++y)
        {
            sliderDrawn = sliderDrawn || differsFromBackground(atZero, x, y);
            valueShown = valueShown || atZero.getPixelAt(x, y) != atFull.getPixelAt(x, y);
        }
    EXPECT_TRUE(sliderDrawn);
    EXPECT_TRUE(valueShown) << "a parameter change repaints the slider at its new value";
}

//==============================================================================
TEST_F(AudioApplicationEditorTest, TheResizeHelperIsMadeOnceOnTheFirstDesignSize)
{
    EXPECT_EQ(editor.getResizeHelper(), nullptr);
    const int resizesBefore = editor.numResizes;
    editor.enableResizeHelper(1000, 700);
    ASSERT_NE(editor.getResizeHelper(), nullptr);
    EXPECT_EQ(editor.getBounds().getWidth(), 1000);
    EXPECT_EQ(editor.getHeight(), 700);
    EXPECT_GT(editor.numResizes, resizesBefore) << "resized() calls onResized()";

    auto* helper = editor.getResizeHelper();
    // The first call fixed the design size, so this one keeps the same helper and leaves both the
    // base width and the editor's size at the first values.
    editor.enableResizeHelper(800, 600);
    EXPECT_EQ(editor.getResizeHelper(), helper);
    EXPECT_EQ(helper->getBaseWidth(), 1000);
    EXPECT_EQ(editor.getWidth(), 1000);
}

TEST_F(AudioApplicationEditorTest, TheResizeHelperScalesFromTheRecordedSize)
{
    editor.enableResizeHelper(1000, 700);
    auto& helper = *editor.getResizeHelper();
    juce::Component child;
    child.setSize(100, 40);

    // Only the width grows, and the factor is 1500 / 1000 = 1.5: the scale follows the width
    // alone.
    editor.setSize(1500, 700);
    EXPECT_DOUBLE_EQ(helper.getScaleFactor(), 1.5);
    helper.setScaledBounds(child, 10, 20);
    // 10 and 20 become 15 and 30, and the size 100 x 40 becomes 150 x 60. The unscaled size is
    // recorded on this first use, so changing the child's size afterwards has no influence on the
    // next call.
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 30, 150, 60));
    child.setSize(50, 50);
    helper.setScaledBounds(child, 10, 20);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 30, 150, 60)) << "still scaled from its first size";

    helper.setScaledBounds(child, 10, 20, 20, 10);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 30, 30, 15)) << "a given size is recorded";
    helper.setRecordedSize(child, 100, 40);
    helper.setScaledPosition(child, 4, 6);
    // 4 * 1.5 = 6 and 6 * 1.5 = 9; the newly recorded 100 x 40 isn't applied until bounds are
    // asked for, so 30 x 15 stays.
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(6, 9, 30, 15)) << "a position alone keeps the size";

    juce::Label label;
    helper.setScaledFontHeight(label, 12.0f);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 18.0f);
}

TEST_F(AudioApplicationEditorTest, StretchedBoundsTakeThePositionFromBothRatiosTruncated)
{
    editor.enableResizeHelper(1000, 700);
    auto& helper = *editor.getResizeHelper();
    juce::Component child;

    editor.setSize(1300, 1400);
    helper.setScaledBoundsStretched(child, 9, 20, 100, 40);
    // x = 9 * 1300 / 1000 = 11.7 -> 11 and y = 20 * 1400 / 700 = 40; the size follows the width ratio 1.3.
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(11, 40, 130, 52));

    helper.setScaledBounds(child, 9, 20);
    // 9 * 1.3 = 11.7 rounds to 12 here, where the stretched call cut it to 11, and y is 20 * 1.3 =
    // 26 instead of 40.
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(12, 26, 130, 52)) << "rounded, and y follows the width";

    juce::Component fresh;
    fresh.setSize(10, 10);
    helper.setScaledBoundsStretched(fresh, 0, 7);
    // y is 7 * 1400 / 700 = 14, while both sides of the size use the width ratio: 10 * 1.3 = 13.
    EXPECT_EQ(fresh.getBounds(), juce::Rectangle<int>(0, 14, 13, 13)) << "the current size is recorded";
}

} // namespace
