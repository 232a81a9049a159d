#pragma once

#include "standalone/StandalonePluginEditor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <utility>

class StandaloneQuitScript;

/** The standalone application: one window around the plug-in holder, a user settings file "Qorvane
    Brevant.settings", and the question whether to save the processor state before quitting. A build configured
    with BREVANT_STANDALONE_TEST_SEAM also takes scripted quit answers from the environment
    (StandaloneQuitScript); the release deliverable does not. @messageThread */
class StandalonePluginWrapper : public juce::JUCEApplication
{
public:
    StandalonePluginWrapper();
    ~StandalonePluginWrapper() override;

    const juce::String getApplicationName() override { return "Qorvane Brevant"; }
    const juce::String getApplicationVersion() override { return "2.7.4"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    /** Asks "Do you want to save the current settings?" ("Save", "Don't Save", "Cancel") and acts on the answer;
        with a modal component open, dismisses it and asks again 100 ms later. */
    void systemRequestedQuit() override;

    /** Creates the main window with this product's channel configurations and settings file. */
    virtual StandalonePluginEditor* createWindow();

    /** Acts on an answer of the quit question: 1 "Save", 2 "Don't Save", 0 "Cancel". */
    void handleQuitAnswer(int answer);

    /** The settings file's storage parameters. */
    [[nodiscard]] static juce::PropertiesFile::Options makeSettingsOptions();

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandalonePluginEditor> mainWindow;
    std::unique_ptr<StandaloneQuitScript> quitScript; // only in builds with the test seam
    juce::ScopedMessageBox quitQuestion;
};
