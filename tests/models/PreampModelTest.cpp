/*
 * Runs preamp models chosen by index through their shared interface, then pins down details of
 * single models, pot tapers and the amp section. A typical test builds a model, processes a signal
 * in place with process and then processAfterTonestack, the order in which a tone stack would sit
 * between them, and judges the result by peak, rms or sample comparison. No models are shared
 * between tests, so state carries over only inside a test, where reset, setSampleRate and knob
 * moves are what is being examined. Later tests compare against hand-written numbers or, for one
 * model, against a second assembly of the same sections.
 */
#include "models/amps/Ac30Preamp.h"
#include "models/amps/AmpSection.h"
#include "models/amps/CalvexPreamp.h"
#include "models/amps/CouplingNetworks.h"
#include "models/amps/DefaultPoweramp.h"
#include "models/amps/Evh5153Preamp.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampModels.h"
#include "models/amps/PreampStages.h"
#include "models/amps/SvtPreamp.h"
#include "models/amps/TCrownPreamp.h"
#include "models/amps/TubeStageRecords.h"
#include "models/amps/WizardPreamp.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Ferrox;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** A loud guitar-like test signal: plucked notes with harmonics, 2 V peaks, decaying and re-struck. */
std::vector<double> loudGuitar(double rate, int numSamples)
{
    // Builds the signal sample by sample from time alone, so equal arguments give identical
    // vectors and two models can be fed the same input. The six harmonics weighted 1/h peak near
    // 1.62, which is why dividing by 1.6 leaves about 2 V at the start of a note.
    std::vector<double> signal(static_cast<std::size_t>(numSamples));
    const double notes[] { 82.41, 110.0, 146.83, 196.0 };
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        // Each note lasts 0.25 s and the four repeat every second. At t = 0.30 the note index is 1
        // (110 Hz), 0.05 s have passed since the pluck and the envelope is 2 exp(-0.3), about
        // 1.48; just before the next pluck it is down to about 0.45.
        const int note = static_cast<int>(t / 0.25) % 4;
        const double since = std::fmod(t, 0.25);
        const double envelope = 2.0 * std::exp(-since * 6.0);
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(2.0 * pi * notes[note] * h * t) / h;
        signal[static_cast<std::size_t>(i)] = envelope * v / 1.6;
    }
    return signal;
}

double peak(const std::vector<double>& block)
{
    // Largest magnitude in the block, with NaN and infinity both reported as infinity. Without
    // that mapping std::max(worst, NaN) would return worst, and a broken sample would slip past
    // the upper-bound checks. An empty block gives 0.
    double worst = 0.0;
    for (const double v : block)
        worst = std::isfinite(v) ? std::max(worst, std::abs(v)) : std::numeric_limits<double>::infinity();
    return worst;
}

double rms(const std::vector<double>& block)
{
    // Needs a non-empty block: with no samples the division is 0 / 0 and the result NaN.
    double sum = 0.0;
    for (const double v : block)
        sum += v * v;
    return std::sqrt(sum / static_cast<double>(block.size()));
}

class PreampModelTest : public testing::TestWithParam<int>
{
};

std::string preampName(const testing::TestParamInfo<int>& info)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
    // must be unique, so spaces are removed. A new model whose name holds another character, such
    // as a hyphen, needs more stripping here.
    std::string name = getPreampModelName(info.param);
    std::erase(name, ' ');
    return name;
}

TEST_P(PreampModelTest, SilenceStaysSilentFromConstructionAndAfterReset)
{
    auto preamp = createPreampModel(GetParam(), 176400.0f);
    ASSERT_NE(preamp, nullptr);

    // A tenth of a second of zeros. A stage that starts away from its resting point would drift
    // towards it and show up here as a transient, although nothing is played.
    std::vector<double> block(17640, 0.0);
    preamp->process(block.data(), block.data(), static_cast<int>(block.size()));
    preamp->processAfterTonestack(block.data(), block.data(), static_cast<int>(block.size()));
    EXPECT_LT(peak(block), 1e-4);

    // Loud playing moves the stages' stored voltages away from rest, so the second silent run
    // passes only if reset discards them. The block is zeroed again because the first run wrote
    // its output into it.
    auto signal = loudGuitar(176400.0, 8192);
    preamp->process(signal.data(), signal.data(), 8192);
    preamp->reset();
    std::fill(block.begin(), block.end(), 0.0);
    preamp->process(block.data(), block.data(), static_cast<int>(block.size()));
    preamp->processAfterTonestack(block.data(), block.data(), static_cast<int>(block.size()));
    EXPECT_LT(peak(block), 1e-4);
}

