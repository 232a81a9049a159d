#pragma once

#include "online/AccountSection.h"
#include "online/MarivoClient.h"
#include "online/SessionFile.h"
#include "online/config/SyncConfigManager.h"
#include "online/pollers/OnlinePollers.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Ferrox
{

class MarivoPluginInterface;

/** The process-wide online account session.

    Signs in to Marivo by itself with the account section's access token, keeps the account session (and, for
    users with a community user name, the exchange session) valid, keeps the session in the sealed session
    file so the next start is signed in at once, and sends "USER_ID_CHANGED" (asynchronously, to listeners on
    the message thread) whenever the signed-in user may have changed. No password is ever stored or logged:
    the file holds the Marivo token, e-mail, product version, user name and the anonymous flag.

    It owns the configuration sync (getSyncConfigManager), whose passes it sends through its client; its bases are the
    four background pollers (announcements, popular packs, downloadable content, assistant data), which run their
    requests one at a time on its one-thread job pool and announce on its broadcaster. After a sign-in notice it
    refreshes the pollers that were started. Destruction stops the pollers' timers and waits for their running job
    (a queued one is dropped) before the sync manager, the pool and the client go.

    One instance exists while anybody holds it (getInstance). refreshSession may be called from any thread; the
    refresh lock serialises the callers and is held across the sign-in request. The last owner releases it on the
    message thread, which runs the pollers' timers. @anyThread
*/
class AutoLoginManager : public AccountSection::Listener,
                         public juce::ActionBroadcaster,
                         public online::AnnouncementManager,
                         public online::PopularPacksManager,
                         public online::DownloadableContentManager,
                         public online::ProductDataBroadcastManager,
                         private online::SyncConfigOwner
{
public:
    /** The action message of every store of the session. */
    static constexpr const char* userIdChangedMessage = "USER_ID_CHANGED";

    /** The live instance, or a new one built from the bridge (the bridge is ignored while one lives). `clock`
        drives the pollers' freshness rules of a new instance and must outlive it. */
    [[nodiscard]] static std::shared_ptr<AutoLoginManager>
    getInstance(MarivoPluginInterface& bridge, online::OnlineClock& clock = online::OnlineClock::system());

    ~AutoLoginManager() override;

    /** Makes the account session match the account section, signing in again when needed. With
        onlyOnAccountChange, an expiring token alone does not cause a sign-in. */
    void refreshSession(bool onlyOnAccountChange);

    /** Reads the session file into the sessions (a missing or unreadable file loads nothing). */
    void loadStoredSession();

    /** Writes the session file (or deletes it when signed out), then sends "USER_ID_CHANGED". */
    void storeSession();

    /** Empties every text of the session and sets its expiry to 0. */
    static void clearSession(LoginSession& session);

    [[nodiscard]] MarivoClient& getClient() noexcept { return client; }

    /** The one-thread pool on which background jobs of the account session run one at a time. */
    [[nodiscard]] juce::ThreadPool& getJobPool() noexcept { return jobPool; }

    /** The configuration sync of this session, built on first use on the session's local database. `clock`, which
        must outlive the session, drives it and counts only for that first call. @anyThread */
    [[nodiscard]] online::SyncConfigManager&
    getSyncConfigManager(online::OnlineClock& clock = online::OnlineClock::system());

    /** Refreshes the session, then the started pollers: downloadable content, announcements, popular packs and
        assistant data, in this order. Runs on the thread that reports the sign-in. */
    void accountSignedIn() override;
    void accountSignedOut() override;

protected:
    /** Reads the bridge; signs in when the account changed. Use getInstance. */
    AutoLoginManager(MarivoPluginInterface& bridge, online::OnlineClock& clock);

    /** Stops all that calls into this object from other threads: unregisters from the account section, stops the
        pollers' timers, drops their queued jobs, waits for the running one, then stops the configuration sync.
        Called again (a no-op) by the destructor. */
    void shutDown();

private:
    friend class online::BaseManagerExtension;

    /** Adds a poller's job to the pool; false once destruction has begun. @anyThread */
    bool addPollerJob(std::function<void()> job);

    [[nodiscard]] static MarivoClientConfig takeConfig(MarivoPluginInterface& bridge);

    // SyncConfigOwner
    std::string getLoggedUserId() override;
    std::string getApiId() override;
    std::vector<std::string> getSyncedNamespaces() override { return syncedNamespaces; }
    std::vector<std::string> getLocalNamespaces() override { return localNamespaces; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return *this; }
    std::optional<std::vector<online::ConfigNamespace>>
    sendConfigNamespaces(const std::vector<online::ConfigNamespace>& namespaces) override;

    MarivoClient client;
    SessionFile sessionFile;
    juce::String productVersion;
    std::mutex refreshLock;
    AccountSection* account = nullptr;
    std::vector<std::string> localNamespaces;
    std::vector<std::string> syncedNamespaces;
    std::atomic<bool> listening { false };
    juce::ThreadPool jobPool { 1 };
    std::mutex jobLock;
    bool closing = false; // guarded by jobLock
    std::mutex syncManagerMutex;
    std::shared_ptr<online::SyncConfigManager> syncManager;
    std::atomic<online::SyncConfigManager*> syncManagerPointer { nullptr };
};

/** Copies of the account session's user id and e-mail, as UTF-8. @anyThread */
[[nodiscard]] std::string getLoggedUserId();
[[nodiscard]] std::string getLoggedUserEmail();

} // namespace Ferrox
