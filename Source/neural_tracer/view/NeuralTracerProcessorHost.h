/*
 * Declares the bridge between the tracer view, which knows only the NeuralTracerHost interface,
 * and the product's live objects. The host borrows these objects by reference and owns just the
 * save callback, the file chooser and the file opener. Control runs from the view through an
 * override to the borrowed object, and results come back as return values or, for file dialogs,
 * through a callback. State that has to survive the host goes to the borrowed view memory.
 */
#pragma once

#include "editor/FileOpener.h"
#include "neural_tracer/view/NeuralTracerHost.h"
#include "processor/BrevantProfilerAudioProcessor.h"

/* Forward declarations are enough for these types, as the header only binds references to them;
   the source file includes their definitions. The audio processor's header is included in full
   because ViewMemory names a type inside that class, which a forward declaration can't provide. */
class BrevantProcessorInterface;
class NeuralTraceTracingManager;
class PluginGlobalSettings;
class PluginProperties;

namespace Ferrox
{
class NeuralTracePlayer;
}

/** The product's tracer host: the processor's tracing manager and trace manager, its preview player and preview
    switch, the product descriptor's reference files, the global settings and the product archive, and the native
    file chooser. The view's state that outlives editors lives in a ViewMemory the processor keeps. @messageThread,
    except match() (@worker) */
class NeuralTracerProcessorHost : public NeuralTracerHost
{
public:
    /** What the processor keeps of the view while editors come and go. */
    using ViewMemory = BrevantProfilerAudioProcessor::TracerViewMemory;
    /** The library's hand-off for a newly saved trace (folder, trace). */
    using TraceSaved = std::function<void(int folder, int trace)>;

    /* The callback is taken by value and moved into place, while the other arguments are kept by
       reference, so none of them may be a temporary. */
    NeuralTracerProcessorHost(NeuralTraceTracingManager& tracingManager, BrevantProcessorInterface& processor,
                              Ferrox::NeuralTracePlayer& previewPlayer, const PluginProperties& properties,
                              PluginGlobalSettings& settings, ViewMemory& memory, TraceSaved traceSaved);
    ~NeuralTracerProcessorHost() override;

    int getQuantityMode() const override;
    void setQuantityMode(int mode) override;
    bool isTracingRunning() const override;
    bool hasPendingTrace() const override;
    bool hasModel() const override;
    void loadLatestTrainedModel() override;
    void resetTracerProgram() override;
    bool isPreviewEnabled() const override;
    void setPreviewEnabled(bool enabled) override;
    bool areAllFilesValid() const override;
    /* A path, not an index: this call is separate from the batch list that the file methods below
       work on. */
    void setProcessedFile(const juce::String& path) override;
    int getNumFiles() const override;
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
    bool isCancelling() const override;
    bool isTracingFinished() const override;
    bool isTrainingFinished() const override;
    juce::String getTrainingStatusText() const override;
    bool isTrainingOnCpuInsteadOfGpu() const override;
    double getTrainingProgress() const override;
    juce::Result startTracing() override;
    void cancelTracing() override;
    int getBackend() const override;
    void setBackend(int backend) override;
    int getTrainingMode() const override;
    void setTrainingMode(int mode) override;
    int getBatchState() const override;
    int getCurrentIndex() const override;
    double getFileProgress() const override;
    double getBatchProgress() const override;
    juce::Result startBatchTracing() override;
    juce::File getTracerTracesFolder() const override;
    /* Answers 0 for an index outside the parameter range instead of failing. */
    float getTraceParameter(int index) const override;
    void setTraceParameter(int index, float value, bool notify) override;
    void setPreviewRawTrace(bool raw) override;
    juce::String getTraceText(const juce::String& key) const override;
    void setTraceText(const juce::String& key, const juce::String& value, bool notify) override;
    juce::String getTraceName() const override;
    juce::String getBatchName() const override;
    void setTraceName(const juce::String& name) override;
    void setBatchName(const juce::String& name) override;
    juce::String getNewFolderName() const override;
    void setNewFolderName(const juce::String& name) override;
    juce::StringArray getFolderNames() const override;
    juce::Result buildTraceProgram() override;
    void clearInapplicableMetadata() override;
    juce::Result storeTracerProgramInTrace(int folder, int trace) override;

    /* The find methods return -1 when nothing matches; getFolderName accepts such an index and
       answers with an empty string. */
    int findFolder(const juce::String& name) const override;
    int findTrace(int folder, const juce::String& name) const override;
    juce::String getFolderName(int folder) const override;
    /* Gives access to a stored program only inside the callback, while the banks are locked, and
       returns false without calling it when the trace does not exist. */
    bool withStoredTrace(int folder, int trace, const std::function<void(Ferrox::Program&)>& use) override;
    juce::Result renameTrace(int folder, int trace, const juce::String& newName) override;
    juce::Result createFolder(const juce::String& name) override;
    juce::Result moveTrace(int folder, int trace, int targetFolder) override;
    juce::Result updateTrace(int folder, int trace, int changeKind) override;
    void broadcastTraceChange(int changeKind, int folder, int trace) override;
    /* Tells the library's callback about a saved trace. It stores nothing itself, so the trace
       must already be at the given folder and index. */
    void newTraceSaved(int folder, int trace) override;

    void setTracerPreviewSuspended(bool suspended) override;
    /* Reads the page that storeTracerViewState wrote last, possibly through an earlier host that
       shared the same memory. */
    int getLastTracerPage() const override { return memory.lastPage; }
    void storeTracerViewState(bool wasOpen, int lastPage) override;
    juce::File getTracerToneFile() const override;
    juce::File getWhiteNoiseFile() const override;
    /* The one method here meant for a worker thread; calls to the rest belong on the message
       thread. */
    juce::Result match(const juce::File& whiteNoise, const juce::File& recording,
                       const juce::File& tracerTone) override;
    juce::String getPlayerText(const juce::String& key) const override;

    bool isCloseAlertBypassed() const override;
    void bypassCloseAlert() override;
    std::unique_ptr<juce::Drawable> getDrawable(const juce::String& entryName) override;
    juce::Image getImage(const juce::String& entryName) override;
    /* Both choosers return at once and report later through the callback, so whatever the callback
       captures must still exist when the dialog closes. */
    void chooseFile(const juce::String& title, const juce::String& pattern,
                    std::function<void(const juce::File&)> chosen) override;
    void chooseFilesAndFolders(const juce::String& title, const juce::String& pattern,
                               std::function<void(const juce::Array<juce::File>&)> chosen) override;
    void revealFile(const juce::File& file, std::function<void()> whenNotShown) override;

private:
    /* The references can't be rebound, so a host serves the same processor and tracing manager for
       its whole life. It never deletes them. */
    NeuralTraceTracingManager& tracingManager;
    BrevantProcessorInterface& processor;
    Ferrox::NeuralTracePlayer& previewPlayer;
    const PluginProperties& properties;
    PluginGlobalSettings& settings;
    /* Owned by the processor, so the last page outlives this host; a copy here would be lost with
       the editor. */
    ViewMemory& memory;
    TraceSaved traceSaved;
    /* Holds the most recent chooser, and keeps it after the dialog has closed until the next one
       replaces it or the host is destroyed. */
    std::unique_ptr<juce::FileChooser> fileChooser;
    FileOpener fileOpener;
};
