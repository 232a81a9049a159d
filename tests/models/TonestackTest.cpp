/*
 * Checks tone stack filters at two levels: the analog coefficients in ascending powers of s, and
 * the digital coefficients designed from them for a sample rate. Most tests follow one path: build
 * a stack, move knobs with setParameter, then read the coefficients back, since moving a knob
 * redesigns the filter in place. Earlier designs are therefore copied before the next knob move.
 * Reference tables pin absolute values, the tests for single stacks pin switches, zeros and DC
 * behaviour, and the suites fed from test::allStacks() run the same rules over whole groups of
 * stacks. Those groups are partly chosen by matching stack names, so a new entry in that list can
 * join a suite without any edit here.
 */
#include "dsp/FilterResponse.h"
#include "models/AllStacks.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"
#include "models/tonestacks/PotentiometerTaper.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace
{

using namespace Ferrox;
using Ferrox::test::FilterUnderTest;

// Sums the polynomial from the constant term upward, carrying the running power of s along. For
// example, { 1, 2, 3 } at s = 2 gives 1 + 4 + 12 = 17. An empty list gives 0.
std::complex<double> evaluate(const std::vector<double>& coefficients, std::complex<double> s)
{
    std::complex<double> sum = 0.0, power = 1.0;

    for (double c : coefficients)
    {
        sum += c * power;
        power *= s;
    }

    return sum;
}

//==============================================================================
// Reference rows: coefficients divided by a[0], b[0] = 0, to six significant figures.

struct ReferenceRow
{
    std::string name;
    std::function<std::unique_ptr<FilterUnderTest>()> make;
    // Position in the list is the parameter index. Parameters past the end of the list keep the
    // value the stack starts with.
    std::vector<float> knobs;
    // Starts at a[1], because a[0] is 1 after the division; b likewise starts at b[1]. Both lists
    // must have the same length, since the test walks them with one index.
    std::vector<double> a;
    std::vector<double> b;
};

template <typename F, typename... Args>
std::function<std::unique_ptr<FilterUnderTest>()> maker(Args... args)
{
    // The arguments are captured by value, so the constructor can run long after maker has
    // returned. Each call of the result builds a fresh filter, which keeps tests from sharing
    // state.
    return [=] { return Ferrox::test::makeUnderTest<F>(args...); };
}

std::vector<ReferenceRow> referenceRows()
{
    auto half = [](int n) { return std::vector<float>(static_cast<std::size_t>(n), 0.5f); };
    // The centre rows put every knob at 0.5, so they can't show two knobs with the same law being
    // swapped. The turned rows use unequal positions and do show it.
    return {
        { "MarshallJTM45",
          maker<MarshallJTM45Tonestack>(0.0, 44100.0f),
          half(3),
          { 0.00647165, 5.63579e-06, 3.47303e-10 },
          { 0.00372564, 1.30654e-06, 2.0428e-10 } },
        { "MarshallSL100",
          maker<MarshallSL100Tonestack>(0.0, 44100.0f),
          half(3),
          { 0.00554907, 4.16774e-06, 4.25256e-10 },
          { 0.00378631, 1.54182e-06, 2.67778e-10 } },
        { "RockerverbClean",
          maker<OrangeRockerverbCleanTonestack>(0.0, 44100.0f),
          half(2),
          { 0.00548605, 1.95202e-06, 2.42142e-11 },
          { 0.000516272, 8.14632e-08, 6.95593e-12 } },
        { "RockerverbDirty",
          maker<OrangeRockerverbDirtyTonestack>(0.0, 44100.0f),
          half(4),
          { 0.00406753, 2.49521e-06, 2.50812e-10 },
          { 7.00757e-05, 2.98194e-08, 5.45137e-12 } },
        { "MesaRed",
          maker<MesaDualRectifier2ChRedTonestack>(0.0, 44100.0f),
          half(5),
          { 0.00524548, 5.53901e-06, 1.58367e-09, 9.2719e-14 },
          { 0.000362479, 1.95925e-07, 4.7898e-11, 3.11326e-15 } },
        { "MesaOrange",
          maker<MesaDualRectifier2ChOrangeTonestack>(0.0, 44100.0f),
          half(6),
          { 0.00406109, 3.05538e-06, 6.27379e-10, 2.94313e-14, 1.70452e-19 },
          { 0.000855968, 3.90596e-07, 8.13984e-11, 4.30115e-15, 2.53578e-20 } },
        { "PVCentre",
          maker<PVTonestack>(44100.0f),
          half(5),
          { 0.00817397, 1.33548e-05, 6.30589e-09, 5.52287e-13 },
          { 3.17222e-05, 3.21903e-08, 1.12813e-11, 1.48485e-15 } },
        { "PVTurned",
          maker<PVTonestack>(44100.0f),
          { 0.3f, 0.7f, 0.2f, 0.9f, 0.5f },
          { 0.00678319, 8.85342e-06, 3.62338e-09, 3.1513e-13 },
          { 8.10632e-05, 8.11504e-08, 2.55244e-11, 2.48656e-15 } },
        { "SoldanoCentre",
          maker<SoldanoSLO100Tonestack>(0.0, 44100.0f),
          half(6),
          { 0.00477413, 3.3402e-06, 3.23151e-10, 2.27581e-15, 4.67093e-22 },
          { 0.000201318, 8.34912e-08, 1.59735e-11, 4.8389e-17, 3.49574e-24 } },
        { "SoldanoTurned",
          maker<SoldanoSLO100Tonestack>(0.0, 44100.0f),
          { 0.8f, 0.3f, 0.6f, 0.5f, 0.4f, 0.7f },
          { 0.00965917, 9.8809e-06, 9.5834e-10, 6.08653e-15, 1.18433e-21 },
          { 0.00044672, 1.47601e-07, 4.12905e-11, 1.25711e-16, 9.08279e-24 } },
        { "HiwattCentre",
          maker<HiwattCustom100DR103Tonestack>(0.0, 44100.0f),
          half(5),
          { 0.0120259, 1.57257e-05, 5.05869e-09, 3.39576e-13, 5.96558e-18 },
          { 0.000599795, 6.00698e-07, 3.01949e-10, 4.68744e-14, 1.27342e-18 } },
        { "HiwattTurned",
          maker<HiwattCustom100DR103Tonestack>(0.0, 44100.0f),
          { 0.8f, 0.2f, 0.7f, 0.3f, 0.5f },
          { 0.0190886, 5.20701e-05, 1.78496e-08, 8.47084e-13, 9.42308e-18 },
          { 0.00143292, 9.60587e-07, 4.06495e-10, 1.01219e-13, 1.61962e-18 } },
    };
}

class TonestackReferenceTest : public testing::TestWithParam<ReferenceRow>
{
};

// Compares ratios with 1 instead of differences, because the coefficients run from about 1e-2 down
// to 1e-24 and no single absolute tolerance would fit them.
TEST_P(TonestackReferenceTest, ReproducesTheReferenceCoefficients)
{
    const auto& row = GetParam();
    auto stack = row.make();

    for (std::size_t p = 0; p < row.knobs.size(); ++p)
        stack->setParameter(static_cast<int>(p), row.knobs[p]);

    const auto A = stack->analogDenominator();
    const auto B = stack->analogNumerator();
    // Must stop the test on a mismatch: the loop below indexes the row's lists by the size of A
    // and would read past their end.
    ASSERT_EQ(A.size(), row.a.size() + 1);
    EXPECT_EQ(B[0], 0.0);

    for (std::size_t k = 1; k < A.size(); ++k)
    {
        // Dividing by A[0] removes the overall scale, which is free in a ratio of polynomials. The
        // tolerance matches six printed figures: rounding 1.18433 can be off by 0.000005, a
        // relative error of about 4.2e-6, and the worst case, near 1.00000, is 5e-6.
        EXPECT_NEAR(A[k] / A[0] / row.a[k - 1], 1.0, 5e-6) << "a[" << k << "]";
        EXPECT_NEAR(B[k] / A[0] / row.b[k - 1], 1.0, 5e-6) << "b[" << k << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TonestackReferenceTest, testing::ValuesIn(referenceRows()), rowName);

TEST(MarshallJTM45TonestackTest, FirstNumeratorCoefficientFollowsTheLegs)
{
    // With a[0] scaled to 2000000.1 + Tl + Bl + Ml: b[1] = 0.000540000027 Tl + 0.088540004427 Ml + 0.044540002227 Bl.
    MarshallJTM45Tonestack stack(0.0, 48000.0f);

    for (const auto& knobs : { std::vector<float> { 0.5f, 0.5f, 0.5f }, { 0.1f, 0.9f, 0.3f }, { 0.8f, 0.2f, 0.95f } })
    {
        for (int p = 0; p < 3; ++p)
            stack.setParameter(p, knobs[static_cast<std::size_t>(p)], true);

        // Parameter order is bass, middle, treble, and only the bass value goes through the audio
        // law.
        const float b = audioTaper(knobs[0]), m = linearTaper(knobs[1]), t = linearTaper(knobs[2]);
        // The part of the middle pot not in ml is added to bl, so the two shares always make up 25
        // kOhm. With m = 0.9, ml is 22500 and bl gains 2500.
        const double tl = t * 250e3, ml = m * 25e3, bl = b * 1e6 + (1.0f - m) * 25e3;
        // Brings the design to the scaling in which a[0] equals the sum of the resistances, so
        // b[1] can be compared with the formula directly, whatever common factor the stack itself
        // uses.
        const double scale = (2000000.1 + tl + bl + ml) / stack.analogDenominator()[0];
        EXPECT_NEAR(stack.analogNumerator()[1] * scale /
                        (0.000540000027 * tl + 0.088540004427 * ml + 0.044540002227 * bl),
                    1.0, 1e-9);
    }
}

//==============================================================================
// The general stacks: level mix-in, DC behaviour, variants.

template <typename Stack>
class GeneralTonestackTest : public testing::Test
{
};

using GeneralStacks = testing::Types<FMVTonestack, BaxandallTonestack, PVTonestack>;
// A type added here needs a constructor taking just the sample rate, a levelIndex and levelGain,
// and a digital filter of order four, because the shared tests rely on these.
TYPED_TEST_SUITE(GeneralTonestackTest, GeneralStacks);

// Level may touch the numerator only, so both denominators must stay bit for bit the same. An end
// position multiplies the numerator by 10^(36/20), about 63.1, or by its inverse, about 0.0158.
TYPED_TEST(GeneralTonestackTest, LevelScalesTheNumeratorByThirtySixDecibelsEachWay)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        TypeParam stack(rate);
        // Plain auto makes copies here. References could follow the stack through the redesigns
        // below and the comparisons would then prove nothing.
        const auto centreA = stack.analogDenominator();
        const auto centreB = stack.analogNumerator();
        const auto centreDigitalA = stack.digitalDenominator();

        EXPECT_EQ(stack.levelGain(0.5f), 1.0);

        for (const auto& [level, db] : { std::pair { 0.0f, -36.0 }, std::pair { 1.0f, 36.0 } })
        {
            stack.setParameter(TypeParam::levelIndex, level, true);
            EXPECT_EQ(stack.analogDenominator(), centreA);
            EXPECT_EQ(stack.digitalDenominator(), centreDigitalA);

            // The tolerance scales with each coefficient, so tiny high-order terms are checked as
            // strictly as large ones. A zero coefficient leaves only 1e-300, so it has to stay
            // zero in practice.
            for (std::size_t k = 0; k < centreB.size(); ++k)
                EXPECT_NEAR(stack.analogNumerator()[k], centreB[k] * std::pow(10.0, db / 20.0),
                            1e-12 * std::abs(centreB[k]) + 1e-300);

            const double w = test::radiansPerSample(1000.0, rate);
            const auto response =
                test::digitalResponse(stack.digitalDenominator().data(), stack.digitalNumerator().data(), 4, w);
            // The response at the end position has to be taken before this line, which redesigns
            // the same stack. Going back to the centre gives the reference response.
            stack.setParameter(TypeParam::levelIndex, 0.5f, true);
            const auto centre =
                test::digitalResponse(stack.digitalDenominator().data(), stack.digitalNumerator().data(), 4, w);
            // The denominators are equal, so they cancel in the ratio and one frequency is enough
            // to read the gain.
            EXPECT_NEAR(20.0 * std::log10(std::abs(response) / std::abs(centre)), db, 1e-9);
        }
    }
}

