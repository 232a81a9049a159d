/*
 * Trains models from processed audio files, singly or as a batch, and turns the results into saved
 * traces. Callers fill the file list, whose entries are checked against the reference file, then
 * call startTracing() for one entry or startBatchTracing(), whose thread trains, matches and saves
 * entry after entry. filesLock guards the list, modelLock the held model, and the trace manager's
 * scope the stored banks. The trace program being edited is mirrored to two listeners, either
 * directly or through a call queued for the message thread. resetTracerProgram() stops the batch
 * thread before it puts the state back to its starting values.
 */
#include "neural_tracer/NeuralTraceTracingManager.h"

#include "content/NeuralTraceManager.h"
#include "core/Base64.h"
#include "core/MD5.h"
#include "framework/MetadataKeys.h"
#include "framework/PluginProperties.h"
#include "framework/ProgramFiles.h"
#include "models/neural/NeuralTracePlayer.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "neural_tracer/training/TrainingConfigurations.h"

#include <juce_events/juce_events.h>

namespace
{

namespace Ids = Ferrox::TracerIds;

const juce::String duplicateFilesMessage {
    "One or more of the selected files already exist in the list and therefore have not been added."
};
const juce::String noProcessedFileMessage { "Please load a processed audio file" };
// startTracing() picks between these two by trainingMode; run() sets that to 1, so batch files
// train with the advanced one.
const juce::String advancedScenario { "ESC_SCENARIO_ALWAYS_170" };
const juce::String defaultScenario { "ESC_SCENARIO_ALWAYS_50" };

// The metadata pushed by notifyTraceProgramListeners(), in order ("TraceMvId" is left out).
const juce::String* const pushedKeys[] = {
    &Ids::Trace::TraceData,
    &Ids::Trace::UserId,
    &Ids::Trace::User,
    &Ids::Trace::TraceUuid,
    &Ids::Trace::PluginSavedWith,
    &Ids::Trace::TraceType,
    &Ids::Trace::TonestackModel,
    &Ids::Trace::CompensationSpectrum,
    &Ids::Trace::ProcessedTracerAudioFileSpectrum,
    &Ids::Trace::UnprocessedTracerAudioFileChecksum,
    &Ids::Trace::CabMatchingAudioFileStartTime,
    &Ids::Trace::CabMatchingAudioFileEndTime,
    &Ids::Trace::ProcessedTracerAudioFilePath,
    &Ids::Trace::ProcessedTracerAudioFileChecksum,
    &Ids::Trace::ProcessedTracerAudioFileHeadroomDb,
    &Ids::Trace::InstrumentType,
    &Ids::Trace::GainType,
    &Ids::Trace::Notes,
    &Ids::Trace::Amplifier,
    &Ids::Trace::Cabinet,
    &Ids::Trace::Microphone,
    &Ids::Trace::Stomp,
};

// Stored record key -> trace program key, copied when a merged trace is edited.
const std::pair<const juce::String*, const juce::String*> mergedFields[] = {
    { &Ids::Trace::TraceInstrumentType, &Ids::Trace::InstrumentType },
    { &Ids::Trace::TraceGainType, &Ids::Trace::GainType },
    { &Ids::Trace::TraceNotes, &Ids::Trace::Notes },
    { &Ids::Trace::TraceAmplifier, &Ids::Trace::Amplifier },
    { &Ids::Trace::TraceCabinet, &Ids::Trace::Cabinet },
    { &Ids::Trace::TraceMicrophone, &Ids::Trace::Microphone },
    { &Ids::Trace::TraceStomp, &Ids::Trace::Stomp },
};

// The fields that clearInapplicableMetadata() may blank before a trace is saved.
const juce::String* const gearFields[] = { &Ids::Trace::Amplifier, &Ids::Trace::Cabinet, &Ids::Trace::Microphone,
                                           &Ids::Trace::Stomp };

// A trace type outside this list makes clearInapplicableMetadata() leave the gear fields alone,
// since nothing is known about which of them apply.
const juce::String* const knownTraceTypes[] = {
    &Ids::Trace::TypeAmp,          &Ids::Trace::TypeAmpCab,         &Ids::Trace::TypeStomp,
    &Ids::Trace::TypeStompAmp,     &Ids::Trace::TypeStompAmpCab,    &Ids::Trace::TypeMergedAmp,
    &Ids::Trace::TypeMergedAmpCab, &Ids::Trace::TypeMergedStompAmp, &Ids::Trace::TypeMergedStompAmpCab
};

Ferrox::Variant text(const juce::String& value)
{
    return Ferrox::Variant(Ferrox::String(value));
}

Ferrox::String key(const juce::String& value)
{
    return Ferrox::String(value);
}

juce::String textOf(const Ferrox::Variant& value)
{
    return value.isString() ? value.getStringReference().toJuceString() : value.toString().toJuceString();
}

// An empty object or array counts as no model, because the reset empties a container in place
// instead of setting it to null.
bool isModelHeld(const nlohmann::json& json)
{
    return !json.is_null() && !((json.is_object() || json.is_array()) && json.empty());
}

/** Empties a model in place the way the reset does: containers lose their elements, scalars their value. */
void emptyModel(nlohmann::json& json)
{
    if (json.is_object() || json.is_array())
        json.clear();
    else if (json.is_string())
        json = "";
    else if (json.is_boolean())
        json = false;
    else if (json.is_number())
        json = 0;
}

juce::String checksumOf(const juce::File& file)
{
    return juce::String(Ferrox::MD5::toHex(Ferrox::MD5::hashFile(file.getFullPathName().toStdString())));
}

// A null result from the encoder becomes an empty string, so the caller stores empty text and does
// not read through a null pointer.
juce::String base64Of(const std::string& bytes)
{
    const auto encoded = Ferrox::Base64::encode(bytes.data(), (std::int64_t)bytes.size());
    return encoded != nullptr ? juce::String::fromUTF8(encoded.get()) : juce::String();
}

/** The player's "TraceType" for a batch file's trace type; empty for a type the player has no code for. */
Ferrox::String playerTraceTypeFor(const juce::String& traceType)
{
    if (traceType == Ids::Trace::TypeAmp)
        return Ids::Player::Amp;
    if (traceType == Ids::Trace::TypeAmpCab)
        return Ids::Player::AmpCab;
    if (traceType == Ids::Trace::TypeStomp)
        return Ids::Player::Stomp;
    if (traceType == Ids::Trace::TypeStompAmp)
        return Ids::Player::StompAmp;
    if (traceType == Ids::Trace::TypeStompAmpCab)
        return Ids::Player::StompAmpCab;
    // The merged types end here too; matchAndSave() then sets no type and the player keeps the one
    // it was built with.
    return {};
}

// Without a message manager there is no loop to queue a call on, so the calling thread counts as
// the message thread and the listeners are called directly. Asking without creating matters: a
// query from a worker thread must not bring a manager into being.
bool onMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

} // namespace

