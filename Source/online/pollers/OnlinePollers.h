#pragma once

#include "online/MarivoRecords.h"
#include "online/OnlineClock.h"

#include <juce_events/juce_events.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{
class AutoLoginManager;
}

namespace Ferrox::online
{

class SyncConfigManager;

/** Common state of the pollers, which are bases of the account session (AutoLoginManager): the session, the clock
    of their freshness rules and whether the poller was ever asked for data.

    The pollers send through the session's client, run their jobs one at a time on its one-thread job pool, keep
    their caches in its configuration sync and announce on its broadcaster. The session stops its pool before its
    members go, so a job never outlives what it uses. */
class BaseManagerExtension
{
public:
    BaseManagerExtension(AutoLoginManager* owner, OnlineClock& clock);
    virtual ~BaseManagerExtension() = default;

    [[nodiscard]] bool isStarted() const noexcept { return started.load(); }

protected:
    /** Adds `job` to the session's pool unless this poller already has one queued or running (or the session is
        closing). The job's errors are caught and logged; the in-flight flag clears as its last step. */
    void addJobOnce(std::function<void()> job);

    /** The session's configuration sync (built on first use), or null when it cannot be built (logged), which
        reads as "no cache". */
    [[nodiscard]] SyncConfigManager* findSyncConfig();

    AutoLoginManager* const owner;
    OnlineClock& clock;
    std::atomic<bool> started { false };
    std::atomic<int> inFlight { 0 };
};

/** The signed-in user's announcements, fetched on request and every 8 hours; "NUM_NOTIFICATIONS_UPDATED". */
class AnnouncementManager : public BaseManagerExtension, private juce::Timer
{
public:
    static constexpr int periodMs = 28800000;
    using BaseManagerExtension::BaseManagerExtension;
    ~AnnouncementManager() override { stopTimer(); }

    /** With data already held and force false the message goes out at once; else one fetch. @messageThread */
    void requestNotificationCheck(bool force);
    /** After a sign-in: a fetch, only once started. @messageThread */
    void refreshIfStarted();
    /** The announcements of type downloadable pack, in list order, seen or not. */
    [[nodiscard]] std::vector<MarivoAnnouncement> getPackAnnouncements();
    [[nodiscard]] bool hasData() const noexcept { return hasDataFlag.load() != 0; }

protected:
    /** Stops the 8-hour checks (the session, before it drains its pool). */
    void stopPollTimer() { stopTimer(); }

private:
    void timerCallback() override;
    void queueFetch();

    std::atomic<int> hasDataFlag { 0 };
    std::mutex listLock;
    std::vector<MarivoAnnouncement> announcements;
};

/** The downloadable packs, fetched on request and every 24 hours; "DOWNLOADABLE_CONTENT_UPDATED". */
class DownloadableContentManager : public BaseManagerExtension, private juce::Timer
{
public:
    static constexpr int periodMs = 86400000;
    using BaseManagerExtension::BaseManagerExtension;
    ~DownloadableContentManager() override { stopTimer(); }

    void requestDownloadableContentCheck(bool force);
    void refreshIfStarted();
    [[nodiscard]] std::vector<DownloadablePackInfo> getDownloadablePacks();

protected:
    /** Stops the 24-hour checks (the session, before it drains its pool). */
    void stopPollTimer() { stopTimer(); }

private:
    void timerCallback() override;
    void queueFetch();

    std::atomic<int> hasDataFlag { 0 };
    std::mutex listLock;
    std::vector<DownloadablePackInfo> packs;
};

/** The popular packs, cached for 7 days under "local_def" / "mv_popular_packs"; "POPULAR_PACKS_UPDATED". */
class PopularPacksManager : public BaseManagerExtension
{
public:
    static constexpr std::int64_t freshForMs = 604800000;
    using BaseManagerExtension::BaseManagerExtension;

    void requestPopularPacksCheck(bool force);
    void refreshIfStarted();

private:
    void queueFetch();
};

/** The assistant's configuration, cached as long as the service says; "ASSISTANT_BROADCAST_DATA_UPDATED". */
class ProductDataBroadcastManager : public BaseManagerExtension
{
public:
    using BaseManagerExtension::BaseManagerExtension;

    void requestAssistantBroadcastDataCheck(bool force);
    void refreshIfStarted();
    /** The configuration, or {"error": text} (the last failure, or "Could not find configuration data"). */
    [[nodiscard]] nlohmann::json getAssistantBroadcastData();
    /** The cached record; none when absent or unreadable (null included). */
    [[nodiscard]] std::optional<ProductDataBroadcast> getCachedAssistantData();

    /** The four-member stored form and back. */
    [[nodiscard]] static nlohmann::json toStoredForm(const ProductDataBroadcast& broadcast);
    [[nodiscard]] static std::optional<ProductDataBroadcast> fromStoredForm(const nlohmann::json& stored);

private:
    void queueFetch();

    std::mutex errorLock;
    std::optional<std::string> lastError;
};

} // namespace Ferrox::online
