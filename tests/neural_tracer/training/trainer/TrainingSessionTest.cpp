/*
 * Drives whole training sessions through their public calls and checks what they report. The
 * fixture writes a clean WAV file and its distorted copy into a temporary folder, and small JSON
 * requests choose the model and the stopping rules. In the tests that train, data is loaded first,
 * then the session is configured and started, and an attached report collector gathers status
 * texts and model JSON. A run goes on while the test thread continues, so results are read only
 * after waiting for its end.
 */
#include "neural_tracer/training/TrainingSession.h"

#include "core/NeuralTraceModel.h"
#include "support/TemporaryFolder.h"

#include "SessionReports.h"
#include "TrainerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <regex>
#include <sstream>

namespace
{
using namespace Ferrox;

constexpr int rate = 8000; // 1365-sample segments keep the epochs short

using Reports = test::SessionReports;

class TrainingSessionTest : public testing::Test
{
protected:
    /** Writes a plucked string and its tanh distortion of the given length at 8 kHz and loads them. */
    TrainingDataReport loadPair(TrainingSession& session, int seconds)
    {
        const auto reference = test::pluckedString(rate * seconds, rate, 2000, rate / 4);
        test::writeFloatWav(folder.child("ref.wav"), reference, rate);
        test::writeFloatWav(folder.child("proc.wav"), test::tanhDistortion(reference), rate);
        return session.loadData(folder.child("ref.wav"), folder.child("proc.wav"), rate);
    }

    // Each call builds a fresh object, so a test can add or damage keys without affecting another
    // session's request.
    static nlohmann::json tinyRequest() { return { { "config", test::tinyConfig() }, { "samplerate", rate } }; }

