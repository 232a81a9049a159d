#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Ferrox
{

/** A small per-user store of random 256-bit keys, one owner-only file per key name.

    A key is made from the system's random source the first time its name is asked for and read back after
    that, so every process of the user (standalone, plug-ins) shares it. The session file and the local
    database take their keys from here; nothing is derived from a path. Two processes creating the same key at
    once agree on one of them (the file is created exclusively). A key file of the wrong size is replaced by a
    new key (whatever it protected becomes unreadable, which its users treat as "no data"). @anyThread */
class UserKeyStore
{
public:
    using Key = std::array<std::uint8_t, 32>;

    /** The store in the given folder (created owner-only on first use). */
    explicit UserKeyStore(std::string folderPath);

    /** The store of the current user: "Qorvane/keys" in the per-user application data folder. */
    [[nodiscard]] static UserKeyStore forCurrentUser();

    /** The key of that name (letters, digits, "_-." only); nullopt when the store cannot be read or written. */
    [[nodiscard]] std::optional<Key> getOrCreateKey(const std::string& name) const;

    [[nodiscard]] const std::string& getFolder() const noexcept { return folder; }

private:
    std::string folder;
};

} // namespace Ferrox
