/*
 * Drives the factorizer that turns one high-order analog filter into a cascade of low-order
 * digital sections. Some tests feed it hand-picked coefficients through a scripted filter, others
 * the real tone network. A parameter or rate change only leaves a request; the next processBlock()
 * factorises it, switches the cascade and may start a crossfade from the old one. Many tests
 * therefore call processBlock(nullptr, nullptr, 0), which takes up a request without advancing any
 * audio. Results are checked through section coefficients, histories, counters, frequency
 * responses and output samples.
 */
#include "circuit_pedal/FilterFactorizerWrapper.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using Complex = std::complex<double>;
using Factorizer = FerroxLib::ToneVolumeFilterFactorizer;
using ToneFilter = FerroxLib::WayHugeSwollenPickleMKIIToneVolumeFilter;
using Coefficients = std::array<double, 7>;

// A filter whose analog arrays the test writes: every setParameter with update installs `next`.
class ScriptedFilter : public FerroxLib::ParametricIIRFilter<double, 6, 4, FerroxLib::TDFII, 0>
{
public:
    ScriptedFilter(float rate, Coefficients numerator, Coefficients denominator)
        : ParametricIIRFilter(rate)
        , nextNumerator(numerator)
        , nextDenominator(denominator)
    {
        // Must follow the member initialisers, since it copies the two scripted arrays. Called
        // from this constructor, it resolves to the override below.
        computeCoefficients();
    }

    void computeCoefficients() noexcept override
    {
        // Both arrays are replaced before updateCoefficients() runs, so it never works on a new
        // numerator with an old denominator.
        analogNumerator() = nextNumerator;
        analogDenominator() = nextDenominator;
        updateCoefficients();
    }

    // Assigning these has no effect until computeCoefficients() copies them. Index k holds the
    // coefficient of s^k, and entries left out of an initialiser are zero.
    Coefficients nextNumerator;
    Coefficients nextDenominator;
};

struct Scripted
{
    // Not owned: it points at the filter handed to the factorizer and is valid only while that
    // object lives.
    ScriptedFilter* filter;
    std::unique_ptr<Factorizer> factorizer;

    void change(Coefficients numerator, Coefficients denominator)
    {
        filter->nextNumerator = numerator;
        filter->nextDenominator = denominator;
        // The value 0.5 is irrelevant, because the scripted filter ignores its parameters; the
        // call serves only to make it recompute and to queue the result.
        factorizer->setParameter(0, 0.5f);
    }
};

// The defaults suit tests that don't look at fading: handover 0 carries section state over, and a
// threshold of 1000 keeps ordinary pole moves from starting a crossfade. A threshold of 0 makes
// the changes in the fade tests start one.
Scripted makeScripted(Coefficients numerator, Coefficients denominator, int stateHandover = 0, int crossfadeMode = 1,
                      double threshold = 1000.0, float rate = 44100.0f)
{
    auto filter = std::make_unique<ScriptedFilter>(rate, numerator, denominator);
    // Taken before the move, which leaves the unique_ptr empty.
    auto* raw = filter.get();
    return { raw, std::make_unique<Factorizer>(std::move(filter), 1, 0, stateHandover, crossfadeMode, threshold) };
}

// Evaluates a polynomial by Horner's rule, lowest power first in c. For { 2, 3, 1 } at s = 1 the
// sum runs 1, 4, 6. It serves analog arrays in s and digital ones in z^-1 alike.
Complex evaluate(const double* c, int order, Complex s)
{
    Complex sum = 0.0;
    for (int k = order; k >= 0; --k)
        sum = sum * s + c[k];
    return sum;
}

// The cascade's digital response at z = e^jw.
Complex cascadeResponse(const Factorizer& factorizer, double w)
{
    const Complex zInverse = std::polar(1.0, -w);
    Complex h = 1.0;
    // A count of 0 means a pure gain, which still sits in section 0, so at least one section is
    // always evaluated.
    const int count = std::max(1, factorizer.getActiveCount());
    for (int i = 0; i < count; ++i)
    {
        const auto& section = factorizer.getActiveSection(i);
        h *= evaluate(section.digitalNumerator(), section.getOrder(), zInverse) /
             evaluate(section.digitalDenominator(), section.getOrder(), zInverse);
    }
    return h;
}

