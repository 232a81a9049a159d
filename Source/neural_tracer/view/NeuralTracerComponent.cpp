/*
 * Runs the tracer as a row of pages chosen by display mode: six or three steps for a new trace,
 * three for editing one, otherwise a single save page. Buttons lead to showPage(), a match job or
 * one of three save methods, while the host holds the trace texts and the stored traces.
 * setDisplayMode() deletes and rebuilds the pages, and reset() goes through it, so page pointers
 * survive neither. refreshAll() derives the button states and, for a new trace, the modal state.
 * Stored traces are addressed by folder and trace index, which must be looked up again after a
 * rename or move.
 */
#include "neural_tracer/view/NeuralTracerComponent.h"

#include "content/NeuralTraceManager.h"
#include "editor/BrevantFonts.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/InterfaceConstants.h"
#include "framework/MetadataKeys.h"
#include "framework/Program.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "neural_tracer/view/NeuralTracerPageBatchSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageBatchTracingComponent.h"
#include "neural_tracer/view/NeuralTracerPageSaveComponent.h"
#include "neural_tracer/view/NeuralTracerPageSettingsComponent.h"
#include "neural_tracer/view/NeuralTracerPageSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageTracingComponent.h"
#include "neural_tracer/view/NeuralTracerPageTypeComponent.h"
#include "neural_tracer/view/NeuralTracerPageWelcomeComponent.h"

namespace Ids = Ferrox::TracerIds::Trace;
namespace Mode = NeuralTracerComponentCommons::DisplayMode;

namespace
{
// Key under which a stored record carries its nested trace program; saveSeveralTraces() reads that
// program, changes it and writes it back.
const juce::String tracerAmpTraceKey { Ferrox::MetadataKeys::tracerAmpTrace };
const juce::String notFoundMessage { "The selected Trace was not found. It may have been moved or deleted." };
const juce::String noSelectionMessage { "No Trace is selected." };

Ferrox::String key(const juce::String& text)
{
    return Ferrox::String(text);
}

// Null becomes empty text, so a record without a trace type reads as having an empty one. Strings
// are read through a reference; other types go through toString().
juce::String textOf(const Ferrox::Variant& value)
{
    if (value.isNull())
        return {};
    return value.isString() ? value.getStringReference().toJuceString() : value.toString().toJuceString();
}

/** Sets a text on a stored record, adding the key when the record has none. */
void setRecordText(Ferrox::Program& record, const juce::String& recordKey, const juce::String& value)
{
    const Ferrox::Variant text { Ferrox::String(value) };
    if (record.hasMetadata(key(recordKey)))
        record.setMetadata(key(recordKey), text);
    else
        record.addMetadata(key(recordKey), text);
}

// Pairs the key of an information field in the trace being worked on with the key of the same
// field on the stored record. Both are references, so the strings they name must outlive the
// table.
struct InformationField
{
    const juce::String& traceKey;
    const juce::String& recordKey;
    bool gear; // carried only by some trace types
};

// Both ways of saving an edit loop over this table, so a field added here is written by
// saveEditedTrace() and saveSeveralTraces() alike.
const InformationField informationFields[] = {
    { Ids::InstrumentType, Ids::TraceInstrumentType, false },
    { Ids::GainType, Ids::TraceGainType, false },
    { Ids::Notes, Ids::TraceNotes, false },
    { Ids::Amplifier, Ids::TraceAmplifier, true },
    { Ids::Cabinet, Ids::TraceCabinet, true },
    { Ids::Microphone, Ids::TraceMicrophone, true },
    { Ids::Stomp, Ids::TraceStomp, true },
};
} // namespace

//==============================================================================
NeuralTracerComponent::NeuralTracerComponent(Ferrox::juce_ext::AudioApplication& application,
                                             NeuralTracerHost& tracerHost, PageFactory factory)
    : AudioApplicationEditor(application, "NeuralTracerComponent")
    , host(tracerHost)
    , pageFactory(std::move(factory))
    , closeButton(std::make_unique<CloseButtonX>("Close Tracer", true))
{
    // Set before setDisplayMode(), which shows this page. showPage() clamps it to the pages that
    // exist: a stored 5 becomes 2 when the batch set of three pages is built.
    currentPage = host.getLastTracerPage();

    backButton.setButtonText(juce::translate("Back"));
    for (auto* button : { &backButton, &proceedButton, &restartButton })
    {
        button->setSize(90, 36);
        button->setLookAndFeel(&getTracerButtonLookAndFeel());
        addMakeVisibleAndListen(button);
    }

    previewToggle.setButtonText(juce::translate("Preview Trace"));
    previewToggle.setSize(150, 15);
    previewToggle.setLookAndFeel(&BrevantAltToggleButtonLookAndFeel::getInstance());
    previewToggle.setColour(juce::ToggleButton::textColourId, NeuralTracerColours::text());
    previewToggle.setColour(juce::ToggleButton::tickColourId, NeuralTracerColours::text());
    addMakeVisibleAndListen(&previewToggle);

    closeButton->setSize(24, 24);
    addMakeVisibleAndListen(closeButton.get());

    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
    // Comes last because it builds and attaches the pages and calls onResized(), which needs the
    // close button and the resize helper.
    setDisplayMode(Mode::NewTrace);
}

