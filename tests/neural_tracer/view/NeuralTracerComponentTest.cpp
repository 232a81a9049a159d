/*
 * Exercises the tracer view as a wizard: the pages built for a mode, the shared buttons that
 * follow the page and the host, and the ways to proceed, start again, cancel and close. Tests set
 * fields of the fake host, call the view or click a control, and then read the effect from the
 * view or from the host. Where a test changes host state under a living view, it calls refreshAll
 * before it reads the buttons. Clicks and matches complete on the message loop, which has to be
 * pumped first. Some tests paint the view into an image and sample its pixels.
 */
#include "TracerViewFixture.h"

#include "editor/BrevantLookAndFeel.h"
#include "neural_tracer/view/NeuralTracerPageSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageTypeComponent.h"
#include "neural_tracer/view/NeuralTracerPageWelcomeComponent.h"

namespace Ferrox::test
{
namespace
{
using Mode = NeuralTracerComponent::PageKind;

// One row of the mode table: the two selectors to set, and the pages and step labels they have to
// give. The one-page editing modes have no labels, so steps can be empty while pageCount is 1.
struct ModeCase
{
    const char* name;
    int displayMode;
    int quantityMode;
    int pageCount;
    std::vector<const char*> steps; // not a StringArray: the table outlives JUCE's leak check
};

class NeuralTracerModesTest : public TracerViewFixture, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(NeuralTracerModesTest, BuildsThePagesOfTheModeAndClampsShowPage)
{
    const auto& row = GetParam();
    // Set before the view is made. NewSingle and NewBatch share display mode 0, so this value
    // alone decides between their 6 and 3 pages.
    host.quantityMode = row.quantityMode;
    auto& tracer = makeShownView();
    tracer.setDisplayMode(row.displayMode);

    EXPECT_EQ(tracer.getPageCount(), row.pageCount);
    EXPECT_EQ(tracer.getStepLabels(), juce::StringArray(row.steps.data(), (int)row.steps.size()));
    // Page numbers out of range go to the nearest end: -1 gives 0, and 99 gives 5 with six pages
    // or 0 with a single one.
    tracer.showPage(-1);
    EXPECT_EQ(tracer.getCurrentPage(), 0);
    tracer.showPage(99);
    EXPECT_EQ(tracer.getCurrentPage(), row.pageCount - 1);
    for (int i = 0; i < row.pageCount; ++i)
    {
        // After the clamp the last page is the current one, so a page left visible by an earlier
        // showPage call fails here with its index.
        EXPECT_EQ(tracer.getPage(i)->isVisible(), i == row.pageCount - 1) << i;
        EXPECT_EQ(tracer.getPage(i)->getDisplayMode(), row.displayMode);
        EXPECT_EQ(tracer.getPage(i)->getName(), "NeuralTracerPageBase");
    }
    // Editing modes hold the view modal until it is hidden.
    EXPECT_EQ(tracer.isCurrentlyModal(false), row.displayMode != 0);
}

// The name becomes the suffix of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, NeuralTracerModesTest,
    ::testing::Values(ModeCase { "NewSingle", 0, 0, 6, { "Welcome", "Type", "Setup", "Tracing", "Settings", "Save" } },
                      ModeCase { "NewBatch", 0, 1, 3, { "Welcome", "Setup", "Tracing" } },
                      ModeCase { "EditTrace", 1, 0, 3, { "Type", "Settings", "Info" } },
                      ModeCase { "EditMerged", 2, 0, 1, {} }, ModeCase { "EditSeveral", 3, 0, 1, {} }),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TracerViewFixture, SingleTracePagesComeInWizardOrder)
{
    auto& tracer = makeView();
    EXPECT_NE(dynamic_cast<NeuralTracerPageWelcomeComponent*>(tracer.getPage(0)), nullptr);
    EXPECT_NE(dynamic_cast<NeuralTracerPageTypeComponent*>(tracer.getPage(1)), nullptr);
    EXPECT_NE(dynamic_cast<NeuralTracerPageSetupComponent*>(tracer.getPage(2)), nullptr);
    // The type and settings pages start matches through the view.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<bool>(tracer.getPage(i)->requestMatch), i == 1 || i == 4) << i;
    // Editing one trace drops the welcome page: the type page moves from index 1 to 0 and the
    // settings page from 4 to 1. Both need the match callback here too.
    tracer.setDisplayMode(1);
    EXPECT_NE(dynamic_cast<NeuralTracerPageTypeComponent*>(tracer.getPage(0)), nullptr);
    EXPECT_TRUE(static_cast<bool>(tracer.getPage(0)->requestMatch));
    EXPECT_TRUE(static_cast<bool>(tracer.getPage(1)->requestMatch));
}

// One row of expected texts and states of the shared controls. Back needs two flags because it can
// be visible and still disabled, as on the first page of a wizard.
struct RefreshCase
{
    const char* name;
    int displayMode;
    int quantityMode;
    int page;
    const char* proceedText;
    const char* restartText;
    bool backVisible;
    bool backEnabled;
    bool previewVisible;
    bool closeVisible;
};

class NeuralTracerRefreshTest : public TracerViewFixture, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(NeuralTracerRefreshTest, SetsTheSharedControlsForModeAndPage)
{
    const auto& row = GetParam();
    host.quantityMode = row.quantityMode;
    auto& tracer = makeShownView();
    tracer.setDisplayMode(row.displayMode);
    host.trainingFinished = true; // the tracing pages hold the wizard back until a run finished
    tracer.showPage(row.page);
    tracer.refreshAll();

