/*
 * Puts a batch of traces under the control of a single button and mirrors the host's state on the
 * page. refreshAll reads the host's batch state, copies the progress into the doubles that the two
 * bars are bound to, and chooses the button's caption and the status text. startButtonClicked then
 * reads that caption back to decide between start, restart and cancel, so the caption is the link
 * between the two and both must use the same constants. The compute backend is read from the host
 * when the page becomes visible and written back when the user picks another.
 */
#include "neural_tracer/view/NeuralTracerPageBatchTracingComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "neural_tracer/view/CallOutBoxLabelComponent.h"
#include "neural_tracer/view/NeuralTracerComponent.h"
#include "neural_tracer/view/NeuralTracerPageTracingComponent.h"

namespace
{
using namespace NeuralTracerTracingControls;
// getErrorReportFile looks for exactly this name in the batch's folder, so the report must be
// written under it for the link to find it.
const juce::String errorReportName { "_Tracing Error Report.txt" };
} // namespace

NeuralTracerPageBatchTracingComponent::NeuralTracerPageBatchTracingComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    const auto centred = juce::Justification::centred;
    const auto bold = getInterBoldTypeface();
    const auto regular = getInterRegularTypeface();
    setUpLabel(labelTitle, "Tracing", bold, 24.0f, 400, 30, centred);
    setUpLabel(labelConfigure, "1. Configure the Tracer:", bold, 18.0f, 400, 30, centred);

    styleBackendBox(comboBoxBackendMode);
    // Stores the item's index, not its id. onVisibilityChanged selects by the same index, so the
    // order of the items in the box must follow the host's numbering of backends.
    comboBoxBackendMode.onChange = [this] { host.setBackend(comboBoxBackendMode.getSelectedItemIndex()); };
    addAndMakeVisible(comboBoxBackendMode);

    buttonBackendModeInfo.setSize(20, 20);
    buttonBackendModeInfo.setEdgeIndent(0);
    {
        // DrawableButton copies the images it is given, so both drawables may be released at the
        // end of this block. It needs a normal image, hence the null check before setImages.
        auto normal = makeIcon("IconInfo.svg", NeuralTracerColours::text());
        auto over = makeIcon("IconInfo.svg", NeuralTracerColours::text().withAlpha(0.7f));
        if (normal != nullptr && over != nullptr)
            buttonBackendModeInfo.setImages(normal.get(), over.get());
    }
    buttonBackendModeInfo.onClick = [this] { showBackendInfo(); };
    addAndMakeVisible(buttonBackendModeInfo);

    setUpLabel(labelRun, "2. Run the Tracer:", bold, 18.0f, 400, 30, centred);

    buttonStartTracing.setSize(270, 36);
    buttonStartTracing.setButtonText(juce::translate(startCaption));
    // The button refers to this look-and-feel without owning it; the destructor detaches it again.
    buttonStartTracing.setLookAndFeel(&NeuralTracerComponent::getTracerButtonLookAndFeel());
    buttonStartTracing.onClick = [this] { startButtonClicked(); };
    addAndMakeVisible(buttonStartTracing);

    setUpLabel(labelStatus, {}, regular, 14.0f, 550, 100, juce::Justification::centredTop);

    progressBarBusy.setSize(16, 16);
    // This bar is bound to busyValue, which stays at 100. That is outside the 0 to 1 range of a
    // ProgressBar, so it shows endless activity and a percentage would mean nothing.
    progressBarBusy.setPercentageDisplay(false);
    styleProgressBar(progressBarBusy);
    addChildComponent(progressBarBusy);
    // These two bars hold references to shownFileProgress and shownBatchProgress and poll them,
    // which is why refreshAll only has to assign the doubles. The doubles must stay declared
    // before the bars in the class.
    for (auto* bar : { &progressBarFile, &progressBarBatch })
    {
        bar->setSize(550, 20);
        styleProgressBar(*bar);
        addAndMakeVisible(*bar);
    }

    iconTracingFinished.setSize(16, 16);
    iconTracingFinished.setEdgeIndent(0);
    if (auto tick = makeIcon("checked.svg", NeuralTracerColours::accent()))
        iconTracingFinished.setImages(tick.get());
    addChildComponent(iconTracingFinished);

    setUpLabel(labelError, "Error: One or more files failed to Trace - see the Tracing error report file ", regular,
               14.0f, 550, 50, juce::Justification::centredTop);
    labelError.setColour(juce::Label::textColourId, juce::Colour(255, 0, 0));
    // Hidden until refreshAll meets state 4, together with the link added below.
    labelError.setVisible(false);

    hyperlinkErrorReport.setButtonText(juce::translate("here"));
    // The link opens nothing itself (its URL stays empty): a click reveals the report.
    hyperlinkErrorReport.setSize(50, 20);
    hyperlinkErrorReport.setColour(juce::HyperlinkButton::textColourId, juce::Colour(255, 0, 0));
    hyperlinkErrorReport.onClick = [this] { revealErrorReport(); };
    addChildComponent(hyperlinkErrorReport);

    // An opaque component promises to fill its whole area, so paint must leave no part of the
    // bounds uncovered.
    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageBatchTracingComponent::~NeuralTracerPageBatchTracingComponent()
{
    buttonStartTracing.setLookAndFeel(nullptr);
}

