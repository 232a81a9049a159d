/*
 * Checks the tone and volume filter against an independent solution of the same circuit. Knob
 * values go through setKnobs into the filter, whose analog numerator and denominator are then
 * evaluated at points on the imaginary axis and divided, and the ratio must equal networkResponse
 * at the same points. The other tests look at the roots of the default design, the reach of the
 * loudness knob, when a design is deferred, and who is told after a sample rate change. A filter
 * has to be designed once, by computeCoefficients or an updating setParameter, before its arrays
 * are compared.
 */
#include "circuit_pedal/WayHugeSwollenPickleMKIIToneVolumeFilter.h"

#include "circuit_pedal/PolynomialRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <vector>

namespace
{
using Filter = FerroxLib::WayHugeSwollenPickleMKIIToneVolumeFilter;
using Complex = std::complex<double>;

struct Knobs
{
    // Declared in the order of the filter's parameter indexes 0 to 3, so brace lists in the tests
    // read in that order too.
    float voice, filter, scoop, loudness;
};

void setKnobs(Filter& filter, const Knobs& knobs)
{
    // The first three calls only store their value; the last one passes true, so the design is
    // made once with all four knobs in place.
    filter.setParameter(0, knobs.voice, false);
    filter.setParameter(1, knobs.filter, false);
    filter.setParameter(2, knobs.scoop, false);
    filter.setParameter(3, knobs.loudness, true);
}

Complex evaluate(const std::array<double, 7>& c, Complex s)
{
    Complex sum = 0.0;
    // Horner's scheme from the highest power down, with c[k] the coefficient of s^k.
    for (int k = 6; k >= 0; --k)
        sum = sum * s + c[std::size_t(k)];
    return sum;
}

// The network solved directly: nodal analysis of the tone stack (nodes P, X, L, H, W, O), times the inverting
// gain and the volume coupling.
Complex networkResponse(const Knobs& knobs, Complex s)
{
    const double v = knobs.voice, f = knobs.filter, c = knobs.scoop, l = knobs.loudness;
    // The two halves of each potentiometer. The added ohm keeps a half above zero at the end
    // stops, where the admittances below divide by it: v = 0 gives 1 and 500001 ohms.
    const double Rv1 = 500000.0 * v + 1.0, Rv2 = 500000.0 * (1.0 - v) + 1.0;
    const double Rf1 = 100000.0 * f + 1.0, Rf2 = 100000.0 * (1.0 - f) + 1.0;
    const double Rs = 50000.0 * c + 1500.0;
    const double Rl1 = 100000.0 * (1.0 - l) + 150.0, Rl2 = 100000.0 * l + 1.0;

    enum
    {
        P,
        X,
        L,
        H,
        W,
        O,
        // As the last enumerator this equals the number of nodes, 6, and is also the index of the
        // source column.
        n
    };
    std::array<std::array<Complex, n + 1>, n> Y {}; // last column: the source currents
    // Stamps an admittance between two nodes into the matrix. A negative b stands for ground,
    // which has no row, so only the diagonal of a is touched.
    const auto admit = [&](int a, int b, Complex y)
    {
        Y[a][a] += y;
        if (b >= 0)
        {
            Y[b][b] += y;
            Y[a][b] -= y;
            Y[b][a] -= y;
        }
    };

    admit(P, -1, 1.0 / Filter::RA);
    // The source with its series resistor is replaced by a current into P; the matching
    // conductance to ground was stamped just before.
    Y[P][n] += 1.0 / Filter::RA; // 1 V input through RA
    admit(P, X, s * 1.0e-6);
    admit(X, L, 1.0 / 33000.01);
    admit(L, -1, s * 100.0e-9);
    // A capacitor and resistor in series: impedances add before inverting, so s must not be zero.
    // The next branch joins the same two nodes and simply adds to this one.
    admit(X, H, 1.0 / (1.0 / (s * 3.3e-9) + Rv1));
    admit(X, H, 1.0 / (1.0 / (s * 33.0e-9) + Rv2));
    admit(H, -1, 1.0 / Rs);
    admit(L, W, 1.0 / Rf1);
    admit(W, H, 1.0 / Rf2);
    admit(W, O, s * 1.0e-6);
    admit(O, -1, 1.0 / 39950.7815565);

    // Gauss-Jordan elimination: each column is cleared in all other rows, leaving a diagonal
    // matrix that needs no back substitution.
    for (int col = 0; col < n; ++col)
    {
        // The row with the largest entry in this column is moved up, which avoids dividing by a
        // zero or very small pivot.
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(Y[r][col]) > std::abs(Y[pivot][col]))
                pivot = r;
        std::swap(Y[col], Y[pivot]);
        for (int r = 0; r < n; ++r)
            if (r != col)
            {
                // Taken before the inner loop, because its first step overwrites Y[r][col].
                const Complex factor = Y[r][col] / Y[col][col];
                for (int k = col; k <= n; ++k)
                    Y[r][k] -= factor * Y[col][k];
            }
    }

