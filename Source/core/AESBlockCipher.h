#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Ferrox
{

/** The AES-128 block cipher of FIPS-197 on single 16-byte blocks, with its expanded key.

    This is the primitive under Ferrox::AES, which adds the modes and the padding. An instance holds the 11
    round keys of one key and nothing else, so it may be shared by threads once built.
*/
class AESBlockCipher
{
public:
    static constexpr std::size_t blockSize = 16;
    static constexpr std::size_t keySize = 16;

    using Block = std::array<std::uint8_t, blockSize>;

    /** Expands a 16-byte key. */
    explicit AESBlockCipher(const std::uint8_t* key16) noexcept;

    /** Encrypts one block in place. */
    void encryptBlock(std::uint8_t* block) const noexcept;

    /** Decrypts one block in place. */
    void decryptBlock(std::uint8_t* block) const noexcept;

private:
    std::array<std::uint8_t, 176> roundKeys {};
};

} // namespace Ferrox
