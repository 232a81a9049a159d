#include "views/devices/FileDialogs.h"

#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
/** Closes an alert that runs a modal loop of its own, which keeps the caller's loop (and the test) waiting until
    the alert is answered: while an alert is open and the test's loop has not run for seconds, that alert is
    closed, and the test fails at once in place of hanging until its time-out. */
class NestedModalLoopGuard : private juce::Timer
{
public:
    NestedModalLoopGuard() { startTimer(100); }
    ~NestedModalLoopGuard() override { stopTimer(); }

    /** Called from the test's own loop. */
    void polled() { lastPoll = juce::Time::getMillisecondCounter(); }

    [[nodiscard]] bool closedAnAlert() const { return closed; }

private:
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() - lastPoll < 3000)
            return;
        if (auto* alert = Ferrox::test::findAnswerableAlert())
        {
            closed = true;
            alert->exitModalState(0);
        }
    }

    juce::uint32 lastPoll = juce::Time::getMillisecondCounter();
    bool closed = false;
};

/** The cabinet view's "Show in Explorer" on a machine where no program shows the file: no opener on the PATH, or
    one that finds no program for it (its exit status). */
class FileDialogsRevealTest : public testing::TestWithParam<int>
{
protected:
    Ferrox::test::TemporaryFolder folder;
    Ferrox::test::ScopedOpenerPath machine { GetParam() };
};

TEST_P(FileDialogsRevealTest, TheErrorBoxSaysWhereTheFileIs)
{
    const juce::File impulse(juce::String(folder.child("Room.wav")));
    ASSERT_TRUE(impulse.replaceWithText("RIFF"));

    NestedModalLoopGuard guard;
    const auto dialogs = FileDialogs::native();
    dialogs.reveal(impulse);
    ASSERT_TRUE(Ferrox::test::pumpMessagesUntil(
        [&]
        {
            guard.polled();
            return guard.closedAnAlert() || Ferrox::test::findAnswerableAlert() != nullptr;
        },
        10000))
        << "nothing on screen";
    ASSERT_FALSE(guard.closedAnAlert()) << "the Error box held the caller in a modal loop until it was answered";
    const auto alert = Ferrox::test::readAlert(*Ferrox::test::findAnswerableAlert());
    EXPECT_EQ(alert.title, "Error");
    EXPECT_EQ(alert.message,
              "No file manager could be opened to show \"Room.wav\". It is here:\n" + impulse.getFullPathName());
    EXPECT_TRUE(Ferrox::test::answerModalAlert(0));
}

INSTANTIATE_TEST_SUITE_P(Machines, FileDialogsRevealTest, testing::Values(-1, 3),
                         [](const auto& row) { return row.param < 0 ? "NoOpener" : "OpenerFindsNoProgram"; });
} // namespace
