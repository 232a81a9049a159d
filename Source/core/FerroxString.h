#pragma once

#include "core/ReferenceCountedObject.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace juce
{
class String;
}

namespace Ferrox
{

/** A text block; the encoding parameter 0 is the only one there is: UTF-8. */
template <int encoding>
class CharPointer;

/** The shared, immutable UTF-8 block behind Ferrox::String.

    It holds NUL-terminated bytes allocated with malloc; the bytes are freed by lastReferenceReleased(), never by
    the destructor, so a block may also be built on the stack with borrow() as a non-owning view, for searching
    with bytes that are not in a String without copying them. Indexes count code points of the walk of Ferrox::utf8Skip,
   which never leaves the buffer even for malformed bytes.
*/
template <>
class CharPointer<0> final : public ReferenceCountedObject<CharPointer<0>>
{
public:
    /** Wraps malloc'd bytes, which the last release frees. The block starts with no reference. */
    constexpr explicit CharPointer(char* mallocBytes) noexcept
        : bytes(mallocBytes)
    {
    }

    /** A stack view over bytes that it never frees; the view must not be handed to a String. */
    [[nodiscard]] static CharPointer borrow(const char* text) noexcept { return CharPointer(const_cast<char*>(text)); }

    /** Does not free the bytes. */
    ~CharPointer() override = default;

    /** Frees the bytes. */
    void lastReferenceReleased() override;

    /** Address of the lead byte of the code point at `index`; 0 or below gives the start, past the end the end. */
    [[nodiscard]] virtual const char* pointerAt(int index) const noexcept;
    [[nodiscard]] virtual const char* pointerAt(std::int64_t index) const noexcept;

    /** True when both blocks point at the same byte buffer. */
    [[nodiscard]] virtual bool sharesBytesWith(const CharPointer& other) const noexcept;

    /** Start index of the last occurrence of the other text, or -1 (also for an empty text or needle). */
    [[nodiscard]] virtual std::int64_t lastIndexOf(const CharPointer& other) const noexcept;

    /** Number of code points minus one; -1 for an empty text. */
    [[nodiscard]] virtual std::int64_t lastIndex() const noexcept;

    /** The code point at `index` (Ferrox::utf8Decode); 0 outside the text. */
    [[nodiscard]] virtual char32_t charAt(std::int64_t index) const noexcept;

    /** Number of bytes before the terminator, plus one with `withTerminator`. */
    [[nodiscard]] virtual std::int64_t getNumBytes(bool withTerminator) const noexcept;

    /** Frees the bytes and forgets them. */
    virtual void freeText() noexcept;

    /** True when both texts have the same bytes. */
    [[nodiscard]] virtual bool equals(const CharPointer& other) const noexcept;

    /** Index of the first occurrence of the other text at or after `from`, or -1; an empty needle is never found. */
    [[nodiscard]] std::int64_t indexOf(const CharPointer& other, std::int64_t from) const noexcept;

    /** Start index of the last occurrence that lies entirely within the code points [0, upTo], or -1. */
    [[nodiscard]] std::int64_t lastIndexOf(const CharPointer& other, std::int64_t upTo) const noexcept;

    /** Number of non-overlapping occurrences of the other text at or after `from`; 0 for an empty needle. */
    [[nodiscard]] std::int64_t countOccurrences(const CharPointer& other, std::int64_t from) const noexcept;

    /** A new block, with no reference yet, holding a copy of the code points [start, end) (clamped to the text). */
    [[nodiscard]] CharPointer* substring(std::int64_t start, std::int64_t end) const;
    [[nodiscard]] CharPointer* substring(std::int64_t start) const;

    /** The NUL-terminated bytes ("" once freed). */
    [[nodiscard]] const char* getText() const noexcept { return bytes != nullptr ? bytes : ""; }

    /** A block over static bytes that starts with `references` references, one more than its owners will
        release, so that it is never freed or deleted. */
    [[nodiscard]] static constexpr CharPointer makePermanent(char* staticBytes, std::int32_t references) noexcept
    {
        return CharPointer(staticBytes, references);
    }

private:
    constexpr CharPointer(char* staticBytes, std::int32_t permanentReferences) noexcept
        : ReferenceCountedObject(permanentReferences)
        , bytes(staticBytes)
    {
    }

    char* bytes = nullptr;
};

/** Immutable UTF-8 text in a shared, reference-counted block, with its code-point count cached.

    Copies share the block (one atomic increment); every editing operation builds a new block. Lengths, indexes
    and search results count code points; -1 means "not found". A null String (no block) differs from the empty
    String: isNull() tells them apart, isEmpty() does not, and operator== is false when either side is null.

    Text from outside (char*, juce::String, std::string, UTF-16) is normalised on intake by decoding and
    re-encoding it, so malformed bytes become well-formed UTF-8 by the rules of Ferrox::utf8ToCodePoints.
    fromByteRange(), replace() and replaceCharacter() copy bytes as they are; every operation stays inside the
    buffer whatever its bytes.

    Threading: blocks may be shared and released from any thread; a single String object is not synchronised.
    @code
    Ferrox::String name ("h\xc3\xa9llo");   // 5 code points, 6 bytes
    auto at = name.indexOf ("llo");          // 2
    Ferrox::String shout = name + "!";       // a new block; name is unchanged
    @endcode
*/
class String
{
public:
    using Block = CharPointer<0>;