NeuralTracerComponent::~NeuralTracerComponent()
{
    // Read before reset(), which switches displayMode to NewTrace. An edit stores "not visible"
    // and page 0, so its page index is not taken for a step of a new trace.
    const bool newTrace = displayMode == Mode::NewTrace;
    host.storeTracerViewState(newTrace && isVisible(), newTrace ? currentPage : 0);
    if (!newTrace)
    {
        reset();
        // Has to follow reset(), which lifts the suspension itself; in the other order the preview
        // would be left unsuspended.
        host.setTracerPreviewSuspended(true);
    }
    // Destroying the job waits for a running match to end, so its worker is finished before the
    // rest of the view is taken down.
    matchJob.reset();
    selectedTraces.clear();
    if (closeAlert != nullptr && closeAlert->isCurrentlyModal(false))
        closeAlert->exitModalState(0);
    // The alert goes before the toggle, because it refers to the toggle as a custom component
    // without owning it.
    closeAlert.reset();
    dontShowAgainToggle.reset();
    if (isCurrentlyModal(false))
        exitModalState(0);
    for (auto* button : { &backButton, &proceedButton, &restartButton })
        button->setLookAndFeel(nullptr);
    previewToggle.setLookAndFeel(nullptr);
    pages.clear();
}

BrevantBoldTextButtonLookAndFeel& NeuralTracerComponent::getTracerButtonLookAndFeel()
{
    return BrevantBoldTextButtonLookAndFeel::getInstance();
}

// Packs the folder into the low 32 bits and the trace into the high 32: folder 2 and trace 5 give
// 5 * 4294967296 + 2 = 21474836482. The casts through uint32 stop a negative folder from
// sign-extending into the trace half. folderOf() and traceOf() take the entry apart again.
juce::int64 NeuralTracerComponent::makeTraceEntry(int folder, int trace) noexcept
{
    return (juce::int64)(juce::uint32)folder | ((juce::int64)(juce::uint32)trace << 32);
}

namespace
{
int folderOf(juce::int64 entry) noexcept
{
    return (int)(juce::uint32)(entry & 0xffffffff);
}
int traceOf(juce::int64 entry) noexcept
{
    return (int)(juce::uint32)((juce::uint64)entry >> 32);
}
} // namespace

//==============================================================================
std::unique_ptr<NeuralTracerPageBase> NeuralTracerComponent::makePage(PageKind kind)
{
    // The injected factory is asked first; a null page from it falls through to the built-in one,
    // so a factory may replace just some kinds.
    if (pageFactory)
        if (auto page = pageFactory(kind, displayMode))
            return page;
    auto& application = getApplication();
    switch (kind)
    {
        case PageKind::welcome:
            return std::make_unique<NeuralTracerPageWelcomeComponent>(application, host, displayMode);
        case PageKind::type:
            return std::make_unique<NeuralTracerPageTypeComponent>(application, host, displayMode);
        case PageKind::setup:
            return std::make_unique<NeuralTracerPageSetupComponent>(application, host, displayMode);
        case PageKind::tracing:
            return std::make_unique<NeuralTracerPageTracingComponent>(application, host, displayMode);
        case PageKind::batchTracing:
            return std::make_unique<NeuralTracerPageBatchTracingComponent>(application, host, displayMode);
        case PageKind::settings:
            return std::make_unique<NeuralTracerPageSettingsComponent>(application, host, displayMode);
        case PageKind::save:
            return std::make_unique<NeuralTracerPageSaveComponent>(application, host, displayMode);
        case PageKind::batchSetup:
            return std::make_unique<NeuralTracerPageBatchSetupComponent>(application, host, displayMode);
    }
    return nullptr;
}

// The batch set is recognised by its three pages, not by asking the host, so the answer follows
// the pages actually built even if the quantity mode has changed since. The mode test is needed
// because EditTrace has three pages too. A change to either page set must keep these counts
// distinct.
bool NeuralTracerComponent::isBatch() const
{
    return displayMode == Mode::NewTrace && pageCount == 3;
}

// Position of the tracing page in the lists built by setDisplayMode(): welcome, batchSetup,
// batchTracing gives 2; welcome, type, setup, tracing gives 3. Only meaningful for a new trace.
int NeuralTracerComponent::tracingPageIndex() const
{
    return isBatch() ? 2 : 3;
}

// Tracing counts as busy only while its own page is showing in a new-trace session; refreshAll()
// then locks the navigation and makes the view modal.
bool NeuralTracerComponent::isBusy() const
{
    return displayMode == Mode::NewTrace && currentPage == tracingPageIndex() && host.isTracingRunning();
}

