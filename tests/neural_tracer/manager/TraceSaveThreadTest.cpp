#include "neural_tracer/TracingManagerAdapter.h"
#include "processor/BrevantProfilerAudioProcessor.h"

#include "neural_tracer/training/trainer/TrainerTestSupport.h"
#include "support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

constexpr int tracingRate = 8000;

/** The number of programs of the processor's trace folder `name` (-1: no such folder), read under its scope. */
int tracesIn(NeuralTraceManager& traces, const juce::String& name)
{
    auto scope = traces.lockBanks();
    const auto& banks = traces.getAggregator(scope);
    const auto* bank = banks.getProgramBank(banks.indexOfProgramBank(Ferrox::String(name)));
    return bank != nullptr ? bank->getNumPrograms() : -1;
}

// The batch thread saves each trace into the batch's folder while the user deletes folders listed before it on the
// message thread: every deletion moves the batch's folder down the list, so the folder a save found is the one it
// saves into only when both happen under one scope of the trace banks.
TEST(TraceSaveThreadTest, ATraceLandsInTheFolderItsSaveFoundWhileFoldersBeforeItGo)
{
    juce::MessageManager::getInstance(); // this thread is the message thread
    Ferrox::test::TemporaryFolder folder;
    const auto reference = Ferrox::test::pluckedString(tracingRate * 2, tracingRate, 2000, tracingRate / 4);
    Ferrox::test::writeFloatWav(folder.child("TracerTone.wav"), reference, tracingRate);
    Ferrox::test::writeFloatWav(folder.child("Amp.wav"), Ferrox::test::tanhDistortion(reference), tracingRate);

    TracingManagerAdapter::install();
    auto processor = std::make_unique<BrevantProfilerAudioProcessor>();
    ProcessorServices::setTracingManagerFactory(nullptr);
    auto* tracing = TracingManagerAdapter::find(processor->getTracingManager());
    ASSERT_NE(tracing, nullptr);
    auto& traces = processor->getTraceManager();
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (traces.getRegistrationState() != 2 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ASSERT_EQ(traces.getRegistrationState(), 2);

    // Folders before the batch's, which the message thread deletes, and one after it, which a save that kept an
    // index found before a deletion would land in.
    constexpr int foldersBefore = 120;
    const juce::String prefix = "Race " + juce::String(juce::Random::getSystemRandom().nextInt64()) + " ";
    for (int i = 0; i < foldersBefore; ++i)
        ASSERT_TRUE(traces.createFolder(prefix + juce::String(i), 0).wasOk());
    const juce::String batch = prefix + "Batch";
    const juce::String after = prefix + "After";
    ASSERT_TRUE(traces.createFolder(batch, 0).wasOk());
    ASSERT_TRUE(traces.createFolder(after, 0).wasOk());
    const int inBatch = tracesIn(traces, batch);
    const int inAfter = tracesIn(traces, after);

    tracing->setReferenceFile(juce::File(folder.child("TracerTone.wav")));
    tracing->addBatchFiles({ folder.child("Amp.wav") });
    tracing->loadPreviousModel(nlohmann::json::parse(R"({"model":"tiny"})"));
    tracing->setBatchName(batch);

    std::atomic<bool> deleting { true };
    std::atomic<int> saved { 0 };
    std::atomic<int> failed { 0 };
    std::thread batchThread(
        [&]
        {
            // Saves for as long as the deletions run, and a few past them.
            for (int i = 0; i < 400 && (deleting.load() || i < 4); ++i)
            {
                tracing->getTraceProgram().setName(Ferrox::String(juce::String("Trace ") + juce::String(i)));
                if (tracing->buildTraceProgram(0, 0).wasOk())
                    ++saved;
                else
                    ++failed;
            }
        });
    for (int i = 0; i < foldersBefore; ++i)
    {
        {
            auto scope = traces.lockBanks();
            const int index = traces.getAggregator(scope).indexOfProgramBank(Ferrox::String(prefix + juce::String(i)));
            EXPECT_TRUE(traces.deleteFolder(index).wasOk());
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    deleting = false;
    batchThread.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    EXPECT_EQ(failed.load(), 0);
    EXPECT_GE(saved.load(), 4);
    EXPECT_EQ(tracesIn(traces, batch), inBatch + saved.load());
    EXPECT_EQ(tracesIn(traces, after), inAfter);
    const auto onDisk = [&](const juce::String& name)
    { return traces.getRootFolder().getChildFile(name).getNumberOfChildFiles(juce::File::findFiles, "*.qrvtrc"); };
    EXPECT_EQ(onDisk(batch), saved.load());
    EXPECT_EQ(onDisk(after), 0);

    processor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

} // namespace
