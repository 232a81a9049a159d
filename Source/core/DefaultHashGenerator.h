#pragma once

#include "core/FerroxString.h"

#include <cstdint>
#include <cstdlib>

namespace Ferrox
{

/** The hash policy of HashMap: maps a key to a bucket of a table whose size is a power of two.

    The bucket of a key decides the order in which a plain map's entries are visited, and so the member order of
    every file written from one; it must not change. Steps: a remainder r of the key (below), then
    r ^= (r >> 20) ^ (r >> 12), r ^= (r >> 7) ^ (r >> 4) with sign-propagating shifts, then r & (numBuckets - 1).
    The policy holds no state.
*/
struct DefaultHashGenerator
{
    /** r = |key| % numBuckets; the most negative int, whose magnitude has no int, lands in bucket 0. */
    [[nodiscard]] int getBucketIndex(int key, int numBuckets) const noexcept
    {
        return spread(static_cast<int>(std::llabs(static_cast<long long>(key)) % numBuckets), numBuckets);
    }

    /** r = key % numBuckets. */
    [[nodiscard]] int getBucketIndex(unsigned char key, int numBuckets) const noexcept
    {
        return spread(key % numBuckets, numBuckets);
    }

    /** r = the address as a signed 64-bit number % numBuckets. */
    [[nodiscard]] int getBucketIndex(const void* key, int numBuckets) const noexcept
    {
        return spread(static_cast<int>(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(key)) % numBuckets),
                      numBuckets);
    }

    /** r = hashCode() % numBuckets, keeping the sign of the hash code; the mask makes any sign a valid bucket. */
    [[nodiscard]] int getBucketIndex(const String& key, int numBuckets) const noexcept
    {
        return spread(key.hashCode() % numBuckets, numBuckets);
    }

    /** The supplemental hash that spreads the low bits, then the mask. */
    [[nodiscard]] static constexpr int spread(int r, int numBuckets) noexcept
    {
        r ^= (r >> 20) ^ (r >> 12);
        r ^= (r >> 7) ^ (r >> 4);
        return r & (numBuckets - 1);
    }
};

} // namespace Ferrox
