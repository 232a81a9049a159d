/*
 * Keeps user traces as programs in banks, one bank per folder on disk, and converts older bare
 * traces into full programs that embed the trace as JSON. A registration thread migrates the older
 * folder, reads the trace files into banks of its own, publishes them in one step, and then
 * rewrites traces that lack an owner or carry an outdated user name. registrationState goes from 0
 * (idle) through 1 (running) to 2 (done). Until it is 2, selections by name are only recorded;
 * registration applies them at its end. Where both locks are needed, the bank writer scope comes
 * before pendingLock.
 */
#include "content/NeuralTraceManager.h"

#include "core/JSON.h"
#include "core/OutsideText.h"
#include "core/SeededHash.h"
#include "core/WholeFile.h"
#include "framework/MetadataKeys.h"
#include "framework/ParameterRange.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"
#include "neural_tracer/identifiers/TracerIds.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
namespace Trace = Ferrox::TracerIds::Trace;

const juce::String& fullModel = Trace::FullNeuralTraceModel;
const juce::String defaultName { "Default" };
// A trace file holds a model of a few hundred kilobytes; anything far bigger is not one.
constexpr std::int64_t maxTraceFileBytes = std::int64_t(64) << 20;

// One parameter of a single trace; the constructor gives each of them the range 0 to 1.
struct TraceParameter
{
    const char* name;
    float defaultValue;
};

// The position in this table is the parameter's index in traceTemplate, so inserting or moving a
// row renumbers the rows after it.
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
// Kept apart from the first list because the two matching times are added between them, and the
// creation order has to hold.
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

// A value that is not a string reads as empty, so callers treat missing and mistyped metadata
// alike.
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
    // With "Traces (Old)" taken, the next candidate is "Traces (Old) (2)", then "Traces (Old)
    // (3)", so an earlier backup is not written over.
    const juce::File first = parent.getChildFile(name);
    if (!first.exists())
        return first;
    for (int i = 2;; ++i)
        if (const juce::File next = parent.getChildFile(name + " (" + juce::String(i) + ")"); !next.exists())
            return next;
}

/** A folder's children, folders first, each group by name ignoring case; every child's kind is read once. */
std::vector<juce::File> sortedChildren(const juce::File& folder)
{
    // Name and kind are stored beside the file so that the comparison in the sort needs no disk
    // access and gives the same answer throughout, even if the folder changes meanwhile.
    struct Child
    {
        juce::File file;
        juce::String name;
        bool isFolder;
    };
    std::vector<Child> children;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        children.push_back({ file, file.getFileName(), file.isDirectory() });
    std::sort(children.begin(), children.end(),
              [](const Child& a, const Child& b)
              {
                  if (a.isFolder != b.isFolder)
                      return a.isFolder;
                  return a.name.compareIgnoreCase(b.name) < 0;
              });
    std::vector<juce::File> files;
    files.reserve(children.size());
    for (auto& child : children)
        files.push_back(std::move(child.file));
    return files;
}

/** Positions by name key (a lower-cased name: String::equalsIgnoreCase's rule), placed by the process's keyed
    hash so that names from files cannot be made to collide. Counts the key comparisons it makes. */
class NameIndex
{
public:
    // The table keeps a pointer to probeCount and writes through it on each comparison, so the
    // counter must outlive the index.
    explicit NameIndex(std::int64_t& probeCount)
        : table(16, Hash {}, Equal { &probeCount })
    {
    }

    /** The position already stored for `key`; -1 after storing `position` for it. */
    int findOrAdd(const Ferrox::String& key, int position)
    {
        // try_emplace leaves an existing entry as it is, so a repeated key keeps reporting the
        // position it was first stored with.
        const auto [entry, added] = table.try_emplace(key, position);
        return added ? -1 : entry->second;
    }

private:
    struct Hash
    {
        std::size_t operator()(const Ferrox::String& key) const noexcept
        {
            return static_cast<std::size_t>(Ferrox::seededHash(key));
        }
    };
    struct Equal
    {
        std::int64_t* probes;
        bool operator()(const Ferrox::String& a, const Ferrox::String& b) const noexcept
        {
            ++*probes;
            return a == b;
        }
    };
    std::unordered_map<Ferrox::String, int, Hash, Equal> table;
};