// The analog network knows nothing of the sample rate, so its coefficients must match exactly,
// while the digital ones must move. Knob 0 is moved first, so the rate change also has to keep a
// knob position.
TYPED_TEST(GeneralTonestackTest, RateChangeRedesignsFromTheSameAnalogCoefficients)
{
    TypeParam stack(44100.0f);
    stack.setParameter(0, 0.3f, true);
    const auto analogA = stack.analogDenominator();
    const auto analogB = stack.analogNumerator();
    const auto digitalA = stack.digitalDenominator();

    stack.setSampleRate(96000.0f);
    EXPECT_EQ(stack.analogDenominator(), analogA);
    EXPECT_EQ(stack.analogNumerator(), analogB);
    EXPECT_NE(stack.digitalDenominator(), digitalA);
}

TEST(FMVTonestackTest, BlocksDCAtEveryVariantWhileTheBaxandallPassesIt)
{
    FMVTonestack fmv(48000.0f);

    for (int variant : { 0, 1, 2, 3, 4, 6, 7 })
    {
        fmv.setComponentValues(variant);
        EXPECT_EQ(fmv.analogNumerator()[0], 0.0) << variant;
        const auto& b = fmv.digitalNumerator();
        // At DC z is 1, so the digital numerator is just the sum of its coefficients. An analog
        // b[0] of zero has to show up as a zero sum here, apart from rounding.
        EXPECT_NEAR(b[0] + b[1] + b[2] + b[3] + b[4], 0.0, 1e-12) << variant;
    }

    BaxandallTonestack baxandall(48000.0f);
    const auto& a = baxandall.digitalDenominator();
    const auto& b = baxandall.digitalNumerator();
    // Here the full ratio is needed, since a non-zero sum means little without the denominator.
    // The limit of 1e-3 is -60 dB.
    EXPECT_GT(std::abs((b[0] + b[1] + b[2] + b[3] + b[4]) / (a[0] + a[1] + a[2] + a[3] + a[4])), 1e-3);
}