// True only when this view is the topmost modal component. With an alert modal above it the answer
// is false, even if the view is still modal underneath.
bool NeuralTracerComponent::isForemostModal() const
{
    return juce::Component::getCurrentlyModalComponent() == this;
}

void NeuralTracerComponent::enterModal()
{
    // The test keeps repeated calls, such as those from refreshAll(), from entering the modal
    // state again. The last argument leaves deletion to the view's owner.
    if (!isForemostModal())
        enterModalState(true, nullptr, false);
}

// Does nothing while another modal component is on top, in which case the view stays modal beneath
// it. For a new trace, refreshAll() tries again on its next call.
void NeuralTracerComponent::leaveModal()
{
    if (isForemostModal())
        exitModalState(0);
}

void NeuralTracerComponent::hideView()
{
    setVisible(false);
}

void NeuralTracerComponent::showError(const juce::String& message)
{
    NeuralTracerAlerts::showError(*this, message);
}

//==============================================================================
void NeuralTracerComponent::setDisplayMode(Mode::Value mode)
{
    // Assigned before any page is made, since makePage() passes the mode on to the factory and to
    // the page constructors.
    displayMode = mode;
    pages.clear();

    // The trace type and settings pages start matches through the view.
    auto addPages = [this](std::initializer_list<PageKind> kinds)
    {
        for (auto kind : kinds)
        {
            auto page = makePage(kind);
            // Capturing this is sound because the view owns the pages and deletes them in its
            // destructor.
            if (kind == PageKind::type || kind == PageKind::settings)
                page->requestMatch = [this](const juce::String& title) { runMatchJob(title); };
            // Ownership passes to the array, so the next pages.clear() deletes the page.
            pages.add(page.release());
        }
    };

    if (mode == Mode::NewTrace)
    {
        // The quantity mode is read only when the set is built; a later change takes effect
        // through actionListenerCallback(), which builds it again.
        if (host.getQuantityMode() == 1)
            addPages({ PageKind::welcome, PageKind::batchSetup, PageKind::batchTracing });
        else
            addPages({ PageKind::welcome, PageKind::type, PageKind::setup, PageKind::tracing, PageKind::settings,
                       PageKind::save });
        pageCount = pages.size();
        // The current page is kept, so a restored session or a changed quantity mode stays at its
        // step where possible. Callers that want the first page, like reset(), call showPage(0)
        // beforehand.
        showPage(currentPage);
    }
    else if (mode == Mode::EditTrace)
    {
        addPages({ PageKind::type, PageKind::settings, PageKind::save });
        pageCount = 3;
        currentPage = 0;
        showPage(0);
    }
    else
    {
        addPages({ PageKind::save });
        pageCount = 1;
        showPage(0);
    }

    // Editing is modal from the start, whereas a new trace becomes modal only while tracing runs,
    // which refreshAll() decides.
    if (mode != Mode::NewTrace)
        enterModal();

    // The pages become children only here, so showPage() above sets the index without making any
    // of them visible. The current page is shown after onResized() has given it bounds.
    for (auto* page : pages)
    {
        addChildComponent(page);
        page->addActionListener(this);
    }
    onResized();
    if (auto* page = pages[currentPage])
        page->setVisible(true);
    repaint();
}

void NeuralTracerComponent::showPage(int index)
{
    // Out-of-range requests are clamped, so Back on page 0 stays there and Proceed on the last
    // page does not run past it. With no pages the index is 0.
    currentPage = juce::jlimit(0, juce::jmax(0, pageCount - 1), index);
    for (auto* page : pages)
        page->setVisible(false);
    // The array yields null for an index it does not hold. A page not yet attached is skipped,
    // because setDisplayMode() calls this before adding the pages and shows the current one
    // itself.
    if (auto* page = pages[currentPage]; page != nullptr && page->getParentComponent() == this)
        page->setVisible(true);
    repaint();
}

// Takes entries packed by makeTraceEntry(). Editing a single trace uses the first entry,
// saveSeveralTraces() uses them all, and reset() empties the list, so the selection has to be set
// again for each edit.
void NeuralTracerComponent::setSelectedTraces(juce::Array<juce::int64> traces)
{
    selectedTraces.swapWith(traces);
}