//==============================================================================
NeuralTraceTracingManager::NeuralTraceTracingManager(ParameterListener onParameter, MetadataListener onMetadata,
                                                     NeuralTraceManager& manager,
                                                     Ferrox::GlobalTrainingWrapper::RequestHook requestHook)
    : juce::Thread("BatchTracingThread")
    , traceProgram(manager.getTraceTemplate())
    , parameterListener(std::move(onParameter))
    , metadataListener(std::move(onMetadata))
    , trainingWrapper(std::move(requestHook))
    , referenceFile(PluginProperties::getInstance().getTracerToneFile())
    , whiteNoiseFile(PluginProperties::getInstance().getWhiteNoiseFile())
    , traceManager(manager)
    , clock([] { return juce::Time::getCurrentTime(); })
    , alive(std::make_shared<bool>(true))
{
    // This already reports every trace parameter and pushed metadata value to the listeners, so a
    // listener called from here must not rely on its owner having finished constructing this
    // object. It also needs the members above to be initialised.
    resetTracerProgram();
}

NeuralTraceTracingManager::~NeuralTraceTracingManager()
{
    // The thread goes first because run() uses the members that are about to be destroyed.
    // Clearing the flag afterwards disarms listener calls still waiting in the message queue,
    // which hold their own reference to it.
    stopBatchThread();
    *alive = false;
}

void NeuralTraceTracingManager::stopBatchThread()
{
    // The exit flag has to be set before notify(): a poll woken earlier would see no request and
    // go back to waiting.
    signalThreadShouldExit();
    notify(); // ends the training poll at once
    // A timeout of -1 waits without limit, so a training start, a match or a save in progress is
    // finished first. The batch thread must not call this itself, as it would wait for its own
    // end.
    waitForThreadToExit(-1);
}

//==============================================================================
void NeuralTraceTracingManager::tellParameter(int index, float value)
{
    if (!parameterListener)
        return;
    if (onMessageThread())
    {
        parameterListener(index, value);
        return;
    }
    // The queued call shares ownership of the flag, so the flag can be tested even after the
    // manager is gone; the test has to come before anything is reached through this. The listener
    // receives the value as it was when the call was queued, not the current one.
    juce::MessageManager::callAsync(
        [this, token = alive, index, value]
        {
            if (*token)
                parameterListener(index, value);
        });
}

