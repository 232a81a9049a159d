/*
 * Checks the page that traces one file and the page that traces a batch. Both work by polling: a
 * test sets the run state in the fake host, calls refreshAll and reads the captions, marks,
 * colours and enabled states that result. Showing a page loads the chosen backend, and on the
 * single page the training mode as well. Clicks and alerts travel through the message loop, so
 * those tests put the page on the desktop and pump messages until the answer has taken effect. In
 * a batch, state 1 is running, 2 cancelling, 3 finished and 4 finished with failures.
 */
#include "TracerViewFixture.h"

#include "editor/BrevantLookAndFeel.h"
#include "neural_tracer/view/CallOutBoxLabelComponent.h"
#include "neural_tracer/view/NeuralTracerPageBatchTracingComponent.h"
#include "neural_tracer/view/NeuralTracerPageTracingComponent.h"

namespace Ferrox::test
{
namespace
{
using TracingPageTest = TracerViewFixture;

// A row of the status table: the run flags and the wrapper's text go in, and the remaining fields
// are what the page must show for them.
struct StateCase
{
    const char* name;
    bool running, cancelling, finished;
    juce::String wrapperStatus;
    juce::String caption, status;
    bool tick, busy;
    bool red;
};

TEST_F(TracingPageTest, StatusTableFollowsTheRunState)
{
    // The last two rows differ by one exclamation mark. Only the exact text counts as the
    // numerical error and turns the line red; a longer text that merely contains it is ignored.
    const StateCase cases[] = {
        { "idle", false, false, false, {}, "Start Tracing", "", false, false, false },
        { "running", true, false, false, {}, "Cancel Tracing", "Tracing in progress...", false, true, false },
        { "cancelling", true, true, false, {}, "Cancel In Progress...", "Cancel in progress...", false, true, false },
        { "finished", false, false, true, {}, "Restart Tracing", "Tracing is complete", true, false, false },
        // A finished flag raised while the run still reports running: the busy indicator wins, never both.
        { "running and finished",
          true,
          false,
          true,
          {},
          "Cancel Tracing",
          "Tracing in progress...",
          false,
          true,
          false },
        { "numerical error", false, false, false, "Numerical error occurred during tracing", "Start Tracing",
          NeuralTracerPageTracingComponent::numericalErrorMessage, false, false, true },
        { "error text only contains it", false, false, false, "Numerical error occurred during tracing!",
          "Start Tracing", "", false, false, false },
    };
    // With valid files the start button can be disabled only by a cancel in progress, which is
    // what the check in the loop relies on.
    host.allFilesValid = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    // All rows share one page, so each refresh must also undo what the row before it left, such as
    // the tick or the red text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.tracingRunning = c.running;
        host.cancelling = c.cancelling;
        host.tracingFinished = c.finished;
        host.statusText = c.wrapperStatus;
        page.refreshAll();
        EXPECT_EQ(page.getStartButton().getButtonText(), c.caption);
        EXPECT_EQ(page.getStatusLabel().getText(), c.status);
        EXPECT_EQ(page.getFinishedTick().isVisible(), c.tick);
        EXPECT_EQ(page.getBusyIndicator().isVisible(), c.busy);
        EXPECT_FALSE(page.getFinishedTick().isVisible() && page.getBusyIndicator().isVisible());
        EXPECT_EQ(page.getStatusLabel().findColour(juce::Label::textColourId),
                  c.red ? juce::Colour(255, 0, 0) : juce::Colours::white);
        EXPECT_EQ(page.getStartButton().isEnabled(), !c.cancelling);
        EXPECT_EQ(page.getBackendBox().isEnabled(), !c.running);
        EXPECT_EQ(page.getInfoButton().isEnabled(), !c.running);
        // During a run the mode buttons and their labels are dimmed to 0.2.
        const float alpha = c.running ? 0.2f : 1.0f;
        EXPECT_FLOAT_EQ(page.getModeButton(1).getAlpha(), alpha);
        EXPECT_FLOAT_EQ(page.getModeLabel(0).getAlpha(), alpha);
    }
}

TEST_F(TracingPageTest, ARunAskedForTheGpuSaysWhenItTrainsOnTheCpu)
{
    host.allFilesValid = true;
    host.tracingRunning = true;
    host.cpuInsteadOfGpu = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    page.refreshAll();
    EXPECT_EQ(page.getStatusLabel().getText(), "Tracing in progress on the CPU (no hardware GPU found)...");
}

/** The first column, in the page, where the status line paints its text; -1 for no text. */
int firstTextColumn(const juce::Component& label)
{
    // The snapshot is clipped to the label and taken at scale 1, so one image column is one page
    // pixel. The method works because the label paints no background: a pixel with some alpha must
    // belong to the text.
    const auto image = const_cast<juce::Component&>(label).createComponentSnapshot(label.getLocalBounds(), true, 1.0f);
    // Columns form the outer loop, so the first hit is the leftmost one whatever its height.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                return label.getX() + x;
    return -1;
}

// Runs through eight combinations of page width, CPU wording and run state. The position of the
// text depends on its wording and on the page size, so a mark that clears the short text on a
// small page may still cover a longer one.
TEST_F(TracingPageTest, TheBusyIndicatorAndTheTickStayLeftOfTheStatusText)
{
    host.allFilesValid = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    page.setVisible(true);
    for (const int width : { 1089, 1634 })
        for (const bool cpu : { false, true })
            for (const bool finished : { false, true })
            {
                SCOPED_TRACE(testing::Message() << "width " << width << (cpu ? ", on the CPU" : "")
                                                << (finished ? ", finished" : ", running"));
                // Keeps the proportions of the view. The multiplication comes first because 637 /
                // 1089 would be 0 in whole numbers: 1634 * 637 / 1089 gives 955.
                page.setSize(width, width * 637 / 1089);
                host.tracingRunning = !finished;
                host.tracingFinished = finished;
                host.cpuInsteadOfGpu = cpu;
                page.refreshAll();
                const auto& mark = finished ? page.getFinishedTick() : page.getBusyIndicator();
                ASSERT_TRUE(mark.isVisible());
                const int textLeft = firstTextColumn(page.getStatusLabel());
                // Rules out an empty label first; its -1 would otherwise look like a mark covering
                // the text.
                ASSERT_GE(textLeft, 0);
                EXPECT_LT(mark.getRight(), textLeft) << "the mark covers the status text";
                EXPECT_GT(mark.getX(), 0);
                // Being further left means something only if the mark and the text share a line,
                // so their vertical ranges must overlap.
                EXPECT_TRUE(mark.getBounds().getVerticalRange().intersects(
                    page.getStatusLabel().getBounds().getVerticalRange()));
            }
}

// A finished run does not replace the file check: restarting needs valid files just as a first
// start does.
TEST_F(TracingPageTest, StartNeedsValidFilesEvenWhenFinished)
{
    host.allFilesValid = true;
    host.tracingFinished = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    page.refreshAll();
    EXPECT_TRUE(page.getStartButton().isEnabled());
    host.allFilesValid = false;
    page.refreshAll();
    EXPECT_FALSE(page.getStartButton().isEnabled());
}

// The bar shows a copy held by the page, so a new value in the host stays unseen until the next
// refresh: 0.0 before it, 0.4 after.
TEST_F(TracingPageTest, ProgressBarShowsTheCopyTakenAtTheRefresh)
{
    NeuralTracerPageTracingComponent page(processor, host, 0);
    host.trainingProgress = 0.4;
    EXPECT_EQ(page.getShownProgress(), 0.0);
    page.refreshAll();
    EXPECT_EQ(page.getShownProgress(), 0.4);
}

// Either condition is enough. The answer is taken from the host at the time of the call, since no
// refresh comes between the changes and the checks.
TEST_F(TracingPageTest, CanProceedWithAFinishedRunOrAHeldModel)
{
    NeuralTracerPageTracingComponent page(processor, host, 0);
    EXPECT_FALSE(page.canProceed());
    host.trainingFinished = true;
    EXPECT_TRUE(page.canProceed());
    host.trainingFinished = false;
    host.model = true;
    EXPECT_TRUE(page.canProceed());
}

TEST_F(TracingPageTest, ShowingLoadsBackendAndModeAndTheyWriteBack)
{
    host.backend = 0;
    host.trainingMode = 1;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    // An empty description shows that the constructor loads nothing yet; the settings are read
    // when the page becomes visible.
    EXPECT_TRUE(page.getDescription().getText().isEmpty());
    page.setVisible(true);
    EXPECT_EQ(page.getBackendBox().getText(), "CPU");
    EXPECT_TRUE(page.getModeButton(1).getToggleState());
    EXPECT_EQ(page.getModeLabel(1).findColour(juce::Label::textColourId),
              BrevantLookAndFeel::getInstance().getAccentColour(true));
    EXPECT_TRUE(page.getDescription().getText().contains("High Gain and Fuzz"));

    // Combo box ids are one above the backend index, so id 2 stores backend 1 and "CPU", backend
    // 0, has id 1.
    page.getBackendBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(host.backend, 1);
    page.getModeButton(0).triggerClick();
    pumpMessagesFor(50);
    EXPECT_EQ(host.trainingMode, 0);
    EXPECT_EQ(page.getModeLabel(0).findColour(juce::Label::textColourId),
              BrevantLookAndFeel::getInstance().getAccentColour(true));
    // The label of the mode that was left must lose the accent colour again, so that only the
    // chosen mode is marked.
    EXPECT_EQ(page.getModeLabel(1).findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(page.getDescription().getText(),
              "The Default Training Mode is suitable for Tracing Clean, Low & Mid Gain tones.");
}

// The page checks the reference file itself before it asks the host to start, so the first click
// leaves starts at 0. The second click reaches the host, which counts the attempt even though it
// refuses, and its reason is shown as it stands.
TEST_F(TracingPageTest, StartReportsAMissingToneAndARefusal)
{
    host.allFilesValid = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.refreshAll();

    const auto tone = host.tracerTone;
    host.tracerTone = juce::File();
    // The click is only posted here; waiting for the alert is what runs the message loop and
    // delivers it.
    page.getStartButton().triggerClick();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "TracerTone.wav does not exist. Please reinstall Brevant.");
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(host.starts, 0);

    host.tracerTone = tone;
    host.startResult = juce::Result::fail("Please load a processed audio file");
    page.getStartButton().triggerClick();
    alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "Please load a processed audio file");
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(host.starts, 1);
}

