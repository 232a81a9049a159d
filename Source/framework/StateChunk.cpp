/*
 * Turns the application state into the bytes a host stores, and back. write() serialises to JSON
 * text, adds a NUL, encrypts the result and appends it to the host's block. read() looks at the
 * first and last bytes to tell plain text from an encrypted chunk, decrypts if needed, then parses
 * and accepts only an object. Both directions rely on the same plain layout, text plus one NUL, so
 * a change to it must be made in both.
 */
#include "framework/StateChunk.h"

#include "core/JSON.h"

#include <cstring>
#include <iostream>
#include <string>

namespace Ferrox::juce_ext
{
namespace
{
// The block's capacity is the exact payload size: "{}" gives 3 bytes, the NUL included. The
// capacity is compared before copying, so a block of any other size is never written to.
HeapBlock<unsigned char> toPlainStateText(const String& text)
{
    const auto* bytes = text.toUTF8();
    const auto numBytes = text.getNumBytes(false);
    HeapBlock<unsigned char> plain(numBytes + 1); // zero-filled, so the NUL is in place
    if (bytes != nullptr && plain.getCapacity() == numBytes + 1 && numBytes > 0)
        std::memcpy(plain.getData(), bytes, static_cast<size_t>(numBytes));
    return plain;
}
} // namespace

void StateChunk::write(const Variant& state, AudioApplicationStateEncryptor& encryptor, juce::MemoryBlock& destination)
{
    const auto plain = toPlainStateText(JSON::toString(state));
    HeapBlock<unsigned char> chunk;

    if (const auto result = encryptor.encrypt(plain, chunk); result.ok)
    {
        destination.append(chunk.getData(), static_cast<size_t>(chunk.getCapacity()));
        return;
    }
    else
    {
        // The host would otherwise store nothing for this session; the plain text restores as well.
        std::cout << "State encryption failed (" << result.message << "); saving the plain state" << std::endl;
    }

    destination.append(plain.getData(), static_cast<size_t>(plain.getCapacity()));
}

Result StateChunk::read(const void* data, int sizeInBytes, AudioApplicationStateEncryptor& encryptor, Variant& json)
{
    if (data == nullptr || sizeInBytes <= 0)
        return Result::failure("empty chunk");

    const auto* bytes = static_cast<const char*>(data);
    String text;

    // The size test comes first because the last two bytes are indexed. The shortest match is "{}"
    // plus NUL, 3 bytes; whatever misses one condition, such as text without its NUL, goes to the
    // decryptor.
    const bool isPlainText = sizeInBytes >= 2 && bytes[0] == '{' && bytes[sizeInBytes - 1] == '\0' &&
                             bytes[sizeInBytes - 2] == '}' && String::isValidUTF8(bytes, sizeInBytes, true);

    // The text is normalised on intake (Ferrox::String's rule for outside text), so the names restored from it
    // are the names the next save writes.
    if (isPlainText)
    {
        text = String(std::string(bytes, static_cast<size_t>(sizeInBytes - 1)));
    }
    else
    {
        HeapBlock<unsigned char> chunk;
        chunk.replaceWith(reinterpret_cast<const unsigned char*>(bytes), sizeInBytes);
        HeapBlock<unsigned char> plain;

        if (const auto result = encryptor.decrypt(chunk, plain); !result.ok)
            return Result::failure(String("the chunk does not decrypt: ") + result.message);

        const auto* plainBytes = reinterpret_cast<const char*>(plain.getData());
        const auto plainSize = static_cast<int>(plain.getCapacity());

        // The size counts the NUL, so 1 means no text. Invalid UTF-8 also leaves text empty and is
        // reported by the check below.
        if (plainSize > 1 && String::isValidUTF8(plainBytes, plainSize, false))
            text = String(std::string(plainBytes, static_cast<size_t>(plainSize - 1)));
    }

    if (text.isNullOrEmpty())
        return Result::failure("the chunk holds no text");

    if (const auto result = JSON::parse(text, json); !result.ok)
        return Result::failure(String("the chunk is not JSON: ") + result.message);

    // On this failure json already holds the parsed value, for example an array, so it is
    // meaningful only after success.
    if (!json.isObject())
        return Result::failure("the chunk's root is not an object");

    return Result::success();
}

} // namespace Ferrox::juce_ext
