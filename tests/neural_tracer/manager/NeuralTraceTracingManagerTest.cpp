/*
 * Checks the tracing manager without running a batch: its defaults, what it tells its listeners,
 * the list of recordings and the training of a single trace. The fixture's log collects parameter
 * and metadata notifications in order, and the tests compare that order as well as the values.
 * Training runs on while the test pumps the message loop, so a test waits for its end before it
 * reads the finished state or the model.
 */
#include "TracingTestSupport.h"

namespace
{

using Ferrox::test::TracingFixture;

// Registers no user traces, unlike the batch fixture: starting a single trace works without them.
class NeuralTraceTracingManagerTest : public TracingFixture
{
};

TEST_F(NeuralTraceTracingManagerTest, NewManagerHasItsDefaultsAndPushesTheWholeProgram)
{
    auto& tracing = makeManager();
    EXPECT_EQ(tracing.getQuantityMode(), 0);
    EXPECT_EQ(tracing.getTrainingMode(), 0);
    EXPECT_EQ(tracing.getConfigIndex(), 2);
    EXPECT_TRUE(tracing.isPreviewEnabled());
    EXPECT_EQ(tracing.getNumBatchFiles(), 0);
    // An empty list does not count as valid, so there is nothing to start yet.
    EXPECT_FALSE(tracing.areAllFilesValid());
    EXPECT_FALSE(tracing.hasModel());
    EXPECT_EQ(tracing.getBatchState(), 0);
    EXPECT_EQ(tracing.getThreadName(), "BatchTracingThread");
    EXPECT_FALSE(tracing.isThreadRunning());

    // The log has not been cleared, so it holds what was sent while the manager was being made.
    // The size is asserted first because the loop indexes the log.
    ASSERT_EQ(log.parameters.size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(log.parameters[(size_t)i].first, i);
    EXPECT_EQ(log.parameters[0].second, 0.5f);  // Gain
    EXPECT_EQ(log.parameters[14].second, 1.0f); // CabLPFFrequency

    const char* const keys[] = { "TraceData",
                                 "UserId",
                                 "User",
                                 "TraceUuid",
                                 "PluginSavedWith",
                                 "TraceType",
                                 "TonestackModel",
                                 "CompensationSpectrum",
                                 "ProcessedTracerAudioFileSpectrum",
                                 "UnprocessedTracerAudioFileChecksum",
                                 "CabMatchingAudioFileStartTime",
                                 "CabMatchingAudioFileEndTime",
                                 "ProcessedTracerAudioFilePath",
                                 "ProcessedTracerAudioFileChecksum",
                                 "ProcessedTracerAudioFileHeadroomDb",
                                 "InstrumentType",
                                 "GainType",
                                 "Notes",
                                 "Amplifier",
                                 "Cabinet",
                                 "Microphone",
                                 "Stomp" };
    // Names are compared position by position, so a key that is added, dropped or moved changes
    // the expected list.
    ASSERT_EQ(log.metadata.size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(log.metadata[i].first, keys[i]);
    // Entry 6 is TonestackModel, which starts with a value.
    EXPECT_EQ(log.metadata[6].second, "TonestackModelGenericAmp");
}

TEST_F(NeuralTraceTracingManagerTest, DroppingTheModelTellsEmptyTraceDataAndCompensation)
{
    auto& tracing = makeManager();
    // Gives the drop below a compensation spectrum to clear.
    tracing.setTraceMetadata("CompensationSpectrum", Ferrox::Variant(Ferrox::String("abc")), false);
    tracing.loadPreviousModel(nlohmann::json { { "version", "0.5.1" } });
    EXPECT_TRUE(tracing.hasModel());
    // Forgets the notifications so far, so the count below covers the drop alone.
    log.clear();

    tracing.loadPreviousModel(nullptr);
    EXPECT_FALSE(tracing.hasModel());
    // Exactly two messages, the model first and its compensation second, both with empty text.
    ASSERT_EQ(log.metadata.size(), 2u);
    EXPECT_EQ(log.metadata[0], std::make_pair(juce::String("TraceData"), juce::String()));
    EXPECT_EQ(log.metadata[1], std::make_pair(juce::String("CompensationSpectrum"), juce::String()));
    // The stored program has to lose the value as well; telling the listeners is not enough.
    EXPECT_TRUE(tracing.getTraceProgram().getMetadata("CompensationSpectrum").getStringReference().isNullOrEmpty());

    // Empty containers count as no model.
    tracing.loadPreviousModel(nlohmann::json::object());
    EXPECT_FALSE(tracing.hasModel());
}

TEST_F(NeuralTraceTracingManagerTest, RecordingsListRefusesDuplicatesAndBadIndices)
{
    auto& tracing = makeManager();
    const auto missing = path("missing.wav");
    // The same path twice in one call: the first is added, although the file does not exist, and
    // the second is refused. The duplicate check therefore also sees entries added by the same
    // call.
    EXPECT_EQ(tracing.addBatchFiles({ missing, missing }),
              "One or more of the selected files already exist in the list and therefore have not been added.");
    EXPECT_EQ(tracing.getNumBatchFiles(), 1);
    EXPECT_FALSE(tracing.isBatchFileValid(0));
    EXPECT_TRUE(tracing.getBatchFileMessage(0).isEmpty()); // missing: never checked
    EXPECT_FALSE(tracing.areAllFilesValid());
    EXPECT_FALSE(tracing.hasPendingTrace());

    // With one entry the only valid index is 0, so these are just below, just above and far beyond
    // the range. Each query must answer with a neutral value and each action must refuse.
    for (const int outside : { -1, 1, 100 })
    {
        EXPECT_EQ(tracing.getBatchItem(outside), juce::File());
        EXPECT_FALSE(tracing.isBatchFileValid(outside));
        EXPECT_EQ(tracing.getBatchFileLevelStatus(outside), 0);
        EXPECT_TRUE(tracing.getBatchFileMessage(outside).isEmpty());
        EXPECT_EQ(tracing.getBatchFileTraceType(outside), "Amp + Cab");
        EXPECT_FALSE(tracing.removeBatchFile(outside));
        EXPECT_EQ(tracing.startTracing(outside).getErrorMessage(), "Please load a processed audio file");
    }
    EXPECT_EQ(tracing.getNumBatchFiles(), 1);
    // A listed entry whose file is missing gives the same message as an index outside the list.
    EXPECT_EQ(tracing.startTracing(0).getErrorMessage(), "Please load a processed audio file");
    EXPECT_FALSE(tracing.getTrainingWrapper().isTrainingRunning());

    EXPECT_TRUE(tracing.removeBatchFile(0));
    // Index 0 was in range until the removal and is now outside.
    EXPECT_EQ(tracing.startTracing(0).getErrorMessage(), "Please load a processed audio file");
}

TEST_F(NeuralTraceTracingManagerTest, ImportChecksAnExistingRecordingOnce)
{
    auto& tracing = makeManager();
    tracing.setProcessedFile(path("Amp One.wav"));
    EXPECT_TRUE(tracing.hasPendingTrace());
    EXPECT_TRUE(tracing.isBatchFileValid(0));
    // An existing file is checked on import, which leaves a message even when the recording is
    // valid; a missing file has none.
    EXPECT_TRUE(tracing.getBatchFileMessage(0).isNotEmpty());
    EXPECT_TRUE(tracing.areAllFilesValid());

    tracing.resetTracerProgram();
    // The reset drops the recording too, so no trace is pending any more.
    EXPECT_FALSE(tracing.hasPendingTrace());
    EXPECT_EQ(tracing.getNumBatchFiles(), 0);
    EXPECT_EQ(tracing.getSampleRate(), 48000);
    EXPECT_EQ(tracing.getBackend(), 1);
}

TEST_F(NeuralTraceTracingManagerTest, StateQueriesFollowTheMode)
{
    auto& tracing = makeManager(200);
    tracing.setProcessedFile(path("Amp One.wav"));
    ASSERT_TRUE(tracing.startTracing(0).wasOk());
    for (const int mode : { 0, 1, 2 })
    {
        tracing.setQuantityMode(mode);
        // The single training goes on through the whole loop. Only mode 0 reports it; mode 1 asks
        // the batch, which is idle, and mode 2 also answers false.
        EXPECT_EQ(tracing.isTracingRunning(), mode == 0) << mode; // batch idle in mode 1
        EXPECT_FALSE(tracing.isTracingFinished()) << mode;
    }
    // Back to the single trace, so that the cancel and the queries below concern the running
    // training.
    tracing.setQuantityMode(0);
    tracing.cancelTracing();
    EXPECT_EQ(tracing.isCancelling(), tracing.getTrainingWrapper().isCancelled());
    EXPECT_EQ(tracing.getBatchState(), 0); // a single-trace cancel leaves the batch idle
    // Cancelling does not end the training at once. After it has ended, neither running nor
    // cancelling may still be reported.
    ASSERT_TRUE(pumpWhile([&] { return tracing.getTrainingWrapper().isTrainingRunning(); }));
    EXPECT_FALSE(tracing.isTracingRunning());
    EXPECT_FALSE(tracing.isCancelling());
}

TEST_F(NeuralTraceTracingManagerTest, TheAdvancedModeTrainsToEpoch170AndEveryOtherModeToEpoch50)
{
    // Each run resumes after epoch 167, so it ends after one epoch (past 50) or after three (at 170).
    std::string scenario;
    auto& tracing = makeManagerWith(
        [&](nlohmann::json& request)
        {
            // Reads the stopping rule that the manager chose, before the request is altered. The
            // string is captured by reference and overwritten by each run.
            scenario = request.at("predefined_stopping_criteria").get<std::string>();
            request["config"] = Ferrox::test::tinyConfig();
            // Starting this late tells the two limits apart with at most three epochs per run
            // instead of 170.
            request["epochs"] = 167;
        });
    tracing.setProcessedFile(path("Amp One.wav"));
    struct Row
    {
        int mode;
        const char* scenario;
        // The total epoch count in the model, including the 167 it started from.
        unsigned endsAfter;
    };
    for (const Row row : { Row { 0, "ESC_SCENARIO_ALWAYS_50", 168 }, Row { 1, "ESC_SCENARIO_ALWAYS_170", 170 },
                           Row { 2, "ESC_SCENARIO_ALWAYS_50", 168 } })
    {
        SCOPED_TRACE(row.mode);
        tracing.setTrainingMode(row.mode);
        ASSERT_TRUE(tracing.startTracing(0).wasOk());
        EXPECT_EQ(scenario, row.scenario);
        // Each run has to end before the next pass starts the same manager again.
        ASSERT_TRUE(pumpWhile([&] { return tracing.getTrainingWrapper().isTrainingRunning(); }));
        EXPECT_TRUE(tracing.isTracingFinished());
        EXPECT_EQ(tracing.getTrainingWrapper().getModelJson().at("epochs"), row.endsAfter);
    }
}

} // namespace