    EXPECT_EQ(tracer.getProceedButton().getButtonText(), row.proceedText);
    EXPECT_EQ(tracer.getRestartButton().getButtonText(), row.restartText);
    EXPECT_EQ(tracer.getBackButton().isVisible(), row.backVisible);
    EXPECT_EQ(tracer.getBackButton().isEnabled(), row.backEnabled);
    EXPECT_EQ(tracer.getPreviewToggle().isVisible(), row.previewVisible);
    EXPECT_EQ(tracer.getCloseButton().isVisible(), row.closeVisible);
    EXPECT_TRUE(tracer.getProceedButton().isEnabled());
}

// The proceed text depends on the position as well as the mode. The last page reads Save, or
// Finish in a batch, while an earlier page reads Proceed for a new trace and Next when editing.
// Back is hidden in the one-page modes and merely disabled on the first page of the others. Close
// is offered for new traces alone, since an edit is left through Cancel or Save.
INSTANTIATE_TEST_SUITE_P(
    Table, NeuralTracerRefreshTest,
    ::testing::Values(RefreshCase { "WelcomePage", 0, 0, 0, "Proceed", "Start Again", true, false, true, true },
                      RefreshCase { "SingleSave", 0, 0, 5, "Save", "Start Again", true, true, true, true },
                      RefreshCase { "BatchLast", 0, 1, 2, "Finish", "Start Again", true, true, true, true },
                      RefreshCase { "EditFirst", 1, 0, 0, "Next", "Cancel", true, false, true, false },
                      RefreshCase { "EditInfo", 1, 0, 2, "Save", "Cancel", true, true, true, false },
                      RefreshCase { "Merged", 2, 0, 0, "Save", "Cancel", false, false, false, false },
                      RefreshCase { "Several", 3, 0, 0, "Save", "Cancel", false, false, false, false }),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TracerViewFixture, ProceedFollowsThePageCheck)
{
    auto& tracer = makeShownView();
    tracer.showPage(1); // type page: no "TraceType" yet
    tracer.refreshAll();
    EXPECT_FALSE(tracer.getProceedButton().isEnabled());
    // The text goes into the host behind the view's back, so the refreshAll that follows has to
    // ask the page again.
    host.traceTexts["TraceType"] = "Amp";
    tracer.refreshAll();
    EXPECT_TRUE(tracer.getProceedButton().isEnabled());
}

TEST_F(TracerViewFixture, TracingInProgressDisablesNavigationAndHoldsTheViewModal)
{
    auto& tracer = makeShownView();
    // Page 3 is the tracing page of the single wizard. A running trace locks the view while this
    // page is current; the next test shows that page 2 stays free.
    tracer.showPage(3);
    host.tracingRunning = true;
    // A retrace: the model of the run before is still held, so the page alone would let the wizard go on.
    host.model = true;
    tracer.refreshAll();
    EXPECT_FALSE(tracer.getBackButton().isEnabled());
    EXPECT_FALSE(tracer.getRestartButton().isEnabled());
    EXPECT_FALSE(tracer.getProceedButton().isEnabled());
    EXPECT_FALSE(tracer.getCloseButton().isEnabled());
    // Display mode 0 is not modal by itself, so this state comes from the run and has to be
    // dropped again when the run ends.
    EXPECT_TRUE(tracer.isCurrentlyModal(false));

    host.tracingRunning = false;
    host.trainingFinished = true; // the tracing page lets the wizard go on after a finished run
    tracer.refreshAll();
    EXPECT_TRUE(tracer.getBackButton().isEnabled());
    EXPECT_TRUE(tracer.getRestartButton().isEnabled());
    EXPECT_TRUE(tracer.getProceedButton().isEnabled());
    EXPECT_TRUE(tracer.getCloseButton().isEnabled());
    EXPECT_FALSE(tracer.isCurrentlyModal(false));
}

TEST_F(TracerViewFixture, TracingOnAnotherPageIsNotBusy)
{
    auto& tracer = makeShownView();
    // The setup page. The run goes on in the host, but the user may still navigate from here.
    tracer.showPage(2);
    host.tracingRunning = true;
    tracer.refreshAll();
    EXPECT_TRUE(tracer.getBackButton().isEnabled());
    EXPECT_FALSE(tracer.isCurrentlyModal(false));
}

TEST_F(TracerViewFixture, PreviewToggleFollowsAndDrivesTheManager)
{
    auto& tracer = makeShownView();
    host.previewEnabled = false;
    tracer.refreshAll();
    EXPECT_FALSE(tracer.getPreviewToggle().getToggleState());
    // Suspended by hand, so that the click has two things to do: enable the preview and lift the
    // suspension. A click that did no more than flip the toggle would fail the last check.
    host.previewSuspended = true;
    tracer.getPreviewToggle().triggerClick();
    // triggerClick posts the click as a message, so the host is unchanged until the loop has run.
    pumpMessagesFor(50);
    EXPECT_TRUE(host.previewEnabled);
    EXPECT_FALSE(host.previewSuspended);
}

//==============================================================================
TEST_F(TracerViewFixture, ProceedOnTheTracingPageSkipsTheMatchWhenASpectrumExists)
{
    auto& tracer = makeShownView();
    tracer.showPage(3);
    // A stored spectrum means that the match was made before. Proceeding then moves on within the
    // call itself, which is why no pump is needed before the checks.
    host.traceTexts["CompensationSpectrum"] = "spectrum";
    tracer.proceed();
    EXPECT_EQ(tracer.getCurrentPage(), 4);
    EXPECT_EQ(host.matches, 0);
    EXPECT_EQ(host.modelLoads, 1); // no model held: the wrapper's latest is taken
}

TEST_F(TracerViewFixture, ProceedOnTheTracingPageMatchesThenCopiesTheSpectraAndMovesOn)
{
    auto& tracer = makeShownView();
    // With a model already held there is no reason to load one, so modelLoads stays 0 here,
    // against 1 in the test above.
    host.model = true;
    host.files = { { writeFile("processed.wav"), 0, "ok" } };
    host.playerTexts["CompensationSpectrum"] = "compensation";
    host.playerTexts["ProcessedTracerAudioFileSpectrum"] = "processed";
    tracer.showPage(3);
    tracer.proceed();
    EXPECT_FALSE(tracer.isEnabled()); // disabled while the job runs

    // proceed returns while the worker is still running. The completion, delivered by the pumped
    // loop, copies both spectra and then moves to page 4, so the new page also marks the copies as
    // done.
    ASSERT_TRUE(pumpMessagesUntil([&] { return tracer.getCurrentPage() == 4; }));
    EXPECT_EQ(host.matches, 1);
    EXPECT_EQ(host.matchedRecording, host.files[0].file);
    EXPECT_EQ(host.modelLoads, 0);
    EXPECT_EQ(host.getTraceText("CompensationSpectrum"), "compensation");
    EXPECT_EQ(host.getTraceText("ProcessedTracerAudioFileSpectrum"), "processed");
    EXPECT_TRUE(tracer.isEnabled());
    // The page can change before the view reports the job as gone, hence another wait instead of a
    // plain check.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !tracer.isMatchRunning(); }));
}

TEST_F(TracerViewFixture, AFailedMatchShowsThePlayersMessageAndCopiesNothing)
{
    auto& tracer = makeShownView();
    host.matchResult = juce::Result::fail("No processed recording");
    host.playerTexts["CompensationSpectrum"] = "compensation";
    tracer.showPage(3);
    tracer.proceed();

    // The box is raised once the job has ended, so waiting for it also waits for the failed match.
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "No processed recording");
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(tracer.getCurrentPage(), 3);
    EXPECT_TRUE(host.getTraceText("CompensationSpectrum").isEmpty());
    EXPECT_EQ(host.matchedRecording, juce::File()); // empty list: an empty recording path
}