void NeuralTraceTracingManager::tellMetadata(const Ferrox::String& metadataKey, const Ferrox::Variant& value)
{
    if (!metadataListener)
        return;
    if (onMessageThread())
    {
        metadataListener(metadataKey, value);
        return;
    }
    // Key and value are captured by copy, because the references passed in may no longer exist
    // when the message loop gets to the call.
    juce::MessageManager::callAsync(
        [this, token = alive, metadataKey, value]
        {
            if (*token)
                metadataListener(metadataKey, value);
        });
}

//==============================================================================
void NeuralTraceTracingManager::setSampleRate(int rate)
{
    sampleRate = rate;
    checkBatchFiles();
}

// Returns a copy taken under the lock, so a caller can serialise a large model without holding up
// the thread that replaces it.
nlohmann::json NeuralTraceTracingManager::getModelJson() const
{
    const juce::ScopedLock lock(modelLock);
    return modelJson;
}

bool NeuralTraceTracingManager::hasModel() const
{
    const juce::ScopedLock lock(modelLock);
    return isModelHeld(modelJson);
}

//==============================================================================
void NeuralTraceTracingManager::setProcessedFile(const juce::String& path)
{
    // The old model belongs to the old file. It is dropped before filesLock is taken, so a
    // listener called directly from here does not run under that lock.
    loadPreviousModel(nullptr);
    {
        const juce::ScopedLock lock(filesLock);
        batchFiles.clear();
        batchFiles.push_back(BatchFile { juce::File(path) });
    }
    checkBatchFiles();
}

juce::String NeuralTraceTracingManager::addBatchFiles(const juce::StringArray& paths)
{
    juce::String result;
    {
        const juce::ScopedLock lock(filesLock);
        for (const auto& path : paths)
        {
            // Both sides go through juce::File, so full paths are compared and not the text as
            // typed. Entries added earlier in this loop are seen as well: passing the same new
            // path twice adds it once and returns the duplicate message, while the other new paths
            // are still added.
            const bool present =
                std::any_of(batchFiles.begin(), batchFiles.end(),
                            [&path](const BatchFile& entry)
                            { return entry.file.getFullPathName() == juce::File(path).getFullPathName(); });
            if (present)
                result = duplicateFilesMessage;
            else
                batchFiles.push_back(BatchFile { juce::File(path) });
        }
    }
    checkBatchFiles();
    return result;
}

bool NeuralTraceTracingManager::removeBatchFile(int index)
{
    {
        const juce::ScopedLock lock(filesLock);
        // The range test shares the lock with the erase, so the list cannot shrink between the
        // two.
        if (index < 0 || index >= (int)batchFiles.size())
            return false;
        batchFiles.erase(batchFiles.begin() + index);
    }
    // Run again after a removal because taking out the one invalid file can make allFilesValid
    // true, and taking out the last file makes it false.
    checkBatchFiles();
    return true;
}

void NeuralTraceTracingManager::clearBatchFiles()
{
    loadPreviousModel(nullptr);
    {
        const juce::ScopedLock lock(filesLock);
        batchFiles.clear();
    }
    checkBatchFiles();
}

// matchAndSave() copies the entry after its training has ended, so a type changed while the file
// is still training is the one that gets saved. An index outside the list is ignored.
void NeuralTraceTracingManager::setBatchFileTraceType(int index, const juce::String& type)
{
    const juce::ScopedLock lock(filesLock);
    if (index >= 0 && index < (int)batchFiles.size())
        batchFiles[(size_t)index].traceType = type;
}

void NeuralTraceTracingManager::setAllBatchTraceTypes(const juce::String& type)
{
    const juce::ScopedLock lock(filesLock);
    for (auto& entry : batchFiles)
        entry.traceType = type;
}

int NeuralTraceTracingManager::getNumBatchFiles() const
{
    const juce::ScopedLock lock(filesLock);
    return (int)batchFiles.size();
}

// Snapshot of one entry, taken under filesLock. The getters below and the tracing steps work on
// this copy, so they need no lock afterwards and are not disturbed when the list changes; nullopt
// stands for an index outside the list, which each getter turns into its own default.
std::optional<NeuralTraceTracingManager::BatchFile> NeuralTraceTracingManager::copyEntry(int index) const
{
    const juce::ScopedLock lock(filesLock);
    if (index < 0 || index >= (int)batchFiles.size())
        return std::nullopt;
    return batchFiles[(size_t)index];
}

