#pragma once

#include <cstdint>

namespace FerroxLib
{

/** A small per-instance pseudo-random source for restart points of iterative searches, in place of the C
    library's shared generator: each owner keeps its own sequence, so instances never disturb each other and a run
    repeats exactly from the same seed.

    xorshift64* (S. Vigna, "An experimental exploration of Marsaglia's xorshift generators, scrambled", 2016).
    No allocation, no lock; one instance is used by one thread at a time. @realtime
*/
class SeededRandom
{
public:
    static constexpr std::uint64_t defaultSeed = 0x9E3779B97F4A7C15ull;

    /** A zero seed (which would stick at zero) is replaced by defaultSeed. */
    explicit constexpr SeededRandom(std::uint64_t seed = defaultSeed) noexcept
        : state(seed != 0 ? seed : defaultSeed)
    {
    }

    [[nodiscard]] constexpr std::uint64_t next() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    /** A uniform integer 0 to 32767, the range of the C library's generator. */
    [[nodiscard]] constexpr int nextInt15() noexcept { return int(next() >> 49); }

    /** A uniform value in [-1, 1]: 2 r / 32767 - 1 for r = nextInt15(). */
    [[nodiscard]] constexpr double nextSymmetric() noexcept { return 2.0 * double(nextInt15()) / 32767.0 - 1.0; }

private:
    std::uint64_t state;
};

} // namespace FerroxLib