// Needs no view and no message loop: the job is built with an empty completion and is never
// launched. Its result starts out as a failure, so code that reads it too early cannot take it for
// a success.
TEST(MatchJobTest, ResultIsThreadNeverCalledUntilTheThreadRuns)
{
    FakeTracerHost host;
    MatchJob job(host, "Matching - please wait...", {});
    EXPECT_TRUE(job.getResult().failed());
    EXPECT_EQ(job.getResult().getErrorMessage(), "Thread never called");
}

//==============================================================================
TEST_F(TracerViewFixture, BatchFinishHidesAndResetsToTheSingleWelcomePage)
{
    host.quantityMode = 1;
    auto& tracer = makeShownView();
    // Page 2 is the last of the three batch pages, so proceeding finishes the wizard instead of
    // advancing. The page count going from 3 to 6 afterwards shows that the reset also left batch
    // mode.
    tracer.showPage(2);
    tracer.proceed();
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(tracer.getPageCount(), 6);
    EXPECT_EQ(tracer.getCurrentPage(), 0);
}

TEST_F(TracerViewFixture, StartAgainAsksAndResetsOnlyOnOk)
{
    auto& tracer = makeShownView();
    tracer.showPage(2);
    tracer.startAgainOrCancel();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Warning");
    EXPECT_EQ(alert->message, "The current Trace is not saved and will be discarded, do you wish to continue?");
    EXPECT_EQ(alert->buttons, juce::StringArray({ "OK", "Cancel" }));
    // The argument is the result of the box and not an index into its buttons: although OK is
    // listed first, 0 means Cancel and 1 means OK.
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(tracer.getCurrentPage(), 2);
    EXPECT_EQ(host.resets, 0);

    // Asking again has to raise a new box, so the cancelled one must not leave anything behind
    // that blocks it.
    tracer.startAgainOrCancel();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    EXPECT_EQ(tracer.getCurrentPage(), 0);
    EXPECT_EQ(host.resets, 1);
}

