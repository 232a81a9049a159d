#include "content/NeuralTraceManager.h"

#include "core/JSON.h"
#include "core/OutsideText.h"
#include "core/WholeFile.h"
#include "framework/MetadataKeys.h"
#include "framework/ParameterRange.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"
#include "neural_tracer/identifiers/TracerIds.h"

#include <algorithm>

namespace
{
namespace Trace = Ferrox::TracerIds::Trace;

const juce::String& fullModel = Trace::FullNeuralTraceModel;
const juce::String defaultName { "Default" };
// A trace file holds a model of a few hundred kilobytes; anything far bigger is not one.
constexpr std::int64_t maxTraceFileBytes = std::int64_t(64) << 20;

struct TraceParameter
{
    const char* name;
    float defaultValue;
};

constexpr TraceParameter traceParameters[] = {
    { "Gain", 0.5f },
    { "Volume", 0.5f },
    { "TonestackBass", 0.5f },
    { "TonestackMiddle", 0.5f },
    { "TonestackTreble", 0.5f },
    { "PowerampResonance", 0.5f },
    { "PowerampPresence", 0.5f },
    { "PowerampLevel", 0.5f },
    { "CabMicXPosition", 0.5f },
    { "CabMicYPosition", 0.5f },
    { "CabMicZPosition", 0.0f },
    { "CabMicAngle", 0.0f },
    { "CabResonance", 0.0f },
    { "CabHPFFrequency", 0.0f },
    { "CabLPFFrequency", 1.0f },
};

// Metadata of a single trace, in creation order; all texts except the two matching times (doubles).
const juce::String* const traceTextKeys[] = { &Trace::TraceData,
                                              &Trace::UserId,
                                              &Trace::User,
                                              &Trace::TraceMvId,
                                              &Trace::TraceUuid,
                                              &Trace::PluginSavedWith,
                                              &Trace::TraceType,
                                              &Trace::TonestackModel,
                                              &Trace::CompensationSpectrum,
                                              &Trace::ProcessedTracerAudioFileSpectrum,
                                              &Trace::UnprocessedTracerAudioFileChecksum };
const juce::String* const traceTextKeysAfterTimes[] = { &Trace::ProcessedTracerAudioFilePath,
                                                        &Trace::ProcessedTracerAudioFileChecksum,
                                                        &Trace::ProcessedTracerAudioFileHeadroomDb,
                                                        &Trace::InstrumentType,
                                                        &Trace::GainType,
                                                        &Trace::Notes,
                                                        &Trace::Amplifier,
                                                        &Trace::Cabinet,
                                                        &Trace::Microphone,
                                                        &Trace::Stomp };

// Trace metadata copied into a full program, as (trace key, full-program key).
const std::pair<const juce::String*, const Ferrox::String*> copiedKeys[] = {
    { &Trace::TraceType, &StateIds::TraceType },        { &Trace::UserId, &StateIds::TraceUserId },
    { &Trace::User, &StateIds::TraceUserName },         { &Trace::TraceMvId, &StateIds::TraceMvId },
    { &Trace::TraceUuid, &StateIds::TraceUuid },        { &Trace::InstrumentType, &StateIds::TraceInstrumentType },
    { &Trace::GainType, &StateIds::TraceGainType },     { &Trace::Notes, &StateIds::TraceNotes },
    { &Trace::Amplifier, &StateIds::TraceAmplifier },   { &Trace::Cabinet, &StateIds::TraceCabinet },
    { &Trace::Microphone, &StateIds::TraceMicrophone }, { &Trace::Stomp, &StateIds::TraceStomp },
};

// The trace types that have a merged form, with it.
const std::pair<const juce::String*, const juce::String*> mergedTraceTypes[] = {
    { &Trace::TypeAmp, &Trace::TypeMergedAmp },
    { &Trace::TypeAmpCab, &Trace::TypeMergedAmpCab },
    { &Trace::TypeStompAmp, &Trace::TypeMergedStompAmp },
    { &Trace::TypeStompAmpCab, &Trace::TypeMergedStompAmpCab },
};

juce::String textOf(const Ferrox::Variant& value)
{
    return value.isString() ? value.getStringReference().toJuceString() : juce::String();
}

juce::String metadataText(const Ferrox::Program& program, const Ferrox::String& key)
{
    return textOf(program.getMetadata(key));
}

juce::String metadataText(const Ferrox::Program& program, const juce::String& key)
{
    return textOf(program.getMetadata(Ferrox::String(key)));
}

Ferrox::Variant programToJSON(const Ferrox::Program& program)
{
    Ferrox::Variant object(Ferrox::Variant::Type::object);
    program.writeToJSON(object);
    return object;
}

/** The first child "<name>", "<name> (2)", ... of a folder that does not exist. */
juce::File freeChild(const juce::File& parent, const juce::String& name)
{
    const juce::File first = parent.getChildFile(name);
    if (!first.exists())
        return first;
    for (int i = 2;; ++i)
        if (const juce::File next = parent.getChildFile(name + " (" + juce::String(i) + ")"); !next.exists())
            return next;
}

juce::Array<juce::File> sortedChildren(const juce::File& folder)
{
    auto children = folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    std::sort(children.begin(), children.end(),
              [](const juce::File& a, const juce::File& b)
              {
                  if (a.isDirectory() != b.isDirectory())
                      return a.isDirectory();
                  return a.getFileName().compareIgnoreCase(b.getFileName()) < 0;
              });
    return children;
}

} // namespace

