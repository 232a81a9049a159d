/*
 * Copies bytes into a memory block at a movable position, enlarging the block on demand.
 */
#include "core/MemoryOutputStream.h"

#include <cstring>

namespace Ferrox
{

bool MemoryOutputStream::write(const void* data, std::int64_t count)
{
    if (count <= 0)
        return true;

    if (block->getCapacity() < position + count)
    {
        block->resize(position + count);
        // The capacity is checked again because it shows whether resize() succeeded; on failure
        // nothing is copied and the position stays.
        if (block->getCapacity() < position + count)
        {
            setFailure(Result(false, String("Out of memory")));
            return false;
        }
    }
    std::memcpy(block->getData() + position, data, (std::size_t)count);
    position += count;
    return true;
}

bool MemoryOutputStream::setPosition(std::int64_t newPosition)
{
    if (newPosition < 0)
        return false;
    position = newPosition;
    return true;
}

} // namespace Ferrox
