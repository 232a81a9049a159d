#pragma once

#include "online/UserKeyStore.h"

#include <optional>
#include <string>

namespace Ferrox
{

/** Authenticated encryption of small secrets at rest (the session file): AES-256-GCM under a key of the
    UserKeyStore.

    Layout: one version byte (1), a fresh 12-byte nonce per message, the ciphertext, the 16-byte tag; the
    version byte is authenticated too. Anything that does not have this layout or fails to authenticate opens
    to nothing, never to altered text. @anyThread */
namespace SessionCipher
{
inline constexpr unsigned char version = 1;
inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;

/** The sealed bytes, or nullopt when the cipher fails (no random bytes, library error). */
[[nodiscard]] std::optional<std::string> seal(const UserKeyStore::Key& key, const std::string& plainText);

/** The plain text, or nullopt when the data is malformed, of another version or altered, or the key is wrong. */
[[nodiscard]] std::optional<std::string> open(const UserKeyStore::Key& key, const std::string& sealed);
} // namespace SessionCipher

} // namespace Ferrox
