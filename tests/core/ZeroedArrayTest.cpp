#include "core/ZeroedArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool isPositiveZero(double value)
{
    return value == 0.0 && !std::signbit(value);
}

TEST(ZeroedArrayTest, StartsAsZeros)
{
    const std::size_t n = 1 << 20; // a block the system maps on first write
    auto data = Ferrox::makeZeroedArray<double>(n);
    for (std::size_t i = 0; i < n; i += 4099)
        ASSERT_TRUE(isPositiveZero(data[i])) << i;
}

TEST(ZeroedArrayTest, ClearingLeavesOnlyPositiveZerosWhateverTheRunsHeld)
{
    // Runs of 512 with one odd value each, at the run's start, middle or end, and a short last run.
    const std::size_t n = 5 * 512 + 7;
    auto data = Ferrox::makeZeroedArray<double>(n);
    data[0] = 1.0;
    data[512 + 300] = -0.0;
    data[2 * 512 + 511] = std::numeric_limits<double>::quiet_NaN();
    data[3 * 512 + 1] = std::numeric_limits<double>::denorm_min();
    data[n - 1] = -std::numeric_limits<double>::infinity();

    Ferrox::clearToZero(data.get(), n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(isPositiveZero(data[i])) << i;
}
} // namespace
