/*
 * Replaces the files of a pack folder through two sibling folders, whose presence on disk is the
 * only record of how far an install got. install() clears leftovers with recover(), has stage()
 * check and unpack the archive, then renames the staging folder to the commit folder. From there
 * finishCommit() moves the files over. recover() enters the same finishCommit() when it finds a
 * commit folder, so that step must stay repeatable.
 */
#include "content/PackInstaller.h"

#include "core/ZipFile.h"
#include "platform/NativeFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace PackInstaller
{
namespace
{
const juce::String unzipFailed { "Failed to unzip pack: " };

bool staysInside(const juce::File& target, const juce::File& folder)
{
    return Ferrox::ZipFile::staysInsideFolder(Ferrox::File(Ferrox::String(target.getFullPathName())),
                                              Ferrox::File(Ferrox::String(folder.getFullPathName())));
}

/** The pack file first, the info file last: until the info file is renamed the installed version stays the old
    one, so an announcement of the new one is not taken as installed. */
int renameRank(const juce::File& file)
{
    const juce::String extension = file.getFileExtension();
    return extension == ".bvt" ? 0 : extension == ".bvi" ? 2 : 1;
}

// The list is complete before finishCommit() renames anything, so taking files out of the folder
// does not disturb the walk.
std::vector<juce::File> stagedFiles(const juce::File& folder)
{
    std::vector<juce::File> files;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*"))
        files.push_back(file);
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              {
                  const int ra = renameRank(a), rb = renameRank(b);
                  // The path breaks ties, so the order does not depend on how the system lists the
                  // folder. With "a.bvi", "b.wav" and "c.bvt" it is c.bvt, b.wav, a.bvi.
                  return ra != rb ? ra < rb : a.getFullPathName() < b.getFullPathName();
              });
    return files;
}

/** Renames every file left in the commit folder into the pack folder, then removes the commit folder. */
juce::String finishCommit(const juce::File& commit, const juce::File& packFolder, const Rename& rename)
{
    // Files already renamed have left the commit folder, so a repeated run continues where the
    // last one stopped: after one of three renames it finds two files.
    for (const auto& staged : stagedFiles(commit))
    {
        const juce::File target = packFolder.getChildFile(staged.getRelativePathFrom(commit));
        if (!staysInside(target, packFolder))
            continue; // a link made since staging: that file is dropped, never written through the link
        (void)target.getParentDirectory().createDirectory();
        // Returning here keeps the commit folder, which recover() needs for another try.
        if (!rename(staged, target))
            return "Failed to install pack: \"" + target.getRelativePathFrom(packFolder) + "\" cannot be replaced";
    }
    // Synced before the commit folder goes, because that folder is what allows the renames to be
    // repeated.
    Ferrox::platform::syncDirectory(packFolder.getFullPathName().toRawUTF8());
    (void)commit.deleteRecursively();
    return {};
}

// Returns an empty text on success. On failure it may leave a partly filled staging folder, which
// install() removes.
juce::String stage(const juce::File& archiveFile, const juce::File& packFolder, const juce::File& staging,
                   std::uint64_t maxBytes, const PackCheck& checkPack)
{
    Ferrox::HeapBlock<unsigned char> archiveBytes;
    {
        // The inner block frees this buffer once its bytes are copied, so the archive is not held
        // twice while it is unpacked.
        juce::MemoryBlock bytes;
        if (!archiveFile.loadFileAsData(bytes))
            return unzipFailed + "the download cannot be read";
        archiveBytes.replaceWith(static_cast<const unsigned char*>(bytes.getData()), (std::int64_t)bytes.getSize());
    }
    Ferrox::ZipFile zip(archiveBytes);
    if (zip.getNumEntries() == 0)
        return unzipFailed + "not a zip archive";

    // Summed over the whole entry list before anything is written: with a limit of 100, entries of
    // 60 and 50 are refused at 110, while exactly 100 passes.
    std::uint64_t total = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        const juce::String name = entry->name.toJuceString();
        const juce::String shown = Ferrox::abbreviateForMessage(entry->name).toJuceString();
        if (!Ferrox::ZipFile::isSafeEntryName(entry->name))
            return unzipFailed + "unsafe entry name " + shown;
        // Checked before the folder test, which cannot resolve a path the system refuses for its length.
        if (const char* tooLong = Ferrox::ZipFile::describeLengthProblem(
                entry->name, Ferrox::File(Ferrox::String(packFolder.getFullPathName()))))
            return unzipFailed + "\"" + shown + "\": " + tooLong;
        // Tested against the pack folder, not the staging folder, because that is where the files
        // finally land and where a link may already exist.
        if (!staysInside(packFolder.getChildFile(name), packFolder))
            return unzipFailed + "unsafe entry name " + shown;
        total += entry->uncompressedSize;
    }
    if (total > maxBytes)
        return unzipFailed + "the archive expands to " +
               Ferrox::describeTooLarge((std::int64_t)std::min<std::uint64_t>(total, INT64_MAX), (std::int64_t)maxBytes)
                   .toJuceString();

    if (auto result = zip.extractAll(Ferrox::File(Ferrox::String(staging.getFullPathName()))); !result.ok)
        return unzipFailed + result.message.toJuceString();

    // The search is not recursive, so a pack file in a subfolder does not count.
    const auto packFiles = staging.findChildFiles(juce::File::findFiles, false, "*.bvt");
    if (packFiles.isEmpty())
        return unzipFailed + "the archive holds no pack file";
    for (const auto& packFile : packFiles)
        if (auto read = checkPack(packFile); !read.ok)
            return unzipFailed + packFile.getFileName() + ": " + read.message.toJuceString();
    return {};
}
} // namespace