//==============================================================================
NeuralTraceManager::RegisterTracesThread::RegisterTracesThread(NeuralTraceManager& m)
    : juce::Thread("RegisterUserTracesThread")
    , manager(m)
{
}

NeuralTraceManager::RegisterTracesThread::~RegisterTracesThread()
{
    stopThread(-1);
}

void NeuralTraceManager::RegisterTracesThread::run()
{
    manager.registerUserTraces();
}

//==============================================================================
NeuralTraceManager::NeuralTraceManager()
    : NeuralTraceManager(PluginProperties::getInstance().getTracerTracesFolder(),
                         PluginProperties::getInstance().getUserTracesFolder(), std::make_shared<OfflineAccount>())
{
}

NeuralTraceManager::NeuralTraceManager(Ferrox::juce_ext::AudioApplication& banksWriter)
    : NeuralTraceManager(PluginProperties::getInstance().getTracerTracesFolder(),
                         PluginProperties::getInstance().getUserTracesFolder(), std::make_shared<OfflineAccount>(),
                         &banksWriter)
{
}

NeuralTraceManager::NeuralTraceManager(const juce::File& traces, const juce::File& legacy,
                                       std::shared_ptr<OnlineAccount> onlineAccount,
                                       Ferrox::juce_ext::AudioApplication* banksWriter)
    : ProgramManager(traceBanks, traces, "qrvtrc", "Trace")
    , traceBanks(PluginProperties::getInstance(), banksWriter)
    , fullTemplate("Default", 201, fullModel)
    , traceTemplate("Default", (int)std::size(traceParameters), {})
    , tracesFolder(traces)
    , legacyFolder(legacy)
    , account(std::move(onlineAccount))
{
    jassert(account != nullptr);
    selectNeighbourOnDelete = false;

    const Ferrox::ParameterRange unit { 0.0f, 1.0f };
    for (int i = 0; i < (int)std::size(traceParameters); ++i)
        traceTemplate.addParameter(i, traceParameters[i].name, traceParameters[i].defaultValue, unit);
    for (const auto* key : traceTextKeys)
        traceTemplate.addMetadata(
            *key, Ferrox::Variant(
                      Ferrox::String(*key == Trace::TonestackModel ? Trace::DefaultTonestackModel : Trace::Empty)));
    traceTemplate.addMetadata(Trace::CabMatchingAudioFileStartTime, Ferrox::Variant(0.088));
    traceTemplate.addMetadata(Trace::CabMatchingAudioFileEndTime, Ferrox::Variant(0.335));
    for (const auto* key : traceTextKeysAfterTimes)
        traceTemplate.addMetadata(*key, Ferrox::Variant(Ferrox::String(Trace::Empty)));
    traceTemplate.storeDefaults();

    nonMirroredKeys = { Ferrox::MetadataKeys::routing,           Ferrox::MetadataKeys::profileReference,
                        Ferrox::MetadataKeys::profileName,       Ferrox::MetadataKeys::profilePack,
                        Ferrox::MetadataKeys::midiBindings,      Ferrox::MetadataKeys::tracerAmpTrace,
                        Ferrox::MetadataKeys::tracerStomp1Trace, Ferrox::MetadataKeys::tracerStomp2Trace,
                        Ferrox::MetadataKeys::tracerStomp3Trace };
}

