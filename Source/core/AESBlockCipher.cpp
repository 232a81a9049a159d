/*
 * Encrypts and decrypts single 16-byte blocks in place with AES-128. The lookup tables are
 * computed at compile time from the field arithmetic below, and the constructor expands the key
 * into eleven 16-byte round keys. encryptBlock walks those keys from first to last and
 * decryptBlock from last to first, undoing each step in reverse. Both only read the tables and
 * round keys, so the block is all they change.
 */
#include "core/AESBlockCipher.h"

namespace Ferrox
{
namespace
{
using Table = std::array<std::uint8_t, 256>;

// The operand is promoted to int, so the cast drops the bits pushed past bit 7: 0x81 rotated by 1
// gives 0x103, cut to 0x03. The shift must be 1 to 7.
constexpr std::uint8_t rotateLeft(std::uint8_t value, int shift) noexcept
{
    return (std::uint8_t)((value << shift) | (value >> (8 - shift)));
}

/** Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1. */
constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b) noexcept
{
    std::uint8_t product = 0;
    while (b != 0)
    {
        if ((b & 1) != 0)
            product ^= a;
        // Doubles a; when bit 7 falls out, XOR with 0x1b reduces the result, so 0x80 becomes 0x1b.
        // Each set bit of b adds one doubling: factor 11 sums a times 8, 2 and 1.
        a = (std::uint8_t)((a << 1) ^ ((a & 0x80) != 0 ? 0x1b : 0));
        b >>= 1;
    }
    return product;
}

/** FIPS-197 5.1.1: the affine transform of each byte's multiplicative inverse. Walks the generator 3 and its
    inverse together, so p * q stays 1 and q is the inverse of p at every step. */
constexpr Table makeSubstitutionBox() noexcept
{
    Table box {};
    std::uint8_t p = 1, q = 1;
    do
    {
        // Multiplies p by 3. Repeated, this visits all 255 non-zero bytes before returning to 1,
        // so the loop tests at its end and box[1] is filled last.
        p = (std::uint8_t)(p ^ (p << 1) ^ ((p & 0x80) != 0 ? 0x1b : 0));
        // These steps divide q by 3. From 1 it goes through 3, 15 and 255 to 0xf6, the inverse of
        // 3, which makes box[3] 0x7b.
        q = (std::uint8_t)(q ^ (q << 1));
        q = (std::uint8_t)(q ^ (q << 2));
        q = (std::uint8_t)(q ^ (q << 4));
        if ((q & 0x80) != 0)
            q ^= 0x09;
        const auto affine =
            (std::uint8_t)(q ^ rotateLeft(q, 1) ^ rotateLeft(q, 2) ^ rotateLeft(q, 3) ^ rotateLeft(q, 4));
        box[p] = (std::uint8_t)(affine ^ 0x63);
    } while (p != 1);
    box[0] = 0x63; // 0 has no inverse; the standard maps it as if it were 0
    return box;
}

// Relies on the box holding every byte value once; a repeated value would overwrite one entry and
// leave another at 0.
constexpr Table makeInverse(const Table& box) noexcept
{
    Table inverse {};
    for (int i = 0; i < 256; ++i)
        inverse[box[(std::size_t)i]] = (std::uint8_t)i;
    return inverse;
}

constexpr Table makeProducts(std::uint8_t factor) noexcept
{
    Table products {};
    for (int i = 0; i < 256; ++i)
        products[(std::size_t)i] = multiply((std::uint8_t)i, factor);
    return products;
}

constexpr Table sbox = makeSubstitutionBox();
// Must follow sbox, which it reads during constant evaluation.
constexpr Table inverseSbox = makeInverse(sbox);
constexpr Table times2 = makeProducts(2), times3 = makeProducts(3);
constexpr Table times9 = makeProducts(9), times11 = makeProducts(11), times13 = makeProducts(13),
                times14 = makeProducts(14);

// Spot checks at compile time: an error in the generators that alters these entries stops the
// build.
static_assert(sbox[0x00] == 0x63 && sbox[0x01] == 0x7c && sbox[0x53] == 0xed && sbox[0xff] == 0x16);
static_assert(inverseSbox[0x63] == 0x00 && inverseSbox[0xed] == 0x53);

// Successive doublings in the field, hence 0x1b after 0x80; one for each round key after the
// first.
constexpr std::array<std::uint8_t, 10> roundConstants { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36 };

// The state is kept as the 16 input bytes in order: byte 4c + r is row r of column c.
void addRoundKey(std::uint8_t* state, const std::uint8_t* roundKey) noexcept
{
    for (int i = 0; i < 16; ++i)
        state[i] ^= roundKey[i];
}

// Row r moves left by r columns, so out[1] comes from s[5]. The separate buffer keeps source bytes
// intact until they have been read.
void subBytesAndShiftRows(std::uint8_t* s) noexcept
{
    std::uint8_t out[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = sbox[s[4 * ((c + r) % 4) + r]];
    for (int i = 0; i < 16; ++i)
        s[i] = out[i];
}

// Moves row r right by r columns, so s[1] lands in out[5], the reverse of the move above.
void inverseShiftRowsAndSubBytes(std::uint8_t* s) noexcept
{
    std::uint8_t out[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * ((c + r) % 4) + r] = inverseSbox[s[4 * c + r]];
    for (int i = 0; i < 16; ++i)
        s[i] = out[i];
}

void mixColumns(std::uint8_t* s) noexcept
{
    for (int c = 0; c < 4; ++c)
    {
        std::uint8_t* col = s + 4 * c;
        // All four bytes are copied first because each result needs the old column. For db 13 53
        // 45 in hex the new first byte is ad ^ 35 ^ 53 ^ 45 = 8e.
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = (std::uint8_t)(times2[a0] ^ times3[a1] ^ a2 ^ a3);
        col[1] = (std::uint8_t)(a0 ^ times2[a1] ^ times3[a2] ^ a3);
        col[2] = (std::uint8_t)(a0 ^ a1 ^ times2[a2] ^ times3[a3]);
        col[3] = (std::uint8_t)(times3[a0] ^ a1 ^ a2 ^ times2[a3]);
    }
}

// The factors 14, 11, 13 and 9 form the inverse matrix of mixColumns, turning 8e 4d a1 bc back
// into db 13 53 45.
void inverseMixColumns(std::uint8_t* s) noexcept
{
    for (int c = 0; c < 4; ++c)
    {
        std::uint8_t* col = s + 4 * c;
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = (std::uint8_t)(times14[a0] ^ times11[a1] ^ times13[a2] ^ times9[a3]);
        col[1] = (std::uint8_t)(times9[a0] ^ times14[a1] ^ times11[a2] ^ times13[a3]);
        col[2] = (std::uint8_t)(times13[a0] ^ times9[a1] ^ times14[a2] ^ times11[a3]);
        col[3] = (std::uint8_t)(times11[a0] ^ times13[a1] ^ times9[a2] ^ times14[a3]);
    }
}
} // namespace

// Reads keySize bytes from key16, which must not be null; they become the first round key
// unchanged.
AESBlockCipher::AESBlockCipher(const std::uint8_t* key16) noexcept
{
    for (std::size_t i = 0; i < keySize; ++i)
        roundKeys[i] = key16[i];

    // Each new 4-byte word is the word keySize bytes earlier XORed with the word just before it,
    // which is transformed first at the start of each round key.
    for (std::size_t i = keySize; i < roundKeys.size(); i += 4)
    {
        std::uint8_t word[4] = { roundKeys[i - 4], roundKeys[i - 3], roundKeys[i - 2], roundKeys[i - 1] };
        if (i % keySize == 0)
        {
            // RotWord, SubWord and the round constant
            const std::uint8_t first = word[0];
            // At i = 16 this uses constant 0, at i = 160 constant 9. The old word[0] is saved
            // beforehand because word[3] still needs it.
            word[0] = (std::uint8_t)(sbox[word[1]] ^ roundConstants[i / keySize - 1]);
            word[1] = sbox[word[2]];
            word[2] = sbox[word[3]];
            word[3] = sbox[first];
        }
        for (std::size_t j = 0; j < 4; ++j)
            roundKeys[i + j] = (std::uint8_t)(roundKeys[i + j - keySize] ^ word[j]);
    }
}

void AESBlockCipher::encryptBlock(std::uint8_t* block) const noexcept
{
    addRoundKey(block, roundKeys.data());
    for (int round = 1; round < 10; ++round)
    {
        subBytesAndShiftRows(block);
        mixColumns(block);
        addRoundKey(block, roundKeys.data() + 16 * round);
    }
    // The last round has no mixColumns, and its key starts at byte 160, after ten keys of 16
    // bytes.
    subBytesAndShiftRows(block);
    addRoundKey(block, roundKeys.data() + 160);
}

void AESBlockCipher::decryptBlock(std::uint8_t* block) const noexcept
{
    addRoundKey(block, roundKeys.data() + 160);
    for (int round = 9; round > 0; --round)
    {
        inverseShiftRowsAndSubBytes(block);
        // Encryption mixes the columns before adding the key, so the key must come off before the
        // mixing is undone.
        addRoundKey(block, roundKeys.data() + 16 * round);
        inverseMixColumns(block);
    }
    // Undoes the substitution and shift of round 1, leaving only the initial key addition to
    // remove.
    inverseShiftRowsAndSubBytes(block);
    addRoundKey(block, roundKeys.data());
}

} // namespace Ferrox
