/*
 * Runs the product host against a real tracing manager and trace manager, with a fake processor,
 * and checks that calls made on the host arrive in the objects behind it. A test starts with
 * makeHost(), which creates the manager and connects the host to the fixture's members. It then
 * acts through the host and reads the result back from the manager, the preview player, the view
 * memory or the settings file. News of a saved trace returns through a callback that appends a
 * folder and trace pair to a vector.
 */
#include "neural_tracer/manager/TracingTestSupport.h"
#include "views/support/FakeBrevantProcessor.h"

#include "framework/GlobalIntegerSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "models/neural/NeuralTracePlayer.h"
#include "neural_tracer/view/NeuralTracerProcessorHost.h"

namespace Ferrox::test
{
namespace
{
/** A stored trace is reached only inside the banks' writer scope: no host hands out the record to keep. */
template <typename Host>
concept HandsOutAStoredTrace = requires(Host& host)
{
    // Only tested for whether it compiles, so a getStoredTrace that accepts two ints satisfies the
    // concept whatever it returns.
    host.getStoredTrace(0, 0);
};
// Both types are checked because a member added to NeuralTracerProcessorHost alone would not be
// seen through NeuralTracerHost.
static_assert(!HandsOutAStoredTrace<NeuralTracerHost>);
static_assert(!HandsOutAStoredTrace<NeuralTracerProcessorHost>);

/** The product host over a real tracing manager and trace manager in a temporary folder. */
class NeuralTracerProcessorHostTest : public TracingFixture
{
protected:
    // Call this before touching the inherited manager or traceManager, since makeManager() runs
    // here. A second call destroys the earlier host, so a reference kept from the first call would
    // dangle.
    NeuralTracerProcessorHost& makeHost()
    {
        auto& tracing = makeManager();
        host = std::make_unique<NeuralTracerProcessorHost>(
            tracing, processor, player, PluginProperties::getInstance(), settings, memory,
            [this](int folder, int trace) { handOffs.emplace_back(folder, trace); });
        return *host;
    }

