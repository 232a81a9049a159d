/*
 * Compares the digital filters made by bilinearTransform with the analog prototypes they come
 * from. The parameterised tests build prototypes of a given order, run them through design() and
 * check the response at warped frequencies, the gains at both ends of the band, and the reduction
 * when the top coefficients are zero. The remaining tests pin down a first-order closed form, a
 * pure gain and the choice of order at run time. Upper-case arrays are analog, lower-case digital;
 * A and a are denominators, B and b numerators.
 */
#include "dsp/filters/BilinearTransform.h"

#include "dsp/FilterResponse.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

using Ferrox::bilinearTransform;
using namespace Ferrox::test;

namespace
{
// Entry k of an analog array belongs to the k-th power of s. Arrays have room for the highest
// order and start at zero, so whole arrays can be compared whatever order was used.
constexpr int maxOrder = Ferrox::maximumFilterOrder;
using Coefficients = std::array<double, maxOrder + 1>;

struct Design
{
    Coefficients a {}, b {};
};

Design design(float sampleRate, const Coefficients& A, const Coefficients& B, int order)
{
    Design d;
    bilinearTransform(sampleRate, A.data(), B.data(), d.a.data(), d.b.data(), order);
    return d;
}

// Analog prototypes of one order: Butterworth low- and high-pass, and a random stable mixed one.
std::vector<std::pair<std::string, std::pair<Coefficients, Coefficients>>> prototypesOfOrder(int order)
{
    const double cutoff = 2.0 * std::numbers::pi * 3000.0;
    const auto butterworth = butterworthDenominator(order, cutoff);
    Coefficients A {}, lowB {}, highB {};

    for (int k = 0; k <= order; ++k)
        A[static_cast<std::size_t>(k)] = butterworth[static_cast<std::size_t>(k)];

    // The low-pass gain at s = 0 is B[0] / A[0] = 1; the high-pass has just the top power, so its
    // gain there is 0.
    lowB[0] = A[0];
    highB[static_cast<std::size_t>(order)] = 1.0;

    // A product of real first-order sections with poles between 200 Hz and 8 kHz over a random numerator.
    std::mt19937 random(static_cast<unsigned>(order));
    // Seeding with the order makes a failing case repeatable.
    std::uniform_real_distribution<double> poleHz(200.0, 8000.0), numerator(-1.0, 1.0);
    std::vector<double> den { 1.0 };

    for (int k = 0; k < order; ++k)
    {
        const double p = 2.0 * std::numbers::pi * poleHz(random);
        std::vector<double> next(den.size() + 1, 0.0);

        for (std::size_t i = 0; i < den.size(); ++i)
        {
            // Multiplies the polynomial by (s + p), which puts a pole at -p, in the stable half
            // plane. With p = 2 and then 3, { 1 } becomes { 2, 1 } and then { 6, 5, 1 }.
            next[i] += p * den[i];
            next[i + 1] += den[i];
        }

        den = std::move(next);
    }

    Coefficients mixedA {}, mixedB {};

    for (int k = 0; k <= order; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        mixedA[i] = den[i];
        // Scaled by the matching denominator entry, because the entries differ by many powers of
        // ten and an unscaled numerator would leave just one power with any influence.
        mixedB[i] = numerator(random) * den[i];
    }

    return { { "butterworthLowPass", { A, lowB } },
             { "butterworthHighPass", { A, highB } },
             { "mixed", { mixedA, mixedB } } };
}

class BilinearTransformOrders : public testing::TestWithParam<int>
{
};

TEST_P(BilinearTransformOrders, DigitalResponseIsTheAnalogOneAtTheMappedFrequency)
{
    const int order = GetParam();
    // A single polynomial of high order with poles close to z = 1 loses about a decade of precision per order.
    const double tolerance = std::pow(10.0, order - 10.0);

    for (const auto& [name, prototype] : prototypesOfOrder(order))
        for (float sampleRate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        {
            const auto& [A, B] = prototype;
            const auto d = design(sampleRate, A, B, order);
            EXPECT_NEAR(d.a[0], 1.0, 1e-15);

            // The highest probe stays below half the sample rate, which the transform maps to
            // infinite analog frequency.
            for (double hz : { 20.0, 100.0, 1000.0, 3000.0, 8000.0, 15000.0, 0.45 * sampleRate })
            {
                const double w = radiansPerSample(hz, sampleRate);
                const auto analog = analogResponse(A.data(), B.data(), order, bilinearAnalogFrequency(w, sampleRate));
                const auto digital = digitalResponse(d.a.data(), d.b.data(), order, w);
                // Relative, except far down in a stop band, where the cancelling coefficients leave rounding
                // noise far below the pass band.
                const double error = std::abs(digital - analog) / std::max(std::abs(analog), 1e-3);
                ASSERT_LT(error, tolerance) << name << " at " << sampleRate << " Hz, " << hz << " Hz";
            }
        }
}

TEST_P(BilinearTransformOrders, DcAndNyquistGainsAreTheAnalogEndValues)
{
    const int order = GetParam();
    std::mt19937 random(42u + static_cast<unsigned>(order));
    std::uniform_real_distribution<double> positive(0.1, 2.0);
    Coefficients A {}, B {};

    for (int k = 0; k <= order; ++k)
    {
        // The factor 1e-4 per power offsets the 2 x 44100 = 88200 per power that the transform
        // brings in, so neighbouring terms differ by about 8.8 and each one still matters.
        A[static_cast<std::size_t>(k)] = positive(random) * std::pow(1e-4, k);
        B[static_cast<std::size_t>(k)] = positive(random) * std::pow(1e-4, k);
    }

    const auto d = design(44100.0f, A, B, order);
    double dcNum = 0.0, dcDen = 0.0, nyNum = 0.0, nyDen = 0.0;

    for (int k = 0; k <= order; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        // DC is z = 1, where the coefficients simply add up; Nyquist is z = -1, where odd ones
        // change sign. These points map to s = 0 and s = infinity, leaving the ratio of the lowest
        // and of the highest analog coefficients.
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        dcNum += d.b[i];
        dcDen += d.a[i];
        nyNum += sign * d.b[i];
        nyDen += sign * d.a[i];
    }

    const auto top = static_cast<std::size_t>(order);
    EXPECT_NEAR(dcNum / dcDen, B[0] / A[0], 1e-9 * B[0] / A[0]);
    EXPECT_NEAR(nyNum / nyDen, B[top] / A[top], 1e-6 * B[top] / A[top]);
}

class BilinearTransformReducibleOrders : public testing::TestWithParam<int>
{
};

TEST_P(BilinearTransformReducibleOrders, ZeroTopCoefficientsGiveTheLowerOrderDesignPadded)
{
    const int order = GetParam();

    const auto [A, B] = prototypesOfOrder(order - 1)[2].second; // top entry at order - 1, zero at order
    const auto lower = design(48000.0f, A, B, order - 1);
    const auto padded = design(48000.0f, A, B, order);

    // Transformed at the full order, numerator and denominator would share a factor (1 + 1/z).
    // Exact equality demands that this factor is absent, not merely cancelled in the response.
    EXPECT_EQ(padded.a, lower.a);
    EXPECT_EQ(padded.b, lower.b);
    EXPECT_EQ(padded.a[static_cast<std::size_t>(order)], 0.0);
}

const auto orderName = [](const auto& order) { return "Order" + std::to_string(order.param); };

// The upper bound of Range is exclusive: orders 1 to 7 here, and 2 to 7 below, where a lower order
// must exist.
INSTANTIATE_TEST_SUITE_P(Orders, BilinearTransformOrders, testing::Range(1, 8), orderName);
INSTANTIATE_TEST_SUITE_P(Orders, BilinearTransformReducibleOrders, testing::Range(2, 8), orderName);

TEST(BilinearTransformTest, FirstOrderHasTheClosedForm)
{
    const float sampleRate = 44100.0f;
    const double c = 2.0 * sampleRate;
    const double A[] { 3.0, 0.002 }, B[] { 5.0, 0.0 };
    double a[2], b[2];
    bilinearTransform<1>(sampleRate, A, B, a, b);

    // With s = c (1 - 1/z) / (1 + 1/z), c x A[1] is 176.4 and norm 179.4, so a[1] is about -0.967
    // and both b entries about 0.0279.
    const double norm = A[0] + c * A[1];
    EXPECT_DOUBLE_EQ(a[0], 1.0);
    EXPECT_DOUBLE_EQ(a[1], (A[0] - c * A[1]) / norm);
    EXPECT_DOUBLE_EQ(b[0], B[0] / norm);
    EXPECT_DOUBLE_EQ(b[1], B[0] / norm);
}

TEST(BilinearTransformTest, PureGainGivesAFlatFilter)
{
    const double A[] { 4.0, 0.0, 0.0, 0.0 }, B[] { 2.0, 0.0, 0.0, 0.0 };
    double a[4], b[4];
    bilinearTransform<3>(96000.0f, A, B, a, b);

    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(b[0], 0.5);

    for (int k = 1; k < 4; ++k)
    {
        EXPECT_EQ(a[k], 0.0);
        EXPECT_EQ(b[k], 0.0);
    }
}

TEST(BilinearTransformTest, RunTimeOrderSelectsTheSameDesignAndIgnoresUnknownOrders)
{
    const auto [A, B] = prototypesOfOrder(5)[0].second;
    Coefficients a {}, b {};
    bilinearTransform<5>(44100.0f, A.data(), B.data(), a.data(), b.data());

    const auto d = design(44100.0f, A, B, 5);
    EXPECT_EQ(d.a, a);
    EXPECT_EQ(d.b, b);

    Coefficients untouched {};
    // Any write shows against the sevens. One array serves as both outputs, and order maxOrder + 1
    // would need an entry more than it has.
    untouched.fill(7.0);
    auto copy = untouched;
    bilinearTransform(44100.0f, A.data(), B.data(), copy.data(), copy.data(), maxOrder + 1);
    bilinearTransform(44100.0f, A.data(), B.data(), copy.data(), copy.data(), 0);
    EXPECT_EQ(copy, untouched);
}
} // namespace