// A variant number does two things: it picks components and it picks tapers. Going from 3 to the
// unknown 9 keeps the 3 components but drops the treble taper from 1 to 0, and getVariant still
// reports 9.
TEST(FMVTonestackTest, UnknownVariantKeepsTheComponentsAndResetsTheTapers)
{
    FMVTonestack stack(44100.0f);
    stack.setComponentValues(3);
    EXPECT_EQ(stack.getTrebleTaper(), 1);
    EXPECT_EQ(stack.getComponents().bassCapacitance, 4.4000000000000004e-8);
    const auto designed = stack.analogDenominator();

    stack.setComponentValues(9);
    EXPECT_EQ(stack.getVariant(), 9);
    EXPECT_EQ(stack.getComponents().slopeResistance, 33e3);
    EXPECT_EQ(stack.getComponents().treblePot, 500e3);
    EXPECT_EQ(stack.getBassTaper(), 1);
    EXPECT_EQ(stack.getMiddleTaper(), 0);
    EXPECT_EQ(stack.getTrebleTaper(), 0);
    EXPECT_EQ(stack.getVolumeTaper(), 1);
    // Same components, only the treble law changed: at treble 0.5 the designs differ.
    EXPECT_NE(stack.analogDenominator(), designed);

    // Going between two known variants replaces both parts: the treble taper falls to 0 and the
    // bass capacitor changes from 44 nF to 22 nF.
    stack.setComponentValues(3);
    stack.setComponentValues(1);
    EXPECT_EQ(stack.getTrebleTaper(), 0);
    EXPECT_EQ(stack.getComponents().bassCapacitance, 2.2000000000000002e-8);
}

