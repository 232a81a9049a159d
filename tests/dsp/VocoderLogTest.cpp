/*
 * Holds a hand-written natural logarithm to within two units in the last place of std::log, and
 * its AVX2 level conversion to the exact bits of the scalar one. Both tests draw on the same
 * positive, normal sample powers; the second mixes in zeros, subnormals, negatives, infinities and
 * NaN.
 */
#include "dsp/fft/VocoderLog.h"
#include "dsp/fft/PhaseLockedVocoderAvx2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
double ulpsApart(double a, double b)
{
    // The unit is the gap from |b| to the next larger double. For b = 0 that is the smallest
    // subnormal, so log(1) has to come out as exactly 0.
    const double spacing = std::nextafter(std::fabs(b), HUGE_VAL) - std::fabs(b);
    return std::fabs(a - b) / spacing;
}

std::vector<double> samplePowers()
{
    // Both halves of the mantissa range around sqrt 2, every binade from the smallest normal to the largest.
    std::vector<double> x = { DBL_MIN,
                              DBL_MAX,
                              1.0,
                              2.0,
                              0.5,
                              std::nextafter(1.0, 0.0),
                              std::nextafter(1.0, 2.0),
                              1.4142135623730951,
                              std::nextafter(1.4142135623730951, 2.0),
                              0.7071067811865476 };
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-1021.0, 1023.0);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 20000; ++i)
        x.push_back(std::ldexp(mantissa(random), int(exponent(random))));
    return x;
}
} // namespace

TEST(VocoderLogTest, StaysWithinTwoUlpsOfTheLibraryLogarithm)
{
    for (const double x : samplePowers())
        ASSERT_LE(ulpsApart(Ferrox::vocoderLog::naturalLog(x), std::log(x)), 2.0) << x;
    EXPECT_EQ(Ferrox::vocoderLog::naturalLog(1.0), 0.0);
}

TEST(VocoderLogTest, LevelsOfEveryFormAgreeBitForBitIncludingZerosSubnormalsInfinitiesAndNaN)
{
    constexpr double scale = 4.3429448190325175; // decibels per neper of power
    constexpr double floor = -100.0;
    std::vector<double> x = samplePowers();
    const double special[] = { 0.0,     -0.0,     4.9e-324,  1.0e-310,
                               -1.0,    HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
                               1.0e-12, 1.0e-8 };
    // Inserting in ascending order leaves special i at index 7 * i, which the checks at the end
    // rely on. As 7 and 4 share no factor, the specials reach all four lanes of a vector.
    for (std::size_t i = 0; i < std::size(special); ++i)
        x.insert(x.begin() + std::ptrdiff_t(7 * i), special[i]); // specials among normal neighbours

    std::vector<double> plain(x.size()), wide(x.size(), 123.0);
    // The floor has to be the first argument: std::max returns it when the comparison with NaN is
    // false, while the other order would let NaN through.
    for (std::size_t i = 0; i < x.size(); ++i)
        plain[i] = std::max(floor, scale * Ferrox::vocoderLog::naturalLog(x[i]));
    if (!Ferrox::vocoderAvx2::isUsable())
        GTEST_SKIP() << "no AVX2 here";
    // Whole groups of four are converted and their number of values is returned; a remainder would
    // be left to the caller. The 20020 values here divide evenly.
    const int done = Ferrox::vocoderAvx2::levels(x.data(), wide.data(), int(x.size()), scale, floor);
    ASSERT_EQ(done, int(x.size() / 4 * 4));
    for (int i = 0; i < done; ++i)
        ASSERT_EQ(wide[size_t(i)], plain[size_t(i)]) << x[size_t(i)];
    EXPECT_EQ(plain[0], floor);     // zero
    EXPECT_EQ(plain[35], HUGE_VAL); // +inf keeps its level
    EXPECT_EQ(plain[49], floor);    // NaN
    EXPECT_EQ(plain[56], floor);    // 1e-12 lies 120 dB down
}