juce::File NeuralTraceTracingManager::getBatchItem(int index) const
{
    const auto entry = copyEntry(index);
    return entry ? entry->file : juce::File();
}

bool NeuralTraceTracingManager::isBatchFileValid(int index) const
{
    const auto entry = copyEntry(index);
    return entry && entry->valid;
}

int NeuralTraceTracingManager::getBatchFileLevelStatus(int index) const
{
    const auto entry = copyEntry(index);
    return entry ? entry->levelStatus : 0;
}

juce::String NeuralTraceTracingManager::getBatchFileMessage(int index) const
{
    const auto entry = copyEntry(index);
    return entry ? entry->checkMessage : juce::String();
}

juce::String NeuralTraceTracingManager::getBatchFileTraceType(int index) const
{
    const auto entry = copyEntry(index);
    return entry ? entry->traceType : Ids::Trace::TypeAmpCab;
}

juce::String NeuralTraceTracingManager::getBatchFileError(int index) const
{
    const auto entry = copyEntry(index);
    return entry ? entry->errorMessage : juce::String();
}

double NeuralTraceTracingManager::getBatchFileHeadroomDb(int index) const
{
    const auto entry = copyEntry(index);
    return entry ? entry->headroomDb : 0.0;
}

void NeuralTraceTracingManager::checkBatchFiles()
{
    // Without the reference there is nothing to compare with, so the entries and allFilesValid
    // keep their present values.
    if (!referenceFile.existsAsFile())
        return;
    const juce::ScopedLock lock(filesLock);
    for (auto& entry : batchFiles)
    {
        // A stored message doubles as the mark of a finished check, so adding one file does not
        // run the check again on entries that already have a message. A file that does not exist
        // yet is skipped and gets its turn in a later call.
        if (!entry.file.existsAsFile() || entry.checkMessage.isNotEmpty())
            continue;
        const auto report = trainingWrapper.checkTrainingFiles(referenceFile.getFullPathName(),
                                                               entry.file.getFullPathName(), sampleRate);
        entry.valid = report.ok;
        entry.checkMessage = report.message;
        entry.levelStatus = report.levelStatus;
        entry.headroomDb = report.headroomDb;
    }
    // The test for an empty list is needed because all_of is true for an empty range.
    allFilesValid = !batchFiles.empty() &&
                    std::all_of(batchFiles.begin(), batchFiles.end(), [](const BatchFile& e) { return e.valid; });
}

bool NeuralTraceTracingManager::hasPendingTrace() const
{
    const juce::ScopedLock lock(filesLock);
    return !batchFiles.empty() && batchFiles.front().file.existsAsFile();
}

//==============================================================================
void NeuralTraceTracingManager::setTraceParameter(int index, float value, bool notify)
{
    traceProgram.setValue(index, value);
    if (notify)
        tellParameter(index, value);
}

void NeuralTraceTracingManager::setTraceMetadata(const Ferrox::String& metadataKey, const Ferrox::Variant& value,
                                                 bool notify)
{
    traceProgram.setMetadata(metadataKey, value);
    if (notify)
        tellMetadata(metadataKey, value);
}

void NeuralTraceTracingManager::notifyTraceProgramListeners()
{
    if (parameterListener)
        for (int i = 0; i < numTraceParameters; ++i)
            tellParameter(i, traceProgram.getParameterValue(i));
    if (metadataListener)
        for (const auto* metadataKey : pushedKeys)
            tellMetadata(key(*metadataKey), traceProgram.getMetadata(key(*metadataKey)));
}

void NeuralTraceTracingManager::loadPreviousModel(const nlohmann::json& json)
{
    // The text is made under the lock but sent after its release, so a listener may ask for the
    // model without meeting a lock held on its behalf.
    juce::String modelText;
    {
        const juce::ScopedLock lock(modelLock);
        modelJson = json;
        if (!modelJson.is_null())
            modelText = juce::String::fromUTF8(modelJson.dump().c_str());
    }
    // The listener gets the model as plain JSON text, or empty text for null. The trace program
    // itself receives its TraceData in buildTraceProgram(), as Base64.
    tellMetadata(key(Ids::Trace::TraceData), text(modelText));
    // The spectrum was computed for the previous model. Since it is cleared here, a new one has to
    // be stored after this call, as matchAndSave() does.
    traceProgram.setMetadata(key(Ids::Trace::CompensationSpectrum), text({}));
    tellMetadata(key(Ids::Trace::CompensationSpectrum), text({}));
}