bool NeuralTracerPageBatchTracingComponent::canProceed()
{
    return host.isTrainingFinished() || host.hasModel();
}

// Derives the whole page from the host each time and keeps no state of its own apart from the
// progress copies, so it can be called at any moment and repeatedly. As read here, state 1 is
// running, 2 cancelling, 3 finished and 4 finished with failures; another value shows the idle
// page with the start caption.
void NeuralTracerPageBatchTracingComponent::refreshAll()
{
    const bool allValid = host.areAllFilesValid();
    const int state = host.getBatchState();
    // Cancelling counts as running too, so the backend stays locked and the busy indicator stays
    // on until the batch has really stopped. The cancelling branch below must therefore be tested
    // before the running one.
    const bool running = state == 1 || state == 2;
    const bool cancelling = state == 2;
    const bool finished = state == 3 || state == 4;
    shownFileProgress = host.getFileProgress();
    shownBatchProgress = host.getBatchProgress();

    buttonStartTracing.setEnabled(allValid && !cancelling);
    comboBoxBackendMode.setEnabled(!running);
    buttonBackendModeInfo.setEnabled(!running);
    labelStatus.setColour(juce::Label::textColourId, NeuralTracerColours::text());

    // The caption stays untranslated until it reaches the button. startButtonClicked compares
    // against the translated constants, so their translations must differ from one another.
    juce::String caption = startCaption, status;
    bool tick = false, failures = false;
    if (cancelling)
    {
        // startButtonClicked has no branch for this caption, so even a click that got through
        // would do nothing.
        caption = cancelInProgressCaption;
        status = juce::translate("Cancel in progress...");
    }
    else if (running)
    {
        caption = cancelCaption;
        // The index counts from zero and is shown plus one: index 0 of 5 files reads "1 / 5". Both
        // numbers are read once so that the range check and the text agree.
        const int index = host.getCurrentIndex();
        const int count = host.getNumFiles();
        // The name comes from the file itself, whatever the path's separators; a dot in a folder stays there.
        const auto name =
            index >= 0 && index < count ? host.getFile(index).getFileNameWithoutExtension() : juce::String();
        status = juce::translate("Tracing file ") + juce::String(index + 1) + " / " + juce::String(count) + ": \"" +
                 name + "\"";
    }
    else if (finished)
    {
        caption = restartCaption;
        status = juce::translate("Tracing is complete.\n\n") +
                 juce::translate("Traces have been saved into the following folder: ") + "\"" + host.getBatchName() +
                 "\"" + ".\n\n" +
                 juce::translate("Please select 'Finish' and then use the Trace Editor to apply the required "
                                 "settings and information for each Trace.");
        tick = true;
        // Failures do not replace the completion text: state 4 shows the tick and the folder as
        // state 3 does, and adds the error line with its link.
        failures = state == 4;
    }
    buttonStartTracing.setButtonText(juce::translate(caption));
    labelStatus.setText(status, juce::dontSendNotification);
    iconTracingFinished.setVisible(tick);
    labelError.setVisible(failures);
    hyperlinkErrorReport.setVisible(failures);
    progressBarBusy.setVisible(running);
}