    /** The empty text; one block shared by every copy, valid from static initialisation to exit. */
    static const String empty;

    /** A null String. */
    static const String null;

    //==============================================================================
    /** A null String. */
    constexpr String() noexcept = default;

    /** A normalised copy of NUL-terminated UTF-8 bytes (null gives a null String). */
    String(const char* utf8);

    /** A normalised copy of a juce::String's text. */
    String(const juce::String& text);

    /** A normalised copy of a std::string's bytes up to its first NUL. */
    String(const std::string& text);

    /** Text of NUL-terminated UTF-16 units (see Ferrox::utf16ToCodePoints). */
    String(const char16_t* utf16);

    /** Text of NUL-terminated wide characters: UTF-16 where wchar_t has 16 bits (Windows), code points where it
        has 32 (Linux); values without an encoding are dropped. */
    String(const wchar_t* wide);

    /** One code point of the char's unsigned byte value, so bytes 80-FF give U+0080-U+00FF; 0 gives "". */
    explicit String(char character);

    /** "true"/"false" when `asWord` is set, else "1"/"0". */
    String(bool value, bool asWord);

    /** printf-style formatting of `value`. The format must hold one integer conversion (d i o u x X c, with
        flags, width and precision but no '*' or length modifier); any other format is a programmer error and
        falls back to "%i". */
    explicit String(int value, const char* format = "%i");

    /** printf-style formatting of `value`, except that zero (of either sign) always gives "0". The format must
        hold one floating-point conversion (f F e E g G a A, optionally with 'l'); any other falls back to "%f".
        Not-a-number and infinities follow the format. */
    explicit String(double value, const char* format = "%f");

    /** A copy of the bytes [start, end) of `buffer`, terminated and not normalised; an empty range gives "". */
    String(const char* buffer, std::int64_t start, std::int64_t end);

    String(const String& other) noexcept;
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other) noexcept;
    String& operator=(String&& other) noexcept;

    /** Replaces the text by a normalised copy of the juce::String's text. */
    String& operator=(const juce::String& text);

    /** Replaces the text by a normalised copy; does nothing when given this String's own bytes. */
    String& operator=(const char* utf8);

    //==============================================================================
    /** Same as the juce::String constructor; also used with juce::File::getFullPathName(). */
    [[nodiscard]] static String fromJuceString(const juce::String& text);

    /** Same as String(int, const char*). */
    [[nodiscard]] static String fromInt(int value, const char* format = "%i");

    /** printf-style formatting of an unsigned value (same formats as fromInt). */
    [[nodiscard]] static String fromUInt(unsigned int value, const char* format = "%u");

    /** Same as String(double, const char*). */
    [[nodiscard]] static String fromDouble(double value, const char* format = "%f");

    /** Same as String(double, const char*) with the value widened to double. */
    [[nodiscard]] static String fromFloat(float value, const char* format = "%f");

    /** Same as String(const char*, int64, int64). */
    [[nodiscard]] static String fromByteRange(const char* buffer, std::int64_t start, std::int64_t end);

    /** See Ferrox::isValidUTF8. */
    [[nodiscard]] static bool isValidUTF8(const char* bytes, int size, bool wholeBuffer) noexcept;

    //==============================================================================
    /** Number of code points; 0 for a null String. */
    [[nodiscard]] std::int64_t length() const noexcept { return numCodePoints; }

    [[nodiscard]] bool isNull() const noexcept { return text == nullptr; }

    /** True when there is no code point, so a null String is empty too. */
    [[nodiscard]] bool isEmpty() const noexcept { return numCodePoints < 1; }

    [[nodiscard]] bool isNullOrEmpty() const noexcept { return text == nullptr || numCodePoints < 1; }

    /** The NUL-terminated bytes, or null for a null String. Valid as long as a String holds the block. */
    [[nodiscard]] const char* toUTF8() const noexcept { return text != nullptr ? text->getText() : nullptr; }

    /** Number of bytes, plus one for the terminator with `withTerminator`; 0 for a null String. */
    [[nodiscard]] std::int64_t getNumBytes(bool withTerminator = false) const noexcept;

    /** The code point at a code-point index; 0 outside the text. */
    [[nodiscard]] char32_t operator[](std::int64_t index) const noexcept;

    /** Java-style hash: h = h * 31 + byte over the bytes read as signed chars, wrapping at 32 bits. */
    [[nodiscard]] std::int32_t hashCode() const noexcept;

    /** The shared block (null for a null String), for identity and reference-count checks. */
    [[nodiscard]] const Block* getCharPointer() const noexcept { return text; }

    //==============================================================================
    /** Byte-wise equality; false when either side is null. */
    [[nodiscard]] bool operator==(const String& other) const noexcept;

    /** Equality after lower-casing both texts; false when either side is null. */
    [[nodiscard]] bool equalsIgnoreCase(const String& other) const;

