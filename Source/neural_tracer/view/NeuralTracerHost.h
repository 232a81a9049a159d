#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ferrox
{
class Program;
}

/** The tracer view's display modes, given to the view and to every page it builds. */
namespace NeuralTracerComponentCommons::DisplayMode
{
using Value = int;
inline constexpr Value NewTrace = 0;          ///< the wizard for a new trace (single or batch)
inline constexpr Value EditTrace = 1;         ///< edit one stored trace
inline constexpr Value EditMergedTrace = 2;   ///< edit the information of a merged trace
inline constexpr Value EditSeveralTraces = 3; ///< edit the information of several stored traces
} // namespace NeuralTracerComponentCommons::DisplayMode

/**
    Everything the tracer view and its pages use of the processor: its tracing manager and the trace program it
    holds, the trace manager's stored traces, the preview player's match step, the product's reference files and
    resources, the close-alert setting and the native file chooser.

    The pages hold no tracing state: they read and change it only here. The product implements it over the
    processor's members (NeuralTracerProcessorHost); tests give a fake. Indices of stored traces are the trace
    manager's bank (folder) index and program (trace) index within the bank.

    Every call runs on the message thread, except match() (@worker, the match job's thread).
*/
class NeuralTracerHost
{
public:
    virtual ~NeuralTracerHost() = default;

    //==============================================================================
    // Tracing manager
    /** 0 single, 1 batch. */
    [[nodiscard]] virtual int getQuantityMode() const = 0;
    virtual void setQuantityMode(int mode) = 0;
    [[nodiscard]] virtual bool isTracingRunning() const = 0;
    /** The file list holds a first entry whose file exists. */
    [[nodiscard]] virtual bool hasPendingTrace() const = 0;
    /** A trained model is held (neither null nor an empty object or array). */
    [[nodiscard]] virtual bool hasModel() const = 0;
    /** The training wrapper's latest model becomes the held model. */
    virtual void loadLatestTrainedModel() = 0;
    /** Back to the initial trace program; leaves batch mode. */
    virtual void resetTracerProgram() = 0;
    [[nodiscard]] virtual bool isPreviewEnabled() const = 0;
    virtual void setPreviewEnabled(bool enabled) = 0;

    [[nodiscard]] virtual bool areAllFilesValid() const = 0;
    /** The single processed recording: drops the model, the list becomes this file, checked at once. */
    virtual void setProcessedFile(const juce::String& path) = 0;
    [[nodiscard]] virtual int getNumFiles() const = 0;
    /** The file of list entry `index`; a default file outside the list. */
    [[nodiscard]] virtual juce::File getFile(int index) const = 0;
    /** 0 levels good, 1 headroom out of range, 2 clipping. */
    [[nodiscard]] virtual int getFileLevelStatus(int index) const = 0;
    [[nodiscard]] virtual juce::String getFileMessage(int index) const = 0;

    /** The file list's check passed for entry `index` (false outside the list). */
    [[nodiscard]] virtual bool isFileValid(int index) const = 0;
    /** The "TraceType" chosen for list entry `index`; empty outside the list. */
    [[nodiscard]] virtual juce::String getFileTraceType(int index) const = 0;
    virtual void setFileTraceType(int index, const juce::String& type) = 0;
    virtual void setAllFileTraceTypes(const juce::String& type) = 0;
    /** False, changing nothing, for an index outside the list. */
    virtual bool removeFile(int index) = 0;
    virtual void clearFiles() = 0;
    /** Appends the paths not in the list yet and checks them; the duplicate notice when some were there, else
        empty. @worker (the add-files job) */
    [[nodiscard]] virtual juce::String addFiles(const juce::StringArray& paths) = 0;