juce::Result NeuralTraceTracingManager::startTracing(int index)
{
    const auto entry = copyEntry(index);
    if (!entry || !entry->file.existsAsFile())
        return juce::Result::fail(noProcessedFileMessage);
    // Reached once the file is known to exist, so a failed start leaves the previous model in
    // place.
    loadPreviousModel(nullptr);

    // Read into a local once, so the range test and the lookup use the same value; an index
    // outside the table selects the standard configuration.
    const int config = configIndex;
    const char* configName = Ferrox::predefinedConfigNames[(
        size_t)(config >= 0 && config < Ferrox::numPredefinedConfigs ? config : Ferrox::standardConfigIndex)];
    return trainingWrapper.initiateNewTraining(referenceFile.getFullPathName(), entry->file.getFullPathName(),
                                               sampleRate, configName,
                                               (Ferrox::GlobalTrainingWrapper::TrainingBackend)backend.load(),
                                               trainingMode == 1 ? advancedScenario : defaultScenario);
}

void NeuralTraceTracingManager::cancelTracing()
{
    trainingWrapper.cancelTraining();
    // Only a running batch becomes cancelling: a late cancel never leaves state 2 behind a finished batch.
    int expected = batchRunning;
    batchState.compare_exchange_strong(expected, batchCancelling);
}

// In batch mode the training wrapper is idle between two files and during matching, so the batch
// state answers instead. A batch that is cancelling still counts as running until run() notices
// the request.
bool NeuralTraceTracingManager::isTracingRunning() const
{
    if (quantityMode == 0)
        return trainingWrapper.isTrainingRunning();
    if (quantityMode == 1)
        return batchState == batchRunning || batchState == batchCancelling;
    return false;
}

bool NeuralTraceTracingManager::isCancelling() const
{
    if (quantityMode == 0)
        return trainingWrapper.isCancelled();
    if (quantityMode == 1)
        return batchState == batchCancelling;
    return false;
}

bool NeuralTraceTracingManager::isTracingFinished() const
{
    if (quantityMode == 0)
        return trainingWrapper.isTrainingFinished();
    // A batch with failed files is finished as well; the failures are found in the entries' error
    // messages and the report.
    if (quantityMode == 1)
        return batchState == batchFinished || batchState == batchFinishedWithFailures;
    return false;
}

void NeuralTraceTracingManager::resetTracerProgram()
{
    // Comes first because run() writes the same program, model and progress values; resetting them
    // under a running thread would let it overwrite the fresh state.
    stopBatchThread();

    quantityMode = 0;
    traceProgram = traceManager.getTraceTemplate();
    traceProgram.setName(Ferrox::String());
    traceProgram.setBankName(Ferrox::String());
    {
        const juce::ScopedLock lock(filesLock);
        batchFiles.clear();
    }
    // buildTraceProgram() finds its target folder by this name, so it must not survive into the
    // next session.
    batchName = {};
    {
        const juce::ScopedLock lock(modelLock);
        emptyModel(modelJson);
    }
    backend = 1;
    trainingMode = 0;
    sampleRate = 48000;
    allFilesValid = false;
    configIndex = Ferrox::standardConfigIndex;
    trainingWrapper.releaseTrainer();
    previewEnabled = true;
    batchState = batchIdle;
    fileProgress = 0.0;
    batchProgress = 0.0;
    // Comes last so that listeners are told about the fully reset program.
    notifyTraceProgramListeners();
}

//==============================================================================
bool NeuralTraceTracingManager::isMetadataFieldApplicable(const juce::String& metadataKey,
                                                          const juce::String& traceType)
{
    return Ids::traceTypeCarriesField(traceType, metadataKey);
}

void NeuralTraceTracingManager::clearInapplicableMetadata()
{
    // Works on the type stored in the program, so TraceType has to be set before a trace is built.
    const auto type = textOf(traceProgram.getMetadata(key(Ids::Trace::TraceType)));
    if (std::none_of(std::begin(knownTraceTypes), std::end(knownTraceTypes),
                     [&type](const juce::String* known) { return *known == type; }))
        return;
    for (const auto* field : gearFields)
        if (!isMetadataFieldApplicable(*field, type))
            traceProgram.setMetadata(key(*field), text(Ids::Trace::Empty));
}