    /** Three-way comparison (-1, 0, 1) of this text from code point `from` on with the whole other text,
        comparing bytes as unsigned values. */
    [[nodiscard]] int compare(const String& other, std::int64_t from = 0) const noexcept;

    /** Same as compare() on the two lower-cased texts. */
    [[nodiscard]] int compareIgnoreCase(const String& other) const;

    //==============================================================================
    /** Code-point index of the first occurrence of `other` at or after `from`, or -1 (always -1 for ""). */
    [[nodiscard]] std::int64_t indexOf(const String& other, std::int64_t from = 0) const noexcept;
    [[nodiscard]] bool contains(const String& other, std::int64_t from = 0) const noexcept;
    [[nodiscard]] std::int64_t indexOfChar(char32_t codePoint, std::int64_t from = 0) const noexcept;
    [[nodiscard]] bool containsChar(char32_t codePoint, std::int64_t from = 0) const noexcept;
    [[nodiscard]] std::int64_t lastIndexOfChar(char32_t codePoint) const noexcept;

    /** Number of non-overlapping occurrences of `other` at or after `from`. */
    [[nodiscard]] std::int64_t countOccurrences(const String& other, std::int64_t from = 0) const noexcept;

    /** True when the text from code point `at` on begins with all the bytes of `other`. */
    [[nodiscard]] bool startsWithAt(const String& other, std::int64_t at) const noexcept;
    [[nodiscard]] bool startsWith(const String& other) const noexcept;
    [[nodiscard]] bool startsWithChar(char32_t codePoint) const noexcept;
    [[nodiscard]] bool endsWith(const String& other) const noexcept;
    [[nodiscard]] bool endsWithChar(char32_t codePoint) const noexcept;

    //==============================================================================
    /** The code points [start, end), clamped to the text; the whole range shares this block. */
    [[nodiscard]] String substring(std::int64_t start, std::int64_t end) const;
    [[nodiscard]] String substring(std::int64_t start) const;

    /** The text before the first occurrence of `other` (followed by `other` itself when `includeOther` is set),
        or the whole text when it does not occur. */
    [[nodiscard]] String upToFirstOccurrenceOf(const String& other, bool includeOther) const;

    /** This text followed by the other; shares this block when the other is null or empty. */
    [[nodiscard]] String concatenate(const String& other) const;

    /** Same as concatenate(), except that a null right operand adds the text "<null>". */
    [[nodiscard]] String operator+(const String& other) const;
    [[nodiscard]] String operator+(const juce::String& other) const;
    [[nodiscard]] String operator+(const char* other) const;

    /** Replaces every non-overlapping occurrence of `from`, left to right, by `to`; inserted text is not searched
        again. Shares this block when nothing changes. */
    [[nodiscard]] String replace(const String& from, const String& to) const;

    /** Replaces one character by another. ASCII characters are replaced byte by byte; other byte values stand
        for the code points U+0080-U+00FF (as in String(char)), and a `to` of 0 removes `from`. */
    [[nodiscard]] String replaceCharacter(char from, char to) const;

    /** Removes every leading and trailing `codePoint`. */
    [[nodiscard]] String trim(char32_t codePoint) const;

    /** Removes any number of leading, then trailing, repetitions of `other`; unchanged for an empty `other`. */
    [[nodiscard]] String trim(const String& other) const;

    /** Lower-cased copy (Ferrox::toLowerCaseCodePoint per code point, normalising on the way). */
    [[nodiscard]] String toLowerCase() const;

    //==============================================================================
    /** A juce::String of the same text; empty for a null String. The conversion is explicit so that mixed
        expressions such as `ferroxText == juceText` are never ambiguous. */
    [[nodiscard]] juce::String toJuceString() const;
    explicit operator juce::String() const;

    /** A copy of the bytes; empty for a null String. */
    [[nodiscard]] std::string toStdString() const;

    /** The text as UTF-16 (surrogate pairs above U+FFFF); empty for a null String. */
    [[nodiscard]] std::u16string toUTF16() const;

    /** The int that Ferrox::parseIntValue reads from the text (0 for a null String); see core/NumberParsing.h. */
    [[nodiscard]] int getIntValue() const;

    /** The double that Ferrox::parseDoubleValue reads from the text (0 for a null String). */
    [[nodiscard]] double getDoubleValue() const;

private:
    constexpr String(Block* staticBlock, std::int64_t count) noexcept
        : text(staticBlock)
        , numCodePoints(count)
    {
    }

    /** Takes a new block (or null): raises its count, then releases the old one, then recounts. */
    void take(Block* block) noexcept;
    void release() noexcept;

    /** A String that owns malloc'd bytes without normalising them (null bytes give a null String). */
    static String adopt(char* mallocBytes);
    static String normalised(const char* utf8);
    static String formatted(const char* format, auto value);

    Block* text = nullptr;
    std::int64_t numCodePoints = 0;
};

/** Writes the bytes, or "<null>" for a null String. */
std::ostream& operator<<(std::ostream& stream, const String& text);

} // namespace Ferrox