// Answer 0 declines and answer 1 is OK. After declining, the same button must be able to ask
// again, so the test waits for the first confirmation to be cleared before the second click.
TEST_F(TracingPageTest, CancelConfirmationOnlyCancelsOnOk)
{
    host.allFilesValid = true;
    host.tracingRunning = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.refreshAll();

    page.getStartButton().triggerClick();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "This will reset the current Tracing session. Do you wish to continue?");
    EXPECT_TRUE(page.isShowingConfirmation());
    EXPECT_TRUE(answerModalAlert(0));
    // The page learns of the answer through a later message, so its flag has to be polled. The
    // limit of 1000 ms keeps a missing callback from hanging the test.
    pumpMessagesUntil([&] { return !page.isShowingConfirmation(); }, 1000);
    EXPECT_FALSE(page.isShowingConfirmation());
    EXPECT_EQ(host.cancels, 0);
    EXPECT_FALSE(host.cancelling);

    page.getStartButton().triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    pumpMessagesUntil([&] { return !page.isShowingConfirmation(); }, 1000);
    EXPECT_EQ(host.cancels, 1);
    EXPECT_TRUE(host.cancelling);
}

// Restarting discards the finished trace, so it asks with its own wording and starts only after
// OK.
TEST_F(TracingPageTest, RestartAsksFirst)
{
    host.allFilesValid = true;
    host.tracingFinished = true;
    NeuralTracerPageTracingComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.refreshAll();
    page.getStartButton().triggerClick();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "This will reset the current Trace. Do you wish to continue?");
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(host.starts, 0);
    page.getStartButton().triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    pumpMessagesUntil([&] { return host.starts == 1; }, 1000);
    EXPECT_EQ(host.starts, 1);
}