TEST_F(TracerViewFixture, CancelInAnEditingModeResetsLeavesModalAndHides)
{
    auto& tracer = makeShownView();
    tracer.setDisplayMode(1);
    // Gives the cancel something to clear. The modal state checked next comes from the editing
    // mode set above, not from the selection.
    tracer.setSelectedTraces({ NeuralTracerComponent::makeTraceEntry(0, 0) });
    ASSERT_TRUE(tracer.isCurrentlyModal(false));
    tracer.startAgainOrCancel();
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_FALSE(tracer.isCurrentlyModal(false));
    EXPECT_EQ(tracer.getDisplayMode(), 0);
    EXPECT_TRUE(tracer.getSelectedTraces().isEmpty());
}

//==============================================================================
TEST_F(TracerViewFixture, CloseHidesAtOnceWithoutPendingTraceOrWithTheBypass)
{
    auto& tracer = makeShownView();
    tracer.getCloseButton().triggerClick();
    pumpMessagesFor(50);
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_EQ(tracer.getCloseAlert(), nullptr);

    // Closing hides the view without destroying it, so the same object can be shown again for the
    // second case.
    tracer.setVisible(true);
    host.pendingTrace = true;
    host.closeBypass = true;
    // Called directly instead of through the button, so it takes effect within the call. The
    // pending trace would normally bring up the question, and the bypass suppresses it.
    tracer.requestClose();
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_EQ(findModalAlert(), nullptr);
}

TEST_F(TracerViewFixture, CloseAlertCancelKeepsTheViewOpen)
{
    auto& tracer = makeShownView();
    host.pendingTrace = true;
    tracer.requestClose();
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Closing Tracer View");
    EXPECT_EQ(alert->message, "To continue with the current Tracing session, please re-open the Tracer view.");
    EXPECT_EQ(alert->buttons, juce::StringArray({ "OK", "Cancel" }));
    // The toggle can be reached while the box is open; after a close without a question the alert
    // itself is null, as checked above.
    ASSERT_NE(tracer.getDontShowAgainToggle(), nullptr);
    EXPECT_EQ(tracer.getDontShowAgainToggle()->getButtonText(), "Don't show again");
    // 0 is Cancel: the view stays open, and the bypass stays off.
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_TRUE(tracer.isVisible());
    EXPECT_FALSE(host.closeBypass);
}

