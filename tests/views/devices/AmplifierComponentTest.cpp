/*
 * Checks the amplifier view against a fake processor. A test changes metadata, host parameters or
 * the trace in the slot, calls refreshAll(), and then reads the state of the widgets; in the other
 * direction it operates a widget and reads what reached the processor or the navigation interface.
 * The fixture starts with a placeholder trace in the slot, and the parameterized tests reuse it
 * with tables of modes and tone stacks.
 */
#include "ViewTestFixtures.h"
#include "support/TableRows.h"
#include "views/support/FakeBrevantProcessor.h"

#include "framework/Program.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/DeviceViewNavigation.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
// Builds a trace with the two metadata entries these tests vary: the type, which decides the
// cabinet view shown, and the uuid, which the trace browser is asked to select.
std::unique_ptr<Ferrox::Program> traceProgram(const char* name, const char* traceType, const char* uuid)
{
    auto program = std::make_unique<Ferrox::Program>(name, 0, "Trace");
    program->addMetadata("TraceType", Ferrox::Variant(traceType));
    program->addMetadata("TraceUuid", Ferrox::Variant(uuid));
    return program;
}

/** Records the navigation calls of the views inside it. */
class RecordingNavigation : public Component, public DeviceViewNavigation
{
public:
    void showTraceBrowser(bool shown, int slot, bool reset) override
    {
        // Flags are written as 0 or 1, so showing slot 4 with a reset is recorded as "show 1 4 1".
        // One list for both calls also lets a test check their order.
        calls.add("show " + String((int)shown) + " " + String(slot) + " " + String((int)reset));
    }
    void selectTraceInBrowser(const String& uuid) override { calls.add("select '" + uuid + "'"); }
    StringArray calls;
};

class AmplifierComponentTest : public ::testing::Test
{
protected:
    AmplifierComponentTest()
    {
        // A trace named "Default" stands for an empty slot: the button shows "<Empty>" for it, and
        // the browser is asked to select an empty uuid.
        processor.setTraceSlotProgram("TracerAmpTrace", traceProgram("Default", "Cab", "uuid-1"));
    }

    // The view is built on demand so that a test can first choose the tone control service. A
    // second call would destroy the view that an earlier reference points to.
    AmplifierComponent& makeView(std::function<int(const Ferrox::Program*)> toneControls = {})
    {
        AmplifierComponent::Services services;
        services.toneControlCount = std::move(toneControls);
        view = std::make_unique<AmplifierComponent>(processor, services);
        return *view;
    }

    void selectTracerAmp(bool tracer)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(processor.setProgramMetadata("AmpType", Ferrox::Variant(tracer ? "TracerAmp" : "BrevantAmp")).ok);
    }

    // Members are destroyed in reverse order, so the view goes first, while the processor it
    // refers to and the archive images still exist.
    Ferrox::test::ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    std::unique_ptr<AmplifierComponent> view;
};

// One combination of amp type and amp mode, with the visibility expected of the two groups of
// controls.
struct ModeRow
{
    const char* name;
    bool tracer;
    int ampMode;
    bool biasAndSag, traceControls;
};

class AmplifierModeTest : public AmplifierComponentTest, public ::testing::WithParamInterface<ModeRow>
{
};

TEST_P(AmplifierModeTest, ControlsFollowTheTracerAmpAndTheAmpMode)
{
    const auto& row = GetParam();
    // The view is made before the state changes, so the expectations hold only if refreshAll()
    // picks up both the amp type and the mode.
    auto& amp = makeView();
    selectTracerAmp(row.tracer);
    processor.ampMode = row.ampMode;
    amp.refreshAll();
    EXPECT_EQ(amp.getKnob(AmplifierComponent::bias)->isVisible(), row.biasAndSag);
    EXPECT_EQ(amp.getKnob(AmplifierComponent::sag)->isVisible(), row.biasAndSag);
    EXPECT_EQ(amp.getStatusSwitch().isVisible(), row.traceControls);
    EXPECT_EQ(amp.getTraceButton().isVisible(), row.traceControls);
}

// Bias and sag show only for the product amp. The trace controls need the tracer amp and a mode
// other than 1: modes 0 and 3 show them, while mode 1 hides both groups.
INSTANTIATE_TEST_SUITE_P(Modes, AmplifierModeTest,
                         ::testing::Values(ModeRow { "ProductAmp", false, 0, true, false },
                                           ModeRow { "TracerOnPackPresetMode0", true, 0, false, true },
                                           ModeRow { "TracerPackPresetMode1", true, 1, false, false },
                                           ModeRow { "TraceWithoutPresetMode3", true, 3, false, true }),
                         rowName);