    test::TemporaryFolder folder;
};

TEST_F(TrainingSessionTest, ConfigureSelectsAPredefinedModelAndTheSegmentLength)
{
    auto session = TrainingSession::create();
    // No data is loaded here: configure alone builds the model and sets the segment length and
    // criteria.
    ASSERT_TRUE(session->configure({ { "predefined_config", "QMT_LIGHT" }, { "samplerate", 44100 } }, false).wasOk());
    EXPECT_EQ(session->getSegmentLength(), 7526u);
    EXPECT_EQ(session->getCore()->model->getNumParameters(), 6554u);
    const auto criteria = session->getStoppingCriteria();
    EXPECT_EQ(criteria.minimumEpochs, 50u);
    EXPECT_EQ(criteria.maximumEpochs, 170u);
    EXPECT_EQ(criteria.minimumValidationLoss, 0.012);

    // An explicit "config" wins over the name; an unknown scenario keeps the criteria.
    auto request = tinyRequest();
    request["predefined_config"] = "QMT_DEEP";
    request["predefined_stopping_criteria"] = "ESC_SCENARIO_NONE";
    ASSERT_TRUE(session->configure(request, false).wasOk());
    EXPECT_EQ(session->getCore()->model->getReceptiveField(), 21);
    // The segment length follows the sample rate: 7526 samples at 44100 Hz become 7526 * 8000 /
    // 44100 = 1365.3, so 1365 at 8 kHz. The second configure call on the same session has to
    // replace the model and this length together.
    EXPECT_EQ(session->getSegmentLength(), 1365u);
    EXPECT_EQ(session->getStoppingCriteria().maximumEpochs, 170u);
}

TEST_F(TrainingSessionTest, ProgressOfAResumedRunIsARealQuotient)
{
    auto session = TrainingSession::create();
    auto request = tinyRequest();
    request["epochs"] = 100;
    request["predefined_stopping_criteria"] = "ESC_SCENARIO_1";
    ASSERT_TRUE(session->configure(request, false).wasOk());
    // Integer division of 100 by 170 would give 0, while the expected quotient is about 0.588.
    // Progress must be right as soon as configure returns, since a resumed run has finished epochs
    // before it starts.
    EXPECT_NEAR(session->getProgress(), 100.0 / 170.0, 1e-12);
    EXPECT_EQ(session->getEpochsDone(), 100u);
}

// One way to damage a valid request. The name becomes part of the test's name, so it must be
// unique and made of letters and digits. The message part needs to match only a piece of the error
// text.
struct BadRequestRow
{
    const char* name;
    std::function<void(nlohmann::json&)> change;
    const char* messagePart;
};

// The fixture already derives from testing::Test, so only the parameter interface is added.
// Deriving from TestWithParam as well would bring in a second Test base.
class TrainingSessionBadRequestTest : public TrainingSessionTest, public testing::WithParamInterface<BadRequestRow>
{
};

TEST_P(TrainingSessionBadRequestTest, FailsBeforeTrainingCanStart)
{
    auto session = TrainingSession::create();
    auto request = tinyRequest();
    // The change is applied to a request that is valid otherwise, so the failure can come only
    // from the one damaged entry.
    GetParam().change(request);
    const auto result = session->configure(request, false);
    ASSERT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains(GetParam().messagePart)) << result.getErrorMessage();
    // A request that fails must leave a new session without a core, so there is no half-built
    // model that a later start could train.
    EXPECT_EQ(session->getCore(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TrainingSessionBadRequestTest,
    testing::Values(
        BadRequestRow { "ChannelsDoNotChain", [](auto& r) { r["config"]["layers"][1]["input_size"] = 3; },
                        "input_size differs from the previous channels" },
        BadRequestRow { "HeadChannelsDoNotChain", [](auto& r) { r["config"]["layers"][1]["channels"] = 3; },
                        "channels differ from the previous head_size" },
        BadRequestRow { "LastHeadIsNotOne", [](auto& r) { r["config"]["layers"][1]["head_size"] = 2; },
                        "the last head_size is not 1" },
        BadRequestRow { "ZeroKernel", [](auto& r) { r["config"]["layers"][0]["kernel_size"] = 0; },
                        "kernel_size below 1" },
        BadRequestRow { "NegativeChannels", [](auto& r) { r["config"]["layers"][0]["channels"] = -4; },
                        "channels below 1" },
        BadRequestRow { "NegativeDilation", [](auto& r) { r["config"]["layers"][0]["dilations"][1] = -2; },
                        "dilation below 1" },
        BadRequestRow { "NegativeIrSize", [](auto& r) { r["config"]["post_ir_size"] = -1; }, "post_ir_size" },
        BadRequestRow { "NoLayers", [](auto& r) { r["config"].erase("layers"); }, "layers" },
        BadRequestRow { "NoHeadScale", [](auto& r) { r["config"].erase("head_scale"); }, "head_scale" },
        BadRequestRow { "EmptyLayers", [](auto& r) { r["config"]["layers"] = nlohmann::json::array(); },
                        "no layer array" },
        BadRequestRow { "ConfigIsText", [](auto& r) { r["config"] = "QMT_STANDARD"; }, "string" },
        BadRequestRow { "EpochsIsText", [](auto& r) { r["epochs"] = "ten"; }, "type must be number, but is string" },
        BadRequestRow { "ShortWeights", [](auto& r) { r["weights"] = std::vector<double>(10, 0.0); },
                        "numel <= raw_data.size()" },
        BadRequestRow { "ShortOptimizerData", [](auto& r) { r["optimizer_data"] = std::vector<double>(10, 0.0); },
                        "numel <= raw_data.size()" },
        BadRequestRow { "RandomStateOf623Words",
                        [](auto& r)
                        {
                            // The state of std::mt19937 has 624 words. With 623 the stream
                            // extraction runs out of text and fails, and this has to surface as an
                            // error instead of a partly restored generator.
                            std::string words;
                            for (int i = 0; i < 623; ++i)
                                words += std::to_string(i + 1) + " ";
                            r["random_state"] = words;
                        },
                        "input stream corrupted" }),
    [](const testing::TestParamInfo<BadRequestRow>& row) { return std::string(row.param.name); });

TEST_F(TrainingSessionTest, RandomStateResumesTheSameShuffle)
{
    // The generator is moved on by 1000 draws so that its state differs from that of a
    // default-constructed one. A session that ignored the given text would then show a different
    // state and order.
    std::mt19937 advanced;
    advanced.discard(1000);
    std::ostringstream text;
    text << advanced;

    auto request = tinyRequest();
    request["random_state"] = text.str();
    auto first = TrainingSession::create();
    auto second = TrainingSession::create();
    ASSERT_TRUE(first->configure(request, false).wasOk());
    ASSERT_TRUE(second->configure(request, false).wasOk());
    // The text must come back unchanged, which also shows that configure leaves the restored
    // generator where the request put it. Draws made while building the model must not shift the
    // shuffle.
    EXPECT_EQ(first->getRandomState(), text.str());

    const auto order = first->drawSegmentOrder(1055);
    EXPECT_EQ(second->drawSegmentOrder(1055), order);
    // The expected order is built independently: the identity list 0 to 1054, shuffled with the
    // same generator that produced the state text.
    std::vector<std::uint64_t> expected(1055);
    for (std::uint64_t i = 0; i < expected.size(); ++i)
        expected[i] = i;
    shuffleSegments(advanced, expected);
    EXPECT_EQ(order, expected);
    // The second draw continues from the state the first one left, so successive epochs do not
    // repeat one order.
    EXPECT_NE(first->drawSegmentOrder(1055), order);

    // The draw of one position: rejection of the uneven top of the 32-bit range, then r mod n.
    std::mt19937 reference;
    std::vector<std::uint64_t> two = { 0, 1 };
    // The copy is taken before the shuffle because shuffling advances the generator. Its next
    // output is then the very number the shuffle used.
    std::mt19937 copy = reference;
    shuffleSegments(reference, two);
    const std::uint32_t r = copy();
    // With n = 2 the 32-bit range divides evenly, so no draw is rejected. An odd r picks index 1
    // and leaves the pair alone, an even r swaps it. The first output of a default-seeded mt19937
    // is 3499211612, which is even, so two[1] becomes 0.
    EXPECT_EQ(two[1], r % 2 == 1 ? 1u : 0u);
}

TEST_F(TrainingSessionTest, MissingDataEndsTheRunWithAnError)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    // Configure succeeds without data. The lack of it is found only once the run has started, so
    // the error arrives through the status text and not as a result of configure.
    ASSERT_TRUE(session->configure(tinyRequest(), false).wasOk());
    session->start();
    ASSERT_TRUE(reports.waitForEnd(*session));
    EXPECT_EQ(session->getStatusText(), "ERROR OCCURED");
    EXPECT_EQ(session->getEpochsDone(), 0u);
    // Ending with this error does not count as stopped, unlike the end after a non-finite loss or
    // a cancel.
    EXPECT_FALSE(session->hasStopped());
    EXPECT_TRUE(reports.models.empty());
}

TEST_F(TrainingSessionTest, AlwaysFiftyStopsAtFiftyEvenWithAMaximumOfTen)
{
    for (const bool overrideMaximum : { false, true })
    {
        auto session = TrainingSession::create();
        Reports reports;
        reports.attach(*session);
        ASSERT_TRUE(loadPair(*session, 13).ok);
        auto request = tinyRequest();
        if (overrideMaximum)
            request["override_stopping_criteria"] = { { "maximum_epochs", 10 } };
        else
            request["predefined_stopping_criteria"] = "ESC_SCENARIO_ALWAYS_50";
        ASSERT_TRUE(session->configure(request, false).wasOk());
        session->start();
        ASSERT_TRUE(reports.waitForEnd(*session));

        EXPECT_EQ(session->getEpochsDone(), 50u) << overrideMaximum;
        EXPECT_TRUE(session->isFinished());
        EXPECT_FALSE(session->hasStopped());
        // A finished run reports exactly 1. In the pass with the override, the plain quotient
        // would be 50 / 10 = 5.
        EXPECT_EQ(session->getProgress(), 1.0);
        EXPECT_EQ(reports.statuses.size(), 50u);
        EXPECT_EQ(reports.models.size(), 50u);
        // The loss is printed with exactly six decimals and no exponent, and regex_match has to
        // cover the whole text. The step count at the end is the number of epochs done.
        const std::regex form(R"(\d+ seconds for step, validation loss: \d+\.\d{6}, steps: 50)");
        EXPECT_TRUE(std::regex_match(reports.statuses.back().toStdString(), form)) << reports.statuses.back();

        const auto& json = reports.models.back();
        EXPECT_EQ(json.at("epochs"), 50u);
        EXPECT_EQ(json.at("validation_loss_history").size(), 50u);
        EXPECT_EQ(json.at("samplerate"), 8000.0);
        EXPECT_EQ(json.at("ref_file_path"), folder.child("ref.wav"));
        EXPECT_EQ(json.at("proc_file_path"), folder.child("proc.wav"));
        // The history holds losses rounded to float, while validation_loss keeps the double. The
        // double must be narrowed first, or the two would differ in their low bits.
        EXPECT_EQ(json.at("validation_loss_history").back().get<double>(),
                  static_cast<double>(static_cast<float>(json.at("validation_loss").get<double>())));
    }
}

TEST_F(TrainingSessionTest, EachNamedScenarioSetsItsCriteriaAndAnUnknownOneKeepsTheDefaults)
{
    struct Row
    {
        const char* scenario;
        std::uint64_t minimumEpochs, maximumEpochs;
    };
    // The last row is an unknown name, which has to leave the defaults of 50 and 170 in place
    // without making configure fail.
    for (const Row row : { Row { "ESC_SCENARIO_1", 50, 170 }, Row { "ESC_SCENARIO_ALWAYS_50", 50, 50 },
                           Row { "ESC_SCENARIO_ALWAYS_170", 170, 170 }, Row { "ESC_SCENARIO_ALWAYS_99", 50, 170 } })
    {
        auto session = TrainingSession::create();
        auto request = tinyRequest();
        request["predefined_stopping_criteria"] = row.scenario;
        ASSERT_TRUE(session->configure(request, false).wasOk());
        const auto criteria = session->getStoppingCriteria();
        EXPECT_EQ(criteria.minimumEpochs, row.minimumEpochs) << row.scenario;
        EXPECT_EQ(criteria.maximumEpochs, row.maximumEpochs) << row.scenario;
        EXPECT_EQ(criteria.minimumValidationLoss, 0.012) << row.scenario;
    }
}

TEST_F(TrainingSessionTest, LossBelowTheCriterionStopsOnlyOnceTheMinimumIsReached)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    ASSERT_TRUE(loadPair(*session, 13).ok);
    auto request = tinyRequest();
    // With a limit of 10 the loss already meets the criterion in the first epochs, so the end of
    // the run is decided by the minimum of 3 alone.
    request["override_stopping_criteria"] = { { "minimum_epochs", 3 }, { "minimum_validation_loss", 10.0 } };
    ASSERT_TRUE(session->configure(request, false).wasOk());
    EXPECT_EQ(session->getStoppingCriteria().maximumEpochs, 170u); // only the given keys are replaced
    session->start();
    ASSERT_TRUE(reports.waitForEnd(*session));
    EXPECT_EQ(session->getEpochsDone(), 3u);
    EXPECT_TRUE(session->isFinished());
    // Stopping early still counts as complete: progress jumps to 1, although 3 of 170 epochs would
    // be about 0.018.
    EXPECT_EQ(session->getProgress(), 1.0);
}

