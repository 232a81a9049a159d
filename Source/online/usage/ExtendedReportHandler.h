#pragma once

#include "online/OnlineClock.h"
#include "online/usage/UsageReport.h"
#include "online/usage/UserEmailSlot.h"

#include <juce_events/juce_events.h>

#include <concurrentqueue/concurrentqueue.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Ferrox::online
{

class DbStorage;

/** What the usage report handler needs of the account session. */
class UsageReportAccount
{
public:
    virtual ~UsageReportAccount() = default;

    /** The signed-in e-mail; empty when signed out. @anyThread */
    [[nodiscard]] virtual std::string getLoggedUserEmail() = 0;
    /** Renews the token when needed (not forced). @worker */
    virtual void refreshSession() = 0;
    /** Posts a usage-report body; the empty text on success, else the error. @worker */
    [[nodiscard]] virtual std::string postUsageReports(const std::string& body) = 0;
    /** The client's API id ("product_type" of every item). */
    [[nodiscard]] virtual std::string getApiId() = 0;
    /** Where "USER_ID_CHANGED" is sent. */
    [[nodiscard]] virtual juce::ActionBroadcaster& getActionBroadcaster() = 0;
};

/** Takes one usage report per audio block from every processor of the process, folds consecutive reports of
    one instance into usage entries in the local database, and sends the closed entries of the signed-in user.

    pushReport() is the only call of the audio threads: it copies the report (inline texts, no allocation) into
    a lock-free queue through one of a fixed pool of producer tokens, stamping the e-mail from a slot that
    "USER_ID_CHANGED" updates; a full queue drops the report. The insert thread is the queue's only consumer.
    The upload thread claims at most 50 closed rows in a short exclusive transaction (state 3), sends them with
    no lock held, then deletes them or returns them to state 2. One upload pass at a time runs on the machine
    (a lock file next to the database), so no row is ever sent by two processes; claims left by a process that
    died return to state 2 at the next pass. Both threads catch, log and survive every error.
*/
class ExtendedReportHandler final : public IExtendedPluginProcReportHandler, private juce::ActionListener
{
public:
    struct Options
    {
        OnlineClock* clock = nullptr; ///< the system clock when null
        bool startThreads = true;     ///< false: the caller drives tryProcessSingleEntry and runUploadPass
    };

    static constexpr size_t queueCapacity = 1024;
    static constexpr int numProducerSlots = 16;
    static constexpr std::int64_t periodicUpdateMs = 300000;
    static constexpr std::uint32_t autoCloseUsec = 1500000000u;
    static constexpr std::uint32_t minimumKeptUsec = 1000000u;
    static constexpr std::int64_t uploadIntervalMs = 360000;
    static constexpr std::int64_t uploadAttemptIntervalMs = 15000;
    static constexpr int minimumBatch = 10;
    static constexpr int maximumBatch = 50;

    /** The living handler, or a new one with this account and storage (process-wide, guarded by a mutex). */
    [[nodiscard]] static std::shared_ptr<ExtendedReportHandler> getInstance(std::shared_ptr<UsageReportAccount> account,
                                                                            std::shared_ptr<DbStorage> storage);

    ExtendedReportHandler(std::shared_ptr<UsageReportAccount> account, std::shared_ptr<DbStorage> storage,
                          Options options);
    /** Stops both threads; queued reports are applied and open entries closed first. */
    ~ExtendedReportHandler() override;

    void pushReport(const ExtendedPluginProcReport& report) noexcept override;
    std::int32_t nextPluginInstanceId() noexcept override;

    /** Applies at most one queued report; false when the queue was empty. Throws the retry wrapper's error
        when the database keeps failing (the entry stays in memory). @worker */
    bool tryProcessSingleEntry(OnlineClock::SteadyTime now);

    /** Closes every open entry (kept when it holds at least one second of audio, else deleted). @worker */
    void closeOpenEntries();

    /** One upload attempt for `email`, without the timing rules: claims, sends, then deletes or returns the
        rows. True when a batch was sent (successfully or not). @worker */
    bool runUploadPass(const std::string& email);

    /** The request body for rows (JUCE's JSON layout); unreadable entity lists give empty "usage_entities". */
    [[nodiscard]] static std::string buildRequestBody(const std::vector<ExtendedReportRow>& rows,
                                                      const std::string& apiId);

    /** Re-reads the signed-in e-mail into the audio threads' slot (also done on "USER_ID_CHANGED"). */
    void refreshUserEmail();

private:
    void actionListenerCallback(const juce::String& message) override;
    void threadFuncInsertLocalDb();
    void threadFuncUploadToMV();
    void insertRow(ExtendedReportRow& row, const std::string& label);
    void updateRow(const ExtendedReportRow& row, const std::string& label);
    void closeEntry(const ExtendedReportRow& row, const std::string& label);

    struct ProducerSlot
    {
        std::atomic<bool> busy { false };
        std::unique_ptr<moodycamel::ProducerToken> token;
    };

    std::shared_ptr<UsageReportAccount> account;
    OnlineClock& clock;
    moodycamel::ConcurrentQueue<ExtendedPluginProcReport> queue { queueCapacity };
    std::array<ProducerSlot, numProducerSlots> producers;
    UserEmailSlot emailSlot;
    std::atomic<std::int32_t> instanceCounter;
    std::atomic<bool> stopFlag { false };
    std::mutex mutex;
    std::shared_ptr<DbStorage> storage;
    std::unordered_map<std::int32_t, ExtendedReportRow> entries;
    OnlineClock::SteadyTime lastPeriodicUpdate;
    std::atomic<std::int64_t> lastUploadMs;
    std::atomic<std::int64_t> lastUploadAttemptMs;
    std::thread insertThread;
    std::thread uploadThread;
};

} // namespace Ferrox::online
