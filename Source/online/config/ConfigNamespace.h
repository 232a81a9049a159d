#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace Ferrox::online
{

class DbStorage;

/** One synchronised setting: a JSON value and the wall-clock time of its last change (ms since 1970). */
struct ConfigItem
{
    nlohmann::json value;
    std::int64_t timestamp = 0;
};

/** One named group of settings of one user, stored as a row of "config_namespaces".

    Items merge one by one, the newer time stamp winning (equal keeps ours). Saving merges the stored row under
    an exclusive transaction first, so an item another process stored later is never lost. No lock of its own:
    the owner (SyncConfigManager) serialises access.
*/
class ConfigNamespace
{
public:
    using Items = std::unordered_map<std::string, ConfigItem>;

    /** An empty record that touches no database (a reply of the service, a copy). */
    ConfigNamespace(std::string nameSpace, std::string userId, bool synchronised);

    /** A record that starts with the stored items of this user and namespace, if any (saveToDb), and is dirty
        afterwards in every case, so that its first sync sends it. Throws what saveToDb throws. */
    ConfigNamespace(std::string nameSpace, std::string userId, bool synchronised, DbStorage& storage);

    void setItem(const std::string& key, const nlohmann::json& value, std::int64_t timestamp);
    void setItemAndSave(DbStorage& storage, const std::string& key, const nlohmann::json& value,
                        std::int64_t timestamp);

    /** The value; null when missing. */
    [[nodiscard]] nlohmann::json getItem(const std::string& key) const;
    /** (time stamp, value); (0, null) when missing. */
    [[nodiscard]] std::pair<std::int64_t, nlohmann::json> getItemWithTimestamp(const std::string& key) const;
    [[nodiscard]] bool hasItem(const std::string& key) const;
    [[nodiscard]] const Items& getItems() const noexcept { return mItems; }

    /** Takes every item of `other` that is missing here or newer there; nothing when the users differ. */
    void mergeFrom(const ConfigNamespace& other);

    /** The server's copy: when the users match, clears the dirty flag, merges and saves. */
    void mergeAndSave(DbStorage& storage, const ConfigNamespace& other);

    /** Merges the stored row (if any) into this record and writes the union back, in one exclusive
        transaction. A stored "mItems" text that cannot be read counts as no items. Throws on database
        failure (the transaction is rolled back). */
    void saveToDb(DbStorage& storage);

    /** The "mItems" column: {"<key>":{"timestamp":<int>,"value":<json>},...}, keys in ascending byte order,
        compact UTF-8. */
    [[nodiscard]] std::string itemsToJsonText() const;
    /** Replaces the items from column text; throws nlohmann::json::exception on text that is not a JSON object
        of such members. */
    void itemsFromJsonText(const std::string& text);

    [[nodiscard]] const std::string& getNamespace() const noexcept { return mNamespace; }
    void setNamespace(std::string name) { mNamespace = std::move(name); }
    [[nodiscard]] const std::string& getUserId() const noexcept { return mUserId; }
    void setUserId(std::string id) { mUserId = std::move(id); }
    [[nodiscard]] bool isSynchronised() const noexcept { return synchronised; }

    bool mDirty = false;

private:
    std::string mNamespace;
    Items mItems;
    std::string mUserId;
    bool synchronised = false;
};

} // namespace Ferrox::online