//==============================================================================
void NeuralTracerComponent::refreshAll()
{
    // Everything below is worked out afresh from mode, page and host, with no record of the
    // previous state, so the method can be called at any time and as often as needed.
    const bool busy = isBusy();
    auto* page = pages[currentPage];
    const bool pageAllows = page != nullptr && page->canProceed();

    if (displayMode == Mode::NewTrace)
    {
        backButton.setVisible(true);
        backButton.setEnabled(currentPage != 0 && !busy);
        juce::String proceedText = "Proceed";
        // These page numbers must match the branches in proceed(): 2 finishes a batch, 5 saves a
        // single trace.
        if (isBatch() && currentPage == 2)
            proceedText = "Finish";
        else if (!isBatch() && currentPage == 5)
            proceedText = "Save";
        proceedButton.setButtonText(juce::translate(proceedText));
        proceedButton.setEnabled(pageAllows && !busy);
        restartButton.setButtonText(juce::translate("Start Again"));
        restartButton.setEnabled(currentPage != 0 && !busy);
        previewToggle.setVisible(true);
        closeButton->setVisible(true);
        closeButton->setEnabled(!busy);
        auto* tracingPage = pages[tracingPageIndex()];
        // While the tracing page shows its confirmation the modal state is left as it is, so
        // neither entering nor leaving interferes with that prompt.
        if (tracingPage == nullptr || !tracingPage->isShowingConfirmation())
        {
            if (busy)
                enterModal();
            else
                leaveModal();
        }
    }
    else if (displayMode == Mode::EditTrace)
    {
        backButton.setVisible(true);
        backButton.setEnabled(currentPage != 0);
        proceedButton.setButtonText(juce::translate(currentPage == 2 ? "Save" : "Next"));
        proceedButton.setEnabled(true);
        // The same button serves as "Start Again" and "Cancel"; startAgainOrCancel() tells them
        // apart by display mode, as the caption does here.
        restartButton.setButtonText(juce::translate("Cancel"));
        restartButton.setEnabled(true);
        previewToggle.setVisible(true);
        closeButton->setVisible(false);
    }
    else
    {
        backButton.setVisible(false);
        proceedButton.setButtonText(juce::translate("Save"));
        proceedButton.setEnabled(true);
        restartButton.setButtonText(juce::translate("Cancel"));
        restartButton.setEnabled(true);
        previewToggle.setVisible(false);
        closeButton->setVisible(false);
    }

    // Set without notification, so mirroring the host's state does not come back through
    // buttonClicked() as a user's choice.
    previewToggle.setToggleState(host.isPreviewEnabled(), juce::dontSendNotification);
    for (auto* each : pages)
        each->refreshControls(false);
}

void NeuralTracerComponent::buttonClicked(juce::Button* button)
{
    if (button == &backButton)
        showPage(currentPage - 1);
    else if (button == &proceedButton)
        proceed();
    else if (button == &restartButton)
        startAgainOrCancel();
    else if (button == closeButton.get())
        requestClose();
    else if (button == &previewToggle)
    {
        // The button has already flipped when the click arrives, so its state is the new choice.
        // The suspension is lifted in both cases.
        host.setPreviewEnabled(previewToggle.getToggleState());
        host.setTracerPreviewSuspended(false);
    }
}

//==============================================================================
void NeuralTracerComponent::proceed()
{
    // Leaving the tracing page needs a model and a compensation spectrum. A missing model is
    // loaded first, and a missing spectrum is computed by a match before the settings page opens.
    if (displayMode == Mode::NewTrace && !isBatch() && currentPage == 3)
    {
        if (!host.hasModel())
            host.loadLatestTrainedModel();
        if (host.getTraceText(Ids::CompensationSpectrum).isEmpty())
        {
            // The page turns only in the success callback: from page 3 the view goes to 4 once the
            // match has worked, and stays on 3 if it fails. If a match is already running,
            // runMatchJob() returns at once and this callback is dropped.
            const int next = currentPage + 1;
            juce::Component::SafePointer<NeuralTracerComponent> safe(this);
            runMatchJob("Configuring Settings - please wait...",
                        [safe, next]
                        {
                            if (safe != nullptr)
                                safe->showPage(next);
                        });
            return;
        }
        showPage(currentPage + 1);
    }
    else if (displayMode == Mode::NewTrace && isBatch() && currentPage == 2)
    {
        // Hidden first, so the rebuilding of the pages in reset() is not seen.
        hideView();
        reset();
    }
    else if (displayMode == Mode::NewTrace && !isBatch() && currentPage == 5)
        saveNewTrace();
    else if ((displayMode == Mode::EditTrace && currentPage == 2) ||
             (displayMode == Mode::EditMergedTrace && currentPage == 0))
        saveEditedTrace();
    else if (displayMode == Mode::EditSeveralTraces && currentPage == 0)
        saveSeveralTraces();
    else
        showPage(currentPage + 1);
}

void NeuralTracerComponent::startAgainOrCancel()
{
    // Cancelling an edit asks no question. reset() puts the view back into new-trace mode, after
    // which the modal state is ended and the view hidden.
    if (displayMode != Mode::NewTrace)
    {
        reset();
        leaveModal();
        hideView();
        return;
    }
    // The answer may arrive after the view has been deleted, so the callback holds a pointer that
    // turns null instead of this.
    juce::Component::SafePointer<NeuralTracerComponent> safe(this);
    NeuralTracerAlerts::askWarning(*this,
                                   "The current Trace is not saved and will be discarded, do you wish to continue?",
                                   [safe]
                                   {
                                       if (safe != nullptr)
                                           safe->reset();
                                   });
}

