#include "online/config/ConfigNamespace.h"

#include "online/JsonNumbers.h"
#include "online/storage/DbStorage.h"

namespace Ferrox::online
{

ConfigNamespace::ConfigNamespace(std::string nameSpace, std::string userId, bool isSynchronised)
    : mNamespace(std::move(nameSpace))
    , mUserId(std::move(userId))
    , synchronised(isSynchronised)
{
}

ConfigNamespace::ConfigNamespace(std::string nameSpace, std::string userId, bool isSynchronised, DbStorage& storage)
    : ConfigNamespace(std::move(nameSpace), std::move(userId), isSynchronised)
{
    saveToDb(storage);
    mDirty = true;
}

void ConfigNamespace::setItem(const std::string& key, const nlohmann::json& value, std::int64_t timestamp)
{
    mItems[key] = ConfigItem { value, timestamp };
    mDirty = true;
}

void ConfigNamespace::setItemAndSave(DbStorage& storage, const std::string& key, const nlohmann::json& value,
                                     std::int64_t timestamp)
{
    setItem(key, value, timestamp);
    saveToDb(storage);
}

nlohmann::json ConfigNamespace::getItem(const std::string& key) const
{
    const auto found = mItems.find(key);
    return found != mItems.end() ? found->second.value : nlohmann::json();
}

std::pair<std::int64_t, nlohmann::json> ConfigNamespace::getItemWithTimestamp(const std::string& key) const
{
    const auto found = mItems.find(key);
    if (found == mItems.end())
        return { 0, nlohmann::json() };
    return { found->second.timestamp, found->second.value };
}

bool ConfigNamespace::hasItem(const std::string& key) const
{
    return mItems.count(key) != 0;
}

void ConfigNamespace::mergeFrom(const ConfigNamespace& other)
{
    if (other.mUserId != mUserId)
        return;
    for (const auto& [key, item] : other.mItems)
    {
        const auto mine = mItems.find(key);
        if (mine == mItems.end() || mine->second.timestamp < item.timestamp)
            setItem(key, item.value, item.timestamp);
    }
}

void ConfigNamespace::mergeAndSave(DbStorage& storage, const ConfigNamespace& other)
{
    if (other.mUserId != mUserId)
        return;
    mDirty = false;
    mergeFrom(other);
    saveToDb(storage);
}

std::string ConfigNamespace::itemsToJsonText() const
{
    // nlohmann::json objects keep their members in std::map order: ascending bytes of the keys, and
    // "timestamp" before "value".
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, item] : mItems)
        object[key] = { { "timestamp", item.timestamp }, { "value", item.value } };
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ConfigNamespace::itemsFromJsonText(const std::string& text)
{
    const auto object = nlohmann::json::parse(text);
    if (!object.is_object())
        throw nlohmann::json::type_error::create(302, "config items are not a JSON object", &object);
    Items items;
    for (const auto& [key, member] : object.items())
    {
        std::int64_t stamp = 0;
        if (!toWholeNumber(member.at("timestamp"), stamp))
            throw nlohmann::json::type_error::create(302, "config item timestamp is not a whole number", &member);
        items[key] = ConfigItem { member.at("value"), stamp };
    }
    mItems = std::move(items);
}

void ConfigNamespace::saveToDb(DbStorage& storage)
{
    DbStorage::ExclusiveTransaction transaction(storage);
    storage.withConnection(
        [&](SqliteConnection& db)
        {
            auto select = db.prepare("SELECT \"mItems\" FROM \"config_namespaces\" WHERE \"mUserId\" = ? AND "
                                     "\"mNamespace\" = ?");
            select.bind(1, mUserId).bind(2, mNamespace);
            const bool stored = select.step();
            if (stored)
            {
                ConfigNamespace storedRecord(mNamespace, mUserId, synchronised);
                try
                {
                    storedRecord.itemsFromJsonText(select.getText(0));
                }
                catch (const nlohmann::json::exception& e)
                {
                    // An unreadable row holds nothing we could merge; ours replaces it.
                    printStorageLine(std::string("Unreadable stored config items, ignored: ") + e.what());
                }
                mergeFrom(storedRecord);
                db.prepare("UPDATE \"config_namespaces\" SET \"mItems\" = ?, \"mDirty\" = ? WHERE \"mUserId\" = ? "
                           "AND \"mNamespace\" = ?")
                    .bind(1, itemsToJsonText())
                    .bind(2, mDirty)
                    .bind(3, mUserId)
                    .bind(4, mNamespace)
                    .run();
            }
            else
            {
                db.prepare("REPLACE INTO \"config_namespaces\" (\"mNamespace\", \"mItems\", \"mUserId\", \"mDirty\") "
                           "VALUES (?, ?, ?, ?)")
                    .bind(1, mNamespace)
                    .bind(2, itemsToJsonText())
                    .bind(3, mUserId)
                    .bind(4, mDirty)
                    .run();
            }
        });
    transaction.end();
}

} // namespace Ferrox::online
