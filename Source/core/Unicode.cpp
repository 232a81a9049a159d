/*
 * Converts zero-terminated text between UTF-8, UTF-16 and arrays of code points, validates UTF-8
 * and maps code points to lower case. The array conversions work in two passes: the first measures
 * the text, then a zeroed buffer is allocated and the second fills it, so both passes must agree
 * on the size of each element, and the spare zero at the end is the terminator. The reading
 * functions take sequence lengths from the lead byte through one table and tolerate malformed
 * text, whereas isStrictUtf8 tests the lead ranges itself and rejects it. A null text reads as an
 * empty one in the conversions.
 */
#include "core/Unicode.h"

#include <algorithm>
#include <cstring>

namespace Ferrox
{
namespace
{
constexpr char32_t maxCodePoint = 0x10ffff;

constexpr bool isContinuationByte(unsigned char b) noexcept
{
    return (b & 0xc0) == 0x80;
}

// Returns 0 above the last code point, which makes the encoders drop such values. Surrogates are
// not singled out and count as three bytes.
int encodedLength(char32_t v) noexcept
{
    return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : v <= maxCodePoint ? 4 : 0;
}

template <typename T>
MallocPtr<T> allocateZeroed(size_t count)
{
    return MallocPtr<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}

/** One run of the lower-case table: every `stride`-th code point of [first, last] maps to itself + delta. */
struct CaseRange
{
    char32_t first;
    char32_t last;
    int delta;
    int stride;
};

constexpr CaseRange all(char32_t first, char32_t last, int delta)
{
    return { first, last, delta, 1 };
}

// For alphabets where upper and lower case alternate: with first = 0x0100, 0x0100 maps to 0x0101,
// while 0x0101 is off the stride and maps to itself.
constexpr CaseRange everyOther(char32_t first, char32_t last)
{
    return { first, last, 1, 2 };
}

// The subtraction is done on signed values because the lower-case form can come first: 0x0130 to
// 0x0069 gives a delta of -199.
constexpr CaseRange one(char32_t from, char32_t to)
{
    return { from, from, (int)to - (int)from, 1 };
}

// Sorted by first code point, without overlaps; 669 mappings in all.
constexpr CaseRange lowerCaseTable[] = {
    all(0x0041, 0x005a, 0x20),  all(0x00c0, 0x00d6, 0x20),  all(0x00d8, 0x00de, 0x20),  everyOther(0x0100, 0x012e),
    one(0x0130, 0x0069),        everyOther(0x0132, 0x0136), everyOther(0x0139, 0x0147), everyOther(0x014a, 0x0176),
    one(0x0178, 0x00ff),        everyOther(0x0179, 0x017d), one(0x0181, 0x0253),        one(0x0182, 0x0183),
    one(0x0184, 0x0185),        one(0x0186, 0x0254),        one(0x0187, 0x0188),        one(0x018a, 0x0257),
    one(0x018b, 0x018c),        one(0x018e, 0x0258),        one(0x018f, 0x0259),        one(0x0190, 0x025b),
    one(0x0191, 0x0192),        one(0x0193, 0x0260),        one(0x0194, 0x0263),        one(0x0196, 0x0269),
    one(0x0197, 0x0268),        one(0x0198, 0x0199),        one(0x019c, 0x026f),        one(0x019d, 0x0272),
    one(0x019f, 0x0275),        one(0x01a0, 0x01a1),        one(0x01a2, 0x01a3),        one(0x01a4, 0x01a5),
    one(0x01a7, 0x01a8),        one(0x01a9, 0x0283),        one(0x01ac, 0x01ad),        one(0x01ae, 0x0288),
    one(0x01af, 0x01b0),        one(0x01b1, 0x028a),        one(0x01b2, 0x028b),        one(0x01b3, 0x01b4),
    one(0x01b5, 0x01b6),        one(0x01b7, 0x0292),        one(0x01b8, 0x01b9),        one(0x01bc, 0x01bd),
    one(0x01c4, 0x01c6),        one(0x01c5, 0x01c6),        one(0x01c7, 0x01c9),        one(0x01c8, 0x01c9),
    one(0x01ca, 0x01cc),        everyOther(0x01cb, 0x01db), everyOther(0x01de, 0x01ee), one(0x01f1, 0x01f3),
    one(0x01f4, 0x01f5),        everyOther(0x01fa, 0x0216), one(0x0386, 0x03ac),        all(0x0388, 0x038a, 0x25),
    one(0x038c, 0x03cc),        all(0x038e, 0x038f, 0x3f),  all(0x0391, 0x03a1, 0x20),  all(0x03a3, 0x03ab, 0x20),
    everyOther(0x03e2, 0x03ee), all(0x0401, 0x040c, 0x50),  all(0x040e, 0x040f, 0x50),  all(0x0410, 0x042f, 0x20),
    everyOther(0x0460, 0x0480), everyOther(0x0490, 0x04be), one(0x04c1, 0x04c2),        one(0x04c3, 0x04c4),
    one(0x04c7, 0x04c8),        one(0x04cb, 0x04cc),        everyOther(0x04d0, 0x04ea), everyOther(0x04ee, 0x04f4),
    one(0x04f8, 0x04f9),        all(0x0531, 0x0556, 0x30),  all(0x10a0, 0x10c5, 0x30),  everyOther(0x1e00, 0x1e94),
    everyOther(0x1ea0, 0x1ef8), all(0x1f08, 0x1f0f, -8),    all(0x1f18, 0x1f1d, -8),    all(0x1f28, 0x1f2f, -8),
    all(0x1f38, 0x1f3f, -8),    all(0x1f48, 0x1f4d, -8),    one(0x1f59, 0x1f51),        one(0x1f5b, 0x1f53),
    one(0x1f5d, 0x1f55),        one(0x1f5f, 0x1f57),        all(0x1f68, 0x1f6f, -8),    all(0x1f88, 0x1f8f, -8),
    all(0x1f98, 0x1f9f, -8),    all(0x1fa8, 0x1faf, -8),    all(0x1fb8, 0x1fb9, -8),    all(0x1fd8, 0x1fd9, -8),
    all(0x1fe8, 0x1fe9, -8),    all(0x24b6, 0x24cf, 0x1a),  all(0xff21, 0xff3a, 0x20),
};

// Runs at compile time. Comparing each first with the previous last also ensures that the last
// values ascend, which is the order the bisection in toLowerCaseCodePoint relies on.
constexpr bool isSortedWithoutOverlaps()
{
    for (size_t i = 1; i < std::size(lowerCaseTable); ++i)
        if (lowerCaseTable[i].first <= lowerCaseTable[i - 1].last)
            return false;
    return true;
}
static_assert(isSortedWithoutOverlaps(), "the lower-case table is searched by bisection");

} // namespace

// Returns the number of bytes to step over, or 0 at the end of the text, which is what stops the
// loops of the callers. The bytes after the lead are tested only for the terminator, in order, so
// nothing beyond it is read; whether they are continuation bytes is not looked at.
int utf8SequenceLength(const char* text) noexcept
{
    if (text == nullptr || *text == 0)
        return 0;

    const int length = 1 + utf8TrailingBytes[(unsigned char)*text];

    // A sequence that announces more bytes than remain before the terminator ends the text at its lead byte.
    for (int i = 1; i < length; ++i)
        if (text[i] == 0)
            return 0;

    return length;
}

// Null or empty text gives 0, and a sequence cut short by the terminator is not counted.
std::int64_t utf8CountCodePoints(const char* text) noexcept
{
    std::int64_t count = 0;
    for (int step = utf8SequenceLength(text); step > 0; step = utf8SequenceLength(text))
    {
        text += step;
        ++count;
    }
    return count;
}

// Stops early at the end of the text, or at the lead byte of a sequence that is cut short. A count
// of zero or less returns text unchanged, and null stays null.
const char* utf8Skip(const char* text, std::int64_t numCodePoints) noexcept
{
    for (; numCodePoints > 0; --numCodePoints)
    {
        const int step = utf8SequenceLength(text);
        if (step == 0)
            break;
        text += step;
    }
    return text;
}

char32_t utf8Decode(const char* text) noexcept
{
    if (text == nullptr)
        return 0;

    const auto lead = (unsigned char)*text;
    const int length = 1 + utf8TrailingBytes[lead];

    if (length == 1)
        return lead;
    if (length > 4)
        return 0;

    // The shift leaves the payload bits of the lead: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four. E2 82 AC gives 0x2, then 0x82, then 0x20ac.
    char32_t value = lead & (0x7f >> length);
    for (int i = 1; i < length; ++i)
    {
        const auto next = (unsigned char)text[i];
        // Ends with the bits gathered so far. The terminator is not a continuation byte either, so
        // a truncated sequence is never read past its end.
        if (!isContinuationByte(next))
            break;
        value = (value << 6) | (next & 0x3f);
    }
    return value;
}

bool isStrictUtf8(const char* bytes, std::size_t size) noexcept
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size;)
    {
        const unsigned lead = text[i];
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t lowest = 0;
        char32_t codePoint = 0;
        // C0 and C1 are left out because they could only start overlong forms of values below
        // 0x80. F5 and above fall through to the rejection, as they would encode values beyond
        // 0x10ffff.
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extra = 1;
            lowest = 0x80;
            codePoint = lead & 0x1f;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            lowest = 0x800;
            codePoint = lead & 0x0f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            lowest = 0x10000;
            codePoint = lead & 0x07;
        }
        else
        {
            return false;
        }
        // The sequence needs extra + 1 bytes. The subtraction cannot wrap, since i < size holds
        // here.
        if (size - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = text[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        // The lead range alone does not settle these cases: E0 80 80 decodes to 0, below the 0x800
        // that needs three bytes; ED A0 80 gives the surrogate 0xd800; F4 90 80 80 gives 0x110000.
        if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// Writes one to four bytes without a terminator and returns how many, or writes nothing and
// returns 0 above 0x10ffff. For 0x20ac the three parts 0x2, 0x02 and 0x2c become E2 82 AC.
int utf8Encode(char32_t v, char* destination) noexcept
{
    auto* out = reinterpret_cast<unsigned char*>(destination);

    switch (encodedLength(v))
    {
        case 1:
            out[0] = (unsigned char)v;
            return 1;
        case 2:
            out[0] = (unsigned char)(0xc0 + (v >> 6));
            out[1] = (unsigned char)(0x80 + (v & 0x3f));
            return 2;
        case 3:
            out[0] = (unsigned char)(0xe0 + (v >> 12));
            out[1] = (unsigned char)(0x80 + ((v >> 6) & 0x3f));
            out[2] = (unsigned char)(0x80 + (v & 0x3f));
            return 3;
        case 4:
            out[0] = (unsigned char)(0xf0 + ((v >> 18) & 7));
            out[1] = (unsigned char)(0x80 + ((v >> 12) & 0x3f));
            out[2] = (unsigned char)(0x80 + ((v >> 6) & 0x3f));
            out[3] = (unsigned char)(0x80 + (v & 0x3f));
            return 4;
        default:
            return 0;
    }
}

MallocPtr<char32_t> utf8ToCodePoints(const char* utf8)
{
    // Counting and decoding step by the same utf8SequenceLength, so the loop below cannot run past
    // the end of the text or of the array.
    const auto count = (size_t)utf8CountCodePoints(utf8);
    auto codePoints = allocateZeroed<char32_t>(count + 1);

    for (size_t i = 0; i < count; ++i)
    {
        const char32_t value = utf8Decode(utf8);

        // F8-FF leads and overlong NULs decode to 0, which ends the array; calloc already zeroed the rest.
        if (value == 0)
            break;

        codePoints[i] = value;
        utf8 += utf8SequenceLength(utf8);
    }
    return codePoints;
}

MallocPtr<char32_t> utf16ToCodePoints(const char16_t* utf16)
{
    size_t numUnits = 0;
    if (utf16 != nullptr)
        while (utf16[numUnits] != 0)
            ++numUnits;

    // There are never more code points than units.
    auto codePoints = allocateZeroed<char32_t>(numUnits + 1);
    size_t count = 0;

    for (size_t i = 0; i < numUnits; ++i)
    {
        const char32_t unit = utf16[i];

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            // Reading one unit ahead is fine even at the last unit, where it yields the
            // terminator; a high surrogate there is dropped.
            const char32_t next = utf16[i + 1];
            if (next == 0)
                break;

            if (next >= 0xdc00 && next <= 0xdfff)
            {
                // The constant gathers 0xd800 * 0x400 + 0xdc00 - 0x10000, so one subtraction
                // removes both surrogate bases and adds the plane offset. D83D DE00 gives 0x1f600.
                // The extra increment skips the low surrogate just used.
                codePoints[count++] = unit * 0x400 + next - 0x35fdc00;
                ++i;
                continue;
            }
        }
        // Takes ordinary units and also surrogates without a partner, which are passed on
        // unchanged.
        codePoints[count++] = unit;
    }
    return codePoints;
}

MallocPtr<char> codePointsToUTF8(const char32_t* codePoints)
{
    size_t numBytes = 0;
    if (codePoints != nullptr)
        for (auto* v = codePoints; *v != 0; ++v)
            numBytes += (size_t)encodedLength(*v);

    // The buffer ends in at least two zero bytes. The total matches what utf8Encode writes below,
    // because both take their lengths from encodedLength.
    auto utf8 = allocateZeroed<char>(numBytes + 2);
    char* out = utf8.get();

    if (codePoints != nullptr)
        for (auto* v = codePoints; *v != 0; ++v)
            out += utf8Encode(*v, out);

    return utf8;
}

// Returns null for a value above 0x10ffff. Without terminate the buffer holds exactly the encoded
// bytes, so the caller must know their number. Code point 0 is encoded as a single zero byte.
MallocPtr<char> codePointToUTF8(char32_t codePoint, bool terminate)
{
    const int length = encodedLength(codePoint);
    if (length == 0)
        return nullptr;

    auto utf8 = allocateZeroed<char>((size_t)length + (terminate ? 1 : 0));
    utf8Encode(codePoint, utf8.get());
    return utf8;
}

MallocPtr<char16_t> codePointsToUTF16(const char32_t* codePoints)
{
    size_t numUnits = 0;
    if (codePoints != nullptr)
        for (auto* v = codePoints; *v != 0; ++v)
            numUnits += *v < 0x10000 ? 1 : *v <= maxCodePoint ? 2 : 0;

    auto utf16 = allocateZeroed<char16_t>(numUnits + 1);
    char16_t* out = utf16.get();

    if (codePoints != nullptr)
    {
        for (auto* v = codePoints; *v != 0; ++v)
        {
            // These cases must match the counting pass above, or the buffer would be too small.
            // 0x1f600 - 0x10000 = 0xf600, whose upper bits 0x3d give D83D; the low ten bits 0x200
            // give DE00. They need no subtraction, as 0x10000 is a multiple of 0x400.
            if (*v < 0x10000)
            {
                *out++ = (char16_t)*v;
            }
            else if (*v <= maxCodePoint)
            {
                *out++ = (char16_t)(0xd800 + ((*v - 0x10000) >> 10));
                *out++ = (char16_t)(0xdc00 + (*v & 0x3ff));
            }
        }
    }
    return utf16;
}

char32_t toLowerCaseCodePoint(char32_t codePoint) noexcept
{
    if (codePoint < 0x80)
        return codePoint >= 'A' && codePoint <= 'Z' ? codePoint + 0x20 : codePoint;

    const auto* end = std::end(lowerCaseTable);
    // Finds the first run whose last code point is not below the argument, the only run that can
    // contain it.
    const auto* range = std::lower_bound(std::begin(lowerCaseTable), end, codePoint,
                                         [](const CaseRange& r, char32_t v) { return r.last < v; });

    // The argument may lie in the gap before that run: 0x00d7 finds the run starting at 0x00d8 and
    // is returned as is. This test must come before the unsigned subtraction, which would
    // otherwise wrap.
    if (range == end || codePoint < range->first || (codePoint - range->first) % (char32_t)range->stride != 0)
        return codePoint;

    return (char32_t)((int)codePoint + range->delta);
}

bool isValidUTF8(const char* bytes, int size, bool wholeBuffer) noexcept
{
    // Comes before the null test, so an empty buffer is valid even with a null pointer.
    if (size <= 0)
        return true;
    if (bytes == nullptr)
        return false;

    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;

    while (i < size && data[i] != 0)
    {
        const unsigned char lead = data[i];
        const int length = 1 + utf8TrailingBytes[lead];

        if (length > 4)
            return false;
        // Keeps the loop below within size; a sequence cut off by the end of the buffer is
        // invalid.
        if (length > size - i)
            return false;

        char32_t value = lead & (0x7f >> length);
        for (int k = 1; k < length; ++k)
        {
            if (!isContinuationByte(data[i + k]))
                return false;
            value = (value << 6) | (data[i + k] & 0x3f);
        }

        // Only four-byte sequences can exceed the limit, as three bytes carry at most 16 payload
        // bits. Overlong forms and surrogates are not tested for here, unlike in isStrictUtf8.
        if (length == 4 && value > maxCodePoint)
            return false;

        i += length;
    }

    // With wholeBuffer, the text must fill the buffer or be followed by a single zero as its last
    // byte. For the three bytes 'a', 0, 'b' the loop stops at i = 1, which is neither 3 nor 2, so
    // the result is false; without wholeBuffer it is true.
    return !wholeBuffer || i == size || i == size - 1;
}

} // namespace Ferrox
