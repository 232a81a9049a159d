#pragma once

#include "content/OnlineAccount.h"
#include "content/SearchCandidate.h"
#include "core/FerroxThread.h"
#include "framework/ApplicationDescriptor.h"
#include "framework/PackLibrary.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramBankReference.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>

/** The process-wide catalogue of profile packs: the pack files of the user and system profiles folders, one
    ProgramBankReference per pack with its attributes and state, the packs' banks loaded on demand or in the
    background, and one quick-search candidate per loaded preset and pack.

    Pack states: 0 registered, 1 loading, 2 loaded, 3 unreadable, 4 invalid, 5 needs a newer product. The step
    from 0 to 1 is taken under the pack's own lock, so one pack is never loaded twice at once; 3, 4 and 5 stay
    until a reload request puts the pack back to 0.

    Threads: the message thread; the "LoadAllProfilePacksThread" (started once per manager); one "Pack Loading
    Thread N" per pack, started on demand; the "Pack Indexes Loading Thread " started by the constructor. The
    manager lock (re-entrant) guards the reference list, the loaded banks, the candidates and the index rows.
    References and loaded banks are never freed while the manager lives (a replaced one is retired), so a
    pointer handed out stays valid; getPackBank() answers the bank current at the time of the call.
*/
class BrevantProfilesManager : public juce::ActionListener, public juce::ChangeBroadcaster, public PackLibrary
{
public:
    /** The identity that every pack bank names as its application: "Brevant - Tracer", version "2.7.4". */
    class ApplicationDescriptor : public Ferrox::ApplicationDescriptor
    {
    public:
        [[nodiscard]] static const ApplicationDescriptor& getInstance();

    private:
        ApplicationDescriptor();
    };

    /** Loads every registered pack in state 0, in index order, then sets the load-all state to 2 (0 when asked
        to exit early, which it checks between packs). Never killed: a stop waits for the pack in hand. */
    class LoadAllProfilePacksThread : public Ferrox::Thread
    {
    public:
        explicit LoadAllProfilePacksThread(BrevantProfilesManager& manager);
        ~LoadAllProfilePacksThread() override;
        void run() override;

    private:
        BrevantProfilesManager& manager;
    };

    /** Loads one pack; run by that pack's thread. */
    class ProfilePackLoadTask : public Ferrox::Runnable
    {
    public:
        ProfilePackLoadTask(BrevantProfilesManager& manager, int packIndex);
        void run() override;

    private:
        BrevantProfilesManager& manager;
        const int packIndex;
    };

    /** Reads the index file of every pack, once per manager, stopping between two packs when its thread is
        asked to (the loading state then goes back to 0). */
    class ProfilePackIndexesLoadTask : public Ferrox::Runnable
    {
    public:
        explicit ProfilePackIndexesLoadTask(BrevantProfilesManager& manager);
        void run() override;
        [[nodiscard]] bool isDone() const noexcept { return done.load(std::memory_order_acquire); }

    private:
        BrevantProfilesManager& manager;
        std::atomic<bool> done { false };
    };

    /** Uses the product's user ("Content") and system ("Traces") profiles folders. */
    BrevantProfilesManager();
    /** Uses the given folders; the user folder is created when missing. */
    BrevantProfilesManager(const juce::File& userProfilesFolder, const juce::File& systemProfilesFolder);
    ~BrevantProfilesManager() override;

    /** The manager of the process: made by the first caller, shared by every holder, destroyed with the last.
        @messageThread */
    [[nodiscard]] static std::shared_ptr<BrevantProfilesManager> getShared();