TEST_F(TrainingSessionTest, ResumedRunCountsOnFromTheGivenEpochs)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    ASSERT_TRUE(loadPair(*session, 13).ok);
    auto request = tinyRequest();
    request["epochs"] = 100;
    ASSERT_TRUE(session->configure(request, false).wasOk());
    // The argument is the number of further epochs, not a final count: one more after the given
    // 100 ends at 101.
    session->runEpochs(1);
    ASSERT_TRUE(reports.waitForEnd(*session));
    ASSERT_EQ(reports.models.size(), 1u);
    EXPECT_EQ(reports.models[0].at("epochs"), 101u);
    // Only losses measured in this run enter the history, so its size can be smaller than the
    // epoch count in the same JSON.
    EXPECT_EQ(reports.models[0].at("validation_loss_history").size(), 1u);
    EXPECT_NEAR(session->getProgress(), 101.0 / 170.0, 1e-12);
    EXPECT_TRUE(reports.statuses[0].endsWith(", steps: 101")) << reports.statuses[0];
}

TEST_F(TrainingSessionTest, NonFiniteLossEndsTheRunWithoutAModel)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    ASSERT_TRUE(loadPair(*session, 13).ok);
    // A second session supplies a weight list of the right length for this config. It needs no
    // data, as the model exists once configure has succeeded. A list that is too short would be
    // refused by configure before any loss was computed.
    auto probe = TrainingSession::create();
    ASSERT_TRUE(probe->configure(tinyRequest(), false).wasOk());
    auto request = tinyRequest();
    std::vector<double> weights = probe->getModelJson().at("weights").get<std::vector<double>>();
    weights.back() = std::numeric_limits<double>::quiet_NaN(); // the head scale
    request["weights"] = weights;
    ASSERT_TRUE(session->configure(request, false).wasOk());
    session->start();
    ASSERT_TRUE(reports.waitForEnd(*session));

    EXPECT_EQ(session->getStatusText(), "Numerical error occurred during tracing");
    EXPECT_EQ(reports.statuses.back(), "Numerical error occurred during tracing");
    EXPECT_TRUE(session->hasStopped());
    EXPECT_FALSE(session->isFinished());
    // The loss has to be checked before the model is handed out, so that a network with non-finite
    // output never reaches the callback.
    EXPECT_TRUE(reports.models.empty());
}

