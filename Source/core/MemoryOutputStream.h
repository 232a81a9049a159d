#pragma once

#include "core/HeapBlock.h"
#include "core/OutputStream.h"

namespace Ferrox
{

/** Writes into a memory block that the caller owns and keeps alive; the block grows to hold what is written.

    The position may be set beyond the end: a later write grows the block, and the bytes between the old end and
    the position are zero.
*/
class MemoryOutputStream : public OutputStream
{
public:
    explicit MemoryOutputStream(HeapBlock<unsigned char>& block) noexcept
        : block(&block)
    {
    }

    using OutputStream::write;
    bool write(const void* data, std::int64_t count) override;
    void flush() override {}
    [[nodiscard]] std::int64_t getPosition() override { return position; }
    /** False for a negative position. */
    bool setPosition(std::int64_t newPosition) override;

private:
    HeapBlock<unsigned char>* block;
    std::int64_t position = 0;
};

} // namespace Ferrox
