/*
 * Holds a text as a NUL-terminated UTF-8 block that copies share by reference count, with its
 * length in code points cached beside it. Input enters through normalised(), or through adopt()
 * for bytes that need no conversion; both end in take(), which counts the code points once. Edits
 * such as replace() and trim() build a new block and leave the shared one alone; when nothing
 * changes they return a copy sharing the old block. Searches work on code-point positions, while
 * sizes for copying are in bytes. A null text has no block and differs from an empty one: it
 * equals nothing, not even another null.
 */
#include "core/FerroxString.h"

#include "core/CaseFoldCount.h"

#include "core/Unicode.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <string_view>
#include <utility>

namespace Ferrox
{
namespace
{
// Makes the malloc'd, terminated copy that adopt() takes over; freeText() ends with std::free, so
// memory from new would not match. With numBytes 0 it yields a valid empty text.
char* copyBytes(const char* source, size_t numBytes)
{
    auto* copy = static_cast<char*>(std::malloc(numBytes + 1));
    if (copy == nullptr)
        throw std::bad_alloc();

    std::memcpy(copy, source, numBytes);
    copy[numBytes] = 0;
    return copy;
}

/** True when `text` begins with the `prefixBytes` bytes of `prefix`. The loop stops at the first difference, and
    the terminator of `text` differs from every byte of a prefix, so it never reads past the text. */
bool hasPrefix(const char* text, const char* prefix, size_t prefixBytes) noexcept
{
    for (size_t i = 0; i < prefixBytes; ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

/** A NUL-terminated needle with its code-point and byte counts. */
struct Needle
{
    const char* bytes;
    std::int64_t numCodePoints;
    size_t numBytes;
};

Needle needleOf(const char* bytes) noexcept
{
    return { bytes, utf8CountCodePoints(bytes), std::strlen(bytes) };
}

/** The one-code-point needle of a character, encoded on the stack. */
struct CharNeedle
{
    explicit CharNeedle(char32_t codePoint) noexcept
        : numBytes(utf8Encode(codePoint, bytes))
    {
    }

    [[nodiscard]] bool isValid() const noexcept { return numBytes > 0 && bytes[0] != 0; }
    [[nodiscard]] Needle get() const noexcept { return { bytes, 1, (size_t)numBytes }; }

    // Has to be declared before numBytes: members are initialised in declaration order, and
    // zeroing the bytes after utf8Encode() had filled them would wipe the character. The zeros
    // also terminate the needle for the strcmp in endsWithNeedle().
    char bytes[5] {};
    int numBytes;
};

// Gives the code-point index of the first occurrence at or after `from`, or -1. In "abab", a
// search for "ab" from 1 passes the b at 1 and matches at 2. An empty needle is never found.
std::int64_t findForward(const char* text, std::int64_t count, const Needle& needle, std::int64_t from) noexcept
{
    from = std::max<std::int64_t>(from, 0);
    if (needle.numCodePoints == 0 || from >= count || needle.numCodePoints > count)
        return -1;

    const char* p = utf8Skip(text, from);
    for (std::int64_t i = from; i < count; ++i)
    {
        if (*p == *needle.bytes)
        {
            if (needle.numCodePoints > count - i)
                return -1;
            if (hasPrefix(p, needle.bytes, needle.numBytes))
                return i;
        }

        const int step = utf8SequenceLength(p);
        if (step == 0)
            break;
        p += step;
    }
    return -1;
}

// Scans from the front and keeps the latest match. `upTo` bounds the end of the occurrence, not
// its start: in "abab", "ab" with upTo 2 gives 0, because the match at 2 would end at 3.
std::int64_t findLast(const char* text, std::int64_t count, const Needle& needle, std::int64_t upTo) noexcept
{
    const std::int64_t limit = std::min(upTo, count - 1);
    if (needle.numCodePoints == 0 || needle.numCodePoints > count || limit < 0)
        return -1;

    std::int64_t found = -1;
    const char* p = text;
    for (std::int64_t i = 0; i <= limit; ++i)
    {
        // The occurrence must end at or before `limit`.
        if (needle.numCodePoints > limit - i + 1)
            break;
        if (*p == *needle.bytes && hasPrefix(p, needle.bytes, needle.numBytes))
            found = i;

        p += utf8SequenceLength(p);
    }
    return found;
}

// Counts without overlap: after a match the scan jumps past the whole needle, so "aaa" holds "aa"
// once and "aaaa" holds it twice.
std::int64_t countForward(const char* text, std::int64_t count, const Needle& needle, std::int64_t from) noexcept
{
    from = std::max<std::int64_t>(from, 0);
    if (needle.numCodePoints == 0)
        return 0;

    std::int64_t occurrences = 0;
    const char* p = utf8Skip(text, from);
    for (std::int64_t i = from; count - i >= needle.numCodePoints;)
    {
        if (*p == *needle.bytes && hasPrefix(p, needle.bytes, needle.numBytes))
        {
            ++occurrences;
            p = utf8Skip(p, needle.numCodePoints);
            i += needle.numCodePoints;
        }
        else
        {
            const int step = utf8SequenceLength(p);
            if (step == 0)
                break;
            p += step;
            ++i;
        }
    }
    return occurrences;
}

// Skips to where the suffix would have to start and compares up to both terminators, so the
// needle's bytes must be NUL-terminated. An empty needle matches every text.
bool endsWithNeedle(const char* text, std::int64_t count, const Needle& needle) noexcept
{
    if (needle.numCodePoints > count)
        return false;
    return std::strcmp(utf8Skip(text, count - needle.numCodePoints), needle.bytes) == 0;
}

/** True when `format` holds exactly one printf conversion among `conversions` (besides any "%%"), with flags,
    width and precision but no '*', and a length modifier 'l' only where `allowLong` is set. */
bool isSingleConversion(const char* format, std::string_view conversions, bool allowLong) noexcept
{
    if (format == nullptr)
        return false;

    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int numConversions = 0;

    for (const char* p = format; *p != 0; ++p)
    {
        if (*p != '%')
            continue;
        if (*++p == '%')
            continue;

        while (*p != 0 && std::string_view("-+ #0").find(*p) != std::string_view::npos)
            ++p;
        while (isDigit(*p))
            ++p;
        if (*p == '.')
            for (++p; isDigit(*p);)
                ++p;
        if (allowLong && *p == 'l')
            ++p;

        // Also stops at the terminator: a lone '%' at the end returns here before the loop's ++p
        // could step past it. A '*' fails too, as it would make snprintf read an argument that
        // nobody passes.
        if (*p == 0 || conversions.find(*p) == std::string_view::npos)
            return false;
        ++numConversions;
    }
    // "%05.1f" counts one and passes for a double; "%d of %d" counts two and "100%%" none, so
    // neither is accepted for an integer.
    return numConversions == 1;
}

// Lets no 'l' through, because the argument is an int and "%ld" would read a long. The caller
// supplies the fallback, so that signed and unsigned values each print correctly when the format
// is refused.
const char* checkedIntegerFormat(const char* format, const char* fallback) noexcept
{
    if (isSingleConversion(format, "diouxXc", false))
        return format;
    jassertfalse; // the format does not match an integer argument
    return fallback;
}

const char* checkedFloatFormat(const char* format) noexcept
{
    if (isSingleConversion(format, "fFeEgGaA", true))
        return format;
    jassertfalse; // the format does not match a double argument
    return "%f";
}

/** The empty text's block: never destroyed and holding one reference of its own, so that copies of
    String::empty stay valid in every static initialiser and destructor, whatever their order. */
char emptyBytes[1] = {};

union PermanentBlock
{
    constexpr PermanentBlock() noexcept
        : block(CharPointer<0>::makePermanent(emptyBytes, 2))
    {
    }
    // A union does not run its members' destructors, so this empty body keeps the block alive
    // through program exit.
    ~PermanentBlock() {}

    CharPointer<0> block;
};

// constinit makes the compiler refuse any initialisation at run time, so the block is ready before
// the first dynamic initialiser runs.
constinit PermanentBlock emptyBlock;

} // namespace

//==============================================================================
void CharPointer<0>::lastReferenceReleased()
{
    freeText();
}

const char* CharPointer<0>::pointerAt(int index) const noexcept
{
    return pointerAt((std::int64_t)index);
}

const char* CharPointer<0>::pointerAt(std::int64_t index) const noexcept
{
    return utf8Skip(getText(), index);
}

bool CharPointer<0>::sharesBytesWith(const CharPointer& other) const noexcept
{
    return bytes == other.bytes;
}

std::int64_t CharPointer<0>::lastIndexOf(const CharPointer& other) const noexcept
{
    return lastIndexOf(other, lastIndex());
}

std::int64_t CharPointer<0>::lastIndex() const noexcept
{
    return utf8CountCodePoints(getText()) - 1;
}

char32_t CharPointer<0>::charAt(std::int64_t index) const noexcept
{
    if (index < 0)
        return 0;

    // At the terminator the sequence length is 0, and the character reads as 0 without being
    // decoded.
    const char* p = pointerAt(index);
    return utf8SequenceLength(p) > 0 ? utf8Decode(p) : 0;
}

std::int64_t CharPointer<0>::getNumBytes(bool withTerminator) const noexcept
{
    return (std::int64_t)std::strlen(getText()) + (withTerminator ? 1 : 0);
}

void CharPointer<0>::freeText() noexcept
{
    std::free(bytes);
    bytes = nullptr;
}

bool CharPointer<0>::equals(const CharPointer& other) const noexcept
{
    return std::strcmp(getText(), other.getText()) == 0;
}

// Both texts are counted anew on each search; String::indexOf() calls findForward() with its
// cached counts instead.
std::int64_t CharPointer<0>::indexOf(const CharPointer& other, std::int64_t from) const noexcept
{
    return findForward(getText(), utf8CountCodePoints(getText()), needleOf(other.getText()), from);
}

std::int64_t CharPointer<0>::lastIndexOf(const CharPointer& other, std::int64_t upTo) const noexcept
{
    return findLast(getText(), utf8CountCodePoints(getText()), needleOf(other.getText()), upTo);
}

std::int64_t CharPointer<0>::countOccurrences(const CharPointer& other, std::int64_t from) const noexcept
{
    return countForward(getText(), utf8CountCodePoints(getText()), needleOf(other.getText()), from);
}

CharPointer<0>* CharPointer<0>::substring(std::int64_t start, std::int64_t end) const
{
    const char* first = pointerAt(std::max<std::int64_t>(start, 0));
    const char* last = end > start ? utf8Skip(first, end - std::max<std::int64_t>(start, 0)) : first;
    return new CharPointer(copyBytes(first, (size_t)(last - first)));
}

CharPointer<0>* CharPointer<0>::substring(std::int64_t start) const
{
    const char* first = pointerAt(std::max<std::int64_t>(start, 0));
    return new CharPointer(copyBytes(first, std::strlen(first)));
}

//==============================================================================
constinit const String String::empty { &emptyBlock.block, 0 };
constinit const String String::null {};

String::String(const char* utf8)
    : String(normalised(utf8))
{
}

String::String(const juce::String& text)
    : String(normalised(text.toRawUTF8()))
{
}

String::String(const std::string& text)
    : String(normalised(text.c_str()))
{
}

String::String(const char16_t* utf16)
{
    // The decoded temporary lives until the end of the whole expression, so the inner get() stays
    // valid while the UTF-8 is built; release() then hands the bytes to adopt().
    if (utf16 != nullptr)
        *this = adopt(codePointsToUTF8(utf16ToCodePoints(utf16).get()).release());
}

String::String(const wchar_t* wide)
{
    if (wide == nullptr)
        return;

    // A 16-bit wchar_t carries UTF-16 units, whose surrogate pairs must be joined; a wider one is
    // copied unit by unit as code points.
    if constexpr (sizeof(wchar_t) == sizeof(char16_t))
    {
        *this = String(reinterpret_cast<const char16_t*>(wide));
    }
    else
    {
        size_t count = 0;
        while (wide[count] != 0)
            ++count;

        MallocPtr<char32_t> codePoints(static_cast<char32_t*>(std::calloc(count + 1, sizeof(char32_t))));
        for (size_t i = 0; i < count; ++i)
            codePoints[i] = (char32_t)wide[i];

        *this = adopt(codePointsToUTF8(codePoints.get()).release());
    }
}

// The cast through unsigned char keeps a byte such as 0xE9 at code point 233; a signed char would
// turn it into a huge value.
String::String(char character)
    : String(adopt(codePointToUTF8((unsigned char)character, true).release()))
{
}

String::String(bool value, bool asWord)
    : String(value ? (asWord ? "true" : "1") : (asWord ? "false" : "0"))
{
}

String::String(int value, const char* format)
    : String(formatted(checkedIntegerFormat(format, "%i"), value))
{
}

// Zero is written as "0" whatever the format asks for, and so is negative zero, which compares
// equal: with "%.2f", 0.0 gives "0" while 0.5 gives "0.50".
String::String(double value, const char* format)
    : String(value == 0.0 ? String("0") : formatted(checkedFloatFormat(format), value))
{
}

// The positions are byte offsets, not code points, and the bytes are taken as they are, without
// normalisation. The caller must keep `end` within the buffer. An end at or before the start gives
// an empty text, a null buffer a null one.
String::String(const char* buffer, std::int64_t start, std::int64_t end)
{
    if (buffer == nullptr)
        return;

    start = std::max<std::int64_t>(start, 0);
    *this = adopt(copyBytes(buffer + start, (size_t)std::max<std::int64_t>(end - start, 0)));
}

String::String(const String& other) noexcept
    : text(other.text)
    , numCodePoints(other.numCodePoints)
{
    if (text != nullptr)
        text->incReferenceCount();
}

String::String(String&& other) noexcept
    : text(other.text)
    , numCodePoints(other.numCodePoints)
{
    other.text = nullptr;
    other.numCodePoints = 0;
}

String::~String()
{
    release();
}

String& String::operator=(const String& other) noexcept
{
    // Self-assignment has to return here: release() would null this text, which is then also
    // other.text, and the String would end up null. Two Strings that already share a block also
    // need no change to its count.
    if (text == other.text)
    {
        numCodePoints = other.numCodePoints;
        return *this;
    }

    if (other.text != nullptr)
        other.text->incReferenceCount();
    release();
    text = other.text;
    numCodePoints = other.numCodePoints;
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    // Moving a String onto itself would release the text before exchange() could take it.
    if (this != &other)
    {
        release();
        text = std::exchange(other.text, nullptr);
        numCodePoints = std::exchange(other.numCodePoints, 0);
    }
    return *this;
}

String& String::operator=(const juce::String& newText)
{
    return *this = normalised(newText.toRawUTF8());
}

String& String::operator=(const char* utf8)
{
    // Assigning a String its own bytes changes nothing. A pointer into the middle of them works as
    // well, since normalised() copies before the old block is released.
    if (text != nullptr && utf8 == text->getText())
        return *this;
    return *this = normalised(utf8);
}

void String::take(Block* block) noexcept
{
    // The new block is counted before the old one is dropped, so taking the block already held
    // cannot free it. The code points are counted here once, which lets later searches start
    // without a pass over the text.
    if (block != nullptr)
        block->incReferenceCount();
    release();
    text = block;
    numCodePoints = block != nullptr ? utf8CountCodePoints(block->getText()) : 0;
}

void String::release() noexcept
{
    // A true result means that this was the last reference: the block frees its bytes first and is
    // then deleted itself. Clearing the members makes a further call do nothing.
    if (text != nullptr && text->decReferenceCount())
    {
        text->lastReferenceReleased();
        delete text;
    }
    text = nullptr;
    numCodePoints = 0;
}

// Takes ownership of the bytes, which must come from malloc and end in NUL. Null bytes give a null
// String.
String String::adopt(char* mallocBytes)
{
    String result;
    if (mallocBytes != nullptr)
    {
        MallocPtr<char> bytes(mallocBytes); // freed if the block cannot be allocated
        result.take(new Block(bytes.get()));
        // The block owns the bytes from here on; a guard still holding them would free them while
        // the block is in use.
        bytes.release();
    }
    return result;
}

String String::normalised(const char* utf8)
{
    if (utf8 == nullptr)
        return {};
    // ASCII is its own normal form: the round trip through code points would take five times the text's size
    // (a large file read whole peaked there).
    const auto numBytes = std::strlen(utf8);
    if (std::all_of(utf8, utf8 + numBytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return adopt(copyBytes(utf8, numBytes));
    return adopt(codePointsToUTF8(utf8ToCodePoints(utf8).get()).release());
}

String String::formatted(const char* format, auto value)
{
    // The first call only measures: 255 with "%x" reports 2, so 3 bytes are allocated and the
    // second call writes "ff" and its terminator. The format must already have been checked
    // against the argument's type, as snprintf cannot verify it.
    const int numBytes = std::snprintf(nullptr, 0, format, value);
    if (numBytes < 0)
        return empty;

    auto* bytes = static_cast<char*>(std::malloc((size_t)numBytes + 1));
    if (bytes == nullptr)
        throw std::bad_alloc();

    std::snprintf(bytes, (size_t)numBytes + 1, format, value);
    return adopt(bytes);
}

//==============================================================================
String String::fromJuceString(const juce::String& text)
{
    return String(text);
}

String String::fromInt(int value, const char* format)
{
    return String(value, format);
}

String String::fromUInt(unsigned int value, const char* format)
{
    // Formats the value directly, because String(int) falls back to "%i", which would show
    // 4000000000 as a negative number.
    return formatted(checkedIntegerFormat(format, "%u"), value);
}

String String::fromDouble(double value, const char* format)
{
    return String(value, format);
}

String String::fromFloat(float value, const char* format)
{
    return String((double)value, format);
}

String String::fromByteRange(const char* buffer, std::int64_t start, std::int64_t end)
{
    return String(buffer, start, end);
}

bool String::isValidUTF8(const char* bytes, int size, bool wholeBuffer) noexcept
{
    return Ferrox::isValidUTF8(bytes, size, wholeBuffer);
}

//==============================================================================
std::int64_t String::getNumBytes(bool withTerminator) const noexcept
{
    return text != nullptr ? text->getNumBytes(withTerminator) : 0;
}

// Walks from the start of the text on each call, so a loop over all indices costs quadratic time.
// A null text or a negative index reads as 0.
char32_t String::operator[](std::int64_t index) const noexcept
{
    return text != nullptr ? text->charAt(index) : 0;
}

std::int32_t String::hashCode() const noexcept
{
    // Multiplies by 31 and adds each byte, wrapping modulo 2^32: "ab" gives 97 * 31 + 98 = 3105.
    // The cast to signed char fixes the value of bytes from 0x80 up, so the hash does not depend
    // on whether plain char is signed. Null and empty texts both give 0.
    std::uint32_t hash = 0;
    if (text != nullptr)
        for (const char* p = text->getText(); *p != 0; ++p)
            hash = hash * 31u + (std::uint32_t)(std::int32_t)(signed char)*p;
    return (std::int32_t)hash;
}

bool String::operator==(const String& other) const noexcept
{
    if (text == nullptr || other.text == nullptr)
        return false;
    return text == other.text || text->equals(*other.text);
}

bool String::equalsIgnoreCase(const String& other) const
{
    if (text == nullptr || other.text == nullptr)
        return false;
    return toLowerCase() == other.toLowerCase();
}

int String::compare(const String& other, std::int64_t from) const noexcept
{
    // The position skips code points of this text only; `other` is compared from its start. strcmp
    // orders bytes as unsigned, which for UTF-8 is code-point order. A null text counts as empty
    // here, so two nulls compare as 0 although == is false for them.
    const char* own = utf8Skip(text != nullptr ? text->getText() : "", from);
    const int result = std::strcmp(own, other.text != nullptr ? other.text->getText() : "");
    return (result > 0) - (result < 0);
}

int String::compareIgnoreCase(const String& other) const
{
    return toLowerCase().compare(other.toLowerCase());
}

//==============================================================================
std::int64_t String::indexOf(const String& other, std::int64_t from) const noexcept
{
    if (text == nullptr || other.text == nullptr)
        return -1;
    return findForward(toUTF8(), numCodePoints, { other.toUTF8(), other.numCodePoints, (size_t)other.getNumBytes() },
                       from);
}

bool String::contains(const String& other, std::int64_t from) const noexcept
{
    // False for an empty `other`, which findForward() never finds, although startsWith() and
    // endsWith() accept one.
    return indexOf(other, from) >= 0;
}

std::int64_t String::indexOfChar(char32_t codePoint, std::int64_t from) const noexcept
{
    const CharNeedle needle(codePoint);
    if (text == nullptr || !needle.isValid())
        return -1;
    return findForward(toUTF8(), numCodePoints, needle.get(), from);
}

bool String::containsChar(char32_t codePoint, std::int64_t from) const noexcept
{
    return indexOfChar(codePoint, from) >= 0;
}

std::int64_t String::lastIndexOfChar(char32_t codePoint) const noexcept
{
    const CharNeedle needle(codePoint);
    if (text == nullptr || !needle.isValid())
        return -1;
    return findLast(toUTF8(), numCodePoints, needle.get(), numCodePoints - 1);
}

std::int64_t String::countOccurrences(const String& other, std::int64_t from) const noexcept
{
    if (text == nullptr || other.text == nullptr)
        return 0;
    return countForward(toUTF8(), numCodePoints, { other.toUTF8(), other.numCodePoints, (size_t)other.getNumBytes() },
                        from);
}

bool String::startsWithAt(const String& other, std::int64_t at) const noexcept
{
    const char* own = utf8Skip(text != nullptr ? text->getText() : "", at);
    return hasPrefix(own, other.text != nullptr ? other.toUTF8() : "", (size_t)other.getNumBytes());
}

bool String::startsWith(const String& other) const noexcept
{
    return startsWithAt(other, 0);
}

bool String::startsWithChar(char32_t codePoint) const noexcept
{
    const CharNeedle needle(codePoint);
    return text != nullptr && needle.isValid() && hasPrefix(toUTF8(), needle.bytes, (size_t)needle.numBytes);
}

bool String::endsWith(const String& other) const noexcept
{
    const char* otherBytes = other.text != nullptr ? other.toUTF8() : "";
    return endsWithNeedle(text != nullptr ? toUTF8() : "", numCodePoints,
                          { otherBytes, other.numCodePoints, (size_t)other.getNumBytes() });
}

bool String::endsWithChar(char32_t codePoint) const noexcept
{
    const CharNeedle needle(codePoint);
    return text != nullptr && needle.isValid() && endsWithNeedle(toUTF8(), numCodePoints, needle.get());
}

//==============================================================================
String String::substring(std::int64_t start, std::int64_t end) const
{
    if (text == nullptr)
        return *this;

    // Clamping `end` against the clamped start means a reversed range gives an empty text and not
    // an error. On "hello", 3 to 99 becomes 3 to 5 and yields "lo"; the full range shares the
    // block.
    start = std::clamp<std::int64_t>(start, 0, numCodePoints);
    end = std::clamp<std::int64_t>(end, start, numCodePoints);
    if (start == 0 && end == numCodePoints)
        return *this;

    String result;
    result.take(text->substring(start, end));
    return result;
}

String String::substring(std::int64_t start) const
{
    return substring(start, numCodePoints);
}

String String::upToFirstOccurrenceOf(const String& other, bool includeOther) const
{
    const auto index = indexOf(other);
    if (index < 0)
        return *this;
    // For "key=value" and "=", the index is 3: the result is "key", or "key=" when `includeOther`
    // extends the end to 4.
    return substring(0, includeOther ? index + other.numCodePoints : index);
}

String String::concatenate(const String& other) const
{
    // Null and empty operands add nothing, and the remaining text is shared without copying. As
    // this test comes first, null joined with empty stays null.
    if (other.isNullOrEmpty())
        return *this;
    if (isNullOrEmpty())
        return other;

    const auto ownBytes = (size_t)getNumBytes();
    const auto otherBytes = (size_t)other.getNumBytes();

    auto* joined = static_cast<char*>(std::malloc(ownBytes + otherBytes + 1));
    if (joined == nullptr)
        throw std::bad_alloc();

    std::memcpy(joined, toUTF8(), ownBytes);
    std::memcpy(joined + ownBytes, other.toUTF8(), otherBytes + 1);
    return adopt(joined);
}

String String::operator+(const String& other) const
{
    // A null String shows up as "<null>", whereas a null const char* becomes a null String in the
    // overload below and adds nothing.
    return other.isNull() ? concatenate(String("<null>")) : concatenate(other);
}

String String::operator+(const juce::String& other) const
{
    return concatenate(String(other));
}

String String::operator+(const char* other) const
{
    return concatenate(String(other));
}

String String::replace(const String& from, const String& to) const
{
    if (isNullOrEmpty() || from.isNullOrEmpty())
        return *this;

    std::int64_t next = indexOf(from);
    if (next < 0 || from == to)
        return *this;

    const Needle needle { from.toUTF8(), from.numCodePoints, (size_t)from.getNumBytes() };
    const std::string_view replacement(to.isNull() ? "" : to.toUTF8(), (size_t)to.getNumBytes());

    std::string edited;
    const char* cursor = toUTF8();
    std::int64_t cursorIndex = 0;

    // Each search starts after the previous occurrence, in the original text, so inserted text is never rescanned.
    while (next >= 0)
    {
        // `next` is relative to the cursor, not to the text. For "a-b-c" with "-" replaced by "+",
        // the first pass appends "a+" and moves cursorIndex to 2; the search over the remaining 3
        // code points gives 1 again, "b+" follows, and the tail "c" is appended after the loop.
        const char* occurrence = utf8Skip(cursor, next);
        edited.append(cursor, (size_t)(occurrence - cursor)).append(replacement);
        cursor = utf8Skip(occurrence, from.numCodePoints);
        cursorIndex += next + from.numCodePoints;

        next = findForward(cursor, numCodePoints - cursorIndex, needle, 0);
    }
    edited.append(cursor);

    return adopt(copyBytes(edited.data(), edited.size()));
}

String String::replaceCharacter(char from, char to) const
{
    if (from == to || isNull())
        return *this;

    // Bytes from 0x80 up would be negative in a signed char and slip under the comparisons below.
    // A zero `to` must also stay out of the byte loop, where it would end the text at the first
    // replacement.
    const auto fromByte = (unsigned char)from;
    const auto toByte = (unsigned char)to;

    // Outside ASCII a byte-wise replacement would cut multi-byte sequences apart.
    if (fromByte >= 0x80 || toByte >= 0x80 || toByte == 0)
        return replace(String(from), String(to));

    // Saves the copy when there is nothing to replace, and also catches a zero `from`, which
    // indexOfChar() never finds.
    if (indexOfChar(fromByte) < 0)
        return *this;

    auto* copy = copyBytes(toUTF8(), (size_t)getNumBytes());
    for (char* p = copy; *p != 0; ++p)
        if (*p == from)
            *p = to;
    return adopt(copy);
}

String String::trim(char32_t codePoint) const
{
    if (isNullOrEmpty())
        return *this;

    // One pass records the first and last code points to keep, so matches between them survive:
    // trimming spaces from "  a b " finds 2 and 4 and returns "a b". If neither is set, the whole
    // text was trimmed away and the result is empty, not null.
    std::int64_t first = -1;
    std::int64_t last = -1;
    const char* p = toUTF8();
    for (std::int64_t i = 0; i < numCodePoints; ++i)
    {
        if (utf8Decode(p) != codePoint)
        {
            if (first < 0)
                first = i;
            last = i;
        }
        p += utf8SequenceLength(p);
    }

    if (first < 0)
        return empty;
    return substring(first, last + 1);
}

String String::trim(const String& other) const
{
    if (isNullOrEmpty() || other.isNullOrEmpty())
        return *this;

    const char* begin = toUTF8();
    const char* end = begin + getNumBytes();
    const char* trimmed = other.toUTF8();
    const auto trimmedBytes = (std::ptrdiff_t)other.getNumBytes();

    // Strips whole copies of `other`, the front before the back: "ababcab" without "ab" leaves
    // "c", but "ababa" without "aba" leaves "ba", as the front has used up the shared a. The
    // length test keeps memcmp inside what remains.
    while (end - begin >= trimmedBytes && std::memcmp(begin, trimmed, (size_t)trimmedBytes) == 0)
        begin += trimmedBytes;
    while (end - begin >= trimmedBytes && std::memcmp(end - trimmedBytes, trimmed, (size_t)trimmedBytes) == 0)
        end -= trimmedBytes;

    if (begin == toUTF8() && end == begin + getNumBytes())
        return *this;
    return adopt(copyBytes(begin, (size_t)(end - begin)));
}

namespace
{
thread_local std::uint64_t caseFoldsOnThisThread = 0;
} // namespace

std::uint64_t getNumCaseFoldsOnThisThread() noexcept
{
    return caseFoldsOnThisThread;
}

String String::toLowerCase() const
{
    // Counted before the null check, so the counter records calls, not conversions. It is
    // thread_local and needs no lock.
    ++caseFoldsOnThisThread;
    if (isNull())
        return *this;

    auto codePoints = utf8ToCodePoints(toUTF8());
    // Each code point maps to one other, so the array is edited in place; the text is encoded anew
    // because the byte lengths may differ.
    for (char32_t* v = codePoints.get(); *v != 0; ++v)
        *v = toLowerCaseCodePoint(*v);
    return adopt(codePointsToUTF8(codePoints.get()).release());
}

//==============================================================================
juce::String String::toJuceString() const
{
    if (isNullOrEmpty())
        return {};

    const auto numBytes = (int)getNumBytes();
    if (juce::CharPointer_UTF8::isValidString(toUTF8(), numBytes))
        return juce::String::fromUTF8(toUTF8(), numBytes);

    // Lone surrogates (which intake keeps from UTF-16) and raw bytes are not UTF-8 to JUCE: they become U+FFFD.
    auto codePoints = utf8ToCodePoints(toUTF8());
    for (char32_t* v = codePoints.get(); *v != 0; ++v)
        if ((*v >= 0xd800 && *v <= 0xdfff) || *v > 0x10ffff)
            *v = 0xfffd;

    auto utf8 = codePointsToUTF8(codePoints.get());
    return juce::String::fromUTF8(utf8.get());
}

String::operator juce::String() const
{
    return toJuceString();
}

std::string String::toStdString() const
{
    // A null text becomes an empty std::string, so the difference between null and empty is lost
    // here, while operator<< shows it as "<null>".
    return text != nullptr ? std::string(toUTF8(), (size_t)getNumBytes()) : std::string();
}

std::u16string String::toUTF16() const
{
    if (text == nullptr)
        return {};
    return std::u16string(codePointsToUTF16(utf8ToCodePoints(toUTF8()).get()).get());
}

std::ostream& operator<<(std::ostream& stream, const String& text)
{
    if (text.isNull())
        return stream << "<null>";
    return stream.write(text.toUTF8(), (std::streamsize)text.getNumBytes());
}

} // namespace Ferrox