TEST_F(TrainingSessionTest, CancelDuringTheFirstEpochLetsItCompleteAndRunsNoOther)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    // The long recording keeps the first epoch running well past its first batch. Cancel and the
    // check of the flag after it must both happen before that epoch ends, because the end of the
    // run clears the flag.
    ASSERT_TRUE(loadPair(*session, 120).ok); // 35 batches per epoch
    ASSERT_TRUE(session->configure(tinyRequest(), false).wasOk());
    session->start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waiting for progress above zero puts the cancel inside the epoch and not before it. The
    // deadline keeps a run that never makes progress from hanging the test.
    while (session->getProgressInEpoch() == 0.0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    session->cancel();
    EXPECT_TRUE(session->isCancelled());
    ASSERT_TRUE(reports.waitForEnd(*session));

    // The first epoch still completes and reports its model; the run then counts as stopped.
    EXPECT_EQ(session->getEpochsDone(), 1u);
    EXPECT_EQ(reports.statuses.size(), 1u);
    ASSERT_EQ(reports.models.size(), 1u);
    EXPECT_EQ(reports.models[0].at("epochs"), 1u);
    EXPECT_FALSE(session->isCancelled());
    EXPECT_TRUE(session->hasStopped());
    EXPECT_FALSE(session->isFinished());
}