TEST(FMVTonestackTest, VariantTwoMiddleLegStaysBelowTenKiloOhm)
{
    // Bass at its end: the middle leg is (0.995 P_bass + m P_mid) across 10 kOhm, just under 10 kOhm; the network
    // test covers the response, here the design must stay finite and DC-free at that end.
    FMVTonestack stack(44100.0f);
    stack.setComponentValues(2);
    stack.setParameter(FMVTonestack::bassIndex, 0.0f, true);

    for (double c : stack.digitalNumerator())
        EXPECT_TRUE(std::isfinite(c));

    EXPECT_EQ(stack.analogNumerator()[0], 0.0);
}

//==============================================================================
// Named stacks: switches, unused parameters, fixed zeros.

void expectSameDesign(FilterUnderTest& a, FilterUnderTest& b)
{
    // Exact equality is intended: equal settings run the same arithmetic. A NaN coefficient also
    // fails, because NaN never equals itself.
    EXPECT_EQ(a.digitalDenominator(), b.digitalDenominator());
    EXPECT_EQ(a.digitalNumerator(), b.digitalNumerator());
}

// Parameter 5 is a switch with its threshold at 0.5: from 0.5 up only parameter 4 counts, below it
// only parameter 3. The 0.49 and 0.5 pairs pin both sides of that edge.
TEST(NamedTonestackTest, SoldanoChannelSelectPicksOneOfTheTwoVolumes)
{
    auto soldano = test::makeUnderTest<SoldanoSLO100Tonestack>(0.0, 44100.0f);
    // The lambda returns a copy. Both sides of each comparison use the same filter, so a reference
    // would make the two results one and the same.
    auto design = [&](float p3, float p4, float p5)
    {
        soldano->setParameter(3, p3);
        soldano->setParameter(4, p4);
        soldano->setParameter(5, p5);
        return soldano->digitalNumerator();
    };

    EXPECT_EQ(design(0.2f, 0.7f, 0.5f), design(0.9f, 0.7f, 0.5f));
    EXPECT_NE(design(0.2f, 0.7f, 0.5f), design(0.2f, 0.3f, 0.5f));
    EXPECT_EQ(design(0.2f, 0.7f, 0.49f), design(0.2f, 0.1f, 0.49f));
    EXPECT_NE(design(0.2f, 0.7f, 0.49f), design(0.6f, 0.7f, 0.49f));
    // Both calls select a volume of 0.4, one through each channel, so the two volume controls must
    // follow the same law.
    EXPECT_EQ(design(0.4f, 0.9f, 0.49f), design(0.1f, 0.4f, 0.5f));
}

