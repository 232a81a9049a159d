/*
 * Joins the key store, the cipher and the private file functions into one stored text. Writing
 * goes key, seal, folder, file; reading goes file, key, open, and a failure at any step ends the
 * call. An empty path turns storage off: reads and writes fail, while removal succeeds.
 */
#include "online/SessionFile.h"

#include "online/PrivateFile.h"
#include "online/SessionCipher.h"

namespace Ferrox
{
namespace
{
// Five short fields; anything larger is not a session file.
constexpr std::size_t maxFileBytes = 64 * 1024;
} // namespace

SessionFile::SessionFile(std::string filePath, UserKeyStore store)
    : path(std::move(filePath))
    , keyStore(std::move(store))
{
}

std::optional<std::string> SessionFile::read() const
{
    std::string sealed;
    if (path.empty() || !online::readWholeFile(path, sealed, maxFileBytes))
        return std::nullopt;
    // Asked for only after the file was read, so looking for a session that does not exist creates
    // no key.
    const auto key = keyStore.getOrCreateKey(keyName);
    if (!key)
        return std::nullopt;
    return SessionCipher::open(*key, sealed);
}

bool SessionFile::write(const std::string& plainText) const
{
    if (path.empty())
        return false;
    const auto key = keyStore.getOrCreateKey(keyName);
    if (!key)
        return false;
    const auto sealed = SessionCipher::seal(*key, plainText);
    if (!sealed)
        return false;
    // Either separator counts. A bare name or a file directly under "/" has no folder to create.
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string::npos && slash > 0 && !online::createPrivateFolder(path.substr(0, slash)))
        return false;
    return online::writePrivateFileAtomically(path, *sealed);
}

bool SessionFile::remove() const
{
    return path.empty() || online::deleteFileIfExists(path);
}

} // namespace Ferrox
