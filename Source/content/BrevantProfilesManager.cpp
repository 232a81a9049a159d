/*
 * Builds a list of pack references from two folders, then loads banks, index rows and search
 * candidates on worker threads. Work on a pack follows one path: claim it by a state change under
 * its pack lock, read and parse the file with no lock of its own, then publish the result under
 * the manager lock. Downloads start as account broadcasts, run one at a time on a worker and come
 * back to the message thread, where the same register, index and load steps follow. The manager
 * lock may be held while a pack lock is taken, not the other way round.
 */
#include "content/BrevantProfilesManager.h"

#include "content/BrevantResourceLoader.h"
#include "content/PackFiles.h"
#include "content/PackInstaller.h"
#include "content/ProfileTemplate.h"
#include "content/ProgramManager.h"
#include "core/FerroxFile.h"
#include "framework/MetadataKeys.h"
#include "framework/PluginProperties.h"
#include "online/interfaces/HttpMessages.h"

#include <algorithm>
#include <mutex>

namespace
{

// Kept without the dot: the places that compare an extension or build a file name add it
// themselves.
const juce::String packExtension { "bvt" };
const juce::String corePackName { "Brevant Core Vol 01" };

// The metadata values that join the bank and program names in a preset's search keywords, in this order.
const char* const keywordKeys[] = { Ferrox::MetadataKeys::traceAmplifier,  Ferrox::MetadataKeys::traceCabinet,
                                    Ferrox::MetadataKeys::traceMicrophone, Ferrox::MetadataKeys::traceGuitar,
                                    Ferrox::MetadataKeys::tracePickup,     Ferrox::MetadataKeys::traceInstrumentType,
                                    Ferrox::MetadataKeys::traceGainType,   Ferrox::MetadataKeys::tracePedals,
                                    Ferrox::MetadataKeys::traceNotes };

// The comparison is case-sensitive, so "Name.bvt" counts as a pack and "Name.BVT" does not.
bool isPackFile(const juce::File& file)
{
    return file.existsAsFile() && file.getFileExtension() == "." + packExtension;
}

// A value of another type becomes an empty text, so a preset that lacks a key adds no word to its
// keywords.
juce::String textOf(const Ferrox::Variant& value)
{
    return value.isString() ? value.getStringReference().toJuceString() : juce::String();
}

} // namespace

/** Runs one download off the message thread and hands its result back there. */
class BrevantProfilesManager::PackDownloadThread : public Ferrox::Thread
{
public:
    PackDownloadThread(BrevantProfilesManager& m, const PackAnnouncement& a)
        : Ferrox::Thread(Ferrox::String("Pack Download Thread"), nullptr)
        , manager(m)
        , announcement(a)
        , self(m.self)
    {
    }

    // Joining here, not in the base class, keeps the manager reference, the announcement and the
    // self pointer alive until run() has returned.
    ~PackDownloadThread() override { (void)stopThread(-1); }

    void run() override
    {
        // The exit flag is handed down as the stop test, so a transfer in progress can end early
        // when the manager is being destroyed.
        const juce::String error = manager.downloadPack(announcement.id, [this] { return threadShouldExit(); });
        if (threadShouldExit())
            return;
        // The lambda owns a copy of the announcement, because finishInstall() deletes this thread
        // object while it still uses the title. It holds the manager weakly: a call delivered
        // after the manager is gone finds nothing to lock and does nothing.
        juce::MessageManager::callAsync(
            [weak = std::weak_ptr<BrevantProfilesManager*>(self), announcement = announcement, error]
            {
                if (auto alive = weak.lock())
                    (*alive)->finishInstall(announcement, error);
            });
    }

private:
    BrevantProfilesManager& manager;
    const PackAnnouncement announcement;
    std::shared_ptr<BrevantProfilesManager*> self;
};

//==============================================================================
BrevantProfilesManager::ApplicationDescriptor::ApplicationDescriptor()
    : Ferrox::ApplicationDescriptor(1)
{
    // Packs the four characters with the first as the highest byte on every platform: 'B' 0x42,
    // 'V' 0x56, 'T' 0x54, 'R' 0x52 give 0x42565452.
    setId((int)juce::ByteOrder::bigEndianInt("BVTR"));
    setName("Brevant - Tracer");
    setDescription("Brevant - Tracer");
    setCompany("Qorvane Sounds");
    setVersionString("2.7.4");
    setNumber3(ProfileTemplate::numParameters);
}

