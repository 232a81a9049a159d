/*
 * Runs the root finder on polynomials with known roots and compares what it returns. Coefficients
 * go in lowest power first, so { 4.0, 2.0 } is 4 + 2x, and the return value is the number of roots
 * written, or -1 when the iteration fails. The table-driven cases fix the exact order of the
 * roots. The iteration tests sort or search the roots first, because they promise no order beyond
 * conjugates standing side by side. The last tests cover the wrapper that keeps its input intact
 * and the fixed-size polynomial's idea of degree.
 */
#include "circuit_pedal/PolynomialRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Complex = std::complex<double>;

struct RootCase
{
    std::string name;
    std::vector<double> coefficients;
    // Number of roots returned, which can be lower than the size of the coefficient array minus
    // one.
    int expectedResult;
    std::vector<Complex> expectedRoots; // in the order they must come
};

class PolynomialRootsTest : public ::testing::TestWithParam<RootCase>
{
};

// Both the count and the position of each root are checked, so a case fails if the right roots
// come in another order.
TEST_P(PolynomialRootsTest, FindsTheRootsInOrder)
{
    const auto& param = GetParam();
    // A working copy is needed: the finder writes to its coefficient array and the parameter is
    // const.
    auto c = param.coefficients;
    // The 99 filler matches no expected root, so a slot the finder leaves unwritten shows up as a
    // mismatch.
    std::vector<Complex> roots(c.size(), Complex(99.0, 99.0));
    FerroxLib::SeededRandom random;

    // The order passed is the array size minus one, whatever the top coefficients are: { 5.0, 0.0,
    // 0.0 } goes in as order 2 and must give 0 roots.
    const int result = FerroxLib::findPolynomialRoots(c.data(), roots.data(), int(c.size()) - 1, random);

    ASSERT_EQ(result, param.expectedResult);
    for (std::size_t k = 0; k < param.expectedRoots.size(); ++k)
    {
        EXPECT_NEAR(roots[k].real(), param.expectedRoots[k].real(), 1.0e-12) << "root " << k;
        EXPECT_NEAR(roots[k].imag(), param.expectedRoots[k].imag(), 1.0e-12) << "root " << k;
    }
}

// The expected order follows from the coefficients: { 0, 0, 2, -3, 1 } is x^2 (x - 1)(x - 2), so
// two zero roots come first, then 2 before 1 as in the plain quadratic.
INSTANTIATE_TEST_SUITE_P(
    ClosedFormsAndZeros, PolynomialRootsTest,
    ::testing::Values(
        RootCase { "QuadraticRealRootsLargerFirst", { 2.0, -3.0, 1.0 }, 2, { { 2.0, 0.0 }, { 1.0, 0.0 } } },
        RootCase { "QuadraticComplexNegativeImaginaryFirst", { 1.0, 0.0, 1.0 }, 2, { { 0.0, -1.0 }, { 0.0, 1.0 } } },
        RootCase { "CubeHasThreeZeroRootsWithoutIteration", { 0.0, 0.0, 0.0, 1.0 }, 3, { 0.0, 0.0, 0.0 } },
        RootCase { "Linear", { 4.0, 2.0 }, 1, { { -2.0, 0.0 } } },
        RootCase { "ZeroRootsComeBeforeTheRest", { 0.0, 0.0, 2.0, -3.0, 1.0 }, 4, { 0.0, 0.0, 2.0, 1.0 } },
        RootCase { "ConstantHasNoRoots", { 5.0, 0.0, 0.0 }, 0, {} },
        RootCase { "AllZeroHasNoRoots", { 0.0, 0.0, 0.0 }, 0, {} }),
    [](const ::testing::TestParamInfo<RootCase>& row) { return row.param.name; });

TEST(PolynomialRootsIterationTest, CubicGivesExactRealRootAndAdjacentConjugatePair)
{
    // (x + 2)(x^2 + 2x + 5): roots -2 and -1 +- 2i.
    double c[] { 10.0, 9.0, 4.0, 1.0 };
    const double original[] { 10.0, 9.0, 4.0, 1.0 };
    Complex roots[3];
    FerroxLib::SeededRandom random;

    ASSERT_EQ(FerroxLib::findPolynomialRoots(c, roots, 3, random), 3);

    // Stays -1 if no root has an imaginary part of exactly zero, and the assertion below then
    // stops the test before the index is used.
    int realIndex = -1;
    for (int k = 0; k < 3; ++k)
        if (roots[k].imag() == 0.0)
            realIndex = k;

    ASSERT_GE(realIndex, 0);
    EXPECT_NEAR(roots[realIndex].real(), -2.0, 1.0e-10);
    // With the real root at 0 the pair is at 1 and 2, otherwise it is taken at 0 and 1. A real
    // root in the middle would make this compare -2 with -1 and fail, which is how adjacency is
    // enforced.
    const int pair = realIndex == 0 ? 1 : 0;
    // Exact equality is meant here: the two conjugates must share the same bits, while their
    // distance from the true value has a tolerance.
    EXPECT_EQ(roots[pair].real(), roots[pair + 1].real());
    EXPECT_EQ(roots[pair].imag(), -roots[pair + 1].imag());
    EXPECT_NEAR(roots[pair].real(), -1.0, 1.0e-10);
    EXPECT_NEAR(std::abs(roots[pair].imag()), 2.0, 1.0e-10);

    EXPECT_EQ(c[3], original[3]) << "the leading coefficient is never changed";
    EXPECT_FALSE(c[0] == original[0] && c[1] == original[1] && c[2] == original[2]) << "the array is deflated";
}

