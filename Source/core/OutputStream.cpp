/*
 * Turns values and text into bytes and hands them to the one sink a derived stream supplies,
 * write(const void*, count). The raw write() overloads pass a value's memory through writeRaw(),
 * while the << operators format the value as text and go through writeString() to writeText(),
 * which converts the line ends. The write calls report failure by their bool result, but << drops
 * it, so after a chain only the status kept by setFailure() can tell of one.
 */
#include "core/OutputStream.h"

#include <cstring>
#include <string>

namespace Ferrox
{
namespace
{
template <typename Value>
bool writeRaw(OutputStream& stream, Value value)
{
    unsigned char bytes[sizeof(Value)];
    // Copies the value in the host's memory order, so on a little-endian machine the 16-bit 0x000D
    // goes out as 0D 00, matching the FF FE mark in writeText().
    std::memcpy(bytes, &value, sizeof(Value));
    return stream.write(bytes, (std::int64_t)sizeof(Value));
}
} // namespace

bool OutputStream::write(const char* text)
{
    return text == nullptr || write(static_cast<const void*>(text), (std::int64_t)std::strlen(text));
}

bool OutputStream::write(wchar_t value)
{
    return writeRaw(*this, (std::uint16_t)value);
}

bool OutputStream::write(unsigned char value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(char value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(double value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(float value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(std::uint64_t value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(std::int64_t value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(std::uint32_t value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(std::int32_t value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(std::uint16_t value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(std::int16_t value)
{
    return writeRaw(*this, value);
}

bool OutputStream::write(bool value)
{
    return writeRaw(*this, (unsigned char)(value ? 1 : 0));
}

bool OutputStream::writeString(const String& text)
{
    return writeText(text, false, false);
}

bool OutputStream::writeText(const String& text, bool asUTF16, bool writeByteOrderMark)
{
    if (!asUTF16)
    {
        if (text.isNullOrEmpty())
            return true;

        // Runs between lone line feeds go out unchanged; each lone LF becomes CR LF.
        const char* bytes = text.toUTF8();
        const char* runStart = bytes;
        for (const char* p = bytes; *p != 0; ++p)
        {
            // An existing CR LF pair stays inside the current run, so it isn't given a second CR.
            // Reading p[1] stays in bounds because the terminator follows the last character.
            if (*p == '\r' && p[1] == '\n')
            {
                ++p;
            }
            else if (*p == '\n')
            {
                // For "a\nb" this writes "a" and CR LF, and the tail below writes "b". A leading
                // LF makes the run empty, so write() gets a count of 0 here and must return true
                // for it.
                if (!write(static_cast<const void*>(runStart), p - runStart) ||
                    !write(static_cast<const void*>("\r\n"), 2))
                    return false;
                runStart = p + 1;
            }
        }
        const auto tail = (std::int64_t)std::strlen(runStart);
        return tail == 0 || write(static_cast<const void*>(runStart), tail);
    }

    if (writeByteOrderMark && !write(static_cast<const void*>("\xff\xfe"), 2))
        return false;
    if (text.isNullOrEmpty())
        return true;

    const auto units = text.toUTF16();
    char16_t previous = 0;
    for (const char16_t unit : units)
    {
        // The previous unit is the one from the source, not the CR just added, so "\n\n" gives CR
        // LF twice and an existing CR LF stays as it is.
        if (unit == u'\n' && previous != u'\r' && !write((std::uint16_t)u'\r'))
            return false;
        if (!write((std::uint16_t)unit))
            return false;
        previous = unit;
    }
    return true;
}

Result OutputStream::close()
{
    // Comes before the status is read, since flush() returns nothing and a failure in it can reach
    // the caller only through status.
    flush();
    return status;
}

void OutputStream::setFailure(const Result& failure)
{
    if (status.ok)
        status = failure;
}

//==============================================================================
OutputStream& OutputStream::operator<<(const String& text)
{
    writeString(text);
    return *this;
}

OutputStream& OutputStream::operator<<(const char* text)
{
    writeString(String(text != nullptr ? text : ""));
    return *this;
}

OutputStream& OutputStream::operator<<(wchar_t value)
{
    // Goes out as a decimal number, not as a character: L'A' gives 65.
    return *this << String((int)value, "%i");
}

OutputStream& OutputStream::operator<<(unsigned char value)
{
    return *this << String((char)value);
}

OutputStream& OutputStream::operator<<(char value)
{
    return *this << String(value);
}

OutputStream& OutputStream::operator<<(double value)
{
    return *this << String(value, "%f");
}

OutputStream& OutputStream::operator<<(float value)
{
    return *this << String((double)value, "%f");
}

OutputStream& OutputStream::operator<<(std::uint64_t value)
{
    // A "%u" format reads only an unsigned int, too narrow for 64 bits, so std::to_string makes
    // the digits.
    return *this << String(std::to_string(value));
}

OutputStream& OutputStream::operator<<(std::int64_t value)
{
    return *this << String(std::to_string(value));
}

OutputStream& OutputStream::operator<<(std::uint32_t value)
{
    return *this << String::fromUInt(value, "%u");
}

OutputStream& OutputStream::operator<<(std::int32_t value)
{
    return *this << String(value, "%i");
}

OutputStream& OutputStream::operator<<(std::uint16_t value)
{
    return *this << String::fromUInt(value, "%u");
}

OutputStream& OutputStream::operator<<(std::int16_t value)
{
    return *this << String((int)value, "%i");
}

OutputStream& OutputStream::operator<<(bool value)
{
    return *this << String(value, true);
}

} // namespace Ferrox
