#pragma once

#include "platform/DocumentLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Opens a file with the program the system picks for it, or shows it in the file manager, and says so when no
    program takes it. The system's verdict can come a while after the launch (the openers run in the background),
    so it is polled here on the message thread; the owner's `whenRefused` runs once the verdict is a refusal, or at
    once for a file that does not exist. A new launch replaces one still waiting, and destroying the opener drops
    it: a late verdict calls nothing. @messageThread */
class FileOpener : private juce::Timer
{
public:
    FileOpener() = default;
    ~FileOpener() override;

    /** Opens `file` with its default program. */
    void open(const juce::File& file, std::function<void()> whenRefused);

    /** Shows `file` in the file manager. */
    void reveal(const juce::File& file, std::function<void()> whenRefused);

    /** The text for a file that no program showed: what happened and where the file is, or that it does not
        exist. */
    [[nodiscard]] static juce::String notShownMessage(const juce::File& file);

    /** True while a launch waits for its verdict. */
    [[nodiscard]] bool isWaiting() const noexcept { return isTimerRunning(); }

private:
    void start(const juce::File& file, Ferrox::platform::DocumentLaunch::Kind kind, std::function<void()> whenRefused);
    void timerCallback() override;
    /** Ends the launch; calls `whenRefused` if it was refused. */
    void settle(Ferrox::platform::DocumentLaunch::State state);

    Ferrox::platform::DocumentLaunch launch;
    std::function<void()> refused;

    JUCE_DECLARE_NON_COPYABLE(FileOpener)
};
