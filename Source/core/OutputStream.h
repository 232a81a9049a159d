#pragma once

#include "core/FerroxResult.h"
#include "core/FerroxString.h"

#include <cstdint>

namespace Ferrox
{

/** A sink of bytes with a status.

    The status starts as (true, "OK") and turns into the first failure that happens; a later success does not
    clear it. A stream reports success for its data only once close() has pushed everything out: check the
    Result of close(), not the status of a stream that is still open.

    Text written with writeString() gets Windows line ends (each lone LF becomes CR LF); the raw writers and
    write(const void*, ...) pass bytes as they are. One thread at a time.
*/
class OutputStream
{
public:
    virtual ~OutputStream() = default;

    /** The bytes of a NUL-terminated text, without the terminator. */
    virtual bool write(const char* text);

    /** One value as its raw little-endian bytes; a wide character is written as one 16-bit unit. */
    virtual bool write(wchar_t value);
    virtual bool write(unsigned char value);
    virtual bool write(char value);
    virtual bool write(double value);
    virtual bool write(float value);
    virtual bool write(std::uint64_t value);
    virtual bool write(std::int64_t value);
    virtual bool write(std::uint32_t value);
    virtual bool write(std::int32_t value);
    virtual bool write(std::uint16_t value);
    virtual bool write(std::int16_t value);
    virtual bool write(bool value);

    /** writeText (text, false, false). */
    virtual bool writeString(const String& text);

    /** Writes text with CR LF line ends, as UTF-8 or as UTF-16 little-endian (optionally after the byte-order
        mark FF FE). A null or empty text writes nothing and succeeds. */
    virtual bool writeText(const String& text, bool asUTF16, bool writeByteOrderMark);

    /** Writes `count` bytes; false when they could not all be written. */
    virtual bool write(const void* data, std::int64_t count) = 0;
    virtual void flush() = 0;
    [[nodiscard]] virtual std::int64_t getPosition() = 0;
    virtual bool setPosition(std::int64_t position) = 0;

    /** Pushes everything out and ends the stream; returns the final status. */
    virtual Result close();

    /** Values as text through writeString(): numbers as printf writes them ("%f" for floating point, except
        that zero is "0"), a char as the character of its byte value, a bool as "true" or "false". */
    OutputStream& operator<<(const String& text);
    OutputStream& operator<<(const char* text);
    OutputStream& operator<<(wchar_t value);
    OutputStream& operator<<(unsigned char value);
    OutputStream& operator<<(char value);
    OutputStream& operator<<(double value);
    OutputStream& operator<<(float value);
    OutputStream& operator<<(std::uint64_t value);
    OutputStream& operator<<(std::int64_t value);
    OutputStream& operator<<(std::uint32_t value);
    OutputStream& operator<<(std::int32_t value);
    OutputStream& operator<<(std::uint16_t value);
    OutputStream& operator<<(std::int16_t value);
    OutputStream& operator<<(bool value);

    [[nodiscard]] const Result& getStatus() const noexcept { return status; }

protected:
    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    /** Keeps the first failure. */
    void setFailure(const Result& failure);

    Result status { Result::success() };
};

} // namespace Ferrox