NeuralTraceManager::~NeuralTraceManager()
{
    stopRegisterTraces();
}

void NeuralTraceManager::initDefaultBank(const Ferrox::Program& processorProgram)
{
    fullTemplate = processorProgram;
    fullTemplate.setModel(fullModel);
    fullTemplate.setMetadata(StateIds::AmpType, Ferrox::Variant(StateIds::TracerAmp));
    for (const auto* key :
         { &StateIds::ProfilePack, &StateIds::ProfileName, &StateIds::ProfileReference, &StateIds::Routing,
           &StateIds::TracerAmpExternalCabIR1, &StateIds::TracerAmpExternalCabIR2 })
        fullTemplate.setMetadata(*key, Ferrox::Variant(Ferrox::String("")));
    fullTemplate.setMetadata(StateIds::MidiBindings, Ferrox::Variant());
    auto scope = traceBanks.lock();
    auto& banks = traceBanks.write(scope);
    banks.addOrReplaceProgramBank(Ferrox::ProgramBank("Default", fullTemplate, PluginProperties::getInstance()), true);
    banks.setCurrentProgramBankIndex(banks.indexOfProgramBank("Default"));
}

//==============================================================================
void NeuralTraceManager::startRegisterTraces()
{
    stopRegisterTraces();
    registrationThread = std::make_unique<RegisterTracesThread>(*this);
    registrationThread->startThread();
}

void NeuralTraceManager::stopRegisterTraces()
{
    if (registrationThread == nullptr)
        return;
    registrationThread->stopThread(registrationStopTimeoutMs);
    registrationThread.reset();
}

void NeuralTraceManager::migrateLegacyFolder()
{
    // Once only: a second pass after a failed delete of the older folder would replace the current traces
    // with its stale copy.
    const juce::File marker = tracesFolder.getSiblingFile(migrationMarkerName);
    if (!legacyFolder.isDirectory() || marker.exists())
        return;

    const juce::File parent = tracesFolder.getParentDirectory();
    (void)legacyFolder.copyDirectoryTo(freeChild(parent, legacyFolder.getFileName() + " (Legacy)"));
    if (tracesFolder.isDirectory())
        if (tracesFolder.copyDirectoryTo(freeChild(parent, tracesFolder.getFileName() + " (Old)")))
            (void)tracesFolder.deleteRecursively();
    if (legacyFolder.copyDirectoryTo(tracesFolder))
    {
        (void)marker.replaceWithText("The older trace folder was moved here.\n");
        (void)legacyFolder.deleteRecursively();
    }
}

void NeuralTraceManager::registerUserTraces()
{
    int expected = 0;
    if (!registrationState.compare_exchange_strong(expected, 1))
        return;

    migrateLegacyFolder();
    loadTraceBanks(tracesFolder, "." + traceExtension, defaultName, fullTemplate);

    // The recorded selection is applied before the banks are published, under the lock that the name forms of
    // selection take, so no selection from the message thread overlaps it. The writer scope comes first: a
    // selection on the message thread takes the pending lock inside one.
    auto scope = traceBanks.lock();
    // What a writer kept meanwhile goes into the program current before the selection, as it would have had
    // registration ended before it arrived.
    if (onBanksPublished)
        onBanksPublished(scope);
    const juce::ScopedLock scoped(pendingLock);
    if (pendingBankName.isNotEmpty())
    {
        applyBankSelection(pendingBankName, false);
        applyProgramSelection(pendingProgramName, false);
    }
    registrationState.store(2);
}

