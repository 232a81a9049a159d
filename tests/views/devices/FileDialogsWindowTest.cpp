#include "views/devices/FileDialogs.h"

#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// The cabinet view's "Show in Explorer" on a machine where no program shows the file: no opener on the PATH.
TEST(FileDialogsWindowTest, TheNativeRevealSaysWhereTheFileIsWhenNoProgramShowsIt)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File impulse(juce::String(folder.child("Room.wav")));
    ASSERT_TRUE(impulse.replaceWithText("RIFF"));
    const juce::File emptyBin(juce::String(folder.child("bin")));
    ASSERT_TRUE(emptyBin.createDirectory());
    const Ferrox::test::ScopedEnvironmentVariable path { "PATH", emptyBin.getFullPathName().toStdString() };

    const auto dialogs = FileDialogs::native();
    dialogs.reveal(impulse);
    const auto alert = Ferrox::test::waitForModalAlert();
    ASSERT_TRUE(alert.has_value()) << "nothing on screen";
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message,
              "No file manager could be opened to show \"Room.wav\". It is here:\n" + impulse.getFullPathName());
    EXPECT_TRUE(Ferrox::test::answerModalAlert(0));
}
} // namespace
