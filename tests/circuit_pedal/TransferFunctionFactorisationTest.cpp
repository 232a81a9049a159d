/*
 * Tests how a transfer function is split into sections of first and second order. Roots are sorted
 * by modulus, zeros are assigned to poles through a map, and the map then decides which factors
 * are multiplied into the same section. The last test runs the complete wrapper on a small filter
 * of its own, changes the poles between two blocks, and checks that the signal history survives
 * when the number of sections changes.
 */
#include "circuit_pedal/TransferFunctionFactorisation.h"
#include "circuit_pedal/FilterFactorizerWrapper.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace F = FerroxLib::Factorisation;
using Complex = std::complex<double>;

// Unused entries stay zero, so callers pass the real number of zeros and poles separately. The
// list must not be longer than the fixed array.
F::Roots roots(std::initializer_list<Complex> values)
{
    F::Roots r {};
    std::size_t k = 0;
    for (const auto& v : values)
        r[k++] = v;
    return r;
}

// The two conjugates and i sqrt(5) all have modulus sqrt(5). A sort that reordered equals could
// put the third root between the pair, which the pairing expects side by side.
TEST(TransferFunctionFactorisationTest, SortKeepsEqualModuliInPlace)
{
    auto r = roots({ { 5.0, 0.0 }, { -1.0, 2.0 }, { -1.0, -2.0 }, { 0.5, 0.0 }, { 0.0, std::sqrt(5.0) } });
    F::sortRoots(r.data(), 5, 0);
    EXPECT_EQ(r[0], Complex(0.5, 0.0));
    EXPECT_EQ(r[1], Complex(-1.0, 2.0));
    EXPECT_EQ(r[2], Complex(-1.0, -2.0));
    EXPECT_EQ(r[3], Complex(0.0, std::sqrt(5.0)));
    EXPECT_EQ(r[4], Complex(5.0, 0.0));

    // The last argument picks the direction: 0 sorts ascending, 1 descending. Ties keep their
    // order here as well.
    F::sortRoots(r.data(), 5, 1);
    EXPECT_EQ(r[0], Complex(5.0, 0.0));
    EXPECT_EQ(r[1], Complex(-1.0, 2.0));
    EXPECT_EQ(r[2], Complex(-1.0, -2.0));
}

TEST(TransferFunctionFactorisationTest, ComplexZeroPairOnTwoRealPolesFormsOneSecondOrderSection)
{
    // (s^2 + 2 s + 5) / ((s + 3)(s + 5)).
    const auto zeros = roots({ { -1.0, -2.0 }, { -1.0, 2.0 } });
    const auto poles = roots({ { -3.0, 0.0 }, { -5.0, 0.0 } });
    F::ZeroToPole map {};
    F::pairRootsInOrder(zeros, poles, 2, 2, map);
    // The map is indexed by zero and holds the index of its pole. Entries without a pole become
    // -1, even though the map starts out filled with zeros.
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], -1);

    F::SectionPolynomials numerators {}, denominators {};
    // Two real poles could be separate sections, but the conjugate zeros cannot be split with real
    // coefficients, so both poles share one: (s + 3)(s + 5) gives { 15, 8, 1 }.
    ASSERT_EQ(F::buildSectionPolynomials(numerators, denominators, zeros, poles, 2, 2, map), 1);
    EXPECT_EQ(numerators[0].c, (std::array<double, 3> { 5.0, 2.0, 1.0 }));
    EXPECT_EQ(denominators[0].c, (std::array<double, 3> { 15.0, 8.0, 1.0 }));
}

TEST(TransferFunctionFactorisationTest, ShapePairingGivesTwoRealZerosToAPolePair)
{
    const auto zeros = roots({ { -1.0, 0.0 }, { -2.0, 0.0 }, { -7.0, 0.0 } });
    const auto poles = roots({ { -1.0, 3.0 }, { -1.0, -3.0 }, { -4.0, 0.0 } });
    F::ZeroToPole map {};
    F::pairRootsByShape(zeros, poles, 3, 3, map);
    // Zero 0 meets the pair first (zero 1 is a free real one), zero 2 takes the real pole.
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 2);

    F::pairRootsInOrder(zeros, poles, 3, 3, map);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 2);
    // Zeros 0 and 1 sit on the complex pole pair and form one section; zero 2 with the pole at -4
    // forms the other.
    EXPECT_EQ(F::countSections(zeros, poles, 3, 3, map), 2);
}