TEST(PolynomialRootsIterationTest, ZeroLeadingCoefficientsLowerTheDegree)
{
    // A quartic (x - 1)(x - 2)(x - 3)(x - 4) stored with N = 6.
    double c[] { 24.0, -50.0, 35.0, -10.0, 1.0, 0.0, 0.0 };
    Complex roots[6];
    FerroxLib::SeededRandom random;

    // The two zero tops reduce order 6 to 4, so only the first four slots hold roots to check.
    ASSERT_EQ(FerroxLib::findPolynomialRoots(c, roots, 6, random), 4);

    std::vector<double> found;
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(roots[k].imag(), 0.0);
        found.push_back(roots[k].real());
    }
    std::sort(found.begin(), found.end());
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(found[std::size_t(k)], double(k + 1), 1.0e-9);
}

TEST(PolynomialRootsIterationTest, SixthOrderWithWidelySpreadRootsIsResolved)
{
    // Roots spread over four decades, as in the tone network: -0.2, -4, -16, -112, -381, -1108.
    const double expected[] { -0.2, -4.0, -16.0, -112.0, -381.0, -1108.0 };
    double c[7] { 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };
    // Each pass multiplies the polynomial by (x - r). Going down from k = 6 lets c[k - 1] still
    // hold its old value; from { 1 }, r = -0.2 gives { 0.2, 1 }.
    for (double r : expected)
        for (int k = 6; k >= 0; --k)
            c[k] = (k > 0 ? c[k - 1] : 0.0) - r * c[k];

    Complex roots[6];
    FerroxLib::SeededRandom random;
    ASSERT_EQ(FerroxLib::findPolynomialRoots(c, roots, 6, random), 6);

    std::vector<double> found;
    for (const auto& r : roots)
    {
        EXPECT_EQ(r.imag(), 0.0);
        found.push_back(r.real());
    }
    // Sorted from largest to smallest to line up with the expected list, which starts at -0.2.
    std::sort(found.begin(), found.end(), [](double a, double b) { return a > b; });
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(found[std::size_t(k)], expected[k], 1.0e-9 * std::abs(expected[k]));
}

// A NaN must end in the failure value -1 and not in an endless loop or a root count.
TEST(PolynomialRootsIterationTest, NonFiniteCoefficientsExhaustTheBudget)
{
    double c[] { 1.0, std::numeric_limits<double>::quiet_NaN(), 2.0, 1.0 };
    Complex roots[3];
    FerroxLib::SeededRandom random;
    EXPECT_EQ(FerroxLib::findPolynomialRoots(c, roots, 3, random), -1);
}

// This entry point takes const coefficients and no random source. Slots beyond the roots found are
// set to zero, which the 7.0 filler makes visible.
TEST(ComputePolynomialRootsTest, LeavesTheCoefficientsAndPadsMissingRoots)
{
    const double c[] { 2.0, -3.0, 1.0 };
    Complex roots[2];
    EXPECT_EQ(FerroxLib::computePolynomialRoots(c, 2, roots), 2);
    EXPECT_EQ(roots[0], Complex(2.0, 0.0));
    EXPECT_EQ(roots[1], Complex(1.0, 0.0));
    EXPECT_EQ(c[0], 2.0);

    const double linearInQuadratic[] { 4.0, 2.0, 0.0 };
    Complex padded[2] { { 7.0, 7.0 }, { 7.0, 7.0 } };
    EXPECT_EQ(FerroxLib::computePolynomialRoots(linearInQuadratic, 2, padded), 1);
    EXPECT_EQ(padded[0], Complex(-2.0, 0.0));
    EXPECT_EQ(padded[1], Complex(0.0, 0.0));
}

TEST(FixedOrderPolynomialTest, DegreeIgnoresZeroTopsAndCountsNaN)
{
    FerroxLib::FixedOrderPolynomial<double, 6> p;
    EXPECT_EQ(p.getDegree(), 0);
    p.c[3] = 2.0;
    EXPECT_EQ(p.getDegree(), 3);
    EXPECT_EQ(p.getLeadingCoefficient(), 2.0);
    // NaN compares unequal to zero, so it counts as a top coefficient and raises the degree from 3
    // to 5.
    p.c[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(p.getDegree(), 5);
}
} // namespace
