#pragma once

#include "online/UserKeyStore.h"

#include <optional>
#include <string>

namespace Ferrox
{

/** The stored account session: one line of text sealed with SessionCipher under the user's "session" key, in
    an owner-only file that is replaced atomically. A file that is missing, damaged, of another layout or sealed
    under another key reads as nothing. @anyThread */
class SessionFile
{
public:
    SessionFile(std::string path, UserKeyStore keyStore);

    /** The plain text, or nullopt when there is no readable file. */
    [[nodiscard]] std::optional<std::string> read() const;

    /** Seals and writes the text; false when the key store or the file cannot be written. */
    [[nodiscard]] bool write(const std::string& plainText) const;

    /** Deletes the file; true when it is gone. */
    bool remove() const;

    [[nodiscard]] const std::string& getPath() const noexcept { return path; }

    /** Name of the key in the UserKeyStore. */
    static constexpr const char* keyName = "session";

private:
    std::string path;
    UserKeyStore keyStore;
};

} // namespace Ferrox
