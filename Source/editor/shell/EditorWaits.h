#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The editor's waits for packs or traces: at most one modal window with a spinning circle, polled every 50 ms,
    that closes and runs its continuation as soon as the watched state is no longer 1 (loading). Nothing blocks
    while it is open; a wait still open when its owner goes is dropped with it. @messageThread */
class EditorWaits
{
public:
    static constexpr int windowWidth = 220;
    static constexpr int windowHeight = 120;
    static constexpr int pollIntervalMs = 50;

    EditorWaits();
    ~EditorWaits();

    /** Runs `then` at once when `state` is empty or not 1; otherwise opens a wait titled `title`, centred in
        `parent`, replacing any open one (whose continuation is dropped). */
    void waitThen(juce::Component& parent, const juce::String& title, std::function<int()> state,
                  std::function<void()> then);

    /** The open wait window, or null. */
    [[nodiscard]] juce::Component* getOpenWait() const noexcept;

    /** Closes the open wait without running its continuation. */
    void close();

private:
    class Window;
    std::unique_ptr<Window> open;
};
