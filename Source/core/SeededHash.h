#pragma once

#include "core/FerroxString.h"

#include <cstddef>
#include <cstdint>

namespace Ferrox
{

/** A keyed 64-bit hash of bytes (SipHash-1-3) under a key drawn once per process from the system's random
    source. Tables that place names from files, states or replies use it: outside text cannot be made to collide
    without knowing the key, while std::hash and String::hashCode are fixed functions whose collisions are cheap
    to compute. Equal bytes hash alike within one process only, so nothing derived from it may be stored.
    @anyThread */
[[nodiscard]] std::uint64_t seededHash(const void* bytes, std::size_t numBytes) noexcept;

/** seededHash() of a text's bytes up to its terminator (the bytes String's operator== compares); 0 bytes for a
    null String. */
[[nodiscard]] std::uint64_t seededHash(const String& text) noexcept;

/** seededHash() of an address. */
[[nodiscard]] std::uint64_t seededHash(const void* address) noexcept;

/** A HashMap / LinkedHashMap hash policy for String keys from outside: the bucket is the low bits of
    seededHash(). Iteration of a plain map with it changes from process to process, so it goes with
    LinkedHashMap wherever the order is written out. */
struct SeededStringHash
{
    [[nodiscard]] int getBucketIndex(const String& key, int numBuckets) const noexcept
    {
        return static_cast<int>(seededHash(key) & static_cast<std::uint64_t>(numBuckets - 1));
    }
};

/** A std::unordered_set / unordered_map hasher of pointers by address through seededHash(). */
struct SeededPointerHash
{
    [[nodiscard]] std::size_t operator()(const void* address) const noexcept
    {
        return static_cast<std::size_t>(seededHash(address));
    }
};

} // namespace Ferrox