TEST_F(TracingPageTest, InfoCallOutFollowsThePageSize)
{
    NeuralTracerPageTracingComponent page(processor, host, 0);
    // Twice the base size, so that a call-out with fixed dimensions would fail. The products are
    // cut to whole pixels: 0.6 * 2178 gives 1306 and 0.2 * 1034 gives 206.
    putOnDesktop(page, 2 * 1089, 2 * 517);
    page.showBackendInfo();
    CallOutBoxLabelComponent* panel = nullptr;
    pumpMessagesUntil(
        [&]
        {
            // The call-out is a child of the page and the panel is a child of the call-out, hence
            // the two levels. Returning at the first match keeps panel from being overwritten by a
            // later cast that yields null.
            for (int i = 0; i < page.getNumChildComponents(); ++i)
                if (auto* box = dynamic_cast<juce::CallOutBox*>(page.getChildComponent(i)))
                    for (int j = 0; j < box->getNumChildComponents(); ++j)
                        if ((panel = dynamic_cast<CallOutBoxLabelComponent*>(box->getChildComponent(j))) != nullptr)
                            return true;
            return false;
        },
        2000);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWidth(), (int)(0.6 * 2 * 1089));
    EXPECT_EQ(panel->getHeight(), (int)(0.2 * 2 * 517));
    // The margin follows the panel's height: 0.05 * 206 is cut to 10 pixels on each side.
    EXPECT_EQ(panel->getLabel().getBounds(), panel->getLocalBounds().reduced((int)(0.05 * panel->getHeight())));
    EXPECT_TRUE(panel->getLabel().getText().startsWith("In most cases"));
}
} // namespace
} // namespace Ferrox::test

