#pragma once

#include "core/FerroxString.h"
#include "core/HeapBlock.h"

#include <cstdint>

namespace Ferrox
{

/** A source of bytes with a position. Bytes pass through unchanged: text is taken as UTF-8, and no byte-order
    mark is recognised or skipped. One thread at a time. */
class InputStream
{
public:
    virtual ~InputStream() = default;

    /** Reads up to `count` bytes and returns how many were read (0 at the end or on failure). */
    virtual std::int64_t read(void* destination, std::int64_t count) = 0;
    [[nodiscard]] virtual std::int64_t getPosition() = 0;
    /** Moves to a position, clamped to [0, total length]. */
    virtual bool setPosition(std::int64_t position) = 0;
    [[nodiscard]] virtual bool isExhausted() = 0;
    [[nodiscard]] virtual std::int64_t getTotalLength() = 0;

    /** Up to `count` bytes as text, which ends at the first NUL among them. */
    [[nodiscard]] virtual String readString(std::int64_t count);

    /** The bytes up to the next line end, without it. CR LF, a lone CR and a lone LF each end one line; a
        NUL byte or the end of the stream ends it too. */
    [[nodiscard]] virtual String readNextLine();

    /** Everything from the position to the end, as text. */
    [[nodiscard]] virtual String readEntireStreamAsString();

    /** Appends everything from the position to the end to `block`, reading `chunkSize` bytes at a time
        (everything at once for 0 or less). False, with the block holding what could be read, when a read stops
        early. */
    virtual bool readIntoMemoryBlock(HeapBlock<unsigned char>& block, int chunkSize);

    /** True when the bytes from the position to the end are valid UTF-8 text filling them (a NUL only as the
        last byte). The position is left where it was. */
    [[nodiscard]] virtual bool isRemainingTextValidUTF8();

protected:
    InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
};

} // namespace Ferrox
