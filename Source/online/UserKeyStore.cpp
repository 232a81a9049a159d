/*
 * Finds or creates a random key by name, with the key file itself as the meeting point between
 * processes. Each round tries to read the file and, failing that, to create it exclusively, so a
 * process that loses the race picks up the winner's key on its next round.
 */
#include "online/UserKeyStore.h"

#include "online/PrivateFile.h"
#include "platform/SpecialFolders.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>

namespace Ferrox
{

UserKeyStore::UserKeyStore(std::string folderPath)
    : folder(std::move(folderPath))
{
}

UserKeyStore UserKeyStore::forCurrentUser()
{
    return UserKeyStore(platform::getSpecialFolderPath(platform::SpecialFolder::userApplicationData) + "/Qorvane/keys");
}

std::optional<UserKeyStore::Key> UserKeyStore::getOrCreateKey(const std::string& name) const
{
    // Without separators the name cannot lead out of the folder, and barring a leading dot
    // excludes ".." as well as names like those of the temporary files.
    const bool validName =
        !name.empty() &&
        std::all_of(name.begin(), name.end(),
                    [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; }) &&
        name.front() != '.';
    if (!validName || folder.empty() || !online::createPrivateFolder(folder))
        return std::nullopt;

    const std::string path = folder + "/" + name + ".key";
    Key key {};
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        std::string bytes;
        if (online::readWholeFile(path, bytes, 1024))
        {
            if (bytes.size() == key.size())
            {
                std::copy(bytes.begin(), bytes.end(), key.begin());
                return key;
            }
            // A damaged key protects nothing readable any more: start again with a fresh one.
            online::deleteFileIfExists(path);
        }
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
            return std::nullopt;
        // A new key is returned only once its file exists; handing it out earlier could seal data
        // under a key that no later call would find.
        if (online::createPrivateFileExclusively(path, std::string(key.begin(), key.end())))
            return key;
        // Another process created it first: read theirs on the next round.
    }
    return std::nullopt;
}

} // namespace Ferrox