/** One trace of a folder being read: the program, its name key and whether a file gave it (its version kept). */
struct ReadTrace
{
    // Held by pointer so that the bank takes the object itself: a copy would hold every trace twice.
    std::unique_ptr<Ferrox::Program> program;
    // The lower-cased name, used both to find duplicates and to sort.
    Ferrox::String key;
    // False only for the template that opens each bank; a file of the same name replaces the whole
    // record and makes it true.
    bool fromFile;
};

} // namespace

//==============================================================================
NeuralTraceManager::RegisterTracesThread::RegisterTracesThread(NeuralTraceManager& m)
    : Ferrox::Thread(Ferrox::String("RegisterUserTracesThread"), nullptr)
    , manager(m)
{
}

NeuralTraceManager::RegisterTracesThread::~RegisterTracesThread()
{
    // run() works through the manager reference, so the thread must have ended before this object
    // goes.
    stopThread(-1);
}

void NeuralTraceManager::RegisterTracesThread::run()
{
    // The stop request reaches the loader as a callback, which it polls between folders and files;
    // a file already being read is finished first.
    manager.registerUserTraces([this] { return threadShouldExit(); });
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

// Builds the two templates that conversions start from: fullTemplate for whole programs and
// traceTemplate for single traces. The base class is constructed before the traceBanks member, so
// it can only keep the reference it is given here, not use it yet.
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
    // The texts start out empty except the tonestack model, which gets its default model.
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
    // The thread uses the banks, templates and account of this object, so it has to end before any
    // member is destroyed.
    stopRegisterTraces();
}

// Derives the template of full programs from the processor's own program and puts it alone into
// the "Default" bank. Call it before registration starts: the loader reads fullTemplate on its own
// thread without a lock.
void NeuralTraceManager::initDefaultBank(const Ferrox::Program& processorProgram)
{
    fullTemplate = processorProgram;
    fullTemplate.setModel(fullModel);
    fullTemplate.setMetadata(StateIds::AmpType, Ferrox::Variant(StateIds::TracerAmp));
    // Texts of the processor's current state are cleared so that programs made from the template
    // do not inherit its profile, routing or external impulse responses.
    for (const auto* key :
         { &StateIds::ProfilePack, &StateIds::ProfileName, &StateIds::ProfileReference, &StateIds::Routing,
           &StateIds::TracerAmpExternalCabIR1, &StateIds::TracerAmpExternalCabIR2 })
        fullTemplate.setMetadata(*key, Ferrox::Variant(Ferrox::String("")));
    fullTemplate.setMetadata(StateIds::MidiBindings, Ferrox::Variant());
    auto scope = traceBanks.lock();
    auto& banks = traceBanks.write(scope);
    banks.addOrReplaceProgramBank(Ferrox::ProgramBank("Default", fullTemplate, PluginProperties::getInstance()), true);
    // The index is looked up after the bank was added, under the same scope, so it cannot refer to
    // another bank.
    banks.setCurrentProgramBankIndex(banks.indexOfProgramBank("Default"));
}

//==============================================================================
void NeuralTraceManager::startRegisterTraces()
{
    // An earlier thread is joined first, so two never run together. After a completed registration
    // the new thread returns at once, because the state stays 2.
    stopRegisterTraces();
    registrationThread = std::make_unique<RegisterTracesThread>(*this);
    registrationThread->startThread();
}

void NeuralTraceManager::stopRegisterTraces()
{
    // Also reached from the destructor and from startRegisterTraces, where there may be no thread
    // yet.
    if (registrationThread == nullptr)
        return;
    // Never killed: a thread cut short in a file would leave the banks and the writer scope half changed.
    (void)registrationThread->stopThread(-1);
    registrationThread.reset();
}

// Moves the older trace folder into the place of the current one, after copying both aside. It
// runs on the registration thread before any trace is read, so the loader finds the folder in its
// final form.
void NeuralTraceManager::migrateLegacyFolder()
{
    // Once only: a second pass after a failed delete of the older folder would replace the current traces
    // with its stale copy.
    const juce::File marker = tracesFolder.getSiblingFile(migrationMarkerName);
    // No older folder means nothing to move; an existing marker means that an earlier pass has
    // already copied it.
    if (!legacyFolder.isDirectory() || marker.exists())
        return;

    const juce::File parent = tracesFolder.getParentDirectory();
    (void)legacyFolder.copyDirectoryTo(freeChild(parent, legacyFolder.getFileName() + " (Legacy)"));
    // The current folder is deleted only once its copy has succeeded.
    if (tracesFolder.isDirectory())
        if (tracesFolder.copyDirectoryTo(freeChild(parent, tracesFolder.getFileName() + " (Old)")))
            (void)tracesFolder.deleteRecursively();
    // Marker and deletion both depend on a successful copy. After a failed one the older folder
    // stays and, without a marker, the next registration tries again.
    if (legacyFolder.copyDirectoryTo(tracesFolder))
    {
        (void)marker.replaceWithText("The older trace folder was moved here.\n");
        (void)legacyFolder.deleteRecursively();
    }
}

