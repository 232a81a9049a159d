#pragma once

#include "core/FerroxResult.h"
#include "core/Variant.h"
#include "framework/AudioApplicationStateEncryptor.h"

#include <juce_core/juce_core.h>

namespace Ferrox::juce_ext
{

/** The host state chunk: a JSON object as UTF-8 text with one NUL, passed through the state encryptor. */
class StateChunk
{
public:
    /** Appends `state` to `destination`, encrypted; when encrypting fails the plain text is appended instead
        (and the failure logged), so the host never stores nothing. */
    static void write(const Variant& state, AudioApplicationStateEncryptor& encryptor, juce::MemoryBlock& destination);

    /** Reads a plain or encrypted chunk into `json`, an object. Fails naming why: "empty chunk", "the chunk does
        not decrypt: …", "the chunk holds no text", "the chunk is not JSON: …" or "the chunk's root is not an
        object". */
    [[nodiscard]] static Result read(const void* data, int sizeInBytes, AudioApplicationStateEncryptor& encryptor,
                                     Variant& json);
};

} // namespace Ferrox::juce_ext
