#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The question asked before an amp trace replaces a loaded pack preset: an asynchronous alert with OK (1),
    Cancel (0, also Escape) and a "Don't ask again" toggle. @messageThread */
class AmpTraceQuestion
{
public:
    static constexpr int toggleWidth = 200;
    static constexpr int toggleHeight = 15;

    AmpTraceQuestion();
    ~AmpTraceQuestion();

    /** Opens a new alert over `associatedComponent` (replacing any earlier one); `answered` gets the button's
        result when it closes. The caller guards `answered` against its own deletion. */
    void ask(juce::Component* associatedComponent, std::function<void(int result)> answered);

    /** Leaves the modal state and hides the alert (nothing when none was asked). */
    void close();

    /** True when the alert is open and its toggle is on. */
    [[nodiscard]] bool dontAskAgainChosen() const noexcept;

    [[nodiscard]] juce::AlertWindow* getAlert() const noexcept { return alert.get(); }
    [[nodiscard]] juce::ToggleButton* getDontAskAgainToggle() const noexcept { return dontAskAgain.get(); }

private:
    std::unique_ptr<juce::AlertWindow> alert;
    std::unique_ptr<juce::ToggleButton> dontAskAgain;
};
