/*
 * Checks AES encryption in ECB and CBC mode against published examples, by round trips and with
 * deliberately damaged input. Helpers turn hex text into byte blocks and back, or make predictable
 * test bytes, so results can be compared as strings. The plain decrypt functions are used where
 * the input is known to be good, and the checked ones also where a refusal is expected. Output
 * blocks are reused between calls, so each call has to set the size of its result.
 */
#include "core/AES.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Bytes = Ferrox::HeapBlock<unsigned char>;
using Ferrox::AES;

// Two digits make one byte, so "2b7e" gives 0x2b and 0x7e. The capacity is the message length,
// because a block has no separate size.
Bytes fromHex(const std::string& hex)
{
    Bytes bytes((std::int64_t)hex.size() / 2);
    for (std::size_t i = 0; i < hex.size() / 2; ++i)
        bytes.getData()[i] = (unsigned char)std::stoi(hex.substr(2 * i, 2), nullptr, 16);
    return bytes;
}

// The count is in bytes and gives twice as many digits. A negative count means the whole block,
// and a count beyond the capacity is cut to it.
std::string toHex(const Bytes& bytes, std::int64_t count = -1)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    const auto n = count < 0 ? bytes.getCapacity() : std::min(count, bytes.getCapacity());
    for (std::int64_t i = 0; i < n; ++i)
        hex += { digits[bytes.getData()[i] >> 4], digits[bytes.getData()[i] & 15] };
    return hex;
}

// Each byte is 7 more than the one before, modulo 256: a start of 99 gives 99, 106, 113. Blocks
// made with one start share their beginning whatever their length, which the key test relies on.
Bytes counting(int length, int start = 0)
{
    Bytes bytes(length);
    for (int i = 0; i < length; ++i)
        bytes.getData()[i] = (unsigned char)(start + i * 7);
    return bytes;
}

const Bytes fipsKey = fromHex("000102030405060708090a0b0c0d0e0f");

