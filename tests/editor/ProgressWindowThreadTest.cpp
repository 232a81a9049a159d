#include "EditorFixtures.h"

#include "editor/MyThreadWithProgressWindowSelfDestruct.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace juce;

namespace
{
class ProgressWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize(500, 300);
        parent.addToDesktop(0);
        parent.setVisible(true);
    }
    void TearDown() override
    {
        EXPECT_TRUE(Ferrox::test::pumpUntil(
            [] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 5000));
    }
    Component parent;
};

TEST_F(ProgressWindowTest, EmptyJobRemovesItselfAfterItsThreadEnds)
{
    auto* job = new MyThreadWithProgressWindowSelfDestruct("Loading", {}, true, &parent, true);
    EXPECT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1);
    EXPECT_EQ(job->getThreadName(), "MyThreadWithProgressWindowSelfDestruct");
    EXPECT_EQ(parent.getNumChildComponents(), 1);
    job->launch(Thread::Priority::normal);
    EXPECT_TRUE(
        Ferrox::test::pumpUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
    EXPECT_EQ(parent.getNumChildComponents(), 0) << "the alert went with the job";
}

TEST_F(ProgressWindowTest, EscapeDoesNotDismissTheProgressAlert)
{
    WaitableEvent release;
    auto* job = new MyThreadWithProgressWindowSelfDestruct(
        "Loading", [&] { release.wait(5000); }, true, &parent, true);
    job->launch(Thread::Priority::normal);
    auto* alert = job->getAlertWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isCurrentlyModal());
    EXPECT_FALSE(static_cast<Component*>(alert)->keyPressed(KeyPress(KeyPress::escapeKey)));
    Ferrox::test::pumpFor(150);
    EXPECT_TRUE(alert->isCurrentlyModal());
    EXPECT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1);
    release.signal();
    // The job still uses the event until it returns.
    EXPECT_TRUE(
        Ferrox::test::pumpUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
}

TEST_F(ProgressWindowTest, JobIgnoringTheStopRequestOutlivesTheWaitAndThenDeletesItself)
{
    WaitableEvent release;
    std::atomic<bool> jobReturned { false };
    auto* job = new MyThreadWithProgressWindowSelfDestruct(
        "Tracing",
        [&]
        {
            release.wait(10000); // ignores threadShouldExit
            jobReturned = true;
        },
        true, &parent, false);
    job->setStopTimeoutMs(100);
    job->launch(Thread::Priority::normal);
    job->requestStop();
    EXPECT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1) << "not destroyed under its thread";
    Ferrox::test::pumpFor(250);
    EXPECT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1);
    release.signal();
    EXPECT_TRUE(
        Ferrox::test::pumpUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
    EXPECT_TRUE(jobReturned);
}

TEST_F(ProgressWindowTest, StopRequestOfACooperativeJobDeletesAtOnce)
{
    auto* job = new MyThreadWithProgressWindowSelfDestruct(
        "Loading",
        []
        {
            while (!Thread::currentThreadShouldExit())
                Thread::sleep(1);
        },
        false, &parent, false);
    job->launch(Thread::Priority::normal);
    job->requestStop();
    EXPECT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 0);
}
} // namespace