TEST_P(PreampModelTest, LoudGuitarStaysFiniteAndBoundedAtEveryRate)
{
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto preamp = createPreampModel(GetParam(), rate);
        auto powerAmp = std::make_unique<DefaultPoweramp>(rate);
        for (const float gain : { 0.0f, 0.5f, 1.0f })
        {
            // One model and one power amp serve the three gains of a rate, so both are reset to
            // keep the previous gain's last second out of this one.
            preamp->reset();
            powerAmp->reset();
            preamp->setParameter(0, gain);
            preamp->setParameter(1, gain);
            auto signal = loudGuitar(rate, static_cast<int>(rate));
            // The copy goes through the two preamp sections alone, while the untouched signal is
            // kept for the whole amp section below. This test does not reset the preamp between
            // the two passes, so the second one starts from a model that has already been played.
            auto preampOut = signal;
            preamp->process(preampOut.data(), preampOut.data(), static_cast<int>(preampOut.size()));
            preamp->processAfterTonestack(preampOut.data(), preampOut.data(), static_cast<int>(preampOut.size()));
            EXPECT_LT(peak(preampOut), 1000.0) << rate << " Hz, gain " << gain;

            for (int start = 0; start < static_cast<int>(signal.size()); start += 512)
            {
                // The last block is shorter whenever the length is no multiple of 512: 44100
                // samples make 86 full blocks and one of 68.
                const int n = std::min(512, static_cast<int>(signal.size()) - start);
                processAmpSection(*preamp, nullptr, *powerAmp, GetParam(), 5, signal.data() + start,
                                  signal.data() + start, n);
            }
            EXPECT_LT(peak(signal), 100.0) << rate << " Hz, gain " << gain;
        }
    }
}

TEST_P(PreampModelTest, ResetRightAfterConstructionChangesNothing)
{
    auto fresh = createPreampModel(GetParam(), 48000.0f);
    auto reset = createPreampModel(GetParam(), 48000.0f);
    reset->reset();
    auto a = loudGuitar(48000.0, 4800);
    auto b = a;
    fresh->process(a.data(), a.data(), 4800);
    fresh->processAfterTonestack(a.data(), a.data(), 4800);
    reset->process(b.data(), b.data(), 4800);
    reset->processAfterTonestack(b.data(), b.data(), 4800);
    // Exact equality, not a tolerance: construction must leave the same state as reset, to the
    // last bit. A NaN on both sides would fail as well, since NaN equals nothing.
    EXPECT_EQ(a, b);
}

TEST_P(PreampModelTest, RateChangeThenResetMatchesAModelBuiltAtTheNewRate)
{
    auto moved = createPreampModel(GetParam(), 44100.0f);
    auto built = createPreampModel(GetParam(), 96000.0f);
    // The rate comes first and the reset second, so that whatever the reset derives from the rate
    // is derived from the new one.
    moved->setSampleRate(96000.0f);
    moved->reset();
    auto a = loudGuitar(96000.0, 9600);
    auto b = a;
    moved->process(a.data(), a.data(), 9600);
    moved->processAfterTonestack(a.data(), a.data(), 9600);
    built->process(b.data(), b.data(), 9600);
    built->processAfterTonestack(b.data(), b.data(), 9600);
    // The tolerance is absolute near zero and relative for large values: 1e-9 at 0 V and about
    // 1.01e-7 at 100 V. Exact equality is not asked for here, unlike in the test of reset after
    // construction.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-9 * (1.0 + std::abs(b[i]))) << i;
}

