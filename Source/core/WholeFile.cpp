/*
 * Reads and writes files in one go, with memory blocks, raw bytes or text on the other side. The
 * writers that replace a file share replaceFile, which makes the folder, lets a callback fill an
 * atomic stream and reports how closing it went; appending uses a plain stream instead. Text from
 * outside goes through outsideTextFromBytes, which checks the UTF-8 before JUCE decodes it.
 */
#include "core/WholeFile.h"

#include "core/AtomicFileOutputStream.h"
#include "core/FileOutputStream.h"
#include "core/OutsideText.h"
#include "core/Unicode.h"

#include <cstring>
#include <limits>
#include <string>

namespace Ferrox
{
namespace
{
File toFerroxFile(const juce::File& file)
{
    return File(String::fromJuceString(file.getFullPathName()));
}

template <typename Writer>
Result replaceFile(const File& target, Writer&& writeTo)
{
    if (auto made = target.getParentDirectory().createDirectory(); !made.ok)
        return made;

    AtomicFileOutputStream out(target);
    if (!writeTo(out))
    {
        (void)out.close();
        // A callback can fail while the stream still reports no error; the made-up result keeps
        // such a failure from coming back as ok.
        return out.getStatus().ok ? Result(false, String("Error writing file: ") + target.getFullPathName())
                                  : out.getStatus();
    }
    return out.close();
}
} // namespace

bool readFileToMemoryBlock(const juce::File& file, HeapBlock<unsigned char>& block)
{
    // Freed first, so each false returned below leaves an empty block rather than old contents.
    block.free();
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;

    const auto size = in.getTotalLength();
    // An empty file is a success with an empty block; a negative length is a failure.
    if (size <= 0)
        return size == 0;

    block.allocate(size);
    // A failed allocation shows as a capacity other than the one asked for, and a short read is
    // refused rather than returned as partial data.
    if (block.getCapacity() != size || in.read(block.getData(), (size_t)size) != size)
    {
        block.free();
        return false;
    }
    return true;
}

juce::String writeMemoryBlockToFile(const juce::File& file, const HeapBlock<unsigned char>& block, bool replace)
{
    const File target = toFerroxFile(file);
    const auto failure = "Error writing file: " + file.getFullPathName();

    if (replace)
    {
        const auto result = replaceFile(target, [&block](OutputStream& out)
                                        { return out.write(block.getData(), block.getCapacity()); });
        return result.ok ? juce::String() : failure;
    }

    FileOutputStream out(target, 16384);
    const bool written = out.write(block.getData(), block.getCapacity());
    const auto closed = out.close();
    return written && closed.ok ? juce::String() : failure;
}

void toMemoryBlock(const juce::String& text, HeapBlock<unsigned char>& block)
{
    const auto numBytes = (std::int64_t)text.getNumBytesAsUTF8();
    block.replaceWith(reinterpret_cast<const unsigned char*>(text.toRawUTF8()), numBytes);
}

juce::String readOutsideText(const juce::File& file, std::int64_t maxBytes)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return {};
    juce::MemoryBlock bytes;
    // The size is tested again because the file may have grown between the first test and the
    // load.
    if (!file.loadFileAsData(bytes) || static_cast<std::int64_t>(bytes.getSize()) > maxBytes)
        return {};
    return outsideTextFromBytes(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

juce::String outsideTextFromBytes(const char* text, std::size_t size)
{
    // Only one mark is dropped: EF BB BF followed by "ab" goes from 5 bytes to 2. A file holding
    // nothing but the mark becomes empty text below.
    if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    if (size == 0)
        return {};
    // JUCE's UTF-8 walk trusts the continuation bytes a lead byte announces, so only strict text reaches it.
    if (size < static_cast<std::size_t>(std::numeric_limits<int>::max()) && isStrictUtf8(text, size))
        return withoutControlCharacters(juce::String::fromUTF8(text, static_cast<int>(size)));
    // Texts too long for the int length of fromUTF8 take this way too, even when they are valid.
    return withoutControlCharacters(String(std::string(text, size)).toJuceString());
}

juce::String toJuceString(const HeapBlock<unsigned char>& block)
{
    if (block.getCapacity() <= 0)
        return {};
    return juce::String::fromUTF8(reinterpret_cast<const char*>(block.getData()), (int)block.getCapacity());
}

std::FILE* createTemporaryFileFromMemory(const void* data, std::size_t length)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return nullptr;
    // The flush brings out a write error, such as a full disk, while null can still be returned.
    if ((length > 0 && std::fwrite(data, 1, length, file) != length) || std::fflush(file) != 0)
    {
        std::fclose(file);
        return nullptr;
    }
    // Writing left the position at the end, where a reader would find nothing.
    std::rewind(file);
    return file;
}

Result replaceFileWithData(const File& target, const void* data, std::int64_t size)
{
    // A size of zero or less skips the write and counts as success, so the target becomes an empty
    // file and `data` may be null.
    return replaceFile(target, [&](OutputStream& out) { return size <= 0 || out.write(data, size); });
}

Result replaceFileWithText(const File& target, const String& text)
{
    return replaceFile(target, [&text](OutputStream& out) { return out.writeString(text); });
}

} // namespace Ferrox
