#pragma once

#include "core/FerroxString.h"
#include "core/Unicode.h"

#include <cstdint>

namespace Ferrox
{

/** The RFC 4648 alphabet followed by its padding character "=": the alphabet every caller passes. */
inline constexpr const char* base64StandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

/** Base64 text of numBytes bytes: 4 * ceil(numBytes / 3) characters taken from the first 64 of `alphabet`, the
    last group padded with "=" (whatever the alphabet), NUL-terminated, its length reported through outLength.
    No bytes give an empty text. Null (length 0) for an alphabet shorter than 64 characters. */
[[nodiscard]] MallocPtr<char> base64Encode(const void* bytes, std::int64_t numBytes, const char* alphabet,
                                           std::int64_t& outLength);

/** The Base64 text of the String's bytes (terminator excluded); a null String for a null one. */
[[nodiscard]] String base64EncodeString(const String& text, const char* alphabet = base64StandardAlphabet);

/** Decodes numChars characters of Base64 text into a new buffer, NUL-terminated, its byte count reported
    through outLength.

    `alphabet` gives the 64 digit values in order, then the padding character ("=" when it has only 64). The
    text must be padded: its length a multiple of four, padding only as the last one or two characters. Text
    that breaks these rules, or holds a character outside the alphabet, gives null and outLength 0; nothing is
    ever written outside the returned buffer. Empty text gives an empty buffer.
*/
[[nodiscard]] MallocPtr<char> base64Decode(const char* text, std::int64_t numChars, std::int64_t& outLength,
                                           const char* alphabet = base64StandardAlphabet);

/** The decoded bytes of a Base64 text as a (normalised) String; a null String when the text is malformed. */
[[nodiscard]] String base64DecodeString(const String& text, const char* alphabet = base64StandardAlphabet);

/** The same codec under the names the audio and content code use. */
namespace Base64
{
/** base64Encode(); the text's length is strlen of the result. */
[[nodiscard]] MallocPtr<char> encode(const void* bytes, std::int64_t numBytes,
                                     const char* alphabet = base64StandardAlphabet);

/** base64Decode(). */
[[nodiscard]] MallocPtr<char> decode(const char* text, std::int64_t numChars, std::int64_t& outLength,
                                     const char* alphabet = base64StandardAlphabet);
} // namespace Base64

} // namespace Ferrox
