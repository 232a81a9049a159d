/*
 * Checks a thread object through start, stop request, waiting, restart and destruction. Most tests
 * hold the task at a known point with promises: the task signals that it runs, the test inspects
 * the thread, then releases the task or asks it to stop. Tasks are declared before their thread,
 * so the thread is destroyed first, while the task it points to still exists.
 */
#include "core/FerroxThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace
{
using namespace std::chrono_literals;

/** A task that counts its runs, tells when it has started and, unless cooperative, blocks until released. */
class GatedTask : public Ferrox::Runnable
{
public:
    explicit GatedTask(bool obeysStop)
        : cooperative(obeysStop)
    {
    }

    void run() override
    {
        // Counted before the signal: in a second run set_value would throw, as the promise is
        // already satisfied, yet the count would still show 2.
        ++runs;
        started.set_value();
        if (cooperative)
        {
            // Waits at most about 1 ms per turn, so a stop request is noticed soon. This reads
            // thread, which must therefore be set before the start.
            while (!thread->threadShouldExit() && releaseSignal.wait_for(1ms) == std::future_status::timeout)
            {
            }
        }
        else
        {
            releaseSignal.wait();
        }
        // Reached only when run comes to its normal end, so it shows that the task was not cut
        // off.
        returned = true;
    }

    bool waitUntilStarted() { return startedSignal.wait_for(10s) == std::future_status::ready; }
    void release() { released.set_value(); }

    Ferrox::Thread* thread = nullptr;
    std::atomic<int> runs { 0 };
    std::atomic<bool> returned { false };

private:
    const bool cooperative;
    // Must be declared before the futures: members are initialised in declaration order, and the
    // futures are taken from these promises. A promise can be fulfilled only once, so a task must
    // be released only once.
    std::promise<void> started, released;
    std::shared_future<void> startedSignal { started.get_future().share() };
    std::shared_future<void> releaseSignal { released.get_future().share() };
};

TEST(ThreadTest, IsIdleBeforeStartAndAfterTheTaskReturns)
{
    GatedTask task(false);
    Ferrox::Thread thread("Pack Loading Thread 1", &task);
    EXPECT_FALSE(thread.isThreadRunning());
    EXPECT_TRUE(thread.stopThread(0)) << "stopping an idle thread succeeds";
    EXPECT_EQ(thread.getThreadName(), Ferrox::String("Pack Loading Thread 1"));

    thread.startThread();
    ASSERT_TRUE(task.waitUntilStarted());
    EXPECT_TRUE(thread.isThreadRunning());

    task.release();
    ASSERT_TRUE(thread.waitForThreadToExit(10000));
    EXPECT_FALSE(thread.isThreadRunning());
    EXPECT_TRUE(task.returned);
}

TEST(ThreadTest, StartingTwiceRunsTheTaskOnce)
{
    GatedTask task(false);
    Ferrox::Thread thread("twice", &task);
    thread.startThread();
    ASSERT_TRUE(task.waitUntilStarted());
    thread.startThread();
    task.release();
    ASSERT_TRUE(thread.waitForThreadToExit(10000));
    EXPECT_EQ(task.runs, 1);
}

TEST(ThreadTest, StopAsksACooperativeTaskAndWaitsForIt)
{
    GatedTask task(true);
    Ferrox::Thread thread("cooperative", &task);
    task.thread = &thread;
    thread.startThread();
    ASSERT_TRUE(task.waitUntilStarted());

    EXPECT_TRUE(thread.stopThread(5000));
    EXPECT_TRUE(task.returned);
    EXPECT_FALSE(thread.isThreadRunning());
    task.release();
}

TEST(ThreadTest, StopWithoutLimitWaitsUntilTheTaskReturns)
{
    GatedTask task(false);
    Ferrox::Thread thread("unlimited", &task);
    thread.startThread();
    ASSERT_TRUE(task.waitUntilStarted());

    // stopThread(-1) blocks this thread, so the release has to come from another. It may arrive
    // before or during the wait; the result is the same.
    auto releaser = std::async(std::launch::async, [&] { task.release(); });
    EXPECT_TRUE(thread.stopThread(-1));
    EXPECT_TRUE(task.returned);
}

TEST(ThreadTest, ATaskThatOutlivesTheTimeOutIsReportedAndLeftRunning)
{
    GatedTask task(false);
    Ferrox::Thread thread("stubborn", &task);
    thread.startThread();
    ASSERT_TRUE(task.waitUntilStarted());

    EXPECT_FALSE(thread.stopThread(0));
    EXPECT_FALSE(thread.stopThread(20));
    // A stop that timed out leaves its request standing, so the task can still obey it later.
    EXPECT_TRUE(thread.threadShouldExit());
    EXPECT_TRUE(thread.isThreadRunning()) << "the task is never killed";
    EXPECT_FALSE(task.returned);

    task.release();
    EXPECT_TRUE(thread.stopThread(10000));
    EXPECT_TRUE(task.returned) << "its own clean-up ran";
}

TEST(ThreadTest, RestartsOnceIdleWithTheStopRequestCleared)
{
    struct Recorder : Ferrox::Runnable
    {
        Ferrox::Thread* owner = nullptr;
        std::atomic<int> runs { 0 };
        std::atomic<bool> sawStopAtStart { false };

        void run() override
        {
            // In round 2, a request left over from the first stopThread would show here.
            if (owner->threadShouldExit())
                sawStopAtStart = true;
            ++runs;
            while (!owner->threadShouldExit())
                std::this_thread::yield();
        }
    } recorder;

    Ferrox::Thread thread("again", &recorder);
    recorder.owner = &thread;
    for (int round = 1; round <= 2; ++round)
    {
        thread.startThread();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (recorder.runs < round && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(recorder.runs, round);
        ASSERT_TRUE(thread.stopThread(5000));
    }
    EXPECT_FALSE(recorder.sawStopAtStart);
}

TEST(ThreadTest, DestructionWaitsForARunningTask)
{
    GatedTask task(true);
    {
        // Nothing releases the task before the scope ends, so the destructor has to ask it to stop
        // and then wait; without the request, run would not return.
        Ferrox::Thread thread("destroyed", &task);
        task.thread = &thread;
        thread.startThread();
        ASSERT_TRUE(task.waitUntilStarted());
    }
    EXPECT_TRUE(task.returned);
    task.release();
}

} // namespace

TEST(ThreadTest, ATaskThatThrowsEndsItsThreadOnly)
{
    struct Throwing : Ferrox::Runnable
    {
        explicit Throwing(bool standard)
            : throwsStandard(standard)
        {
        }
        void run() override
        {
            if (throwsStandard)
                throw std::runtime_error("task failed");
            throw 42;
        }
        const bool throwsStandard;
    };

    // An exception that leaves a thread's entry function calls std::terminate and ends the
    // program, so it has to be caught inside the thread. The thrown int covers types not derived
    // from std::exception.
    for (const bool standard : { true, false })
    {
        Throwing task(standard);
        Ferrox::Thread thread("throwing", &task);
        thread.startThread();
        EXPECT_TRUE(thread.stopThread(-1));
        EXPECT_FALSE(thread.isThreadRunning());
    }
}
