/*
 * Exercises buffer arithmetic on raw float and double arrays, an integer sort and a Kaiser window
 * generator, mostly with small inputs whose results can be worked out by hand. The vector
 * operations take pointers and a count, so the tests also pin down what happens for a count of
 * zero, for output that overlaps input and for lengths that do not fill whole vectors. Expected
 * values come from a plain loop, from the standard library or from a closed formula.
 */
#include "dsp/fft/KaiserWindow.h"
#include "dsp/processors/SortIntegers.h"
#include "dsp/processors/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

using namespace Ferrox;

namespace
{
TEST(VectorOpsTest, ZeroNonFiniteClearsOnlyTheBrokenSamples)
{
    std::vector<float> x { 0.5f, std::numeric_limits<float>::infinity(), -0.25f, 1.0f };
    EXPECT_TRUE(VectorOps::zeroNonFinite(x.data(), 4));
    EXPECT_EQ(x, (std::vector<float> { 0.5f, 0.0f, -0.25f, 1.0f }));

    std::vector<float> nan { std::numeric_limits<float>::quiet_NaN(), 2.0f };
    EXPECT_TRUE(VectorOps::zeroNonFinite(nan.data(), 2));
    EXPECT_EQ(nan[0], 0.0f);

    // Finite samples whose sum overflows: reported, nothing changed.
    const float big = std::numeric_limits<float>::max();
    // The true result only says that the sum was not finite; a caller cannot conclude from it that
    // a sample was changed.
    std::vector<float> overflow { big, big, 1.0f };
    EXPECT_TRUE(VectorOps::zeroNonFinite(overflow.data(), 3));
    EXPECT_EQ(overflow, (std::vector<float> { big, big, 1.0f }));

    std::vector<float> fine { 1.0f, -1.0f };
    EXPECT_FALSE(VectorOps::zeroNonFinite(fine.data(), 2));
}

TEST(VectorOpsTest, NormaliseSumOfMagnitudesReturnsTheScale)
{
    // The magnitudes add up to 2 and the target is 4, so the scale is 4 / 2 = 2. A signed sum
    // would be 0 here.
    std::vector<float> x { 1.0f, -1.0f };
    EXPECT_FLOAT_EQ(VectorOps::normaliseSumOfMagnitudes(x.data(), 2, 4.0f), 2.0f);
    EXPECT_EQ(x, (std::vector<float> { 2.0f, -2.0f }));

    // Silence has no level: left alone rather than filled with NaN.
    std::vector<float> silence(8, 0.0f);
    EXPECT_FLOAT_EQ(VectorOps::normaliseSumOfMagnitudes(silence.data(), 8, 4.0f), 1.0f);
    EXPECT_EQ(silence, std::vector<float>(8, 0.0f));
}

TEST(VectorOpsTest, FadesRampLinearly)
{
    // Sample i of n gets the gain i / n on the way in and 1 - i / n on the way out. The fade-in
    // therefore stops one step short of full level, at 0.75 for four samples, and the two gains
    // add up to 1 at every index.
    std::vector<float> in(4, 1.0f), out(4, 1.0f);
    VectorOps::fadeIn(in.data(), 4);
    VectorOps::fadeOut(out.data(), 4);
    EXPECT_EQ(in, (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f }));
    EXPECT_EQ(out, (std::vector<float> { 1.0f, 0.75f, 0.5f, 0.25f }));

    VectorOps::fadeIn(in.data(), 0); // nothing for an empty fade
    EXPECT_EQ(in[1], 0.25f);
}

// Odd lengths cover the vector blocks and the scalar tail.
TEST(VectorOpsTest, ElementWiseOperationsMatchThePlainLoop)
{
    constexpr int n = 37;
    std::vector<float> a(n), b(n), re(n, 0.5f), im(n, -0.5f);
    std::vector<double> ad(n), bd(n), prod(n);
    for (int i = 0; i < n; ++i)
    {
        a[std::size_t(i)] = float(i) * 0.5f - 3.0f;
        b[std::size_t(i)] = float(n - i) * 0.25f;
        ad[std::size_t(i)] = a[std::size_t(i)];
        bd[std::size_t(i)] = b[std::size_t(i)];
    }

    std::vector<float> mixed = b;
    // The copy keeps b intact for the expected values below. The first element is 0.25 * -3 + 0.75
    // * 9.25 = 6.1875.
    VectorOps::weightedSum(mixed.data(), a.data(), 0.25f, mixed.data(), 0.75f, n); // out aliases b
    VectorOps::multiplyElementwise(prod.data(), ad.data(), bd.data(), n);
    // The factors are a + ib and b + ia. The real parts of their product cancel and the imaginary
    // part is a^2 + b^2, so a wrong sign or a swapped array shows at once.
    VectorOps::complexMultiplyAdd(re.data(), im.data(), a.data(), b.data(), b.data(), a.data(), n);
    std::vector<float> scaled = a;
    VectorOps::multiply(scaled.data(), -2.0f, n);

    for (int i = 0; i < n; ++i)
    {
        const auto k = std::size_t(i);
        EXPECT_FLOAT_EQ(mixed[k], 0.25f * a[k] + 0.75f * b[k]);
        EXPECT_DOUBLE_EQ(prod[k], ad[k] * bd[k]);
        EXPECT_FLOAT_EQ(re[k], 0.5f + (a[k] * b[k] - b[k] * a[k]));
        EXPECT_FLOAT_EQ(im[k], -0.5f + (b[k] * b[k] + a[k] * a[k]));
        EXPECT_FLOAT_EQ(scaled[k], -2.0f * a[k]);
    }
}

