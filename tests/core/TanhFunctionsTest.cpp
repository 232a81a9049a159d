/*
 * Checks the tanh functions and their helpers numerically, against the standard library in double
 * precision, by symmetry, by central differences and at the points where results overflow or
 * clamp. F1 and F2 wrap the array functions as scalar ones, passing an array of length one. The
 * checks build on each other: F1 is compared with ln cosh, and then serves as the reference for
 * the derivative of the second integral and for logCoshApprox.
 */
#include "core/TanhFunctions.h"
#include "core/FastMathTables.h"
#include "core/VectorArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
namespace td = Ferrox::tanh_detail;

double F1(float x)
{
    double out = 0.0;
    Ferrox::logCosh(&x, 1, &out);
    return out;
}

double F2(float x)
{
    double out = 0.0;
    Ferrox::tanhSecondIntegral(&x, 1, &out);
    return out;
}

// Both ends are included, so count must be at least 2; a count of 1 would divide zero by zero. For
// example, sweep(-12, 12, 97) advances by 24 / 96 = 0.25.
std::vector<float> sweep(float from, float to, int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(count - 1));
    return values;
}

// The rational function is within 3.2e-7 of tanh; evaluated in single precision it rounds its
// saturated value (0.99999969) up to 1 and adds rounding of its own: up to 5.8e-7 in all.
constexpr double fastTanhTolerance = 6.0e-7;

TEST(FastTanhTest, StaysWithinItsErrorBoundAndIsOdd)
{
    const auto input = sweep(-10.0f, 10.0f, 20001);
    auto negated = input;
    for (auto& x : negated)
        x = -x;
    std::vector<float> output(input.size()), negatedOutput(input.size());
    Ferrox::fastTanh(input.data(), input.size(), output.data());
    Ferrox::fastTanh(negated.data(), negated.size(), negatedOutput.data());
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // The reference is computed in double, so its own rounding does not use up the tolerance.
        ASSERT_NEAR(output[i], std::tanh(static_cast<double>(input[i])), fastTanhTolerance) << input[i];
        ASSERT_EQ(output[i], -negatedOutput[i]) << input[i];
    }
}

TEST(FastTanhTest, SaturatesAndWorksInPlaceOnAnyLength)
{
    std::vector<float> values { 0.0f, 100.0f, -100.0f, 7.7539053f, 0.5f };
    Ferrox::fastTanh(values.data(), values.size(), values.data()); // 5: one full group and a partial one
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_NEAR(values[1], std::tanh(7.7539053), fastTanhTolerance);
    // Equality with the result at 7.7539053 shows that larger inputs give the same saturated value
    // instead of following the rational function further.
    EXPECT_EQ(values[1], values[3]);
    EXPECT_EQ(values[2], -values[1]);

    // An element's value does not depend on where it sits in the array.
    std::vector<float> single { 0.5f };
    Ferrox::fastTanh(single.data(), 1, single.data());
    EXPECT_EQ(single[0], values[4]);
}

TEST(LogCoshTest, FollowsLnCoshAndItsTruncatedLn2AtZero)
{
    // ln cosh x equals ln(1 + e^(-2x)) + x - ln 2. At zero the terms cancel only as well as the ln
    // 2 constant allows, which leaves this tiny negative remainder.
    EXPECT_NEAR(F1(0.0f), -5.5e-14, 1.0e-15);
    for (const float x : sweep(-30.0f, 30.0f, 601))
    {
        ASSERT_NEAR(F1(x), std::log(std::cosh(static_cast<double>(x))), 1.0e-10) << x;
        ASSERT_NEAR(F1(x), F1(-x), 1.0e-12) << x;
    }
}

TEST(LogCoshTest, OverflowsToInfinityFarBelowZero)
{
    EXPECT_TRUE(std::isinf(td::softplus(708.39)));
    EXPECT_TRUE(std::isinf(td::softplus(800.0)));
    // In that form the exponent at -355 is 710, beyond the 708.39 that already overflows in
    // softplus; at -354 it is 708 and the result stays finite.
    EXPECT_TRUE(std::isinf(F1(-355.0f)));
    EXPECT_TRUE(std::isfinite(F1(-354.0f)));
}

TEST(TanhSecondIntegralTest, IsOddVanishesAtZeroAndDifferentiatesToLogCosh)
{
    EXPECT_NEAR(F2(0.0f), 0.0, 1.0e-15);
    for (const float x : sweep(-12.0f, 12.0f, 97))
    {
        ASSERT_NEAR(F2(x), -F2(-x), 1.0e-12) << x;
        // Central difference of F2 in double, at a point exactly representable as float.
        const double h = 1.0e-4;
        // Works on the double version because adding 1e-4 to a float near 12 would distort the
        // step by up to about half a percent. The difference formula itself errs by at most h^2 /
        // 6, about 1.7e-9, far inside the margin.
        const double derivative = (td::secondIntegral(x + h) - td::secondIntegral(x - h)) / (2.0 * h);
        ASSERT_NEAR(derivative, F1(x), 1.0e-7) << x;
    }
    EXPECT_NEAR(td::secondIntegral(0.0, true), 0.0, 1.0e-15);
}