const BrevantProfilesManager::ApplicationDescriptor& BrevantProfilesManager::ApplicationDescriptor::getInstance()
{
    // A function-local static is constructed once even when several threads arrive together, which
    // matters because pack loaders on different threads use it.
    static const ApplicationDescriptor instance;
    return instance;
}

//==============================================================================
BrevantProfilesManager::LoadAllProfilePacksThread::LoadAllProfilePacksThread(BrevantProfilesManager& m)
    : Ferrox::Thread(Ferrox::String("LoadAllProfilePacksThread"), nullptr)
    , manager(m)
{
}

// Waits for run() to return before the object goes, since run() works through the manager
// reference held here.
BrevantProfilesManager::LoadAllProfilePacksThread::~LoadAllProfilePacksThread()
{
    (void)stopThread(-1);
}

void BrevantProfilesManager::LoadAllProfilePacksThread::run()
{
    // The count is read again on each pass, so a pack registered while the loop runs is still
    // reached.
    for (int i = 0; i < manager.getNumPacks(); ++i)
    {
        if (threadShouldExit())
        {
            // Back to 0, so that startLoadAllProfilePacks() can begin a new run after an early
            // stop.
            manager.loadAllState.store(0);
            return;
        }
        // This test merely skips needless calls. loadPack() tests again under the pack lock, so a
        // pack claimed by another thread in between comes back as "KO", which is ignored here.
        if (manager.stateOf(i) == ProgramBankReference::notLoaded)
            (void)manager.loadPack(i);
    }
    // The value 2 is final: the start method moves on only from 0, so a completed run is not
    // repeated.
    manager.loadAllState.store(2);
}

BrevantProfilesManager::ProfilePackLoadTask::ProfilePackLoadTask(BrevantProfilesManager& m, int index)
    : manager(m)
    , packIndex(index)
{
}

// The index is resolved when the task runs, so it loads the pack standing at that position then,
// not the one that stood there when the task was made.
void BrevantProfilesManager::ProfilePackLoadTask::run()
{
    (void)manager.loadPack(packIndex);
}

BrevantProfilesManager::ProfilePackIndexesLoadTask::ProfilePackIndexesLoadTask(BrevantProfilesManager& m)
    : manager(m)
{
}

void BrevantProfilesManager::ProfilePackIndexesLoadTask::run()
{
    manager.indexLoadingState.store(1);
    for (int i = 0; i < manager.getNumPacks(); ++i)
    {
        // A Runnable has no exit flag of its own, so the task asks the thread that carries it. The
        // constructor assigns indexThread before starting it, so the pointer is set here.
        if (manager.indexThread->threadShouldExit())
        {
            manager.indexLoadingState.store(0);
            return;
        }
        (void)manager.loadPackIndex(i);
    }
    manager.indexLoadingState.store(2);
    // Set last and with release order: a thread that sees isDone() as true also sees what this run
    // wrote before it. An early exit leaves it false, so a later request can start again.
    done.store(true, std::memory_order_release);
}

//==============================================================================
BrevantProfilesManager::BrevantProfilesManager()
    : BrevantProfilesManager(PluginProperties::getInstance().getContentFolder().toJuceFile(),
                             PluginProperties::getInstance().getTracesFolder().toJuceFile())
{
}

BrevantProfilesManager::BrevantProfilesManager(const juce::File& userFolder, const juce::File& systemFolder)
    : templateProgram("Default", ProfileTemplate::numParameters, ApplicationDescriptor::getInstance().getName())
    ,
    // Built before the template is filled in: a harmless answer, never a pack's presets.
    fallbackBank("Default", templateProgram, ApplicationDescriptor::getInstance())
    , loadedBanks(ApplicationDescriptor::getInstance())
    , systemProfilesFolder(systemFolder)
    , userProfilesFolder(userFolder)
{
    // The assignment replaces the whole program, so the model name has to be set after it or it
    // would be overwritten.
    templateProgram = ProfileTemplate::makeTemplateProgram();
    templateProgram.setModel(ApplicationDescriptor::getInstance().getName());
    (void)userProfilesFolder.createDirectory();
    // An install that a crash cut short is finished (or undone) before anything reads the folder.
    (void)PackInstaller::recover(userProfilesFolder);
    scanResult = scanPackFolders();

    // The thread keeps a bare pointer to the task, and the task's run() reads manager.indexThread.
    // Both members must therefore be in place before requestIndexesLoad() starts anything, and the
    // scan must be over so that the loop finds the packs.
    indexTask = std::make_unique<ProfilePackIndexesLoadTask>(*this);
    indexThread = std::make_unique<Ferrox::Thread>(Ferrox::String("Pack Indexes Loading Thread "), indexTask.get());
    requestIndexesLoad();
}