TEST(FilterFactorizerTest, SecondOrderLowPassBecomesTwoUnitDcSections)
{
    // 8 / (s^2 + 3 s + 2): poles -1 and -2, K = 4, base 2.
    auto scripted = makeScripted({ 8.0 }, { 2.0, 3.0, 1.0 });
    // A reference, because the helper struct keeps ownership of the factorizer.
    const auto& f = *scripted.factorizer;

    ASSERT_EQ(f.getActiveCount(), 2);
    const auto& first = f.getActiveSection(0);
    const auto& second = f.getActiveSection(1);
    ASSERT_EQ(first.getOrder(), 1);
    ASSERT_EQ(second.getOrder(), 1);
    EXPECT_DOUBLE_EQ(first.analogDenominator()[0], 1.0);
    EXPECT_DOUBLE_EQ(first.analogDenominator()[1], 1.0);
    EXPECT_DOUBLE_EQ(second.analogDenominator()[0], 2.0);
    EXPECT_DOUBLE_EQ(second.analogDenominator()[1], 1.0);
    // The DC gain 8 / 2 = 4 is shared equally, so each section gets its square root, 2. That makes
    // the numerators 2 * 1 = 2 and 2 * 2 = 4, whose product is the original 8.
    EXPECT_NEAR(first.analogNumerator()[0], 2.0, 1.0e-12);
    EXPECT_EQ(first.analogNumerator()[1], 0.0);
    EXPECT_NEAR(second.analogNumerator()[0], 4.0, 1.0e-12);
    EXPECT_EQ(second.analogNumerator()[1], 0.0);
}

TEST(FilterFactorizerTest, ToneDefaultsGiveSixFirstOrderSectionsInAscendingPoleOrder)
{
    auto filter = std::make_unique<ToneFilter>(44100.0f);
    filter->computeCoefficients();
    // Copies, not references: the filter pointer is empty after the move below, and the originals
    // are needed for the final comparison.
    const auto B = filter->analogNumerator();
    const auto A = filter->analogDenominator();
    Factorizer f(std::move(filter), 1, 0, 0, 1, 1000.0);

    ASSERT_EQ(f.getActiveCount(), 6);
    // Starting from 0 also requires the first pole term to be strictly positive, which puts the
    // real pole in the left half-plane.
    double lastPole = 0.0;
    for (int i = 0; i < 6; ++i)
    {
        const auto& section = f.getActiveSection(i);
        ASSERT_EQ(section.getOrder(), 1);
        EXPECT_EQ(section.analogDenominator()[1], 1.0);
        const double pole = section.analogDenominator()[0];
        EXPECT_GT(pole, lastPole) << "ascending modulus";
        lastPole = pole;
        EXPECT_EQ(f.getZeroToPole()[std::size_t(i)], i);
        // The three zeros at s = 0 go with the three slowest poles; only the first numerator is negative.
        if (i < 3)
        {
            EXPECT_EQ(section.analogNumerator()[0], 0.0) << i;
        }
        EXPECT_EQ(section.analogNumerator()[1] < 0.0, i == 0) << i;
    }

    // However zeros and gain are spread over the sections, their product must equal the original
    // H(s). The complex ratio compares phase as well as magnitude.
    for (double w : { 0.3, 30.0, 700.0, 5000.0, 40000.0 })
    {
        const Complex s(0.0, w);
        Complex product = 1.0;
        for (int i = 0; i < 6; ++i)
        {
            const auto& section = f.getActiveSection(i);
            product *= evaluate(section.analogNumerator(), 1, s) / evaluate(section.analogDenominator(), 1, s);
        }
        const Complex expected = evaluate(B.data(), 6, s) / evaluate(A.data(), 6, s);
        EXPECT_LT(std::abs(product / expected - 1.0), 1.0e-9) << w;
    }
}

struct KnobCase
{
    // The order follows the parameter indices 0 to 3 used in the test.
    float voice, filter, scoop, loudness;
    float rate;
};

class CascadeResponseTest : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P(CascadeResponseTest, CascadeEqualsTheDirectSixthOrderResponse)
{
    const auto& knobs = GetParam();
    auto filter = std::make_unique<ToneFilter>(44100.0f);
    filter->computeCoefficients();
    // Kept so that the reference response can be read from the filter after the knobs have moved.
    auto* tone = filter.get();
    Factorizer f(std::move(filter), 1, 0, 0, 1, 1000.0);

