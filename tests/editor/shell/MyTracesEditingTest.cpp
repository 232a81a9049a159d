// Built with the deliverables' editor and tracer installations and nothing else: the processor comes from
// createPluginFilter() and its editor from createEditor(), as a host makes them.
#include "content/NeuralTraceManager.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "neural_tracer/TracingManagerAdapter.h"
#include "neural_tracer/view/NeuralTracerComponent.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"
#include "views/library/PresetTabsComponent.h"
#include "views/library/TracesManagerComponent.h"
#include "views/programs/ProgramManagerDialog.h"

#include <gtest/gtest.h>

#include <memory>

// The caller owns the processor this returns; SetUp() hands it straight to a unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Returns the metadata as a juce::String, so that the expectations can compare it with literals
// and print both sides on a failure.
juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    return program.getMetadata(Ferrox::String(key)).getString().toJuceString();
}

/** "Edit Trace" and "Edit Metadata" of My Traces on a host's processor and editor: a folder with a merged and a
    plain trace, saved before the editor opens. */
class MyTracesEditingTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves this function at once, so the later members may still be null or -1
    // when TearDown() runs.
    void SetUp() override
    {
        processor.reset(createPluginFilter());
        product = dynamic_cast<BrevantProfilerAudioProcessor*>(processor.get());
        ASSERT_NE(product, nullptr);
        tracing = TracingManagerAdapter::find(product->getTracingManager());
        ASSERT_NE(tracing, nullptr) << "the deliverable runs the real tracing manager";

        auto& traces = product->getTraceManager();
        // The traces must be registered before a folder is added: state 2 is awaited for up to 20
        // seconds.
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return traces.getRegistrationState() == 2; }, 20000));
        // The documents folder is the process's: each test saves into a folder of its own.
        folderName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(traces.createFolder(folderName, 0).wasOk());
        folder = traces.getAggregator().indexOfProgramBank(Ferrox::String(folderName));
        ASSERT_GE(folder, 0);
        // An ASSERT inside the lambda leaves the lambda and not SetUp(). A save that failed is
        // caught by the index checks below, since its name is then not found in the bank.
        const auto save = [&](const char* name, const char* type, const char* amplifier)
        {
            Ferrox::Program trace(traces.getFullTemplate());
            trace.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant(Ferrox::String(type)));
            trace.setMetadata(Ferrox::String("TraceAmplifier"), Ferrox::Variant(Ferrox::String(amplifier)));
            ASSERT_TRUE(traces.saveProgram(trace, name, folder, false, 3).wasOk());
        };
        save("Merged", "Merged Stomp + Amp", "Amp X");
        save("Plain", "Amp", "Amp Y");
        const auto* bank = traces.getAggregator().getProgramBank(folder);
        // Both indices are looked up after the second save, so that no later insertion can shift
        // them.
        merged = bank->indexOfProgram(Ferrox::String("Merged"));
        plain = bank->indexOfProgram(Ferrox::String("Plain"));
        ASSERT_GE(merged, 0);
        ASSERT_GE(plain, 0);

        // The processor keeps track of the editor but does not own it: TearDown() has to delete
        // it.
        editor = dynamic_cast<BrevantMainEditor*>(processor->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
    }

    // The order matters: alerts are answered while the editor still exists, the editor goes before
    // its processor, and the last pump handles messages that the teardown left in the queue.
    void TearDown() override
    {
        dismissAlerts();
        if (auto* open = processor != nullptr ? processor->getActiveEditor() : nullptr)
        {
            // JUCE requires this call before the delete, or the processor would keep a pointer to
            // a dead editor.
            processor->editorBeingDeleted(open);
            delete open;
        }
        processor.reset();
        Ferrox::test::pumpFor(10);
    }

    /** The tracer view tells when its recordings are not installed (as here): those alerts are answered. */
    static void dismissAlerts()
    {
        Ferrox::test::pumpFor(20);
        // Alerts are answered one at a time, as one may follow another. The break ends the loop
        // when an alert does not take the answer, which would otherwise spin for ever.
        while (Ferrox::test::findAnswerableAlert() != nullptr)
            if (!Ferrox::test::answerModalAlert(1))
                break;
    }

    TracesManagerComponent& myTraces() { return editor->getLibraryTabs().getTracesManager(); }

    // Null when the editor shows some other tracer view; the test asserts on it before use.
    NeuralTracerComponent* tracerView() { return dynamic_cast<NeuralTracerComponent*>(&editor->getTracerView()); }

    // Holds the recording of the pending-trace test; the saved traces go to the trace manager's
    // own folder instead.
    Ferrox::test::TemporaryFolder files;
    std::unique_ptr<juce::AudioProcessor> processor;
    BrevantProfilerAudioProcessor* product = nullptr;
    NeuralTraceTracingManager* tracing = nullptr;
    BrevantMainEditor* editor = nullptr;
    juce::String folderName;
    int folder = -1, merged = -1, plain = -1;
};

