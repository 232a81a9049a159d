#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class StandalonePluginEditor;

/** Scripted answers to the quit question for headless runs of the application, read from the environment at
    start: BREVANT_STANDALONE_QUIT_ANSWERS is a comma-separated list of answers (1 "Save", 2 "Don't Save",
    0 "Cancel") taken in turn instead of showing the question; with a script the application asks to quit by
    itself shortly after start and again after each "Cancel". BREVANT_STANDALONE_REPORT names a file that
    receives the window's state (key=value lines) each time the question is answered. Without these variables
    nothing changes. @messageThread */
class StandaloneQuitScript
{
public:
    StandaloneQuitScript();

    [[nodiscard]] bool isActive() const noexcept { return active; }
    /** The next scripted answer, or none once the script is used up. */
    [[nodiscard]] std::optional<int> takeNextAnswer();
    /** Appends the window's state to the report file, when one is named. */
    void writeReport(const StandalonePluginEditor& window, int answer) const;

private:
    bool active = false;
    juce::StringArray answers;
    juce::File reportFile;
};
