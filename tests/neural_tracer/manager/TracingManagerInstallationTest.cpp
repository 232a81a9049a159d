// Built with TracerInstallation.cpp, as the deliverables are: every processor here runs the real tracing manager.
#include "neural_tracer/TracingManagerAdapter.h"
#include "processor/BrevantProfilerAudioProcessor.h"

#include "neural_tracer/training/trainer/TrainerTestSupport.h"
#include "support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

constexpr int tracingRate = 8000;

class TracingManagerInstallationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance(); // this thread is the message thread
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        processor->setPlayConfigDetails(2, 2, 48000.0, 64);
        processor->prepareToPlay(48000.0, 64);
    }

    void TearDown() override
    {
        processor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    [[nodiscard]] NeuralTraceTracingManager* tracing() const
    {
        return TracingManagerAdapter::find(processor->getTracingManager());
    }

    [[nodiscard]] juce::String player(const char* key) const
    {
        return processor->getSignalChain().previewPlayer.getMetadata(String(key)).toString().toJuceString();
    }

    /** A new processor whose manager trains a tiny model for `epochs` epochs on a recording written here, ready to
        start tracing on the CPU. */
    [[nodiscard]] NeuralTraceTracingManager* processorWithTinyRun(int epochs)
    {
        TracingManagerAdapter::install(
            [epochs](nlohmann::json& request)
            {
                request["config"] = Ferrox::test::tinyConfig();
                request["override_stopping_criteria"] = { { "minimum_epochs", epochs }, { "maximum_epochs", epochs } };
            });
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        TracingManagerAdapter::install();
        auto* manager = tracing();
        if (manager == nullptr)
            return nullptr;

        const auto reference = Ferrox::test::pluckedString(tracingRate * 13, tracingRate, 2000, tracingRate / 4);
        Ferrox::test::writeFloatWav(folder.child("TracerTone.wav"), reference, tracingRate);
        Ferrox::test::writeFloatWav(folder.child("Amp.wav"), Ferrox::test::tanhDistortion(reference), tracingRate);
        manager->setReferenceFile(juce::File(folder.child("TracerTone.wav")));
        manager->setBackend(0);
        manager->setSampleRate(tracingRate);
        manager->setProcessedFile(folder.child("Amp.wav"));
        return manager;
    }

    Ferrox::test::TemporaryFolder folder;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

TEST_F(TracingManagerInstallationTest, ProcessorRunsTheRealManagerOnItsTraceManager)
{
    auto* manager = tracing();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->getTraceManager(), &processor->getTraceManager());
    EXPECT_EQ(manager->getTraceProgram().getNumParameters(), 15);

    // The manager's preview switch is the processor's preview flag.
    processor->setTracerPreviewSuspended(false);
    EXPECT_TRUE(processor->isPreviewActive());
    manager->setPreviewEnabled(false);
    processor->setTracerPreviewSuspended(false);
    EXPECT_FALSE(processor->isPreviewActive());
    manager->setPreviewEnabled(true);
    processor->setTracerPreviewSuspended(true);
    EXPECT_FALSE(processor->isPreviewActive());
}

TEST_F(TracingManagerInstallationTest, TraceProgramChangesReachThePreviewPlayer)
{
    auto* manager = tracing();
    ASSERT_NE(manager, nullptr);

    manager->setTraceMetadata(String("TonestackModel"), Variant(String("TonestackModelIbanezTS9")), true);
    manager->setTraceMetadata(String("TraceType"), Variant(String("Stomp + Amp")), true);
    EXPECT_EQ(player("TonestackModel"), "MaxonOD808");
    EXPECT_EQ(player("TraceType"), "StompAmp");

    // Without notification the program changes, the player does not.
    manager->setTraceMetadata(String("TraceType"), Variant(String("Amp")), false);
    EXPECT_EQ(player("TraceType"), "StompAmp");

    // A reset pushes the default trace program again (its empty type is not a player type).
    manager->resetTracerProgram();
    EXPECT_EQ(player("TonestackModel"), "MarshallJCM800");
    EXPECT_EQ(player("TraceType"), "StompAmp");
}

TEST_F(TracingManagerInstallationTest, TrainedModelPlaysInThePreview)
{
    // A tiny model of a recording written here, trained on the CPU.
    auto* manager = processorWithTinyRun(1);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->areAllFilesValid()) << manager->getBatchFileMessage(0);

    const auto started = manager->startTracing(0);
    ASSERT_TRUE(started.wasOk()) << started.getErrorMessage();
    auto& wrapper = manager->getTrainingWrapper();
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (!wrapper.isTrainingFinished() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ASSERT_TRUE(wrapper.isTrainingFinished());

    // What the tracing page does with the finished run: the model becomes the manager's, and the preview's.
    const auto model = wrapper.getModelJson();
    ASSERT_FALSE(model.is_null());
    manager->loadPreviousModel(model);
    EXPECT_EQ(player("NamModelData"), juce::String::fromUTF8(model.dump().c_str()));
    EXPECT_TRUE(processor->getSignalChain().previewPlayer.getLastModelResult().ok)
        << processor->getSignalChain().previewPlayer.getLastModelResult().message.toUTF8();
    EXPECT_EQ(player("CompensationSpectrum"), "");
}

TEST_F(TracingManagerInstallationTest, CancelledRunAndDestructionLeaveNothingRunning)
{
    auto* manager = processorWithTinyRun(50);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->startTracing(0).wasOk());
    EXPECT_TRUE(manager->isTracingRunning());

    manager->cancelTracing();
    auto& wrapper = manager->getTrainingWrapper();
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (wrapper.isTrainingRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_FALSE(wrapper.isTrainingRunning());
    EXPECT_EQ(manager->getBatchState(), 0);

    // A second run left going ends with the processor.
    ASSERT_TRUE(manager->startTracing(0).wasOk());
    processor.reset();
}

} // namespace
