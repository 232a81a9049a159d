#pragma once

#include "framework/Program.h"
#include "neural_tracer/training/GlobalTrainingWrapper.h"

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NeuralTraceManager;

/**
    Everything the tracer works on for one audio processor: the user's choices, the processed recordings with
    their checks, the trace program being built or edited, the trained model, the training wrapper and the state
    of a batch. The manager is itself the batch thread ("BatchTracingThread"): run() traces every recording of the
    list one after the other, matches and saves each as a trace into a new folder "Batch <start time>".

    Every change of the trace program made with notification goes to the two listeners, so the processor can
    preview the trace being built. Listener calls made on the batch thread are posted to the message thread, in
    order, so the listeners only ever run there (directly when there is no message manager).

    Threading: @messageThread, except addBatchFiles() (the add-files job may call it) and the getters of the batch
    state and progress (@anyThread). While a batch runs the batch thread owns the trace program, the held model
    and the list's order; the pages only poll the state, the progress and the per-file getters then.
*/
class NeuralTraceTracingManager : public juce::Thread
{
public:
    using GlobalTrainingWrapper = Ferrox::GlobalTrainingWrapper;
    using ParameterListener = std::function<void(int index, float value)>;
    using MetadataListener = std::function<void(const Ferrox::String& key, const Ferrox::Variant& value)>;
    /** The local time a batch is named after. */
    using Clock = std::function<juce::Time()>;

    /** One processed recording of the list. */
    struct BatchFile
    {
        juce::File file;
        bool valid = false;
        juce::String checkMessage;
        int levelStatus = 0; // 0 levels good, 1 headroom out of range, 2 clipping
        double headroomDb = 0.0;
        juce::String traceType { "Amp + Cab" };
        juce::String errorMessage;
    };

    enum BatchState
    {
        batchIdle = 0,
        batchRunning = 1,
        batchCancelling = 2,
        batchFinished = 3,
        batchFinishedWithFailures = 4
    };

    static constexpr int numTraceParameters = 15;
    static constexpr int defaultPollIntervalMs = 1000;
    static inline const juce::String errorReportName { "_Tracing Error Report.txt" };

    /** Starts with the trace manager's default trace program and pushes it to the listeners.
        @param requestHook adjusts every training request (tests use a tiny model); none in the product */
    NeuralTraceTracingManager(ParameterListener parameterListener, MetadataListener metadataListener,
                              NeuralTraceManager& traceManager, GlobalTrainingWrapper::RequestHook requestHook = {});
    ~NeuralTraceTracingManager() override;

    //==============================================================================
    void setQuantityMode(int mode) noexcept { quantityMode = mode; }
    void setBackend(int value) noexcept { backend = value; }
    void setTrainingMode(int mode) noexcept { trainingMode = mode; }
    void setConfigIndex(int index) noexcept { configIndex = index; }
    void setPreviewEnabled(bool enabled) noexcept { previewEnabled = enabled; }
    /** Stores the rate and checks the entries not checked yet. */
    void setSampleRate(int rate);