    //==============================================================================
    /** Registers the pack files of both folders: the core pack first, then by name ignoring case; a user pack
        hides a system pack of exactly the same name. */
    Ferrox::Result scanPackFolders();
    /** Registers one pack file; with replace, a pack of the same name is replaced by a reference at the end.
        Returns an error text, empty on success. @messageThread */
    juce::String addPackFile(const juce::File& packFile, bool replace);
    /** Loads a pack's bank: "OK" when loaded (now or before), "KO" otherwise (including while another caller
        loads it). @anyThread */
    Ferrox::Result loadPack(int index) override;
    /** The loaded bank of a pack, loading it first; the fallback bank for an unknown or unloadable pack and for
        a bank named unlike its pack. Never null. @anyThread */
    [[nodiscard]] Ferrox::ProgramBank* getPackBank(int index);
    [[nodiscard]] int indexOfPack(const Ferrox::String& name) override;
    [[nodiscard]] bool hasPack(const Ferrox::String& name) { return indexOfPack(name) >= 0; }
    /** True for a negative index and for packs in states 3, 4 and 5. */
    [[nodiscard]] bool isPackUnavailable(int index);
    void mergeSearchEntry(const SearchCandidate& candidate);
    bool readPackBank(int index, const std::function<void(const Ferrox::ProgramBank&)>& reader) override;
    /** An image of the product's resource archive through the image cache (a null image when absent).
        @messageThread */
    [[nodiscard]] juce::Image getCachedImage(const std::string& name) override;

    //==============================================================================
    void startLoadAllProfilePacks();
    void stopLoadAllProfilePacks();
    /** Starts the pack's thread unless the pack is loaded, unavailable or already being loaded; returns the
        pack's state in the first case, 0 when started (or already running), -1 for an unknown index. */
    int requestPackLoad(int index);
    void requestIndexesLoad();
    /** Reads a pack's index file into its reference; "index out of bounds", "index file does not exist", or an
        empty text (also when the read or parse failed, which sets the index state to 4). */
    juce::String loadPackIndex(int index);
    Ferrox::Result loadAllPackIndexes();

    //==============================================================================
    [[nodiscard]] int getNumPacks() const;
    /** The reference at an index (null outside); valid while the manager lives. */
    [[nodiscard]] ProgramBankReference* getReference(int index) const;
    /** A copy of the index rows of a pack, taken under the lock. */
    [[nodiscard]] Ferrox::CSVReader getPackIndex(int index) const;
    [[nodiscard]] int getIndexState(int index) const;
    /** A copy of the candidates, taken under the lock. */
    [[nodiscard]] std::vector<SearchCandidate> getSearchCandidates() const;
    [[nodiscard]] const Ferrox::Program& getTemplateProgram() const noexcept { return templateProgram; }
    [[nodiscard]] const Ferrox::ProgramBank& getFallbackBank() const noexcept { return fallbackBank; }
    [[nodiscard]] Ferrox::Result getScanResult() const;
    [[nodiscard]] int getIndexLoadingState() const noexcept { return indexLoadingState.load(); }
    [[nodiscard]] int getLoadAllState() const noexcept { return loadAllState.load(); }
    [[nodiscard]] const Ferrox::Thread* getPackThread(int index) const;
    [[nodiscard]] const Ferrox::Thread& getIndexThread() const noexcept { return *indexThread; }

    //==============================================================================
    /** Carries one announcement to installAnnouncedPack() on the message thread. */
    class PackInstallMessage : public juce::CallbackMessage
    {
    public:
        PackInstallMessage(BrevantProfilesManager& manager, const PackAnnouncement& announcement);
        void messageCallback() override;

    private:
        std::weak_ptr<BrevantProfilesManager*> manager;
        PackAnnouncement announcement;
    };

    /** The longest a pack download may take before it is abandoned. */
    static constexpr int defaultDownloadTimeoutMs = 10 * 60 * 1000;
    /** The most an installed archive may expand to (2 GiB); a bigger one is not extracted. */
    static constexpr std::uint64_t maxInstallBytes = std::uint64_t(2) << 30;