BrevantProfilesManager::~BrevantProfilesManager()
{
    // Leaving the broadcaster comes first, so that no further announcement reaches a manager that
    // is shutting down.
    if (account != nullptr)
        account->getBroadcaster().removeActionListener(this);
    // Waiting installs are dropped, not run.
    queuedInstalls.clear();
    // Every worker is asked to stop and waited for, never killed: one cut short would leave a pack, its lock or
    // the manager's lists half changed. The loops stop between two packs; the download between two reads.
    if (currentDownload != nullptr)
        (void)currentDownload->stopThread(-1);
    currentDownload.reset();
    if (loadAllThread != nullptr)
        (void)loadAllThread->stopThread(-1);
    (void)indexThread->stopThread(-1);
    // These threads are stopped one after the other, so the destructor can take as long as the
    // loads still in hand.
    for (auto& thread : packThreads)
        (void)thread->stopThread(-1);
    // The threads are declared after what they use, so members that go in reverse order outlive them anyway.
    loadAllThread.reset();
    // Threads go before the tasks they point to; the tasks are freed later with the other members.
    indexThread.reset();
    packThreads.clear();
}

// The static holder is weak, so it does not keep the manager alive by itself. The mutex makes
// "look up, else create" one step: a second caller waits while the first constructs, folder scan
// included, and then shares that object.
std::shared_ptr<BrevantProfilesManager> BrevantProfilesManager::getShared()
{
    static std::mutex holderLock;
    static std::weak_ptr<BrevantProfilesManager> holder;
    const std::scoped_lock scoped(holderLock);
    auto shared = holder.lock();
    if (shared == nullptr)
    {
        shared = std::make_shared<BrevantProfilesManager>();
        holder = shared;
    }
    return shared;
}

//==============================================================================
Ferrox::Result BrevantProfilesManager::scanPackFolders()
{
    if (!userProfilesFolder.isDirectory())
        return Ferrox::Result::failure("User profiles folder does not exist");

    juce::Array<juce::File> files;
    juce::File corePack;
    // Names seen so far, compared with case. The user folder is listed first and without skipping,
    // so its names are the ones that hide system packs.
    juce::StringArray taken;
    auto take = [&](const juce::File& folder, bool skipTaken)
    {
        // The search does not descend into subfolders.
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*"))
        {
            if (!isPackFile(file))
                continue;
            const juce::String name = file.getFileNameWithoutExtension();
            if (skipTaken && taken.contains(name))
                continue;
            // The core pack is kept out of the list so that sorting cannot move it. A different
            // case in the file name still counts as the core pack.
            if (name.equalsIgnoreCase(corePackName))
                corePack = file;
            else
                files.add(file);
            taken.add(name);
        }
    };

    take(userProfilesFolder, false);
    if (!systemProfilesFolder.isDirectory())
        return Ferrox::Result::failure("System profiles folder does not exist");
    take(systemProfilesFolder, true);

    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              { return a.getFileNameWithoutExtension().compareIgnoreCase(b.getFileNameWithoutExtension()) < 0; });
    // A default-constructed File means that no core pack was found. Otherwise it goes in front of
    // the sorted names: "Alpha", "Beta" becomes core, "Alpha", "Beta".
    if (corePack != juce::File())
        files.insert(0, corePack);

    // addPackFile() appends, so this order becomes the pack indexes, with the core pack at 0 when
    // there is one. Its error text is ignored, so one bad file does not end the scan.
    for (const auto& file : files)
        (void)addPackFile(file, false);
    return Ferrox::Result(true, Ferrox::String("OK"));
}

