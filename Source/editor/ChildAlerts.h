#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Alerts that live inside the editor as child components of the asking view, modal without blocking the
    caller. Results: 1 for the first button and Return, 2 for a middle button, 0 for the cancelling button and
    Escape. If the parent is deleted while its alert is open, the alert is dismissed, the callback is not called
    and is deleted. All functions run on the message thread. */

/** Builds a hidden alert as the frontmost child of parent (associated with parent's top-level component), with
    the given look-and-feel or else the parent's; drop shadow on, always on top, not opaque. Not shown: add
    buttons or components, then call showAlertWindowAsync. */
juce::AlertWindow* makeChildAlertWindow(juce::MessageBoxIconType iconType, const juce::String& title,
                                        const juce::String& message, juce::Component* parent,
                                        juce::LookAndFeel* lookAndFeel);

/** Grows the alert by extraHeight, centres it on its parent and makes it modal. Takes ownership of callback
    and customComponent. Unless keepWindow is set, JUCE deletes the alert when it is dismissed; with
    keepWindow the caller owns it and it is only removed from its parent when it closes. */
void showAlertWindowAsync(juce::AlertWindow* alert, juce::ModalComponentManager::Callback* callback, bool keepWindow,
                          juce::Component* customComponent, int extraHeight);

/** One button (result 0; Return and Escape). The pointer is valid while the alert is open. */
juce::AlertWindow* showMessageAlert(juce::MessageBoxIconType iconType, const juce::String& title,
                                    const juce::String& message, const juce::String& buttonText,
                                    juce::Component* parent, juce::ModalComponentManager::Callback* callback,
                                    juce::LookAndFeel* lookAndFeel, bool keepWindow = false, int extraHeight = 8);

/** First button result 1 (Return), second result 0 (Escape). */
juce::AlertWindow* showConfirmAlert(juce::MessageBoxIconType iconType, const juce::String& title,
                                    const juce::String& message, const juce::String& firstButtonText,
                                    const juce::String& secondButtonText, juce::Component* parent,
                                    juce::ModalComponentManager::Callback* callback, juce::LookAndFeel* lookAndFeel,
                                    bool keepWindow = false, int extraHeight = 8);

/** First button result 1 (Return), second result 2 (no key), third result 0 (Escape). */
juce::AlertWindow* showThreeButtonAlert(juce::MessageBoxIconType iconType, const juce::String& title,
                                        const juce::String& message, const juce::String& firstButtonText,
                                        const juce::String& secondButtonText, const juce::String& thirdButtonText,
                                        juce::Component* parent, juce::ModalComponentManager::Callback* callback,
                                        juce::LookAndFeel* lookAndFeel, bool keepWindow = false, int extraHeight = 8);