TEST_F(TracerViewFixture, CloseAlertOkWithDontShowAgainHidesAndSetsTheBypass)
{
    auto& tracer = makeShownView();
    host.pendingTrace = true;
    tracer.requestClose();
    ASSERT_TRUE(waitForModalAlert().has_value());
    // Has to be set while the box is still open, because the answer given next is what hides the
    // view and puts the choice into the host.
    tracer.getDontShowAgainToggle()->setToggleState(true, juce::dontSendNotification);
    EXPECT_TRUE(answerModalAlert(1));
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_TRUE(host.closeBypass);
}

//==============================================================================
TEST_F(TracerViewFixture, ReopensOnTheStoredPageOfANewTrace)
{
    {
        // The reference lives in its own scope because view.reset() destroys the object it refers
        // to.
        auto& tracer = makeShownView();
        tracer.showPage(3);
        view.reset();
    }
    EXPECT_TRUE(host.wasOpen);
    EXPECT_EQ(host.lastPage, 3);
    // A second view on the same host. It can know page 3 solely from what the first one stored
    // there when it was destroyed.
    auto& reopened = makeView();
    EXPECT_EQ(reopened.getCurrentPage(), 3);
    EXPECT_TRUE(reopened.getPage(3)->isVisible());
}

TEST_F(TracerViewFixture, ClosingInAnEditingModeStoresPageZeroAndSuspendsThePreview)
{
    auto& tracer = makeShownView();
    tracer.setDisplayMode(1);
    // Index 2 is the Info page here but the setup page of a new trace. Storing it would reopen the
    // wizard in the wrong place, so 0 is stored and the view does not count as open.
    tracer.showPage(2);
    view.reset();
    EXPECT_FALSE(host.wasOpen);
    EXPECT_EQ(host.lastPage, 0);
    EXPECT_TRUE(host.previewSuspended);
    EXPECT_EQ(host.resets, 1);
}

TEST_F(TracerViewFixture, MissingReferenceFilesAreReportedWhenTheViewIsShown)
{
    host.whiteNoise = juce::File();
    auto& tracer = makeView();
    // Hidden first, so that putting it on the desktop is a real change to shown, the moment at
    // which the files are checked.
    tracer.setVisible(false);
    putOnDesktop(tracer, NeuralTracerComponent::baseWidth, NeuralTracerComponent::baseHeight);
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "One or more audio files required for Tracing do not exist. Please reinstall Brevant.");
}

TEST_F(TracerViewFixture, WelcomeModeChangeRebuildsThePages)
{
    auto& tracer = makeShownView();
    auto* welcome = dynamic_cast<NeuralTracerPageWelcomeComponent*>(tracer.getPage(0));
    ASSERT_NE(welcome, nullptr);
    // The click leads to new pages, so the welcome pointer must not be used after the wait below.
    // Page 0 is fetched and cast again instead.
    welcome->getModeButton(1).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return tracer.getPageCount() == 3; }));
    EXPECT_EQ(host.quantityMode, 1);
    // The rebuilt welcome page shows Batch selected as soon as it is visible.
    auto* rebuilt = dynamic_cast<NeuralTracerPageWelcomeComponent*>(tracer.getPage(0));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->getModeButton(1).getToggleState());
}

//==============================================================================
/** Reads the step indicator back from the painted view. */
class StepIndicatorTest : public TracerViewFixture
{
protected:
    juce::Image paintView(NeuralTracerComponent& tracer)
    {
        // The image starts out cleared. Calling paint draws the view's own content without its
        // child components, so the sampled pixels come from the indicator and the background and
        // not from a page.
        juce::Image image(juce::Image::ARGB, tracer.getWidth(), tracer.getHeight(), true);
        juce::Graphics g(image);
        tracer.paint(g);
        return image;
    }
};

