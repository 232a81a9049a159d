#pragma once

#include "core/FerroxResult.h"
#include "core/HeapBlock.h"
#include "core/InputStream.h"

namespace Ferrox
{

/** Reads the bytes of a memory block, which the caller keeps alive (and unchanged) while the stream is used. */
class MemoryInputStream : public InputStream
{
public:
    explicit MemoryInputStream(const HeapBlock<unsigned char>& block) noexcept
        : block(&block)
    {
    }

    std::int64_t read(void* destination, std::int64_t count) override;
    [[nodiscard]] std::int64_t getPosition() override { return position; }
    bool setPosition(std::int64_t newPosition) override;
    [[nodiscard]] bool isExhausted() override { return position >= getTotalLength(); }
    [[nodiscard]] std::int64_t getTotalLength() override { return block->getCapacity(); }

    [[nodiscard]] const Result& getStatus() const noexcept { return status; }

private:
    const HeapBlock<unsigned char>* block;
    std::int64_t position = 0;
    Result status { Result::success() };
};

} // namespace Ferrox
