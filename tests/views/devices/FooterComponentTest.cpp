/*
 * Checks the footer bar, its input-level pop-up and its transpose pop-up against a fake processor.
 * The tests write session metadata, program metadata or host parameters, call refreshAll() so that
 * the components read them, and then look at knobs, labels and buttons; in the other direction
 * they click or type and look at what was stored. RecordingEditor is the footer's parent and
 * records the view changes the footer asks for. Input and output levels are stored as 0 to 1 and
 * shown as value * 48 - 24 dB, so 0.75 reads "12.0 dB".
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "editor/BrevantLookAndFeel.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/FooterNavigation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
using Ferrox::String;
using Ferrox::Variant;

/** Hosts the footer and plays the editor's navigation. */
class RecordingEditor : public Component, public FooterNavigation
{
public:
    void showDeviceView(int v) override { view = v; }
    int getCurrentDeviceView() const override { return view; }
    bool isTraceBrowserShown() const override { return traceBrowser; }
    // Keeps only whether the browser is shown; the other two arguments do not matter to these
    // tests.
    void showTraceBrowser(bool shown, int, bool) override { traceBrowser = shown; }
    int view = 1;
    bool traceBrowser = false;
};

// The footer is handed the processor but not the editor, so it reaches the navigation through its
// parent. A test that clicks a view button depends on the footer having been added to the editor
// first.
class FooterTest : public ::testing::Test
{
protected:
    // Starts with a stereo program and no lock. "LockedRoutingNone" is the stored text for an open
    // lock, and the lock tests compare against it.
    FooterTest()
    {
        (void)processor.setProgramMetadata("Routing", Variant("Stereo"));
        (void)processor.setSessionMetadata(String("LockedRouting"), Variant("LockedRoutingNone"));
        editor.setSize(1093, 104);
        editor.addAndMakeVisible(footer);
        // The metadata was written after the footer had been built, so the controls are brought in
        // line with it here.
        footer.refreshAll();
    }

    juce::String session(const char* key)
    {
        return processor.getSessionMetadata(String(key)).getString().toJuceString();
    }
    juce::String routing() { return processor.getProgramMetadata(String("Routing")).getString().toJuceString(); }
    // Stands in for a mouse click without the message loop: the toggle state changes first, as in
    // a real click, and then the footer's handler runs directly, so a test can check the result on
    // its next line.
    void click(Button& b)
    {
        // No notification, or the footer could hear of the same click twice.
        if (b.getClickingTogglesState())
            b.setToggleState(!b.getToggleState(), dontSendNotification);
        footer.buttonClicked(&b);
    }

    // Declared first, so it exists before the components are built and outlives them.
    Ferrox::test::ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    RecordingEditor editor;
    // Declared last because it refers to the processor and sits in the editor: members are
    // destroyed in reverse order, so it goes before both.
    FooterComponent footer { processor, "Footer" };
};

TEST(FooterColumns, ColumnCentres)
{
    // Columns are 91 px apart, starting at 90: column 3 is centred at 90 + 273 = 363.
    for (int c = 0; c <= 10; ++c)
        EXPECT_EQ(FooterComponent::columnX((float)c), 90 + 91 * c) << c;
}

// The gate text runs linearly from -92 dB to 0 dB, so 0.5 gives -46.0, with "OFF" for values below
// 1e-9. The semitone text splits 0 to 1 into 25 equal steps of 0.04: 0.5 * 25 = 12.5 falls in step
// 12, and 12 - 12 = 0.
TEST(FooterLabels, GateAndSemitoneTexts)
{
    EXPECT_EQ(FooterComponent::gateText(0.0f), "OFF");
    EXPECT_EQ(FooterComponent::gateText(0.9e-9f), "OFF");
    EXPECT_EQ(FooterComponent::gateText(1.0e-9f), "-92.0 dB");
    EXPECT_EQ(FooterComponent::gateText(1.0f), "0.0 dB");
    EXPECT_EQ(FooterComponent::gateText(0.5f), "-46.0 dB");
    // The last step starts at 0.96. The value 1.0 would land in a step 25 that does not exist, so
    // it has to be held at "12".
    for (float v : { 0.96f, 0.98f, 1.0f })
        EXPECT_EQ(FooterComponent::semitoneText(v), "12") << v;
    for (float v : { 0.0f, 0.02f, 0.0399f })
        EXPECT_EQ(FooterComponent::semitoneText(v), "-12") << v;
    EXPECT_EQ(FooterComponent::semitoneText(0.5f), "0");
}