void NeuralTraceManager::loadTraceBanks(const juce::File& folder, const juce::String& extension,
                                        const juce::String& bankName, const Ferrox::Program& defaultProgram)
{
    const auto& descriptor = PluginProperties::getInstance();
    // Read off the writer lock into banks of its own, then published whole under it.
    Ferrox::ProgramBankAggregator loaded(descriptor);
    loaded.addOrReplaceProgramBank(Ferrox::ProgramBank("Default", defaultProgram, descriptor), true);

    if (folder.isDirectory())
    {
        for (const auto& bankFolder : sortedChildren(folder))
        {
            if (!bankFolder.isDirectory() || bankFolder.isHidden() || bankFolder.getFileName().startsWithChar('.'))
                continue;
            const Ferrox::String folderName(bankFolder.getFileName());
            Ferrox::ProgramBank bank(folderName, defaultProgram, descriptor);
            std::vector<std::pair<Ferrox::String, int>> versions;
            for (const auto& file : sortedChildren(bankFolder))
            {
                if (!file.existsAsFile() || file.getFileExtension() != extension)
                    continue;
                const juce::String text = Ferrox::readOutsideText(file, maxTraceFileBytes);
                Ferrox::Variant json;
                if (!text.startsWithChar('{') || !Ferrox::JSON::parse(Ferrox::String(text), json).ok)
                    continue;
                Ferrox::dropControlCharacters(json);
                Ferrox::Program program(defaultProgram);
                if (!program.readFromJSON(upgradeLegacyTraceJSON(json), nullptr).ok)
                    continue;
                const Ferrox::String fileName(file.getFileNameWithoutExtension());
                if (!(program.getName() == fileName))
                    program.setName(fileName);
                if (!(program.getBankName() == folderName))
                    program.setBankName(folderName);
                versions.emplace_back(program.getName(), program.getVersion());
                bank.addOrReplaceProgram(program, false);
            }
            bank.sortPrograms();
            const int added = loaded.addOrReplaceProgramBank(bank, false);
            // Adding a program stamps the bank's version; each keeps the one its file gave.
            if (auto* stored = loaded.getProgramBank(added))
                for (const auto& [name, version] : versions)
                    if (auto* p = stored->getProgram(stored->indexOfProgram(name)))
                        p->setBank(p->getBankName(), version);
        }

        if (const int index = loaded.indexOfProgramBank(Ferrox::String(bankName)); index >= 0)
            loaded.setCurrentProgramBankIndex(index);
    }
    {
        // Published whole rather than assigned or swapped in place: a reader on another thread finds the old banks
        // or the new ones, never none, and a reference it took into the old ones stays valid.
        auto published = std::make_unique<Ferrox::ProgramBankAggregator>(descriptor);
        published->swap(loaded);
        auto scope = traceBanks.lock();
        replacedBanks = traceBanks.publish(std::move(published), scope);
    }
    if (folder.isDirectory())
        claimUserTraces();
    postChangeMessage(2, -1, -1, -1, -1, -1);
}

void NeuralTraceManager::setAccount(std::shared_ptr<OnlineAccount> newAccount)
{
    jassert(newAccount != nullptr);
    if (newAccount != nullptr)
        account = std::move(newAccount);
}

void NeuralTraceManager::claimUserTraces()
{
    const juce::String id = account->getLoggedUserId();
    const juce::String name = account->getLoggedUserName();
    for (int b = 0; b < traceBanks.read().getNumProgramBanks(); ++b)
    {
        const auto* bank = traceBanks.read().getProgramBank(b);
        if (bank->getName() == Ferrox::String(defaultName))
            continue;
        for (int j = 0; j < bank->getNumPrograms(); ++j)
        {
            const auto* program = bank->getProgram(j);
            if (program->getName() == Ferrox::String(defaultName))
                continue;
            const juce::String owner = metadataText(*program, StateIds::TraceUserId);
            if (owner.isEmpty() ||
                (id.isNotEmpty() && owner == id && metadataText(*program, StateIds::TraceUserName) != name))
                (void)overwriteProgram(b, j, 0);
        }
    }
    postChangeMessage(1, -1, -1, -1, -1, -1);
}

//==============================================================================
Ferrox::Variant NeuralTraceManager::upgradeLegacyTraceJSON(const Ferrox::Variant& value) const
{
    if (!value.isObject() || !value.getObjectReference().contains("Model") ||
        !value.getObjectReference().getValue("Model").isNull())
        return value;
    Ferrox::Program trace(traceTemplate);
    if (!trace.readFromJSON(value, nullptr).ok)
        return value;
    return programToJSON(makeFullProgramFromTrace(trace));
}

