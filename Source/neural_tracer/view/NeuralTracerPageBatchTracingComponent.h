#pragma once

#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The batch tracing page: the compute backend and one start button that starts, cancels or restarts the batch,
    with the progress of the current file and of the whole batch, a busy indicator, a finished tick, the status
    text and, when files failed, an error line with a link revealing the batch's error report. Everything is read
    from the host on every refresh; the bars show the page's own copies of the progress values, refreshed there,
    never the values the batch thread writes. @messageThread
*/
class NeuralTracerPageBatchTracingComponent : public NeuralTracerPageBase
{
public:
    NeuralTracerPageBatchTracingComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                          NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageBatchTracingComponent() override;

    /** A finished run, or a model is held. */
    bool canProceed() override;
    void resetPage() override {}
    bool isShowingConfirmation() const override { return isCancelAlertShowing; }

    /** Start, restart or cancel, by the start button's current caption. */
    void startButtonClicked();
    void showBackendInfo();
    /** Reveals the last batch's "_Tracing Error Report.txt". */
    void revealErrorReport();
    /** The report of the batch named batchName under the traces folder. */
    [[nodiscard]] juce::File getErrorReportFile() const;

    void refreshAll() override;
    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    [[nodiscard]] juce::TextButton& getStartButton() noexcept { return buttonStartTracing; }
    [[nodiscard]] juce::ComboBox& getBackendBox() noexcept { return comboBoxBackendMode; }
    [[nodiscard]] const AutoResizableLabel& getStatusLabel() const noexcept { return labelStatus; }
    [[nodiscard]] const AutoResizableLabel& getErrorLabel() const noexcept { return labelError; }
    [[nodiscard]] juce::HyperlinkButton& getErrorLink() noexcept { return hyperlinkErrorReport; }
    [[nodiscard]] const juce::Component& getBusyIndicator() const noexcept { return progressBarBusy; }
    [[nodiscard]] const juce::Component& getFinishedTick() const noexcept { return iconTracingFinished; }
    [[nodiscard]] double getShownFileProgress() const noexcept { return shownFileProgress; }
    [[nodiscard]] double getShownBatchProgress() const noexcept { return shownBatchProgress; }

private:
    void start();

    double busyValue = 100.0;
    double shownFileProgress = 0.0;
    double shownBatchProgress = 0.0;
    AutoResizableLabel labelTitle, labelConfigure;
    juce::ComboBox comboBoxBackendMode;
    juce::DrawableButton buttonBackendModeInfo { "buttonBackendModeInfo", juce::DrawableButton::ImageFitted };
    AutoResizableLabel labelRun;
    juce::TextButton buttonStartTracing { "buttonStartTracing" };
    AutoResizableLabel labelStatus;
    juce::ProgressBar progressBarBusy { busyValue };
    juce::ProgressBar progressBarFile { shownFileProgress };
    juce::ProgressBar progressBarBatch { shownBatchProgress };
    juce::DrawableButton iconTracingFinished { "iconTracingFinished", juce::DrawableButton::ImageFitted };
    AutoResizableLabel labelError;
    juce::HyperlinkButton hyperlinkErrorReport;
    bool isCancelAlertShowing = false;
};
