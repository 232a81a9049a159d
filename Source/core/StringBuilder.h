#pragma once

#include "core/FerroxString.h"
#include "core/HeapBlock.h"
#include "core/Uncopyable.h"

#include <cstdint>

namespace Ferrox
{

/** Collects text piece by piece in a growable, always NUL-terminated byte buffer.

    The buffer starts at 128 bytes; when an append needs more, the capacity becomes (capacity - 1) * 2^k + 1 for
    the smallest k that makes room (255, 509, 1017, ... from the start), and the new bytes are zero.
    @code
    Ferrox::StringBuilder builder;
    builder.append ("{ ").append (name).append (" }");
    Ferrox::String text = builder.toString();
    @endcode
*/
class StringBuilder : private Uncopyable
{
public:
    /** An empty builder with a zero-filled buffer of 128 bytes. */
    StringBuilder();

    virtual ~StringBuilder();

    /** Appends the String's bytes from byte offset fromByte to its end; nothing for a null String or an offset
        at or past its end (a negative offset counts from 0). */
    StringBuilder& append(const String& text, int fromByte = 0);

    /** The same for a NUL-terminated byte string; nothing for null. */
    StringBuilder& append(const char* bytes, int fromByte = 0);

    /** Appends numBytes bytes, which may hold anything but a NUL. */
    StringBuilder& appendBytes(const char* bytes, std::int64_t numBytes);

    /** The collected text, normalised as every String made from outside bytes. */
    [[nodiscard]] String toString() const;

    /** The collected bytes, NUL-terminated; valid until the next append. */
    [[nodiscard]] const char* getBytes() const noexcept { return buffer.getData(); }

    /** Number of bytes collected. */
    [[nodiscard]] std::int64_t getNumBytes() const noexcept { return used; }

    /** Size of the buffer in bytes (always at least one more than getNumBytes()). */
    [[nodiscard]] std::int64_t getCapacity() const noexcept { return buffer.getCapacity(); }

private:
    /** Grows the buffer so that `end` bytes and the terminator fit; false when it cannot. */
    bool ensureRoomFor(std::int64_t end);

    HeapBlock<char> buffer;
    std::int64_t used = 0;
};

} // namespace Ferrox