juce::String BrevantProfilesManager::addPackFile(const juce::File& packFile, bool replace)
{
    if (!packFile.existsAsFile())
        return "file is not a file";
    if (packFile.getFileExtension() != "." + packExtension)
        return "file is not a profile bank file";

    // The reference is filled in completely before the lock is taken. Other threads therefore do
    // not see a half-described pack, and the info file is not read while they wait.
    auto reference = std::make_unique<ProgramBankReference>(packFile, this);
    const juce::File imageFile = PackFiles::getImageFile(packFile);
    const juce::File infoFile = PackFiles::getSibling(packFile, "bvi");
    if (!imageFile.existsAsFile() || !infoFile.existsAsFile())
    {
        // The pack is still registered, so it can be listed, but loadPack() refuses it because its
        // state is no longer notLoaded.
        reference->setState(ProgramBankReference::failedWithoutInfo);
    }
    else
    {
        const auto info = PackFiles::readPackInfo(infoFile, PackFiles::getPackName(packFile));
        reference->setArtist(info.artist);
        reference->setPackType(info.ampPack ? ProgramBankReference::ampPack : ProgramBankReference::artistPack);
        reference->setReleaseDate(info.releaseDate.toStdString());
        reference->setVersion(info.packVersion);
        reference->setRequiredVersion(info.requiredVersion);
        reference->setInfoText1(info.author.toStdString());
        reference->setInfoText2(info.caption.toStdString());
        reference->setInfoText3(info.description.toStdString());
        // As above, the state alone blocks loading; the attributes read from the info file remain
        // available.
        if (PackFiles::needsNewerProduct(info.requiredVersion,
                                         ApplicationDescriptor::getInstance().getVersionText(false).toJuceString()))
            reference->setState(ProgramBankReference::needsNewerApplication);
    }

    const juce::ScopedLock scoped(lock);
    bool replaced = false;
    if (replace)
    {
        const int existing = indexOfPack(Ferrox::String(PackFiles::getPackName(packFile)));
        if (existing >= 0)
        {
            // The old reference is moved aside, not destroyed, because getReference() hands out
            // bare pointers that may still be in use.
            retiredReferences.push_back(std::move(references[(size_t)existing]));
            // Erasing here and appending below changes indexes: replacing B in A, B, C gives A, C,
            // B. Code that needs the pack afterwards has to look its index up again by name.
            references.erase(references.begin() + existing);
            replaced = true;
        }
    }

    references.push_back(std::move(reference));
    // Tasks, threads and locks are parallel to the references by position. A new pack adds one of
    // each; a replacement leaves the number of references unchanged, so nothing is added.
    if (!replaced)
    {
        // Taken after the push, so it is the new pack's own index: with three packs registered
        // before, the fourth gets 3.
        const int i = (int)references.size() - 1;
        loadTasks.push_back(std::make_unique<ProfilePackLoadTask>(*this, i));
        packThreads.push_back(std::make_unique<Ferrox::Thread>(
            Ferrox::String("Pack Loading Thread ") + Ferrox::String(juce::String(i)), loadTasks.back().get()));
        packLocks.push_back(std::make_unique<juce::CriticalSection>());
    }
    return {};
}

//==============================================================================
int BrevantProfilesManager::getNumPacks() const
{
    const juce::ScopedLock scoped(lock);
    return (int)references.size();
}

// The lock covers the lookup only. The returned pointer can be used without it because references
// are retired instead of freed.
ProgramBankReference* BrevantProfilesManager::getReference(int index) const
{
    const juce::ScopedLock scoped(lock);
    return index >= 0 && index < (int)references.size() ? references[(size_t)index].get() : nullptr;
}

// An unknown index gives -1, which matches none of the pack states.
int BrevantProfilesManager::stateOf(int index) const
{
    const auto* reference = getReference(index);
    return reference != nullptr ? reference->getState() : -1;
}

// The locks sit behind unique_ptr, so their addresses stay the same when the vector grows and a
// caller can keep the pointer after the manager lock is released.
juce::CriticalSection* BrevantProfilesManager::packLockOf(int index) const
{
    const juce::ScopedLock scoped(lock);
    return index >= 0 && index < (int)packLocks.size() ? packLocks[(size_t)index].get() : nullptr;
}

const Ferrox::Thread* BrevantProfilesManager::getPackThread(int index) const
{
    const juce::ScopedLock scoped(lock);
    return index >= 0 && index < (int)packThreads.size() ? packThreads[(size_t)index].get() : nullptr;
}

// The match is exact, including case, and the first one wins. The result describes the list at
// this moment; a replacement can move packs.
int BrevantProfilesManager::indexOfPack(const Ferrox::String& name)
{
    const juce::ScopedLock scoped(lock);
    const juce::String wanted = name.toJuceString();
    for (size_t i = 0; i < references.size(); ++i)
        if (references[i]->getName() == wanted.toStdString())
            return (int)i;
    return -1;
}

bool BrevantProfilesManager::isPackUnavailable(int index)
{
    // A pack that is waiting or being loaded does not count as unavailable, since its bank may
    // still arrive.
    const int state = stateOf(index);
    return index < 0 || state == ProgramBankReference::failed || state == ProgramBankReference::failedWithoutInfo ||
           state == ProgramBankReference::needsNewerApplication;
}

Ferrox::Result BrevantProfilesManager::getScanResult() const
{
    const juce::ScopedLock scoped(lock);
    return scanResult;
}