// Body of the registration thread: migrate, load and publish, then apply what was selected in the
// meantime.
void NeuralTraceManager::registerUserTraces(const ShouldStop& shouldStop)
{
    int expected = 0;
    // Only the change from 0 to 1 lets a caller through; while another registration runs, or after
    // one has finished, the call does nothing.
    if (!registrationState.compare_exchange_strong(expected, 1))
        return;

    migrateLegacyFolder();
    if (!loadTraceBanks(tracesFolder, "." + traceExtension, defaultName, fullTemplate, shouldStop))
    {
        // A false result means that the load was stopped before publishing. Going back to 0 lets a
        // later start begin again.
        registrationState.store(0);
        return;
    }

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
        // The apply forms are called directly, since the state is still 1 and the public name
        // forms would only record the names again. The bank goes first because the program name is
        // looked up in the current bank.
        applyBankSelection(pendingBankName, false);
        applyProgramSelection(pendingProgramName, false);
    }
    // Set while pendingLock is still held. A selection from another thread therefore either was
    // recorded before this point and has been applied above, or sees 2 and applies itself; none
    // falls in between.
    registrationState.store(2);
}

// Reads each subfolder as a bank and each trace file in it as a program, then replaces the
// published banks. False means that it was stopped before publishing and the old banks remain. A
// missing folder is no failure: it publishes the "Default" bank alone.
bool NeuralTraceManager::loadTraceBanks(const juce::File& folder, const juce::String& extension,
                                        const juce::String& bankName, const Ferrox::Program& defaultProgram,
                                        const ShouldStop& shouldStop)
{
    // An empty callback counts as never stopping.
    const auto stopping = [&shouldStop] { return shouldStop && shouldStop(); };
    const auto& descriptor = PluginProperties::getInstance();
    std::int64_t probes = 0;
    // Read off the writer lock into banks of its own, then published whole under it.
    Ferrox::ProgramBankAggregator loaded(descriptor);
    loaded.addOrReplaceProgramBank(Ferrox::ProgramBank("Default", defaultProgram, descriptor), true);

    if (folder.isDirectory())
    {
        for (const auto& bankFolder : sortedChildren(folder))
        {
            if (stopping())
                return false;
            // Files lying directly in the traces folder belong to no bank and are skipped, as are
            // hidden folders and those whose name starts with a dot.
            if (!bankFolder.isDirectory() || bankFolder.isHidden() || bankFolder.getFileName().startsWithChar('.'))
                continue;
            const Ferrox::String folderName(bankFolder.getFileName());

            // The bank's template is its first member until a file of its name replaces it in place.
            std::vector<ReadTrace> traces;
            // Position 0 is reserved for the template. If it is named "Default", a file "Default"
            // or "default" finds its key there and takes its place instead of being added.
            traces.push_back(
                { std::make_unique<Ferrox::Program>(defaultProgram), defaultProgram.getName().toLowerCase(), false });
            NameIndex byName(probes);
            (void)byName.findOrAdd(traces.front().key, 0);
            for (const auto& file : sortedChildren(bankFolder))
            {
                if (stopping())
                    return false;
                // The extension is compared with letter case, and a folder that happens to carry
                // it is not taken for a trace.
                if (file.getFileExtension() != extension || !file.existsAsFile())
                    continue;
                const juce::String text = Ferrox::readOutsideText(file, maxTraceFileBytes);
                Ferrox::Variant json;
                // The text must begin with the brace itself, so an empty or unrelated file is
                // dropped before the parser runs. A bad file costs only itself; the loop goes on
                // with the next.
                if (!text.startsWithChar('{') || !Ferrox::JSON::parse(Ferrox::String(text), json).ok)
                    continue;
                Ferrox::dropControlCharacters(json);
                auto program = std::make_unique<Ferrox::Program>(defaultProgram);
                // Older bare traces are turned into full programs first; JSON in the current form
                // passes through the upgrade unchanged.
                if (!program->readFromJSON(upgradeLegacyTraceJSON(json), nullptr).ok)
                    continue;
                // File and folder names overrule the names stored inside the file, so renaming or
                // moving a trace on disk takes effect at the next load.
                const Ferrox::String fileName(file.getFileNameWithoutExtension());
                if (!(program->getName() == fileName))
                    program->setName(fileName);
                if (!(program->getBankName() == folderName))
                    program->setBankName(folderName);
                Ferrox::String key = fileName.toLowerCase();
                // The position offered is the one push_back would fill. Where the file system
                // tells case apart, "Crunch" may get position 1; "crunch" then finds 1, replaces
                // that trace and leaves the count at 2. The later file wins.
                if (const int earlier = byName.findOrAdd(key, (int)traces.size()); earlier >= 0)
                    traces[(size_t)earlier] = { std::move(program), std::move(key), true };
                else
                    traces.push_back({ std::move(program), std::move(key), true });
            }

            // The keys are unique, so this is the order of sortPrograms() (names compared ignoring case).
            std::vector<ReadTrace*> order;
            // Sorting pointers leaves the records in place. They point into traces, which must not
            // grow from here on.
            order.reserve(traces.size());
            for (auto& trace : traces)
                order.push_back(&trace);
            std::sort(order.begin(), order.end(), [](const ReadTrace* a, const ReadTrace* b)
                      { return std::strcmp(a->key.toUTF8(), b->key.toUTF8()) < 0; });
            // Finds where the first record ended up, be it the template or the file that replaced
            // it; that place becomes the bank's current program.
            const auto current = std::find(order.begin(), order.end(), &traces.front());

            // Filled in place, taking the traces themselves: a copy would hold each twice. Its
            // own copy of the template goes, since the template joins the traces in its sorted place.
            const int added =
                loaded.addOrReplaceProgramBank(Ferrox::ProgramBank(folderName, defaultProgram, descriptor), false);
            auto* stored = loaded.getProgramBank(added);
            if (stored == nullptr)
                continue;
            // Without this the bank would hold the template twice, or keep it beside the file that
            // replaced it.
            stored->removeProgram(0);
            // Each trace keeps the version its file gave; the template takes the bank's.
            std::vector<int> versions;
            std::vector<std::unique_ptr<Ferrox::Program>> members;
            versions.reserve(order.size());
            members.reserve(order.size());
            for (auto* trace : order)
            {
                // The version is read before the next line moves the program out and leaves the
                // pointer null.
                versions.push_back(trace->fromFile ? trace->program->getVersion() : stored->getVersion());
                members.push_back(std::move(trace->program));
            }
            (void)stored->addOrReplacePrograms(std::move(members));
            (void)stored->setCurrentProgramIndex((int)(current - order.begin()));
            // Storing the members may stamp them with the bank's version, so the saved ones are
            // put back. Matching by index relies on sorted, unique names keeping their order in
            // the bank.
            for (int i = 0; i < (int)order.size(); ++i)
                if (auto* p = stored->getProgram(i))
                    p->setBank(folderName, versions[(size_t)i]);
        }

        if (const int index = loaded.indexOfProgramBank(Ferrox::String(bankName)); index >= 0)
            loaded.setCurrentProgramBankIndex(index);
    }
    lastLoadNameProbes.store(probes);
    // Last chance to stop without effect: past this point the new banks are published and the
    // result is true.
    if (stopping())
        return false;
    {
        // Published whole rather than assigned or swapped in place: a reader on another thread finds the old banks
        // or the new ones, never none, and a reference it took into the old ones stays valid.
        auto published = std::make_unique<Ferrox::ProgramBankAggregator>(descriptor);
        published->swap(loaded);
        auto scope = traceBanks.lock();
        // The replaced banks are kept in replacedBanks, which is what keeps references into them
        // valid; the next load overwrites that member.
        replacedBanks = traceBanks.publish(std::move(published), scope);
    }
    // Runs after publishing, with the scope above released, because it works on the published
    // banks and writes files through overwriteProgram.
    if (folder.isDirectory())
        claimUserTraces(shouldStop);
    postChangeMessage(2, -1, -1, -1, -1, -1);
    return true;
}

