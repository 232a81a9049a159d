#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "MIDI Learn" alert the editor runs modally while a learn is pending.

    Its one button "Cancel", Escape and a click outside the window all end the modal state with 1; the editor
    ends it with 0 once the learn has completed. @messageThread */
class MidiLearnAlertWindow : public juce::AlertWindow
{
public:
    MidiLearnAlertWindow();

    void inputAttemptWhenModal() override;
    void visibilityChanged() override;
};
