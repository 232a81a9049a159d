#include "editor/MidiLearnAlertWindow.h"

MidiLearnAlertWindow::MidiLearnAlertWindow()
    : juce::AlertWindow("MIDI Learn", "Press or move the MIDI control to bind to this feature",
                        juce::MessageBoxIconType::NoIcon, nullptr)
{
    addButton("Cancel", 1, juce::KeyPress(juce::KeyPress::escapeKey));
    setEscapeKeyCancels(true);
    setAlwaysOnTop(true);
}

void MidiLearnAlertWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    // Focus can only go to a window on screen, so it is taken each time the alert is shown.
    if (isShowing())
        toFront(true);
}

void MidiLearnAlertWindow::inputAttemptWhenModal()
{
    exitModalState(1);
}