// Host parameter 9 is the value that the second click flips. The expected value is worked out from
// the starting one, so the test holds whichever way the section starts.
TEST_F(FooterTest, EqOnTheEqViewTogglesTheSectionAndFromElsewhereOnlySwitches)
{
    const float before = processor.hostParameter(9);
    click(footer.getViewButton(FooterComponent::eqButton));
    EXPECT_EQ(editor.view, 2);
    EXPECT_EQ(processor.hostParameter(9), before);
    click(footer.getViewButton(FooterComponent::eqButton));
    EXPECT_EQ(editor.view, 2);
    EXPECT_EQ(processor.hostParameter(9), before >= 0.5f ? 0.0f : 1.0f);
    // The second click would turn off a toggling button, yet the EQ view is still the current one,
    // so the button has to stay lit.
    EXPECT_TRUE(footer.getViewButton(FooterComponent::eqButton).getToggleState());

    footer.setCovered(true); // covered: a click only switches
    click(footer.getViewButton(FooterComponent::eqButton));
    EXPECT_EQ(processor.hostParameter(9), before >= 0.5f ? 0.0f : 1.0f);
}

// The tuner is view 5. Opening it closes the trace browser and remembers view 3, which the second
// click brings back together with its lit button.
TEST_F(FooterTest, TheTunerButtonReturnsToTheViewBeforeTheTuner)
{
    editor.view = 3;
    editor.traceBrowser = true;
    click(footer.getTunerButton());
    EXPECT_EQ(editor.view, 5);
    EXPECT_FALSE(editor.traceBrowser);
    EXPECT_TRUE(footer.getTunerButton().getToggleState());
    click(footer.getTunerButton());
    EXPECT_EQ(editor.view, 3);
    EXPECT_TRUE(footer.getViewButton(FooterComponent::effectsButton).getToggleState());
}

// With one input the selector shows 0 and cannot be used, but the program still holds "Stereo":
// once two inputs are back, the same refresh shows 1 again.
TEST_F(FooterTest, AMonoInputDisablesRouting)
{
    processor.inputChannels = 1;
    footer.refreshAll();
    EXPECT_FALSE(footer.getRoutingSelector().isEnabled());
    EXPECT_EQ(footer.getRoutingSelector().getValue(), 0.0);
    EXPECT_FALSE(footer.getIconButton(FooterComponent::lockRoutingButton).isEnabled());
    processor.inputChannels = 2;
    footer.refreshAll();
    EXPECT_TRUE(footer.getRoutingSelector().isEnabled());
    EXPECT_EQ(footer.getRoutingSelector().getValue(), 1.0);
}

// Locking copies the current routing into the session. Unlocking writes that copy back over
// whatever the preset load has set and clears the lock; both writes belong to one undo step, so a
// single undo brings back "Mono".
TEST_F(FooterTest, LockLoadUnlockWritesTheLockedRoutingAsOneUndoStep)
{
    auto& lock = footer.getIconButton(FooterComponent::lockRoutingButton);
    click(lock);
    EXPECT_EQ(session("LockedRouting"), "Stereo");
    footer.refreshAll();
    EXPECT_FALSE(footer.getRoutingSelector().isEnabled());
    (void)processor.setProgramMetadata("Routing", Variant("Mono")); // a preset load
    // Counted after the preset load, so that the difference belongs to the unlock alone.
    const int actions = processor.undoRedoHandler.getNumActions();
    click(lock);
    EXPECT_EQ(routing(), "Stereo");
    EXPECT_EQ(session("LockedRouting"), "LockedRoutingNone");
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), actions + 1);
    processor.undoRedoHandler.undo();
    EXPECT_EQ(routing(), "Mono");
}

