/*
 * Runs the save step of the tracer view from start to end: a test prepares texts and names in the
 * fake host, opens the save page, calls proceed and then inspects what the host stored. Display
 * mode 0 saves a new trace, 1 edits one stored trace, 2 edits a merged one and 3 edits several at
 * once. Success hides the view and returns it to mode 0, while an error raises an alert and leaves
 * the view open. Each alert has to be answered through expectError before the test goes on.
 */
#include "TracerViewFixture.h"

namespace Ferrox::test
{
namespace
{
class TracerSaveFlowsTest : public TracerViewFixture
{
protected:
    /** The view in an editing mode with the save page current. */
    NeuralTracerComponent& openForEditing(int mode, juce::Array<juce::int64> selection)
    {
        auto& tracer = makeShownView();
        tracer.setDisplayMode(mode);
        tracer.setSelectedTraces(std::move(selection));
        // The save page is the last one, and the page count is read only after the mode is set, so
        // a count that depends on the mode is still right.
        tracer.showPage(tracer.getPageCount() - 1);
        return tracer;
    }

    // Waits for the alert, checks it and closes it, so that a later wait finds a new alert and not
    // this one. ASSERT_TRUE leaves only this helper; the calling test runs on after a missing
    // alert.
    void expectError(const juce::String& message)
    {
        const auto alert = waitForModalAlert();
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->title, "Error");
        EXPECT_EQ(alert->message, message);
        EXPECT_EQ(alert->icon, juce::MessageBoxIconType::NoIcon);
        EXPECT_TRUE(answerModalAlert(0));
    }

