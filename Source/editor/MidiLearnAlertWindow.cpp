#include "editor/MidiLearnAlertWindow.h"

namespace
{
// A window manager maps a new window a little after the request, and a window that is not on screen cannot take
// the focus: the request is repeated every 20 ms for up to two seconds.
constexpr int focusIntervalMs = 20;
constexpr int focusAttempts = 100;
} // namespace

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
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    focusAttemptsLeft = focusAttempts;
    if (!tryFocus())
        startTimer(focusIntervalMs);
}

bool MidiLearnAlertWindow::tryFocus()
{
    if (!isShowing() || --focusAttemptsLeft < 0)
        return true;
    if (!hasKeyboardFocus(true))
        toFront(true);
    return hasKeyboardFocus(true);
}

void MidiLearnAlertWindow::timerCallback()
{
    if (tryFocus())
        stopTimer();
}

void MidiLearnAlertWindow::inputAttemptWhenModal()
{
    exitModalState(1);
}
