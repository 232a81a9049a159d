#pragma once

#include "core/FerroxResult.h"
#include "core/HeapBlock.h"

namespace Ferrox::juce_ext
{

/** Turns the plain state text of an application (JSON plus one NUL) into the chunk the host stores, and back.

    An implementation answers success only when its output is complete: a decrypted chunk must give plain state
    text ending with its NUL. */
class AudioApplicationStateEncryptor
{
public:
    virtual ~AudioApplicationStateEncryptor() = default;

    [[nodiscard]] virtual Result encrypt(const HeapBlock<unsigned char>& plain, HeapBlock<unsigned char>& chunk) = 0;
    [[nodiscard]] virtual Result decrypt(const HeapBlock<unsigned char>& chunk, HeapBlock<unsigned char>& plain) = 0;
};

/** The pass-through encryptor: each output is a copy of its input. */
class DummyAudioApplicationStateEncryptor : public AudioApplicationStateEncryptor
{
public:
    [[nodiscard]] Result encrypt(const HeapBlock<unsigned char>& plain, HeapBlock<unsigned char>& chunk) override
    {
        return copy(plain, chunk);
    }

    [[nodiscard]] Result decrypt(const HeapBlock<unsigned char>& chunk, HeapBlock<unsigned char>& plain) override
    {
        return copy(chunk, plain);
    }

private:
    static Result copy(const HeapBlock<unsigned char>& from, HeapBlock<unsigned char>& to)
    {
        to.replaceWith(from.getData(), from.getCapacity());

        if (to.getCapacity() != from.getCapacity())
            return Result::failure("Out of memory");

        return Result::success();
    }
};

} // namespace Ferrox::juce_ext