// With parameter 5 at 0.5 or above, parameter 4 has no effect; below that it does.
TEST(NamedTonestackTest, MesaOrangeBypassOverridesTheShuntSwitchAndKeepsOrderFive)
{
    auto orange = test::makeUnderTest<MesaDualRectifier2ChOrangeTonestack>(0.0, 48000.0f);
    auto design = [&](float p4, float p5)
    {
        orange->setParameter(4, p4);
        orange->setParameter(5, p5);
        return orange->digitalDenominator();
    };

    EXPECT_EQ(design(0.0f, 0.5f), design(1.0f, 0.5f));
    EXPECT_NE(design(0.0f, 0.49f), design(0.5f, 0.49f));
    EXPECT_NE(design(0.5f, 0.49f), design(0.5f, 0.5f));

    // The common factor (1 + 6.7240082e-6 s) stays: a pole and a zero at s = -1 / 6.7240082e-6.
    const std::complex<double> s(-1.0 / 6.7240082e-6, 0.0);
    // To tell a root from a merely small value, each polynomial is compared with itself 1% further
    // out, where the common factor is -0.01. A ratio under 1e-6 places the root to within roughly
    // 1e-8 of the expected s, near -148721 rad/s.
    const auto A = orange->analogDenominator();
    const auto B = orange->analogNumerator();
    EXPECT_NE(A[5], 0.0);
    EXPECT_LT(std::abs(evaluate(A, s)) / std::abs(evaluate(A, s * 1.01)), 1e-6);
    EXPECT_LT(std::abs(evaluate(B, s)) / std::abs(evaluate(B, s * 1.01)), 1e-6);
}

