#include "online/config/SyncConfigManager.h"

#include "online/storage/DbStorage.h"

#include <algorithm>

namespace Ferrox::online
{

SyncConfigManager::SyncConfigManager(SyncConfigOwner& ownerToUse, std::shared_ptr<DbStorage> storageToUse,
                                     OnlineClock& clockToUse)
    : owner(ownerToUse)
    , storage(std::move(storageToUse))
    , clock(clockToUse)
    , lastSync(clockToUse.steadyNow() - std::chrono::seconds(18000))
    , packFavouritesNamespace(ownerToUse.getApiId() + "_artist_pack_favourites")
    , presetFavouritesNamespace(ownerToUse.getApiId() + "_artist_preset_favourites")
{
    loadNamespacesForUser(owner.getLoggedUserId(), owner.getSyncedNamespaces(), owner.getLocalNamespaces());
    owner.getActionBroadcaster().addActionListener(this);
    worker = std::thread([this] { syncThreadLoop(); });
}

SyncConfigManager::~SyncConfigManager()
{
    owner.getActionBroadcaster().removeActionListener(this);
    stopFlag.exchange(true);
    clock.interruptSleepers();
    if (worker.joinable())
        worker.join();
}

void SyncConfigManager::loadNamespacesForUser(const std::string& userId, const std::vector<std::string>& synced,
                                              const std::vector<std::string>& local)
{
    const std::lock_guard guard(lock);
    namespaces.clear();
    if (userId.empty())
        return;

    std::vector<std::pair<std::string, bool>> wanted { { localNamespace, false },
                                                       { packFavouritesNamespace, true },
                                                       { presetFavouritesNamespace, true } };
    for (const auto& name : synced)
        wanted.emplace_back(name, true);
    for (const auto& name : local)
        wanted.emplace_back(name, false);

    for (const auto& [name, isSynced] : wanted)
    {
        if (namespaces.count(name) != 0)
            continue;
        try
        {
            namespaces.emplace(name, ConfigNamespace(name, userId, isSynced, *storage));
        }
        catch (const std::exception& e)
        {
            // Without its stored row the namespace still works in memory; the next save merges the row.
            printStorageLine("Could not load config namespace " + name + ": " + e.what());
            ConfigNamespace inMemory(name, userId, isSynced);
            inMemory.mDirty = true;
            namespaces.emplace(name, std::move(inMemory));
        }
    }
}

void SyncConfigManager::actionListenerCallback(const juce::String& message)
{
    if (message == "USER_ID_CHANGED")
        loadNamespacesForUser(owner.getLoggedUserId(), owner.getSyncedNamespaces(), owner.getLocalNamespaces());
}

ConfigNamespace::Items SyncConfigManager::getAllItems(const std::string& nameSpace)
{
    const std::lock_guard guard(lock);
    const auto found = namespaces.find(nameSpace);
    return found != namespaces.end() ? found->second.getItems() : ConfigNamespace::Items();
}

std::vector<std::pair<std::string, nlohmann::json>> SyncConfigManager::getAllValues(const std::string& nameSpace)
{
    std::vector<std::pair<std::string, nlohmann::json>> values;
    for (auto& [key, item] : getAllItems(nameSpace))
        values.emplace_back(key, std::move(item.value));
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return values;
}

std::pair<std::int64_t, nlohmann::json> SyncConfigManager::getItem(const std::string& nameSpace, const std::string& key)
{
    const std::lock_guard guard(lock);
    const auto found = namespaces.find(nameSpace);
    return found != namespaces.end() ? found->second.getItemWithTimestamp(key)
                                     : std::pair<std::int64_t, nlohmann::json>(0, nlohmann::json());
}

nlohmann::json SyncConfigManager::getValue(const std::string& nameSpace, const std::string& key)
{
    return getItem(nameSpace, key).second;
}

bool SyncConfigManager::hasNamespace(const std::string& nameSpace)
{
    const std::lock_guard guard(lock);
    return namespaces.count(nameSpace) != 0;
}

bool SyncConfigManager::hasValue(const std::string& nameSpace, const std::string& key)
{
    const std::lock_guard guard(lock);
    const auto found = namespaces.find(nameSpace);
    return found != namespaces.end() && found->second.hasItem(key);
}

void SyncConfigManager::setValue(const std::string& nameSpace, const std::string& key, const nlohmann::json& value)
{
    const std::lock_guard guard(lock);
    const auto found = namespaces.find(nameSpace);
    if (found == namespaces.end())
        return;
    found->second.setItemAndSave(*storage, key, value, clock.wallNowMs());
}

std::vector<ConfigNamespace> SyncConfigManager::syncWithServer(const std::vector<ConfigNamespace>& copies)
{
    auto reply = owner.sendConfigNamespaces(copies);
    if (!reply.has_value())
        return {};
    auto result = std::move(*reply);
    for (const auto& sent : copies)
    {
        const bool answered = std::any_of(result.begin(), result.end(),
                                          [&](const ConfigNamespace& returned)
                                          { return returned.getNamespace() == sent.getNamespace(); });
        if (!answered)
        {
            auto clean = sent;
            clean.mDirty = false;
            result.push_back(std::move(clean));
        }
    }
    return result;
}

void SyncConfigManager::syncThreadLoop()
{
    while (!stopFlag.load())
    {
        if (clock.steadyNow() - lastSync < std::chrono::milliseconds(syncIntervalMs))
        {
            clock.sleepMs(idleSleepMs);
            continue;
        }

        std::vector<ConfigNamespace> copies;
        {
            const std::lock_guard guard(lock);
            for (const auto& [name, record] : namespaces)
                if (record.isSynchronised() && record.mDirty)
                    copies.push_back(record);
        }
        if (copies.empty())
        {
            clock.sleepMs(idleSleepMs);
            continue;
        }

        std::vector<ConfigNamespace> returned;
        try
        {
            returned = syncWithServer(copies);
        }
        catch (const std::exception& e)
        {
            printStorageLine(std::string("Config sync request failed: ") + e.what());
        }

        const std::lock_guard guard(lock);
        for (const auto& reply : returned)
        {
            const auto found = namespaces.find(reply.getNamespace());
            if (found == namespaces.end())
                continue;
            try
            {
                found->second.mergeAndSave(*storage, reply);
            }
            catch (const std::exception& e)
            {
                // Keep it dirty so that the next pass sends it again.
                found->second.mDirty = true;
                printStorageLine("Could not save config namespace " + reply.getNamespace() + ": " + e.what());
            }
        }
        lastSync = clock.steadyNow();
    }
}

} // namespace Ferrox::online
