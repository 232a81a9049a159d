/*
 * Turns the tracer view's questions and commands into calls on the objects that hold the state:
 * the tracing manager, its trace manager and training wrapper, the preview player, the processor,
 * the product descriptor and the global settings. Most methods are plain forwards that keep no
 * copy, so the view reads the owner's state anew on each call. The others convert between juce and
 * Ferrox strings, look up stored folders and traces under a bank scope, or keep a native file
 * dialog alive while it is open.
 */
#include "neural_tracer/view/NeuralTracerProcessorHost.h"

#include "content/BrevantResourceLoader.h"
#include "content/NeuralTraceManager.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "models/neural/NeuralTracePlayer.h"
#include "neural_tracer/NeuralTraceTracingManager.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/BrevantProcessorInterface.h"

namespace
{
// Converts view text to the library's string type, for metadata keys and also for the trace name
// in setTraceName.
Ferrox::String key(const juce::String& text)
{
    return Ferrox::String(text);
}

// Gives metadata as text whatever its type. A null value becomes an empty string, so getTraceText
// and getPlayerText answer the same for a null value as for an empty text. A string is taken
// directly and other types go through toString.
juce::String textOf(const Ferrox::Variant& value)
{
    if (value.isNull())
        return {};
    return value.isString() ? value.getStringReference().toJuceString() : value.toString().toJuceString();
}

/** Bank `folder` of trace banks read under a scope; null for a bad index. */
const Ferrox::ProgramBank* bankAt(const Ferrox::ProgramBankAggregator& banks, int folder)
{
    // The range test comes first, so getProgramBank sees valid indices only. With three banks,
    // folders 0 to 2 reach it, while -1 (the "not found" answer of findFolder) and 3 give null.
    return folder >= 0 && folder < banks.getNumProgramBanks() ? banks.getProgramBank(folder) : nullptr;
}
} // namespace

// Stores references and takes ownership of the callback alone, so the objects passed in must
// outlive the host. The callback may be empty; newTraceSaved tests it before the call.
NeuralTracerProcessorHost::NeuralTracerProcessorHost(NeuralTraceTracingManager& manager,
                                                     BrevantProcessorInterface& audioProcessor,
                                                     Ferrox::NeuralTracePlayer& player,
                                                     const PluginProperties& descriptor,
                                                     PluginGlobalSettings& globalSettings, ViewMemory& viewMemory,
                                                     TraceSaved whenSaved)
    : tracingManager(manager)
    , processor(audioProcessor)
    , previewPlayer(player)
    , properties(descriptor)
    , settings(globalSettings)
    , memory(viewMemory)
    , traceSaved(std::move(whenSaved))
{
}

NeuralTracerProcessorHost::~NeuralTracerProcessorHost() = default;