juce::Result NeuralTraceTracingManager::buildTraceProgram(int index, int changeKind)
{
    const auto entry = copyEntry(index);
    if (!entry)
        return juce::Result::fail("There is no processed audio file " + juce::String(index) + " to save a Trace from");
    // The model is copied out before the bank scope is taken, so modelLock is not held while
    // folders are created and files are written.
    const auto model = getModelJson();
    if (!isModelHeld(model))
        return juce::Result::fail("There is no traced model to save");

    // The folder is found (or made) and the trace saved into it under one scope: a folder made or deleted in
    // between would move the index onto another folder.
    auto scope = traceManager.lockBanks();
    // Names reach the file system: one plain name each, never a path out of the traces folder.
    if (traceManager.getAggregator(scope).indexOfProgramBank(key(batchName)) < 0)
    {
        // A batch has made its folder in startBatchTracing(), so this applies when that folder is
        // no longer listed or when the name came from elsewhere.
        if (auto created = traceManager.createFolder(batchName, 3); created.failed())
            return created;
    }
    const auto traceName = traceProgram.getName().toJuceString();
    if (auto checked = ProgramManager::checkName(traceName, "Trace"); checked.failed())
        return checked;

    // The entry, model, folder and name checks are behind us here, so those failures return with
    // the trace program unchanged.
    traceProgram.setMetadata(key(Ids::Trace::TraceData), text(base64Of(model.dump())));
    // Both checksums are computed from the files as they are on disk now, which means reading them
    // again for each saved trace.
    traceProgram.setMetadata(key(Ids::Trace::UnprocessedTracerAudioFileChecksum), text(checksumOf(referenceFile)));
    traceProgram.setMetadata(key(Ids::Trace::ProcessedTracerAudioFilePath), text(entry->file.getFullPathName()));
    traceProgram.setMetadata(key(Ids::Trace::ProcessedTracerAudioFileChecksum), text(checksumOf(entry->file)));
    traceProgram.setMetadata(key(Ids::Trace::ProcessedTracerAudioFileHeadroomDb),
                             Ferrox::Variant(Ferrox::String(entry->headroomDb, "%f")));
    clearInapplicableMetadata();

    const auto stored = traceManager.makeFullProgramFromTrace(traceProgram);
    // Looked up again because the first lookup gives a negative index when the folder has just
    // been created.
    const int bank = traceManager.getAggregator(scope).indexOfProgramBank(key(batchName));
    return traceManager.saveProgram(stored, stored.getName().toJuceString(), bank, false, changeKind);
}

// Runs use on a stored trace while the bank scope is held. The reference is good for the duration
// of that call, so a caller that needs the trace later has to copy it; false means that the bank
// or program was not found and use was not called.
bool NeuralTraceTracingManager::withStoredTrace(int bankIndex, int programIndex,
                                                const std::function<void(Ferrox::Program&)>& use) const
{
    // The worker mirrors host values into the current trace under the same scope.
    auto scope = traceManager.lockBanks();
    auto* bank = traceManager.getAggregator(scope).getProgramBank(bankIndex);
    if (bank == nullptr || programIndex < 0 || programIndex >= bank->getNumPrograms())
        return false;
    use(*bank->getProgram(programIndex));
    return true;
}

juce::Result NeuralTraceTracingManager::loadTraceForEditing(int bankIndex, int programIndex)
{
    // Work goes on with a copy because the reset below waits for the batch thread, and that thread
    // takes the bank scope to save a trace. Resetting inside the scope could leave the two waiting
    // for each other.
    std::optional<Ferrox::Program> copy;
    juce::String bankName;
    if (!withStoredTrace(bankIndex, programIndex,
                         [&](Ferrox::Program& found)
                         {
                             copy.emplace(found);
                             // Inside the scope the lookup holds: the same folder.
                             const auto reader = traceManager.readBanks();
                             bankName =
                                 traceManager.getAggregator(reader).getProgramBank(bankIndex)->getName().toJuceString();
                         }))
        return juce::Result::fail("Trace " + juce::String(programIndex) + " of folder " + juce::String(bankIndex) +
                                  " not found");
    const Ferrox::Program& stored = *copy;

    // Done after the lookup, so an unknown trace leaves the current session untouched, and before
    // the fields are filled, because it replaces the program and clears batchName.
    resetTracerProgram();
    const auto type = textOf(stored.getMetadata(key(Ids::Trace::TraceType)));
    if (NeuralTraceManager::isMergedTraceType(type))
    {
        // A merged trace is rebuilt field by field: its descriptions sit under keys of their own,
        // and its type is turned back into the unmerged one.
        for (const auto& [from, to] : mergedFields)
            traceProgram.setMetadata(key(*to), stored.getMetadata(key(*from)));
        traceProgram.setMetadata(key(Ids::Trace::TraceType), text(NeuralTraceManager::fromMergedTraceType(type)));
    }
    else
    {
        // Read into a separate program first, so a failed read cannot leave a half-filled one; the
        // template values set by the reset then stay.
        Ferrox::Program candidate(traceManager.getTraceTemplate());
        if (candidate.readFromJSON(stored.getMetadata(Ferrox::MetadataKeys::tracerAmpTrace), nullptr).ok)
            traceProgram = candidate;
    }
    // Set after the branches, because assigning the candidate replaces the name too.
    traceProgram.setName(stored.getName());
    notifyTraceProgramListeners();
    // With the name of the source folder in place, a later buildTraceProgram() saves next to the
    // original.
    batchName = bankName;
    return juce::Result::ok();
}