// Parameter 4 of these two stacks is accepted but doesn't enter the design, so 0.9 and 0.5 must
// give identical coefficients.
TEST(NamedTonestackTest, StoredOnlyParametersChangeNothing)
{
    for (auto make : { std::function<std::unique_ptr<FilterUnderTest>()>(maker<FenderTwinTonestack>(0.0, 44100.0f)),
                       maker<HiwattCustom100DR103Tonestack>(0.0, 44100.0f) })
    {
        auto turned = make();
        auto centre = make();
        turned->setParameter(4, 0.9f);
        centre->setParameter(4, 0.5f);
        expectSameDesign(*turned, *centre);
    }
}

TEST(NamedTonestackTest, HiwattVolumeMovesOnlyTheGain)
{
    HiwattCustom100DR103Tonestack stack(0.0, 44100.0f);
    stack.setParameter(3, 0.8f, true);
    // Copies, because the next setParameter redesigns the stack in place. This one holds the
    // denominator and loudB the numerator.
    const auto loud = std::vector<double>(stack.digitalDenominator().begin(), stack.digitalDenominator().end());
    const auto loudB = std::vector<double>(stack.digitalNumerator().begin(), stack.digitalNumerator().end());

    stack.setParameter(3, 0.0f, true);
    const std::vector<double> quietB(stack.digitalNumerator().begin(), stack.digitalNumerator().end());

    for (std::size_t k = 0; k < loud.size(); ++k)
        EXPECT_NEAR(stack.digitalDenominator()[k], loud[k], 1e-9 * (1.0 + std::abs(loud[k])));

    // At 0 the lower leg keeps 1 ohm: small, not silent, and the same shape.
    const double ratio = quietB[1] / loudB[1];
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 1e-4);

    // The ratio from coefficient 1 must hold for the later ones too: a common factor changes the
    // gain, whereas unequal factors would move the zeros.
    for (std::size_t k = 1; k < quietB.size(); ++k)
        EXPECT_NEAR(quietB[k] / loudB[k], ratio, 1e-6 * ratio);
}

TEST(NamedTonestackTest, FixedZerosStayWhereTheNetworkPutsThem)
{
    // PV: the input shunt (47000.01 ohm, 10 nF); Soldano: the two output load branches.
    PVTonestack pv(44100.0f);
    SoldanoSLO100Tonestack soldano(0.0, 44100.0f);

    for (float knob : { 0.1f, 0.5f, 0.9f })
    {
        // Stops at index 3, so the level of the PV stack, its last parameter, isn't moved. The two
        // stacks are turned in opposite directions.
        for (int p = 0; p < 4; ++p)
        {
            pv.setParameter(p, knob, true);
            soldano.setParameter(p, 1.0f - knob, true);
        }

        const std::vector<double> pvB(pv.analogNumerator().begin(), pv.analogNumerator().end());
        const std::vector<double> soldanoB(soldano.analogNumerator().begin(), soldano.analogNumerator().end());
        // 47000.01 ohm times 10 nF is 0.47 ms, which puts the zero near -2128 rad/s. It must stay
        // there at each knob position tried.
        const std::complex<double> pvZero(-1.0 / (47000.01 * 10e-9), 0.0);
        EXPECT_LT(std::abs(evaluate(pvB, pvZero)) / std::abs(evaluate(pvB, pvZero * 1.01)), 1e-6);

        for (double tau : { 62259.98142702 * 48.23739134022e-12, 18719.43774417 * 3.955887172047e-12 })
        {
            const std::complex<double> zero(-1.0 / tau, 0.0);
            EXPECT_LT(std::abs(evaluate(soldanoB, zero)) / std::abs(evaluate(soldanoB, zero * 1.01)), 1e-6);
        }
    }
}

// The first constructor argument is the source resistance in ohms. It must leave a[0] and the
// numerator exactly as they are and raise a[1].
TEST(NamedTonestackTest, DriftwoodCleanDenominatorLosesTheSourceTermsAtZeroOhm)
{
    DriftwoodPurpleNightmareCleanTonestack zero(0.0, 44100.0f), loaded(10e3, 44100.0f);
    EXPECT_EQ(zero.analogDenominator()[0], loaded.analogDenominator()[0]);
    EXPECT_LT(zero.analogDenominator()[1], loaded.analogDenominator()[1]);
    EXPECT_EQ(zero.analogNumerator(), loaded.analogNumerator());
}

