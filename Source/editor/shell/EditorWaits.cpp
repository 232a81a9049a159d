/*
 * Polls a state from a JUCE timer behind a small modal window, then hands control back to the
 * caller. waitThen either runs the continuation straight away or keeps a Window in open; the
 * window's timer later calls the lambda that clears open and runs the continuation. A window
 * destroyed before its timer sees the state change takes its continuation with it.
 */
#include "editor/shell/EditorWaits.h"

#include "editor/BrevantLookAndFeel.h"

namespace
{
constexpr int titleHeight = 30;
constexpr int circleInset = 20;
} // namespace

class EditorWaits::Window : public juce::Component, private juce::Timer
{
public:
    Window(juce::Component& parent, const juce::String& title, std::function<int()> watchedState,
           std::function<void()> onFinished)
        : state(std::move(watchedState))
        , finished(std::move(onFinished))
        , bar(progress)
    {
        setName(title);
        bar.setStyle(juce::ProgressBar::Style::circular);
        addAndMakeVisible(bar);
        setSize(windowWidth, windowHeight);
        parent.addAndMakeVisible(this);
        setCentrePosition(parent.getLocalBounds().getCentre());
        setAlwaysOnTop(true);
        // Keyboard focus is requested only when the window is on screen, since JUCE expects a
        // component to be showing before it grabs focus.
        enterModalState(isShowing(), nullptr, false);
        startTimer(pollIntervalMs);
    }

    ~Window() override
    {
        stopTimer();
        if (isCurrentlyModal(false))
            exitModalState(0);
    }

    void paint(juce::Graphics& g) override
    {
        auto& laf = BrevantLookAndFeel::getInstance();
        g.fillAll(laf.getBackgroundColour());
        g.setColour(laf.getTextColour());
        g.drawText(getName(), getLocalBounds().removeFromTop(titleHeight), juce::Justification::centred);
    }

    void resized() override { bar.setBounds(getLocalBounds().withTrimmedTop(titleHeight).reduced(circleInset)); }

private:
    void timerCallback() override
    {
        // Any value but 1 ends the wait, so a state that falls back to 0 runs the continuation
        // just as 2 does.
        if (state() == 1)
            return;
        stopTimer();
        exitModalState(0);
        // The callback deletes this window; it runs from a local copy.
        auto done = std::move(finished);
        done();
    }

    std::function<int()> state;
    std::function<void()> finished;
    // A value outside 0 to 1 makes JUCE draw the bar as indeterminate. Declared before bar, which
    // keeps a reference to it.
    double progress = -1.0;
    juce::ProgressBar bar;
};

EditorWaits::EditorWaits() = default;

EditorWaits::~EditorWaits() = default;

void EditorWaits::waitThen(juce::Component& parent, const juce::String& title, std::function<int()> state,
                           std::function<void()> then)
{
    if (!state || state() != 1)
    {
        if (then)
            then();
        return;
    }
    open = std::make_unique<Window>(parent, title, std::move(state),
                                    [this, continuation = std::move(then)]() mutable
                                    {
                                        // The window goes before the continuation runs, so the
                                        // continuation may itself call waitThen and the new window
                                        // stays in open.
                                        auto next = std::move(continuation);
                                        open.reset();
                                        if (next)
                                            next();
                                    });
}

juce::Component* EditorWaits::getOpenWait() const noexcept
{
    return open.get();
}

void EditorWaits::close()
{
    open.reset();
}
