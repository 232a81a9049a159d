/*
 * Runs AESBlockCipher over a private working copy of the input, 16 bytes at a time. The public
 * functions only pick the mode and the strictness: a null iv pointer means ECB, a pointer to 16
 * bytes means CBC, and one loop serves both. Plain decryption passes through decryptBlocks and
 * then removePadding, while the checked variants pass through checkedDecrypt, which hands out
 * plaintext only after the padding has been verified.
 */
#include "core/AES.h"

#include "core/AESBlockCipher.h"

#include <algorithm>
#include <cstring>

namespace Ferrox
{
namespace
{
using Block16 = AESBlockCipher::Block;

/** The first 16 bytes of a block, zero-filled when it is shorter. */
Block16 first16(const HeapBlock<unsigned char>& block)
{
    // Starts as zeros, so a 5-byte block gives its 5 bytes and 11 zeros, while a 40-byte block
    // gives its first 16.
    Block16 bytes {};
    const auto n = (std::size_t)std::clamp<std::int64_t>(block.getCapacity(), 0, 16);
    if (n > 0)
        std::memcpy(bytes.data(), block.getData(), n);
    return bytes;
}

void encrypt(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
             const HeapBlock<unsigned char>& key, const Block16* iv)
{
    const auto length = std::max<std::int64_t>(0, input.getCapacity());
    // Length 20 gives padding 12 and a total of 32; length 32 gives padding 16 and a total of 48.
    // A full extra block is added in the second case so that the last byte is a count whatever the
    // length.
    const auto padding = (unsigned char)(16 - length % 16);
    const auto paddedLength = length + padding;

    HeapBlock<unsigned char> result(paddedLength);
    // A capacity other than the requested one is taken as a failed allocation. The caller sees it
    // as an empty output, which success never gives, since even empty input encrypts to 16 bytes.
    if (result.getCapacity() != paddedLength)
    {
        output.free();
        return;
    }
    if (length > 0)
        std::memcpy(result.getData(), input.getData(), (std::size_t)length);
    std::memset(result.getData() + length, padding, padding);

    const auto keyBytes = first16(key);
    const AESBlockCipher cipher(keyBytes.data());
    // In CBC this holds the previous ciphertext block, beginning with the IV; in ECB it stays
    // unused.
    Block16 chain = iv != nullptr ? *iv : Block16 {};
    for (std::int64_t offset = 0; offset < paddedLength; offset += 16)
    {
        unsigned char* block = result.getData() + offset;
        if (iv != nullptr)
            for (int i = 0; i < 16; ++i)
                block[i] ^= chain[(std::size_t)i];
        cipher.encryptBlock(block);
        if (iv != nullptr)
            std::memcpy(chain.data(), block, 16);
    }
    output = std::move(result);
}

/** Decrypts the whole 16-byte blocks of the input; a trailing partial block is dropped. */
void decryptBlocks(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                   const HeapBlock<unsigned char>& key, const Block16* iv)
{
    // Rounds down to whole blocks: 37 bytes become 32, and fewer than 16 become 0.
    const auto length = std::max<std::int64_t>(0, input.getCapacity()) / 16 * 16;
    HeapBlock<unsigned char> result(length);
    if (result.getCapacity() != length)
    {
        output.free();
        return;
    }
    if (length > 0)
        std::memcpy(result.getData(), input.getData(), (std::size_t)length);

    const auto keyBytes = first16(key);
    const AESBlockCipher cipher(keyBytes.data());
    Block16 chain = iv != nullptr ? *iv : Block16 {};
    for (std::int64_t offset = 0; offset < length; offset += 16)
    {
        unsigned char* block = result.getData() + offset;
        // Decryption overwrites the block in place, yet the next block must be XORed with this
        // ciphertext, so it is saved first.
        Block16 ciphertext;
        std::memcpy(ciphertext.data(), block, 16);
        cipher.decryptBlock(block);
        if (iv != nullptr)
        {
            for (int i = 0; i < 16; ++i)
                block[i] ^= chain[(std::size_t)i];
            chain = ciphertext;
        }
    }
    output = std::move(result);
}

// Takes the last byte as the count to drop: 32 bytes ending in 5 shrink to 27, and a count above
// the length leaves 0. An empty output has no last byte to read and is left alone.
void removePadding(HeapBlock<unsigned char>& output)
{
    const auto length = output.getCapacity();
    if (length == 0)
        return;
    output.resize(std::max<std::int64_t>(0, length - output.getData()[length - 1]));
}

// The output is emptied before the input is read, so the two must be different objects, and so
// must key and output.
Result checkedDecrypt(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                      const HeapBlock<unsigned char>& key, const Block16* iv)
{
    output.free();
    const auto length = input.getCapacity();
    if (length <= 0 || length % 16 != 0)
        return Result(false, String("Encrypted data must be a positive multiple of 16 bytes"));

    HeapBlock<unsigned char> plain;
    decryptBlocks(input, plain, key, iv);
    // The length is positive here, so a different capacity means that decryptBlocks could not
    // allocate.
    if (plain.getCapacity() != length)
        return Result(false, String("Out of memory"));

    // Check every padding byte without stopping early, so the time taken does not tell where it failed.
    const unsigned char padding = plain.getData()[length - 1];
    unsigned bad = padding == 0 || padding > 16 ? 1u : 0u;
    // Looks at the last 16 bytes whatever the padding says; the length check guarantees they
    // exist. With padding 3, only i = 1 to 3 can set bad, the other comparisons being masked to 0.
    for (int i = 1; i <= 16; ++i)
    {
        const unsigned inPadding = (unsigned)i <= padding ? 1u : 0u;
        bad |= inPadding & (plain.getData()[length - i] != padding ? 1u : 0u);
    }
    if (bad != 0)
        return Result(false, String("Wrong key or damaged data"));

    // One block that is all padding succeeds with an empty plaintext: 16 - 16 = 0.
    plain.resize(length - padding);
    output = std::move(plain);
    return Result::success();
}
} // namespace

void AES::encryptECB(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                     const HeapBlock<unsigned char>& key)
{
    encrypt(input, output, key, nullptr);
}

void AES::decryptECB(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                     const HeapBlock<unsigned char>& key)
{
    decryptBlocks(input, output, key, nullptr);
    removePadding(output);
}

void AES::encryptCBC(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                     const HeapBlock<unsigned char>& key, const HeapBlock<unsigned char>& iv)
{
    const auto chain = first16(iv);
    encrypt(input, output, key, &chain);
}

void AES::decryptCBC(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                     const HeapBlock<unsigned char>& key, const HeapBlock<unsigned char>& iv)
{
    const auto chain = first16(iv);
    decryptBlocks(input, output, key, &chain);
    removePadding(output);
}

Result AES::decryptECBChecked(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                              const HeapBlock<unsigned char>& key)
{
    return checkedDecrypt(input, output, key, nullptr);
}

Result AES::decryptCBCChecked(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                              const HeapBlock<unsigned char>& key, const HeapBlock<unsigned char>& iv)
{
    // Copied before checkedDecrypt empties the output.
    const auto chain = first16(iv);
    return checkedDecrypt(input, output, key, &chain);
}

} // namespace Ferrox