// A null account is ignored and the old one stays, since other methods use account without testing
// it. Registration reads it without a lock, so set it before the thread starts.
void NeuralTraceManager::setAccount(std::shared_ptr<OnlineAccount> newAccount)
{
    jassert(newAccount != nullptr);
    if (newAccount != nullptr)
        account = std::move(newAccount);
}

// Rewrites traces whose owner is empty, and traces of the logged-in user that carry another user
// name. With id "7" and name "B", a trace owned by "7" under name "A" is rewritten, while one
// owned by "8" is left alone. Stopping midway is harmless to the order of work: the next pass
// tests each trace afresh.
void NeuralTraceManager::claimUserTraces(const ShouldStop& shouldStop)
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
            if (shouldStop && shouldStop())
                return;
            const auto* program = bank->getProgram(j);
            // The template standing in each bank is no user trace and must not be written out as
            // one.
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
    // An older trace is recognised by a "Model" entry that is present but null. Without the entry,
    // or with a value in it, the JSON is taken as current and returned unchanged.
    if (!value.isObject() || !value.getObjectReference().contains("Model") ||
        !value.getObjectReference().getValue("Model").isNull())
        return value;
    Ferrox::Program trace(traceTemplate);
    // If it cannot be read as a trace, the input goes back as it came, and the caller's own
    // reading decides about it.
    if (!trace.readFromJSON(value, nullptr).ok)
        return value;
    return programToJSON(makeFullProgramFromTrace(trace));
}

