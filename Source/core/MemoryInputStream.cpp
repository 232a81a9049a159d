/*
 * Copies bytes out of a memory block, moving a position along it.
 */
#include "core/MemoryInputStream.h"

#include <algorithm>
#include <cstring>

namespace Ferrox
{

std::int64_t MemoryInputStream::read(void* destination, std::int64_t count)
{
    // Cuts the read at the block's end, and treats a negative count as 0: at position 8 of 12,
    // asking for 10 gives 4.
    const auto available = std::clamp<std::int64_t>(getTotalLength() - position, 0, std::max<std::int64_t>(count, 0));
    if (available > 0)
        std::memcpy(destination, block->getData() + position, (std::size_t)available);
    position += available;
    return available;
}

bool MemoryInputStream::setPosition(std::int64_t newPosition)
{
    position = std::clamp<std::int64_t>(newPosition, 0, getTotalLength());
    return true;
}

} // namespace Ferrox
