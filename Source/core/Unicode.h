#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Ferrox
{

/** Deleter for buffers that come from malloc or calloc. */
struct FreeDeleter
{
    void operator()(void* block) const noexcept { std::free(block); }
};

/** Owning pointer to a malloc'd, zero-terminated array of T; call release() to hand the buffer to C code. */
template <typename T>
using MallocPtr = std::unique_ptr<T[], FreeDeleter>;

namespace detail
{
constexpr std::array<signed char, 256> makeUtf8TrailingBytes() noexcept
{
    std::array<signed char, 256> table {};
    for (int b = 0; b < 256; ++b)
    {
        const int trailing = b < 0xc0 ? 0 : b < 0xe0 ? 1 : b < 0xf0 ? 2 : b < 0xf8 ? 3 : b < 0xfc ? 4 : 5;
        table[(size_t)b] = (signed char)trailing;
    }
    return table;
}
} // namespace detail

/** For every byte value, the number of continuation bytes that a UTF-8 sequence starting with it announces:
    0 for 00-BF (ASCII and stray continuation bytes), 1 for C0-DF, 2 for E0-EF, 3 for F0-F7, 4 for F8-FB and
    5 for FC-FF. */
inline constexpr std::array<signed char, 256> utf8TrailingBytes = detail::makeUtf8TrailingBytes();

/** Number of bytes of the UTF-8 sequence that starts at `text`: 1 + its announced continuation bytes.

    Returns 0 at the terminating NUL, and also when the announced sequence would run into the terminator: such a
    truncated sequence ends the text. Stepping by this value therefore never leaves a NUL-terminated buffer,
    whatever its bytes. A null pointer counts as the end of the text.
*/
[[nodiscard]] int utf8SequenceLength(const char* text) noexcept;

/** Number of code points of a NUL-terminated UTF-8 text, counted with utf8SequenceLength (0 for null). */
[[nodiscard]] std::int64_t utf8CountCodePoints(const char* text) noexcept;

/** Address of the lead byte reached after `numCodePoints` steps of the walk from `text`, or of the point where
    the text ends if it has fewer code points. A count of 0 or below gives `text`. */
[[nodiscard]] const char* utf8Skip(const char* text, std::int64_t numCodePoints) noexcept;

/** Decodes the code point whose lead byte is at `text`.

    ASCII bytes and stray continuation bytes (80-BF) give their own value. Leads C0-F7 start from their low 5, 4
    or 3 bits and take 6 bits from each following continuation byte, stopping early at the first byte that is not
    one (so a truncated sequence gives its partial value). Leads F8-FF, and the terminator, give 0. Values above
    10FFFF (malformed leads F4-F7) are returned as decoded.
*/
[[nodiscard]] char32_t utf8Decode(const char* text) noexcept;

/** Writes the 1-4 UTF-8 bytes of `codePoint` to `destination` (which must have room for 4) and returns their
    count; returns 0 and writes nothing for values above 10FFFF. Surrogate values are encoded like any other. */
int utf8Encode(char32_t codePoint, char* destination) noexcept;

/** True when `size` bytes are strict UTF-8 without a NUL: every continuation byte is 80-BF, no sequence is
    overlong, truncated, a surrogate or above 10FFFF. Text that passes can be handed to any UTF-8 walk, JUCE's
    included (which trusts the continuation bytes a lead byte announces). */
[[nodiscard]] bool isStrictUtf8(const char* bytes, std::size_t size) noexcept;

/** Decodes a NUL-terminated UTF-8 text into a zero-terminated code-point array, tolerating any bytes.

    The array has one slot per code point of the walk plus the terminating 0. A lead byte F8-FF, or a sequence
    that decodes to 0 (an overlong NUL), ends the text. A null pointer gives an empty array.
    @code
    auto codePoints = Ferrox::utf8ToCodePoints ("h\xc3\xa9"); // { 0x68, 0xe9, 0 }
    @endcode
*/
[[nodiscard]] MallocPtr<char32_t> utf8ToCodePoints(const char* utf8);

/** Decodes NUL-terminated UTF-16 into a zero-terminated code-point array.

    A high surrogate followed by a low surrogate becomes one supplementary code point. Any other unit, including a
    lone low surrogate or a high surrogate not followed by a low one, is one code point of its own value. A high
    surrogate directly before the terminator ends the text. A null pointer gives an empty array.
*/
[[nodiscard]] MallocPtr<char32_t> utf16ToCodePoints(const char16_t* utf16);

/** Encodes a zero-terminated code-point array as NUL-terminated UTF-8; values above 10FFFF are dropped. */
[[nodiscard]] MallocPtr<char> codePointsToUTF8(const char32_t* codePoints);

/** Encodes one code point as 1-4 UTF-8 bytes, followed by a NUL when `terminate` is set.
    Returns null for a value above 10FFFF, which has no encoding. */
[[nodiscard]] MallocPtr<char> codePointToUTF8(char32_t codePoint, bool terminate);

/** Encodes a zero-terminated code-point array as NUL-terminated UTF-16 (supplementary code points as surrogate
    pairs); values above 10FFFF are dropped. */
[[nodiscard]] MallocPtr<char16_t> codePointsToUTF16(const char32_t* codePoints);

/** Lower-case mapping of a code point, from a fixed table of 669 simple mappings (Latin, Greek, Cyrillic,
    Armenian, Georgian, Latin Extended Additional, Greek Extended, circled and full-width letters). Values
    without a mapping, and everything above U+FFFF, are returned unchanged. There is no context rule (no final
    sigma) and no upper-case mapping.
*/
[[nodiscard]] char32_t toLowerCaseCodePoint(char32_t codePoint) noexcept;

/** Tells whether `size` bytes hold text that the tolerant conversions accept as UTF-8.

    The scan stops at a NUL. ASCII bytes and stray continuation bytes (80-BF) pass. Leads C0-DF, E0-EF and F0-F7
    need 1, 2 and 3 continuation bytes within the buffer, and a four-byte sequence must not exceed 10FFFF. Leads
    F8-FF are invalid. With `wholeBuffer` set the text must also fill the buffer: the scan must reach its end or
    stop at a NUL in its last byte.
*/
[[nodiscard]] bool isValidUTF8(const char* bytes, int size, bool wholeBuffer) noexcept;

} // namespace Ferrox