int NeuralTracerProcessorHost::getQuantityMode() const
{
    return tracingManager.getQuantityMode();
}
void NeuralTracerProcessorHost::setQuantityMode(int mode)
{
    tracingManager.setQuantityMode(mode);
}
bool NeuralTracerProcessorHost::isTracingRunning() const
{
    return tracingManager.isTracingRunning();
}
bool NeuralTracerProcessorHost::hasPendingTrace() const
{
    return tracingManager.hasPendingTrace();
}
bool NeuralTracerProcessorHost::hasModel() const
{
    return tracingManager.hasModel();
}
// Takes the model JSON the training wrapper holds at this moment and hands it to the same
// manager's loadPreviousModel, so the wrapper must already hold the wanted model when this is
// called.
void NeuralTracerProcessorHost::loadLatestTrainedModel()
{
    tracingManager.loadPreviousModel(tracingManager.getTrainingWrapper().getModelJson());
}
void NeuralTracerProcessorHost::resetTracerProgram()
{
    tracingManager.resetTracerProgram();
}
bool NeuralTracerProcessorHost::isPreviewEnabled() const
{
    return tracingManager.isPreviewEnabled();
}
void NeuralTracerProcessorHost::setPreviewEnabled(bool enabled)
{
    tracingManager.setPreviewEnabled(enabled);
}
bool NeuralTracerProcessorHost::areAllFilesValid() const
{
    return tracingManager.areAllFilesValid();
}
void NeuralTracerProcessorHost::setProcessedFile(const juce::String& path)
{
    tracingManager.setProcessedFile(path);
}
// The view's "files" are the tracing manager's batch: the file methods from here to addFiles work
// on that one list, and removing or clearing entries changes what an index kept by the view refers
// to.
int NeuralTracerProcessorHost::getNumFiles() const
{
    return tracingManager.getNumBatchFiles();
}
juce::File NeuralTracerProcessorHost::getFile(int index) const
{
    return tracingManager.getBatchItem(index);
}
int NeuralTracerProcessorHost::getFileLevelStatus(int index) const
{
    return tracingManager.getBatchFileLevelStatus(index);
}
juce::String NeuralTracerProcessorHost::getFileMessage(int index) const
{
    return tracingManager.getBatchFileMessage(index);
}
bool NeuralTracerProcessorHost::isFileValid(int index) const
{
    return tracingManager.isBatchFileValid(index);
}
juce::String NeuralTracerProcessorHost::getFileTraceType(int index) const
{
    return tracingManager.getBatchFileTraceType(index);
}
void NeuralTracerProcessorHost::setFileTraceType(int index, const juce::String& type)
{
    tracingManager.setBatchFileTraceType(index, type);
}
void NeuralTracerProcessorHost::setAllFileTraceTypes(const juce::String& type)
{
    tracingManager.setAllBatchTraceTypes(type);
}
bool NeuralTracerProcessorHost::removeFile(int index)
{
    return tracingManager.removeBatchFile(index);
}
void NeuralTracerProcessorHost::clearFiles()
{
    tracingManager.clearBatchFiles();
}
juce::String NeuralTracerProcessorHost::addFiles(const juce::StringArray& paths)
{
    return tracingManager.addBatchFiles(paths);
}
bool NeuralTracerProcessorHost::isCancelling() const
{
    return tracingManager.isCancelling();
}
bool NeuralTracerProcessorHost::isTracingFinished() const
{
    return tracingManager.isTracingFinished();
}
// Asks the training wrapper, whereas isTracingFinished asks the tracing manager itself. The two
// are separate answers, so one must not be used in place of the other.
bool NeuralTracerProcessorHost::isTrainingFinished() const
{
    return tracingManager.getTrainingWrapper().isTrainingFinished();
}
juce::String NeuralTracerProcessorHost::getTrainingStatusText() const
{
    return tracingManager.getTrainingWrapper().getStatusText();
}
bool NeuralTracerProcessorHost::isTrainingOnCpuInsteadOfGpu() const
{
    return tracingManager.getTrainingWrapper().isOnCpuInsteadOfGpu();
}
double NeuralTracerProcessorHost::getTrainingProgress() const
{
    return tracingManager.getTrainingWrapper().getProgress();
}
// The outcome comes back as a juce::Result, so a refused start reaches the view as a failed result
// with its message and the caller has to check it.
juce::Result NeuralTracerProcessorHost::startTracing()
{
    return tracingManager.startTracing(0);
}
void NeuralTracerProcessorHost::cancelTracing()
{
    tracingManager.cancelTracing();
}
int NeuralTracerProcessorHost::getBackend() const
{
    return tracingManager.getBackend();
}
void NeuralTracerProcessorHost::setBackend(int backend)
{
    tracingManager.setBackend(backend);
}
int NeuralTracerProcessorHost::getTrainingMode() const
{
    return tracingManager.getTrainingMode();
}
void NeuralTracerProcessorHost::setTrainingMode(int mode)
{
    tracingManager.setTrainingMode(mode);
}
int NeuralTracerProcessorHost::getBatchState() const
{
    return tracingManager.getBatchState();
}
int NeuralTracerProcessorHost::getCurrentIndex() const
{
    return tracingManager.getCurrentIndex();
}
double NeuralTracerProcessorHost::getFileProgress() const
{
    return tracingManager.getFileProgress();
}
double NeuralTracerProcessorHost::getBatchProgress() const
{
    return tracingManager.getBatchProgress();
}
juce::Result NeuralTracerProcessorHost::startBatchTracing()
{
    return tracingManager.startBatchTracing();
}
// Comes from the product descriptor, not from the tracing manager, as do the tone and noise files
// further down.
juce::File NeuralTracerProcessorHost::getTracerTracesFolder() const
{
    return properties.getTracerTracesFolder();
}
float NeuralTracerProcessorHost::getTraceParameter(int index) const
{
    // Valid indices run from 0 to numTraceParameters - 1. Outside that range the answer is 0.0f,
    // which a caller can't tell from a parameter whose value is really 0.
    if (index < 0 || index >= NeuralTraceTracingManager::numTraceParameters)
        return 0.0f;
    return tracingManager.getTraceProgram().getParameterValue(index);
}
void NeuralTracerProcessorHost::setTraceParameter(int index, float value, bool notify)
{
    tracingManager.setTraceParameter(index, value, notify);
}
void NeuralTracerProcessorHost::setPreviewRawTrace(bool raw)
{
    // The player's result is of no use here: the key is never locked.
    (void)previewPlayer.setMetadata(Ferrox::TracerIds::Player::PreviewRawTrace, Ferrox::Variant(raw));
}
juce::String NeuralTracerProcessorHost::getTraceText(const juce::String& metadataKey) const
{
    return textOf(tracingManager.getTraceProgram().getMetadata(key(metadataKey)));
}
// Stores the value as a string variant, which getTraceText reads back through textOf without a
// conversion by toString. The write goes through the manager, not straight to the program, because
// the manager takes the notify flag.
void NeuralTracerProcessorHost::setTraceText(const juce::String& metadataKey, const juce::String& value, bool notify)
{
    tracingManager.setTraceMetadata(key(metadataKey), Ferrox::Variant(Ferrox::String(value)), notify);
}
// Reads the name of the trace program itself. The batch name is a separate value kept by the
// tracing manager, so changing one through this class does not set the other.
juce::String NeuralTracerProcessorHost::getTraceName() const
{
    return tracingManager.getTraceProgram().getName().toJuceString();
}
juce::String NeuralTracerProcessorHost::getBatchName() const
{
    return tracingManager.getBatchName();
}
void NeuralTracerProcessorHost::setTraceName(const juce::String& name)
{
    // Program::setName leaves a read-only program's name alone.
    tracingManager.getTraceProgram().setName(key(name));
}
void NeuralTracerProcessorHost::setBatchName(const juce::String& name)
{
    tracingManager.setBatchName(name);
}
juce::String NeuralTracerProcessorHost::getNewFolderName() const
{
    return tracingManager.getNewFolderName();
}
void NeuralTracerProcessorHost::setNewFolderName(const juce::String& name)
{
    tracingManager.setNewFolderName(name);
}
// Names only. To act on a folder the view needs its index, which findFolder gives for a name.
juce::StringArray NeuralTracerProcessorHost::getFolderNames() const
{
    return tracingManager.getTraceManager().getFolderNames();
}
juce::Result NeuralTracerProcessorHost::buildTraceProgram()
{
    // Kind 3: the library hears of the new trace before the view hands it over.
    return tracingManager.buildTraceProgram(0, 3);
}
void NeuralTracerProcessorHost::clearInapplicableMetadata()
{
    tracingManager.clearInapplicableMetadata();
}
juce::Result NeuralTracerProcessorHost::storeTracerProgramInTrace(int folder, int trace)
{
    return tracingManager.storeTracerProgramInTrace(folder, trace);
}

