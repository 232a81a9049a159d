/*
 * Computes MD5 digests incrementally: update() passes whole 64-byte blocks to transform(), which
 * mixes them into four state words, and keeps the remaining 0 to 63 bytes in buffer. The running
 * byte count modulo 64 is also the buffer's fill level, so the two must change together. finish()
 * sends the padding and length through update() as well and then locks the object. The static hash
 * functions run this sequence on a local object.
 */
#include "core/MD5.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace Ferrox
{

namespace
{

// Per-step shift amounts and sine-derived constants (RFC 1321, 3.4).
constexpr std::uint32_t shifts[64] = { 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21 };

constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391
};

// n must be 1 to 31, as all values in shifts are: with 0 the right shift would be by 32, which is
// undefined.
constexpr std::uint32_t rotateLeft(std::uint32_t x, std::uint32_t n) noexcept
{
    return (x << n) | (x >> (32 - n));
}

} // namespace

MD5::MD5() noexcept
    : state { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 }
{
}

// Mixes one 64-byte block into the state. Bytes are joined lowest first, whatever the machine's
// byte order or the block's alignment: 01 02 00 00 gives 0x0201.
void MD5::transform(const std::uint8_t* block) noexcept
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = (std::uint32_t)block[i * 4] | ((std::uint32_t)block[i * 4 + 1] << 8) |
                   ((std::uint32_t)block[i * 4 + 2] << 16) | ((std::uint32_t)block[i * 4 + 3] << 24);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (std::uint32_t i = 0; i < 64; ++i)
    {
        std::uint32_t f = 0;
        std::uint32_t g = 0;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words once in its own order: here steps 16, 17 and 18 read
            // words 1, 6 and 11.
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + rotateLeft(a + f + sines[i] + words[g], shifts[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5::update(const void* bytes, std::size_t numBytes) noexcept
{
    if (finished || bytes == nullptr)
        return;
    auto* in = static_cast<const std::uint8_t*>(bytes);
    auto used = (std::size_t)(numBytesTotal % 64);
    numBytesTotal += numBytes;

    if (used > 0)
    {
        // Tops up a partly filled block first; when the input runs out before 64 bytes, they wait
        // for the next call.
        const std::size_t take = std::min(numBytes, 64 - used);
        std::memcpy(buffer.data() + used, in, take);
        used += take;
        in += take;
        numBytes -= take;
        if (used < 64)
            return;
        transform(buffer.data());
    }
    for (; numBytes >= 64; in += 64, numBytes -= 64)
        transform(in);
    if (numBytes > 0)
        std::memcpy(buffer.data(), in, numBytes);
}

MD5::Digest MD5::finish() noexcept
{
    Digest digest {};
    if (finished)
        return digest;

    // Taken before the padding goes through update(), which adds to numBytesTotal.
    const std::uint64_t bitLength = numBytesTotal * 8;
    const auto used = (std::size_t)(numBytesTotal % 64);
    std::uint8_t padding[72] = { 0x80 };
    // Brings the length to 56 modulo 64, leaving 8 bytes for the bit count. With 10 bytes used the
    // padding is 46; with 60 used it is 60, which spills into a further block.
    const std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    update(padding, padLength);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = (std::uint8_t)(bitLength >> (8 * i));
    update(length, 8);
    finished = true;

    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[(std::size_t)(i * 4 + j)] = (std::uint8_t)(state[(std::size_t)i] >> (8 * j));
    return digest;
}

MD5::Digest MD5::hashString(const void* bytes, std::size_t numBytes) noexcept
{
    MD5 md5;
    md5.update(bytes, numBytes);
    return md5.finish();
}

MD5::Digest MD5::hashFile(const std::string& path)
{
    MD5 md5;
    std::ifstream file(path, std::ios::binary);
    if (file.is_open())
    {
        std::vector<char> piece(1 << 16);
        while (file)
        {
            file.read(piece.data(), (std::streamsize)piece.size());
            // The last read usually comes up short and ends the loop, but its bytes still count.
            const auto got = file.gcount();
            if (got <= 0)
                break;
            md5.update(piece.data(), (std::size_t)got);
        }
    }
    return md5.finish();
}

std::string MD5::toHex(const Digest& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (const auto byte : digest)
    {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

} // namespace Ferrox