void NeuralTracerComponent::reset()
{
    // The host's program is reset before the pages are rebuilt, so the new pages start from the
    // cleared trace.
    host.resetTracerProgram();
    // Needed before the mode change, because setDisplayMode(NewTrace) keeps the current page;
    // without it a reset on page 4 would reopen page 4.
    showPage(0);
    setDisplayMode(Mode::NewTrace);
    for (auto* page : pages)
        page->resetPage();
    host.setTracerPreviewSuspended(false);
    // Saving methods read the selection, so they may call reset() only once they are done with it.
    selectedTraces.clear();
}

//==============================================================================
void NeuralTracerComponent::requestClose()
{
    // The alert appears only when there is an unfinished trace and the user has not turned the
    // alert off; otherwise closing just hides the view.
    if (host.isCloseAlertBypassed() || !host.hasPendingTrace())
    {
        hideView();
        return;
    }
    if (closeAlert != nullptr && closeAlert->isCurrentlyModal(false))
        closeAlert->exitModalState(0);
    closeAlert = std::make_unique<juce::AlertWindow>(
        juce::translate("Closing Tracer View"),
        juce::translate("To continue with the current Tracing session, please re-open the Tracer view."),
        juce::MessageBoxIconType::NoIcon, this);
    closeAlert->addButton(juce::translate("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    closeAlert->addButton(juce::translate("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    closeAlert->setEscapeKeyCancels(true);
    // Replaced only after the new alert has taken the old one's place, so no living alert refers
    // to a deleted toggle.
    dontShowAgainToggle = std::make_unique<juce::ToggleButton>(juce::translate("Don't show again"));
    // AlertWindow draws a custom component's name above it, and the constructor used the caption
    // as the name. Clearing the name keeps the caption from appearing twice; the button text is
    // separate and stays.
    dontShowAgainToggle->setName({});
    dontShowAgainToggle->setSize(200, 15);
    dontShowAgainToggle->setLookAndFeel(&BrevantAltToggleButtonLookAndFeel::getInstance());
    closeAlert->addCustomComponent(dontShowAgainToggle.get());
    auto* anchor = NeuralTracerAlerts::findAnchor(*this);
    if (anchor == nullptr)
        anchor = this;
    // Screen bounds mean something only for a component that is on screen; otherwise the alert
    // keeps its own position.
    if (anchor->isShowing())
        closeAlert->setCentrePosition(anchor->getScreenBounds().getCentre());
    juce::Component::SafePointer<NeuralTracerComponent> safe(this);
    // The final false keeps JUCE from deleting the alert when it is dismissed, since closeAlert
    // owns it.
    closeAlert->enterModalState(true,
                                juce::ModalCallbackFunction::create(
                                    [safe](int result)
                                    {
                                        if (safe != nullptr)
                                            safe->closeAlertDismissed(result);
                                    }),
                                false);
}

void NeuralTracerComponent::closeAlertDismissed(int result)
{
    // 1 is the OK button and 0 is Cancel or Escape. "Don't show again" counts only with OK, so
    // ticking it and then cancelling changes nothing.
    if (result == 1)
    {
        hideView();
        if (dontShowAgainToggle != nullptr && dontShowAgainToggle->getToggleState())
            host.bypassCloseAlert();
    }
    if (closeAlert != nullptr)
    {
        if (closeAlert->isCurrentlyModal(false))
            closeAlert->exitModalState(0);
        // The alert is hidden, not deleted; the next requestClose() replaces it or the destructor
        // frees it.
        closeAlert->setVisible(false);
    }
}

//==============================================================================
void NeuralTracerComponent::runMatchJob(const juce::String& title, std::function<void()> onSuccess)
{
    // One match at a time: the spectra of a second one would race the first's.
    if (matchJob != nullptr)
        return;
    juce::Component::SafePointer<NeuralTracerComponent> safe(this);
    // The whole view is disabled until the completion callback runs, so no button or page control
    // can change the trace during the match.
    setEnabled(false);
    // The job is stored before it is launched, because the callback looks at matchJob to decide
    // whether the thread has ended. That callback belongs to the job, so deleting the job inside
    // it would destroy the function being run. Until the posted deletion happens matchJob stays
    // set, and a match requested from onSuccess is ignored.
    matchJob = std::make_unique<MatchJob>(
        host, title,
        [safe, onSuccess = std::move(onSuccess)](const juce::Result& result)
        {
            if (safe == nullptr)
                return;
            auto& view = *safe;
            const bool finished = view.matchJob != nullptr && !view.matchJob->isThreadRunning();
            // The job is deleted after its completion has returned.
            juce::MessageManager::callAsync(
                [safe]
                {
                    if (safe != nullptr)
                        safe->matchJob.reset();
                });
            view.setEnabled(true);
            if (finished && result.wasOk())
            {
                // The match leaves its spectra in the player's texts; they are copied to the trace
                // before onSuccess runs. proceed() tests the compensation spectrum, so once this
                // text is filled it does not start another match.
                view.host.setTraceText(Ids::CompensationSpectrum, view.host.getPlayerText(Ids::CompensationSpectrum),
                                       false);
                view.host.setTraceText(Ids::ProcessedTracerAudioFileSpectrum,
                                       view.host.getPlayerText(Ids::ProcessedTracerAudioFileSpectrum), false);
                if (onSuccess)
                    onSuccess();
            }
            else
            {
                // Also reached when the result is a success but the job is missing or its thread
                // still runs; there is no error text then, so the fixed message is shown.
                view.showError(result.failed() ? result.getErrorMessage() : juce::String("Thread never called"));
            }
        });
    matchJob->launch();
}

//==============================================================================
bool NeuralTracerComponent::checkInformationChosen()
{
    if (host.getTraceText(Ids::InstrumentType).isEmpty())
    {
        showError("Please select a Trace instrument type");
        return false;
    }
    if (host.getTraceText(Ids::GainType).isEmpty())
    {
        showError("Please select a Trace gain type");
        return false;
    }
    return true;
}

// The empty callback makes withStoredTrace() a pure existence test. With no selection the outputs
// are left untouched; with a trace that has gone they are set although the result is false, so
// callers must test the result before using them.
bool NeuralTracerComponent::findFirstSelected(int& folder, int& trace)
{
    if (selectedTraces.isEmpty())
    {
        showError(noSelectionMessage);
        return false;
    }
    folder = folderOf(selectedTraces.getFirst());
    trace = traceOf(selectedTraces.getFirst());
    if (!host.withStoredTrace(folder, trace, [](Ferrox::Program&) {}))
    {
        showError(notFoundMessage);
        return false;
    }
    return true;
}

bool NeuralTracerComponent::checkNamesUsable()
{
    // Both become file and folder names under the traces folder: nothing may point outside it.
    for (const auto& result : { NeuralTracerPageSaveComponent::checkItemName("Trace", host.getTraceName()),
                                NeuralTracerPageSaveComponent::checkItemName("folder", host.getBatchName()) })
        if (result.failed())
        {
            showError(result.getErrorMessage());
            return false;
        }
    return true;
}

void NeuralTracerComponent::saveNewTrace()
{
    // Checked before building, so a missing choice or an unusable name leaves nothing stored and
    // the user stays on the page.
    if (!checkInformationChosen() || !checkNamesUsable())
        return;
    const auto built = host.buildTraceProgram();
    if (built.failed())
    {
        showError(built.getErrorMessage());
        return;
    }
    const int folder = host.findFolder(host.getBatchName());
    const int trace = host.findTrace(folder, host.getTraceName());
    // The trace is stored; a library that cannot find it again is told nothing rather than a wrong trace.
    if (folder < 0 || trace < 0)
        showError("The Trace was saved but could not be found in the folder '" + host.getBatchName() + "'.");
    else
        host.newTraceSaved(folder, trace);
    // Runs even when the lookup failed: the trace has been stored by then, and keeping the session
    // open would invite saving it twice.
    hideView();
    reset();
}

void NeuralTracerComponent::saveEditedTrace()
{
    if (!checkInformationChosen() || !checkNamesUsable())
        return;
    int folder = 0, trace = 0;
    if (!findFirstSelected(folder, trace))
        return;

    host.clearInapplicableMetadata();
    bool merged = false;
    juce::String storedName;
    // Type and name are copied out because the stored program is only at hand inside the callback.
    // Both are needed before the rename and the writes below can change the record.
    if (!host.withStoredTrace(folder, trace,
                              [&](Ferrox::Program& stored)
                              {
                                  merged = NeuralTraceManager::isMergedTraceType(
                                      textOf(stored.getMetadata(key(Ids::TraceType))));
                                  storedName = stored.getName().toJuceString();
                              }))
    {
        showError(notFoundMessage);
        return;
    }
    const auto newName = host.getTraceName();

    if (newName != storedName)
    {
        if (const auto renamed = host.renameTrace(folder, trace, newName); renamed.failed())
        {
            showError(renamed.getErrorMessage());
            return;
        }
        // Renaming may change the trace's place in the folder, so the old index is dropped and the
        // trace is found again by its new name.
        trace = host.findTrace(folder, newName);
        if (trace < 0)
        {
            showError(notFoundMessage);
            return;
        }
    }

    const auto targetFolderName = host.getBatchName();
    if (targetFolderName != host.getFolderName(folder))
    {
        int target = host.findFolder(targetFolderName);
        // A folder that does not exist yet is created and then looked up for its index. If it
        // still cannot be found, target stays negative and the move is replaced by a failure.
        if (target < 0)
        {
            if (const auto created = host.createFolder(targetFolderName); created.failed())
            {
                showError(created.getErrorMessage());
                // A rename may already have taken effect at this point, so the change is announced
                // even though the edit stops here.
                host.broadcastTraceChange(3, folder, trace);
                return;
            }
            target = host.findFolder(targetFolderName);
        }
        if (const auto moved = target < 0 ? juce::Result::fail(notFoundMessage) : host.moveTrace(folder, trace, target);
            moved.failed())
        {
            showError(moved.getErrorMessage());
            host.broadcastTraceChange(3, folder, trace);
            return;
        }
        folder = target;
        trace = host.findTrace(folder, newName);
        if (trace < 0)
        {
            showError(notFoundMessage);
            return;
        }
        // The selection follows the trace into its new folder. If a later step fails, the view
        // stays open and saving again finds the trace where it now is.
        const auto entry = makeTraceEntry(folder, trace);
        if (selectedTraces.isEmpty())
            selectedTraces.add(entry);
        else
            selectedTraces.set(0, entry);
    }

    // A merged trace keeps its own stored program and type; only its name, folder and information
    // fields are edited.
    if (!merged)
        if (const auto storedProgram = host.storeTracerProgramInTrace(folder, trace); storedProgram.failed())
        {
            showError(storedProgram.getErrorMessage());
            return;
        }

    if (!host.withStoredTrace(folder, trace,
                              [&](Ferrox::Program& record)
                              {
                                  if (!merged)
                                      setRecordText(record, Ids::TraceType, host.getTraceText(Ids::TraceType));
                                  // Empty values are written as well, so clearing a field in the
                                  // editor clears it on the record. saveSeveralTraces() treats an
                                  // empty value differently.
                                  for (const auto& field : informationFields)
                                      setRecordText(record, field.recordKey, host.getTraceText(field.traceKey));
                              }))
    {
        showError(notFoundMessage);
        return;
    }

    if (const auto updated = host.updateTrace(folder, trace, 3); updated.failed())
    {
        showError(updated.getErrorMessage());
        host.broadcastTraceChange(3, folder, trace);
        return;
    }
    // Reached only when every step has succeeded. It comes last because reset() drops the host's
    // trace texts and the selection that the steps above read.
    reset();
    leaveModal();
    hideView();
}

void NeuralTracerComponent::saveSeveralTraces()
{
    if (selectedTraces.isEmpty())
    {
        showError(noSelectionMessage);
        return;
    }
    // One bad entry does not stop the rest: with three traces selected and the second missing, the
    // first and third are still updated and a single message is shown.
    juce::StringArray failures;
    for (const auto entry : selectedTraces)
    {
        const int folder = folderOf(entry);
        const int trace = traceOf(entry);
        juce::String recordName;
        const bool found = host.withStoredTrace(
            folder, trace,
            [&](Ferrox::Program& record)
            {
                recordName = record.getName().toJuceString();
                // The nested program is read into a separate object, so changes to it reach the
                // record only when it is written back as JSON below.
                Ferrox::Program payload(record.getMetadata(key(tracerAmpTraceKey)));
                const auto payloadType = textOf(payload.getMetadata(key(Ids::TraceType)));
                for (const auto& field : informationFields)
                {
                    const auto value = host.getTraceText(field.traceKey);
                    // Empty means "leave as it is" here, since the selected traces may hold
                    // different values that a blank field must not wipe out.
                    if (value.isEmpty())
                        continue;
                    // Gear fields are filtered by each trace's own type, so one amplifier text
                    // applied to a mixed selection reaches only the traces whose type carries that
                    // field.
                    if (field.gear && !Ferrox::TracerIds::traceTypeCarriesField(payloadType, field.traceKey))
                        continue;
                    payload.setMetadata(key(field.traceKey), Ferrox::Variant(Ferrox::String(value)));
                    setRecordText(record, field.recordKey, value);
                }
                // For a merged trace the nested program is not written back; only the fields on
                // the record itself change.
                if (!NeuralTraceManager::isMergedTraceType(textOf(record.getMetadata(key(Ids::TraceType)))))
                {
                    Ferrox::Variant json(Ferrox::Variant::Type::object);
                    payload.writeToJSON(json);
                    record.setMetadata(key(tracerAmpTraceKey), json);
                }
            });
        if (!found)
        {
            failures.add(notFoundMessage);
            continue;
        }
        // The name noted in the callback labels the failure, so the joined message tells which
        // trace it concerns.
        if (const auto updated = host.updateTrace(folder, trace, 0); updated.failed())
            failures.add(recordName + ": " + updated.getErrorMessage());
    }
    // Sent once after the loop, not per trace, and also when some entries failed, because others
    // may have been updated.
    host.broadcastTraceChange(1, -1, -1);
    if (failures.isEmpty())
    {
        reset();
        leaveModal();
        hideView();
        return;
    }
    // The view stays open with its selection intact, so the user can save again; traces already
    // updated are then simply rewritten.
    showError(failures.joinIntoString("\n"));
}

//==============================================================================
void NeuralTracerComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    // Checked each time the view becomes visible. The error does not block the view, which stays
    // usable.
    if (!host.getTracerToneFile().existsAsFile() || !host.getWhiteNoiseFile().existsAsFile())
        showError("One or more audio files required for Tracing do not exist. Please reinstall Brevant.");
}

void NeuralTracerComponent::onResized()
{
    auto* helper = getResizeHelper();
    // setDisplayMode() calls this method directly, so it has to cope with there being no helper.
    if (helper == nullptr)
        return;
    helper->setScaledBoundsStretched(*closeButton, 1064, 0, 24, 24);
    for (auto* page : pages)
        helper->setScaledBoundsStretched(*page, 0, 60, NeuralTracerPageBase::baseWidth,
                                         NeuralTracerPageBase::baseHeight);
    const double s = helper->getScaleFactor();
    // Takes a centre and a size in base units. The size is rounded before it is halved: 90 x 36 at
    // a scale of 1.5 becomes 135 x 54, placed 67 and 27 pixels left of and above the scaled
    // centre. One factor for both axes keeps the buttons' proportions.
    auto placeCentred = [s](juce::Component& child, int x, int y, int w, int h)
    {
        const int sw = juce::roundToInt(w * s);
        const int sh = juce::roundToInt(h * s);
        child.setBounds(juce::roundToInt(x * s) - sw / 2, juce::roundToInt(y * s) - sh / 2, sw, sh);
    };
    const int buttonY = baseHeight - 30;
    const int cx = (int)(0.5 * baseWidth);
    // Centres 100 units apart with buttons 90 wide leave gaps of 10.
    placeCentred(restartButton, cx - 100, buttonY, 90, 36);
    placeCentred(backButton, cx, buttonY, 90, 36);
    placeCentred(proceedButton, cx + 100, buttonY, 90, 36);
    placeCentred(previewToggle, baseWidth - 50, buttonY, 150, 15);
}

juce::StringArray NeuralTracerComponent::getStepLabels() const
{
    if (displayMode == Mode::NewTrace)
        return isBatch() ? Ferrox::TracerIds::getBatchSteps() : Ferrox::TracerIds::getSingleTraceSteps();
    if (displayMode == Mode::EditTrace)
        return Ferrox::TracerIds::getEditSteps();
    return {};
}

juce::Point<float> NeuralTracerComponent::getStepCentre(int step) const
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // The steps spread over the middle half of the width. At 1000 pixels, six pages sit 100 apart
    // from 250 to 750, and three pages at 250, 500 and 750. A single page gets a spacing of 0,
    // which avoids dividing by zero.
    const float spacing = pageCount > 1 ? (0.75f * w - 0.25f * w) / (float)(pageCount - 1) : 0.0f;
    return { 0.25f * w + (float)step * spacing, 0.05f * h };
}

