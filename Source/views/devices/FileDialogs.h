#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The file chooser, the system file browser and the message box as the views use them, so that tests can
    answer in their place. Every operation is asynchronous: callers hold themselves by SafePointer in the
    callbacks. @messageThread */
struct FileDialogs
{
    struct ChooserRequest
    {
        juce::String title;
        juce::File start;     ///< where the chooser opens (no location when empty)
        juce::String pattern; ///< e.g. "*.wav"
        bool save = false;    ///< saving (warns before overwriting) or opening one existing file
    };

    /** Calls back with the chosen file, or with an empty File when cancelled. */
    std::function<void(const ChooserRequest&, std::function<void(const juce::File&)>)> choose;
    /** Shows the file in the system's file browser, or says in a message where it is when no program does. */
    std::function<void(const juce::File&)> reveal;
    /** An asynchronous message box without icon with one "OK" button. */
    std::function<void(const juce::String& title, const juce::String& message)> showMessage;

    /** JUCE's native chooser, the system's file manager and an alert window. */
    [[nodiscard]] static FileDialogs native();
};