TEST_F(StepIndicatorTest, CirclesAndLinesFollowTheCurrentPage)
{
    auto& tracer = makeView();
    ASSERT_EQ(tracer.getWidth(), 1089);
    ASSERT_EQ(tracer.getHeight(), 637);
    tracer.showPage(2);
    const auto image = paintView(tracer);
    const auto accent = BrevantLookAndFeel::getInstance().getAccentColour(true);
    for (int i = 0; i < 6; ++i)
    {
        const auto centre = tracer.getStepCentre(i);
        // The first of six steps sits at a quarter of the width and the others follow a tenth
        // apart: step 0 at 272.25 and step 5 at 272.25 + 544.5 = 816.75.
        EXPECT_NEAR(centre.x, 0.25f * 1089.0f + (float)i * 0.1f * 1089.0f, 0.01f);
        EXPECT_NEAR(centre.y, 0.05f * 637.0f, 0.01f);
        const auto pixel = image.getPixelAt(juce::roundToInt(centre.x), juce::roundToInt(centre.y));
        EXPECT_EQ(pixel, i <= 2 ? accent : juce::Colours::white) << "circle " << i;
        if (i < 5)
        {
            const auto next = tracer.getStepCentre(i + 1);
            const auto middle =
                image.getPixelAt(juce::roundToInt((centre.x + next.x) * 0.5f), juce::roundToInt(centre.y));
            EXPECT_EQ(middle, i < 2 ? accent : juce::Colours::white) << "line " << i;
        }
    }
    // Left of the first step and below the labels the view is black.
    EXPECT_EQ(image.getPixelAt(100, 31), juce::Colours::black);
}

TEST_F(StepIndicatorTest, EditModeLabelsTheSavePageInfo)
{
    auto& tracer = makeView();
    tracer.setDisplayMode(1);
    EXPECT_EQ(tracer.getStepLabels()[2], "Info");
    const auto image = paintView(tracer);
    // Three steps at a quarter, a half and three quarters of the width.
    EXPECT_NEAR(tracer.getStepCentre(2).x, 0.75f * 1089.0f, 0.01f);
    const auto centre = tracer.getStepCentre(2);
    int lit = 0;
    // Scans a strip around the label of step 2, whose centre is at 816.75: x from 762 to 870 and y
    // from 0 to 20. The shapes of the letters depend on the font, so it counts bright pixels
    // instead of comparing exact ones.
    for (int x = (int)(centre.x - 0.05f * 1089.0f); x < (int)(centre.x + 0.05f * 1089.0f); ++x)
        for (int y = 0; y < (int)(0.034f * 637.0f); ++y)
            lit += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 10); // the label is drawn (white: the save page is not reached yet)
}

TEST_F(StepIndicatorTest, SeveralTracesDrawNoIndicator)
{
    auto& tracer = makeView();
    tracer.setDisplayMode(3);
    const auto image = paintView(tracer);
    // Samples the spot where the first circle of the six-step wizard would be, about (272, 32).
    EXPECT_EQ(image.getPixelAt(juce::roundToInt(0.25f * 1089.0f), juce::roundToInt(0.05f * 637.0f)),
              juce::Colours::black);
    // Display mode 3 made the view modal, so that state is left before the fixture takes the view
    // down.
    tracer.exitModalState(0);
}

TEST_F(TracerViewFixture, LaysOutTheSharedControlsInTheBaseSpace)
{
    auto& tracer = makeView();
    // The three buttons are 100 pixels apart, with Back in the middle of the width, 1089 / 2 =
    // 544. Their row at 607 is the middle of the 60 pixels below the page.
    EXPECT_EQ(tracer.getRestartButton().getBounds().getCentre(), juce::Point<int>(444, 607));
    EXPECT_EQ(tracer.getBackButton().getBounds().getCentre(), juce::Point<int>(544, 607));
    EXPECT_EQ(tracer.getProceedButton().getBounds().getCentre(), juce::Point<int>(644, 607));
    EXPECT_EQ(tracer.getPreviewToggle().getBounds().getCentre().y, 607);
    EXPECT_EQ(tracer.getCloseButton().getBounds(), juce::Rectangle<int>(1064, 0, 24, 24));
    // The page leaves 60 pixels above it for the steps and 60 below for the buttons: 60 + 517 + 60
    // = 637, the height of the view.
    EXPECT_EQ(tracer.getPage(0)->getBounds(), juce::Rectangle<int>(0, 60, 1089, 517));
}
} // namespace
} // namespace Ferrox::test
