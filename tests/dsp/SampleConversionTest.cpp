/*
 * Checks the aligned buffer helpers and the conversions between float and double arrays. The
 * buffer tests cover size rounding, alignment, zero filling and resizing through a pointer that
 * the helper replaces. The conversion tests compare each element with a plain cast, then look at
 * values that float can't hold and at source and destination sharing one start address.
 */
#include "core/SampleConversion.h"
#include "dsp/processors/AlignedBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Ferrox;

namespace
{
TEST(AlignedBuffersTest, NextPowerOfTwo)
{
    // Covers exact powers, values just above one, and non-positive sizes, which give 0. 1 << 30 is
    // the largest power of two in a 32-bit int, so it must come back without being doubled.
    const std::pair<int, int> cases[] { { 1, 1 },     { 2, 2 },     { 3, 4 },       { 100, 128 },
                                        { 128, 128 }, { 129, 256 }, { 4097, 8192 }, { 1 << 30, 1 << 30 },
                                        { 0, 0 },     { -4, 0 } };

    for (const auto& [n, expected] : cases)
        EXPECT_EQ(nextPowerOfTwo(n), expected) << n;
}

TEST(AlignedBuffersTest, BuffersAreAlignedAndZeroed)
{
    for (int n : { 1, 3, 4, 5, 511 })
    {
        AlignedBuffer<double> doubles(allocateAlignedDoubleBuffer(n));
        AlignedBuffer<float> floats(allocateAlignedFloatBuffer(n));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(doubles.get()) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(floats.get()) % 16, 0u);

        // The byte size is rounded up to 16, so a whole last vector is readable (ASan checks it).
        const int paddedFloats = (n + 3) / 4 * 4;
        for (int i = 0; i < paddedFloats; ++i)
            ASSERT_EQ(floats[static_cast<std::size_t>(i)], 0.0f);

        for (int i = 0; i < n; ++i)
            ASSERT_EQ(doubles[static_cast<std::size_t>(i)], 0.0);
    }

    EXPECT_EQ(allocateAlignedFloatBuffer(0), nullptr);
    EXPECT_EQ(allocateAlignedDoubleBuffer(-1), nullptr);
}

TEST(AlignedBuffersTest, ResizeKeepsTheCommonPartAndZeroesTheRest)
{
    double* buffer = allocateAlignedDoubleBuffer(5);

    for (int i = 0; i < 5; ++i)
        buffer[i] = i + 1.0;

    resizeAlignedDoubleBuffer(buffer, 5, 3);
    EXPECT_EQ(buffer[0], 1.0);
    EXPECT_EQ(buffer[2], 3.0);

    // Growing again must give zeros at 3 and 4, not the old values 4 and 5 that the shrink
    // dropped.
    resizeAlignedDoubleBuffer(buffer, 3, 5);
    EXPECT_EQ(buffer[2], 3.0);
    EXPECT_EQ(buffer[3], 0.0);
    EXPECT_EQ(buffer[4], 0.0);

    // Size 0 leaves the pointer null, so nothing is left to free here.
    resizeAlignedDoubleBuffer(buffer, 5, 0);
    EXPECT_EQ(buffer, nullptr);

    float* floats = nullptr;
    // A null pointer with old size 0 is a valid start and makes the resize act as an allocation.
    // The caller owns the result and frees it below.
    resizeAlignedFloatBuffer(floats, 0, 7);
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats[6], 0.0f);
    freeAlignedBuffer(floats);
}

TEST(SampleConversionTest, RoundTripsAndRounding)
{
    // Lengths on both sides of 8, plus 0 and 37, exercise empty input and leftover elements. The
    // -99 fill exposes any element that is skipped.
    for (int n : { 0, 1, 7, 8, 9, 37 })
    {
        std::vector<double> source(static_cast<std::size_t>(n));

        for (int i = 0; i < n; ++i)
            source[static_cast<std::size_t>(i)] = 0.1 * i - 1.0 / 3.0;

        std::vector<float> narrow(source.size(), -99.0f);
        std::vector<double> wide(source.size(), -99.0);
        convertDoubleToFloat(narrow.data(), source.data(), n);
        convertFloatToDouble(wide.data(), narrow.data(), n);

        for (std::size_t i = 0; i < source.size(); ++i)
        {
            ASSERT_EQ(narrow[i], static_cast<float>(source[i]));
            // The way back is compared with the narrowed value, since precision lost in float
            // can't return.
            ASSERT_EQ(wide[i], static_cast<double>(narrow[i]));
        }
    }
}

TEST(SampleConversionTest, OutOfRangeBecomesInfinityAndNanStaysNan)
{
    // 1e300 exceeds the float range and 1e-300 lies below its smallest value, so they become
    // infinity and zero.
    const std::vector<double> source { 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), 1e-300, 0, 0, 0, 0 };
    std::vector<float> out(source.size());
    convertDoubleToFloat(out.data(), source.data(), static_cast<int>(source.size()));

    EXPECT_EQ(out[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(out[1], -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(out[2]));
    EXPECT_EQ(out[3], 0.0f);
}

TEST(SampleConversionTest, ConvertsInPlaceFromTheSameStart)
{
    constexpr int n = 20;
    // The storage is sized for n doubles, so the floats fill only its first half.
    std::vector<double> storage(n);
    auto* floats = reinterpret_cast<float*>(storage.data());

    for (int i = 0; i < n; ++i)
        floats[i] = static_cast<float>(i) + 0.5f;

    // Widening in place is sensitive to order: writing double 0 covers floats 0 and 1, so float 1
    // must have been read before. Narrowing has the opposite need, as float i lands at or before
    // double i.
    convertFloatToDouble(storage.data(), floats, n);

    for (int i = 0; i < n; ++i)
        ASSERT_EQ(storage[static_cast<std::size_t>(i)], i + 0.5);

    convertDoubleToFloat(floats, storage.data(), n);

    for (int i = 0; i < n; ++i)
        ASSERT_EQ(floats[i], static_cast<float>(i) + 0.5f);
}
} // namespace