    const Complex vo = Y[O][n] / Y[O][O];
    const double Co = 4.7e-5, R0 = 10000.01, kappa = -6.4515768993;
    // The volume stage is a divider: Co, R0, Rl1 and Rl2 in series with the output across Rl2,
    // written with numerator and denominator multiplied by s Co.
    return kappa * vo * (s * Co * Rl2 / (1.0 + s * Co * (R0 + Rl1 + Rl2)));
}

class ToneVolumeNetworkTest : public ::testing::TestWithParam<Knobs>
{
};

TEST_P(ToneVolumeNetworkTest, CoefficientsMatchTheNetwork)
{
    Filter filter(48000.0f);
    setKnobs(filter, GetParam());
    const auto& A = filter.analogDenominator();
    const auto& B = filter.analogNumerator();

    EXPECT_NEAR(A[0], Filter::Q0, 1.0e-6);
    // Three exactly zero low coefficients mean a triple zero at s = 0, so the filter passes no DC.
    EXPECT_EQ(B[0], 0.0);
    EXPECT_EQ(B[1], 0.0);
    EXPECT_EQ(B[2], 0.0);
    for (double b : B)
        EXPECT_LE(b, 0.0);

    // Angular frequencies in radians per second. Zero is left out because the reference divides by
    // s.
    for (double w : { 0.5, 10.0, 200.0, 2000.0, 20000.0, 120000.0 })
    {
        const Complex s(0.0, w);
        const Complex expected = networkResponse(GetParam(), s);
        const Complex actual = evaluate(B, s) / evaluate(A, s);
        // The complex ratio is compared with 1, so both magnitude and phase must agree, relative
        // to the size of the response.
        EXPECT_LT(std::abs(actual / expected - 1.0), 1.0e-10) << "w = " << w;
    }
}

// Several sets put knobs at 0 or 1, where one half of a potentiometer shrinks to its end
// resistance.
INSTANTIATE_TEST_SUITE_P(KnobSettings, ToneVolumeNetworkTest,
                         ::testing::Values(Knobs { 0.5f, 0.5f, 0.5f, 0.5f }, Knobs { 0.0f, 0.5f, 0.5f, 0.5f },
                                           Knobs { 1.0f, 1.0f, 0.0f, 1.0f }, Knobs { 0.0f, 0.0f, 1.0f, 0.0f },
                                           Knobs { 0.25f, 0.8f, 0.1f, 0.7f }, Knobs { 0.9f, 0.05f, 0.6f, 0.3f }));

TEST(ToneVolumeFilterTest, DefaultPolesAndZerosAreTheNetworksOnes)
{
    Filter filter(44100.0f);
    filter.computeCoefficients();

    // Copies, not references: the root finder deflates the array it is given and would otherwise
    // alter the filter's own coefficients.
    auto A = filter.analogDenominator();
    auto B = filter.analogNumerator();
    Complex poles[6], zeros[6];
    FerroxLib::SeededRandom random;
    ASSERT_EQ(FerroxLib::findPolynomialRoots(A.data(), poles, 6, random), 6);
    ASSERT_EQ(FerroxLib::findPolynomialRoots(B.data(), zeros, 6, random), 6);

    std::vector<double> p, z;
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(poles[k].imag(), 0.0);
        EXPECT_EQ(zeros[k].imag(), 0.0);
        p.push_back(poles[k].real());
        z.push_back(zeros[k].real());
    }
    std::sort(p.begin(), p.end(), [](double a, double b) { return a > b; });
    std::sort(z.begin(), z.end(), [](double a, double b) { return a > b; });

    const double expectedPoles[] { -0.19316, -4.219, -15.86, -112.0, -381.0, -1108.0 };
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(p[std::size_t(k)], expectedPoles[k], 0.005 * std::abs(expectedPoles[k])) << k;

    const double expectedZeros[] { 0.0, 0.0, 0.0, -104.2, -1499.0, -2056.0 };
    // The small absolute term is needed for the three zeros at the origin, where a purely relative
    // tolerance would be zero.
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(z[std::size_t(k)], expectedZeros[k], 0.005 * std::abs(expectedZeros[k]) + 1.0e-12) << k;
}