namespace Ferrox::test
{
namespace
{
using BatchTracingPageTest = TracerViewFixture;

// The host counts files from 0 and the text from 1. Index 3 lies one past the last of three files;
// the page must cope with it and shows 4 / 3 with an empty name.
TEST_F(BatchTracingPageTest, RunningShowsTheCurrentFileCountedFromOne)
{
    host.allFilesValid = true;
    host.files = { { juce::File("/x/a.wav") }, { juce::File("/x/b.wav") }, { juce::File("/x/c.wav") } };
    host.batchState = 1;
    NeuralTracerPageBatchTracingComponent page(processor, host, 0);
    const std::pair<int, const char*> rows[] = { { 0, "Tracing file 1 / 3: \"a\"" },
                                                 { 2, "Tracing file 3 / 3: \"c\"" },
                                                 { 3, "Tracing file 4 / 3: \"\"" } };
    for (const auto& [index, text] : rows)
    {
        host.currentIndex = index;
        page.refreshAll();
        EXPECT_EQ(page.getStatusLabel().getText(), text);
        EXPECT_EQ(page.getStartButton().getButtonText(), "Cancel Tracing");
        EXPECT_TRUE(page.getBusyIndicator().isVisible());
        EXPECT_FALSE(page.getBackendBox().isEnabled());
    }
}

TEST_F(BatchTracingPageTest, NamesComeFromTheFileWhateverItsPath)
{
    host.batchState = 1;
    // The names have no extension, a dot in the folder only, and a backslash with two dots. Just
    // the last extension of the file itself may be removed, so the third one keeps ".name".
    host.files = { { juce::File("/x/no extension") },
                   { juce::File("/x/v1.2 takes/take") },
                   { juce::File("/x/back\\slash.name.wav") } };
    NeuralTracerPageBatchTracingComponent page(processor, host, 0);
    const char* names[] = { "\"no extension\"", "\"take\"", "\"back\\slash.name\"" };
    for (int i = 0; i < 3; ++i)
    {
        host.currentIndex = i;
        page.refreshAll();
        EXPECT_TRUE(page.getStatusLabel().getText().endsWith(names[i])) << page.getStatusLabel().getText();
    }
}

TEST_F(BatchTracingPageTest, FinishedShowsTheFolderAndTheErrorLineOnlyWithFailures)
{
    host.allFilesValid = true;
    host.batchName = "Batch 26-12-27_06-00-00";
    host.tracesFolder = juce::File("/traces");
    NeuralTracerPageBatchTracingComponent page(processor, host, 0);
    // The states run in order on one page and end with 4, so the text and the caption checked
    // after the loop belong to a batch finished with failures.
    for (int state : { 0, 1, 2, 3, 4 })
    {
        SCOPED_TRACE(state);
        host.batchState = state;
        page.refreshAll();
        EXPECT_EQ(page.getErrorLabel().isVisible(), state == 4);
        EXPECT_EQ(page.getErrorLink().isVisible(), state == 4);
        EXPECT_EQ(page.getFinishedTick().isVisible(), state >= 3);
        EXPECT_FALSE(page.getFinishedTick().isVisible() && page.getBusyIndicator().isVisible());
        EXPECT_EQ(page.getStartButton().isEnabled(), state != 2);
    }
    EXPECT_EQ(page.getStatusLabel().getText(),
              "Tracing is complete.\n\nTraces have been saved into the following folder: \"Batch "
              "26-12-27_06-00-00\".\n\nPlease select 'Finish' and then use the Trace Editor to apply the required "
              "settings and information for each Trace.");
    EXPECT_EQ(page.getStartButton().getButtonText(), "Restart Tracing");

    // The name changes without a refresh, and the link must still lead to the new folder. The path
    // is therefore put together at the click and not when the page was refreshed.
    host.batchName = "Batch later";
    page.getErrorLink().triggerClick();
    pumpMessagesFor(50);
    ASSERT_EQ(host.revealed.size(), 1);
    EXPECT_EQ(host.revealed[0], juce::File("/traces/Batch later/_Tracing Error Report.txt").getFullPathName());
}

// File and batch progress are copied separately; different values show that the two are not mixed
// up.
TEST_F(BatchTracingPageTest, BarsShowCopiesTakenAtTheRefresh)
{
    NeuralTracerPageBatchTracingComponent page(processor, host, 0);
    host.fileProgress = 0.5;
    host.batchProgress = 0.25;
    EXPECT_EQ(page.getShownFileProgress(), 0.0);
    page.refreshAll();
    EXPECT_EQ(page.getShownFileProgress(), 0.5);
    EXPECT_EQ(page.getShownBatchProgress(), 0.25);
}

// The state can change while the question is open, so it has to be looked at again when the answer
// arrives. Cancelling regardless would turn the finished state 3 into 2. The second half confirms
// that OK still cancels a batch that is running.
TEST_F(BatchTracingPageTest, ACancelConfirmedAfterTheBatchFinishedKeepsTheFinishedState)
{
    host.allFilesValid = true;
    host.batchState = 1;
    NeuralTracerPageBatchTracingComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.refreshAll();
    page.getStartButton().triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(page.isShowingConfirmation());
    // Changed directly in the host with no refresh, so the page's widgets still show a running
    // batch when OK is pressed.
    host.batchState = 3; // the batch ends while the question is open
    EXPECT_TRUE(answerModalAlert(1));
    pumpMessagesUntil([&] { return !page.isShowingConfirmation(); }, 1000);
    EXPECT_EQ(host.getBatchState(), 3);
    page.refreshAll();
    EXPECT_EQ(page.getStartButton().getButtonText(), "Restart Tracing");

    // Still running: OK cancels.
    host.batchState = 1;
    page.refreshAll();
    page.getStartButton().triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    pumpMessagesUntil([&] { return !page.isShowingConfirmation(); }, 1000);
    EXPECT_EQ(host.getBatchState(), 2);
}

// The refused start is still counted, which proves that the request reached the host and that the
// alert carries the host's own reason.
TEST_F(BatchTracingPageTest, StartReportsTheManagersRefusalAndShowingLoadsTheBackend)
{
    host.allFilesValid = true;
    host.backend = 0;
    host.startResult = juce::Result::fail("A folder named 'Batch x' already exists");
    NeuralTracerPageBatchTracingComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    // Read before the first refreshAll, so the backend must have been loaded by showing the page.
    EXPECT_EQ(page.getBackendBox().getText(), "CPU");
    page.refreshAll();
    page.getStartButton().triggerClick();
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "A folder named 'Batch x' already exists");
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(host.batchStarts, 1);
}
} // namespace
} // namespace Ferrox::test
