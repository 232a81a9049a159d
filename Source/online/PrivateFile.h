#pragma once

#include <string>

namespace Ferrox::online
{

/** Files only their owner may read: secrets at rest (key files, the session file).

    On POSIX a file is created with mode 0600 from the start (never wider, not even for a moment) and folders
    with 0700; on Windows the files live in the user's own profile, whose access list already excludes other
    users. */

/** Writes the bytes to a new owner-only temporary file beside the target, forces them to disk and renames it
    over the target. The old file stays as it was on any failure. */
[[nodiscard]] bool writePrivateFileAtomically(const std::string& path, const std::string& bytes);

/** Like writePrivateFileAtomically, but never replaces an existing file: false when the target exists (or on
    any failure), so two processes creating the same file cannot overwrite each other. */
[[nodiscard]] bool createPrivateFileExclusively(const std::string& path, const std::string& bytes);

/** Reads a whole file of at most maxBytes; false when missing, unreadable or larger. */
[[nodiscard]] bool readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

/** Creates the folder and its parents; the new folders are owner-only. */
[[nodiscard]] bool createPrivateFolder(const std::string& path);

/** Deletes a file; true when it is gone (also when it never existed). */
bool deleteFileIfExists(const std::string& path);

} // namespace Ferrox::online
