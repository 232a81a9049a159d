/*
 * Gathers text in one growing buffer: both append() overloads work out the byte range and hand it
 * to appendBytes(), which makes room and copies. No terminator is written, since the bytes past
 * the used part are still zero.
 */
#include "core/StringBuilder.h"

#include <cstring>
#include <limits>

namespace Ferrox
{

StringBuilder::StringBuilder()
    : buffer(128)
{
}

StringBuilder::~StringBuilder() = default;

StringBuilder& StringBuilder::append(const String& text, int fromByte)
{
    if (text.isNull())
        return *this;

    const auto start = fromByte > 0 ? static_cast<std::int64_t>(fromByte) : 0;
    const auto numBytes = text.getNumBytes(false);

    if (start < numBytes)
        appendBytes(text.toUTF8() + start, numBytes - start);

    return *this;
}

StringBuilder& StringBuilder::append(const char* bytes, int fromByte)
{
    if (bytes == nullptr)
        return *this;

    const auto start = fromByte > 0 ? static_cast<std::int64_t>(fromByte) : 0;
    const auto numBytes = static_cast<std::int64_t>(std::strlen(bytes));

    if (start < numBytes)
        appendBytes(bytes + start, numBytes - start);

    return *this;
}

StringBuilder& StringBuilder::appendBytes(const char* bytes, std::int64_t numBytes)
{
    // Comparing with the maximum minus used keeps used + numBytes below from overflowing.
    if (bytes == nullptr || numBytes <= 0 || numBytes > std::numeric_limits<std::int64_t>::max() - used)
        return *this;

    // When the buffer cannot grow, the whole piece is dropped and used stays as it was.
    if (ensureRoomFor(used + numBytes))
    {
        std::memcpy(buffer.getData() + used, bytes, static_cast<std::size_t>(numBytes));
        used += numBytes;
    }

    return *this;
}

String StringBuilder::toString() const
{
    return String(buffer.getData() != nullptr ? buffer.getData() : "");
}

bool StringBuilder::ensureRoomFor(std::int64_t end)
{
    auto capacity = buffer.getCapacity();

    // One byte is reserved for the terminator: 127 bytes fit in a capacity of 128, while 128 bytes
    // grow it to 255.
    if (capacity - 1 >= end)
        return true;

    // Doubling the usable part keeps the capacity of the form (128 - 1) * 2^k + 1.
    auto usable = capacity > 1 ? capacity - 1 : 1;

    while (usable < end)
    {
        if (usable > std::numeric_limits<std::int64_t>::max() / 2 - 1)
            return false;

        usable *= 2;
    }

    buffer.resize(usable + 1);
    // Asks the buffer again, so a resize that did not take effect is reported as false.
    return buffer.getCapacity() - 1 >= end;
}

} // namespace Ferrox