// The stored text may not name a routing at all. Unlocking must then drop it without copying it
// into the program, and still clear the lock.
TEST_F(FooterTest, UnlockingAValueThatIsNoRoutingLeavesTheProgramAlone)
{
    auto& lock = footer.getIconButton(FooterComponent::lockRoutingButton);
    click(lock);
    (void)processor.setSessionMetadata(String("LockedRouting"), Variant("Quadraphonic"));
    click(lock);
    EXPECT_EQ(routing(), "Stereo");
    EXPECT_EQ(session("LockedRouting"), "LockedRoutingNone");
}

// Id 1 shows the continuous shift knob and id 2 the stepped semitone knob; exactly one of them is
// visible after a refresh.
TEST_F(FooterTest, TheShiftModeChoosesTheTransposeKnobAtTheNextRefresh)
{
    auto& box = footer.getTransposePopup().getShiftModeBox();
    box.setSelectedId(1, sendNotificationSync);
    footer.refreshAll();
    EXPECT_FALSE(footer.getSemitoneKnob().isVisible());
    EXPECT_TRUE(footer.getShiftKnob().isVisible());
    box.setSelectedId(2, sendNotificationSync);
    footer.refreshAll();
    EXPECT_TRUE(footer.getSemitoneKnob().isVisible());
    EXPECT_FALSE(footer.getShiftKnob().isVisible());
}

// The refresh switches the tuner off when nothing displays it, even if its status was set from
// elsewhere; view 1 is open here. The mini tuner is enough to switch it on again.
TEST_F(FooterTest, TheTunerRunsForTheTunerViewOrTheMiniTunerOnly)
{
    auto& tuner = processor.getGuitarTuner();
    (void)tuner.setParameterValue(Ferrox::GuitarTuner::status, 1.0f);
    footer.refreshAll();
    EXPECT_LT(tuner.getParameterValue(Ferrox::GuitarTuner::status), 0.5f);
    click(footer.getIconButton(FooterComponent::miniTunerButton));
    footer.refreshAll();
    EXPECT_GE(tuner.getParameterValue(Ferrox::GuitarTuner::status), 0.5f);
}

TEST_F(FooterTest, ValueLabelsFollowTheirKnobsAndShowTheStoredValues)
{
    (void)processor.setSessionMetadata(String("InputLevel"), Variant(0.75));
    (void)processor.setSessionMetadata(String("TransposeShift"), Variant(0.7));
    processor.setHostParameter(113, 0.25f);
    processor.setHostParameter(2, 0.0f);
    footer.refreshAll();

    struct Case
    {
        FooterComponent::ValueLabel label;
        Slider* knob;
        const char* text;
    };
    // One stored shift of 0.7 reads differently on the two transpose labels: 0.7 * 24 - 12 = 4.80,
    // while 0.7 * 25 = 17.5 falls in step 17, which is 5. Output 0.25 gives 0.25 * 48 - 24 = -12.0
    // dB. A null knob skips the check of the followed slider.
    const Case cases[] = {
        { FooterComponent::inputLabel, &footer.getInputKnob(), "12.0 dB" },
        { FooterComponent::outputLabel, nullptr, "-12.0 dB" },
        { FooterComponent::gateLabel, nullptr, "OFF" },
        { FooterComponent::shiftLabel, &footer.getShiftKnob(), "4.80" },
        { FooterComponent::semitoneLabel, &footer.getSemitoneKnob(), "5" },
    };
    for (const auto& c : cases)
    {
        auto& label = footer.getValueLabel(c.label);
        EXPECT_EQ(label.getText(), c.text) << c.label;
        EXPECT_EQ(label.getParentComponent(), &footer) << c.label;
        EXPECT_FALSE(label.isVisible()) << "shown only while the knob is handled";
        if (c.knob != nullptr)
        {
            EXPECT_EQ(label.getFollowedSlider(), c.knob) << c.label;
        }
    }
}

