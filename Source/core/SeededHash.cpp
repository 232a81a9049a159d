/*
 * Computes SipHash-1-3 under a 128-bit key that is made at the first hash and then kept until the
 * process ends. The overload taking bytes and a length does the work; the String and address
 * overloads only choose which bytes go in. Each call builds its own four-word state, so the key is
 * the one thing calls share.
 */
#include "core/SeededHash.h"

#include <chrono>
#include <cstring>
#include <random>

namespace Ferrox
{
namespace
{
struct SipKey
{
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

/** The random device alone may be a fixed sequence on some platforms; the clock and an address (moved by
    address-space randomisation) make two processes differ even then. */
SipKey makeKey()
{
    std::random_device device;
    const auto draw = [&device]
    { return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device()); };

    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&device));
    return { draw() ^ clock, draw() ^ (address * 0x9e3779b97f4a7c15ull) };
}

// The static is built once under the language's initialisation guard, so threads racing on the
// first hash still get the same key.
const SipKey& processKey()
{
    static const SipKey key = makeKey();
    return key;
}

// b must lie in 1 to 63: at 0 or 64 one of the shifts would be by the full width, which is
// undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int b) noexcept
{
    return (x << b) | (x >> (64 - b));
}

struct SipState
{
    std::uint64_t v0, v1, v2, v3;

    void round() noexcept
    {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    /** One compression round per word (the "1" of SipHash-1-3). */
    void absorb(std::uint64_t word) noexcept
    {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

// Shifting bytes into place gives the same word on every byte order and needs no alignment of p. n
// is at most 8, and n = 0 returns 0 without reading p. The bytes 01 02 give 0x0201.
std::uint64_t readLittleEndian(const unsigned char* p, std::size_t n) noexcept
{
    std::uint64_t word = 0;

    for (std::size_t i = 0; i < n; ++i)
        word |= static_cast<std::uint64_t>(p[i]) << (8 * i);

    return word;
}
} // namespace

std::uint64_t seededHash(const void* bytes, std::size_t numBytes) noexcept
{
    const auto& key = processKey();
    SipState state { key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
                     key.k1 ^ 0x7465646279746573ull };

    const auto* p = static_cast<const unsigned char*>(bytes);
    const auto numWords = numBytes / 8;

    for (std::size_t i = 0; i < numWords; ++i, p += 8)
        state.absorb(readLittleEndian(p, 8));

    // The last word holds the 0 to 7 left-over bytes, with the low 8 bits of the length on top, so
    // even empty input absorbs one word. 11 bytes make one full word, then 3 bytes under a top
    // byte of 0x0b.
    state.absorb((static_cast<std::uint64_t>(numBytes) << 56) | readLittleEndian(p, numBytes % 8));

    state.v2 ^= 0xff;

    for (int i = 0; i < 3; ++i)
        state.round();

    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t seededHash(const String& text) noexcept
{
    const char* bytes = text.toUTF8();
    return seededHash(bytes, bytes != nullptr ? std::strlen(bytes) : 0);
}

std::uint64_t seededHash(const void* address) noexcept
{
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return seededHash(&value, sizeof(value));
}

} // namespace Ferrox
