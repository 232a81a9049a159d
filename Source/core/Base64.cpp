#include "core/Base64.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Ferrox
{
namespace
{
constexpr unsigned char notInAlphabet = 255;
constexpr unsigned char paddingValue = 64;

bool isUsableAlphabet(const char* alphabet) noexcept
{
    return alphabet != nullptr && std::strlen(alphabet) >= 64;
}

/** Digit value (0-63) of every byte, paddingValue for the padding character, notInAlphabet otherwise. */
std::array<unsigned char, 256> makeDecodingTable(const char* alphabet) noexcept
{
    std::array<unsigned char, 256> table;
    table.fill(notInAlphabet);

    const auto padding = alphabet[64] != 0 ? static_cast<unsigned char>(alphabet[64]) : static_cast<unsigned char>('=');
    table[padding] = paddingValue;

    for (int digit = 63; digit >= 0; --digit)
        table[static_cast<unsigned char>(alphabet[digit])] = static_cast<unsigned char>(digit);

    return table;
}
} // namespace

MallocPtr<char> base64Encode(const void* bytes, std::int64_t numBytes, const char* alphabet, std::int64_t& outLength)
{
    outLength = 0;

    if (!isUsableAlphabet(alphabet) || numBytes < 0 || (bytes == nullptr && numBytes > 0) ||
        numBytes / 3 >= std::numeric_limits<std::int64_t>::max() / 4 - 1)
    {
        jassertfalse;
        return nullptr;
    }

    const auto numChars = (numBytes + 2) / 3 * 4;
    MallocPtr<char> text(static_cast<char*>(std::malloc(static_cast<std::size_t>(numChars) + 1)));

    if (text == nullptr)
        return nullptr;

    const auto* in = static_cast<const unsigned char*>(bytes);
    char* out = text.get();

    for (std::int64_t i = 0; i < numBytes; i += 3)
    {
        const auto remaining = numBytes - i;
        const unsigned b0 = in[i];
        const unsigned b1 = remaining > 1 ? in[i + 1] : 0;
        const unsigned b2 = remaining > 2 ? in[i + 2] : 0;

        *out++ = alphabet[b0 >> 2];
        *out++ = alphabet[((b0 & 3) << 4) + (b1 >> 4)];
        *out++ = remaining > 1 ? alphabet[((b1 & 15) << 2) + (b2 >> 6)] : '=';
        *out++ = remaining > 2 ? alphabet[b2 & 63] : '=';
    }

    *out = 0;
    outLength = numChars;
    return text;
}

String base64EncodeString(const String& text, const char* alphabet)
{
    if (text.isNull())
        return {};

    std::int64_t length = 0;
    auto encoded = base64Encode(text.toUTF8(), text.getNumBytes(false), alphabet, length);
    return encoded != nullptr ? String(encoded.get()) : String();
}

MallocPtr<char> base64Decode(const char* text, std::int64_t numChars, std::int64_t& outLength, const char* alphabet)
{
    outLength = 0;

    if (!isUsableAlphabet(alphabet))
    {
        jassertfalse;
        return nullptr;
    }

    if (numChars < 0 || numChars % 4 != 0 || (text == nullptr && numChars > 0))
        return nullptr;

    const auto table = makeDecodingTable(alphabet);
    std::int64_t numPadding = 0;

    // Validate everything before allocating: padding may only close the text, as its last one or two
    // characters, and every other character must be a digit of the alphabet.
    for (std::int64_t i = 0; i < numChars; ++i)
    {
        const auto value = table[static_cast<unsigned char>(text[i])];

        if (value == notInAlphabet)
            return nullptr;

        if (value == paddingValue)
            ++numPadding;
        else if (numPadding > 0)
            return nullptr;
    }

    if (numPadding > 2)
        return nullptr;

    const auto numBytes = numChars / 4 * 3 - numPadding;
    MallocPtr<char> bytes(static_cast<char*>(std::malloc(static_cast<std::size_t>(numBytes) + 1)));

    if (bytes == nullptr)
        return nullptr;

    auto* out = reinterpret_cast<unsigned char*>(bytes.get());
    const auto* outEnd = out + numBytes;

    for (std::int64_t i = 0; i < numChars; i += 4)
    {
        const unsigned c0 = table[static_cast<unsigned char>(text[i])];
        const unsigned c1 = table[static_cast<unsigned char>(text[i + 1])];
        const unsigned c2 = table[static_cast<unsigned char>(text[i + 2])];
        const unsigned c3 = table[static_cast<unsigned char>(text[i + 3])];

        // Two padding characters leave a group of one byte, one leaves two; the checks above guarantee that
        // only the last group is short, and the bounds keep every write inside the buffer regardless.
        if (out < outEnd)
            *out++ = static_cast<unsigned char>((c0 << 2) | (c1 >> 4));

        if (c2 < paddingValue && out < outEnd)
            *out++ = static_cast<unsigned char>((c1 << 4) | (c2 >> 2));

        if (c3 < paddingValue && out < outEnd)
            *out++ = static_cast<unsigned char>((c2 << 6) | c3);
    }

    *out = 0;
    outLength = numBytes;
    return bytes;
}

String base64DecodeString(const String& text, const char* alphabet)
{
    if (text.isNull())
        return {};

    std::int64_t length = 0;
    auto decoded = base64Decode(text.toUTF8(), text.getNumBytes(false), length, alphabet);
    return decoded != nullptr ? String(decoded.get()) : String();
}

namespace Base64
{
MallocPtr<char> encode(const void* bytes, std::int64_t numBytes, const char* alphabet)
{
    std::int64_t length = 0;
    return base64Encode(bytes, numBytes, alphabet, length);
}

MallocPtr<char> decode(const char* text, std::int64_t numChars, std::int64_t& outLength, const char* alphabet)
{
    return base64Decode(text, numChars, outLength, alphabet);
}
} // namespace Base64

} // namespace Ferrox
