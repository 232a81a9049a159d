// A downloaded pack archive installed into a pack folder that holds links to a folder and a file outside it: nothing
// outside the pack folder is ever written, a refused archive leaves the folder exactly as it was, and an install cut
// short at a rename is finished by recover(). The first byte picks which rename fails (0: none); the rest is the
// archive.
#include "FuzzSupport.h"

#include "content/PackInstaller.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

/** Every entry below a folder, links not followed: a file's bytes, a link's target, "<dir>" for a folder. */
std::map<std::string, std::string> snapshot(const juce::File& folder)
{
    std::map<std::string, std::string> entries;
    const fs::path root(folder.getFullPathName().toStdString());
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        const auto relative = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            entries[relative] = "<link>" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[relative] = "<dir>";
        else
        {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            entries[relative] = bytes.str();
        }
    }
    return entries;
}

bool startsWithBrace(const juce::File& file)
{
    juce::FileInputStream in(file);
    return in.openedOk() && in.readByte() == '{';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int failingRename = data[0] % 8;

    const auto root = Ferrox::fuzz::freshFolder("install");
    const auto outside = root.getChildFile("outside");
    const auto packs = root.getChildFile("packs");
    FERROX_FUZZ_CHECK(outside.getChildFile("Kept").createDirectory());
    FERROX_FUZZ_CHECK(packs.createDirectory());
    FERROX_FUZZ_CHECK(outside.getChildFile("victim.bvi").replaceWithText("victim"));
    FERROX_FUZZ_CHECK(packs.getChildFile("Old.bvt").replaceWithText("{}"));
    FERROX_FUZZ_CHECK(packs.getChildFile("Old.bvi").replaceWithText("old info"));
    // A folder link and a file link, as a user or another program may have put there.
    FERROX_FUZZ_CHECK(outside.createSymbolicLink(packs.getChildFile("Linked"), false));
    FERROX_FUZZ_CHECK(outside.getChildFile("victim.bvi").createSymbolicLink(packs.getChildFile("Victim.bvi"), false));
    FERROX_FUZZ_CHECK(outside.getChildFile("Kept").createSymbolicLink(packs.getChildFile("Sub"), false));

    const auto archive = root.getChildFile("download.zip");
    FERROX_FUZZ_CHECK(Ferrox::fuzz::writeFile(archive, data + 1, size - 1));
    const auto outsideBefore = snapshot(outside);
    const auto packsBefore = snapshot(packs);

    int renames = 0;
    const PackInstaller::Rename rename = [&](const juce::File& staged, const juce::File& target)
    { return ++renames != failingRename && PackInstaller::renameOver(staged, target); };
    const auto check = [](const juce::File& packFile)
    { return startsWithBrace(packFile) ? Ferrox::Result::success() : Ferrox::Result::failure("not a pack"); };

    constexpr std::uint64_t maxBytes = 1 << 20;
    const auto result = PackInstaller::install(archive, packs, maxBytes, check, rename);

    FERROX_FUZZ_CHECK(!PackInstaller::getStagingFolder(packs).exists());
    if (result.startsWith("Failed to unzip pack: "))
    {
        FERROX_FUZZ_CHECK(snapshot(packs) == packsBefore);
        FERROX_FUZZ_CHECK(!PackInstaller::getCommitFolder(packs).exists());
    }
    else if (result.startsWith("Failed to install pack: "))
    {
        // Cut short after the commit point: recover() finishes it.
        FERROX_FUZZ_CHECK(PackInstaller::recover(packs));
        FERROX_FUZZ_CHECK(!PackInstaller::getCommitFolder(packs).exists());
    }
    else
    {
        FERROX_FUZZ_CHECK(result.isEmpty());
        FERROX_FUZZ_CHECK(!PackInstaller::getCommitFolder(packs).exists());
        FERROX_FUZZ_CHECK(!packs.findChildFiles(juce::File::findFiles, false, "*.bvt").isEmpty());
    }
    FERROX_FUZZ_CHECK(snapshot(outside) == outsideBefore);
    return 0;
}
