#include "core/InputStream.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace Ferrox
{

String InputStream::readString(std::int64_t count)
{
    if (count <= 0)
        return String::empty;

    // Never more than is left, so a huge count cannot make a huge buffer.
    const std::int64_t remaining = std::max<std::int64_t>(0, getTotalLength() - getPosition());
    std::vector<char> bytes((std::size_t)std::min(count, remaining) + 1, 0);
    const auto bytesRead = read(bytes.data(), (std::int64_t)bytes.size() - 1);
    bytes[(std::size_t)std::max<std::int64_t>(0, bytesRead)] = 0;
    return String(bytes.data());
}

String InputStream::readNextLine()
{
    std::string line;
    char byte = 0;
    while (read(&byte, 1) == 1)
    {
        if (byte == 0 || byte == '\n')
            break;
        if (byte == '\r')
        {
            const auto afterCarriageReturn = getPosition();
            char next = 0;
            if (read(&next, 1) == 1 && next != '\n')
                setPosition(afterCarriageReturn);
            break;
        }
        line += byte;
    }
    return String(line);
}

String InputStream::readEntireStreamAsString()
{
    return readString(getTotalLength() - getPosition());
}

bool InputStream::readIntoMemoryBlock(HeapBlock<unsigned char>& block, int chunkSize)
{
    while (!isExhausted())
    {
        const auto remaining = getTotalLength() - getPosition();
        const auto piece = chunkSize > 0 ? std::min<std::int64_t>(chunkSize, remaining) : remaining;
        const auto oldSize = block.getCapacity();
        block.resize(oldSize + piece);
        if (block.getCapacity() != oldSize + piece)
            return false;

        const auto bytesRead = std::max<std::int64_t>(0, read(block.getData() + oldSize, piece));
        if (bytesRead < piece)
        {
            block.resize(oldSize + bytesRead);
            return false;
        }
    }
    return true;
}

bool InputStream::isRemainingTextValidUTF8()
{
    const auto start = getPosition();
    const auto remaining = std::max<std::int64_t>(0, getTotalLength() - start);
    if (remaining > INT_MAX)
        return false;

    std::vector<char> bytes((std::size_t)remaining);
    const auto bytesRead = read(bytes.data(), remaining);
    setPosition(start);
    return bytesRead == remaining && String::isValidUTF8(bytes.data(), (int)remaining, true);
}

} // namespace Ferrox