    f.setSampleRate(knobs.rate);
    f.setParameter(0, knobs.voice);
    f.setParameter(1, knobs.filter);
    f.setParameter(2, knobs.scoop);
    f.setParameter(3, knobs.loudness);
    // One empty block takes up the rate and all four knobs together.
    f.processBlock(nullptr, nullptr, 0);
    ASSERT_EQ(f.getNumFailedFactorisations(), 0);

    // The bilinear image of H(s) at z = e^jw is H(2 fs j tan(w / 2)).
    const double c = 2.0 * double(knobs.rate);
    for (double w : { 1.0e-4, 0.003, 0.02, 0.1, 0.5, 1.5, 3.0 })
    {
        const Complex s(0.0, c * std::tan(w / 2.0));
        const Complex direct =
            evaluate(tone->analogNumerator().data(), 6, s) / evaluate(tone->analogDenominator().data(), 6, s);
        EXPECT_LT(std::abs(cascadeResponse(f, w) / direct - 1.0), 1.0e-9) << "w = " << w;
    }
    // (The sixth-order recursion itself is no reference in time: its z^-k coefficients cannot hold the pole at
    // 0.19 rad/s, a hair from z = 1, which is why the network runs as sections.)
}

INSTANTIATE_TEST_SUITE_P(
    KnobSettings, CascadeResponseTest,
    ::testing::Values(KnobCase { 0.5f, 0.5f, 0.5f, 0.5f, 44100.0f }, KnobCase { 0.0f, 0.5f, 0.5f, 0.5f, 48000.0f },
                      KnobCase { 1.0f, 1.0f, 0.0f, 1.0f, 48000.0f }, KnobCase { 0.0f, 0.0f, 1.0f, 0.2f, 96000.0f },
                      KnobCase { 0.3f, 0.9f, 0.2f, 0.8f, 44100.0f }, KnobCase { 0.8f, 0.1f, 0.7f, 1.0f, 192000.0f }));

TEST(FilterFactorizerTest, RateChangeRescalesTheFadeAndAlwaysRefactorises)
{
    auto scripted = makeScripted({ 8.0 }, { 2.0, 3.0, 1.0 });
    auto& f = *scripted.factorizer;
    // The fade lasts 10 ms: 441 samples at 44.1 kHz and 480 at 48 kHz.
    EXPECT_EQ(f.getFadeLength(), 441);

    // Through rates that would each round the length up, back to what one change gives.
    for (const float rate : { 22050.0f, 7000.0f, 96000.0f, 48000.0f })
        f.setSampleRate(rate);
    // Scaling the previous rounded length each time would give 221, 71, 974 and then 487 samples
    // instead of 480. The published length is already current here, before any block has run.
    EXPECT_EQ(f.getPublishedFadeLength(), 480);
    const int before = f.getNumFactorisations();
    f.processBlock(nullptr, nullptr, 0);
    // The analog coefficients are the same, but the digital ones depend on the rate, so a new
    // factorisation is due. Four rate changes cost just one.
    EXPECT_EQ(f.getNumFactorisations(), before + 1);
    EXPECT_EQ(f.getFadeLength(), 480);
    EXPECT_EQ(f.getCurrentSet().sampleRate, 48000.0f);
}

TEST(FilterFactorizerTest, OnlyChangedCoefficientsAreFactorisedAndOnlyTheNewest)
{
    auto scripted = makeScripted({ 8.0 }, { 2.0, 3.0, 1.0 });
    auto& f = *scripted.factorizer;
    const int initial = f.getNumFactorisations();

    scripted.change({ 8.0 }, { 2.0, 3.0, 1.0 });
    f.processBlock(nullptr, nullptr, 0);
    EXPECT_EQ(f.getNumFactorisations(), initial) << "equal coefficients queue nothing";

    scripted.change({ 6.0 }, { 2.0, 3.0, 1.0 });
    scripted.change({ 12.0 }, { 6.0, 5.0, 1.0 });
    scripted.change({ 4.0 }, { 2.0, 3.0, 1.0 });
    f.processBlock(nullptr, nullptr, 0);
    // Three requests before one block leave only the last to be factorised; the values 6 and 12
    // are never used.
    EXPECT_EQ(f.getNumFactorisations(), initial + 1);
    EXPECT_EQ(f.getCurrentSet().numerator[0], 4.0);
    EXPECT_NEAR(f.getActiveSection(0).analogNumerator()[0] * f.getActiveSection(1).analogNumerator()[0], 4.0, 1e-12);
}