//==============================================================================
int NeuralTracerProcessorHost::findFolder(const juce::String& name) const
{
    // The comparison is exact and case-sensitive, and the first match wins if two folders share a
    // name. With folders "Amps", "Pedals", "Pedals", the name "Pedals" gives 1 and "pedals" gives
    // -1. The index describes the banks during this call, so look it up again after folders were
    // added, moved or removed.
    auto& manager = tracingManager.getTraceManager();
    // The reader must stay a named local: it spans the whole loop, and the banks reference
    // obtained with it is used until the return.
    const auto reader = manager.readBanks();
    auto& banks = manager.getAggregator(reader);
    for (int i = 0; i < banks.getNumProgramBanks(); ++i)
        if (banks.getProgramBank(i)->getName().toJuceString() == name)
            return i;
    return -1;
}
// Searches a single folder by exact name. The answer -1 covers both a bad folder index and an
// unknown name, so the result of findFolder can be passed in without a test of its own.
int NeuralTracerProcessorHost::findTrace(int folder, const juce::String& name) const
{
    auto& manager = tracingManager.getTraceManager();
    const auto reader = manager.readBanks();
    const auto* bank = bankAt(manager.getAggregator(reader), folder);
    if (bank == nullptr)
        return -1;
    for (int i = 0; i < bank->getNumPrograms(); ++i)
        if (bank->getProgram(i)->getName().toJuceString() == name)
            return i;
    return -1;
}
juce::String NeuralTracerProcessorHost::getFolderName(int folder) const
{
    auto& manager = tracingManager.getTraceManager();
    const auto reader = manager.readBanks();
    const auto* bank = bankAt(manager.getAggregator(reader), folder);
    // The returned string is built before the reader is destroyed, so the bank is read while the
    // scope is still held. A bad index gives an empty string.
    return bank != nullptr ? bank->getName().toJuceString() : juce::String();
}
// Lends the stored program to the callback and returns true once it has run; false means that it
// was not called. The reference is meant for the length of the call: a callback that kept it would
// use the program outside the scope.
bool NeuralTracerProcessorHost::withStoredTrace(int folder, int trace, const std::function<void(Ferrox::Program&)>& use)
{
    // The worker mirrors host values into the current trace under the same scope.
    auto& manager = tracingManager.getTraceManager();
    // Takes lockBanks where the lookups above take readBanks, because the callback gets a program
    // it may change. The scope lasts until the return and so covers the whole callback, which
    // should therefore be short.
    auto scope = manager.lockBanks();
    auto* bank = manager.getAggregator(scope).getProgramBank(folder);
    // With four programs in the bank, traces 0 to 3 pass, and -1 or 4 return false before
    // getProgram is reached.
    if (bank == nullptr || trace < 0 || trace >= bank->getNumPrograms())
        return false;
    use(*bank->getProgram(trace));
    return true;
}
// Renaming, creating and moving pass the fixed change kind 3, the one buildTraceProgram uses. Only
// updateTrace and broadcastTraceChange let the caller choose the kind.
juce::Result NeuralTracerProcessorHost::renameTrace(int folder, int trace, const juce::String& newName)
{
    return tracingManager.getTraceManager().renameItem(folder, trace, newName, 3);
}
juce::Result NeuralTracerProcessorHost::createFolder(const juce::String& name)
{
    return tracingManager.getTraceManager().createFolder(name, 3);
}
juce::Result NeuralTracerProcessorHost::moveTrace(int folder, int trace, int targetFolder)
{
    return tracingManager.getTraceManager().moveItem(folder, trace, targetFolder, 3);
}
juce::Result NeuralTracerProcessorHost::updateTrace(int folder, int trace, int changeKind)
{
    return tracingManager.getTraceManager().overwriteProgram(folder, trace, changeKind);
}
void NeuralTracerProcessorHost::broadcastTraceChange(int changeKind, int folder, int trace)
{
    // The folder and trace pair is sent twice, followed by -1. Kind 3 for folder 2, trace 5 goes
    // out as 3, 2, 5, 2, 5, -1.
    tracingManager.getTraceManager().postChangeMessage(changeKind, folder, trace, folder, trace, -1);
}
// Hands the indices to the callback given at construction. Without a callback this does nothing,
// and the caller gets no sign of it.
void NeuralTracerProcessorHost::newTraceSaved(int folder, int trace)
{
    if (traceSaved)
        traceSaved(folder, trace);
}