TEST_F(TrainingSessionTest, AnExceptionInAnEpochEndsTheRunWithItsMessage)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    // Set after attach, so that the throwing callback is the last one the session was given.
    session->setModelCallback([](const nlohmann::json&) { throw std::runtime_error("model store failed"); });
    ASSERT_TRUE(loadPair(*session, 13).ok);
    ASSERT_TRUE(session->configure(tinyRequest(), false).wasOk());
    testing::internal::CaptureStdout();
    session->start();
    // The outcome is stored and asserted only after the output has been fetched. A failing ASSERT
    // returns at once and would leave stdout captured for the tests that follow.
    const bool ended = reports.waitForEnd(*session);
    const auto printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_EQ(session->getStatusText(), "model store failed");
    // The epoch is counted before its model is handed to the callback, so the count is 1 although
    // the callback threw.
    EXPECT_EQ(session->getEpochsDone(), 1u);
    EXPECT_NE(printed.find("Caught exception \"model store failed\""), std::string::npos) << printed;
}

TEST_F(TrainingSessionTest, TinyModelLearnsTheDistortionAndPlaysInTheTracePlayer)
{
    auto session = TrainingSession::create();
    Reports reports;
    reports.attach(*session);
    ASSERT_TRUE(loadPair(*session, 30).ok);
    ASSERT_TRUE(session->configure(tinyRequest(), false).wasOk());
    session->runEpochs(15);
    ASSERT_TRUE(reports.waitForEnd(*session));
    ASSERT_EQ(session->getEpochsDone(), 15u);

    const auto history = reports.models.back().at("validation_loss_history").get<std::vector<double>>();
    ASSERT_EQ(history.size(), 15u);
    // The limit is relative to the first epoch's loss, so the test needs no absolute value that
    // would depend on the drawn weights.
    EXPECT_LT(history.back(), 0.5 * history.front()) << history.front() << " -> " << history.back();
    EXPECT_FALSE(session->isFinished()); // a fixed count of epochs ran out

    // The reported JSON goes straight to the player, which shows that it holds all that playback
    // needs, the sample rate included. This test only asks for finite output.
    auto player = createNeuralTraceModel(reports.models.back());
    EXPECT_EQ(player->getSampleRate(), 8000.0f);
    player->prepare(256);
    std::vector<double> in(1024, 0.1);
    std::vector<double> out(in.size());
    player->process(in.data(), out.data(), 1024, 3, false, 1.0f, 1.0f, -100.0f);
    for (const double v : out)
        ASSERT_TRUE(std::isfinite(v));
}
} // namespace