// Returns a copy, because loadPackIndex() may put new rows into the reference as soon as the lock
// is released. getReference() takes the same lock again, which works because it is re-entrant. An
// unknown index gives an empty reader.
Ferrox::CSVReader BrevantProfilesManager::getPackIndex(int index) const
{
    const juce::ScopedLock scoped(lock);
    const auto* reference = getReference(index);
    return reference != nullptr ? reference->getIndex() : Ferrox::CSVReader(';');
}

int BrevantProfilesManager::getIndexState(int index) const
{
    const juce::ScopedLock scoped(lock);
    const auto* reference = getReference(index);
    return reference != nullptr ? reference->getLoadState() : -1;
}

std::vector<SearchCandidate> BrevantProfilesManager::getSearchCandidates() const
{
    const juce::ScopedLock scoped(lock);
    return searchCandidates;
}

juce::Image BrevantProfilesManager::getCachedImage(const std::string& name)
{
    return CustomImageCache::getImage(name)->getImage();
}

//==============================================================================
Ferrox::Result BrevantProfilesManager::loadPack(int index)
{
    // Both pointers are fetched before any pack lock is held, which keeps to the order manager
    // lock first, pack lock second.
    auto* reference = getReference(index);
    auto* packLock = packLockOf(index);
    if (reference == nullptr || packLock == nullptr)
        return Ferrox::Result::failure("KO");

    {
        // The test of state 0 and the step to 1 are one step against every other loader of this pack.
        const juce::ScopedLock scoped(*packLock);
        const int state = reference->getState();
        if (state == ProgramBankReference::loaded)
            return Ferrox::Result(true, Ferrox::String("OK"));
        // Covers a pack that another thread is loading as well as the failed states. The caller
        // gets "KO" at once and is not made to wait for the other load.
        if (state != ProgramBankReference::notLoaded)
            return Ferrox::Result::failure("KO");
        // From here on this call owns the load and must leave the state at loaded or at one of the
        // failed values; otherwise later callers would be refused as if a load were still running.
        reference->setState(ProgramBankReference::loading);
    }

    const juce::File packFile = reference->getPackFile();
    juce::MemoryBlock bytes;
    // The size is tested before the read, so an oversized file is turned down without being
    // brought into memory.
    if (!packFile.existsAsFile() || packFile.getSize() > PackFiles::maxPackBytes || !packFile.loadFileAsData(bytes))
    {
        reference->setState(ProgramBankReference::failed);
        return Ferrox::Result::failure("KO");
    }

    // Parsing goes into a bank nobody else can see, so a file that fails halfway leaves the
    // published banks as they were.
    auto bank = std::make_unique<Ferrox::ProgramBank>("Default", templateProgram, ApplicationDescriptor::getInstance());
    if (!PackFiles::readPackBank(std::move(bytes), *bank).ok)
    {
        reference->setState(ProgramBankReference::failedWithoutInfo);
        return Ferrox::Result::failure("KO");
    }
    bank->sortPrograms();

    // Publishing is one step under the manager lock: a thread holding that lock finds either
    // nothing of this load or the bank, its name entry and its candidates together.
    const juce::ScopedLock scoped(lock);
    loadedBanks.addOrReplaceProgramBank(*bank, false);
    // The bare pointer is stored before the move below, which empties the unique_ptr. An earlier
    // bank of the same name loses its map entry but stays in bankStore, so pointers given out
    // before remain valid.
    bankByName[bank->getName().toJuceString().toLowerCase()] = bank.get();
    bankStore.push_back(std::move(bank));
    // Set after the map entry exists, so that a pack seen as loaded under the lock can also be
    // looked up by name.
    reference->setState(ProgramBankReference::loaded);
    mergeCandidatesOf(*bankStore.back(), *reference);
    return Ferrox::Result(true, Ferrox::String("OK"));
}

void BrevantProfilesManager::mergeCandidatesOf(const Ferrox::ProgramBank& bank, const ProgramBankReference& reference)
{
    const juce::String bankName = bank.getName().toJuceString();
    for (int j = 0; j < bank.getNumPrograms(); ++j)
    {
        const auto* program = bank.getProgram(j);
        const juce::String programName = program->getName().toJuceString();
        // For a bank "Core", a program "Clean" and a text value "X" for the first key alone, the
        // result is "core clean x" followed by eight spaces, one for each of the remaining keys.
        juce::String keywords = bankName + " " + programName;
        for (const char* key : keywordKeys)
            keywords << " " << textOf(program->getMetadata(key));
        mergeSearchEntry(SearchCandidate(bankName, programName, keywords.toLowerCase()));
    }
    // An empty program name marks the entry for the pack itself, which is found by its artist.
    mergeSearchEntry(SearchCandidate(bankName, {}, reference.getArtist().toJuceString()));
}