TEST(NamedTonestackTest, NoNamedStackPassesDCAndTwoHaveADoubleZeroThere)
{
    for (const auto& stack : test::allStacks())
    {
        // Leaves out the general stacks and the circuits that aren't amp stacks. A new entry in
        // the list that may pass DC has to be excluded here as well.
        const bool named = stack.name != "FMV" && stack.name != "Baxandall" && stack.name != "PV" &&
                           stack.name.find("Precision") == std::string::npos && stack.name != "Klon" &&
                           stack.name.find("M109") == std::string::npos &&
                           stack.name.find("OD808") == std::string::npos && stack.name != "TCIntegratedPreamp" &&
                           stack.name != "Tech21BassDriver" && stack.name.find("Xotic") == std::string::npos;

        if (!named)
            continue;

        auto filter = stack.make(44100.0f);

        // Spreads the knobs over 0.2, 0.35, 0.5 and so on, so a zero b[1] can't be blamed on knobs
        // all resting at one end.
        for (int p = 0; p < stack.numParameters; ++p)
            filter->setParameter(p, 0.2f + 0.15f * static_cast<float>(p));

        const auto B = filter->analogNumerator();
        EXPECT_EQ(B[0], 0.0) << stack.name;

        // With b[0] and b[1] both zero the numerator starts at s squared, which is the double zero
        // at DC.
        if (stack.name == "DiezelHerbertCh2" || stack.name == "DriftwoodLead")
            EXPECT_EQ(B[1], 0.0) << stack.name;
        else
            EXPECT_NE(B[1], 0.0) << stack.name;
    }
}

//==============================================================================
// Every stack and circuit: positions outside 0..1 act as the nearest end, no design is ever non-finite, and
// a redesign allocates nothing.

struct AnyRow
{
    std::string name;
    test::AnyStack stack;
};

std::vector<AnyRow> anyRows()
{
    std::vector<AnyRow> rows;

    for (const auto& stack : test::allStacks())
        rows.push_back({ stack.name, stack });

    return rows;
}

class EveryStackTest : public testing::TestWithParam<AnyRow>
{
};

TEST_P(EveryStackTest, PositionsOutsideTheRangeActAsTheNearestEnd)
{
    const auto& stack = GetParam().stack;
    // NaN needs its own case: it compares false with everything, so an ordinary clamp lets it
    // through. It is expected to act as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto& [outside, end] : { std::pair { -0.5f, 0.0f }, std::pair { 1.7f, 1.0f }, std::pair { nan, 0.0f },
                                        std::pair { std::numeric_limits<float>::infinity(), 1.0f } })
    {
        for (int p = 0; p < stack.numParameters; ++p)
        {
            // A fresh pair for each parameter leaves the other knobs at their starting values, so
            // a failure points to this one parameter.
            auto a = stack.make(44100.0f);
            auto b = stack.make(44100.0f);
            a->setParameter(p, outside);
            b->setParameter(p, end);
            expectSameDesign(*a, *b);
        }
    }
}

TEST_P(EveryStackTest, EveryKnobCornerDesignsAFiniteStableFilter)
{
    const auto& stack = GetParam().stack;
    // One corner for each on/off pattern of the knobs, so six parameters give 64. Each added
    // parameter doubles the running time of this test.
    const int corners = 1 << stack.numParameters;

    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto filter = stack.make(rate);

        for (int corner = 0; corner < corners; ++corner)
        {
            // Bit p of the corner number sets knob p: corner 5, binary 101, turns knobs 0 and 2
            // fully up and the others fully down.
            for (int p = 0; p < stack.numParameters; ++p)
                filter->setParameter(p, (corner >> p) & 1 ? 1.0f : 0.0f);

            for (double c : filter->digitalDenominator())
                ASSERT_TRUE(std::isfinite(c)) << "corner " << corner;
            for (double c : filter->digitalNumerator())
                ASSERT_TRUE(std::isfinite(c)) << "corner " << corner;

            std::vector<double> impulse(static_cast<std::size_t>(rate), 0.0);
            impulse[0] = 1.0;
            // The filter is reused for the next corner, so without the reset the state left by the
            // previous one would mix into this impulse response.
            filter->reset();
            filter->process(impulse.data(), impulse.data(), static_cast<int>(impulse.size()));
            // After one second a stable filter has died away, while an unstable one has grown. Two
            // neighbouring samples are added because a single sample of an oscillation may happen
            // to fall near zero.
            const double tail = std::abs(impulse.back()) + std::abs(impulse[impulse.size() - 2]);
            ASSERT_TRUE(std::isfinite(tail)) << "corner " << corner;
            EXPECT_LT(tail, 1e-6) << "corner " << corner;
        }
    }
}