TEST(VectorOpsTest, ConvertsBothWaysAlsoInPlace)
{
    constexpr int n = 19;
    std::vector<float> f(n);
    // The values run from -4.5 to 13.5 in steps of 1, all exact in float, so the round trip can be
    // compared without a tolerance.
    std::iota(f.begin(), f.end(), -4.5f);
    std::vector<double> d(n);
    VectorOps::convert(d.data(), f.data(), n);
    std::vector<float> back(n);
    VectorOps::convert(back.data(), d.data(), n);
    EXPECT_EQ(back, f);

    // One buffer holding floats that become doubles over the same bytes, and back.
    auto shared = std::make_unique<double[]>(n);
    auto* asFloat = reinterpret_cast<float*>(shared.get());
    std::copy(f.begin(), f.end(), asFloat);
    // Widening over the same bytes must not run naively forwards: double 0 covers the bytes of
    // floats 0 and 1, so float 1 would be lost before it is read. Narrowing has the opposite
    // constraint, as float i never lies beyond double i.
    VectorOps::convert(shared.get(), asFloat, n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(shared[std::size_t(i)], double(f[std::size_t(i)])) << i;
    VectorOps::convert(asFloat, shared.get(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(asFloat[i], f[std::size_t(i)]) << i;
}

TEST(VectorOpsTest, CopyToNewBufferCopiesOrAnswersNull)
{
    const float source[] { 1.0f, 2.0f, 3.0f };
    // The caller owns the new array and has to release it with delete[], which this unique_ptr
    // does.
    std::unique_ptr<float[]> copy(copyToNewBuffer(source, 3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[2], 3.0f);
    EXPECT_EQ(copyToNewBuffer(source, 0), nullptr);
}

TEST(SortIntegersTest, SortsTheInclusiveRangeEitherWay)
{
    int small[] { 5, 1, 4 };
    sortIntegers(small, 0, 2, true);
    EXPECT_EQ(std::vector<int>(small, small + 3), (std::vector<int> { 1, 4, 5 }));

    int single[] { 9, 3, 7 };
    sortIntegers(single, 1, 1, true);
    EXPECT_EQ(std::vector<int>(single, single + 3), (std::vector<int> { 9, 3, 7 }));

    std::vector<int> many(200);
    for (int i = 0; i < 200; ++i)
        many[std::size_t(i)] = (i * 7919) % 101 - 50; // repeats included
    // The sort takes both ends inclusive, 10 to 189, while the iterators are half open and end at
    // 190: 180 values either way.
    std::vector<int> expected(many.begin() + 10, many.begin() + 190);
    std::sort(expected.begin(), expected.end(), std::greater<> {});
    sortIntegers(many.data(), 10, 189, false);
    EXPECT_EQ(std::vector<int>(many.begin() + 10, many.begin() + 190), expected);
}

TEST(KaiserWindowTest, OneAtTheCentreZeroAtTheEdges)
{
    // t = -1, -0.5, 0, 0.5, 1, 1.5
    KaiserWindow window(KaiserWindow::defaultBeta, 0.5, -1.0);
    const double expectedHalf = KaiserWindow::besselI0(KaiserWindow::defaultBeta * std::sqrt(0.75))
                                / KaiserWindow::besselI0(KaiserWindow::defaultBeta);
    EXPECT_EQ(window.nextSample(), 0.0);
    EXPECT_DOUBLE_EQ(window.nextSample(), expectedHalf);
    EXPECT_DOUBLE_EQ(window.nextSample(), 1.0);
    EXPECT_DOUBLE_EQ(window.nextSample(), expectedHalf);
    EXPECT_EQ(window.nextSample(), 0.0);
    EXPECT_EQ(window.nextSample(), 0.0);
}

TEST(KaiserWindowTest, BesselApproximationIsCloseOnBothSidesOfItsBreak)
{
    // Reference values of I0.
    EXPECT_NEAR(KaiserWindow::besselI0(0.0), 1.0, 1e-7);
    // Dividing by the reference makes the tolerance relative, which matters as I0 grows almost
    // exponentially.
    EXPECT_NEAR(KaiserWindow::besselI0(1.0) / 1.2660658777520082, 1.0, 1e-6);
    EXPECT_NEAR(KaiserWindow::besselI0(3.7) / 8.738617524169396, 1.0, 1e-6);
    EXPECT_NEAR(KaiserWindow::besselI0(5.0) / 27.239871823604453, 1.0, 1e-6);
    // Far above the break: the asymptotic series e^x / sqrt(2 pi x) (1 + 1 / 8x + 9 / 128x^2).
    const double x = 350.0;
    // The first term left out is about 0.073 / x^3, or 2e-9 at x = 350, far below the tolerance.
    // The value itself is near 1e150, well outside the range of float.
    const double asymptotic = std::exp(x) / std::sqrt(2.0 * 3.141592653589793 * x)
                              * (1.0 + 1.0 / (8.0 * x) + 9.0 / (128.0 * x * x));
    EXPECT_NEAR(KaiserWindow::besselI0(x) / asymptotic, 1.0, 1e-6);
}
} // namespace