void BrevantProfilesManager::mergeSearchEntry(const SearchCandidate& candidate)
{
    const juce::ScopedLock scoped(lock);
    // Replacing an equal entry in place keeps a reloaded bank from listing its presets twice. The
    // search is linear over all candidates.
    for (auto& existing : searchCandidates)
        if (existing.isSameAs(candidate))
        {
            existing = candidate;
            return;
        }
    searchCandidates.push_back(candidate);
}

Ferrox::ProgramBank* BrevantProfilesManager::getPackBank(int index)
{
    // Held across loadPack() too, so a first call for a pack keeps other users of the manager lock
    // waiting while the file is read. If another thread is already loading the pack, this call
    // does not wait for it and answers with the fallback bank.
    const juce::ScopedLock scoped(lock);
    auto* reference = getReference(index);
    if (reference == nullptr)
        return &fallbackBank;
    if (reference->getState() != ProgramBankReference::loaded && !loadPack(index).ok)
        return &fallbackBank;
    // The map is keyed by the name inside the bank, while the search uses the reference's name. If
    // the two differ in more than case, the lookup finds nothing and the fallback is returned.
    const auto found = bankByName.find(juce::String(reference->getName()).toLowerCase());
    return found != bankByName.end() ? found->second : &fallbackBank;
}

bool BrevantProfilesManager::readPackBank(int index, const std::function<void(const Ferrox::ProgramBank&)>& reader)
{
    const juce::ScopedLock scoped(lock);
    if (getReference(index) == nullptr)
        return false;
    // The callback runs under the manager lock, so the bank cannot be replaced during the read. It
    // should be short and must not wait for a thread that needs this lock.
    reader(*getPackBank(index));
    return true;
}

//==============================================================================
void BrevantProfilesManager::startLoadAllProfilePacks()
{
    if (loadAllThread != nullptr && loadAllThread->isThreadRunning())
        return;
    // The exchange succeeds only from 0: a run in progress (1) or completed (2) makes the call do
    // nothing.
    int expected = 0;
    if (!loadAllState.compare_exchange_strong(expected, 1))
        return;
    // If an earlier, stopped thread object is still here, this assignment destroys it, and its
    // destructor joins it first.
    loadAllThread = std::make_unique<LoadAllProfilePacksThread>(*this);
    loadAllThread->startThread();
}

void BrevantProfilesManager::stopLoadAllProfilePacks()
{
    if (loadAllThread == nullptr)
        return;
    (void)loadAllThread->stopThread(-1);
    loadAllThread.reset();
}

int BrevantProfilesManager::requestPackLoad(int index)
{
    auto isSettled = [](int state)
    {
        return state == ProgramBankReference::loaded || state == ProgramBankReference::failed ||
               state == ProgramBankReference::failedWithoutInfo || state == ProgramBankReference::needsNewerApplication;
    };

    auto* reference = getReference(index);
    auto* packLock = packLockOf(index);
    Ferrox::Thread* thread = nullptr;
    {
        const juce::ScopedLock scoped(lock);
        thread = index < (int)packThreads.size() ? packThreads[(size_t)index].get() : nullptr;
    }
    if (reference == nullptr || packLock == nullptr || thread == nullptr)
        return -1;
    // Nothing is started for a pack whose outcome is known; the caller gets that state directly.
    if (const int state = reference->getState(); isSettled(state))
        return state;
    if (thread->isThreadRunning())
        return 0;

    const juce::ScopedLock scoped(*packLock);
    // Asked again under the pack lock, because a load on another thread may have finished since
    // the first test. If the pack is merely being loaded elsewhere, the started thread gets "KO"
    // from loadPack() and ends.
    if (!isSettled(reference->getState()))
        thread->startThread();
    return 0;
}

void BrevantProfilesManager::requestIndexesLoad()
{
    // A quick way out without the lock; isDone() is tested again below because the run may have
    // finished in between.
    if (indexThread->isThreadRunning() || indexTask->isDone())
        return;
    const juce::ScopedLock scoped(indexLock);
    if (!indexTask->isDone())
        indexThread->startThread();
}