    [[nodiscard]] int getQuantityMode() const noexcept { return quantityMode; }
    [[nodiscard]] int getBackend() const noexcept { return backend; }
    [[nodiscard]] int getTrainingMode() const noexcept { return trainingMode; }
    [[nodiscard]] int getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] int getConfigIndex() const noexcept { return configIndex; }
    [[nodiscard]] bool areAllFilesValid() const noexcept { return allFilesValid; }
    [[nodiscard]] bool isPreviewEnabled() const noexcept { return previewEnabled; }
    /** @anyThread */
    [[nodiscard]] int getBatchState() const noexcept { return batchState; }
    [[nodiscard]] int getCurrentIndex() const noexcept { return currentIndex; }
    [[nodiscard]] double getFileProgress() const noexcept { return fileProgress; }
    [[nodiscard]] double getBatchProgress() const noexcept { return batchProgress; }

    [[nodiscard]] const juce::String& getBatchName() const noexcept { return batchName; }
    /** The folder the next trace is saved into (the save page's choice); not during a batch. */
    void setBatchName(const juce::String& name) { batchName = name; }
    void setNewFolderName(const juce::String& name) { newFolderName = name; }
    [[nodiscard]] const juce::String& getNewFolderName() const noexcept { return newFolderName; }
    [[nodiscard]] const juce::File& getReferenceFile() const noexcept { return referenceFile; }

    [[nodiscard]] Ferrox::Program& getTraceProgram() noexcept { return traceProgram; }
    [[nodiscard]] GlobalTrainingWrapper& getTrainingWrapper() noexcept { return trainingWrapper; }
    [[nodiscard]] NeuralTraceManager& getTraceManager() noexcept { return traceManager; }

    /** A copy of the held model (null when none was taken). */
    [[nodiscard]] nlohmann::json getModelJson() const;
    /** True when the model is neither null nor an empty object or array. */
    [[nodiscard]] bool hasModel() const;

    /** The shipped recordings; the product's files unless set (tests point them elsewhere). */
    void setReferenceFile(const juce::File& file) { referenceFile = file; }
    void setWhiteNoiseFile(const juce::File& file) { whiteNoiseFile = file; }
    /** The batch's clock and the interval of its training poll (tests shorten it). */
    void setClock(Clock newClock) { clock = std::move(newClock); }
    void setPollIntervalMs(int ms) noexcept { pollIntervalMs = ms; }

    //==============================================================================
    /** Single-trace import: drops the model, the list becomes this one recording, which is checked. */
    void setProcessedFile(const juce::String& path);
    /** Appends the paths not in the list yet (exact comparison) and checks them; the duplicate message when some
        were already there. @anyThread (not during a batch) */
    juce::String addBatchFiles(const juce::StringArray& paths);
    /** False, changing nothing, for an index outside the list. */
    bool removeBatchFile(int index);
    void clearBatchFiles();
    void setBatchFileTraceType(int index, const juce::String& type);
    void setAllBatchTraceTypes(const juce::String& type);

    [[nodiscard]] int getNumBatchFiles() const;
    [[nodiscard]] juce::File getBatchItem(int index) const;
    [[nodiscard]] bool isBatchFileValid(int index) const;
    [[nodiscard]] int getBatchFileLevelStatus(int index) const;
    [[nodiscard]] juce::String getBatchFileMessage(int index) const;
    [[nodiscard]] juce::String getBatchFileTraceType(int index) const;
    [[nodiscard]] juce::String getBatchFileError(int index) const;
    [[nodiscard]] double getBatchFileHeadroomDb(int index) const;

    /** Checks the entries not checked yet (when the reference exists) and recomputes allFilesValid. */
    void checkBatchFiles();
    /** The list holds an entry whose file exists. */
    [[nodiscard]] bool hasPendingTrace() const;

    //==============================================================================
    void setTraceParameter(int index, float value, bool notify);
    void setTraceMetadata(const Ferrox::String& key, const Ferrox::Variant& value, bool notify);
    /** The 15 parameters, then 22 metadata keys ("TraceMvId" is not pushed). */
    void notifyTraceProgramListeners();

    /** Holds a model (null drops it); tells "TraceData" and an empty "CompensationSpectrum". */
    void loadPreviousModel(const nlohmann::json& json);
    /** Drops the model and starts a training of one recording. */
    [[nodiscard]] juce::Result startTracing(int index);
    /** Cancels the training; a running batch becomes cancelling (only from running). */
    void cancelTracing();
    [[nodiscard]] bool isTracingRunning() const;
    [[nodiscard]] bool isCancelling() const;
    [[nodiscard]] bool isTracingFinished() const;
    /** Stops a batch and returns to the initial state (listeners, files and trace manager stay). */
    void resetTracerProgram();

    //==============================================================================
    /** Completes the trace program from recording `index` and the held model and saves it into the folder
        batchName (made when missing). changeKind is the trace manager's notify mode. */
    [[nodiscard]] juce::Result buildTraceProgram(int index, int changeKind);
    [[nodiscard]] static bool isMetadataFieldApplicable(const juce::String& key, const juce::String& traceType);
    /** Empties the gear fields the trace program's type does not carry (listeners not told). */
    void clearInapplicableMetadata();
    /** The stored trace becomes the trace program (after a reset); refused for a position without a trace. */
    [[nodiscard]] juce::Result loadTraceForEditing(int bankIndex, int programIndex);
    /** Writes the trace program into the stored trace's "TracerAmpTrace" (in memory only). */
    [[nodiscard]] juce::Result storeTracerProgramInTrace(int bankIndex, int programIndex);

    //==============================================================================
    /** Names the batch, makes its folder and starts the thread; refused until the traces are registered. */
    [[nodiscard]] juce::Result startBatchTracing();
    void run() override;
    /** Final batch state, and the report of the failed recordings. */
    void writeErrorReport();

private:
    void tellParameter(int index, float value);
    void tellMetadata(const Ferrox::String& key, const Ferrox::Variant& value);
    void stopBatchThread();
    [[nodiscard]] std::optional<BatchFile> copyEntry(int index) const;
    /** Runs `use` on a stored trace while the banks' writer scope is held; false (and `use` not run) when there
        is no such trace. What `use` found is not kept past it. */
    bool withStoredTrace(int bankIndex, int programIndex, const std::function<void(Ferrox::Program&)>& use) const;
    /** Matches and saves recording `index` after its training finished; the error text, empty on success. */
    [[nodiscard]] juce::String matchAndSave(int index, float base, float share, int count);

    std::atomic<int> quantityMode { 0 };
    std::vector<BatchFile> batchFiles;
    mutable juce::CriticalSection filesLock;
    Ferrox::Program traceProgram;
    juce::String batchName;
    juce::String newFolderName;
    nlohmann::json modelJson;
    mutable juce::CriticalSection modelLock;
    ParameterListener parameterListener;
    MetadataListener metadataListener;
    GlobalTrainingWrapper trainingWrapper;
    std::atomic<int> backend { 1 };
    std::atomic<int> trainingMode { 0 };
    juce::File referenceFile;
    juce::File whiteNoiseFile;
    std::atomic<int> sampleRate { 48000 };
    std::atomic<int> configIndex { 2 };
    std::atomic<bool> allFilesValid { false };
    std::atomic<bool> previewEnabled { true };
    std::atomic<int> batchState { batchIdle };
    std::atomic<int> currentIndex { 0 };
    std::atomic<double> fileProgress { 0.0 };
    std::atomic<double> batchProgress { 0.0 };
    NeuralTraceManager& traceManager;
    Clock clock;
    std::atomic<int> pollIntervalMs { defaultPollIntervalMs };
    // Posted listener calls hold this; the destructor (message thread) clears it, so late ones do nothing.
    std::shared_ptr<bool> alive;

    JUCE_DECLARE_NON_COPYABLE(NeuralTraceTracingManager)
};