// Wraps a single trace in a copy of fullTemplate. The name, flags, bank and version carry over,
// the descriptive texts are copied to the program's own keys, and the complete trace is embedded
// as JSON. Texts therefore exist twice, which is why the prepare methods update both places.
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

// Reads the embedded amp trace back into a program of its own. When valid comes back false the
// result must not be used, as it is the bare template or only partly read.
Ferrox::Program NeuralTraceManager::rebuiltEmbeddedTrace(const Ferrox::Program& program, bool& valid) const
{
    Ferrox::Program trace(traceTemplate);
    const auto& embedded = program.getMetadata(StateIds::TracerAmpTrace);
    valid = embedded.isObject() && trace.readFromJSON(embedded, nullptr).ok;
    return trace;
}

// Gives a new program a fresh identity. The same identifier goes into the program and into its
// embedded trace, so the two still agree.
void NeuralTraceManager::prepareNewProgram(Ferrox::Program& program)
{
    const Ferrox::String uuid(juce::Uuid().toString());
    program.setMetadata(StateIds::TraceUuid, Ferrox::Variant(uuid));
    // For a merged type the embedded trace is left untouched; only the program itself gets the new
    // identifier.
    if (isMergedTraceType(metadataText(program, StateIds::TraceType)))
        return;
    bool valid = false;
    auto trace = rebuiltEmbeddedTrace(program, valid);
    if (!valid)
        return;
    trace.setMetadata(Trace::TraceUuid, Ferrox::Variant(uuid));
    program.setMetadata(StateIds::TracerAmpTrace, programToJSON(trace));
}

// Fills in ownership before a program is stored, first in the program's own metadata and then in
// the embedded trace. An owner that is already set is never changed.
void NeuralTraceManager::prepareProgramForStorage(Ferrox::Program& program)
{
    const juce::String id = account->getLoggedUserId();
    const juce::String name = account->getLoggedUserName();
    // The id is filled in before the name is compared, so a trace without an owner gets both in
    // one pass. With nobody logged in the id is empty, and the name is left alone.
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
    // The embedded trace follows the program's bank and version, so it stays in step after a move
    // to another bank.
    trace.setBank(program.getBankName(), program.getVersion());
    trace.setMetadata(Trace::PluginSavedWith, Ferrox::Variant(Ferrox::String("Qorvane Brevant")));
    // The embedded trace has its own owner and may differ from the program's, so it is tested by
    // itself under the same rule.
    if (metadataText(trace, Trace::UserId).isEmpty())
        trace.setMetadata(Trace::UserId, Ferrox::Variant(Ferrox::String(id)));
    if (id.isNotEmpty() && metadataText(trace, Trace::UserId) == id && metadataText(trace, Trace::User) != name)
        trace.setMetadata(Trace::User, Ferrox::Variant(Ferrox::String(name)));
    // trace is a separate copy, so its changes reach the program only by being written back here.
    program.setMetadata(StateIds::TracerAmpTrace, programToJSON(trace));
}