juce::File getStagingFolder(const juce::File& packFolder)
{
    // For a pack folder "Amps" this is "Amps.install" in the same parent.
    return packFolder.getSiblingFile(packFolder.getFileName() + ".install");
}

juce::File getCommitFolder(const juce::File& packFolder)
{
    return packFolder.getSiblingFile(packFolder.getFileName() + ".commit");
}

bool renameOver(const juce::File& staged, const juce::File& target)
{
    return Ferrox::platform::replaceFile(staged.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) ==
           0;
}

juce::String install(const juce::File& archiveFile, const juce::File& packFolder, std::uint64_t maxBytes,
                     const PackCheck& checkPack, const Rename& rename)
{
    // An install cut short earlier is finished first, so the new files land on a folder with no mix in it.
    if (!recover(packFolder, rename))
        return "Failed to install pack: an earlier install cannot be finished";

    const juce::File staging = getStagingFolder(packFolder);
    if (auto error = stage(archiveFile, packFolder, staging, maxBytes, checkPack); error.isNotEmpty())
    {
        (void)staging.deleteRecursively();
        return error;
    }

    const juce::File commit = getCommitFolder(packFolder);
    if (!staging.moveFileTo(commit))
    {
        (void)staging.deleteRecursively();
        return "Failed to install pack: the unpacked files cannot be moved into place";
    }
    // The rename changed the parent's entries, so the parent is synced before the first installed
    // file is replaced.
    Ferrox::platform::syncDirectory(packFolder.getParentDirectory().getFullPathName().toRawUTF8());
    return finishCommit(commit, packFolder, rename);
}

bool recover(const juce::File& packFolder, const Rename& rename)
{
    // A staging folder may be incomplete, so it is discarded rather than continued.
    if (const juce::File staging = getStagingFolder(packFolder); staging.exists())
        (void)staging.deleteRecursively();
    if (const juce::File commit = getCommitFolder(packFolder); commit.isDirectory())
        return finishCommit(commit, packFolder, rename).isEmpty();
    return true;
}

} // namespace PackInstaller