    void chooseInformation()
    {
        host.traceTexts["InstrumentType"] = "Guitar";
        host.traceTexts["GainType"] = "High Gain";
    }
};

// With both texts missing the instrument type is reported first; the gain type is reported only
// once the instrument is there. Neither refusal hands anything to the library.
TEST_F(TracerSaveFlowsTest, NewTraceNeedsInstrumentThenGainType)
{
    auto& tracer = makeShownView();
    tracer.showPage(5);
    tracer.proceed();
    expectError("Please select a Trace instrument type");
    host.traceTexts["InstrumentType"] = "Bass";
    tracer.proceed();
    expectError("Please select a Trace gain type");
    EXPECT_TRUE(host.savedHandOffs.empty());
    EXPECT_TRUE(tracer.isVisible());
}

// The test sets no name or folder, so "My Trace" and "Tracer Traces" are the fake host's defaults.
// The hand-off is a pair of folder and trace index, which must lead back to the stored trace.
TEST_F(TracerSaveFlowsTest, NewTraceIsHandedToTheLibraryThenTheViewResets)
{
    auto& tracer = makeShownView();
    chooseInformation();
    host.traceTexts["TraceType"] = "Amp";
    tracer.showPage(5);
    tracer.proceed();
    ASSERT_EQ(host.savedHandOffs.size(), 1u);
    const auto [folder, trace] = host.savedHandOffs[0];
    EXPECT_EQ(host.getFolderName(folder), "Tracer Traces");
    EXPECT_EQ(host.getStoredTrace(folder, trace)->getName().toJuceString(), "My Trace");
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_EQ(tracer.getCurrentPage(), 0);
    EXPECT_EQ(host.resets, 1);
}

TEST_F(TracerSaveFlowsTest, ASavedTraceThatCannotBeFoundIsNotHandedOn)
{
    auto& tracer = makeShownView();
    chooseInformation();
    // The build reports success but stores nothing, so the lookup that follows the save fails.
    // This is a different path from a failed build, and it has its own message.
    host.buildStores = false;
    tracer.showPage(5);
    tracer.proceed();
    expectError("The Trace was saved but could not be found in the folder 'Tracer Traces'.");
    EXPECT_TRUE(host.savedHandOffs.empty());
}

// The text of the failed result reaches the user unchanged. The view stays on page 5, so the name
// can be altered and the save tried again.
TEST_F(TracerSaveFlowsTest, AFailedBuildShowsItsErrorAndKeepsTheView)
{
    auto& tracer = makeShownView();
    chooseInformation();
    host.buildResult = juce::Result::fail("A Trace named 'My Trace' already exists in 'Tracer Traces'.");
    tracer.showPage(5);
    tracer.proceed();
    expectError("A Trace named 'My Trace' already exists in 'Tracer Traces'.");
    EXPECT_TRUE(tracer.isVisible());
    EXPECT_EQ(tracer.getCurrentPage(), 5);
    EXPECT_TRUE(host.savedHandOffs.empty());
}

// One save renames the trace, creates the new folder, moves the trace there and writes its texts.
// The old index pair no longer applies afterwards, so the test looks the trace up again by name.
TEST_F(TracerSaveFlowsTest, EditedTraceIsRenamedMovedAndWrittenBack)
{
    const auto [folder, trace] = host.addStoredTrace("Old Folder", "Old Name", "Amp");
    chooseInformation();
    host.traceTexts["TraceType"] = "Amp + Cab";
    host.traceTexts["Cabinet"] = "4x12";
    host.traceName = "New Name";
    host.batchName = "New Folder";
    auto& tracer = openForEditing(1, { NeuralTracerComponent::makeTraceEntry(folder, trace) });
    tracer.proceed();

    const int newFolder = host.findFolder("New Folder");
    ASSERT_GE(newFolder, 0);
    const int newTrace = host.findTrace(newFolder, "New Name");
    ASSERT_GE(newTrace, 0);
    EXPECT_EQ(host.inapplicableClears, 1);
    EXPECT_EQ(host.recordText(newFolder, newTrace, "TraceType"), "Amp + Cab");
    EXPECT_EQ(host.recordText(newFolder, newTrace, "TraceCabinet"), "4x12");
    EXPECT_EQ(host.recordText(newFolder, newTrace, "TraceGainType"), "High Gain");
    EXPECT_EQ(host.payloadText(newFolder, newTrace, "TraceType"), "Amp + Cab");
    ASSERT_EQ(host.updates.size(), 1u);
    // The update carries the new index pair, which means the write came after the move.
    EXPECT_EQ(host.updates[0], std::make_pair(newFolder, newTrace));
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_FALSE(tracer.isCurrentlyModal(false));
    EXPECT_EQ(tracer.getDisplayMode(), 0);
}

// The name clash is found before anything else happens: the folder "Elsewhere" is not even
// created, and the view stays in mode 1 with the trace still selected for editing.
TEST_F(TracerSaveFlowsTest, ARenameToAnExistingNameNeitherMovesNorWrites)
{
    host.addStoredTrace("Folder", "Taken", "Amp");
    const auto [folder, trace] = host.addStoredTrace("Folder", "Mine", "Amp");
    chooseInformation();
    host.traceName = "Taken";
    host.batchName = "Elsewhere";
    auto& tracer = openForEditing(1, { NeuralTracerComponent::makeTraceEntry(folder, trace) });
    tracer.proceed();
    expectError("A Trace named 'Taken' already exists.");
    EXPECT_EQ(host.findFolder("Elsewhere"), -1);
    EXPECT_TRUE(host.updates.empty());
    EXPECT_TRUE(tracer.isVisible());
    EXPECT_EQ(tracer.getDisplayMode(), 1);
}

// The host's type text is deliberately different, so an overwritten type would show up as "Amp".
// The other texts are still written. Name and folder match the host's defaults, so nothing moves
// and the index pair stays valid.
TEST_F(TracerSaveFlowsTest, AMergedTraceKeepsItsTypeAndPayload)
{
    const auto [folder, trace] = host.addStoredTrace("Tracer Traces", "My Trace", "Merged Amp");
    chooseInformation();
    host.traceTexts["TraceType"] = "Amp";
    auto& tracer = openForEditing(2, { NeuralTracerComponent::makeTraceEntry(folder, trace) });
    tracer.proceed();
    EXPECT_EQ(host.recordText(folder, trace, "TraceType"), "Merged Amp");
    EXPECT_EQ(host.payloadText(folder, trace, "TraceType"), "Merged Amp");
    EXPECT_EQ(host.recordText(folder, trace, "TraceInstrumentType"), "Guitar");
    EXPECT_EQ(host.updates.size(), 1u);
}

// One row of the table below. When empty is true no entry is selected, and folder and trace are
// ignored.
struct BadSelection
{
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters and
    // digits.
    const char* name;
    int mode;
    bool empty;
    int folder;
    int trace;
    const char* message;
};

class TracerBadSelectionTest : public TracerSaveFlowsTest, public ::testing::WithParamInterface<BadSelection>
{
};

TEST_P(TracerBadSelectionTest, ShowsAClearErrorAndChangesNothing)
{
    const auto& row = GetParam();
    host.addStoredTrace("Tracer Traces", "My Trace", "Amp");
    chooseInformation();
    // A new name is waiting in the host, so a save that went ahead despite the bad selection would
    // rename the stored trace and be caught by the lookup below.
    host.traceName = "Renamed";
    juce::Array<juce::int64> selection;
    if (!row.empty)
        selection.add(NeuralTracerComponent::makeTraceEntry(row.folder, row.trace));
    auto& tracer = openForEditing(row.mode, selection);
    tracer.proceed();
    expectError(row.message);
    EXPECT_TRUE(host.updates.empty());
    // "Tracer Traces" has index 1 in the fake host, and its first trace index 0.
    EXPECT_EQ(host.findTrace(1, "My Trace"), 0);
    EXPECT_EQ(host.resets, 0);
    EXPECT_TRUE(tracer.isVisible());
    EXPECT_EQ(tracer.getDisplayMode(), row.mode);
}

// The rows with -1 put the bad index once in the folder half and once in the trace half of the
// entry; the second has a real folder, so the trace index must be checked by itself.
INSTANTIATE_TEST_SUITE_P(
    Selections, TracerBadSelectionTest,
    ::testing::Values(BadSelection { "EmptyEdit", 1, true, 0, 0, "No Trace is selected." },
                      BadSelection { "EmptyMerged", 2, true, 0, 0, "No Trace is selected." },
                      BadSelection { "EmptySeveral", 3, true, 0, 0, "No Trace is selected." },
                      BadSelection { "FolderMinusOne", 1, false, -1, 0,
                                     "The selected Trace was not found. It may have been moved or deleted." },
                      BadSelection { "TraceMinusOne", 2, false, 1, -1,
                                     "The selected Trace was not found. It may have been moved or deleted." }),
    [](const auto& row) { return std::string(row.param.name); });

// The failing trace stands in the middle, so the update of the third proves that the loop carries
// on after an error. No instrument type is set, and in this mode that is no error.
TEST_F(TracerSaveFlowsTest, SeveralTracesWithOneFailureReportItUpdateTheOthersAndStayOpen)
{
    const auto first = host.addStoredTrace("Tracer Traces", "First", "Amp");
    const auto locked = host.addStoredTrace("Tracer Traces", "Locked", "Stomp");
    const auto third = host.addStoredTrace("Tracer Traces", "Third", "Amp + Cab");
    host.failingUpdates.add("Locked");
    host.traceTexts["GainType"] = "Clean";
    host.traceTexts["Cabinet"] = "2x12";
    // Empty notes leave every trace's notes as they were.
    host.getStoredTrace(third.first, third.second)
        ->setMetadata(Ferrox::String("TraceNotes"), Ferrox::Variant(Ferrox::String("keep")));
    auto& tracer = openForEditing(3, { NeuralTracerComponent::makeTraceEntry(first.first, first.second),
                                       NeuralTracerComponent::makeTraceEntry(locked.first, locked.second),
                                       NeuralTracerComponent::makeTraceEntry(third.first, third.second) });
    tracer.proceed();
    expectError("Locked: Locked is read-only");

    ASSERT_EQ(host.updates.size(), 2u);
    EXPECT_EQ(host.recordText(first.first, first.second, "TraceGainType"), "Clean");
    EXPECT_EQ(host.recordText(third.first, third.second, "TraceGainType"), "Clean");
    EXPECT_EQ(host.payloadText(third.first, third.second, "GainType"), "Clean");
    // A cabinet only where the type carries one.
    EXPECT_EQ(host.recordText(third.first, third.second, "TraceCabinet"), "2x12");
    // The first trace is a plain "Amp", so the chosen "2x12" is left out of its record.
    EXPECT_TRUE(host.recordText(first.first, first.second, "TraceCabinet").isEmpty());
    EXPECT_EQ(host.recordText(third.first, third.second, "TraceNotes"), "keep");
    // Two traces were updated in folder 1, yet the folder is announced once.
    EXPECT_EQ(host.broadcasts, std::vector<int>({ 1 }));
    EXPECT_TRUE(tracer.isVisible());
    EXPECT_EQ(tracer.getDisplayMode(), 3);
    EXPECT_TRUE(tracer.isCurrentlyModal(false));
}

// The counterpart to the empty notes above: notes that hold text replace what is stored. The
// record uses the key "TraceNotes" and the payload "Notes", and both must be written.
TEST_F(TracerSaveFlowsTest, SeveralTracesAllSavedCloseTheView)
{
    const auto first = host.addStoredTrace("Tracer Traces", "First", "Amp");
    host.traceTexts["Notes"] = "bright";
    auto& tracer = openForEditing(3, { NeuralTracerComponent::makeTraceEntry(first.first, first.second) });
    tracer.proceed();
    EXPECT_EQ(host.recordText(first.first, first.second, "TraceNotes"), "bright");
    EXPECT_EQ(host.payloadText(first.first, first.second, "Notes"), "bright");
    EXPECT_FALSE(tracer.isVisible());
    EXPECT_EQ(tracer.getDisplayMode(), 0);
}
} // namespace
} // namespace Ferrox::test