void NeuralTracerPageBatchTracingComponent::onVisibilityChanged()
{
    // Selected without notification, since onChange would otherwise write the value just read back
    // to the host.
    if (isVisible())
        comboBoxBackendMode.setSelectedItemIndex(host.getBackend(), juce::dontSendNotification);
}

// Acts on the caption the user saw when clicking, not on the host's current state, which may have
// moved on since the last refresh.
void NeuralTracerPageBatchTracingComponent::startButtonClicked()
{
    const auto caption = buttonStartTracing.getButtonText();
    // The alerts answer later, when the page may already be deleted; their callbacks reach it
    // through this pointer and do nothing once it is null.
    juce::Component::SafePointer<NeuralTracerPageBatchTracingComponent> safe(this);
    if (caption == juce::translate(startCaption))
    {
        if (checkTracerToneExists())
            start();
    }
    else if (caption == juce::translate(restartCaption))
    {
        NeuralTracerAlerts::askWarning(*this, "This will reset the current Trace. Do you wish to continue?",
                                       [safe]
                                       {
                                           if (safe != nullptr)
                                               safe->start();
                                       });
    }
    else if (caption == juce::translate(cancelCaption))
    {
        // Set before the alert opens, so isShowingConfirmation is true from the start; the second
        // callback below clears it.
        isCancelAlertShowing = true;
        NeuralTracerAlerts::askWarning(
            *this, "This will reset the current Tracing session. Do you wish to continue?",
            [safe]
            {
                // The batch may have finished meanwhile: only a running batch becomes cancelling (the host's
                // compare-and-set), so a finished one keeps its state.
                if (safe != nullptr && safe->host.getBatchState() == 1)
                    safe->host.cancelTracing();
            },
            [safe]
            {
                if (safe != nullptr)
                    safe->isCancelAlertShowing = false;
            });
    }
}

void NeuralTracerPageBatchTracingComponent::start()
{
    // A refusal by the host is only reported here. Button and status follow from the batch state
    // at the next refreshAll.
    if (auto started = host.startBatchTracing(); started.failed())
        NeuralTracerAlerts::showError(*this, started.getErrorMessage());
}

void NeuralTracerPageBatchTracingComponent::showBackendInfo()
{
    CallOutBoxLabelComponent::launch(*this, buttonBackendModeInfo, backendInfoText());
}

// Worked out anew on each call: for a batch named "Jam" it is the folder "Jam" inside the traces
// folder, then the report's file name. It follows the host's batch name if that changes.
juce::File NeuralTracerPageBatchTracingComponent::getErrorReportFile() const
{
    return host.getTracerTracesFolder().getChildFile(host.getBatchName()).getChildFile(errorReportName);
}

void NeuralTracerPageBatchTracingComponent::revealErrorReport()
{
    host.revealFile(getErrorReportFile(), {});
}

void NeuralTracerPageBatchTracingComponent::onResized()
{
    // Positions are centre points in the page's base coordinates.
    const int cx = centreX;
    placeCentred(labelTitle, cx, 17);
    placeCentred(labelConfigure, cx, 70);
    placeCentred(comboBoxBackendMode, cx, 104);
    placeCentred(buttonBackendModeInfo, 699, 104);
    placeCentred(labelRun, cx, 165);
    placeCentred(buttonStartTracing, cx, 220);
    placeCentred(progressBarFile, cx, 265);
    placeCentred(progressBarBatch, cx, 295);
    placeCentred(progressBarBusy, cx, 328);
    // The tick is 16 high, so centred at 354 it spans 346 to 362. Its top meets that of the 100
    // high status label centred at 396, which puts it beside the first line of text.
    placeCentred(iconTracingFinished, 474, 354);
    placeCentred(labelStatus, cx, 396);
    placeCentred(labelError, cx, 485);
    placeCentred(hyperlinkErrorReport, cx, 483);
}

void NeuralTracerPageBatchTracingComponent::paint(juce::Graphics& g)
{
    // Each pair reads as a top and a height in fractions of the page: the second panel ends at 0.1
    // + 0.16 = 0.26, a gap of 0.025 follows, and the third runs from 0.285 to the bottom.
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.075f }, { 0.1f, 0.16f }, { 0.285f, 0.715f } });
}
