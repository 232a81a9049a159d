/*
 * Implements the same file operations through juce::File and one direct Windows call. Both writers
 * fill a randomly named sibling of the target and then move it into place, so a failed write of
 * the new bytes leaves the target untouched. Paths arrive as UTF-8 and are converted once, on
 * entry to each function.
 */
#include "online/PrivateFile.h"

#include <juce_core/juce_core.h>

#include <windows.h>

namespace Ferrox::online
{
namespace
{
juce::File fileOf(const std::string& path)
{
    return juce::File(juce::String::fromUTF8(path.c_str()));
}

bool writeTemporary(const juce::File& temporary, const std::string& bytes)
{
    // The stream is local, so its handle is closed before the caller moves the file; Windows can
    // refuse to move a file that is still open.
    juce::FileOutputStream out(temporary);
    if (!out.openedOk() || !out.write(bytes.data(), bytes.size()))
        return false;
    // Small writes stay in the stream's buffer, so a disk error may show up only at this flush,
    // which is why the status is read after it.
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace

bool writePrivateFileAtomically(const std::string& path, const std::string& bytes)
{
    const auto target = fileOf(path);
    const auto temporary = target.getSiblingFile(".tmp-" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    if (!writeTemporary(temporary, bytes) || !temporary.moveFileTo(target))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}

bool createPrivateFileExclusively(const std::string& path, const std::string& bytes)
{
    const auto target = fileOf(path);
    const auto temporary = target.getSiblingFile(".tmp-" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    if (!writeTemporary(temporary, bytes))
        return false;
    // MoveFileEx without the replace flag fails when the target exists.
    const bool moved = ::MoveFileExW(temporary.getFullPathName().toWideCharPointer(),
                                     target.getFullPathName().toWideCharPointer(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved)
        temporary.deleteFile();
    return moved;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    const auto file = fileOf(path);
    // The size is checked before loading, so an oversized file never enters memory. On failure the
    // caller's bytes keep their former content.
    if (!file.existsAsFile() || file.getSize() > static_cast<juce::int64>(maxBytes))
        return false;
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block))
        return false;
    bytes.assign(static_cast<const char*>(block.getData()), block.getSize());
    return true;
}

bool createPrivateFolder(const std::string& path)
{
    // createDirectory() also makes missing parents and succeeds when the folder already exists.
    return fileOf(path).createDirectory().wasOk();
}

bool deleteFileIfExists(const std::string& path)
{
    // JUCE reports success for a file that does not exist, which gives the result the caller
    // expects.
    return fileOf(path).deleteFile();
}

} // namespace Ferrox::online
