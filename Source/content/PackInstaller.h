#pragma once

#include "core/FerroxResult.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Installs the files of a downloaded pack archive into a pack folder all at once, or not at all.

    The archive is extracted into a staging folder beside the pack folder (its name plus ".install"), where
    every entry's size and checksum is checked and every pack file ("bvt") must read. Only then is the staging
    folder renamed to the pack folder's name plus ".commit", the commit point, and its files are renamed over
    the installed ones: the pack file first, its info file ("bvi", which holds the version an announcement is
    compared with) last. A failure before the commit point removes the staging folder and leaves the installed
    files exactly as they were. The renames after it are finished by recover(), which the profiles manager
    runs before it reads the folder, so an install cut short by a crash ends as the whole new pack; recover()
    also removes a staging folder left before its commit point, which leaves the old pack.
    @worker for install(), @anyThread otherwise (one installer per pack folder at a time)
*/
namespace PackInstaller
{

/** Renames one staged file over its target in one step; false when it could not. */
using Rename = std::function<bool(const juce::File& staged, const juce::File& target)>;

/** Reads a staged pack file; a failure stops the install before anything installed is touched. */
using PackCheck = std::function<Ferrox::Result(const juce::File& packFile)>;

[[nodiscard]] juce::File getStagingFolder(const juce::File& packFolder);
[[nodiscard]] juce::File getCommitFolder(const juce::File& packFolder);

/** Renames with the platform's atomic replace. */
[[nodiscard]] bool renameOver(const juce::File& staged, const juce::File& target);

/** Extracts the archive into the staging folder, checks it, commits and renames its files into `packFolder`.
    Entries are refused when the archive expands beyond `maxBytes`, when a name could leave the pack folder
    (also through a link in it), or when it holds no pack file at its top level.
    @returns an empty text on success, else "Failed to unzip pack: " and the cause, naming the entry that failed,
    or "Failed to install pack: " and the pack file that could not be renamed (the commit folder then stays for
    recover()); the texts name the pack's files, never the folders' paths. */
[[nodiscard]] juce::String install(const juce::File& archiveFile, const juce::File& packFolder, std::uint64_t maxBytes,
                                   const PackCheck& checkPack, const Rename& rename = renameOver);

/** Finishes a committed install and removes an uncommitted staging folder; true when nothing is left over. */
bool recover(const juce::File& packFolder, const Rename& rename = renameOver);

} // namespace PackInstaller