TEST_F(AmplifierComponentTest, StatusOffDisablesTheTraceButtonAndADefaultTraceShowsEmpty)
{
    auto& amp = makeView();
    selectTracerAmp(true);
    // With the status off the button stays visible but cannot be used; the switch shows the same
    // parameter.
    processor.setHostParameter(AmplifierComponent::statusParameter, 0.0f);
    amp.refreshAll();
    EXPECT_TRUE(amp.getTraceButton().isVisible());
    EXPECT_FALSE(amp.getTraceButton().isEnabled());
    EXPECT_FALSE(amp.getStatusSwitch().getToggleState());
    EXPECT_EQ(amp.getTraceButton().getButtonText(), "<Empty>");

    processor.setHostParameter(AmplifierComponent::statusParameter, 1.0f);
    processor.setTraceSlotProgram("TracerAmpTrace", traceProgram("Plexi Crunch", "Amp", "uuid-2"));
    amp.refreshAll();
    EXPECT_TRUE(amp.getTraceButton().isEnabled());
    EXPECT_TRUE(amp.getStatusSwitch().getToggleState());
    EXPECT_EQ(amp.getTraceButton().getButtonText(), "Plexi Crunch");
}

// The number of tone controls the service reports for a trace, and which knobs that should enable.
struct ToneRow
{
    const char* name;
    int controls;
    bool bass, middle;
};

class AmplifierToneStackTest : public AmplifierComponentTest, public ::testing::WithParamInterface<ToneRow>
{
};