Ferrox::Program NeuralTraceManager::makeFullProgramFromTrace(const Ferrox::Program& trace) const
{
    Ferrox::Program full(fullTemplate);
    full.setName(trace.getName());
    full.setReadOnly(trace.isReadOnly());
    full.setCopyable(trace.isCopyable());
    full.setBank(trace.getBankName(), trace.getVersion());
    for (const auto& [from, to] : copiedKeys)
        full.setMetadata(*to, trace.getMetadata(Ferrox::String(*from)));
    full.setMetadata(StateIds::TracerAmpTrace, programToJSON(trace));
    return full;
}

Ferrox::Program NeuralTraceManager::rebuiltEmbeddedTrace(const Ferrox::Program& program, bool& valid) const
{
    Ferrox::Program trace(traceTemplate);
    const auto& embedded = program.getMetadata(StateIds::TracerAmpTrace);
    valid = embedded.isObject() && trace.readFromJSON(embedded, nullptr).ok;
    return trace;
}

void NeuralTraceManager::prepareNewProgram(Ferrox::Program& program)
{
    const Ferrox::String uuid(juce::Uuid().toString());
    program.setMetadata(StateIds::TraceUuid, Ferrox::Variant(uuid));
    if (isMergedTraceType(metadataText(program, StateIds::TraceType)))
        return;
    bool valid = false;
    auto trace = rebuiltEmbeddedTrace(program, valid);
    if (!valid)
        return;
    trace.setMetadata(Trace::TraceUuid, Ferrox::Variant(uuid));
    program.setMetadata(StateIds::TracerAmpTrace, programToJSON(trace));
}

void NeuralTraceManager::prepareProgramForStorage(Ferrox::Program& program)
{
    const juce::String id = account->getLoggedUserId();
    const juce::String name = account->getLoggedUserName();
    if (metadataText(program, StateIds::TraceUserId).isEmpty())
        program.setMetadata(StateIds::TraceUserId, Ferrox::Variant(Ferrox::String(id)));
    if (id.isNotEmpty() && metadataText(program, StateIds::TraceUserId) == id &&
        metadataText(program, StateIds::TraceUserName) != name)
        program.setMetadata(StateIds::TraceUserName, Ferrox::Variant(Ferrox::String(name)));

    if (isMergedTraceType(metadataText(program, StateIds::TraceType)))
        return;
    bool valid = false;
    auto trace = rebuiltEmbeddedTrace(program, valid);
    if (!valid)
        return;
    trace.setBank(program.getBankName(), program.getVersion());
    trace.setMetadata(Trace::PluginSavedWith, Ferrox::Variant(Ferrox::String("Qorvane Brevant")));
    if (metadataText(trace, Trace::UserId).isEmpty())
        trace.setMetadata(Trace::UserId, Ferrox::Variant(Ferrox::String(id)));
    if (id.isNotEmpty() && metadataText(trace, Trace::UserId) == id && metadataText(trace, Trace::User) != name)
        trace.setMetadata(Trace::User, Ferrox::Variant(Ferrox::String(name)));
    program.setMetadata(StateIds::TracerAmpTrace, programToJSON(trace));
}

//==============================================================================
juce::StringArray NeuralTraceManager::getFolderNames() const
{
    juce::StringArray names;
    for (int b = 0; b < traceBanks.read().getNumProgramBanks(); ++b)
        if (const auto& name = traceBanks.read().getProgramBank(b)->getName(); !(name == Ferrox::String(defaultName)))
            names.add(name.toJuceString());
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b) { return a.compareNatural(b, false) < 0; });
    return names;
}