//==============================================================================
void NeuralTracerProcessorHost::setTracerPreviewSuspended(bool suspended)
{
    processor.setTracerPreviewSuspended(suspended);
}
// Writes into the memory the processor keeps, so a host made later with the same memory finds the
// page again through getLastTracerPage.
void NeuralTracerProcessorHost::storeTracerViewState(bool wasOpen, int lastPage)
{
    memory.wasOpen = wasOpen;
    memory.lastPage = lastPage;
}
juce::File NeuralTracerProcessorHost::getTracerToneFile() const
{
    return properties.getTracerToneFile();
}
juce::File NeuralTracerProcessorHost::getWhiteNoiseFile() const
{
    return properties.getWhiteNoiseFile();
}
// Runs on a worker thread and touches only its arguments and the preview player. Keep it so: the
// other members belong to the message thread and are used here without a lock.
juce::Result NeuralTracerProcessorHost::match(const juce::File& whiteNoise, const juce::File& recording,
                                              const juce::File& tracerTone)
{
    // A default-constructed File stands for "no file" and reaches the player as an empty path.
    const auto path = [](const juce::File& file)
    { return Ferrox::String(file == juce::File() ? juce::String() : file.getFullPathName()); };
    // Turns the player's own result into a juce::Result; its message is passed on only on failure.
    const auto result = previewPlayer.match(path(whiteNoise), path(recording), path(tracerTone));
    return result.ok ? juce::Result::ok() : juce::Result::fail(result.message.toJuceString());
}
juce::String NeuralTracerProcessorHost::getPlayerText(const juce::String& metadataKey) const
{
    return textOf(previewPlayer.getMetadata(key(metadataKey)));
}

