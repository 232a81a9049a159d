/*
 * Trains tiny models through GlobalTrainingWrapper, from writing a pair of recordings to reading
 * the resulting model JSON. The fixture writes a plucked string and its tanh-distorted copy, a
 * request hook shrinks the model, and a start returns while training goes on in the background.
 * The tests then pump the message loop until the wrapper is idle, because the release of an ended
 * run arrives as a queued message. The parameterised tests at the end check the request JSON
 * alone, without training.
 */
#include "neural_tracer/training/GlobalTrainingWrapper.h"

#include "platform/webgpu/WebGpuLibrary.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include "TrainerTestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace
{
using namespace Ferrox;
using Backend = GlobalTrainingWrapper::TrainingBackend;

constexpr int rate = 8000;

// The product's request with a tiny model and a fixed, short run.
GlobalTrainingWrapper::RequestHook shortRun(int epochs)
{
    // Captured by value because the hook is called after shortRun has returned. Equal minimum and
    // maximum leave the stopping rule no freedom: shortRun(3) ends after three epochs, whatever
    // the loss does.
    return [epochs](nlohmann::json& request)
    {
        request["config"] = test::tinyConfig();
        request["override_stopping_criteria"] = { { "minimum_epochs", epochs }, { "maximum_epochs", epochs } };
    };
}

class GlobalTrainingWrapperTest : public testing::Test
{
protected:
    void SetUp() override { writeRecordings(13); }

    // 13 s train one batch an epoch (after the 9 s of validation), 22 s three.
    void writeRecordings(int seconds)
    {
        // At 13 s there are 104000 samples. Validation takes 72000, which leaves about 32000, or
        // 24 segments of 1365 samples with the last one partial: enough for one batch of 16.
        const auto reference = test::pluckedString(rate * seconds, rate, 2000, rate / 4);
        test::writeFloatWav(referencePath().toStdString(), reference, rate);
        test::writeFloatWav(processedPath().toStdString(), test::tanhDistortion(reference), rate);
    }

    juce::String referencePath() const { return folder.child("TracerTone.wav"); }
    juce::String processedPath() const { return folder.child("processed.wav"); }

    juce::Result start(GlobalTrainingWrapper& wrapper, const char* scenario = "ESC_SCENARIO_1")
    {
        return wrapper.initiateNewTraining(referencePath(), processedPath(), rate, "QMT_STANDARD", Backend::CPU,
                                           scenario);
    }

    // Runs the message loop until the run has ended (and its release has been delivered).
    static bool pollUntilEnded(GlobalTrainingWrapper& wrapper)
    {
        (void)test::pumpUntil([&] { return !wrapper.isTrainingRunning(); }, 60000);
        // isTrainingRunning can turn false before the message that releases the run has been
        // handled. Without this extra pumping a following start could meet a run not yet released.
        test::pumpFor(20);
        return !wrapper.isTrainingRunning();
    }

    test::TemporaryFolder folder;
};

TEST_F(GlobalTrainingWrapperTest, RunsToTheCriteriaAndRefusesASecondStartMeanwhile)
{
    GlobalTrainingWrapper wrapper(shortRun(3));
    EXPECT_FALSE(wrapper.isTrainingRunning());
    EXPECT_FALSE(wrapper.isTrainingFinished());
    EXPECT_TRUE(wrapper.getModelJson().is_null());

    ASSERT_TRUE(start(wrapper).wasOk());
    const auto second = start(wrapper);
    // The short run may already be over here, so the refusal text is checked only while a run is
    // still reported.
    if (wrapper.isTrainingRunning())
    {
        EXPECT_EQ(second.getErrorMessage(), "Tracing already in progress");
    }
    ASSERT_TRUE(pollUntilEnded(wrapper));

    EXPECT_TRUE(wrapper.isTrainingFinished());
    EXPECT_FALSE(wrapper.isCancelled());
    EXPECT_EQ(wrapper.getProgress(), 1.0);
    // The steps in this text are epochs: the cancel test below sees the same 3 after three epochs
    // of several batches each.
    EXPECT_TRUE(wrapper.getStatusText().endsWith(", steps: 3")) << wrapper.getStatusText();
    const auto model = wrapper.getModelJson();
    ASSERT_TRUE(model.is_object());
    EXPECT_EQ(model.at("epochs"), 3u);

    // Releasing clears the finished flag, the progress and the status text but keeps the last
    // model, so the JSON read before the release must equal the one read after it.
    wrapper.releaseTrainer();
    EXPECT_FALSE(wrapper.isTrainingFinished());
    EXPECT_EQ(wrapper.getProgress(), 0.0);
    EXPECT_TRUE(wrapper.getStatusText().isEmpty());
    EXPECT_EQ(wrapper.getModelJson(), model);
}

TEST_F(GlobalTrainingWrapperTest, AGpuRunWithoutAGpuSaysItTrainsOnTheCpu)
{
    for (const auto backend : { Backend::GPU, Backend::CPU })
    {
        GlobalTrainingWrapper wrapper(shortRun(1));
        // No library can be loaded from this path, so the GPU round has to fall back even on a
        // machine with a GPU. The CPU round shows that the flag means a GPU was asked for in vain,
        // not merely that the CPU trains.
        webgpu::setLibraryPath("/nonexistent/libwebgpu_wrapper.so");
        testing::internal::CaptureStderr();
        const auto started = wrapper.initiateNewTraining(referencePath(), processedPath(), rate, "QMT_STANDARD",
                                                         backend, "ESC_SCENARIO_1");
        (void)testing::internal::GetCapturedStderr();
        // Replaces the path before the first ASSERT, which on failure would return from the test
        // and leave it in force for later tests.
        webgpu::setLibraryPath("");
        ASSERT_TRUE(started.wasOk()) << started.getErrorMessage();
        EXPECT_EQ(wrapper.isOnCpuInsteadOfGpu(), backend == Backend::GPU);
        ASSERT_TRUE(pollUntilEnded(wrapper));
    }
}

TEST_F(GlobalTrainingWrapperTest, CancelEndsTheRunAfterTheEpochInProgress)
{
    // The worker holds after the first batch of the third epoch until the cancel has been asked for, so the
    // cancel lands inside that epoch, with batches of it still to train.
    writeRecordings(22);
    // Declared ahead of the wrapper because its batch callback refers to these locals; they are
    // destroyed in reverse order, so the wrapper goes first.
    std::promise<std::uint64_t> reached;
    std::promise<void> cancelled;
    auto proceed = cancelled.get_future().share();
    std::atomic<bool> held { false }; // only the first run holds
    GlobalTrainingWrapper wrapper(shortRun(1000),
                                  [&](TrainingSession& session)
                                  {
                                      session.setBatchCallback(
                                          [&, proceed](std::uint64_t epoch, std::uint64_t batch, std::uint64_t batches)
                                          {
                                              // Epochs and batches count from 0, so 2 is the third
                                              // epoch. The exchange is reached only at that point:
                                              // the first arrival gets false and goes on, a later
                                              // one gets true and returns, since a second
                                              // set_value on the promise would throw.
                                              if (epoch != 2 || batch != 0 || held.exchange(true))
                                                  return;
                                              // Hands the epoch's batch count to the test, then
                                              // blocks the worker. The time limit lets the worker
                                              // go on if the test leaves early without setting
                                              // cancelled.
                                              reached.set_value(batches);
                                              (void)proceed.wait_for(std::chrono::seconds(60));
                                          });
                                  });
    wrapper.cancelTraining(); // no run: nothing changes
    EXPECT_FALSE(wrapper.isCancelled());

    ASSERT_TRUE(start(wrapper).wasOk());
    auto atBatch = reached.get_future();
    ASSERT_EQ(atBatch.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // With a single batch an epoch, stopping after the batch and stopping after the epoch would
    // look the same.
    EXPECT_GT(atBatch.get(), 1u);
    wrapper.cancelTraining();
    EXPECT_TRUE(wrapper.isTrainingRunning());
    EXPECT_TRUE(wrapper.isCancelled());
    EXPECT_EQ(wrapper.getModelJson().at("epochs"), 2u);
    cancelled.set_value();
    ASSERT_TRUE(pollUntilEnded(wrapper));

    // The third epoch trained all its batches and reported; the run ended there.
    EXPECT_FALSE(wrapper.isCancelled());
    EXPECT_FALSE(wrapper.isTrainingFinished());
    EXPECT_EQ(wrapper.getModelJson().at("epochs"), 3u);
    EXPECT_EQ(wrapper.getProgress(), 3.0 / 1000.0);
    EXPECT_TRUE(wrapper.getStatusText().endsWith(", steps: 3")) << wrapper.getStatusText();

    // The ended run was released; a new one starts.
    ASSERT_TRUE(start(wrapper).wasOk());
    wrapper.cancelTraining();
    ASSERT_TRUE(pollUntilEnded(wrapper));
}

TEST_F(GlobalTrainingWrapperTest, EachFixedScenarioEndsTheRunAfterItsEpoch)
{
    // Runs resumed a few epochs before their end train only the last few.
    struct Row
    {
        const char* scenario;
        int resumedAfter;
        unsigned endsAfter;
    };
    for (const Row row : { Row { "ESC_SCENARIO_ALWAYS_50", 47, 50 }, Row { "ESC_SCENARIO_ALWAYS_170", 167, 170 } })
    {
        SCOPED_TRACE(row.scenario);
        // The scenario's own stopping rule is under test, so this hook leaves it in place and sets
        // the epochs already done: resuming after 47 leaves three to reach 50.
        GlobalTrainingWrapper wrapper(
            [&](nlohmann::json& request)
            {
                request["config"] = test::tinyConfig();
                request["epochs"] = row.resumedAfter;
            });
        ASSERT_TRUE(start(wrapper, row.scenario).wasOk());
        ASSERT_TRUE(pollUntilEnded(wrapper));
        EXPECT_TRUE(wrapper.isTrainingFinished());
        EXPECT_EQ(wrapper.getProgress(), 1.0);
        EXPECT_EQ(wrapper.getModelJson().at("epochs"), row.endsAfter);
    }
}

TEST_F(GlobalTrainingWrapperTest, FailedLoadReturnsTheLoadersMessageAndStaysIdle)
{
    GlobalTrainingWrapper wrapper(shortRun(1));
    const auto failed = wrapper.initiateNewTraining(referencePath(), folder.child("missing.wav"), rate, "QMT_STANDARD",
                                                    Backend::CPU, "ESC_SCENARIO_1");
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.getErrorMessage().startsWith("Processed file cannot be opened: "));
    EXPECT_FALSE(wrapper.isTrainingRunning());

    // The failed start must leave nothing behind that blocks the same wrapper from checking files
    // or starting again.
    const auto report = wrapper.checkTrainingFiles(referencePath(), processedPath(), rate);
    EXPECT_TRUE(report.ok) << report.message;

    ASSERT_TRUE(start(wrapper).wasOk());
    ASSERT_TRUE(pollUntilEnded(wrapper));
    EXPECT_TRUE(wrapper.isTrainingFinished());
}

TEST_F(GlobalTrainingWrapperTest, BadConfigurationFailsTheStart)
{
    GlobalTrainingWrapper wrapper(
        [](nlohmann::json& request) {
            // Well-formed JSON of the wrong type: the JSON library's type error has to come back
            // as a failed Result, not leave initiateNewTraining as an exception.
            request["config"] = { { "head_scale", 0.02 }, { "layers", "none" } };
        });
    const auto result = start(wrapper);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("type must be array")) << result.getErrorMessage();
    EXPECT_FALSE(wrapper.isTrainingRunning());
}

