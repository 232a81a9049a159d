/*
 * Runs batches of recordings on the tracing manager's own thread and checks the saved traces, the
 * error report, the progress and the final state. The test thread has to pump the message loop
 * while a batch runs, and it polls the manager as it does so. A batch that ends without failures
 * reaches state 3, one with failures state 4, and a cancelled one passes through state 2 back to
 * 0. Each batch writes into a folder named after the time of its start, so two starts within one
 * second collide.
 */
#include "TracingTestSupport.h"

#include "core/JSON.h"

#include <algorithm>

namespace
{

using Ferrox::test::TracingFixture;

// Registers the user traces up front, because a batch is refused until that has happened.
class BatchTracingTest : public TracingFixture
{
protected:
    BatchTracingTest() { traceManager->registerUserTraces(); }

    /** Pumps the message loop until the batch thread ends, noting every batch progress seen. */
    bool runBatch(NeuralTraceTracingManager& tracing)
    {
        return pumpWhile(
            [&]
            {
                // Noted before the thread check, so the value after the thread has ended is
                // recorded too.
                seenProgress.push_back(tracing.getBatchProgress());
                return tracing.isThreadRunning();
            });
    }

    juce::Array<juce::File> tracesIn(const juce::String& folderName) const
    {
        return tracesFolder().getChildFile(folderName).findChildFiles(juce::File::findFiles, false, "*.qrvtrc");
    }

    juce::File reportOf(const juce::String& folderName) const
    {
        // Present only when a recording failed: a batch without failures and a cancelled one both
        // leave no report.
        return tracesFolder().getChildFile(folderName).getChildFile("_Tracing Error Report.txt");
    }

    std::vector<double> seenProgress;
};

// Until the trace banks are registered, a batch would race the registration thread over them.
class BatchTracingBeforeRegistration : public TracingFixture
{
};

TEST_F(BatchTracingBeforeRegistration, IsRefusedAndCreatesNothing)
{
    auto& tracing = makeManager();
    tracing.addBatchFiles({ path("Amp One.wav") });
    EXPECT_EQ(tracing.startBatchTracing().getErrorMessage(),
              "The traces are still being loaded, please try again in a moment.");
    EXPECT_FALSE(tracing.isThreadRunning());
    // The refusal has to come before the batch folder is made.
    EXPECT_TRUE(tracesFolder().findChildFiles(juce::File::findDirectories, false).isEmpty());
}

TEST_F(BatchTracingTest, TracesEachRecordingReportsFailuresAndRestartsClean)
{
    auto& tracing = makeManager();
    tracing.setQuantityMode(1);
    tracing.addBatchFiles({ path("Amp One.wav"), path("Amp Two.wav") });
    tracing.setBatchFileTraceType(0, "Stomp");
    // Moved away after it was added, so the entry is in the list but its file is gone when the
    // batch reaches it.
    ASSERT_TRUE(juce::File(path("Amp Two.wav")).moveFileTo(juce::File(path("Later.wav"))));

    // JUCE counts months from 0, so month 2 is March and appears as 03 in the batch name.
    tracing.setClock([] { return juce::Time(2025, 2, 7, 14, 5, 9); });
    ASSERT_TRUE(tracing.startBatchTracing().wasOk());
    EXPECT_EQ(tracing.getBatchName(), "Batch 25-03-07_14-05-09");
    ASSERT_TRUE(runBatch(tracing));

    EXPECT_EQ(tracing.getBatchState(), 4);
    EXPECT_TRUE(tracing.isTracingFinished());
    // One past the last of the two recordings: a failed one is passed over and does not stop the
    // batch.
    EXPECT_EQ(tracing.getCurrentIndex(), 2);
    EXPECT_EQ(tracing.getTrainingMode(), 1);
    EXPECT_TRUE(tracing.getBatchFileError(0).isEmpty()) << tracing.getBatchFileError(0);
    EXPECT_EQ(tracing.getBatchFileError(1), "Please load a processed audio file");
    EXPECT_EQ(reportOf(tracing.getBatchName()).loadFileAsString(),
              path("Amp Two.wav") + ": Please load a processed audio file\r\n");
    // The missing second recording never started: the progress stays where the first one's save left it.
    EXPECT_EQ(tracing.getBatchProgress(), 0.5);
    EXPECT_EQ(tracing.getFileProgress(), 1.0);
    // Progress may stand still between two polls but must not fall back.
    EXPECT_TRUE(std::is_sorted(seenProgress.begin(), seenProgress.end()));
    EXPECT_LE(seenProgress.back(), 1.0);

    const auto first = tracesIn(tracing.getBatchName());
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].getFileNameWithoutExtension(), "Amp One");
    Ferrox::Variant saved;
    ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::String(first[0].loadFileAsString()), saved).ok);
    const Ferrox::Program stored(saved);
    // The type was set for entry 0 alone and has to reach the saved program.
    EXPECT_EQ(stored.getMetadata("TraceType").toString().toJuceString(), "Stomp");

    // The listeners heard the batch's model on the message thread only.
    EXPECT_TRUE(std::all_of(log.onMessageThread.begin(), log.onMessageThread.end(), [](bool b) { return b; }));
    // The model is sent as JSON text, hence the leading brace.
    EXPECT_TRUE(std::any_of(log.metadata.begin(), log.metadata.end(),
                            [](const auto& m) { return m.first == "TraceData" && m.second.startsWith("{"); }));

    // A late cancel leaves the finished state alone.
    tracing.cancelTracing();
    EXPECT_EQ(tracing.getBatchState(), 4);

    // Same second: the folder exists, nothing starts.
    EXPECT_EQ(tracing.startBatchTracing().getErrorMessage(),
              "A folder named 'Batch 25-03-07_14-05-09' already exists, please remove it and try again or choose "
              "another name.");
    EXPECT_FALSE(tracing.isThreadRunning());

    // The missing recording is back: the new batch has no failures and no report.
    ASSERT_TRUE(juce::File(path("Later.wav")).moveFileTo(juce::File(path("Amp Two.wav"))));
    // One second later gives a new folder name, so the same list can run again without a clash.
    tracing.setClock([] { return juce::Time(2025, 2, 7, 14, 5, 10); });
    seenProgress.clear();
    ASSERT_TRUE(tracing.startBatchTracing().wasOk());
    ASSERT_TRUE(runBatch(tracing));
    EXPECT_EQ(tracing.getBatchState(), 3);
    EXPECT_EQ(tracing.getCurrentIndex(), 2);
    EXPECT_DOUBLE_EQ(tracing.getBatchProgress(), 1.0);
    EXPECT_TRUE(tracing.getBatchFileError(1).isEmpty());
    // Both recordings are traced again into the new folder, including the one that had succeeded
    // before.
    EXPECT_EQ(tracesIn(tracing.getBatchName()).size(), 2);
    EXPECT_FALSE(reportOf(tracing.getBatchName()).exists());
}