// Rl1 + Rl2 is 100151 ohms at every loudness, so the denominator cannot move, while the numerator
// is proportional to Rl2.
TEST(ToneVolumeFilterTest, LoudnessScalesOnlyTheNumerator)
{
    Filter quiet(48000.0f), loud(48000.0f);
    setKnobs(quiet, { 0.3f, 0.6f, 0.2f, 0.0f });
    setKnobs(loud, { 0.3f, 0.6f, 0.2f, 1.0f });

    for (int k = 0; k <= 6; ++k)
    {
        EXPECT_NEAR(quiet.analogDenominator()[std::size_t(k)], loud.analogDenominator()[std::size_t(k)],
                    1.0e-13 * std::abs(loud.analogDenominator()[std::size_t(k)]));
        // Rl2 = 1 ohm against 100001 ohm.
        EXPECT_NEAR(quiet.analogNumerator()[std::size_t(k)] * 100001.0, loud.analogNumerator()[std::size_t(k)],
                    1.0e-12 * std::abs(loud.analogNumerator()[std::size_t(k)]));
    }
    // Without this the scaled comparison would also pass for a numerator of nothing but zeros.
    EXPECT_NE(quiet.analogNumerator()[6], 0.0);
}

TEST(ToneVolumeFilterTest, UpdateFalseDefersTheDesign)
{
    Filter filter(48000.0f);
    filter.computeCoefficients();
    // These are copies, so later changes inside the filter cannot reach them.
    const auto analog = filter.analogNumerator();
    const auto digital = filter.digitalNumerator();

    filter.setParameter(2, 0.9f, false);
    EXPECT_EQ(filter.analogNumerator(), analog);
    EXPECT_EQ(filter.digitalNumerator(), digital);

    filter.setParameter(0, 0.5f, true);
    EXPECT_NE(filter.analogNumerator(), analog);
}

// Counts notifications and keeps plain values from the last one, so no pointer to the filter's
// arrays outlives the call.
class CountingListener : public FerroxLib::BaseIIRFilter<double>::CoefficentsChangeListener
{
public:
    void coefficientsChanged(FerroxLib::BaseIIRFilter<double>&, const double* A, const double*, const double*,
                             const double*, int order) override
    {
        ++calls;
        lastA0 = A[0];
        lastOrder = order;
    }

    int calls = 0;
    double lastA0 = 0.0;
    int lastOrder = 0;
};

TEST(ToneVolumeFilterTest, RateChangeRedesignsAndNotifiesOnlyWhenTheRateDiffers)
{
    Filter filter(44100.0f);
    filter.computeCoefficients();
    CountingListener listener;
    // Added after the first design, so the count starts at zero and shows only what setSampleRate
    // triggers.
    filter.addCoefficientsChangeListener(&listener);
    const auto analog = filter.analogDenominator();
    const auto digital = filter.digitalDenominator();

    filter.setSampleRate(44100.0f);
    EXPECT_EQ(listener.calls, 0);

    filter.setSampleRate(96000.0f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.lastOrder, 6);
    EXPECT_EQ(listener.lastA0, Filter::Q0);
    // The circuit does not depend on the sample rate, so only the digital coefficients may change.
    EXPECT_EQ(filter.analogDenominator(), analog);
    EXPECT_NE(filter.digitalDenominator(), digital);
    EXPECT_NEAR(filter.digitalDenominator()[0], 1.0, 1.0e-15);
    // The listener is declared after the filter and is destroyed first, so it is taken off the
    // list while it still exists.
    filter.removeCoefficientsChangeListener(&listener);
}
} // namespace