TEST_F(GlobalTrainingWrapperTest, DestructionWithAReleasePendingIsSafe)
{
    {
        GlobalTrainingWrapper wrapper(shortRun(1));
        ASSERT_TRUE(start(wrapper).wasOk());
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (wrapper.isTrainingRunning() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::yield(); // no message loop: the release stays queued
        ASSERT_FALSE(wrapper.isTrainingRunning());
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // the release finds no wrapper
}

struct RequestRow
{
    const char* name;
    Backend backend;
    const char* path;
    const char* fileName;
};

class TrainingRequestTest : public testing::TestWithParam<RequestRow>
{
};

TEST_P(TrainingRequestTest, CarriesTheChoicesAndTheReferenceFileName)
{
    const auto& row = GetParam();
    const auto request =
        GlobalTrainingWrapper::buildRequest(row.path, 48000, "QMT_LIGHT", row.backend, "ESC_SCENARIO_ALWAYS_50");
    EXPECT_EQ(request.at("predefined_config"), "QMT_LIGHT");
    EXPECT_EQ(request.at("samplerate"), 48000);
    // JSON numbers compare equal across types, so 48000.0 would pass the check above. The integer
    // type needs its own check, as does the float type of the gradient scale below.
    EXPECT_TRUE(request.at("samplerate").is_number_integer());
    EXPECT_EQ(request.at("predefined_stopping_criteria"), "ESC_SCENARIO_ALWAYS_50");
    // The rows cover both slash styles, which must be cut on whatever platform runs the test, and
    // a bare name, which passes unchanged.
    EXPECT_EQ(request.at("ref_file_name"), row.fileName);
    if (row.backend == Backend::GPULowPrecision)
    {
        EXPECT_EQ(request.at("precision").at("low"), true);
        EXPECT_TRUE(request.at("precision").at("gradient_scale").is_number_float());
        EXPECT_EQ(request.at("precision").at("gradient_scale"), 2560000.0);
    }
    else
    {
        EXPECT_FALSE(request.contains("precision"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, TrainingRequestTest,
    testing::Values(RequestRow { "Cpu", Backend::CPU, "C:\\Brevant\\Audio\\TracerTone.wav", "TracerTone.wav" },
                    RequestRow { "Gpu", Backend::GPU, "/opt/brevant/Audio/TracerTone.wav", "TracerTone.wav" },
                    RequestRow { "LowPrecision", Backend::GPULowPrecision, "TracerTone.wav", "TracerTone.wav" }),
    [](const testing::TestParamInfo<RequestRow>& row) { return std::string(row.param.name); });
} // namespace