// A typed number has to become a knob value inside its own step, or the label would read back a
// neighbour. For "-3" that is step 9, from 0.36 up to 0.40; "30" is limited to 12.
TEST_F(FooterTest, TypedSemitonesLandInTheirFrame)
{
    auto& label = footer.getValueLabel(FooterComponent::semitoneLabel);
    for (const auto* typed : { "-12", "-3", "0", "7", "12", "30" })
    {
        label.showEditor();
        auto* box = label.getCurrentTextEditor();
        ASSERT_NE(box, nullptr);
        box->setText(typed, false);
        box->keyPressed(KeyPress(KeyPress::returnKey));
        // The editor may close only once messages have run, so the loop waits for that before it
        // reads the knob.
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return !label.isBeingEdited(); })) << typed;
        const auto expected = juce::String(jlimit(-12, 12, juce::String(typed).getIntValue()));
        EXPECT_EQ(FooterComponent::semitoneText((float)footer.getSemitoneKnob().getValue()), expected) << typed;
        EXPECT_DOUBLE_EQ(processor.getSessionMetadata(String("TransposeShift")).getDouble(),
                         footer.getSemitoneKnob().getValue())
            << typed;
    }
}

TEST_F(FooterTest, KnobStripsGiveTheSameKnobSizesInBothThemes)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    // Checks inside the loop do not abort the test, so the theme is put back below even after a
    // failure.
    for (const int theme : { 0, 1 })
    {
        laf.setThemeMode(theme, false);
        footer.updateTheme();
        footer.setBounds(0, 0, 1093, 104);
        // 150-px frames at 0.33 and 0.26; the transpose strip stands in for the shift knob at the same size.
        const auto size = [](Component& knob) { return knob.getBoundsInParent().getWidth(); };
        EXPECT_NEAR(size(footer.getInputKnob()), 49, 1) << theme;
        EXPECT_NEAR(footer.getInputKnob().getBoundsInParent().getHeight(), 49, 1) << theme;
        EXPECT_NEAR(size(footer.getShiftKnob()), 39, 1) << theme;
        EXPECT_NEAR(size(footer.getSemitoneKnob()), size(footer.getShiftKnob()), 1) << theme;
    }
    // The look-and-feel is shared by the whole process; later tests expect theme 0.
    laf.setThemeMode(0, false);
}

//==============================================================================
class InputLevelPopupTest : public ::testing::Test
{
protected:
    InputLevelPopupTest()
    {
        (void)processor.setSessionMetadata(String("InputLevel"), Variant(0.5));
        parent.addAndMakeVisible(popup);
    }

    double level() { return processor.getSessionMetadata(String("InputLevel")).getDouble(); }

    Ferrox::test::ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    Component parent;
    InputLevelListenerComponent popup { processor };
};

// A peak of 0.5 is -6.02 dB, so reaching -6 dB takes 0.0206 dB of gain, stored as (0.0206 + 24) /
// 48 = 0.50043. Only a louder peak than the best one so far moves the level.
TEST_F(InputLevelPopupTest, APeakIsBroughtToMinusSixDecibels)
{
    processor.rawInputPeak = 0.5f;
    popup.refreshAll();
    EXPECT_NEAR(level(), (20.0 * std::log10(2.0) - 6.0 + 24.0) / 48.0, 1e-6);
    EXPECT_NEAR(level(), 0.5004, 1e-4);
    processor.rawInputPeak = 0.25f; // quieter: nothing changes
    const double kept = level();
    popup.refreshAll();
    EXPECT_EQ(level(), kept);
}

