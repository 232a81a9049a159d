#pragma once

#include "framework/SyncConfigStore.h"
#include "online/OnlineClock.h"
#include "online/config/ConfigNamespace.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ferrox::online
{

class DbStorage;

/** What the configuration sync needs of the account session that owns it. */
class SyncConfigOwner
{
public:
    virtual ~SyncConfigOwner() = default;

    /** The signed-in user's id; empty when nobody is signed in. @anyThread */
    [[nodiscard]] virtual std::string getLoggedUserId() = 0;
    /** The client's API id, prefix of the two favourites namespaces. */
    [[nodiscard]] virtual std::string getApiId() = 0;
    /** Further namespaces that take part in the sync, and further local ones. */
    [[nodiscard]] virtual std::vector<std::string> getSyncedNamespaces() = 0;
    [[nodiscard]] virtual std::vector<std::string> getLocalNamespaces() = 0;
    /** Where "USER_ID_CHANGED" is sent. */
    [[nodiscard]] virtual juce::ActionBroadcaster& getActionBroadcaster() = 0;
    /** Refreshes the session (not forced) and posts the namespaces to the service; the reply's namespaces carry
        the session's user id of that moment, or nothing when the request failed. @worker */
    [[nodiscard]] virtual std::optional<std::vector<ConfigNamespace>>
    sendConfigNamespaces(const std::vector<ConfigNamespace>& namespaces) = 0;
};

/** The signed-in user's small settings that follow them between machines, in named namespaces.

    Every change is saved at once in the local database (shared with the other processes of the machine). A
    worker sends the dirty synchronised namespaces to the service at most every 120 s (500 ms after a change
    when the last pass lies further back) and merges the reply item by item, the newer time stamp winning.
    While nobody is signed in there are no namespaces: reads give empty answers and writes do nothing.

    Every public operation takes one recursive lock; the worker never holds it during the request. Database
    errors in the worker are logged and the namespace stays dirty; the worker goes on. @anyThread
*/
class SyncConfigManager : public SyncConfigStore, public juce::ActionListener
{
public:
    static constexpr std::int64_t syncIntervalMs = 120000;
    static constexpr std::int64_t idleSleepMs = 500;

    /** Loads the namespaces of the signed-in user, listens to the owner's broadcaster and starts the worker. */
    SyncConfigManager(SyncConfigOwner& owner, std::shared_ptr<DbStorage> storage,
                      OnlineClock& clock = OnlineClock::system());
    /** Unregisters, stops and joins the worker (at most one idle sleep or one running pass). */
    ~SyncConfigManager() override;

    /** A copy of the namespace's items; empty when it does not exist. */
    [[nodiscard]] ConfigNamespace::Items getAllItems(const std::string& nameSpace);
    /** (time stamp, value); (0, null) when missing. */
    [[nodiscard]] std::pair<std::int64_t, nlohmann::json> getItem(const std::string& nameSpace, const std::string& key);
    [[nodiscard]] bool hasNamespace(const std::string& nameSpace);

    // SyncConfigStore
    void setValue(const std::string& nameSpace, const std::string& key, const nlohmann::json& value) override;
    [[nodiscard]] bool hasValue(const std::string& nameSpace, const std::string& key) override;
    [[nodiscard]] nlohmann::json getValue(const std::string& nameSpace, const std::string& key) override;
    [[nodiscard]] std::vector<std::pair<std::string, nlohmann::json>>
    getAllValues(const std::string& nameSpace) override;
    [[nodiscard]] std::string getPackFavouritesNamespace() const override { return packFavouritesNamespace; }
    [[nodiscard]] std::string getPresetFavouritesNamespace() const override { return presetFavouritesNamespace; }

    /** On "USER_ID_CHANGED": reloads the namespaces for the owner's current user. @messageThread */
    void actionListenerCallback(const juce::String& message) override;

    /** Replaces every namespace with those of `userId` (none when empty). */
    void loadNamespacesForUser(const std::string& userId, const std::vector<std::string>& synced,
                               const std::vector<std::string>& local);

    /** The local-only namespace of the pollers' caches. */
    static constexpr const char* localNamespace = "local_def";

private:
    void syncThreadLoop();
    [[nodiscard]] std::vector<ConfigNamespace> syncWithServer(const std::vector<ConfigNamespace>& copies);

    std::unordered_map<std::string, ConfigNamespace> namespaces;
    SyncConfigOwner& owner;
    std::shared_ptr<DbStorage> storage;
    OnlineClock& clock;
    std::recursive_mutex lock;
    std::atomic<bool> stopFlag { false };
    OnlineClock::SteadyTime lastSync;
    const std::string packFavouritesNamespace;
    const std::string presetFavouritesNamespace;
    std::thread worker;
};

} // namespace Ferrox::online