TEST_P(PreampModelTest, PassesAGuitarAtTheMiddleGain)
{
    // A quiet guitar (0.1 V peaks) comes out of every preamp as volts, and the gain knob changes it. (In the
    // heavily driven models more gain can lower the level: the stages clip harder.)
    auto quiet = createPreampModel(GetParam(), 48000.0f);
    auto loud = createPreampModel(GetParam(), 48000.0f);
    loud->setParameter(0, 1.0f);
    auto a = loudGuitar(48000.0, 24000);
    // Scales the 2 V signal to 0.1 V. The model called quiet keeps the gain it was built with, and
    // only the other one is turned up.
    for (auto& v : a)
        v *= 0.05;
    auto b = a;
    quiet->process(a.data(), a.data(), 24000);
    quiet->processAfterTonestack(a.data(), a.data(), 24000);
    loud->process(b.data(), b.data(), 24000);
    loud->processAfterTonestack(b.data(), b.data(), 24000);
    EXPECT_GT(peak(a), 1.0);
    // The absolute difference is compared because the level may move either way; a change of one
    // percent of the quieter setting's rms is enough to show that the knob acts.
    EXPECT_GT(std::abs(rms(b) - rms(a)), 0.01 * rms(a));
}

TEST_P(PreampModelTest, ProcessesWithoutAllocating)
{
    auto preamp = createPreampModel(GetParam(), 48000.0f);
    auto signal = loudGuitar(48000.0, 512);
    // Created after the model and the signal, whose construction has to allocate, so that only the
    // knob move, both processing calls and the reset are counted.
    test::AllocationCounter counter;
    preamp->setParameter(0, 0.8f);
    preamp->process(signal.data(), signal.data(), 512);
    preamp->processAfterTonestack(signal.data(), signal.data(), 512);
    preamp->reset();
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

TEST_P(PreampModelTest, EmptyBlockWritesNothing)
{
    auto preamp = createPreampModel(GetParam(), 48000.0f);
    // A non-zero marker, so that writing a zero shows up just as any other write would.
    double sample = 3.0;
    preamp->process(&sample, &sample, 0);
    preamp->processAfterTonestack(&sample, &sample, 0);
    EXPECT_EQ(sample, 3.0);
}

// Range leaves out its end, so the indices run from 0 to numPreampModels - 1. A model added to
// that count is picked up by each of the parameterised tests without a change here.
INSTANTIATE_TEST_SUITE_P(Models, PreampModelTest, testing::Range(0, numPreampModels), preampName);

TEST(PreampModelsTest, UnknownIndexBuildsNothing)
{
    // Indices on both sides of the valid range give a null pointer, which callers have to check.
    // Names behave differently: an unknown index yields an empty string, and EXPECT_STREQ would
    // reject a null pointer there.
    EXPECT_EQ(createPreampModel(11, 48000.0f), nullptr);
    EXPECT_EQ(createPreampModel(-1, 48000.0f), nullptr);
    EXPECT_STREQ(getPreampModelName(4), "VoxAC30");
    EXPECT_STREQ(getPreampModelName(12), "");
}

TEST(PreampModelsTest, AfterTonestackCopiesWhereAModelHasNoSectionThere)
{
    auto preamp = createPreampModel(4, 48000.0f);
    std::vector<double> in { 1.0, -2.0, 3.5 }, out(3, 0.0);
    preamp->processAfterTonestack(in.data(), out.data(), 3);
    EXPECT_EQ(out, in);
    // The second call runs in place. The vector out still holds the original samples from the
    // first call, so comparing against it shows that in came through unchanged.
    preamp->processAfterTonestack(in.data(), in.data(), 3);
    EXPECT_EQ(out, in);
}

TEST(GainPotTaperTest, TapersAndClampsInSinglePrecision)
{
    // The audio law is p / (5.5 - 4.5 p), so the centre gives 0.5 / 3.25. Widening the result to
    // double exposes its exact single-precision value; a taper computed in double would miss these
    // numbers in the eighth digit or so.
    EXPECT_EQ(audioTaper(0.5f), 0.5f / 3.25f);
    EXPECT_EQ(static_cast<double>(audioTaper(0.5f)), 0.1538461595773697);
    EXPECT_EQ(static_cast<double>(audioTaper(0.0f)), 0.004999999888241291);
    EXPECT_EQ(static_cast<double>(audioTaper(1.0f)), 0.9950000047683716);
    EXPECT_EQ(static_cast<double>(steepAudioTaper(0.5f)), 0.07692307978868484);
    // Two straight lines that meet at 0.1 in the middle: three quarters of the way up gives 0.1 +
    // 0.9 * 0.5 = 0.55. These two checks allow a few units in the last place, while the clamped
    // end must match 0.005f exactly.
    EXPECT_FLOAT_EQ(twoSegmentTaper(0.5f), 0.1f);
    EXPECT_EQ(twoSegmentTaper(0.0f), 0.005f);
    EXPECT_FLOAT_EQ(twoSegmentTaper(0.75f), 0.55f);
    EXPECT_EQ(linearTaper(0.5f), 0.5f);
}

TEST(GainPotTaperTest, KnobsOutsideTheirRangeAreClampedBeforeTheTaper)
{
    // Unclamped, 1.5 would give t = 1.5 / (5.5 - 6.75) < 0: the knob at full would act as the knob at zero.
    EXPECT_EQ(audioTaper(1.5f), audioTaper(1.0f));
    EXPECT_EQ(audioTaper(-0.5f), audioTaper(0.0f));
    // A NaN knob has to land on the low end; passed on, it would spoil every coefficient computed
    // from it.
    EXPECT_EQ(audioTaper(std::numeric_limits<float>::quiet_NaN()), audioTaper(0.0f));
    EXPECT_EQ(steepAudioTaper(2.0f), steepAudioTaper(1.0f));
    EXPECT_EQ(twoSegmentTaper(-3.0f), twoSegmentTaper(0.0f));

    // The same rule seen through a filter: positions 1.5 and 1.0 must lead to identical
    // coefficients, so the clamp has to act before the design uses the knob.
    Ac30Filter2 over(48672.566371681416, 48000.0f);
    Ac30Filter2 full(48672.566371681416, 48000.0f);
    over.setParameter(0, 1.5f, true);
    full.setParameter(0, 1.0f, true);
    EXPECT_EQ(over.digitalDenominator(), full.digitalDenominator());
    EXPECT_EQ(over.digitalNumerator(), full.digitalNumerator());
}

TEST(Ac30PreampTest, GainFilterStartsWithThePotLegsOfTheMiddlePosition)
{
    Ac30Preamp preamp(44100.0f);
    const auto& filter = preamp.getGainSmoother().getFilter();
    // The division is done in float and only then widened, as the taper does it. Dividing in
    // double would change the last digits of L and U and break the exact comparisons below.
    const double t = 0.5f / 3.25f;
    const double L = t * 500000.0;
    const double U = (1.0 - t) * 500000.0;
    const double R = 48672.566371681416;
    EXPECT_NEAR(L, 76923.08, 0.01);
    EXPECT_NEAR(U, 423076.92, 0.01);
    EXPECT_EQ(filter.analogNumerator()[1], 0.000147687960090476 * L);
    EXPECT_EQ(filter.analogNumerator()[4], 3.14111052067145e-23 * L * U);
    EXPECT_EQ(filter.analogDenominator()[4],
              3.14111052067145e-23 * L * U + 3.14111052067145e-23 * U * R + 5.14859424670859e-26 * L * U * R);

    // Another index changes nothing.
    const auto before = filter.digitalNumerator();
    preamp.setParameter(1, 0.9f);
    preamp.setParameter(-1, 0.9f);
    // Knob targets take effect while a block is processed, so comparing the coefficients straight
    // after setParameter would prove nothing. The copy taken beforehand stays fixed, while filter
    // refers to the live object inside the preamp.
    std::vector<double> block(256, 0.0);
    preamp.process(block.data(), block.data(), 256);
    EXPECT_EQ(filter.digitalNumerator(), before);
    EXPECT_FALSE(preamp.getGainSmoother().isActive());
}

TEST(Ac30PreampTest, GainKnobGlidesToItsTarget)
{
    Ac30Preamp preamp(44100.0f);
    preamp.setParameter(0, 1.0f);
    // 4096 samples are about 93 ms at 44.1 kHz, the time within which the glide has to come within
    // 0.001 of full.
    std::vector<double> block(4096, 0.0);
    preamp.process(block.data(), block.data(), 4096);
    EXPECT_NEAR(preamp.getGainSmoother().getFilter().getParameter(0), 1.0f, 0.001f);
}

TEST(WizardPreampTest, LowVoicingSkipsTheFirstStageButItsKnobReachesBothPots)
{
    WizardPreamp low(1, 48000.0f);
    WizardPreamp normal(0, 48000.0f);
    EXPECT_TRUE(low.isLowVoicing());
    EXPECT_FALSE(normal.isLowVoicing());
    // Only voicing 1 is low; a number with no voicing of its own behaves like the normal one.
    EXPECT_FALSE(WizardPreamp(7, 48000.0f).isLowVoicing());

    auto signal = loudGuitar(48000.0, 4800);
    low.setParameter(0, 0.9f);
    low.process(signal.data(), signal.data(), 4800);
    // After 0.1 s of loud playing the first stage still holds its exact starting values. Had it
    // processed even one sample of the signal, its cathode voltage or coupling state would have
    // moved.
    EXPECT_EQ(low.getFirstStage().cathodeVoltage, TubeStages::wizardV1.cathodeVoltage0);
    EXPECT_EQ(low.getFirstStage().couplingState, 0.0);
}

TEST(TCrownPreampTest, FourthStageCouplesAtEightyHertzAfterARateChange)
{
    TCrownPreamp preamp(44100.0f);
    preamp.setSampleRate(96000.0f);
    // 502.654825 is 2 pi times 80 Hz, so x is the sample rate over the corner's angular frequency,
    // about 190.99, and the coefficient about 0.99479. One left over from 44.1 kHz would be about
    // 0.98873 and fail.
    const double x = 96000.0 / 502.654825;
    EXPECT_DOUBLE_EQ(preamp.getFourthStage().couplingK, x / (x + 1.0));
}

TEST(CalvexPreampTest, ResetRestoresTheQuiescentGridValuesExactly)
{
    CalvexPreamp preamp(48000.0f);
    auto signal = loudGuitar(48000.0, 4800);
    preamp.process(signal.data(), signal.data(), 4800);
    preamp.reset();
    // Exact comparisons: reset must put the stored constants back, not let the stages settle
    // towards them again. The loud signal beforehand makes sure there is something to restore.
    EXPECT_EQ(preamp.getStage(0).gridCurrent, 5.903808e-13);
    EXPECT_EQ(preamp.getStage(0).gridVoltage, -4.30978e-08);
    EXPECT_EQ(preamp.getStage(4).gridCurrent, 2.24976e-12);
    EXPECT_EQ(preamp.getStage(4).gridVoltage, -2.391691e-08);
    EXPECT_EQ(preamp.getStage(3).cathodeVoltage, 1.5995639629043092);
}

/** The SVT's sections assembled from their parts, with the fixed gains around stage 2 and before stage 3 given. */
struct SvtSections
{
    explicit SvtSections(float rate)
        : lowEq(3, 270.0f, 2.3f, 8.5f, 3.0f, rate)
        , highCutEq(3, 4000.0f, 0.55f, -6.0f, 0.0f, rate)
        , filter1(5000.0, rate, CouplingNetworks::svtFilter1)
        , gain(std::make_unique<SvtFilter2>(TubeStages::svtV1.outputResistance, rate), 0.001f, 0.01f)
        , mid(std::make_unique<SvtFilter3>(rate), 0.001f, 0.01f)
        , outputEq1(3, 5800.0f, 0.08f, 12.8f, 0.0f, rate)
        , outputEq2(3, 170.0f, 0.19f, -12.64f, 0.0f, rate)
        , outputEq3(3, 400.0f, 4.2f, 6.8f, 0.0f, rate)
        , outputEq4(3, 1775.0f, 0.8f, -9.0f, 0.0f, rate)
    {
        // The triode stages are default-constructed and get their tube data and rate here, unlike
        // the filters, which take theirs in the initialiser list. They must be initialised before
        // process is called.
        v1.initialise(TubeStages::svtV1, rate);
        v2.initialise(TubeStages::svtV2, rate);
        v3.initialise(TubeStages::svtV3, rate);
    }

    // Runs the chain in place. The three gains are arguments so that one test can play the
    // expected values and another set through otherwise identical sections; filter and stage state
    // carries on from call to call.
    void process(std::vector<double>& x, double beforeSecond, double afterSecond, double beforeThird)
    {
        const int n = static_cast<int>(x.size());
        PreampStages::process(x.data(), x.data(), n, lowEq, highCutEq, filter1, v1, gain);
        for (double& v : x)
            v *= beforeSecond;
        v2.process(x.data(), x.data(), n);
        for (double& v : x)
            v *= afterSecond;
        mid.processBlock(x.data(), x.data(), n);
        for (double& v : x)
            v *= beforeThird;
        PreampStages::process(x.data(), x.data(), n, v3, outputEq1, outputEq2, outputEq3, outputEq4);
    }

    StaticTriodeStage v1, v2, v3;
    VicanekFilter<double> lowEq, highCutEq;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, SvtFilter2> gain;
    FilterParameterChangeSmoother<double, SvtFilter3> mid;
    VicanekFilter<double> outputEq1, outputEq2, outputEq3, outputEq4;
};

TEST(SvtPreampTest, StageTwoSitsBetweenGainsOfTwoAndAHalfAndStageThreeAfterOneAndAHalf)
{
    // Both sections, with the tone stack left out, at full gain so that the stages are driven into their curves.
    const auto signal = loudGuitar(48000.0, 9600);
    SvtPreamp preamp(48000.0f);
    preamp.setParameter(0, 1.0f);
    std::vector<double> played = signal;
    preamp.process(played.data(), played.data(), 9600);
    preamp.processAfterTonestack(played.data(), played.data(), 9600);

    SvtSections sections(48000.0f);
    // The same target as the preamp's knob, set before any sample is processed, so both gain
    // filters glide alike and the samples can be compared from the first one on.
    sections.gain.setTarget(0, 1.0f);
    std::vector<double> expected = signal;
    sections.process(expected, 2.0, 0.5, 1.5);
    // Guards the comparison below, which two silent outputs would also pass.
    ASSERT_GT(rms(expected), 0.01);
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_NEAR(played[i], expected[i], 1e-12 * std::max(1.0, std::abs(expected[i]))) << i;

    // Stage 2 bends the signal: gains of 2 and 0.5 around it are not one of 1.
    SvtSections unity(48000.0f);
    // Gains of 2 and 0.5 multiply to 1, so around a linear stage this run would equal the first.
    // The difference of more than one percent of the peak shows that the gains' position matters
    // and that the comparison above can detect a misplaced one.
    unity.gain.setTarget(0, 1.0f);
    std::vector<double> ungained = signal;
    unity.process(ungained, 1.0, 1.0, 1.5);
    double difference = 0.0;
    for (size_t i = 0; i < played.size(); ++i)
        difference = std::max(difference, std::abs(played[i] - ungained[i]));
    EXPECT_GT(difference, 0.01 * peak(expected));
}

TEST(AmpSectionTest, CompensationTableRowsAndEdges)
{
    EXPECT_EQ(getAmpSectionCompensation(0, 5), -14.15964);
    EXPECT_EQ(getAmpSectionCompensation(8, 5), -0.04);
    EXPECT_EQ(getAmpSectionCompensation(10, 8), 0.033);
    EXPECT_EQ(getAmpSectionCompensation(9, 0), -0.76);
    // Row 2 is the negative of row 1 in every column, so the two rows have to be edited together.
    for (int c = 0; c < numCompensationColumns; ++c)
        EXPECT_EQ(getAmpSectionCompensation(2, c), -getAmpSectionCompensation(1, c)) << c;
    // A row or column outside the table yields 0.0 instead of reading past its end.
    EXPECT_EQ(getAmpSectionCompensation(11, 0), 0.0);
    EXPECT_EQ(getAmpSectionCompensation(0, 9), 0.0);
    EXPECT_EQ(getAmpSectionCompensation(-1, 0), 0.0);
}

TEST(AmpSectionTest, SilenceThroughEveryPreampAndThePowerAmpStaysSilent)
{
    for (int index = 0; index < numPreampModels; ++index)
    {
        auto preamp = createPreampModel(index, 176400.0f);
        DefaultPoweramp powerAmp(176400.0f);
        std::vector<double> block(8820, 0.0);
        processAmpSection(*preamp, nullptr, powerAmp, index, 5, block.data(), block.data(), 8820);
        // Covers 50 ms from construction with no reset, and the limit is a hundred times tighter
        // than the one for the preamps alone.
        EXPECT_LT(peak(block), 1e-6) << getPreampModelName(index);
    }
}
} // namespace