TEST_P(AmplifierToneStackTest, BassAndMiddleFollowTheTraceToneStack)
{
    const auto& row = GetParam();
    // The lambda stands in for the service that counts tone controls. It also checks that the view
    // passes the slot's trace, not null.
    auto& amp = makeView(
        [&](const Ferrox::Program* trace)
        {
            EXPECT_NE(trace, nullptr);
            return row.controls;
        });
    selectTracerAmp(true);
    amp.refreshAll();
    for (const auto& [knob, enabled] : { std::pair { (int)AmplifierComponent::bass, row.bass },
                                         std::pair { (int)AmplifierComponent::middle, row.middle } })
    {
        EXPECT_EQ(amp.getKnob(knob)->isEnabled(), enabled) << knob;
        // Alpha 0.3 is 76.5 of 255 and is stored as a whole step, so it reads back as about 0.298
        // or 0.302. The tolerance covers either.
        EXPECT_NEAR(amp.getKnob(knob)->getAlpha(), enabled ? 1.0f : 0.3f, 0.005f) << knob; // alpha is 8-bit
    }

    // The limits belong to the trace: back on the product amp, the middle knob is fully enabled
    // even in the rows that had switched it off.
    selectTracerAmp(false);
    amp.refreshAll();
    EXPECT_TRUE(amp.getKnob(AmplifierComponent::middle)->isEnabled());
    EXPECT_FLOAT_EQ(amp.getKnob(AmplifierComponent::middle)->getAlpha(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(ToneStacks, AmplifierToneStackTest,
                         ::testing::Values(ToneRow { "None", 0, false, false }, ToneRow { "One", 1, true, false },
                                           ToneRow { "Two", 2, true, true }),
                         rowName);

TEST_F(AmplifierComponentTest, DoubleClickSetsSagToZeroAndTheOthersToTheMiddle)
{
    auto& amp = makeView();
    const ModifierKeys left(ModifierKeys::leftButtonModifier);
    for (int row = 0; row < AmplifierComponent::numKnobs; ++row)
    {
        auto& knob = *amp.getKnob(row);
        // Starting at 0.9, away from both reset values, makes the double click cause a visible
        // change on each knob.
        knob.setValue(0.9, sendNotificationSync);
        knob.mouseDoubleClick(Ferrox::test::mouseEventOn(knob, left, 2));
        const double expected = row == AmplifierComponent::sag ? 0.0 : 0.5;
        EXPECT_DOUBLE_EQ(knob.getValue(), expected) << amp.getControlTable()[(size_t)row].role;
        // The reset must also reach the host parameter, not just the knob. The control table row
        // with the same index names that parameter.
        EXPECT_FLOAT_EQ(processor.hostParameter(amp.getControlTable()[(size_t)row].parameter), (float)expected);
    }
}

TEST_F(AmplifierComponentTest, LaysOutAtTheTablePositions)
{
    auto& amp = makeView();
    EXPECT_EQ(amp.getName(), "AmpView");
    EXPECT_EQ(amp.getWidth(), 1089);
    EXPECT_EQ(amp.getHeight(), 637);
    EXPECT_TRUE(amp.isOpaque());
    // The value labels of bias and sag share one position.
    EXPECT_EQ(amp.getValueLabel(AmplifierComponent::bias)->getBounds().getCentre(), Point<int>(895, 144));
    EXPECT_EQ(amp.getValueLabel(AmplifierComponent::sag)->getBounds().getCentre(), Point<int>(895, 144));
    // An 18 by 18 square centred on (381, 19) has its top left corner at (372, 10).
    EXPECT_EQ(amp.getStatusSwitch().getBounds(), Rectangle<int>(18, 18).withCentre({ 381, 19 }));
    EXPECT_EQ(amp.getTraceButton().getBounds(), Rectangle<int>(300, 18).withCentre({ 544, 19 }));
    EXPECT_EQ(amp.getStatusSwitch().getName(), "buttonNeuralTracerAmpStatus");
    EXPECT_EQ(amp.getStatusSwitch().getMidiLearnTarget().parameterIndex, 40);
    // The cabinet views fill the view behind everything else.
    EXPECT_EQ(amp.getSingleCabinetView().getBounds(), amp.getLocalBounds());
    // Child index 0 is the back-most. Both cabinet views must hold indices 0 and 1, or they would
    // cover the controls.
    EXPECT_EQ(amp.getIndexOfChildComponent(&amp.getSingleCabinetView()) < 2, true);
    EXPECT_EQ(amp.getIndexOfChildComponent(&amp.getDualCabinetView()) < 2, true);
    EXPECT_EQ(amp.getSingleCabinetView().getName(), "CabinetV1View");

    // 1089 x 637 times 1.25 is 1361.25 x 796.25, cut here to whole pixels.
    amp.setSize(1361, 796); // f = 1.25
    EXPECT_EQ(amp.getValueLabel(AmplifierComponent::gain)->getBounds().getCentre(),
              Point<int>(326, 180)); // 261 x 1.25 = 326.25, 144 x 1.25 = 180
}

// The fixture's trace has type "Cab" and shows the single view; "Stomp + Amp" names an amp, so the
// dual view replaces it. Exactly one of the two is visible each time.
TEST_F(AmplifierComponentTest, CabinetViewsFollowWhetherTheTraceIncludesAnAmp)
{
    auto& amp = makeView();
    selectTracerAmp(true);
    amp.refreshAll();
    EXPECT_TRUE(amp.getSingleCabinetView().isVisible());
    EXPECT_FALSE(amp.getDualCabinetView().isVisible());
    processor.setTraceSlotProgram("TracerAmpTrace", traceProgram("Lead", "Stomp + Amp", "uuid-3"));
    amp.refreshAll();
    EXPECT_FALSE(amp.getSingleCabinetView().isVisible());
    EXPECT_TRUE(amp.getDualCabinetView().isVisible());
}

TEST_F(AmplifierComponentTest, TraceButtonOpensTheBrowserForTheAmpSlot)
{
    auto& amp = makeView();
    // triggerClick() posts the click, so the loop has to run before the test can go on. Later
    // clicks call buttonClicked() directly and take effect at once.
    amp.getTraceButton().triggerClick();
    Ferrox::test::pumpFor(20); // without an editor the click does nothing

    RecordingNavigation editor;
    editor.addAndMakeVisible(amp);
    amp.buttonClicked(&amp.getTraceButton());
    processor.setTraceSlotProgram("TracerAmpTrace", traceProgram("Lead", "Amp", "uuid-4"));
    ASSERT_TRUE(processor.setProgramMetadata("TracerAmpTrace", Ferrox::Variant("Lead")).ok);
    amp.buttonClicked(&amp.getTraceButton());
    // The first click finds the placeholder and selects nothing; the second finds "Lead" and
    // selects its uuid. Each time the browser is shown before the selection is made.
    EXPECT_EQ(editor.calls, StringArray({ "show 1 4 1", "select ''", "show 1 4 1", "select 'uuid-4'" }));
    // The view belongs to the fixture and outlives this local parent, so it is taken out before
    // the parent is destroyed.
    editor.removeChildComponent(&amp);
}
} // namespace
