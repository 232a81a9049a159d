#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "MIDI Learn" alert the editor runs modally while a learn is pending.

    Its one button "Cancel", Escape and a click outside the window all end the modal state with 1; the editor
    ends it with 0 once the learn has completed. Each time it shows it takes the keyboard focus, so that Escape
    reaches it. @messageThread */
class MidiLearnAlertWindow : public juce::AlertWindow, private juce::Timer
{
public:
    MidiLearnAlertWindow();

    void inputAttemptWhenModal() override;
    void visibilityChanged() override;

private:
    /** Asks for the focus; true once the alert has it (or is hidden, or has asked long enough). */
    bool tryFocus();
    void timerCallback() override;

    int focusAttemptsLeft = 0;
};
