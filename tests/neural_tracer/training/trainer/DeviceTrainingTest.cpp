/*
 * Trains a small model through TrainingSession on wav files written for each test, then judges the
 * models the session reports back. The fixture switches software adapters on and writes a
 * reference signal with its distorted twin, and a helper loads the pair and configures a session
 * for either backend. One test checks that the loss falls and that the final model plays, the
 * other that one epoch gives the same weights on both backends. Reports are read only after
 * waitForEnd succeeds.
 */
#include "neural_tracer/training/TrainingSession.h"
#include "neural_tracer/training/ggml/wgpu/GgmlBackendChooser.h"

#include "core/NeuralTraceModel.h"
#include "support/TemporaryFolder.h"

#include "SessionReports.h"
#include "TrainerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Training through the session on the machine's WebGPU device (lavapipe in CI).

namespace
{
using namespace Ferrox;

constexpr int rate = 8000; // 1365-sample segments keep the epochs short

using Reports = test::SessionReports;

class DeviceTrainingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before a session is configured for the GPU; TearDown switches it off again,
        // even after a skipped or failed test.
        setTrainingOnSoftwareAdapters(true); // the kernels run on lavapipe in CI
        // rate * 30 is 240000, thirty seconds' worth of samples at 8000 Hz.
        const auto reference = test::pluckedString(rate * 30, rate, 2000, rate / 4);
        test::writeFloatWav(folder.child("ref.wav"), reference, rate);
        test::writeFloatWav(folder.child("proc.wav"), test::tanhDistortion(reference), rate);
    }

    /** A session with the pair loaded and configured; none (test skipped) without a device. */
    std::unique_ptr<TrainingSession> configured(Reports& reports, const nlohmann::json& request, bool gpu)
    {
        auto session = TrainingSession::create();
        reports.attach(*session);
        EXPECT_TRUE(session->loadData(folder.child("ref.wav"), folder.child("proc.wav"), rate).ok);
        const auto result = session->configure(request, gpu);
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value. The null result then stops the test at its own ASSERT_NE.
        EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
        if (result.failed())
            return nullptr;
        return session;
    }

    void TearDown() override { setTrainingOnSoftwareAdapters(false); }

    static nlohmann::json tinyRequest() { return { { "config", test::tinyConfig() }, { "samplerate", rate } }; }

    test::TemporaryFolder folder;
};

// Belongs directly in a test body: both ASSERT_NE and GTEST_SKIP return from the enclosing
// function, so a null session is never dereferenced.
#define REQUIRE_GPU_CORE(session)                                                                                      \
    ASSERT_NE(session, nullptr);                                                                                       \
    if (session->getCore()->gpuBackend == nullptr)                                                                     \
    GTEST_SKIP() << "no WebGPU device"

TEST_F(DeviceTrainingTest, TinyModelLearnsTheDistortionAndPlaysInTheTracePlayer)
{
    // Declared before the session so that it is destroyed after it, as the session is attached to
    // it.
    Reports reports;
    auto session = configured(reports, tinyRequest(), true);
    REQUIRE_GPU_CORE(session);
    session->runEpochs(12);
    ASSERT_TRUE(reports.waitForEnd(*session));
    ASSERT_EQ(session->getEpochsDone(), 12u) << session->getStatusText();

    const auto history = reports.models.back().at("validation_loss_history").get<std::vector<double>>();
    ASSERT_EQ(history.size(), 12u);
    // The last loss must be under half the first: from 0.2 it has to fall below 0.1.
    EXPECT_LT(history.back(), 0.5 * history.front()) << history.front() << " -> " << history.back();

    auto player = createNeuralTraceModel(reports.models.back());
    EXPECT_EQ(player->getSampleRate(), 8000.0f);
    player->prepare(256);
    std::vector<double> in(1024, 0.1);
    std::vector<double> out(in.size());
    player->process(in.data(), out.data(), 1024, 3, false, 1.0f, 1.0f, -100.0f);
    for (const double v : out)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(DeviceTrainingTest, OneEpochMatchesTheCpu)
{
    // The same starting weights and shuffle on both backends.
    Reports cpuReports;
    auto cpu = configured(cpuReports, tinyRequest(), false);
    ASSERT_NE(cpu, nullptr);
    auto request = tinyRequest();
    // Taken before either session runs, while the CPU model still holds its starting weights.
    request["weights"] = cpu->getCore()->model->toJson().at("weights");
    request["random_state"] = cpu->getRandomState();
    Reports gpuReports;
    auto gpu = configured(gpuReports, request, true);
    REQUIRE_GPU_CORE(gpu);

    cpu->runEpochs(1);
    gpu->runEpochs(1);
    ASSERT_TRUE(cpuReports.waitForEnd(*cpu));
    ASSERT_TRUE(gpuReports.waitForEnd(*gpu));
    ASSERT_EQ(cpu->getEpochsDone(), 1u) << cpu->getStatusText();
    ASSERT_EQ(gpu->getEpochsDone(), 1u) << gpu->getStatusText();

    const auto expected = cpuReports.models.back().at("weights").get<std::vector<float>>();
    const auto actual = gpuReports.models.back().at("weights").get<std::vector<float>>();
    ASSERT_EQ(actual.size(), expected.size());
    // Both sum in 32 bits in their own orders: the weights agree to about 1e-7 after one epoch.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "weight " << i;
    // The tolerance is relative: a CPU loss of 0.02 allows a difference of 2e-7.
    EXPECT_NEAR(gpu->getLastValidationLoss(), cpu->getLastValidationLoss(), 1e-5 * cpu->getLastValidationLoss());
}
} // namespace
