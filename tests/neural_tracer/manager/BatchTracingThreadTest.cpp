#include "TracingTestSupport.h"

#include <atomic>
#include <thread>

namespace
{

using Ferrox::test::TracingFixture;

class BatchTracingThreadTest : public TracingFixture
{
protected:
    BatchTracingThreadTest() { traceManager->registerUserTraces(); }
};

// The pages poll the batch from another thread while it runs; a reset in the middle stops it cleanly.
TEST_F(BatchTracingThreadTest, PollingAndResetDuringABatch)
{
    auto& tracing = makeManager(2);
    tracing.setQuantityMode(1);
    tracing.addBatchFiles({ path("Amp One.wav"), path("Amp Two.wav") });

    std::atomic<bool> polling { true };
    std::atomic<int> polls { 0 };
    std::thread page(
        [&]
        {
            while (polling)
            {
                const double file = tracing.getFileProgress();
                const double batch = tracing.getBatchProgress();
                EXPECT_TRUE(file >= 0.0 && file <= 1.0);
                EXPECT_TRUE(batch >= 0.0 && batch <= 1.0);
                EXPECT_LE(tracing.getBatchState(), 4);
                (void)tracing.getCurrentIndex();
                (void)tracing.isTracingRunning();
                (void)tracing.isCancelling();
                (void)tracing.getBatchFileError(0);
                (void)tracing.getNumBatchFiles();
                ++polls;
                std::this_thread::yield();
            }
        });

    // First batch runs to its end while polled.
    tracing.setClock([] { return juce::Time(2025, 0, 1, 10, 0, 0); });
    ASSERT_TRUE(tracing.startBatchTracing().wasOk());
    EXPECT_TRUE(pumpWhile([&] { return tracing.isThreadRunning(); }));
    EXPECT_EQ(tracing.getBatchState(), 3);

    // Second batch is reset while its first training runs (one far too long to end meanwhile).
    trainingEpochs = 100000;
    tracing.setClock([] { return juce::Time(2025, 0, 1, 10, 0, 1); });
    ASSERT_TRUE(tracing.startBatchTracing().wasOk());
    EXPECT_TRUE(
        pumpWhile([&] { return !tracing.getTrainingWrapper().isTrainingRunning() && tracing.isThreadRunning(); }));
    tracing.resetTracerProgram();
    EXPECT_FALSE(tracing.isThreadRunning());
    EXPECT_EQ(tracing.getBatchState(), 0);
    EXPECT_EQ(tracing.getNumBatchFiles(), 0);

    polling = false;
    page.join();
    EXPECT_GT(polls.load(), 0);
    pumpWhile([] { return false; });
}

} // namespace