juce::Result NeuralTraceManager::checkTraceUploadable(const Ferrox::Program& program, const std::string& userId) const
{
    const juce::String prefix = "Cannot upload Trace '" + program.getName().toJuceString();
    const juce::String user(userId);
    if (program.getModel().toJuceString() != fullModel)
        return juce::Result::fail(prefix + "' - incorrect program type.");
    if (textOf(program.getMetadata(StateIds::AmpType)) != StateIds::TracerAmp.toJuceString())
        return juce::Result::fail(prefix + "' - incorrect amp type.");
    if (const auto owner = metadataText(program, StateIds::TraceUserId); owner.isNotEmpty() && owner != user)
        return juce::Result::fail(prefix + "' - it was originally made by another user.");

    for (const auto* key : { &StateIds::TracerAmpTrace, &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                             &StateIds::TracerStomp3Trace })
    {
        const auto& embedded = program.getMetadata(*key);
        if (!embedded.isObject())
            continue;
        Ferrox::Program trace(embedded);
        if (const auto owner = metadataText(trace, Trace::UserId); owner.isNotEmpty() && owner != user)
            return juce::Result::fail(prefix + "' - it contains a Trace made by another user.");
    }

    auto externalAndOn = [&program](const Ferrox::String& modeKey, const char* statusName)
    {
        const int index = program.indexOfParameter(statusName);
        return textOf(program.getMetadata(modeKey)) == StateIds::TracerAmpCabIRModeExternal.toJuceString() &&
               index >= 0 && program.getParameterValue(index) > 0.5f;
    };
    if (externalAndOn(StateIds::TracerAmpCabIRMode1, "CabStatus") ||
        externalAndOn(StateIds::TracerAmpCabIRMode2, "Cab2Status"))
        return juce::Result::fail(prefix + "' - it contains one or more external cabinet IRs.");
    return juce::Result::ok();
}

bool NeuralTraceManager::isMergedTraceType(const juce::String& type)
{
    for (const auto& [base, merged] : mergedTraceTypes)
        if (type == *merged)
            return true;
    return false;
}

juce::String NeuralTraceManager::toMergedTraceType(const juce::String& type)
{
    for (const auto& [base, merged] : mergedTraceTypes)
        if (type == *base)
            return *merged;
    return type;
}

juce::String NeuralTraceManager::fromMergedTraceType(const juce::String& type)
{
    for (const auto& [base, merged] : mergedTraceTypes)
        if (type == *merged)
            return *base;
    return type;
}

const Ferrox::TracerIds::TonestackModelInfo& NeuralTraceManager::lookupTonestackModel(const Ferrox::Program& program)
{
    return lookupTonestackModelByKey(metadataText(program, Trace::TonestackModel));
}

const Ferrox::TracerIds::TonestackModelInfo& NeuralTraceManager::lookupTonestackModelByKey(const juce::String& key)
{
    return Ferrox::TracerIds::findTonestackModel(key);
}

//==============================================================================
void NeuralTraceManager::selectProgramBank(int index, bool force)
{
    ProgramManager::selectProgramBank(index, force);
}

void NeuralTraceManager::selectProgramBank(const juce::String& name, bool force)
{
    {
        const juce::ScopedLock scoped(pendingLock);
        if (registrationState.load() != 2)
        {
            pendingBankName = name;
            return;
        }
    }
    applyBankSelection(name, force);
}

void NeuralTraceManager::applyBankSelection(const juce::String& name, bool force)
{
    const auto& banks = traceBanks.read();
    const int index = banks.indexOfProgramBank(Ferrox::String(name));
    ProgramManager::selectProgramBank(index >= 0 ? index : banks.indexOfProgramBank("Default"), force);
}

void NeuralTraceManager::selectProgram(int index, bool force)
{
    ProgramManager::selectProgram(index, force);
}

void NeuralTraceManager::selectProgram(const juce::String& name, bool force)
{
    {
        const juce::ScopedLock scoped(pendingLock);
        if (registrationState.load() != 2)
        {
            pendingProgramName = name;
            return;
        }
    }
    applyProgramSelection(name, force);
}

void NeuralTraceManager::applyProgramSelection(const juce::String& name, bool force)
{
    auto scope = traceBanks.lock();
    const auto* bank = traceBanks.read().getCurrentProgramBank();
    if (bank == nullptr)
        return;
    if (const int index = bank->indexOfProgram(Ferrox::String(name)); index >= 0)
    {
        ProgramManager::selectProgram(index, force);
        return;
    }
    ProgramManager::selectProgram(bank->indexOfProgram("Default"), force);
    ProgramManager::selectProgramBank(traceBanks.read().indexOfProgramBank("Default"), force);
}