juce::Result NeuralTraceTracingManager::storeTracerProgramInTrace(int bankIndex, int programIndex)
{
    // Serialised before the bank scope is taken, which keeps the time under it short. The result
    // goes under the same key that loadTraceForEditing() reads back, and changes the program held
    // in the bank; no save is made here.
    Ferrox::Variant json(Ferrox::Variant::Type::object);
    traceProgram.writeToJSON(json);
    if (!withStoredTrace(bankIndex, programIndex,
                         [&json](Ferrox::Program& stored)
                         { stored.setMetadata(Ferrox::MetadataKeys::tracerAmpTrace, json); }))
        return juce::Result::fail("Trace " + juce::String(programIndex) + " of folder " + juce::String(bankIndex) +
                                  " not found");
    return juce::Result::ok();
}

//==============================================================================
juce::Result NeuralTraceTracingManager::startBatchTracing()
{
    if (isThreadRunning())
        return juce::Result::fail("Tracing already in progress");
    // The batch adds a folder and traces to the trace banks, which the registration thread rebuilds until it ends.
    if (traceManager.getRegistrationState() != 2)
        return juce::Result::fail("The traces are still being loaded, please try again in a moment.");
    {
        // Messages left from an earlier batch would otherwise turn up in this batch's report.
        const juce::ScopedLock lock(filesLock);
        for (auto& entry : batchFiles)
            entry.errorMessage = {};
    }
    // The time down to the second gives batches started at different moments their own folders.
    // Dashes separate the time parts because a colon is not allowed in Windows file names.
    const auto name = "Batch " + clock().formatted("%y-%m-%d_%H-%M-%S");
    batchName = Ferrox::ProgramFiles::makeLegalName(key(name), key("Batch")).toJuceString();
    // Created before the thread starts, so that a failure reaches the caller as a result and no
    // training is spent on traces without a folder.
    if (auto created = traceManager.createFolder(batchName, 3); created.failed())
        return created;
    startThread();
    return juce::Result::ok();
}

void NeuralTraceTracingManager::run()
{
    // The count is fixed for the whole batch: files added later are not traced, and the progress
    // shares stay constant. If files are removed meanwhile, the missing indices fail in
    // startTracing().
    const int count = getNumBatchFiles();
    batchState = batchRunning;
    currentIndex = 0;
    trainingMode = 1;

    // The count test also guards the division below.
    if (count > 0 && !threadShouldExit())
    {
        const float share = 1.0f / (float)count;
        for (;;)
        {
            const int index = currentIndex;
            const float base = (float)index * share;
            juce::String error;
            if (auto started = startTracing(index); started.failed())
            {
                // A file that cannot be started costs the batch just that file; the message is
                // stored below and the loop moves on.
                error = started.getErrorMessage();
            }
            else
            {
                while (trainingWrapper.isTrainingRunning())
                {
                    // The last hundredth is kept for matching and saving. With 4 files, index 1
                    // and training half done, fileProgress is 0.495 and batchProgress is 0.495 / 4
                    // + 0.25 = 0.37375.
                    fileProgress = 0.99 * trainingWrapper.getProgress();
                    batchProgress = fileProgress / count + base;
                    // A wait on the thread's own event, not a sleep, so the notify() in
                    // stopBatchThread() ends it early.
                    wait(pollIntervalMs);
                    // Leaves batchState alone: the exit request comes from the destructor, or from
                    // the reset, which sets the state to idle once the thread has ended.
                    if (threadShouldExit())
                        return;
                }
                // A cancelled batch goes back to idle and writes no report; traces saved for
                // earlier files stay where they are.
                if (batchState == batchCancelling)
                {
                    batchState = batchIdle;
                    return;
                }
                // Training that stopped without finishing has failed, and the trainer's status
                // text becomes the file's error.
                if (!trainingWrapper.isTrainingFinished())
                    error = trainingWrapper.getStatusText();
                else
                    error = matchAndSave(index, base, share, count);
            }
            if (error.isNotEmpty())
            {
                const juce::ScopedLock lock(filesLock);
                // Tested again under the lock, since the list may have become shorter while this
                // file was training.
                if (index < (int)batchFiles.size())
                    batchFiles[(size_t)index].errorMessage = error;
            }

            currentIndex = index + 1;
            if (currentIndex >= count || threadShouldExit())
                break;
        }
    }
    // Also reached with an empty list, because this call is what moves the batch state on from
    // running.
    writeErrorReport();
}

