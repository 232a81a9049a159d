#pragma once

#include "editor/CloseButtonX.h"
#include "framework/AudioApplicationEditor.h"
#include "neural_tracer/view/MatchJob.h"
#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BrevantBoldTextButtonLookAndFeel;

/**
    The tracer view: the panel the editor lays over its content while the Tracer is open. It shows one wizard page
    at a time under a step indicator, with the controls all pages share ("Back", Proceed, "Start Again"/"Cancel",
    "Preview Trace" and a close button), in one of four display modes: a new trace (single or batch), one stored
    trace, a merged trace's information, several traces' information. It runs the match step (MatchJob) and saves
    new and edited traces through the host.

    Modal loops are off: every question is an asynchronous alert and the match job completes through a callback,
    with the view disabled meanwhile. Laid out in a base of 1089 x 637; pages sit at (0, 60). @messageThread
*/
class NeuralTracerComponent : public Ferrox::juce_ext::AudioApplicationEditor, public juce::ActionListener
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;

    enum class PageKind
    {
        welcome,
        type,
        setup,
        tracing,
        settings,
        save,
        batchSetup,
        batchTracing
    };
    /** Makes a page of a kind for a display mode; null falls back to the view's own choice. */
    using PageFactory = std::function<std::unique_ptr<NeuralTracerPageBase>(PageKind, int displayMode)>;

    /** Starts on the processor's last page, in display mode 0. */
    NeuralTracerComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                          PageFactory pageFactory = {});
    ~NeuralTracerComponent() override;

    /** The shared look-and-feel of the view's and the pages' text buttons. */
    [[nodiscard]] static BrevantBoldTextButtonLookAndFeel& getTracerButtonLookAndFeel();

    /** Rebuilds the pages for a mode (mode 0 follows the host's single or batch choice). */
    void setDisplayMode(NeuralTracerComponentCommons::DisplayMode::Value mode);
    /** Shows one page; the index is clamped to the page list. */
    void showPage(int index);
    /** The stored traces to work on: low 32 bits the folder index, high 32 bits the trace index. */
    void setSelectedTraces(juce::Array<juce::int64> traces);
    [[nodiscard]] static juce::int64 makeTraceEntry(int folder, int trace) noexcept;

    void proceed();
    void startAgainOrCancel();
    /** Back to mode 0, page 0, single tracing, with every page reset and the selection cleared. */
    void reset();
    void requestClose();
    /** Runs the match job behind a progress window titled `title`; on success the player's spectra are copied into
        the trace program and `onSuccess` runs. Ignored while a job runs. */
    void runMatchJob(const juce::String& title, std::function<void()> onSuccess = {});
    [[nodiscard]] bool isMatchRunning() const noexcept { return matchJob != nullptr; }

    void saveNewTrace();
    void saveEditedTrace();
    void saveSeveralTraces();

    void paint(juce::Graphics& g) override;
    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;
    void actionListenerCallback(const juce::String& message) override;
    void buttonClicked(juce::Button* button) override;

    //==============================================================================
    [[nodiscard]] int getCurrentPage() const noexcept { return currentPage; }
    [[nodiscard]] int getPageCount() const noexcept { return pageCount; }
    [[nodiscard]] int getDisplayMode() const noexcept { return displayMode; }
    [[nodiscard]] NeuralTracerPageBase* getPage(int index) const { return pages[index]; }
    [[nodiscard]] const juce::Array<juce::int64>& getSelectedTraces() const noexcept { return selectedTraces; }
    [[nodiscard]] juce::TextButton& getBackButton() { return backButton; }
    [[nodiscard]] juce::TextButton& getProceedButton() { return proceedButton; }
    [[nodiscard]] juce::TextButton& getRestartButton() { return restartButton; }
    [[nodiscard]] juce::ToggleButton& getPreviewToggle() { return previewToggle; }
    [[nodiscard]] CloseButtonX& getCloseButton() { return *closeButton; }
    [[nodiscard]] juce::AlertWindow* getCloseAlert() const { return closeAlert.get(); }
    [[nodiscard]] juce::ToggleButton* getDontShowAgainToggle() const { return dontShowAgainToggle.get(); }
    /** The step labels of the current mode (none in modes 2 and 3). */
    [[nodiscard]] juce::StringArray getStepLabels() const;
    /** The centre of step indicator circle i at the view's current size. */
    [[nodiscard]] juce::Point<float> getStepCentre(int step) const;

private:
    [[nodiscard]] std::unique_ptr<NeuralTracerPageBase> makePage(PageKind kind);
    [[nodiscard]] bool isBatch() const;
    [[nodiscard]] int tracingPageIndex() const;
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool isForemostModal() const;
    void enterModal();
    void leaveModal();
    void hideView();
    void closeAlertDismissed(int result);
    /** The first selected trace, or an error shown and false. */
    [[nodiscard]] bool findFirstSelected(int& folder, int& trace);
    [[nodiscard]] bool checkInformationChosen();
    /** The trace and folder names are usable as file names; otherwise says why. */
    [[nodiscard]] bool checkNamesUsable();
    void showError(const juce::String& message);

    NeuralTracerHost& host;
    PageFactory pageFactory;
    int pageCount = 6;
    juce::OwnedArray<NeuralTracerPageBase> pages;
    std::unique_ptr<CloseButtonX> closeButton;
    juce::TextButton backButton, proceedButton, restartButton;
    juce::ToggleButton previewToggle;
    std::unique_ptr<juce::AlertWindow> closeAlert;
    std::unique_ptr<juce::ToggleButton> dontShowAgainToggle;
    int currentPage = 0;
    NeuralTracerComponentCommons::DisplayMode::Value displayMode = 0;
    juce::Array<juce::int64> selectedTraces;
    std::unique_ptr<MatchJob> matchJob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NeuralTracerComponent)
};