    /** Single tracing: the run state of the training (batch mode: of the batch). */
    [[nodiscard]] virtual bool isCancelling() const = 0;
    [[nodiscard]] virtual bool isTracingFinished() const = 0;
    /** The training wrapper reports a finished run. */
    [[nodiscard]] virtual bool isTrainingFinished() const = 0;
    [[nodiscard]] virtual juce::String getTrainingStatusText() const = 0;
    /** The running training was asked for the GPU and computes on the CPU. */
    [[nodiscard]] virtual bool isTrainingOnCpuInsteadOfGpu() const { return false; }
    /** The training's progress, 0..1, read from the value the worker writes. */
    [[nodiscard]] virtual double getTrainingProgress() const = 0;
    /** Starts the training of the first recording; the refusal's text otherwise. */
    [[nodiscard]] virtual juce::Result startTracing() = 0;
    /** Cancels a running training; a running batch becomes cancelling (a finished one stays finished). */
    virtual void cancelTracing() = 0;
    /** 0 CPU, 1 GPU. */
    [[nodiscard]] virtual int getBackend() const = 0;
    virtual void setBackend(int backend) = 0;
    /** 0 Default, 1 Advanced. */
    [[nodiscard]] virtual int getTrainingMode() const = 0;
    virtual void setTrainingMode(int mode) = 0;

    /** Batch: 0 idle, 1 running, 2 cancelling, 3 finished, 4 finished with failures. */
    [[nodiscard]] virtual int getBatchState() const = 0;
    /** The list entry the batch traces now. */
    [[nodiscard]] virtual int getCurrentIndex() const = 0;
    /** Progress of the current file and of the whole batch, 0..1, read from the values the batch thread writes. */
    [[nodiscard]] virtual double getFileProgress() const = 0;
    [[nodiscard]] virtual double getBatchProgress() const = 0;
    /** Names the batch, makes its folder and starts the batch thread; the refusal's text otherwise. */
    [[nodiscard]] virtual juce::Result startBatchTracing() = 0;
    /** The "Tracer Traces" folder holding the trace folders. */
    [[nodiscard]] virtual juce::File getTracerTracesFolder() const = 0;

    /** One of the trace program's 15 normalised parameters (0 outside them). */
    [[nodiscard]] virtual float getTraceParameter(int index) const = 0;
    /** Sets a parameter of the trace program; with notify the preview chain is told too. */
    virtual void setTraceParameter(int index, float value, bool notify) = 0;
    /** The preview player's "PreviewRawTrace": true plays the trace without its compensation. */
    virtual void setPreviewRawTrace(bool raw) = 0;

    /** A metadata value of the trace program, as text (empty when the key is absent). */
    [[nodiscard]] virtual juce::String getTraceText(const juce::String& key) const = 0;
    /** Sets a metadata text of the trace program; with notify the preview chain is told too. */
    virtual void setTraceText(const juce::String& key, const juce::String& value, bool notify) = 0;
    [[nodiscard]] virtual juce::String getTraceName() const = 0;
    /** The folder the trace is saved into. */
    [[nodiscard]] virtual juce::String getBatchName() const = 0;
    /** The trace program's name; a read-only program keeps its own. */
    virtual void setTraceName(const juce::String& name) = 0;
    virtual void setBatchName(const juce::String& name) = 0;
    /** The save page's last typed new-folder name (kept while pages come and go). */
    [[nodiscard]] virtual juce::String getNewFolderName() const = 0;
    virtual void setNewFolderName(const juce::String& name) = 0;
    /** The trace folders except "Default", sorted. */
    [[nodiscard]] virtual juce::StringArray getFolderNames() const = 0;
    /** Completes the trace program from the first recording and the held model and stores it in batchName. */
    [[nodiscard]] virtual juce::Result buildTraceProgram() = 0;
    /** Empties the gear fields the trace program's type does not carry. */
    virtual void clearInapplicableMetadata() = 0;
    /** Writes the trace program into a stored trace's "TracerAmpTrace" (in memory). */
    [[nodiscard]] virtual juce::Result storeTracerProgramInTrace(int folder, int trace) = 0;

