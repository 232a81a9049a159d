/*
 * Checks how a match runs on its worker thread and how its end reaches the message thread. The
 * first test launches a bare job on the fake host, while the others start one through a view.
 * Completions arrive through the message loop, so the tests pump it until a flag or a host counter
 * changes before they assert.
 */
#include "TracerViewFixture.h"

namespace Ferrox::test
{
namespace
{
using MatchJobThreadTest = TracerViewFixture;

TEST_F(MatchJobThreadTest, CompletionRunsOnTheMessageThreadAfterTheWorkerEnded)
{
    host.matchResult = juce::Result::fail("Player refused");
    bool done = false;
    // Declared before it is assigned, so that the callback can capture the pointer by reference
    // and ask the finished job about its thread.
    std::unique_ptr<MatchJob> job;
    job = std::make_unique<MatchJob>(host, "Matching - please wait...",
                                     [&](const juce::Result& result)
                                     {
                                         EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
                                         EXPECT_FALSE(job->isThreadRunning());
                                         EXPECT_EQ(result.getErrorMessage(), "Player refused");
                                         done = true;
                                     });
    job->launch();
    ASSERT_TRUE(pumpMessagesUntil([&] { return done; }));
    EXPECT_EQ(host.matches, 1);
}

TEST_F(MatchJobThreadTest, ASecondMatchRequestWhileOneRunsIsIgnored)
{
    auto& tracer = makeShownView();
    host.holdMatch = true;
    host.playerTexts["CompensationSpectrum"] = "first";
    int finished = 0;
    tracer.runMatchJob("Matching - please wait...", [&] { ++finished; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return host.matches == 1; }));
    // Adding 10 instead of 1 tells the two completions apart: had the second one run, finished
    // would end as 10 or 11 and not 1.
    tracer.runMatchJob("Matching - please wait...", [&] { finished += 10; });
    // Nothing is copied while the thread still runs.
    pumpMessagesFor(200);
    EXPECT_TRUE(host.getTraceText("CompensationSpectrum").isEmpty());
    EXPECT_FALSE(tracer.isEnabled());
    host.matchRelease.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return finished != 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(host.matches, 1);
    EXPECT_EQ(host.getTraceText("CompensationSpectrum"), "first");
    EXPECT_TRUE(tracer.isEnabled());
    EXPECT_TRUE(pumpMessagesUntil([&] { return !tracer.isMatchRunning(); }));
}

TEST_F(MatchJobThreadTest, AViewClosedDuringAMatchWaitsForTheWorker)
{
    auto& tracer = makeShownView();
    host.holdMatch = true;
    tracer.runMatchJob("Matching - please wait...");
    // Waits until the worker is inside the held match, so that closing meets a busy thread.
    ASSERT_TRUE(pumpMessagesUntil([&] { return host.matches == 1; }));
    view.reset(); // asks the job's thread to stop and joins it before the host's state goes
    EXPECT_TRUE(host.stoppedWhileHeld);
    EXPECT_EQ(host.matches, 1);
}
} // namespace
} // namespace Ferrox::test
