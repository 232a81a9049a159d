#include "FakeTracerHost.h"
#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"
#include "views/support/FakeBrevantProcessor.h"

#include "neural_tracer/view/NeuralTracerPageBatchSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageBatchTracingComponent.h"
#include "neural_tracer/view/NeuralTracerPageTracingComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace Ferrox::test
{
namespace
{
void paintOnce(juce::Component& page)
{
    juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    juce::Graphics g(image);
    page.paintEntireComponent(g, true);
}

// The worker stands for the batch thread and the training worker: it only writes the values the manager keeps
// as atomics, while the pages refresh, paint and let their progress bars poll.
TEST(TracingProgressThreadTest, PagesReadProgressOnlyThroughTheirOwnCopies)
{
    FakeBrevantProcessor processor;
    FakeTracerHost host;
    host.files = { { juce::File("/r/a.wav") }, { juce::File("/r/b.wav") } };
    host.batchState = 1;
    NeuralTracerPageBatchTracingComponent batch(processor, host, 0);
    NeuralTracerPageTracingComponent single(processor, host, 0);
    putOnDesktop(batch, 1089, 517);

    std::atomic<bool> done { false };
    std::thread worker(
        [&]
        {
            for (int i = 0; i <= 200; ++i)
            {
                host.fileProgress = (i % 100) / 100.0;
                host.batchProgress = i / 200.0;
                host.trainingProgress = i / 200.0;
                host.currentIndex = i < 100 ? 0 : 1;
                std::this_thread::yield();
            }
            host.batchState = 3;
            done = true;
        });
    while (!done)
    {
        batch.refreshAll();
        single.refreshAll();
        paintOnce(batch);
        pumpMessagesFor(1);
    }
    worker.join();
    batch.refreshAll();
    single.refreshAll();
    EXPECT_EQ(batch.getShownBatchProgress(), 1.0);
    EXPECT_EQ(single.getShownProgress(), 1.0);
    EXPECT_EQ(batch.getStartButton().getButtonText(), "Restart Tracing");
}

TEST(TracingProgressThreadTest, AddedFilesAreHandedOverWhenTheJobHasEnded)
{
    TemporaryFolder folder;
    FakeBrevantProcessor processor;
    FakeTracerHost host;
    host.tracerTone = juce::File(juce::String(folder.child("TracerTone.wav")));
    host.tracerTone.replaceWithText("x");
    NeuralTracerPageBatchSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.addFiles();
    ASSERT_TRUE(host.answerMultipleChooser({ juce::File("/r/a.wav"), juce::File("/r/b.wav") }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !page.isAdding(); }, 5000));
    EXPECT_NE(host.addFilesThread.load(), juce::Thread::getCurrentThreadId());
    EXPECT_EQ(page.getNumRows(), 2);
}
/** Adds like the fake, but holds the first call until the job is asked to stop. */
class StoppedWhileAddingHost : public FakeTracerHost
{
public:
    juce::String addFiles(const juce::StringArray& paths) override
    {
        if (calls++ == 0)
        {
            entered = true;
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;
            while (!juce::Thread::currentThreadShouldExit() && juce::Time::getMillisecondCounter() < deadline)
                (void)juce::Thread::getCurrentThread()->wait(100);
        }
        return FakeTracerHost::addFiles(paths);
    }

    std::atomic<int> calls { 0 };
    std::atomic<bool> entered { false };
};

TEST(TracingProgressThreadTest, APageClosedWhileFilesAreAddedStopsTheJobBetweenTwoFiles)
{
    TemporaryFolder folder;
    FakeBrevantProcessor processor;
    StoppedWhileAddingHost host;
    host.tracerTone = juce::File(juce::String(folder.child("TracerTone.wav")));
    host.tracerTone.replaceWithText("x");
    juce::Array<juce::File> chosen;
    for (int i = 0; i < 200; ++i)
        chosen.add(juce::File("/r/take " + juce::String(i) + ".wav"));
    auto page = std::make_unique<NeuralTracerPageBatchSetupComponent>(processor, host, 0);
    putOnDesktop(*page, 1089, 517);
    page->addFiles();
    ASSERT_TRUE(host.answerMultipleChooser(chosen));
    ASSERT_TRUE(pumpMessagesUntil([&] { return host.entered.load(); }, 5000));

    page.reset(); // waits for the job's thread, which ends after the file in hand
    EXPECT_EQ(host.calls.load(), 1);
}
} // namespace
} // namespace Ferrox::test
