/*
 * Launches a file and reports a refusal to the owner. Both public launches run through start(),
 * which polls once at once and starts the timer only if the verdict is pending. A verdict from
 * either poll ends in settle(), which clears the state before it calls back. The running timer is
 * also what marks the opener as waiting.
 */
#include "editor/FileOpener.h"

#include <utility>

namespace
{
/** How often a waiting launch is asked for its verdict. */
constexpr int pollIntervalMs = 50;
} // namespace

FileOpener::~FileOpener()
{
    // The timer base outlives the members, so it is stopped before launch and refused, which its
    // callback uses, are destroyed.
    stopTimer();
}

void FileOpener::open(const juce::File& file, std::function<void()> whenRefused)
{
    start(file, Ferrox::platform::DocumentLaunch::Kind::open, std::move(whenRefused));
}

void FileOpener::reveal(const juce::File& file, std::function<void()> whenRefused)
{
    start(file, Ferrox::platform::DocumentLaunch::Kind::reveal, std::move(whenRefused));
}

juce::String FileOpener::notShownMessage(const juce::File& file)
{
    if (!file.exists())
        return "\"" + file.getFullPathName() + "\" does not exist.";
    return "No file manager could be opened to show \"" + file.getFileName() + "\". It is here:\n" +
           file.getFullPathName();
}

void FileOpener::start(const juce::File& file, Ferrox::platform::DocumentLaunch::Kind kind,
                       std::function<void()> whenRefused)
{
    stopTimer();
    launch = {};
    // Overwrites the callback of a launch still waiting without calling it.
    refused = std::move(whenRefused);
    if (!file.exists())
    {
        // The callback runs inside this call, before open() or reveal() returns.
        settle(Ferrox::platform::DocumentLaunch::State::refused);
        return;
    }
    launch = Ferrox::platform::DocumentLaunch::start(file.getFullPathName().toRawUTF8(), kind);
    const auto state = launch.poll();
    if (state == Ferrox::platform::DocumentLaunch::State::pending)
        startTimer(pollIntervalMs);
    else
        settle(state);
}

void FileOpener::timerCallback()
{
    if (const auto state = launch.poll(); state != Ferrox::platform::DocumentLaunch::State::pending)
        settle(state);
}

void FileOpener::settle(Ferrox::platform::DocumentLaunch::State state)
{
    stopTimer();
    launch = {};
    // Taken out first: the callback may start another launch on this opener.
    auto callback = std::exchange(refused, nullptr);
    if (state == Ferrox::platform::DocumentLaunch::State::refused && callback)
        callback();
}