TEST_F(MyTracesEditingTest, EditLoadsTheTraceIntoTheTracingManagerAndOpensTheTracer)
{
    ASSERT_FALSE(tracing->hasPendingTrace());
    myTraces().editTrace(folder, merged);
    EXPECT_EQ(myTraces().getCurrentDialog(), nullptr) << "nothing pending: no question";
    EXPECT_EQ(tracing->getTraceProgram().getName().toJuceString(), "Merged");
    // Loading rewrites the saved metadata for the tracer: "Merged Stomp + Amp" loses its "Merged "
    // prefix, and the value saved under "TraceAmplifier" is read under "Amplifier".
    EXPECT_EQ(metadataText(tracing->getTraceProgram(), "TraceType"), "Stomp + Amp");
    EXPECT_EQ(metadataText(tracing->getTraceProgram(), "Amplifier"), "Amp X");
    EXPECT_EQ(tracing->getBatchName(), folderName);
    auto* view = tracerView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return view->isVisible(); }));
    dismissAlerts();
    EXPECT_EQ(view->getDisplayMode(), 2) << "a merged trace opens on its metadata";
    EXPECT_EQ(view->getSelectedTraces(),
              juce::Array<juce::int64> { NeuralTracerComponent::makeTraceEntry(folder, merged) });

    // The first edit leaves a trace in the manager, yet the second one replaces it without an
    // answer from the test: a trace loaded for editing does not count as pending by itself.
    myTraces().editTrace(folder, plain);
    EXPECT_EQ(tracing->getTraceProgram().getName().toJuceString(), "Plain");
    dismissAlerts();
    EXPECT_EQ(view->getDisplayMode(), 1);
}

TEST_F(MyTracesEditingTest, APendingTraceIsDiscardedOnlyOnOk)
{
    // The file holds plain text and no audio: being listed in the batch is enough to make a trace
    // pending.
    const juce::File recording(juce::String::fromUTF8(files.child("Take.wav").c_str()));
    ASSERT_TRUE(recording.replaceWithText("take"));
    tracing->addBatchFiles(juce::StringArray { recording.getFullPathName() });
    ASSERT_TRUE(tracing->hasPendingTrace());
    const auto before = tracing->getTraceProgram().getName().toJuceString();

    // The refusal has to come first. Answer 0 keeps the pending trace, so the second pass gets the
    // question again; answer 1 discards it.
    for (const int answer : { 0, 1 })
    {
        SCOPED_TRACE(answer);
        myTraces().editTrace(folder, plain);
        auto* dialog = myTraces().getCurrentDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "Warning");
        EXPECT_EQ(myTraces().getLastBoxMessage(),
                  "The Tracer contains an unsaved Trace that will be discarded. Do you wish to continue?");
        // JUCE delivers a modal result through the message queue, so the trace is compared only
        // after the pump.
        dialog->exitModalState(answer);
        Ferrox::test::pumpFor(40);
        EXPECT_EQ(tracing->getTraceProgram().getName().toJuceString(), answer == 1 ? "Plain" : before);
    }
}

} // namespace