TEST(TransferFunctionFactorisationTest, LeftoverZerosTakeTheFreePoles)
{
    // A complex zero pair facing one real pole and half of nothing else: the leftover pass places it.
    const auto zeros = roots({ { -1.0, 1.0 }, { -1.0, -1.0 } });
    const auto poles = roots({ { -2.0, 0.0 } });
    F::ZeroToPole map {};
    F::pairRootsInOrder(zeros, poles, 2, 1, map);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], -1) << "no pole is left for the second zero";

    F::SectionPolynomials numerators {}, denominators {};
    ASSERT_EQ(F::buildSectionPolynomials(numerators, denominators, zeros, poles, 2, 1, map), 1);
    EXPECT_EQ(denominators[0].getDegree(), 1);
    // Two zeros were given but only one was mapped, so the numerator may not reach degree 2 over a
    // denominator of degree 1.
    EXPECT_LE(numerators[0].getDegree(), 1) << "a section's numerator never outgrows its denominator";
}

// Analog arrays that each setParameter installs.
class ScriptedFilter : public FerroxLib::ParametricIIRFilter<double, 6, 4, FerroxLib::TDFII, 0>
{
public:
    using Coefficients = std::array<double, 7>;

    ScriptedFilter(Coefficients numerator, Coefficients denominator)
        : ParametricIIRFilter(48000.0f)
        , nextNumerator(numerator)
        , nextDenominator(denominator)
    {
        // Called from the constructor this resolves to the override in this class, and the
        // initialiser list has already set the arrays it reads.
        computeCoefficients();
    }

    void computeCoefficients() noexcept override
    {
        analogNumerator() = nextNumerator;
        analogDenominator() = nextDenominator;
        updateCoefficients();
    }

    // A test changes these, and they take effect at the next computeCoefficients call.
    Coefficients nextNumerator, nextDenominator;
};

TEST(TransferFunctionFactorisationTest, TwoFirstOrderSectionsMergeIntoTheSecondOrderOne)
{
    // (s + 1)(s + 2) / ((s + 30)(s + 50)) becomes (s + 1)(s + 2) / (s^2 + 2 s + 101).
    auto filter = std::make_unique<ScriptedFilter>(ScriptedFilter::Coefficients { 2.0, 3.0, 1.0 },
                                                   ScriptedFilter::Coefficients { 1500.0, 80.0, 1.0 });
    // Ownership moves to the factorizer on the next line; this pointer stays usable for as long as
    // f lives.
    auto* raw = filter.get();
    FerroxLib::ToneVolumeFilterFactorizer f(std::move(filter), 1, 0, 0, 0, 1000.0);
    ASSERT_EQ(f.getActiveCount(), 2);

    std::vector<double> io(200);
    for (std::size_t i = 0; i < io.size(); ++i)
        io[i] = std::sin(0.07 * double(i));
    // In-place processing of a sine, which leaves nonzero values in the section histories.
    f.processBlock(io.data(), io.data(), 200);
    const auto& first = f.getActiveSection(0);
    const auto& second = f.getActiveSection(1);
    // Saved as plain numbers before the sections change. The input side of the first section and
    // the output side of the last are the past input and output of the whole cascade, which is
    // what a single merged section needs.
    const double x1 = first.inputHistory()[1], x2 = first.inputHistory()[2];
    const double y1 = second.outputHistory()[1], y2 = second.outputHistory()[2];

    // The new poles are -1 +- 10i, a pair that has to live in one second-order section.
    raw->nextDenominator = { 101.0, 2.0, 1.0 };
    f.setParameter(0, 0.5f);
    // An empty block gives the wrapper a processing call after the change without any sample
    // moving through the histories compared below.
    f.processBlock(nullptr, nullptr, 0);

    ASSERT_EQ(f.getActiveCount(), 1);
    const auto& merged = f.getActiveSection(0);
    ASSERT_EQ(merged.getOrder(), 2);
    EXPECT_EQ(merged.inputHistory()[1], x1);
    EXPECT_EQ(merged.inputHistory()[2], x2);
    EXPECT_EQ(merged.outputHistory()[1], y1);
    EXPECT_EQ(merged.outputHistory()[2], y2);
}
} // namespace