// The denominator 1 + s / (2 fs): its pole maps to z = 0, so a numerator g gives the section g (1 + z^-1) / 2.
Coefficients fir(float rate)
{
    // With s = 2 fs (1 - z^-1) / (1 + z^-1) the denominator becomes 2 / (1 + z^-1). The section is
    // then a two-tap average that settles after one sample, which makes the outputs below easy to
    // predict.
    return { 1.0, 1.0 / (2.0 * double(rate)) };
}

class CrossfadeTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CrossfadeTest, WeightsFollowTheModeAndTheFadeEndsWithItsBlock)
{
    const int mode = GetParam();
    const float rate = 40000.0f; // 400-sample fade
    // Threshold 0 forces a fade although the pole stays put and only the gain changes.
    auto scripted = makeScripted({ 1.0 }, fir(rate), 0, mode, 0.0, rate);
    auto& f = *scripted.factorizer;
    ASSERT_EQ(f.getFadeLength(), 400);

    std::vector<double> dc(100, 1.0);
    f.processBlock(dc.data(), dc.data(), 100); // settle: the old cascade outputs 1

    scripted.change({ 3.0 }, fir(rate));
    std::vector<double> out;
    for (int block = 0; block < 5; ++block)
    {
        std::vector<double> io(100, 1.0);
        f.processBlock(io.data(), io.data(), 100);
        out.insert(out.end(), io.begin(), io.end());
        // Four blocks of 100 make up the 400 samples, so the flag is already down when the block
        // with index 3 returns.
        EXPECT_EQ(f.isFading(), block < 3) << block;
    }

    for (int i = 0; i < 400; ++i)
    {
        const double p = double(i) / 400.0;
        // Mode 2 starts slowly: p = 0.5 gives 0.5 / (9 - 4) = 0.1, while both curves run from 0 to
        // 1. Sample 0 is still entirely the old cascade, and the new one has full weight from
        // sample 400.
        const double w = mode == 2 ? p / (9.0 - 8.0 * p) : p;
        EXPECT_NEAR(out[std::size_t(i)], w * 3.0 + (1.0 - w) * 1.0, 1.0e-12) << i;
    }
    for (int i = 400; i < 500; ++i)
        EXPECT_NEAR(out[std::size_t(i)], 3.0, 1.0e-12) << i;