juce::String BrevantProfilesManager::loadPackIndex(int index)
{
    auto* reference = getReference(index);
    if (reference == nullptr)
        return "index out of bounds";

    const int state = reference->getState();
    const int indexState = getIndexState(index);
    // These are the numbers of the pack states failed, failedWithoutInfo and
    // needsNewerApplication. Such a pack is skipped with an empty text, so callers do not take it
    // for an error.
    auto unavailable = [](int s) { return s == 3 || s == 4 || s == 5; };
    if (unavailable(state) || unavailable(indexState))
        return {};

    {
        const juce::ScopedLock scoped(lock);
        reference->setLoadState(1);
    }
    // Rows are read into a local reader without the lock, then stored under it together with the
    // new load state, so getPackIndex() does not copy a half-read table.
    Ferrox::CSVReader rows(';');
    const auto result = PackFiles::readPackIndex(reference->getIndexFile(), rows);
    if (!result.ok && !reference->getIndexFile().existsAsFile())
        return "index file does not exist";

    const juce::ScopedLock scoped(lock);
    if (result.ok)
    {
        reference->setIndex(rows);
        reference->setLoadState(2);
    }
    else
    {
        reference->setLoadState(4);
    }
    return {};
}

Ferrox::Result BrevantProfilesManager::loadAllPackIndexes()
{
    // Runs on the calling thread, one pack after another. Single failures are dropped, and the
    // answer is "OK" whatever happened to them.
    for (int i = 0; i < getNumPacks(); ++i)
        (void)loadPackIndex(i);
    return Ferrox::Result(true, Ferrox::String("OK"));
}

//==============================================================================
BrevantProfilesManager::PackInstallMessage::PackInstallMessage(BrevantProfilesManager& m, const PackAnnouncement& a)
    : manager(m.self)
    , announcement(a)
{
}

// Locking fails once the manager and its self pointer are gone, and the message is then ignored.
void BrevantProfilesManager::PackInstallMessage::messageCallback()
{
    if (auto alive = manager.lock())
        (*alive)->installAnnouncedPack(announcement);
}

void BrevantProfilesManager::attachAutoLoginManager(std::shared_ptr<OnlineAccount> newAccount)
{
    if (account != nullptr || newAccount == nullptr)
        return;
    account = std::move(newAccount);
    // Listening starts before the check is requested, so its broadcast cannot be missed.
    account->getBroadcaster().addActionListener(this);
    account->requestNotificationCheck(false);
}

void BrevantProfilesManager::actionListenerCallback(const juce::String& message)
{
    if (message != OnlineAccount::notificationsUpdated || account == nullptr)
        return;
    // Posting gives the message object to the message queue, which releases it after delivery;
    // there is nothing to delete here.
    for (const auto& announcement : account->getUnreadAnnouncements())
        (new PackInstallMessage(*this, announcement))->post();
}

void BrevantProfilesManager::installAnnouncedPack(const PackAnnouncement& announcement)
{
    const juce::String& name = announcement.title;
    // The title names files in the user folder: it must be one plain file name.
    if (ProgramManager::checkName(name, "Pack").failed() || name == currentDownloadName)
        return;
    // A title already waiting is not queued a second time; the test above does the same for the
    // one being downloaded.
    for (const auto& queued : queuedInstalls)
        if (queued.title == name)
            return;

    // An announcement of the installed version is skipped just like an older one, so repeated
    // broadcasts do not download the same pack again.
    if (const int installed = indexOfPack(Ferrox::String(name)); installed >= 0)
        if (const auto* reference = getReference(installed); reference->getVersion() >= announcement.version)
            return;

    queuedInstalls.push_back(announcement);
    if (currentDownload == nullptr)
        startNextDownload();
}

void BrevantProfilesManager::startNextDownload()
{
    if (queuedInstalls.empty())
        return;
    // Copied, because pop_front() destroys the element.
    const PackAnnouncement next = queuedInstalls.front();
    queuedInstalls.pop_front();
    // Remembered so that installAnnouncedPack() can refuse the same title while its download runs,
    // when it is no longer in the queue.
    currentDownloadName = next.title;
    currentDownload = std::make_unique<PackDownloadThread>(*this, next);
    currentDownload->startThread();
}

void BrevantProfilesManager::finishInstall(const PackAnnouncement& announcement, const juce::String& downloadError)
{
    const juce::String& name = announcement.title;
    // The worker is cleared before the install steps, which frees the slot for the next download.
    // The name test leaves a worker for another title alone.
    if (currentDownload != nullptr && currentDownloadName == name)
    {
        (void)currentDownload->stopThread(-1); // it has posted its result and is ending
        currentDownload.reset();
        currentDownloadName = {};
    }
    installDownloaded(name, downloadError);
    // Reached after a failed download as well, so one failure does not hold up the queue.
    if (currentDownload == nullptr)
        startNextDownload();
}