juce::String NeuralTraceTracingManager::matchAndSave(int index, float base, float share, int count)
{
    const auto entry = copyEntry(index);
    if (!entry)
        return noProcessedFileMessage;

    const auto model = trainingWrapper.getModelJson();
    // Has to come before the matching results are stored, because it clears the compensation
    // spectrum. It also makes the new model the one that buildTraceProgram() reads.
    loadPreviousModel(model);
    const float nearlyDone = 0.99f;
    fileProgress = nearlyDone;
    batchProgress = nearlyDone / (float)count + base;

    // A fresh player for each file, so no model or spectrum carries over from the file before.
    Ferrox::NeuralTracePlayer player(Ferrox::String("Neural Trace Player"), 44100.0f);
    player.setMaximumBlockSize(1024);
    (void)player.setMetadata(Ids::Player::NamModelData, Ferrox::Variant(Ferrox::String(model.dump())));
    if (const auto type = playerTraceTypeFor(entry->traceType); !type.isNullOrEmpty())
        (void)player.setMetadata(Ids::Player::TraceType, Ferrox::Variant(type));
    (void)player.setMetadata(Ids::Player::TonestackModel,
                             Ferrox::Variant(Ferrox::String(Ids::defaultPlayerTonestackId)));
    (void)player.setMetadata(Ids::Player::CabMatchingAudioFileStartTime,
                             traceProgram.getMetadata(key(Ids::Trace::CabMatchingAudioFileStartTime)));
    (void)player.setMetadata(Ids::Player::CabMatchingAudioFileEndTime,
                             traceProgram.getMetadata(key(Ids::Trace::CabMatchingAudioFileEndTime)));

    const auto matched =
        player.match(Ferrox::String(whiteNoiseFile.getFullPathName()), Ferrox::String(entry->file.getFullPathName()),
                     Ferrox::String(referenceFile.getFullPathName()));
    // Returning here skips the save, so a trace without its spectra does not reach the folder.
    if (!matched.ok)
        return matched.message.toJuceString();

    fileProgress = 1.0;
    // For index 1 of 4 files this moves batchProgress from 0.4975 to 0.5, which is also the base
    // of the next file.
    batchProgress = (float)(index + 1) * share;

    traceProgram.setMetadata(key(Ids::Trace::CompensationSpectrum),
                             player.getMetadata(Ids::Player::CompensationSpectrum));
    traceProgram.setMetadata(key(Ids::Trace::ProcessedTracerAudioFileSpectrum),
                             player.getMetadata(Ids::Player::ProcessedTracerAudioFileSpectrum));
    // Must be stored before buildTraceProgram(), which uses it to decide which gear fields to
    // blank.
    traceProgram.setMetadata(key(Ids::Trace::TraceType), text(entry->traceType));
    // The trace is named after its audio file, passed through makeLegalName() because
    // buildTraceProgram() refuses a name that fails its check.
    traceProgram.setName(
        Ferrox::ProgramFiles::makeLegalName(key(entry->file.getFileNameWithoutExtension()), key("Untitled")));

    if (auto saved = buildTraceProgram(index, 2); saved.failed())
        return saved.getErrorMessage();
    return {};
}

void NeuralTraceTracingManager::writeErrorReport()
{
    juce::String report;
    {
        // The lock covers collecting the lines and is released before the file is written, so slow
        // disk access does not block the list.
        const juce::ScopedLock lock(filesLock);
        if (batchFiles.empty())
        {
            batchState = batchFinished;
            return;
        }
        for (const auto& entry : batchFiles)
            if (entry.errorMessage.isNotEmpty())
                report << entry.file.getFullPathName() << ": " << entry.errorMessage << "\r\n";
    }
    // The state depends on the collected errors alone; whether the report file can be written does
    // not change it.
    batchState = report.isEmpty() ? batchFinished : batchFinishedWithFailures;
    if (report.isEmpty())
        return;

    const auto reportFile = traceManager.getRootFolder().getChildFile(batchName).getChildFile(errorReportName);
    // The folder is made if it has gone missing since the batch began; for an existing one
    // createDirectory() simply succeeds.
    if (reportFile.getParentDirectory().createDirectory().wasOk())
        (void)reportFile.replaceWithText(report, false, false, nullptr);
}
