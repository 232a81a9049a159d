/*
 * Runs a two-epoch batch trace inside a real processor while a second thread keeps calling
 * processBlock, so updates to the preview from the message thread meet a running audio callback.
 * Recordings are synthesised into a temporary folder, the tracing manager is installed before the
 * processor is built, and the test thread then pumps the message loop until the batch ends. A
 * second batch is started just before the audio thread is joined and the processor destroyed,
 * which covers teardown with tracing in progress.
 */
#include "neural_tracer/TracingManagerAdapter.h"
#include "processor/BrevantProfilerAudioProcessor.h"

#include "neural_tracer/training/trainer/TrainerTestSupport.h"
#include "support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace
{

constexpr int tracingRate = 8000;

// A batch traced by a processor's real tracing manager while the audio thread plays its preview: the batch's
// models, spectra and fades reach the preview player from the message thread as blocks run.
TEST(ProcessorPreviewThreadTest, BatchFeedsThePreviewWhileBlocksRun)
{
    juce::MessageManager::getInstance(); // this thread is the message thread
    Ferrox::test::TemporaryFolder folder;
    const auto reference = Ferrox::test::pluckedString(tracingRate * 13, tracingRate, 2000, tracingRate / 4);
    Ferrox::test::writeFloatWav(folder.child("TracerTone.wav"), reference, tracingRate);
    Ferrox::test::writeFloatWav(folder.child("Amp.wav"), Ferrox::test::tanhDistortion(reference), tracingRate);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> noise(44100 * 2);
    for (auto& v : noise)
        v = uniform(random);
    Ferrox::test::writeFloatWav(folder.child("WhiteNoise.wav"), noise, 44100);

    // Installed before the processor is constructed, because that is when the processor gets its
    // tracing manager. The hook edits the training request: equal minimum and maximum epochs fix
    // the run at exactly two.
    TracingManagerAdapter::install(
        [](nlohmann::json& request)
        {
            request["config"] = Ferrox::test::tinyConfig();
            request["override_stopping_criteria"] = { { "minimum_epochs", 2 }, { "maximum_epochs", 2 } };
        });
    auto processor = std::make_unique<BrevantProfilerAudioProcessor>();
    // Cleared once the processor has its manager, so processors built by later tests do not pick
    // up this test's hook.
    ProcessorServices::setTracingManagerFactory(nullptr);
    processor->setPlayConfigDetails(2, 2, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    auto* tracing = TracingManagerAdapter::find(processor->getTracingManager());
    ASSERT_NE(tracing, nullptr);
    processor->setTracerPreviewSuspended(false);
    ASSERT_TRUE(processor->isPreviewActive());

    tracing->setReferenceFile(juce::File(folder.child("TracerTone.wav")));
    tracing->setWhiteNoiseFile(juce::File(folder.child("WhiteNoise.wav")));
    tracing->setBackend(0);
    tracing->setSampleRate(tracingRate);
    tracing->setPollIntervalMs(5);
    tracing->setQuantityMode(1);
    tracing->addBatchFiles({ folder.child("Amp.wav") });

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            while (playing)
            {
                buffer.clear();
                processor->processBlock(buffer, midi);
                ++blocks;
                std::this_thread::yield();
            }
        });

    const auto pumpWhile = [](auto busy)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (busy() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        // The extra 20 ms delivers messages posted as the work ended. Asking busy() again
        // afterwards makes a timeout come back as false.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return !busy();
    };

    // The trace banks a batch saves into belong to the processor's registration thread until it has finished.
    ASSERT_TRUE(pumpWhile([&] { return processor->getTraceManager().getRegistrationState() != 2; }));
    tracing->setClock([] { return juce::Time(2025, 0, 1, 10, 0, 0); });
    ASSERT_TRUE(tracing->startBatchTracing().wasOk());
    EXPECT_TRUE(pumpWhile([&] { return tracing->isThreadRunning(); }));
    EXPECT_EQ(tracing->getBatchState(), 3);
    EXPECT_FALSE(processor->getSignalChain().previewPlayer.getMetadata(Ferrox::String("NamModelData")).toString().isNullOrEmpty());

    // A second batch is still training when the processor goes.
    tracing->setClock([] { return juce::Time(2025, 0, 1, 10, 0, 1); });
    ASSERT_TRUE(tracing->startBatchTracing().wasOk());
    // The audio thread uses the processor through a captured reference, so it has to be stopped
    // and joined before reset() empties the pointer.
    playing = false;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    processor.reset();
    // Lets messages still queued at destruction be dispatched now, which shows that they cope with
    // the processor being gone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

} // namespace