//==============================================================================
juce::StringArray NeuralTraceManager::getFolderNames() const
{
    juce::StringArray names;
    {
        // The names are copied out under the read lock, which ends with this block; sorting then
        // needs no lock.
        const auto reader = traceBanks.readLock();
        const auto& banks = traceBanks.read(reader);
        for (int b = 0; b < banks.getNumProgramBanks(); ++b)
            if (const auto& name = banks.getProgramBank(b)->getName(); !(name == Ferrox::String(defaultName)))
                names.add(name.toJuceString());
    }
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b) { return a.compareNatural(b, false) < 0; });
    return names;
}

// Returns the first reason against an upload, or ok. A trace without an owner passes the ownership
// tests; one with another owner fails them.
juce::Result NeuralTraceManager::checkTraceUploadable(const Ferrox::Program& program, const std::string& userId) const
{
    // The opening quote is closed by each reason below, so every new message has to begin with
    // one.
    const juce::String prefix = "Cannot upload Trace '" + program.getName().toJuceString();
    const juce::String user(userId);
    if (program.getModel().toJuceString() != fullModel)
        return juce::Result::fail(prefix + "' - incorrect program type.");
    if (textOf(program.getMetadata(StateIds::AmpType)) != StateIds::TracerAmp.toJuceString())
        return juce::Result::fail(prefix + "' - incorrect amp type.");
    if (const auto owner = metadataText(program, StateIds::TraceUserId); owner.isNotEmpty() && owner != user)
        return juce::Result::fail(prefix + "' - it was originally made by another user.");

    // The amp trace and the three stomp traces can come from different users, so each embedded one
    // is checked for its own owner. Slots that hold no object are empty and are skipped.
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

    // An external impulse response counts only while its cabinet is on: the mode must be external
    // and the status parameter above 0.5. A program without that parameter counts as off.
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

// Types without a merged form, and those already merged, come back unchanged, so applying it twice
// does no harm.
juce::String NeuralTraceManager::toMergedTraceType(const juce::String& type)
{
    for (const auto& [base, merged] : mergedTraceTypes)
        if (type == *base)
            return *merged;
    return type;
}

// Reverses toMergedTraceType; a type that is not merged comes back unchanged.
juce::String NeuralTraceManager::fromMergedTraceType(const juce::String& type)
{
    for (const auto& [base, merged] : mergedTraceTypes)
        if (type == *merged)
            return *base;
    return type;
}

// Reads the key used by single traces, so it expects a trace and not the full program around it.
// Missing metadata is looked up as an empty key.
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
    // Selection by index acts at once, even during registration; only the name forms wait.
    ProgramManager::selectProgramBank(index, force);
}

void NeuralTraceManager::selectProgramBank(const juce::String& name, bool force)
{
    {
        const juce::ScopedLock scoped(pendingLock);
        // State and recorded name share one lock with the end of registration, so a name cannot be
        // recorded after the pending ones were applied. A later name replaces an earlier one, and
        // force is not kept.
        if (registrationState.load() != 2)
        {
            pendingBankName = name;
            return;
        }
    }
    // Called with pendingLock released. It takes the writer scope, and registration takes that
    // scope before pendingLock; the opposite order here could deadlock the two threads.
    applyBankSelection(name, force);
}

void NeuralTraceManager::applyBankSelection(const juce::String& name, bool force)
{
    // Held across lookup and selection so that the index cannot go stale between them.
    // Registration calls in with its own scope open, so the lock must allow the same thread to
    // take it again.
    auto scope = traceBanks.lock();
    const auto& banks = traceBanks.write(scope);
    const int index = banks.indexOfProgramBank(Ferrox::String(name));
    // An unknown bank name, such as that of a folder since removed, falls back to the "Default"
    // bank.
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
    // As with banks, the lock is released first to keep the order of the two locks.
    applyProgramSelection(name, force);
}

// Looks the name up in the current bank only, so the wanted bank has to be selected beforehand.
void NeuralTraceManager::applyProgramSelection(const juce::String& name, bool force)
{
    auto scope = traceBanks.lock();
    const auto* bank = traceBanks.write(scope).getCurrentProgramBank();
    if (bank == nullptr)
        return;
    if (const int index = bank->indexOfProgram(Ferrox::String(name)); index >= 0)
    {
        ProgramManager::selectProgram(index, force);
        return;
    }
    // For an unknown name the current bank is first set to its "Default" program and only then
    // left for the "Default" bank. Swapped, the index found in the old bank would be applied to
    // the new one.
    ProgramManager::selectProgram(bank->indexOfProgram("Default"), force);
    ProgramManager::selectProgramBank(traceBanks.write(scope).indexOfProgramBank("Default"), force);
}