    if (mode == 2)
    {
        // The same sample would be 2.0 with linear weights but is 1.2 here, so this tells the two
        // modes apart.
        EXPECT_NEAR(out[200], 0.1 * 3.0 + 0.9, 1.0e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CrossfadeTest, ::testing::Values(1, 2));

TEST(FilterFactorizerTest, RequestDuringACrossfadeWaitsForItsEnd)
{
    const float rate = 40000.0f;
    auto scripted = makeScripted({ 1.0 }, fir(rate), 0, 1, 0.0, rate);
    auto& f = *scripted.factorizer;
    std::vector<double> io(100, 1.0);

    scripted.change({ 2.0 }, fir(rate));
    f.processBlock(io.data(), io.data(), 100);
    const int afterFirst = f.getNumFactorisations();
    ASSERT_TRUE(f.isFading());

    scripted.change({ 5.0 }, fir(rate));
    for (int block = 1; block < 4; ++block)
    {
        // The fade ends inside the last of these blocks, yet the waiting request isn't taken until
        // the following call.
        f.processBlock(io.data(), io.data(), 100);
        EXPECT_EQ(f.getNumFactorisations(), afterFirst) << block;
    }
    EXPECT_FALSE(f.isFading());
    f.processBlock(io.data(), io.data(), 100);
    EXPECT_EQ(f.getNumFactorisations(), afterFirst + 1);
    EXPECT_EQ(f.getCurrentSet().numerator[0], 5.0);
}

TEST(FilterFactorizerTest, ModeZeroNeverCrossfadesAndSmallMovesDoNotEither)
{
    // Each pair rules out fading for one reason: mode 0 although the threshold is 0, then mode 1
    // with a threshold the move doesn't reach.
    for (const auto& [mode, threshold] : { std::pair { 0, 0.0 }, std::pair { 1, 1000.0 } })
    {
        auto scripted = makeScripted({ 8.0 }, { 2.0, 3.0, 1.0 }, 0, mode, threshold);
        // The poles move from 1 and 2 to 3 and 500 rad/s; the gain changes a lot.
        scripted.change({ 9000.0 }, { 1500.0, 503.0, 1.0 });
        scripted.factorizer->processBlock(nullptr, nullptr, 0);
        // One factorisation from construction and one from the change, so the missing fade isn't
        // due to an ignored request.
        EXPECT_EQ(scripted.factorizer->getNumFactorisations(), 2);
        EXPECT_FALSE(scripted.factorizer->isFading()) << mode;
    }
}

TEST(FilterFactorizerTest, HandoverKeepsEachSectionsStateOrStartsFromRest)
{
    for (int handover : { 0, 1 })
    {
        const float rate = 40000.0f;
        // Mode 0 switches at once, so the first sample comes from the new section alone: 3 * (1 +
        // 1) / 2 = 3 with the old input kept, 3 * (1 + 0) / 2 = 1.5 without it.
        auto scripted = makeScripted({ 1.0 }, fir(rate), handover, 0, 1000.0, rate);
        std::vector<double> io(10, 1.0);
        scripted.factorizer->processBlock(io.data(), io.data(), 10);

        scripted.change({ 3.0 }, fir(rate));
        double first = 1.0;
        scripted.factorizer->processBlock(&first, &first, 1);
        // Handed over, the new section remembers the previous input 1; from rest it sees only this one.
        EXPECT_NEAR(first, handover == 0 ? 3.0 : 1.5, 1.0e-12) << handover;
    }
}

TEST(FilterFactorizerTest, ToneChangeWithTheSameLayoutHandsEachSectionItsPredecessorsState)
{
    auto filter = std::make_unique<ToneFilter>(48000.0f);
    filter->computeCoefficients();
    Factorizer f(std::move(filter), 1, 0, 0, 1, 1000.0);
    std::vector<double> io(512);
    for (std::size_t i = 0; i < io.size(); ++i)
        io[i] = std::sin(0.02 * double(i));
    f.processBlock(io.data(), io.data(), 512);

    f.setParameter(3, 0.6f); // Loudness: same poles, scaled zeros' gain
    // No sample is processed, so the new histories can be compared with the old ones before either
    // moves on.
    f.processBlock(nullptr, nullptr, 0);
    ASSERT_FALSE(f.isFading());
    ASSERT_EQ(f.getActiveCount(), 6);
    for (int i = 0; i < 6; ++i)
        for (int k = 1; k <= 2; ++k)
        {
            EXPECT_EQ(f.getActiveSection(i).inputHistory()[k], f.getPreviousSection(i).inputHistory()[k]);
            EXPECT_EQ(f.getActiveSection(i).outputHistory()[k], f.getPreviousSection(i).outputHistory()[k]);
        }
}

TEST(FilterFactorizerTest, SplitAcrossACancellingPairStartsFromRest)
{
    // One second-order section (s + 1)(s + 10) / (s^2 + 2 s + 101), then (s + 1)(s + 10) / ((s + 10)(s + 100)):
    // the second half's zero at -10 cancels the first half's pole.
    auto scripted = makeScripted({ 10.0, 11.0, 1.0 }, { 101.0, 2.0, 1.0 }, 0, 0);
    auto& f = *scripted.factorizer;
    ASSERT_EQ(f.getActiveCount(), 1);
    ASSERT_EQ(f.getActiveSection(0).getOrder(), 2);
    std::vector<double> io(300);
    for (std::size_t i = 0; i < io.size(); ++i)
        io[i] = std::sin(0.05 * double(i));
    f.processBlock(io.data(), io.data(), 300);

    scripted.change({ 10.0, 11.0, 1.0 }, { 1000.0, 110.0, 1.0 });
    f.processBlock(nullptr, nullptr, 0);
    ASSERT_EQ(f.getActiveCount(), 2);
    // The state is cleared even though handover 0 asks to keep it; that setting doesn't apply to
    // this split.
    for (int i = 0; i < 2; ++i)
        for (int k = 1; k <= 2; ++k)
        {
            EXPECT_EQ(f.getActiveSection(i).inputHistory()[k], 0.0);
            EXPECT_EQ(f.getActiveSection(i).outputHistory()[k], 0.0);
        }

    // Running the new cascade from rest on a real signal must stay finite.
    f.processBlock(io.data(), io.data(), 300);
    for (double x : io)
        ASSERT_TRUE(std::isfinite(x));
}

TEST(FilterFactorizerTest, ConstantDenominatorRunsTheGainSectionInBothPaths)
{
    const float rate = 40000.0f;
    auto scripted = makeScripted({ 1.0 }, fir(rate), 0, 1, 0.0, rate);
    auto& f = *scripted.factorizer;
    std::vector<double> io(100, 1.0);
    f.processBlock(io.data(), io.data(), 100);

    scripted.change({ 5.0 }, { 2.0 });
    for (int block = 0; block < 6; ++block)
    {
        std::vector<double> dc(100, 1.0);
        f.processBlock(dc.data(), dc.data(), 100);
        // The count describes the incoming cascade, so it's 0 from the first block even while the
        // old section is still fading out.
        EXPECT_EQ(f.getActiveCount(), 0);
        // Sample 50 of block 0 has p = 50 / 400 = 0.125, giving 0.125 * 2.5 + 0.875 = 1.1875. From
        // block 4 on, only the gain 5 / 2 = 2.5 remains.
        const double p = block < 4 ? (100.0 * block + 50.0) / 400.0 : 1.0;
        EXPECT_NEAR(dc[50], p * 2.5 + (1.0 - p) * 1.0, 1.0e-12) << block;
    }
    EXPECT_FALSE(f.isFading());
    EXPECT_EQ(f.getActiveSection(0).getGain(), 2.5);
}

TEST(FilterFactorizerTest, FailedRootSearchKeepsTheCascade)
{
    auto scripted = makeScripted({ 8.0 }, { 2.0, 3.0, 1.0 });
    auto& f = *scripted.factorizer;
    // The address is kept as well as a coefficient, so the test notices a switch to another set
    // even if its values were equal.
    const auto* firstBefore = &f.getActiveSection(0);
    const double b0Before = firstBefore->digitalNumerator()[0];

    // A cubic denominator with a NaN: the iteration never converges.
    scripted.change({ 8.0 }, { 1.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0 });
    std::vector<double> io(64, 1.0);
    f.processBlock(io.data(), io.data(), 64);

    // The failure is counted and the request dropped; the NaN never reaches a running section,
    // which is why the output stays finite.
    EXPECT_EQ(f.getNumFailedFactorisations(), 1);
    EXPECT_EQ(f.getActiveCount(), 2);
    EXPECT_EQ(&f.getActiveSection(0), firstBefore);
    EXPECT_EQ(f.getActiveSection(0).digitalNumerator()[0], b0Before);
    for (double x : io)
        EXPECT_TRUE(std::isfinite(x));
}

TEST(FilterFactorizerTest, ResetIsTakenByTheNextBlock)
{
    auto scripted = makeScripted({ 8.0 }, { 2.0, 3.0, 1.0 });
    auto& f = *scripted.factorizer;
    std::vector<double> io(64, 1.0);
    f.processBlock(io.data(), io.data(), 64);
    f.reset();
    EXPECT_NE(f.getActiveSection(0).outputHistory()[1], 0.0) << "nothing is cleared before the block";

    // An empty block is enough to carry out the pending reset, and with no input the histories
    // stay at zero afterwards.
    f.processBlock(nullptr, nullptr, 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.getActiveSection(i).outputHistory()[1], 0.0);
}

TEST(FilterFactorizerTest, RequestsAndBlocksWithAFactorisationAllocateNothing)
{
    auto filter = std::make_unique<ToneFilter>(48000.0f);
    filter->computeCoefficients();
    Factorizer f(std::move(filter), 1, 0, 0, 1, 1000.0);
    std::vector<double> io(256, 0.25);

    // Created after the factorizer and the buffer, whose own allocations are allowed.
    Ferrox::test::AllocationCounter counter;
    for (int step = 0; step < 20; ++step)
    {
        // Cycles through all four knobs with values from 0 to 0.95, so requests keep arriving
        // between blocks.
        f.setParameter(step % 4, float(step) / 20.0f);
        f.processBlock(io.data(), io.data(), 256);
    }
    f.setSampleRate(96000.0f);
    f.processBlock(io.data(), io.data(), 256);
    EXPECT_EQ(counter.getNumAllocations(), 0);
    // Guards against an empty pass: without real factorisations the zero allocation count would
    // prove nothing.
    EXPECT_GT(f.getNumFactorisations(), 2);
}
} // namespace
