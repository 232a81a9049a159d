#pragma once

#include "online/pollers/OnlinePollers.h"

#include <memory>

namespace Ferrox
{
class AutoLoginManager;
}

namespace Ferrox::online
{

/** The four pollers on the account session: its client, its one-thread job pool (so their requests run one at a
    time) and its broadcaster, on which their messages reach the session's listeners. Holds the session.
    @messageThread
*/
class AccountPollers final : public PollerOwner
{
public:
    explicit AccountPollers(std::shared_ptr<AutoLoginManager> manager, OnlineClock& clock = OnlineClock::system());
    /** Waits for the pollers' running jobs (each request is time-limited). */
    ~AccountPollers() override;

    /** The configuration sync whose "local_def" namespace holds the caches (null: none; not owned). */
    void setSyncConfigManager(SyncConfigManager* sync) noexcept { syncConfig = sync; }

    /** After a sign-in: downloadable content, announcements, popular packs, then assistant data. */
    void refreshIfStarted();

    MarivoClient& getPollerClient() override;
    juce::ThreadPool& getPollerJobPool() override;
    juce::ActionBroadcaster& getPollerBroadcaster() override;
    void refreshPollerSession() override;
    SyncConfigManager* getPollerSyncConfig() override { return syncConfig; }

    AnnouncementManager announcements;
    DownloadableContentManager downloadableContent;
    PopularPacksManager popularPacks;
    ProductDataBroadcastManager broadcastData;

private:
    std::shared_ptr<AutoLoginManager> manager;
    SyncConfigManager* syncConfig = nullptr;
};

} // namespace Ferrox::online
