/*
 * Tests what happens after a tracer pedal's menu asks to remove its trace: a warning opens, and
 * only confirming it empties the slot. Each test starts with a filled slot, calls the menu handler
 * directly and answers or abandons the warning. The alert is then awaited with a message pump, and
 * the slot and, in two tests, the undo history are compared with their state before.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "framework/Program.h"
#include "views/devices/DeviceViewNavigation.h"
#include "views/devices/PedalNeuralTracerComponent.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** The editor as the tracer pedals see it, on the screen (alerts take the keyboard focus). */
class ScreenEditor : public Component, public DeviceViewNavigation
{
public:
    ScreenEditor()
    {
        setSize(400, 400);
        addToDesktop(0);
        setVisible(true);
    }
    void showTraceBrowser(bool, int, bool) override {}
    void selectTraceInBrowser(const String&) override {}
};

class TracerRemovalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto trace = std::make_unique<Ferrox::Program>("Klon", 0, "Trace");
        processor.setTraceSlotProgram("TracerStomp1Trace", std::move(trace));
        ASSERT_TRUE(processor.setProgramMetadata("TracerStomp1Trace", Ferrox::Variant("Klon")).ok);
    }
    // Runs pending messages while the processor and the images still exist, since gtest calls
    // TearDown before the fixture's members are destroyed.
    void TearDown() override { Ferrox::test::pumpFor(10); }

    String slotValue() { return processor.getProgramMetadata("TracerStomp1Trace").getString().toJuceString(); }

    Ferrox::test::ScopedImageProvider images { { { "PedalTracer3Knobs.png", Image(Image::ARGB, 572, 800, true) } } };
    Ferrox::test::FakeBrevantProcessor processor;
};

TEST_F(TracerRemovalTest, ConfirmingEmptiesTheSlotAsOneUndoStep)
{
    ScreenEditor editor;
    PedalNeuralTracerComponent pedal(processor, 0, "pedalNeuralTracer1View");
    editor.addAndMakeVisible(pedal);
    const int before = processor.undoRedoHandler.getNumActions();
    pedal.traceMenuChosen(1);
    // A SafePointer turns null when its component is deleted, so the pump below can wait for the
    // window to go without touching a dead object.
    Component::SafePointer<AlertWindow> alert = pedal.getRemovalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Warning");
    EXPECT_EQ(alert->getParentComponent(), &editor);
    // Component declares keyPressed as public, so the call through the base type reaches the
    // alert's own override.
    static_cast<Component*>(alert.getComponent())->keyPressed(KeyPress(KeyPress::returnKey));
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return alert == nullptr; }));
    EXPECT_EQ(slotValue(), "");
    // One more action than before means that a single undo brings back the whole slot.
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before + 1);
    processor.undoRedoHandler.undo();
    EXPECT_EQ(slotValue(), "Klon");
}

TEST_F(TracerRemovalTest, CancelOrAnyOtherMenuAnswerChangesNothing)
{
    ScreenEditor editor;
    PedalNeuralTracerComponent pedal(processor, 0, "pedalNeuralTracer1View");
    editor.addAndMakeVisible(pedal);
    // A popup menu answers 0 when it is dismissed without a choice, so no warning may open.
    pedal.traceMenuChosen(0);
    EXPECT_EQ(pedal.getRemovalAlert(), nullptr);
    pedal.traceMenuChosen(1);
    Component::SafePointer<AlertWindow> alert = pedal.getRemovalAlert();
    static_cast<Component*>(alert.getComponent())->keyPressed(KeyPress(KeyPress::escapeKey));
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return alert == nullptr; }));
    EXPECT_EQ(slotValue(), "Klon");
}

TEST_F(TracerRemovalTest, ClosingTheEditorUnderAnOpenWarningChangesNothing)
{
    const int before = processor.undoRedoHandler.getNumActions();
    Component::SafePointer<AlertWindow> alert;
    {
        auto editor = std::make_unique<ScreenEditor>();
        auto pedal = std::make_unique<PedalNeuralTracerComponent>(processor, 0, "pedalNeuralTracer1View");
        editor->addAndMakeVisible(*pedal);
        pedal->traceMenuChosen(1);
        alert = pedal->getRemovalAlert();
        ASSERT_NE(alert, nullptr);
        // An alert that is still open must cope with its pedal being gone: it has to close without
        // emptying the slot or adding an undo step.
        pedal.reset(); // the pedal goes first, then the editor with the alert
    }
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return alert == nullptr; }));
    EXPECT_EQ(slotValue(), "Klon");
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before);
}
} // namespace
