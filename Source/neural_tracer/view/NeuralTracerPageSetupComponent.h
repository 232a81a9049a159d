#pragma once

#include "neural_tracer/view/NeuralTracerPageBase.h"

/** The setup page of a single trace: how to make the processed recording (locate the tracer tone, play it through
    the gear, record a WAV file) and its import, which the tracing manager checks against the tracer tone. The
    page then shows the imported path, a status icon and the check's message; Proceed needs a file that passed.
    @messageThread */
class NeuralTracerPageSetupComponent : public NeuralTracerPageBase
{
public:
    NeuralTracerPageSetupComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                   NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageSetupComponent() override;

    /** The tracing manager's allFilesValid flag. */
    bool canProceed() override { return host.areAllFilesValid(); }
    void resetPage() override {}

    /** Reveals the tracer tone in the system's file manager. */
    void locateTracerTone();
    /** Checks the tracer tone, asks before dropping a trained model, then opens the file chooser. */
    void importProcessedFile();
    /** Status line, icon and check message from the tracing manager's first file. */
    void updateImportedFileStatus();

    void buttonClicked(juce::Button* button) override;
    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    /** How far left of the centre the status icon sits for a level status: 77 good, 280 headroom, 100 else. */
    [[nodiscard]] static int iconOffsetFor(int levelStatus) noexcept;
    [[nodiscard]] static juce::String locateText();
    [[nodiscard]] static juce::String recordingText();

    [[nodiscard]] const AutoResizableLabel& getStatusLine() const { return statusLine; }
    [[nodiscard]] const AutoResizableLabel& getCheckMessage() const { return checkMessage; }
    [[nodiscard]] const juce::DrawableButton& getStatusIcon() const { return statusIcon; }
    [[nodiscard]] juce::TextButton& getImportButton() { return importButton; }
    [[nodiscard]] juce::TextButton& getLocateButton() { return locateButton; }

private:
    void chooseFile();

    AutoResizableLabel title, step1Heading, locateLabel, step2Heading, recordingLabel, step3Heading, importLabel,
        statusLine, checkMessage;
    juce::TextButton locateButton, importButton;
    juce::DrawableButton statusIcon { "iconFileStatus", juce::DrawableButton::ImageFitted };
};