    /** Keeps the first account given (later calls change nothing), listens to its broadcasts and asks it for
        the announcements. */
    void attachAutoLoginManager(std::shared_ptr<OnlineAccount> account);
    /** On "NUM_NOTIFICATIONS_UPDATED", posts one PackInstallMessage per downloadable-pack announcement. */
    void actionListenerCallback(const juce::String& message) override;
    /** Unless a pack of the announcement's title is installed with at least its version (or is being
        installed), queues it; one worker downloads the queued packs in turn, and each result comes back to
        finishInstall() on the message thread. @messageThread */
    void installAnnouncedPack(const PackAnnouncement& announcement);
    /** After a successful download: registers (replacing a pack of the same name), indexes and loads the pack;
        change listeners are told after registering and after loading. @messageThread */
    void finishInstall(const PackAnnouncement& announcement, const juce::String& downloadError);
    /** Downloads a pack's archive through the guarded transport (https, or http on the loopback address; no
        redirects; at most maxInstallBytes) into a temporary ".zip" and installs it into the user profiles
        folder all at once (PackInstaller): every entry is checked and every pack file must read before any
        installed file is replaced, so a failed install leaves the installed packs as they were.
        Blocks the calling thread for at most the download time-out, less when `shouldStop` turns true.
        @returns an error text, empty on success: "Failed to download pack: " + the link error, the HTTP status
        or the cause, "Failed to unzip pack: " + the cause, or "Failed to install pack: " + the file that could
        not be put in place. The temporary file is deleted in every case.
        @worker */
    juce::String downloadPack(const juce::String& packId, const std::function<bool()>& shouldStop = {});
    /** Installs whose download has not come back yet. @messageThread */
    [[nodiscard]] int getNumInstallsRunning() const noexcept
    {
        return (int)queuedInstalls.size() + (currentDownload != nullptr ? 1 : 0);
    }
    void setDownloadTimeoutMs(int timeoutMs) noexcept { downloadTimeoutMs = timeoutMs; }
    [[nodiscard]] const juce::File& getUserProfilesFolder() const noexcept { return userProfilesFolder; }

private:
    [[nodiscard]] int stateOf(int index) const;
    [[nodiscard]] juce::CriticalSection* packLockOf(int index) const;
    void mergeCandidatesOf(const Ferrox::ProgramBank& bank, const ProgramBankReference& reference);

    Ferrox::Program templateProgram;
    Ferrox::ProgramBank fallbackBank;
    Ferrox::ProgramBankAggregator loadedBanks;
    // Stable copies of the loaded banks by lower-case name; replaced ones are retired, never freed early.
    std::map<juce::String, Ferrox::ProgramBank*> bankByName;
    std::vector<std::unique_ptr<Ferrox::ProgramBank>> bankStore;
    std::vector<SearchCandidate> searchCandidates;

    std::vector<std::unique_ptr<ProgramBankReference>> references;
    std::vector<std::unique_ptr<ProgramBankReference>> retiredReferences;
    std::vector<std::unique_ptr<ProfilePackLoadTask>> loadTasks;
    std::vector<std::unique_ptr<Ferrox::Thread>> packThreads;
    std::vector<std::unique_ptr<juce::CriticalSection>> packLocks;

    juce::File systemProfilesFolder, userProfilesFolder;
    Ferrox::Result scanResult { false, Ferrox::String("Not initialized") };
    std::atomic<int> indexLoadingState { 0 };

    mutable juce::CriticalSection lock;
    std::unique_ptr<ProfilePackIndexesLoadTask> indexTask;
    std::unique_ptr<Ferrox::Thread> indexThread;
    juce::CriticalSection indexLock;
    std::unique_ptr<LoadAllProfilePacksThread> loadAllThread;
    std::atomic<int> loadAllState { 0 };
    std::shared_ptr<OnlineAccount> account;
    int downloadTimeoutMs = defaultDownloadTimeoutMs;
    class PackDownloadThread;
    // Installs run one after the other in announcement order: one download worker, the others queued.
    std::unique_ptr<PackDownloadThread> currentDownload;
    juce::String currentDownloadName;
    std::deque<PackAnnouncement> queuedInstalls;
    void startNextDownload();
    void installDownloaded(const juce::String& name, const juce::String& downloadError);
    // Posted install messages hold this weakly, so one delivered after the manager is gone does nothing.
    std::shared_ptr<BrevantProfilesManager*> self { std::make_shared<BrevantProfilesManager*>(this) };

    JUCE_DECLARE_NON_COPYABLE(BrevantProfilesManager)
};
