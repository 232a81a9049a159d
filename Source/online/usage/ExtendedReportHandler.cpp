/*
 * Gathers usage reports from plug-in instances, adds them up in a local SQLite table and uploads
 * finished rows in batches. pushReport puts a copy of a report on a queue; the insert thread
 * drains it and keeps one open row per instance, in memory and in the database. The upload thread
 * claims closed rows by marking them as sending, posts them and deletes them once the post
 * succeeds. The mutex keeps the insert thread's row changes apart from the claiming step, but is
 * not held during the request. On destruction the insert thread first works off the queue and
 * closes what is still open.
 */
#include "online/usage/ExtendedReportHandler.h"

#include "online/storage/DbStorage.h"
#include "platform/FileLock.h"

#include <nlohmann/json.hpp>

#include <random>

namespace Ferrox::online
{

namespace
{
// Counts from the steady clock's own epoch, so the value is good for measuring intervals but is no
// calendar time.
std::int64_t steadyMs(OnlineClock::SteadyTime time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Both bounds can occur. Ids count up from this number, so handlers in different processes are
// unlikely to hand out the same ones.
std::int32_t randomFirstInstanceId()
{
    std::random_device device;
    std::mt19937 generator(device());
    return std::uniform_int_distribution<std::int32_t>(100, 999999)(generator);
}

// A difference in any of these fields ends the stored row and starts another. The sample rate has
// to be among them, since a row's duration is computed from its sample total at a single rate.
bool sameContent(const ExtendedReportRow& row, const ExtendedPluginProcReport& report, const std::string& signature)
{
    return row.mUsageSignature == signature && row.mUserEmail == report.mUserEmail.view() &&
           row.mSamplerate == report.mSampleRate && row.mPluginInstanceId == report.mPluginInstanceId &&
           row.mSystemInformationWrapperType == report.mSystemInformationWrapperType &&
           row.mSystemInformationOsType == report.mSystemInformationOsType &&
           row.mSystemInformationHostType == report.mSystemInformationHostType;
}

// The order is a contract with bindRow and with the reading code in runUploadPass. There the key
// is selected first as column 0, so a column has the same number when bound and when read:
// "mSamplerate" is 3 in both. A new column must be added in all these places and in updateRow's
// statement.
constexpr const char* rowColumns = "\"mUserEmail\", \"mTotalUsec\", \"mSamplerate\", \"mTotalNumSamples\", "
                                   "\"mPluginInstanceId\", \"mInitialTstamp\", \"mLastCallTstamp\", \"mEntryState\", "
                                   "\"mUsageEntitiesJson\", \"mUsageSignature\", \"mSystemInformationWrapperType\", "
                                   "\"mSystemInformationOsType\", \"mSystemInformationHostType\"";

void bindRow(SqliteStatement& statement, const ExtendedReportRow& row)
{
    // The two totals are widened to 64 bits before binding, so an unsigned value above 2147483647
    // is not stored as a negative number.
    statement.bind(1, row.mUserEmail)
        .bind(2, (std::int64_t)row.mTotalUsec)
        .bind(3, row.mSamplerate)
        .bind(4, (std::int64_t)row.mTotalNumSamples)
        .bind(5, row.mPluginInstanceId)
        .bind(6, row.mInitialTstamp)
        .bind(7, row.mLastCallTstamp)
        .bind(8, row.mEntryState)
        .bind(9, row.mUsageEntitiesJson)
        .bind(10, row.mUsageSignature)
        .bind(11, row.mSystemInformationWrapperType)
        .bind(12, row.mSystemInformationOsType)
        .bind(13, row.mSystemInformationHostType);
}

int countClosedRows(SqliteConnection& db, const std::string& email)
{
    auto count =
        db.prepare("SELECT COUNT(*) FROM \"extended_report\" WHERE \"mUserEmail\" = ? AND \"mEntryState\" = ?");
    count.bind(1, email).bind(2, ExtendedReportRow::stateClosed);
    // COUNT(*) yields exactly one row, even when nothing matches, so one step is enough.
    count.step();
    return count.getInt(0);
}

/** The entity list of a stored row, or an empty array when it cannot be read. */
juce::var parseEntities(const std::string& text)
{
    juce::Array<juce::var> entities;
    try
    {
        const auto list = nlohmann::json::parse(text);
        if (!list.is_array())
            return juce::var(juce::Array<juce::var>());
        for (const auto& entity : list)
        {
            auto* object = new juce::DynamicObject();
            // Takes ownership of the object at once, so it is released when a missing or mistyped
            // key below throws.
            juce::var holder(object);
            object->setProperty("usage_id", juce::String::fromUTF8(entity.at("mId").get<std::string>().c_str()));
            object->setProperty("is_amp_pack", entity.at("mIsAmpPack").get<bool>());
            object->setProperty("is_main_entity", entity.at("mIsMainEntity").get<bool>());
            object->setProperty("is_exchange_entity", entity.at("mIsExchangeEntity").get<bool>());
            entities.add(holder);
        }
    }
    catch (const nlohmann::json::exception&)
    {
        // One unreadable entity discards the whole list: if the second of three lacks "mId", the
        // result is empty rather than holding just the first.
        entities.clear();
    }
    return juce::var(entities);
}
} // namespace

std::shared_ptr<ExtendedReportHandler> ExtendedReportHandler::getInstance(std::shared_ptr<UsageReportAccount> account,
                                                                          std::shared_ptr<DbStorage> storage)
{
    static std::mutex instanceMutex;
    static std::weak_ptr<ExtendedReportHandler> instance;
    const std::lock_guard guard(instanceMutex);
    // A living handler is returned as it is, and the account and storage passed in are then
    // ignored. The mutex stays locked during construction, so simultaneous callers cannot start
    // two handlers with two pairs of threads.
    if (auto living = instance.lock())
        return living;
    auto created = std::make_shared<ExtendedReportHandler>(std::move(account), std::move(storage), Options {});
    instance = created;
    return created;
}

ExtendedReportHandler::ExtendedReportHandler(std::shared_ptr<UsageReportAccount> accountToUse,
                                             std::shared_ptr<DbStorage> storageToUse, Options options)
    : account(std::move(accountToUse))
    , clock(options.clock != nullptr ? *options.clock : OnlineClock::system())
    , instanceCounter(randomFirstInstanceId())
    , storage(std::move(storageToUse))
    , lastPeriodicUpdate(clock.steadyNow())
    , lastUploadMs(steadyMs(clock.steadyNow()))
    , lastUploadAttemptMs(steadyMs(clock.steadyNow()))
{
    // A producer token must not be used by two threads at once, which the slot's busy flag
    // ensures. Creating the tokens here spares pushReport the allocation.
    for (auto& slot : producers)
        slot.token = std::make_unique<moodycamel::ProducerToken>(queue);
    // Fills the slot before the first report can be pushed, so that report already carries the
    // account's e-mail.
    refreshUserEmail();
    account->getActionBroadcaster().addActionListener(this);
    if (options.startThreads)
    {
        // The threads start last because they use the members prepared above.
        insertThread = std::thread([this] { threadFuncInsertLocalDb(); });
        uploadThread = std::thread([this] { threadFuncUploadToMV(); });
    }
}

ExtendedReportHandler::~ExtendedReportHandler()
{
    // Stops account messages first, so none reaches a handler that is being taken apart.
    account->getActionBroadcaster().removeActionListener(this);
    stopFlag.exchange(true);
    // Ends the threads' pauses early, after the flag is set, so they find it on waking.
    clock.interruptSleepers();
    // Not joinable when the options asked for no threads. Otherwise this join lasts until the
    // remaining reports are stored and the open rows closed.
    if (insertThread.joinable())
        insertThread.join();
    if (uploadThread.joinable())
        uploadThread.join();
}

void ExtendedReportHandler::refreshUserEmail()
{
    // Keeps a copy in the slot so that pushReport need not ask the account for each report.
    emailSlot.store(account->getLoggedUserEmail());
}

void ExtendedReportHandler::actionListenerCallback(const juce::String& message)
{
    if (message == "USER_ID_CHANGED")
        refreshUserEmail();
}

void ExtendedReportHandler::pushReport(const ExtendedPluginProcReport& report) noexcept
{
    // The rate is later a divisor when the duration is computed, so zero must not get into a row.
    if (report.mSampleRate <= 0)
        return;
    ExtendedPluginProcReport copy = report;
    emailSlot.load(copy.mUserEmail);
    // A processor's blocks never overlap, so starting from its own slot keeps its reports in order; another
    // instance on the same slot at the same moment makes this one probe the next slots instead of waiting.
    const auto start = (std::uint32_t)report.mPluginInstanceId % (std::uint32_t)numProducerSlots;
    // Tries each slot once at most; if all are busy the report is dropped, as the caller must not
    // be held up. The unsigned modulo keeps the index in range even for a negative id.
    for (std::uint32_t i = 0; i < (std::uint32_t)numProducerSlots; ++i)
    {
        auto& slot = producers[(start + i) % (std::uint32_t)numProducerSlots];
        // True means another caller holds the slot. Acquire here pairs with the release below, so
        // this caller sees the token as its previous user left it.
        if (slot.busy.exchange(true, std::memory_order_acquire))
            continue;
        (void)queue.try_enqueue(*slot.token, copy); // full: the report is dropped
        slot.busy.store(false, std::memory_order_release);
        return;
    }
}

std::int32_t ExtendedReportHandler::nextPluginInstanceId() noexcept
{
    // Returns the value before the addition, so the first instance gets the random start number
    // itself.
    return instanceCounter.fetch_add(1);
}

//==============================================================================
void ExtendedReportHandler::insertRow(ExtendedReportRow& row, const std::string& label)
{
    runWithRetriesAndExceptionHandling(
        [&]
        {
            // The key is written back into the caller's row, because updateRow and closeEntry find
            // the database row by it.
            row.mPrimaryId = storage->withConnection(
                [&](SqliteConnection& db)
                {
                    auto insert = db.prepare(std::string("INSERT INTO \"extended_report\" (") + rowColumns +
                                             ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                    bindRow(insert, row);
                    insert.run();
                    return db.lastInsertRowId();
                });
        },
        100, 5, label, clock);
}

void ExtendedReportHandler::updateRow(const ExtendedReportRow& row, const std::string& label)
{
    runWithRetriesAndExceptionHandling(
        [&]
        {
            storage->withConnection(
                [&](SqliteConnection& db)
                {
                    auto update = db.prepare(
                        "UPDATE \"extended_report\" SET \"mUserEmail\" = ?, \"mTotalUsec\" = ?, \"mSamplerate\" = ?, "
                        "\"mTotalNumSamples\" = ?, \"mPluginInstanceId\" = ?, \"mInitialTstamp\" = ?, "
                        "\"mLastCallTstamp\" = ?, \"mEntryState\" = ?, \"mUsageEntitiesJson\" = ?, "
                        "\"mUsageSignature\" = ?, \"mSystemInformationWrapperType\" = ?, "
                        "\"mSystemInformationOsType\" = ?, \"mSystemInformationHostType\" = ? WHERE \"mPrimaryId\" = "
                        "?");
                    bindRow(update, row);
                    // bindRow fills markers 1 to 13 in column order; the fourteenth is the key in
                    // the WHERE clause.
                    update.bind(14, row.mPrimaryId).run();
                });
        },
        100, 5, label, clock);
}

void ExtendedReportHandler::closeEntry(const ExtendedReportRow& row, const std::string& label)
{
    // The caller has already set the closed state, which updateRow then stores. A row below the
    // minimum must be deleted rather than skipped, since it was inserted with the instance's first
    // report.
    if (row.mTotalUsec >= minimumKeptUsec)
    {
        updateRow(row, label);
        return;
    }
    runWithRetriesAndExceptionHandling(
        [&]
        {
            storage->withConnection(
                [&](SqliteConnection& db) {
                    db.prepare("DELETE FROM \"extended_report\" WHERE \"mPrimaryId\" = ?")
                        .bind(1, row.mPrimaryId)
                        .run();
                });
        },
        100, 5, label, clock);
}

// Takes one report from the queue and applies it to its instance's row: a new row, a longer one,
// or a closed one with a successor. False means the queue was empty; a discarded report still
// gives true, so the calling loop goes on without a pause.
bool ExtendedReportHandler::tryProcessSingleEntry(OnlineClock::SteadyTime now)
{
    ExtendedPluginProcReport report;
    if (!queue.try_dequeue(report))
        return false;
    if (report.mSampleRate <= 0)
        return true;

    // Shared with runUploadPass, which claims rows under the same mutex.
    const std::lock_guard guard(mutex);
    const auto signature = usageSignature(report);
    auto found = entries.find(report.mPluginInstanceId);
    if (found == entries.end())
    {
        auto row = rowFromReport(report);
        // If the insert throws, the map stays without an entry and the instance's next report
        // tries again with a new row.
        insertRow(row, "tryProcessSingleEntry-insert-new");
        found = entries.emplace(report.mPluginInstanceId, std::move(row)).first;
    }
    else if (sameContent(found->second, report, signature))
    {
        auto& row = found->second;
        row.mTotalNumSamples += (std::uint32_t)report.mNumSamples;
        // Computed anew from the sample total, so rounding does not add up. At 48000 Hz, two
        // blocks of 512 samples give 1024 samples and 21333 microseconds; adding two truncated
        // blocks of 10666 would give 21332.
        row.mTotalUsec = (std::uint32_t)((double)row.mTotalNumSamples * 1000000.0 / (double)row.mSamplerate);
        row.mLastCallTstamp = report.mTimestampMs;
        // Between these writes the new totals exist in memory only, which spares a database write
        // per audio block. The time is moved on after the write, so a write that throws is tried
        // again with the next matching report.
        if (now - lastPeriodicUpdate >= std::chrono::milliseconds(periodicUpdateMs))
        {
            updateRow(row, "tryProcessSingleEntry-update-periodic");
            lastPeriodicUpdate = now;
        }
    }
    else
    {
        // Moved out and erased before the database work: if closing throws, the instance's next
        // report starts a fresh row instead of meeting the old one again. Erasing invalidates
        // `found`, which is why it is assigned again below.
        auto old = std::move(found->second);
        entries.erase(found);
        old.mEntryState = ExtendedReportRow::stateClosed;
        closeEntry(old, "tryProcessSingleEntry-close-old");
        auto row = rowFromReport(report);
        insertRow(row, "tryProcessSingleEntry-insert-after-mismatch");
        found = entries.emplace(report.mPluginInstanceId, std::move(row)).first;
    }

    // Checked after each of the three cases. The closed row leaves the map, so the instance's next
    // report opens a new one.
    if (found->second.mTotalUsec > autoCloseUsec)
    {
        auto row = std::move(found->second);
        entries.erase(found);
        row.mEntryState = ExtendedReportRow::stateClosed;
        updateRow(row, "tryProcessSingleEntry-auto-close-old");
    }
    return true;
}

void ExtendedReportHandler::closeOpenEntries()
{
    const std::lock_guard guard(mutex);
    for (auto& [id, row] : entries)
    {
        if (row.mEntryState != ExtendedReportRow::stateOpen)
            continue;
        row.mEntryState = ExtendedReportRow::stateClosed;
        // Caught per row, so one failed write does not keep the others from being closed.
        try
        {
            closeEntry(row, "threadFuncInsertLocal-shutdown-update");
        }
        catch (const std::exception& e)
        {
            printStorageLine(std::string("Usage entry not closed: ") + e.what());
        }
    }
    entries.clear();
}

void ExtendedReportHandler::threadFuncInsertLocalDb()
{
    // An exception counts as a processed report: it has already left the queue, and the loop
    // should go on to the next. Letting it escape from the thread function would end the process.
    const auto applyOne = [this]
    {
        try
        {
            return tryProcessSingleEntry(clock.steadyNow());
        }
        catch (const std::exception& e)
        {
            printStorageLine(std::string("Usage report not stored: ") + e.what());
            return true;
        }
    };
    // Pauses only when the queue was empty, so a backlog is worked off without delay.
    while (!stopFlag.load())
        if (!applyOne())
            clock.sleepMs(100);
    // Reports still queued at the stop are applied before the rows are closed, so their samples
    // count in the final totals.
    while (applyOne())
    {
    }
    closeOpenEntries();
}

//==============================================================================
std::string ExtendedReportHandler::buildRequestBody(const std::vector<ExtendedReportRow>& rows,
                                                    const std::string& apiId)
{
    juce::Array<juce::var> items;
    for (const auto& row : rows)
    {
        auto* object = new juce::DynamicObject();
        // The var holds the reference-counted object from the start, so nothing leaks if a later
        // step throws.
        juce::var item(object);
        object->setProperty("product_type", juce::String::fromUTF8(apiId.c_str()));
        object->setProperty("initial_tstamp", (juce::int64)row.mInitialTstamp);
        object->setProperty("total_usec", (juce::int64)row.mTotalUsec);
        object->setProperty("system_information_wrapper_type", row.mSystemInformationWrapperType);
        object->setProperty("system_information_os_type", row.mSystemInformationOsType);
        object->setProperty("system_information_host_type", row.mSystemInformationHostType);
        // The stored text is parsed so that the entities go out as a JSON array and not as one
        // string. A row with an unreadable list is still sent, with an empty array.
        object->setProperty("usage_entities", parseEntities(row.mUsageEntitiesJson));
        items.add(item);
    }
    return juce::JSON::toString(juce::var(items), false, 15).toStdString();
}

bool ExtendedReportHandler::runUploadPass(const std::string& email)
{
    // One upload pass on the machine at a time: while this lock is held no other process has rows in flight,
    // so rows still marked as sending were left by a process that died and may go out again.
    platform::FileLock uploadLock(storage->getPath() + ".qrvupload");
    // Without the lock the pass ends here; the upload thread comes back after
    // uploadAttemptIntervalMs.
    if (uploadLock.acquire(0) != 0)
        return false;

    std::vector<ExtendedReportRow> batch;
    {
        const std::lock_guard guard(mutex);
        storage->withConnection(
            [](SqliteConnection& db)
            {
                // Has no e-mail condition, so rows left by any account are freed, not just those
                // of the current one.
                db.prepare("UPDATE \"extended_report\" SET \"mEntryState\" = ? WHERE \"mEntryState\" = ?")
                    .bind(1, ExtendedReportRow::stateClosed)
                    .bind(2, ExtendedReportRow::stateSending)
                    .run();
            });
        int count = 0;
        // A first count outside the transaction, so that a pass with too few rows never asks for
        // exclusive access.
        runWithRetriesAndExceptionHandling(
            [&] { count = storage->withConnection([&](SqliteConnection& db) { return countClosedRows(db, email); }); },
            1000, 5, "threadFuncUpload-count", clock);
        if (count < minimumBatch)
            return false;

        DbStorage::ExclusiveTransaction transaction(*storage);
        storage->withConnection(
            [&](SqliteConnection& db)
            {
                // Counted again because another process may have changed the rows before the
                // transaction began. Returning leaves the batch empty, which ends the pass below.
                if (countClosedRows(db, email) < minimumBatch)
                    return;
                // Takes maximumBatch rows at most; the rest stay closed and wait for a later pass.
                auto select = db.prepare(std::string("SELECT \"mPrimaryId\", ") + rowColumns +
                                         " FROM \"extended_report\" WHERE \"mUserEmail\" = ? AND \"mEntryState\" = ? "
                                         "LIMIT ?");
                select.bind(1, email).bind(2, ExtendedReportRow::stateClosed).bind(3, maximumBatch);
                while (select.step())
                {
                    ExtendedReportRow row;
                    row.mPrimaryId = select.getInt64(0);
                    row.mUserEmail = select.getText(1);
                    row.mTotalUsec = (std::uint32_t)select.getInt64(2);
                    row.mSamplerate = select.getInt(3);
                    row.mTotalNumSamples = (std::uint32_t)select.getInt64(4);
                    row.mPluginInstanceId = select.getInt(5);
                    row.mInitialTstamp = select.getInt64(6);
                    row.mLastCallTstamp = select.getInt64(7);
                    row.mEntryState = select.getInt(8);
                    row.mUsageEntitiesJson = select.getText(9);
                    row.mUsageSignature = select.getText(10);
                    row.mSystemInformationWrapperType = select.getInt(11);
                    row.mSystemInformationOsType = select.getInt(12);
                    row.mSystemInformationHostType = select.getInt(13);
                    batch.push_back(std::move(row));
                }
                // Marking happens in the same transaction as the selection, so no other connection
                // can change the chosen rows in between.
                auto claim = db.prepare("UPDATE \"extended_report\" SET \"mEntryState\" = ? WHERE \"mPrimaryId\" = ?");
                for (const auto& row : batch)
                {
                    claim.bind(1, ExtendedReportRow::stateSending).bind(2, row.mPrimaryId).run();
                    // SQLite accepts new bindings only after a stepped statement has been reset.
                    claim.reset();
                }
            });
        transaction.end();
    }
    if (batch.empty())
        return false;

    // No lock and no transaction while the request runs.
    account->refreshSession();
    // Set before the post, so a failed request also waits the full uploadIntervalMs before the
    // next one.
    lastUploadMs = steadyMs(clock.steadyNow());
    // An empty reply text means success; any other text is the error.
    const bool sent = account->postUsageReports(buildRequestBody(batch, account->getApiId())).empty();

    DbStorage::ExclusiveTransaction transaction(*storage);
    storage->withConnection(
        [&](SqliteConnection& db)
        {
            auto finish =
                db.prepare(sent ? "DELETE FROM \"extended_report\" WHERE \"mPrimaryId\" = ?"
                                : "UPDATE \"extended_report\" SET \"mEntryState\" = 2 WHERE \"mPrimaryId\" = ?");
            for (const auto& row : batch)
            {
                finish.bind(1, row.mPrimaryId).run();
                finish.reset();
            }
        });
    transaction.end();
    // True says that a batch was posted, whether or not the service accepted it.
    return true;
}

void ExtendedReportHandler::threadFuncUploadToMV()
{
    while (!stopFlag.load())
    {
        const auto email = account->getLoggedUserEmail();
        const auto now = steadyMs(clock.steadyNow());
        // Two separate waits: uploadIntervalMs counts from the last request,
        // uploadAttemptIntervalMs from the last pass, including one that found too few rows.
        // Without a signed-in e-mail there are no rows to choose.
        if (now - lastUploadMs < uploadIntervalMs || now - lastUploadAttemptMs < uploadAttemptIntervalMs ||
            email.empty())
        {
            clock.sleepMs(100);
            continue;
        }
        // Noted before the pass runs, so one that throws is not repeated at once.
        lastUploadAttemptMs = now;
        bool sentBatch = false;
        try
        {
            sentBatch = runUploadPass(email);
        }
        catch (const std::exception& e)
        {
            printStorageLine(std::string("Usage upload pass failed: ") + e.what());
        }
        if (!sentBatch)
            clock.sleepMs(100);
    }
}

} // namespace Ferrox::online
