#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

/** The user's synchronised configuration as the framework uses it: JSON values under (namespace, key), stored
    in the account by the online services. */
class SyncConfigStore
{
public:
    virtual ~SyncConfigStore() = default;

    /** Stores a value with the current time and marks the configuration for synchronisation. */
    virtual void setValue(const std::string& nameSpace, const std::string& key, const nlohmann::json& value) = 0;
    [[nodiscard]] virtual bool hasValue(const std::string& nameSpace, const std::string& key) = 0;
    /** The stored value; null when there is none. */
    [[nodiscard]] virtual nlohmann::json getValue(const std::string& nameSpace, const std::string& key) = 0;
    [[nodiscard]] virtual std::vector<std::pair<std::string, nlohmann::json>>
    getAllValues(const std::string& nameSpace) = 0;

    /** The namespace of pack favourites (ends with "_artist_pack_favourites"). */
    [[nodiscard]] virtual std::string getPackFavouritesNamespace() const = 0;
    /** The namespace of preset favourites (ends with "_artist_preset_favourites"). */
    [[nodiscard]] virtual std::string getPresetFavouritesNamespace() const = 0;
};