// Choosing another pickup type forgets both the raw and the best peak; otherwise the equal peak
// that follows would not count as louder. The gain then rises by a factor of two, from 0.0206 to
// 6.0412 dB, and the tolerance is tight enough to tell 6.0206 from a round 6.
TEST_F(InputLevelPopupTest, HighOutputRestartsAndSetsSixDecibelsMore)
{
    processor.rawInputPeak = 0.5f;
    popup.refreshAll();
    const double medium = level() * 48.0 - 24.0;
    processor.rawInputPeak = 0.5f;
    popup.getPickupTypeBox().setSelectedId(3, sendNotificationSync);
    EXPECT_EQ(processor.rawInputPeak, 0.0f);
    EXPECT_EQ(popup.getBestPeak(), 0.0f);
    processor.rawInputPeak = 0.5f;
    popup.refreshAll();
    EXPECT_NEAR(level() * 48.0 - 24.0 - medium, 20.0 * std::log10(2.0), 1e-4);
}

TEST_F(InputLevelPopupTest, LevelTextsAndEachOpeningRestarts)
{
    (void)processor.setSessionMetadata(String("InputLevel"), Variant(0.0));
    popup.refreshAll();
    EXPECT_EQ(popup.getLevelText().getText(), "-24.0 dB");
    (void)processor.setSessionMetadata(String("InputLevel"), Variant(1.0));
    popup.refreshAll();
    EXPECT_EQ(popup.getLevelText().getText(), "24.0 dB");

    processor.rawInputPeak = 0.5f;
    popup.refreshAll();
    Component second;
    processor.rawInputPeak = 0.3f;
    // Adding the popup to another parent counts as opening it again, which clears both peaks. The
    // popup belongs to the fixture and outlives this parent.
    second.addAndMakeVisible(popup); // a new opening
    EXPECT_EQ(processor.rawInputPeak, 0.0f);
    EXPECT_EQ(popup.getBestPeak(), 0.0f);
}

// The item ids do not follow the order in the list (3, 2, 4), so code must select by id and not by
// index. A stored text that matches no item leaves the selection as it was.
TEST(TransposePopup, AlgorithmIdsAndStoredTexts)
{
    FakeBrevantProcessor processor;
    TransposeSettingsComponent popup(processor);
    auto& box = popup.getAlgorithmBox();
    ASSERT_EQ(box.getNumItems(), 3);
    EXPECT_EQ(box.getItemId(0), 3);
    EXPECT_EQ(box.getItemId(1), 2);
    EXPECT_EQ(box.getItemId(2), 4);
    EXPECT_EQ(box.getSelectedId(), 4);
    box.setSelectedId(2, sendNotificationSync);
    EXPECT_EQ(processor.getSessionMetadata(String("TransposeAlgorithm")).getString().toJuceString(),
              "VuvavEzev MQ / ML");
    (void)processor.setSessionMetadata(String("TransposeAlgorithm"), Variant("VuvavEzev HQ / HL"));
    popup.refreshAll();
    EXPECT_EQ(box.getSelectedId(), 3);
    (void)processor.setSessionMetadata(String("TransposeAlgorithm"), Variant("Unknown"));
    popup.refreshAll();
    EXPECT_EQ(box.getSelectedId(), 3);
}

TEST_F(FooterTest, Screenshot)
{
    const File dir(BREVANT_SCREENSHOT_DIR);
    ASSERT_TRUE(dir.createDirectory());
    auto image = Ferrox::test::paintComponent(footer, Colours::black);
    FileOutputStream out(dir.getChildFile("footer.png"));
    // The stream opens an existing file at its end. Without going back and truncating, a second
    // run would append its picture behind the old one.
    out.setPosition(0);
    out.truncate();
    ASSERT_TRUE(PNGImageFormat().writeImageToStream(image, out));
}
} // namespace