void BrevantProfilesManager::installDownloaded(const juce::String& name, const juce::String& downloadError)
{
    if (downloadError.isNotEmpty())
        return;

    // The pack is expected under the announcement's title. If the archive held no file of that
    // name, nothing is registered.
    const juce::File packFile = userProfilesFolder.getChildFile(name + "." + packExtension);
    if (!packFile.existsAsFile())
        return;
    if (addPackFile(packFile, true).isNotEmpty())
        return;
    sendChangeMessage();

    // Looked up again because addPackFile() puts the new reference at the end of the list.
    const int j = indexOfPack(Ferrox::String(name));
    if (j < 0 || loadPackIndex(j).isNotEmpty())
        return;
    if (loadPack(j).ok)
        sendChangeMessage();
}

juce::String BrevantProfilesManager::downloadPack(const juce::String& packId, const std::function<bool()>& shouldStop)
{
    const juce::String downloadFailed = "Failed to download pack: ";
    if (account == nullptr)
        return downloadFailed + "no online account";

    // Done before the link is requested, since that request goes through the same account.
    account->refreshSession(false);
    juce::String link;
    if (auto error = account->getDownloadablePackLink(packId, link); error.isNotEmpty())
        return downloadFailed + error;
    const auto sender = account->getHttpSender();
    if (sender == nullptr)
        return downloadFailed + "no transport";

    const juce::TemporaryFile temporary(".zip");
    const juce::File& zipFile = temporary.getFile();
    // The TemporaryFile deletes the file on every way out of this function.
    {
        juce::FileOutputStream out(zipFile);
        if (out.failedToOpen())
            return downloadFailed + out.getStatus().getErrorMessage();

        // The guarded transport: https only (http on the loopback address), no redirects, the size cap, and one
        // deadline for the whole transfer so that a stalled server cannot hold the calling thread.
        Ferrox::online::HttpRequest request;
        request.url = link.toStdString();
        // A time-out set to 0 or less becomes 1 ms, so the request still carries a positive limit.
        request.connectTimeoutMs = juce::jmax(1, downloadTimeoutMs);
        request.totalTimeoutMs = juce::jmax(1, downloadTimeoutMs);
        request.maxReplyBytes = (std::size_t)maxInstallBytes;
        // A failed write, such as on a full disk, is reported to the transport by the false return
        // value.
        request.bodySink = [&out](const char* data, std::size_t size) { return out.write(data, size); };
        if (shouldStop)
            request.shouldCancel = shouldStop;
        const auto response = sender->send(request);
        switch (response.failure)
        {
            case Ferrox::online::HttpResponse::Failure::none:
                break;
            case Ferrox::online::HttpResponse::Failure::refused:
                return downloadFailed + "the link is not allowed";
            case Ferrox::online::HttpResponse::Failure::tooLarge:
                return downloadFailed + "the download is too large or cannot be stored";
            case Ferrox::online::HttpResponse::Failure::connection:
                // A stop request and a broken connection arrive as the same failure, so the stop
                // test is asked again to choose the text.
                return downloadFailed + (shouldStop && shouldStop() ? "stopped" : "the transfer failed or timed out");
        }
        if (response.status < 200 || response.status >= 300)
            return downloadFailed + juce::String(response.status);
        // Flushing first pushes buffered bytes to the disk; a write error among them would
        // otherwise not show in the status tested next.
        out.flush();
        if (out.getStatus().failed())
            return downloadFailed + out.getStatus().getErrorMessage();
    }

    // Parses the pack as loadPack() would, under the same size limit, but into a scratch bank that
    // is thrown away. The manager's lists are not touched, so this can run on the worker without
    // the manager lock.
    auto checkPack = [this](const juce::File& packFile)
    {
        juce::MemoryBlock bytes;
        if (const auto size = packFile.getSize(); size > PackFiles::maxPackBytes)
            return Ferrox::Result::failure(Ferrox::String("the pack file is ") +
                                           Ferrox::describeTooLarge(size, PackFiles::maxPackBytes));
        if (!packFile.loadFileAsData(bytes))
            return Ferrox::Result::failure("the pack file cannot be read");
        Ferrox::ProgramBank bank("Default", templateProgram, ApplicationDescriptor::getInstance());
        return PackFiles::readPackBank(std::move(bytes), bank);
    };
    // The size limit for the transfer is passed on for the extraction too, because a small archive
    // can expand to far more than its own size.
    return PackInstaller::install(zipFile, userProfilesFolder, maxInstallBytes, checkPack);
}