// The constants at -1 and 1 are -pi^2 / 12 and pi^2 / 6 and must match to the last bit. At the
// edges the two arguments lie 2e-12 apart, which moves the true value by less than 3e-12, so a
// larger jump would come from mismatched identities.
TEST(DilogarithmTest, ReturnsExactConstantsAndFollowsItsDerivativeAcrossEveryRange)
{
    EXPECT_EQ(Ferrox::dilogarithm(-1.0), -0.8224670334241132);
    EXPECT_EQ(Ferrox::dilogarithm(0.0), 0.0);
    EXPECT_EQ(Ferrox::dilogarithm(1.0), 1.6449340668482264);
    EXPECT_NEAR(Ferrox::dilogarithm(0.5), 0.5822405264650125, 1.0e-14); // pi^2 / 12 - ln^2 2 / 2
    EXPECT_NEAR(Ferrox::dilogarithm(2.0), 2.4674011002723395, 1.0e-14); // pi^2 / 4

    // The derivative of the real part is -ln|1 - x| / x on every range.
    for (const double x : { -50.0, -3.0, -1.5, -0.7, -0.2, 0.1, 0.3, 0.6, 0.9, 1.3, 1.8, 2.5, 10.0 })
    {
        const double h = 1.0e-6;
        const double derivative = (Ferrox::dilogarithm(x + h) - Ferrox::dilogarithm(x - h)) / (2.0 * h);
        // At x = 10 this gives -ln(9) / 10, about -0.2197. The points leave out 0 and 1, where the
        // expression divides by zero or the logarithm diverges.
        EXPECT_NEAR(derivative, -std::log(std::abs(1.0 - x)) / x, 1.0e-7) << x;
    }
    // Continuity where the identities change.
    for (const double edge : { -1.0, 0.5, 2.0 })
        EXPECT_NEAR(Ferrox::dilogarithm(edge - 1.0e-12), Ferrox::dilogarithm(edge + 1.0e-12), 1.0e-10) << edge;
}

TEST(ExponentialTest, MatchesTheLibraryAndSaturates)
{
    // The ratio measures relative error, since the results run from about 1e-304 to 1e304 and no
    // absolute margin would suit both ends.
    for (const double x : { -700.0, -20.5, -1.0, -1.0e-9, 0.0, 0.3, 1.0, 50.0, 700.0 })
        EXPECT_NEAR(td::exponential(x) / std::exp(x), 1.0, 1.0e-15) << x;
    // These cutoffs lie inside the range of double: std::exp still returns a finite value at
    // 708.39 and a nonzero one at -708.39.
    EXPECT_TRUE(std::isinf(td::exponential(708.39)));
    EXPECT_EQ(td::exponential(-708.39), 0.0);
    EXPECT_TRUE(std::isnan(td::exponential(std::numeric_limits<double>::quiet_NaN())));
    for (const double a : { 0.0, 1.0e-12, 0.2, 0.5, 1.0, 3.0, 1.0e6 })
        EXPECT_NEAR(td::logOnePlus(a), std::log1p(a), 1.0e-15 * std::max(1.0, std::log1p(a))) << a;
}

TEST(LogCoshApproxTest, FollowsLogCoshAndClampsBeyond44)
{
    // The margin is absolute up to |x| = 1 and grows with |x| beyond it, reaching 8.8e-4 at 44.
    for (const float x : sweep(-44.0f, 44.0f, 8801))
        ASSERT_NEAR(Ferrox::logCoshApprox(x), F1(x), 2.0e-5 * std::max(1.0f, std::abs(x))) << x;
    EXPECT_NEAR(Ferrox::logCoshApprox(60.0f), 60.0f - 0.6931472f, 1.0e-5f);
    // The clamp is one-sided in effect: the exponent -2x stops at 88 while x is still added in
    // full, so -60 yields about 27.31 where +60 yields 59.31.
    EXPECT_NEAR(Ferrox::logCoshApprox(-60.0f), 88.0f - 60.0f - 0.6931472f, 1.0e-5f);
}

TEST(AddVectorsTest, AddsInPlaceAndOutOfPlaceAlike)
{
    std::vector<float> a { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, b { 9, 8, 7, 6, 5, 4, 3, 2, 1 }, out(9);
    // The separate output has to be filled first, because the next call overwrites a. Nine
    // elements leave a remainder for loops that work in groups of two, four or eight.
    Ferrox::addVectors(out.data(), a.data(), b.data(), a.size());
    Ferrox::addVectors(a.data(), a.data(), b.data(), a.size());
    EXPECT_EQ(out, a);
    EXPECT_EQ(out, std::vector<float>(9, 10.0f));

    std::vector<double> x { 0.5, 1.5, 2.5 };
    // Output and both inputs are the same array here, so each element must be read twice before it
    // is written, which doubles it.
    Ferrox::addVectors(x.data(), x.data(), x.data(), x.size());
    EXPECT_EQ(x, (std::vector<double> { 1.0, 3.0, 5.0 }));
}
} // namespace