TEST_F(BatchTracingTest, EmptyListFinishesAtOnce)
{
    auto& tracing = makeManager();
    tracing.setQuantityMode(1);
    ASSERT_TRUE(tracing.startBatchTracing().wasOk());
    ASSERT_TRUE(runBatch(tracing));
    // With no recordings there is no failure either, so the state is 3 and not 4.
    EXPECT_EQ(tracing.getBatchState(), 3);
    EXPECT_FALSE(tracing.isTracingRunning());
    EXPECT_TRUE(tracing.isTracingFinished());
}

TEST_F(BatchTracingTest, CancelDuringTheFirstTrainingEndsIdleWithNothingSaved)
{
    auto& tracing = makeManager(1000);
    tracing.setQuantityMode(1);
    tracing.addBatchFiles({ path("Amp One.wav"), path("Amp Two.wav") });
    ASSERT_TRUE(tracing.startBatchTracing().wasOk());
    // Pumps until the first training has begun; cancelling earlier would not test an interrupted
    // training.
    ASSERT_TRUE(pumpWhile([&] { return !tracing.getTrainingWrapper().isTrainingRunning(); }));

    tracing.cancelTracing();
    // Cancelling is a request: the call returns while the batch still counts as running, and the
    // thread reaches state 0 later.
    EXPECT_EQ(tracing.getBatchState(), 2);
    EXPECT_TRUE(tracing.isTracingRunning());
    EXPECT_TRUE(tracing.isCancelling());
    ASSERT_TRUE(runBatch(tracing));

    EXPECT_EQ(tracing.getBatchState(), 0);
    EXPECT_EQ(tracing.getCurrentIndex(), 0);
    // The interrupted training must not leave a partial trace behind.
    EXPECT_EQ(tracesIn(tracing.getBatchName()).size(), 0);
    EXPECT_FALSE(reportOf(tracing.getBatchName()).exists());
}

} // namespace
