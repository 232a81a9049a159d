#include "online/storage/DbStorage.h"

#include "online/AutoLoginManager.h"
#include "online/UserKeyStore.h"

#include <stdexcept>

namespace Ferrox::online
{

std::shared_ptr<DbStorage> DbStorage::getInstance(const std::shared_ptr<AutoLoginManager>& manager)
{
    return getInstance(*manager);
}

std::shared_ptr<DbStorage> DbStorage::getInstance(AutoLoginManager& manager)
{
    const auto key = UserKeyStore::forCurrentUser().getOrCreateKey("local_database");
    if (!key.has_value())
        throw std::runtime_error("No key for the local database");
    static constexpr char digits[] = "0123456789abcdef";
    std::string passphrase;
    for (const auto byte : *key)
    {
        passphrase += digits[byte >> 4];
        passphrase += digits[byte & 0x0f];
    }
    const auto path = manager.getClient().getConfig().texts[MarivoClientConfig::databasePath].toStdString();
    return getInstance(path, passphrase);
}

} // namespace Ferrox::online