void NeuralTracerComponent::paint(juce::Graphics& g)
{
    g.fillAll(NeuralTracerColours::black());
    // These modes have a single page and no step labels, so the background is all there is to
    // draw.
    if (displayMode == Mode::EditMergedTrace || displayMode == Mode::EditSeveralTraces)
        return;

    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto accent = NeuralTracerColours::accent();
    const auto text = NeuralTracerColours::text();
    const auto labels = getStepLabels();
    for (int i = 0; i + 1 < pageCount; ++i)
    {
        g.setColour(i < currentPage ? accent : text);
        g.drawLine({ getStepCentre(i), getStepCentre(i + 1) }, 0.005f * h);
    }
    const float diameter = 0.025f * h;
    g.setFont(makeFont(getInterRegularTypeface(), 0.02125f * h));
    for (int i = 0; i < pageCount; ++i)
    {
        const auto colour = i <= currentPage ? accent : text;
        const auto centre = getStepCentre(i);
        g.setColour(colour);
        g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre));
        // The box is a tenth of the width, exactly the spacing of six steps, so neighbouring
        // labels do not overlap. It ends at 0.034 of the height, just above the circles, whose top
        // is at 0.0375.
        const auto box = juce::Rectangle<float>(centre.x - 0.05f * w, 0.0f, 0.1f * w, 0.034f * h).toNearestInt();
        g.drawFittedText(juce::translate(labels[i]), box, juce::Justification::centred, 1, 1.0f);
    }
}

void NeuralTracerComponent::actionListenerCallback(const juce::String& message)
{
    // Rebuilding in the same mode reads the quantity mode again. All pages are deleted on the way,
    // the sender among them, so no page pointer may be used after this call.
    if (message == InterfaceConstants::ActionMessageQuantityModeChanged)
        setDisplayMode(displayMode);
}
