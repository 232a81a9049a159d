#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace Ferrox::test
{

/** What an open alert shows. */
struct AlertContents
{
    juce::String title;
    juce::String message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::StringArray buttons;
};

/** Runs the message loop until the predicate holds or the time-out passes; returns the predicate. */
bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 5000);

/** Runs the message loop for a while, delivering posted messages. */
void pumpMessagesFor(int ms);

/** The front-most modal alert window (progress windows included), or null. */
[[nodiscard]] juce::AlertWindow* findModalAlert();

/** The front-most modal alert window that has buttons (progress windows have none), or null. */
[[nodiscard]] juce::AlertWindow* findAnswerableAlert();

/** Waits (pumping the message loop) for an alert with buttons and reads it; nothing when none comes in time. */
[[nodiscard]] std::optional<AlertContents> waitForModalAlert(int timeoutMs = 5000);

/** Reads an alert's title, message, icon and button texts. */
[[nodiscard]] AlertContents readAlert(juce::AlertWindow& alert);

/** Answers the front-most alert with buttons with a result, as a click on the button with that result would, and
    pumps until it has closed and its result handler has run. False when no alert is open. */
bool answerModalAlert(int result, int timeoutMs = 5000);

/** Clicks the front-most alert's button with the given text. False when there is no such alert or button. */
bool clickModalAlertButton(const juce::String& buttonText, int timeoutMs = 5000);

/** A top-level test window on the desktop (alerts take the keyboard focus, which needs one). */
void putOnDesktop(juce::Component& component, int width, int height);

} // namespace Ferrox::test
