/*
 * Fetches four kinds of account data in the background and announces the outcomes as action
 * messages. A request marks its poller as started, then either answers from data already held or
 * queues a job through addJobOnce. The job refreshes the session, calls the client, stores the
 * outcome and sends the message, after a failed request too; listeners then read the result
 * through the getters. Announcements and downloadable packs are held in memory behind a mutex,
 * while popular packs and assistant data are kept in the session's configuration sync.
 */
#include "online/pollers/OnlinePollers.h"

#include "online/AutoLoginManager.h"
#include "online/JsonNumbers.h"
#include "online/MarivoClient.h"
#include "online/config/SyncConfigManager.h"
#include "online/storage/DbStorage.h"

namespace Ferrox::online
{

namespace
{
constexpr const char* popularPacksKey = "mv_popular_packs";
constexpr const char* broadcastKey = "mv_assistant_broadcast_data";
} // namespace

BaseManagerExtension::BaseManagerExtension(AutoLoginManager* ownerToUse, OnlineClock& clockToUse)
    : owner(ownerToUse)
    , clock(clockToUse)
{
}

// Repeated calls collapse into the job that is already waiting or running. Two forced requests in
// quick succession make one fetch: the second returns without a message of its own, and listeners
// hear of the first one's outcome.
void BaseManagerExtension::addJobOnce(std::function<void()> job)
{
    // exchange() reads and sets in one atomic step, so of two threads calling at once just one
    // sees 0 and goes on.
    if (inFlight.exchange(1) != 0)
        return;
    const bool added = owner->addPollerJob(
        [this, job = std::move(job)]
        {
            // A std::exception leaving this lambda would skip the reset below, and the poller
            // would then refuse further jobs.
            try
            {
                job();
            }
            catch (const std::exception& e)
            {
                printStorageLine(std::string("Online poller job failed: ") + e.what());
            }
            inFlight = 0;
        });
    // A job that was not added never reaches its own reset, so the flag is cleared here.
    if (!added)
        inFlight = 0;
}

SyncConfigManager* BaseManagerExtension::findSyncConfig()
{
    try
    {
        return &owner->getSyncConfigManager(clock);
    }
    catch (const std::exception& e)
    {
        printStorageLine(std::string("Online poller has no configuration sync: ") + e.what());
        return nullptr;
    }
}

//==============================================================================
void AnnouncementManager::requestNotificationCheck(bool force)
{
    // Set even when the held data is enough, so that a later refreshIfStarted() fetches.
    started = true;
    // Restarting a running timer resets its countdown, so the next periodic check comes a full 8
    // hours (8 x 3600 x 1000 ms) after the latest request.
    startTimer(periodMs);
    if (hasDataFlag.load() != 0 && !force)
    {
        owner->sendActionMessage("NUM_NOTIFICATIONS_UPDATED");
        return;
    }
    queueFetch();
}

void AnnouncementManager::timerCallback()
{
    started = true;
    startTimer(periodMs);
    queueFetch();
}

void AnnouncementManager::refreshIfStarted()
{
    if (!started.load())
        return;
    startTimer(periodMs);
    queueFetch();
}

void AnnouncementManager::queueFetch()
{
    addJobOnce(
        [this]
        {
            owner->refreshSession(false);
            std::vector<MarivoAnnouncement> fetched;
            int status = 0;
            const bool ok = owner->getClient().getAnnouncements(fetched, status).wasOk();
            {
                // The request has already finished without the lock, so readers wait for the move
                // at most and not for the network.
                const std::lock_guard guard(listLock);
                // A failed request empties the list instead of keeping the previous one.
                announcements = ok ? std::move(fetched) : std::vector<MarivoAnnouncement>();
            }
            // Set after a failed request too: an unforced check then announces the empty list, and
            // the next fetch comes from a forced check, the timer or refreshIfStarted().
            hasDataFlag = 1;
            owner->sendActionMessage("NUM_NOTIFICATIONS_UPDATED");
        });
}

std::vector<MarivoAnnouncement> AnnouncementManager::getPackAnnouncements()
{
    // Matching entries are copied under the lock, so the caller can use the result while a job
    // replaces the list.
    const std::lock_guard guard(listLock);
    std::vector<MarivoAnnouncement> packs;
    for (const auto& announcement : announcements)
        if (announcement.notificationType == MarivoNotificationType::downloadablePack)
            packs.push_back(announcement);
    return packs;
}

//==============================================================================
void DownloadableContentManager::requestDownloadableContentCheck(bool force)
{
    started = true;
    startTimer(periodMs);
    if (hasDataFlag.load() != 0 && !force)
    {
        owner->sendActionMessage("DOWNLOADABLE_CONTENT_UPDATED");
        return;
    }
    queueFetch();
}

void DownloadableContentManager::timerCallback()
{
    started = true;
    startTimer(periodMs);
    queueFetch();
}

void DownloadableContentManager::refreshIfStarted()
{
    // Until somebody has asked for the packs, a sign-in neither fetches them nor starts the timer.
    if (!started.load())
        return;
    startTimer(periodMs);
    queueFetch();
}

void DownloadableContentManager::queueFetch()
{
    addJobOnce(
        [this]
        {
            owner->refreshSession(false);
            std::vector<DownloadablePackInfo> fetched;
            int status = 0;
            const bool ok = owner->getClient().getDownloadablePacks(fetched, status).wasOk();
            {
                const std::lock_guard guard(listLock);
                // As with announcements, a failure leaves an empty list, and hasDataFlag is still
                // set.
                packs = ok ? std::move(fetched) : std::vector<DownloadablePackInfo>();
            }
            hasDataFlag = 1;
            owner->sendActionMessage("DOWNLOADABLE_CONTENT_UPDATED");
        });
}

std::vector<DownloadablePackInfo> DownloadableContentManager::getDownloadablePacks()
{
    const std::lock_guard guard(listLock);
    return packs;
}

//==============================================================================
void PopularPacksManager::requestPopularPacksCheck(bool force)
{
    started = true;
    // Forcing skips the cache lookup altogether; a missing configuration sync has the same effect
    // and leads to a fetch.
    if (auto* sync = force ? nullptr : findSyncConfig();
        sync != nullptr && sync->hasValue(SyncConfigManager::localNamespace, popularPacksKey))
    {
        const auto [storedMs, value] = sync->getItem(SyncConfigManager::localNamespace, popularPacksKey);
        // The limit is inclusive. A value stored at 1000 ms is still fresh at 604801000 ms, where
        // the difference is exactly 604800000, and is fetched again one millisecond later.
        if (clock.wallNowMs() - storedMs <= freshForMs)
        {
            owner->sendActionMessage("POPULAR_PACKS_UPDATED");
            return;
        }
    }
    queueFetch();
}

void PopularPacksManager::refreshIfStarted()
{
    if (started.load())
        queueFetch();
}

void PopularPacksManager::queueFetch()
{
    addJobOnce(
        [this]
        {
            owner->refreshSession(false);
            nlohmann::json document;
            int status = 0;
            // Errors are caught here as well as in addJobOnce, so that a failure to fetch or store
            // still reaches the message below.
            try
            {
                // Just a successful answer is written, so after a failed request the packs cached
                // earlier stay in place.
                if (owner->getClient().getPopularPacks(document, status).wasOk())
                    if (auto* sync = findSyncConfig())
                        sync->setValue(SyncConfigManager::localNamespace, popularPacksKey, document);
            }
            catch (const std::exception& e)
            {
                printStorageLine(std::string("Popular packs not cached: ") + e.what());
            }
            owner->sendActionMessage("POPULAR_PACKS_UPDATED");
        });
}

//==============================================================================
nlohmann::json ProductDataBroadcastManager::toStoredForm(const ProductDataBroadcast& broadcast)
{
    // These member names are the ones fromStoredForm() looks up; a change on one side alone makes
    // cached records unreadable.
    return { { "last_modified", broadcast.lastModified },
             { "expire_in_seconds", broadcast.expireInSeconds },
             { "_namespace", broadcast.nameSpace },
             { "value", broadcast.value } };
}

std::optional<ProductDataBroadcast> ProductDataBroadcastManager::fromStoredForm(const nlohmann::json& stored)
{
    try
    {
        // Also catches the null that queueFetch() stores after a failed request.
        if (!stored.is_object())
            return std::nullopt;
        ProductDataBroadcast broadcast;
        // at() throws when a member is missing and get() when its type is wrong. The handler below
        // turns both into "no record", the same result as a number that cannot be converted.
        if (!toWholeNumber(stored.at("last_modified"), broadcast.lastModified) ||
            !toWholeNumber(stored.at("expire_in_seconds"), broadcast.expireInSeconds))
            return std::nullopt;
        broadcast.nameSpace = stored.at("_namespace").get<std::string>();
        broadcast.value = stored.at("value");
        return broadcast;
    }
    catch (const nlohmann::json::exception&)
    {
        return std::nullopt;
    }
}

std::optional<ProductDataBroadcast> ProductDataBroadcastManager::getCachedAssistantData()
{
    auto* sync = findSyncConfig();
    if (sync == nullptr || !sync->hasValue(SyncConfigManager::localNamespace, broadcastKey))
        return std::nullopt;
    return fromStoredForm(sync->getValue(SyncConfigManager::localNamespace, broadcastKey));
}

void ProductDataBroadcastManager::requestAssistantBroadcastDataCheck(bool force)
{
    started = true;
    if (!force)
    {
        if (const auto cached = getCachedAssistantData())
        {
            // The record counts in seconds and the clock in milliseconds. With lastModified 1000
            // and expireInSeconds 3600, a clock at 4600999 ms gives 4600 s, an age of 3600, which
            // is still fresh; at 4601000 ms a fetch is queued.
            const auto nowSeconds = clock.wallNowMs() / 1000;
            if (nowSeconds - cached->lastModified <= (std::int64_t)cached->expireInSeconds)
            {
                owner->sendActionMessage("ASSISTANT_BROADCAST_DATA_UPDATED");
                return;
            }
        }
    }
    queueFetch();
}

void ProductDataBroadcastManager::refreshIfStarted()
{
    if (started.load())
        queueFetch();
}

void ProductDataBroadcastManager::queueFetch()
{
    addJobOnce(
        [this]
        {
            owner->refreshSession(false);
            ProductDataBroadcast broadcast;
            int status = 0;
            const auto result = owner->getClient().getAssistantBroadcastData(broadcast, status);
            {
                // The error is updated before the message goes out, so a listener that reacts to
                // it reads the state of this request.
                const std::lock_guard guard(errorLock);
                if (result.wasOk())
                    lastError.reset();
                else
                    lastError = result.getErrorMessage().toStdString();
            }
            try
            {
                // Unlike popular packs, a failure overwrites the cache, here with null. The old
                // record can then no longer count as fresh, and the next unforced check fetches
                // again.
                if (auto* sync = findSyncConfig())
                    sync->setValue(SyncConfigManager::localNamespace, broadcastKey,
                                   result.wasOk() ? toStoredForm(broadcast) : nlohmann::json());
            }
            catch (const std::exception& e)
            {
                printStorageLine(std::string("Assistant data not cached: ") + e.what());
            }
            owner->sendActionMessage("ASSISTANT_BROADCAST_DATA_UPDATED");
        });
}

nlohmann::json ProductDataBroadcastManager::getAssistantBroadcastData()
{
    {
        // The last failure takes precedence over the cache. The inner scope frees the lock before
        // the configuration sync is read.
        const std::lock_guard guard(errorLock);
        if (lastError.has_value())
            return { { "error", *lastError } };
    }
    if (const auto cached = getCachedAssistantData())
        return cached->value;
    return { { "error", "Could not find configuration data" } };
}

} // namespace Ferrox::online