    FakeBrevantProcessor processor;
    Ferrox::NeuralTracePlayer player { Ferrox::String("Neural Tracer Preview Player"), 44100.0f };
    // The folder is inherited and therefore already exists when this initialiser runs. The last
    // test opens the same path again to see what was saved.
    PluginGlobalSettings settings { Ferrox::File(Ferrox::String(folder.child("Settings.json"))) };
    NeuralTracerProcessorHost::ViewMemory memory;
    std::vector<std::pair<int, int>> handOffs;
    // Declared last so that it is destroyed first, while the objects passed to it and the vector
    // its callback fills are still alive.
    std::unique_ptr<NeuralTracerProcessorHost> host;
};

TEST_F(NeuralTracerProcessorHostTest, ReachesTheManagersStateAndTraceProgram)
{
    auto& tracerHost = makeHost();
    tracerHost.setQuantityMode(1);
    EXPECT_EQ(manager->getQuantityMode(), 1);
    tracerHost.setTraceText("TraceType", "Stomp", false);
    EXPECT_EQ(tracerHost.getTraceText("TraceType"), "Stomp");
    EXPECT_TRUE(tracerHost.getTraceText("NoSuchKey").isEmpty());

    // An empty file list does not count as valid; the same call turns true once one good file is
    // set.
    EXPECT_FALSE(tracerHost.areAllFilesValid());
    tracerHost.setProcessedFile(path("Amp One.wav"));
    EXPECT_EQ(tracerHost.getNumFiles(), 1);
    EXPECT_EQ(tracerHost.getFile(0).getFullPathName(), path("Amp One.wav"));
    EXPECT_TRUE(tracerHost.areAllFilesValid());
    // Choosing a file is enough for a pending trace, even though no model exists yet.
    EXPECT_TRUE(tracerHost.hasPendingTrace());
    EXPECT_FALSE(tracerHost.hasModel());

    tracerHost.resetTracerProgram();
    EXPECT_EQ(manager->getQuantityMode(), 0);
}

TEST_F(NeuralTracerProcessorHostTest, ThePagesOperationsReachTheManager)
{
    auto& tracerHost = makeHost();
    // The returned text reports the duplicate, yet the first copy is kept, so a non-empty result
    // does not mean that nothing was added.
    EXPECT_TRUE(tracerHost.addFiles({ path("Amp One.wav"), path("Amp One.wav") }).isNotEmpty()); // duplicate
    EXPECT_EQ(tracerHost.getNumFiles(), 1);
    EXPECT_TRUE(tracerHost.isFileValid(0));
    EXPECT_FALSE(tracerHost.isFileValid(1));
    tracerHost.setFileTraceType(0, "Stomp");
    EXPECT_EQ(tracerHost.getFileTraceType(0), "Stomp");
    tracerHost.setAllFileTraceTypes("Amp");
    EXPECT_EQ(manager->getBatchFileTraceType(0), "Amp");
    // An index past the end is refused and leaves the list alone, so the one file is still there
    // for the next call to remove.
    EXPECT_FALSE(tracerHost.removeFile(3));
    EXPECT_TRUE(tracerHost.removeFile(0));
    EXPECT_EQ(tracerHost.getNumFiles(), 0);

    tracerHost.setBackend(1);
    tracerHost.setTrainingMode(1);
    EXPECT_EQ(manager->getBackend(), 1);
    EXPECT_EQ(tracerHost.getTrainingMode(), 1);
    EXPECT_EQ(tracerHost.getBatchState(), 0);
    EXPECT_FALSE(tracerHost.isCancelling());
    tracerHost.cancelTracing(); // nothing runs: the batch stays idle
    EXPECT_EQ(tracerHost.getBatchState(), 0);
    EXPECT_TRUE(tracerHost.startTracing().failed()); // no recording

    tracerHost.setTraceParameter(9, 0.25f, false);
    EXPECT_FLOAT_EQ(tracerHost.getTraceParameter(9), 0.25f);
    // Parameter 15 was not set in this test and reads as zero.
    EXPECT_FLOAT_EQ(tracerHost.getTraceParameter(15), 0.0f);
    tracerHost.setTraceName("Renamed");
    EXPECT_EQ(tracerHost.getTraceName(), "Renamed");
    // Once the program is read-only, setTraceName leaves the name as it was and reports nothing to
    // the caller.
    manager->getTraceProgram().setReadOnly(true);
    tracerHost.setTraceName("Other");
    EXPECT_EQ(tracerHost.getTraceName(), "Renamed");
    tracerHost.setBatchName("Folder");
    tracerHost.setNewFolderName("Typed");
    EXPECT_EQ(manager->getBatchName(), "Folder");
    EXPECT_EQ(tracerHost.getNewFolderName(), "Typed");
    ASSERT_TRUE(tracerHost.createFolder("Zed").wasOk());
    ASSERT_TRUE(tracerHost.createFolder("Abc").wasOk());
    // The names come back sorted, not in creation order: "Zed" was made first but is listed
    // second.
    EXPECT_EQ(tracerHost.getFolderNames(), juce::StringArray({ "Abc", "Zed" }));

    (void)player.setMetadata(Ferrox::String("PreviewRawTrace"), Ferrox::Variant(true));
    // The flag was just set to true on the player, so reading false afterwards proves that the
    // host's call reached it.
    tracerHost.setPreviewRawTrace(false);
    EXPECT_FALSE(player.getMetadata(Ferrox::String("PreviewRawTrace")).getBool());
}

TEST_F(NeuralTracerProcessorHostTest, FindsStoredTracesAndRefusesBadIndices)
{
    auto& tracerHost = makeHost();
    ASSERT_TRUE(tracerHost.createFolder("Edits").wasOk());
    // Folders are addressed by index, so the index is looked up by name instead of being assumed.
    const int folder = tracerHost.findFolder("Edits");
    ASSERT_GE(folder, 0);
    EXPECT_EQ(tracerHost.getFolderName(folder), "Edits");
    const Ferrox::Program stored(traceManager->getFullTemplate());
    ASSERT_TRUE(traceManager->saveProgram(stored, "Stored", folder, false, 3).wasOk());
    const int trace = tracerHost.findTrace(folder, "Stored");
    ASSERT_GE(trace, 0);
    // Does nothing with the record, as only the returned bool matters here: whether the indices
    // led to a stored trace.
    const auto none = [](Ferrox::Program&) {};
    ASSERT_TRUE(tracerHost.withStoredTrace(folder, trace, none));
    EXPECT_TRUE(tracerHost.updateTrace(folder, trace, 0).wasOk());

    EXPECT_EQ(tracerHost.findFolder("Missing"), -1);
    // The -1 that findFolder gives for a missing folder can be passed straight on, and findTrace
    // answers -1 as well.
    EXPECT_EQ(tracerHost.findTrace(-1, "Stored"), -1);
    EXPECT_FALSE(tracerHost.withStoredTrace(-1, 0, none));
    EXPECT_FALSE(tracerHost.withStoredTrace(folder, -1, none));
    EXPECT_FALSE(tracerHost.withStoredTrace(folder, 99, none));
    EXPECT_TRUE(tracerHost.getFolderName(99).isEmpty());
    EXPECT_TRUE(tracerHost.storeTracerProgramInTrace(folder, 99).failed());

    tracerHost.newTraceSaved(folder, trace);
    EXPECT_EQ(handOffs, (std::vector<std::pair<int, int>> { { folder, trace } }));
}

TEST_F(NeuralTracerProcessorHostTest, KeepsTheViewStateAndTheCloseAlertSetting)
{
    auto& tracerHost = makeHost();
    tracerHost.storeTracerViewState(true, 3);
    EXPECT_TRUE(memory.wasOpen);
    EXPECT_EQ(tracerHost.getLastTracerPage(), 3);

    EXPECT_FALSE(tracerHost.isCloseAlertBypassed());
    tracerHost.bypassCloseAlert();
    EXPECT_TRUE(tracerHost.isCloseAlertBypassed());
    // Saved: a fresh read of the file sees it.
    PluginGlobalSettings reread { Ferrox::File(Ferrox::String(folder.child("Settings.json"))) };
    EXPECT_EQ(reread.getTracerCloseAlertBypass()->getValue(), 1);

    tracerHost.setTracerPreviewSuspended(true);
    EXPECT_TRUE(processor.previewSuspended);
}
} // namespace
} // namespace Ferrox::test
