#pragma once

#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the single and the batch tracing pages share: the backend box and its information button, the start
    button whose caption follows the run, the busy indicator, the finished tick and the colours of their bars. */
namespace NeuralTracerTracingControls
{
inline const juce::String startCaption { "Start Tracing" };
inline const juce::String cancelCaption { "Cancel Tracing" };
inline const juce::String restartCaption { "Restart Tracing" };
inline const juce::String cancelInProgressCaption { "Cancel In Progress..." };
/** The explanation of the CPU / GPU choice shown in the information call-out. */
[[nodiscard]] juce::String backendInfoText();
void styleBackendBox(juce::ComboBox& box);
void styleProgressBar(juce::ProgressBar& bar);
} // namespace NeuralTracerTracingControls

/**
    The single tracing page: the training mode (Default or Advanced, each explained), the compute backend, and one
    start button that starts, cancels or restarts the run, with its progress, a busy indicator, a finished tick and
    a status line. Everything it shows is read from the host on every refresh (every 30 ms while shown); the
    progress bar shows the page's own copy of the training progress, refreshed there, never the value the worker
    writes. @messageThread
*/
class NeuralTracerPageTracingComponent : public NeuralTracerPageBase
{
public:
    static inline const juce::String numericalErrorStatus { "Numerical error occurred during tracing" };
    static inline const juce::String numericalErrorMessage {
        "A Tracing error has occurred - please try again or check the processed audio file"
    };

    NeuralTracerPageTracingComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                     NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageTracingComponent() override;

    /** A finished run, or a model is held. */
    bool canProceed() override;
    void resetPage() override {}
    bool isShowingConfirmation() const override { return isCancelAlertShowing; }

    /** Start, restart or cancel, by the start button's current caption. */
    void startButtonClicked();
    void showBackendInfo();
    /** The selected mode's explanation (empty with no mode selected). */
    void rebuildDescription();

    void buttonClicked(juce::Button* button) override;
    void refreshAll() override;
    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    [[nodiscard]] juce::TextButton& getStartButton() noexcept { return buttonStartTracing; }
    [[nodiscard]] juce::ComboBox& getBackendBox() noexcept { return comboBoxBackendMode; }
    [[nodiscard]] juce::DrawableButton& getModeButton(int index) noexcept { return *buttonsTracingMode[index]; }
    [[nodiscard]] const AutoResizableLabel& getModeLabel(int index) const { return *labelsTracingMode[index]; }
    [[nodiscard]] const AutoResizableLabel& getStatusLabel() const noexcept { return labelStatus; }
    [[nodiscard]] const juce::TextEditor& getDescription() const noexcept { return textEditorModeDescription; }
    [[nodiscard]] const juce::Component& getBusyIndicator() const noexcept { return progressBarBusy; }
    [[nodiscard]] const juce::Component& getFinishedTick() const noexcept { return iconTracingFinished; }
    [[nodiscard]] juce::DrawableButton& getInfoButton() noexcept { return buttonBackendModeInfo; }
    /** The value the progress bar shows. */
    [[nodiscard]] double getShownProgress() const noexcept { return shownProgress; }

private:
    void start();
    void selectModeLabel(int index);
    /** Places the busy indicator and the tick at their place left of the status line, or further left when the
        status text would run under them. */
    void placeStatusMarks();

    double busyValue = 100.0;
    double shownProgress = 0.0;
    AutoResizableLabel labelTitle, labelConfigure;
    juce::OwnedArray<juce::DrawableButton> buttonsTracingMode;
    juce::OwnedArray<AutoResizableLabel> labelsTracingMode;
    juce::TextEditor textEditorModeDescription;
    juce::ComboBox comboBoxBackendMode;
    juce::DrawableButton buttonBackendModeInfo { "buttonBackendModeInfo", juce::DrawableButton::ImageFitted };
    AutoResizableLabel labelRun;
    juce::TextButton buttonStartTracing { "buttonStartTracing" };
    AutoResizableLabel labelStatus;
    juce::ProgressBar progressBarBusy { busyValue };
    juce::ProgressBar progressBarTraining { shownProgress };
    juce::DrawableButton iconTracingFinished { "iconTracingFinished", juce::DrawableButton::ImageFitted };
    bool isCancelAlertShowing = false;
};