TEST(AESTest, MatchesTheFips197ExampleAndPadsAWholeBlock)
{
    Bytes cipher;
    AES::encryptECB(fromHex("00112233445566778899aabbccddeeff"), cipher, fipsKey);
    // An input of exactly 16 bytes still gets padding, which takes a second block of its own.
    ASSERT_EQ(cipher.getCapacity(), 32);
    EXPECT_EQ(toHex(cipher, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");

    Bytes paddingBlock;
    AES::encryptECB(Bytes(), paddingBlock, fipsKey);
    ASSERT_EQ(paddingBlock.getCapacity(), 16);
    // In ECB mode equal blocks encrypt equally, so the second block must match an encrypted empty
    // message, which is padding alone. Digit 32 is where byte 16 starts.
    EXPECT_EQ(toHex(cipher).substr(32), toHex(paddingBlock)) << "the second block is sixteen bytes of 16";

    Bytes plain;
    AES::decryptECB(paddingBlock, plain, fipsKey);
    EXPECT_EQ(plain.getCapacity(), 0);
}

TEST(AESTest, MatchesTheCbcExampleOfSp800_38A)
{
    Bytes cipher;
    AES::encryptCBC(fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"), cipher,
                    fromHex("2b7e151628aed2a6abf7158809cf4f3c"), fromHex("000102030405060708090a0b0c0d0e0f"));
    // Two blocks of input plus one of padding. Only the first 32 bytes are compared, since the
    // published example has no padding.
    ASSERT_EQ(cipher.getCapacity(), 48);
    EXPECT_EQ(toHex(cipher, 32), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
}

TEST(AESTest, RoundTripsEveryLengthInBothModes)
{
    const Bytes key = counting(16, 3), iv = counting(16, 99);
    for (int length = 0; length <= 100; ++length)
    {
        const Bytes input = counting(length);
        Bytes ecb, cbc, back;
        AES::encryptECB(input, ecb, key);
        AES::encryptCBC(input, cbc, key, iv);
        // The output is the next multiple of 16 above the length, never the length itself: 15
        // gives 16, 16 gives 32 and 100 gives 112.
        EXPECT_EQ(ecb.getCapacity(), (length / 16 + 1) * 16) << length;

        AES::decryptECB(ecb, back, key);
        EXPECT_EQ(toHex(back), toHex(input)) << "ECB, length " << length;
        AES::decryptCBC(cbc, back, key, iv);
        EXPECT_EQ(toHex(back), toHex(input)) << "CBC, length " << length;
        ASSERT_TRUE(AES::decryptCBCChecked(cbc, back, key, iv).ok);
        EXPECT_EQ(toHex(back), toHex(input)) << "checked CBC, length " << length;
    }
}

TEST(AESTest, UsesTheFirstSixteenKeyBytesZeroFilled)
{
    const Bytes input = counting(40);
    Bytes expected, actual;

    AES::encryptECB(input, expected, counting(16));
    AES::encryptECB(input, actual, counting(20));
    EXPECT_EQ(toHex(actual), toHex(expected)) << "a longer key is cut";

    Bytes padded = counting(16);
    // Clears bytes 5 to 15, so this key equals the five-byte one extended with zeros.
    for (int i = 5; i < 16; ++i)
        padded.getData()[i] = 0;
    AES::encryptECB(input, expected, padded);
    AES::encryptECB(input, actual, counting(5));
    EXPECT_EQ(toHex(actual), toHex(expected)) << "a shorter key is zero-filled";
}

// In CBC the IV is mixed into the first block only; later blocks depend on the ciphertext before
// them. The padding lies in a fifth block and stays valid, so all 64 bytes come back.
TEST(AESTest, AWrongIvDamagesOnlyTheFirstBlock)
{
    const Bytes input = counting(64), key = counting(16, 1);
    Bytes cipher, plain;
    AES::encryptCBC(input, cipher, key, counting(16, 2));
    AES::decryptCBC(cipher, plain, key, counting(16, 3));
    ASSERT_EQ(plain.getCapacity(), 64);
    EXPECT_NE(toHex(plain).substr(0, 32), toHex(input).substr(0, 32));
    EXPECT_EQ(toHex(plain).substr(32), toHex(input).substr(32));
}

TEST(AESTest, CheckedDecryptRefusesWrongKeysAndDamagedInput)
{
    const Bytes input = counting(37), key = counting(16, 5), iv = counting(16, 6);
    Bytes ecb, cbc, plain;
    AES::encryptECB(input, ecb, key);
    AES::encryptCBC(input, cbc, key, iv);

    ASSERT_TRUE(AES::decryptECBChecked(ecb, plain, key).ok);
    EXPECT_EQ(toHex(plain), toHex(input));

    const auto wrongKey = AES::decryptECBChecked(ecb, plain, counting(16, 50));
    EXPECT_FALSE(wrongKey.ok);
    EXPECT_EQ(wrongKey.message.toStdString(), "Wrong key or damaged data");
    // plain still held the 37 bytes of the successful call, so a capacity of 0 shows that a
    // failure empties the output.
    EXPECT_EQ(plain.getCapacity(), 0) << "nothing of a failed decryption is handed out";
    EXPECT_FALSE(AES::decryptCBCChecked(cbc, plain, counting(16, 50), iv).ok);

    Bytes damaged = cbc;
    // The ciphertext is 48 bytes, so this is byte 28, in the second block. In CBC the flipped bit
    // reappears 16 bytes later, at 44. Bytes 37 to 47 are padding of value 11, and one of them
    // becomes 10, so the padding no longer matches.
    damaged.getData()[cbc.getCapacity() - 20] ^= 0x01; // the last block decrypts through this one
    EXPECT_FALSE(AES::decryptCBCChecked(damaged, plain, key, iv).ok);

    // Padded output has at least one block and only whole ones, so an empty input and lengths
    // beside a multiple of 16 are refused.
    for (int length : { 0, 15, 17 })
    {
        const auto result = AES::decryptECBChecked(counting(length), plain, key);
        EXPECT_FALSE(result.ok) << length;
        EXPECT_EQ(plain.getCapacity(), 0);
    }
}

} // namespace