//==============================================================================
bool NeuralTracerProcessorHost::isCloseAlertBypassed() const
{
    const auto* bypass = settings.getTracerCloseAlertBypass();
    return bypass != nullptr && bypass->getValue() != 0;
}
void NeuralTracerProcessorHost::bypassCloseAlert()
{
    if (auto* bypass = settings.getTracerCloseAlertBypass())
    {
        // The value is set before save, so that the new value is the one saved. The result of save
        // is dropped: if saving fails, the setting still holds 1 in memory.
        bypass->setValue(1);
        (void)bypass->save();
    }
}
// Drawables and images come from the shared resource loader, looked up by entry name, so the host
// holds no cache of its own.
std::unique_ptr<juce::Drawable> NeuralTracerProcessorHost::getDrawable(const juce::String& entryName)
{
    return BrevantResourceLoader::getInstance().getDrawable(entryName);
}
juce::Image NeuralTracerProcessorHost::getImage(const juce::String& entryName)
{
    return BrevantResourceLoader::getInstance().getImage(entryName);
}
void NeuralTracerProcessorHost::chooseFile(const juce::String& title, const juce::String& pattern,
                                           std::function<void(const juce::File&)> chosen)
{
    // The chooser is a member because launchAsync returns at once and the object must live until
    // the dialog is done. Opening another dialog replaces it, and with it the previous chooser.
    fileChooser = std::make_unique<juce::FileChooser>(title, juce::File(), pattern);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [chosen = std::move(chosen)](const juce::FileChooser& chooser)
                             {
                                 // JUCE also calls back when the user cancels, and getResult is
                                 // then an empty File, so the receiver must test for that.
                                 if (chosen)
                                     chosen(chooser.getResult());
                             });
}
void NeuralTracerProcessorHost::chooseFilesAndFolders(const juce::String& title, const juce::String& pattern,
                                                      std::function<void(const juce::Array<juce::File>&)> chosen)
{
    // Shares the member with chooseFile, so the host has one dialog at a time, whichever of the
    // two methods opened it.
    fileChooser = std::make_unique<juce::FileChooser>(title, juce::File(), pattern);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                                 juce::FileBrowserComponent::canSelectDirectories |
                                 juce::FileBrowserComponent::canSelectMultipleItems,
                             [chosen = std::move(chosen)](const juce::FileChooser& chooser)
                             {
                                 // The array mixes files and folders, since the flags allow both,
                                 // and is empty after a cancel. The receiver has to expand folders
                                 // itself.
                                 if (chosen)
                                     chosen(chooser.getResults());
                             });
}
void NeuralTracerProcessorHost::revealFile(const juce::File& file, std::function<void()> whenNotShown)
{
    fileOpener.reveal(file, std::move(whenNotShown));
}
