#pragma once

#include "content/BrevantResourceLoader.h"
#include "framework/Program.h"
#include "neural_tracer/view/NeuralTracerHost.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Ferrox::test
{
/** A tracer host with plain state: a trace program as a map of texts, folders of stored trace records, a match
    step whose result the test sets (and may hold back until released), a file chooser that waits for the test's
    answer. Records every hand-off the view makes. */
class FakeTracerHost : public NeuralTracerHost
{
public:
    // One entry of the file list. The defaults describe a valid file of type "Amp + Cab", so a
    // test names only what differs, as in { juce::File("/r/a.wav") }.
    struct FakeFile
    {
        juce::File file;
        // Also returned by getFileLevelStatus() for an index outside the list, so 0 does not prove
        // that the file exists.
        int levelStatus = 0;
        juce::String message;
        bool valid = true;
        juce::String traceType { "Amp + Cab" };
    };
    struct Folder
    {
        juce::String name;
        // Each program is held by pointer, so its address stays the same when the vector grows or
        // the trace moves to another folder. Its index does not.
        std::vector<std::unique_ptr<Ferrox::Program>> traces;
    };

    FakeTracerHost();
    ~FakeTracerHost() override;

    /** A stored record with the trace program of that type in "TracerAmpTrace"; returns (folder, trace). */
    std::pair<int, int> addStoredTrace(const juce::String& folder, const juce::String& name,
                                       const juce::String& traceType);
    // Reads a text from the outer record, so the key is one such as "TraceNotes". The result is
    // empty if the trace or the entry is missing.
    [[nodiscard]] juce::String recordText(int folder, int trace, const juce::String& key) const;
    // Reads a text from the program nested in the record, so the key is one such as "Notes".
    [[nodiscard]] juce::String payloadText(int folder, int trace, const juce::String& key) const;

    int getQuantityMode() const override { return quantityMode; }
    void setQuantityMode(int mode) override { quantityMode = mode; }
    bool isTracingRunning() const override { return tracingRunning; }
    bool hasPendingTrace() const override { return pendingTrace; }
    bool hasModel() const override { return model; }
    // Counts the call and leaves hasModel() alone; a test that needs a model sets the field
    // itself.
    void loadLatestTrainedModel() override { ++modelLoads; }
    void resetTracerProgram() override;
    bool isPreviewEnabled() const override { return previewEnabled; }
    void setPreviewEnabled(bool enabled) override { previewEnabled = enabled; }
    bool areAllFilesValid() const override { return allFilesValid; }
    void setProcessedFile(const juce::String& path) override;
    int getNumFiles() const override { return (int)files.size(); }
    juce::File getFile(int index) const override;
    int getFileLevelStatus(int index) const override;
    juce::String getFileMessage(int index) const override;
    bool isFileValid(int index) const override;
    juce::String getFileTraceType(int index) const override;
    void setFileTraceType(int index, const juce::String& type) override;
    void setAllFileTraceTypes(const juce::String& type) override;
    bool removeFile(int index) override;
    void clearFiles() override;
    juce::String addFiles(const juce::StringArray& paths) override;
    bool isCancelling() const override { return cancelling; }
    bool isTracingFinished() const override { return tracingFinished; }
    bool isTrainingFinished() const override { return trainingFinished; }
    juce::String getTrainingStatusText() const override { return statusText; }
    bool isTrainingOnCpuInsteadOfGpu() const override { return cpuInsteadOfGpu; }
    double getTrainingProgress() const override { return trainingProgress.load(); }
    juce::Result startTracing() override;
    void cancelTracing() override;
    int getBackend() const override { return backend; }
    void setBackend(int value) override { backend = value; }
    int getTrainingMode() const override { return trainingMode; }
    void setTrainingMode(int mode) override { trainingMode = mode; }
    int getBatchState() const override { return batchState.load(); }
    int getCurrentIndex() const override { return currentIndex.load(); }
    double getFileProgress() const override { return fileProgress.load(); }
    double getBatchProgress() const override { return batchProgress.load(); }
    juce::Result startBatchTracing() override;
    juce::File getTracerTracesFolder() const override { return tracesFolder; }
    // Valid indexes are 0 to 14; any other gives 0.0 instead of reading past the array.
    float getTraceParameter(int index) const override
    {
        return index >= 0 && index < (int)parameters.size() ? parameters[(size_t)index] : 0.0f;
    }
    // An index outside the array changes no parameter but is still logged. Index 15 leaves all
    // values as they are and adds one entry to parameterWrites.
    void setTraceParameter(int index, float value, bool notify) override
    {
        if (index >= 0 && index < (int)parameters.size())
            parameters[(size_t)index] = value;
        parameterWrites.push_back({ index, value });
        juce::ignoreUnused(notify);
    }
    void setPreviewRawTrace(bool raw) override { previewRaw = raw; }
    juce::String getTraceText(const juce::String& key) const override;
    void setTraceText(const juce::String& key, const juce::String& value, bool notify) override;
    juce::String getTraceName() const override { return traceName; }
    juce::String getBatchName() const override { return batchName; }
    // A read-only trace ignores the new name without reporting it, so a caller has to read the
    // name back to see whether it was taken.
    void setTraceName(const juce::String& name) override
    {
        if (!traceReadOnly)
            traceName = name;
    }
    void setBatchName(const juce::String& name) override { batchName = name; }
    juce::String getNewFolderName() const override { return newFolderName; }
    void setNewFolderName(const juce::String& name) override { newFolderName = name; }
    juce::StringArray getFolderNames() const override;
    juce::Result buildTraceProgram() override;
    void clearInapplicableMetadata() override { ++inapplicableClears; }
    juce::Result storeTracerProgramInTrace(int folder, int trace) override;

    // The index is the position in folders, or -1 when no name matches exactly, case included.
    int findFolder(const juce::String& name) const override;
    int findTrace(int folder, const juce::String& name) const override;
    juce::String getFolderName(int folder) const override;
    // Runs the function before returning, and only if the record exists; false means it was not
    // called.
    bool withStoredTrace(int folder, int trace, const std::function<void(Ferrox::Program&)>& use) override;
    /** The record itself, for the fake's own bookkeeping and checks. */
    Ferrox::Program* getStoredTrace(int folder, int trace);
    juce::Result renameTrace(int folder, int trace, const juce::String& newName) override;
    juce::Result createFolder(const juce::String& name) override;
    juce::Result moveTrace(int folder, int trace, int targetFolder) override;
    juce::Result updateTrace(int folder, int trace, int changeKind) override;
    void broadcastTraceChange(int changeKind, int folder, int trace) override;
    // Logs the pair as given, without checking that it names a stored trace.
    void newTraceSaved(int folder, int trace) override { savedHandOffs.push_back({ folder, trace }); }

    void setTracerPreviewSuspended(bool suspended) override { previewSuspended = suspended; }
    int getLastTracerPage() const override { return lastPage; }
    void storeTracerViewState(bool open, int page) override;
    juce::File getTracerToneFile() const override { return tracerTone; }
    juce::File getWhiteNoiseFile() const override { return whiteNoise; }
    juce::Result match(const juce::File&, const juce::File& recording, const juce::File&) override;
    juce::String getPlayerText(const juce::String& key) const override;

    bool isCloseAlertBypassed() const override { return closeBypass; }
    // Stays set once called; no other method here clears it.
    void bypassCloseAlert() override { closeBypass = true; }
    std::unique_ptr<juce::Drawable> getDrawable(const juce::String& entryName) override;
    juce::Image getImage(const juce::String& entryName) override;
    void chooseFile(const juce::String& title, const juce::String& pattern,
                    std::function<void(const juce::File&)> chosen) override;
    void chooseFilesAndFolders(const juce::String& title, const juce::String& pattern,
                               std::function<void(const juce::Array<juce::File>&)> chosen) override;
    // Logs the path whether or not the file is shown. The fallback runs inside this call, so its
    // effects are visible as soon as it returns, and an empty one is skipped.
    void revealFile(const juce::File& file, std::function<void()> whenNotShown) override
    {
        revealed.add(file.getFullPathName());
        if (!fileManagerShowsFiles && whenNotShown)
            whenNotShown();
    }

    /** Answers the pending multiple chooser (an empty array cancels). False when none is open. */
    bool answerMultipleChooser(const juce::Array<juce::File>& chosen);
    /** Answers the pending chooser (a default file cancels). False when none is open. */
    bool answerChooser(const juce::File& file);

    int quantityMode = 0;
    bool tracingRunning = false;
    bool pendingTrace = false;
    bool model = false;
    bool previewEnabled = true;
    // Kept apart from files: adding, removing and clearing recompute it, but a test that assigns
    // files directly must set it too.
    bool allFilesValid = false;
    bool previewSuspended = false;
    bool closeBypass = false;
    int modelLoads = 0;
    // Counts resetTracerProgram() calls, each of which also sets the quantity mode to 0 and
    // empties traceTexts.
    int resets = 0;
    int inapplicableClears = 0;
    bool cancelling = false;
    bool tracingFinished = false;
    bool trainingFinished = false;
    juce::String statusText;
    bool cpuInsteadOfGpu = false;
    std::atomic<double> trainingProgress { 0.0 };
    // Shared by single and batch starts, so setting a failure here makes both refuse.
    juce::Result startResult = juce::Result::ok();
    // These count calls, including starts that fail and cancels that find nothing running.
    int starts = 0, batchStarts = 0, cancels = 0;
    int backend = 1;
    int trainingMode = 0;
    /** Written by a test's worker thread the way the batch thread writes the manager's. */
    std::atomic<int> batchState { 0 };
    // Progress values are set by the test; no method here advances them.
    std::atomic<int> currentIndex { 0 };
    std::atomic<double> fileProgress { 0.0 };
    std::atomic<double> batchProgress { 0.0 };
    juce::File tracesFolder;
    /** The message thread id addFiles() last ran on, to prove the job's thread did. */
    std::atomic<juce::Thread::ThreadID> addFilesThread { nullptr };
    std::array<float, 15> parameters {};
    // Every write in call order, repeated and out-of-range ones included, while parameters holds
    // only the latest values.
    std::vector<std::pair<int, float>> parameterWrites;
    bool previewRaw = true;
    // The list behind the file getters. An index is good only until the next removal: taking out
    // entry 1 of three turns entry 2 into entry 1.
    std::vector<FakeFile> files;
    /** What setProcessedFile() gives the file it is handed. */
    FakeFile nextImport;
    // Copied to allFilesValid by setProcessedFile(). It is separate from nextImport.valid, so a
    // test for an invalid import sets both to keep them in step.
    bool nextImportValid = true;
    // The tracer program's texts. A key that was never set reads as empty, and reading does not
    // add it.
    std::map<juce::String, juce::String> traceTexts;
    // Filled by the test alone; the host interface only reads it.
    std::map<juce::String, juce::String> playerTexts;
    juce::String traceName { "My Trace" };
    // Also the folder a successful build stores into, which is created if it does not exist yet.
    juce::String batchName { "Tracer Traces" };
    juce::String newFolderName;
    bool traceReadOnly = false;
    juce::Result buildResult = juce::Result::ok();
    /** Whether a successful build leaves a trace the view can find again. */
    bool buildStores = true;
    // Starts with "Default" at index 0. New folders are added at the end and none are removed, so
    // a folder index stays valid for the host's lifetime unless a test edits the list.
    std::vector<Folder> folders;
    /** Trace names whose update fails with "is read-only". */
    juce::StringArray failingUpdates;
    std::vector<std::pair<int, int>> savedHandOffs;
    std::vector<std::pair<int, int>> updates;
    // Holds the kind of each change in order; the folder and trace that came with it are dropped.
    std::vector<int> broadcasts;
    int lastPage = 0;
    bool wasOpen = false;
    // Tells a repeated store of the same state from none at all, which lastPage and wasOpen cannot
    // show.
    int storedStates = 0;
    juce::File tracerTone, whiteNoise;
    juce::Result matchResult = juce::Result::ok();
    // Raised on entry to match(), before any hold, so a test can wait on it to know that the match
    // has begun.
    std::atomic<int> matches { 0 };
    juce::File matchedRecording;
    /** While set, match() waits for release. */
    std::atomic<bool> holdMatch { false };
    // Resets itself after a wait, so one signal releases one held match. A signal sent early is
    // kept for the next wait.
    juce::WaitableEvent matchRelease;
    /** A held match returned because its thread was asked to stop. */
    std::atomic<bool> stoppedWhileHeld { false };
    juce::StringArray revealed;
    /** False: no program shows a revealed file. */
    bool fileManagerShowsFiles = true;
    // Shared by both kinds of chooser, so they describe whichever was opened last.
    juce::String chooserTitle, chooserPattern;
    // Empty when no chooser is open; answering clears it, so an answer is delivered once.
    std::function<void(const juce::File&)> pendingChooser;
    std::function<void(const juce::Array<juce::File>&)> pendingMultipleChooser;
    // Names of the requested drawables in order, noted before loading, so a failed request is
    // listed too. Image requests are not logged.
    juce::StringArray drawableRequests;

private:
    // Loads real drawables and images from the test resources, so the view is tested with actual
    // artwork.
    BrevantResourceLoader resources;
};
} // namespace Ferrox::test