TEST_P(EveryStackTest, RedesignAllocatesNothing)
{
    auto filter = GetParam().stack.make(48000.0f);
    // Created after the filter, so building the filter isn't counted and only the parameter
    // changes are.
    test::AllocationCounter counter;

    for (int p = 0; p < GetParam().stack.numParameters; ++p)
        filter->setParameter(p, 0.3f);

    EXPECT_EQ(counter.getNumAllocations(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, EveryStackTest, testing::ValuesIn(anyRows()), rowName);

//==============================================================================
// The amp stacks are passive RC networks driven by a voltage source: at no knob setting and no frequency does
// the output exceed the input. This also guards the written-out polynomials, for which no network is given.

class PassiveStackTest : public testing::TestWithParam<AnyRow>
{
};

TEST_P(PassiveStackTest, NeverAmplifiesAnywhereInTheAudioBand)
{
    const auto& stack = GetParam().stack;
    // The fixed seed makes runs repeatable with one standard library; the distribution may give
    // other values with another. The generator isn't restarted for the second rate, so the two
    // rates see different knob settings.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> knob(0.0f, 1.0f);

    for (float rate : { 44100.0f, 96000.0f })
    {
        auto filter = stack.make(rate);
        // The general stacks' level (their last parameter) stays at 0 dB.
        const bool hasLevel = stack.name == "FMV" || stack.name == "Baxandall" || stack.name == "PV";
        // The level can add up to 36 dB, which would break the limit of 1 although the network
        // itself is passive.
        const int numKnobs = hasLevel ? stack.numParameters - 1 : stack.numParameters;

        for (int setting = 0; setting < 12; ++setting)
        {
            // Setting 0 turns every knob fully up; the other eleven are random.
            for (int p = 0; p < numKnobs; ++p)
                filter->setParameter(p, setting == 0 ? 1.0f : knob(random));

            const auto a = filter->digitalDenominator();
            const auto b = filter->digitalNumerator();
            double peak = 0.0;

            // Steps of 10% give 80 points from 10 Hz to about 18.6 kHz, below half the sample rate
            // at both rates.
            for (double hz = 10.0; hz < 20000.0; hz *= 1.1)
                peak = std::max(peak, std::abs(test::digitalResponse(a.data(), b.data(), filter->order(),
                                                                     test::radiansPerSample(hz, rate))));

            EXPECT_LE(peak, 1.0 + 1e-9) << "setting " << setting;
            // Catches a design that passes nothing. It also catches NaN responses: std::max keeps
            // the old peak when compared with NaN, so the peak would stay 0.
            EXPECT_GT(peak, 1e-7) << "setting " << setting;
        }
    }
}

// Unlike the DC test, this keeps the general stacks, whose level is left alone. A circuit that can
// amplify must be excluded here by name, or it will be held to a gain of at most 1.
std::vector<AnyRow> passiveRows()
{
    std::vector<AnyRow> rows;

    for (const auto& stack : test::allStacks())
        if (stack.name.find("Precision") == std::string::npos && stack.name.find("Klon") == std::string::npos &&
            stack.name.find("M109") == std::string::npos && stack.name.find("OD808") == std::string::npos &&
            stack.name.find("TC") == std::string::npos && stack.name.find("Tech21") == std::string::npos &&
            stack.name.find("Xotic") == std::string::npos)
            rows.push_back({ stack.name, stack });

    return rows;
}

INSTANTIATE_TEST_SUITE_P(AmpStacks, PassiveStackTest, testing::ValuesIn(passiveRows()), rowName);

} // namespace