    //==============================================================================
    // Stored traces
    /** The bank index of a folder name (exact), or -1. */
    [[nodiscard]] virtual int findFolder(const juce::String& name) const = 0;
    /** The program index of a trace name (exact) in a folder, or -1 (also for a bad folder). */
    [[nodiscard]] virtual int findTrace(int folder, const juce::String& name) const = 0;
    /** The name of a folder, empty for a bad index. */
    [[nodiscard]] virtual juce::String getFolderName(int folder) const = 0;
    /** Runs `use` on the stored trace record while the trace banks' writer scope is held; false (and `use` not
        run) for bad indices. What `use` found is not kept past it. */
    virtual bool withStoredTrace(int folder, int trace, const std::function<void(Ferrox::Program&)>& use) = 0;
    [[nodiscard]] virtual juce::Result renameTrace(int folder, int trace, const juce::String& newName) = 0;
    [[nodiscard]] virtual juce::Result createFolder(const juce::String& name) = 0;
    [[nodiscard]] virtual juce::Result moveTrace(int folder, int trace, int targetFolder) = 0;
    /** Writes the record back to its file; changeKind is the trace manager's notify mode. */
    [[nodiscard]] virtual juce::Result updateTrace(int folder, int trace, int changeKind) = 0;
    /** Lets the trace manager broadcast a change of that kind (folder / trace -1: all). */
    virtual void broadcastTraceChange(int changeKind, int folder, int trace) = 0;
    /** A new trace was saved: the library loads it into the processor (as a stomp trace for "Stomp"). */
    virtual void newTraceSaved(int folder, int trace) = 0;

    //==============================================================================
    // Processor
    /** true stops the tracer preview; false lets it run. */
    virtual void setTracerPreviewSuspended(bool suspended) = 0;
    /** The view's state kept by the processor while editors come and go. */
    [[nodiscard]] virtual int getLastTracerPage() const = 0;
    virtual void storeTracerViewState(bool wasOpen, int lastPage) = 0;

    [[nodiscard]] virtual juce::File getTracerToneFile() const = 0;
    [[nodiscard]] virtual juce::File getWhiteNoiseFile() const = 0;
    /** The preview player's match step; "" on success, else the player's message. @worker */
    [[nodiscard]] virtual juce::Result match(const juce::File& whiteNoise, const juce::File& recording,
                                             const juce::File& tracerTone) = 0;
    /** A metadata text of the preview player ("CompensationSpectrum", "ProcessedTracerAudioFileSpectrum"). */
    [[nodiscard]] virtual juce::String getPlayerText(const juce::String& key) const = 0;

    //==============================================================================
    // Settings, resources, desktop
    /** "Tracer Close Alert Bypass" is set. */
    [[nodiscard]] virtual bool isCloseAlertBypassed() const = 0;
    /** Sets "Tracer Close Alert Bypass" to 1 and saves that entry. */
    virtual void bypassCloseAlert() = 0;

    /** A drawable of the product archive, or null. */
    [[nodiscard]] virtual std::unique_ptr<juce::Drawable> getDrawable(const juce::String& entryName) = 0;
    /** An image of the product archive, or a null image. */
    [[nodiscard]] virtual juce::Image getImage(const juce::String& entryName) = 0;

    /** Opens the native chooser for one existing file; `chosen` gets the file, or a default file when cancelled.
        Asynchronous: it returns before the user has chosen. */
    virtual void chooseFile(const juce::String& title, const juce::String& pattern,
                            std::function<void(const juce::File&)> chosen) = 0;
    /** Opens the native chooser for several existing files and folders; `chosen` gets them in the chooser's order,
        or nothing when cancelled. Asynchronous like chooseFile(). */
    virtual void chooseFilesAndFolders(const juce::String& title, const juce::String& pattern,
                                       std::function<void(const juce::Array<juce::File>&)> chosen) = 0;
    /** Shows the file selected in a new window of the system's file manager; `whenNotShown` runs (later, on the
        message thread) when no program shows it. */
    virtual void revealFile(const juce::File& file, std::function<void()> whenNotShown) = 0;
};
