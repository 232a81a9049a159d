/*
 * Checks the pedals in two ways. Single tests read knob laws, corner frequencies and clipper
 * limits through getters, while a parameterised suite runs a table of pedals through their common
 * processor interface. Each table row carries a factory, so every suite test builds fresh pedals
 * at the rates it needs, turns the knobs and compares output blocks. Knob loops on pedals start at
 * index 1, whereas the circuit filters used directly here take their first control as index 0.
 */
#include "models/pedals/DrivePedals.h"
#include "models/pedals/EffectPedals.h"

#include "ModelSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

using namespace Ferrox;
using namespace Ferrox::test;

TEST(PedalModelTest, RationalClipperIsLinearToItsThresholdThenSaturates)
{
    const auto clipper = RationalClipper::make(0.75, 0.75, 4.5, -4.5);
    EXPECT_DOUBLE_EQ(clipper.process(3.375), 3.375);
    // The threshold is 0.75 * 4.5 = 3.375, and the curve joins the straight part there: (3.375 -
    // 2.53125) / (0.75 - 0.5) = 3.375. For large inputs it tends to 4.5 without reaching it.
    EXPECT_NEAR(clipper.process(10.0), (10.0 - 2.53125) / (10.0 / 4.5 - 0.5), 1e-12);
    EXPECT_NEAR(clipper.process(10.0), 4.3369, 5e-4);
    EXPECT_NEAR(clipper.process(-10.0), -4.3369, 5e-4);
    EXPECT_LT(clipper.process(1e9), 4.5);
}

// The cut-offs are set before the rates, so each rate change has to carry the earlier setting
// over. The tolerance is relative: about 0.007 Hz at 716 Hz.
TEST(PedalModelTest, OnePolesKeepTheirCutoffAcrossRateChanges)
{
    OnePoleHighpass h;
    h.setCutoff(716.0);
    OnePoleLowpass l;
    l.setCutoff(7270.0);
    h.setSampleRate(96000.0f);
    l.setSampleRate(96000.0f);
    h.setSampleRate(44100.0f);
    l.setSampleRate(44100.0f);
    EXPECT_NEAR(h.getCutoff(), 716.0, 716.0 * 1e-5);
    EXPECT_NEAR(l.getCutoff(), 7270.0, 7270.0 * 1e-5);
}

// Whatever rates came between, a one-pole lands on the coefficients of one moved straight to the last rate: a
// cut-off on setCutoff's there, weights set directly on themselves back at their own rate.
TEST(PedalModelTest, OnePolesForgetTheRatesBetween)
{
    // Applies the setting first, at the rate a new filter starts with, then walks through the
    // rates in order and returns the raw weights for an exact comparison.
    const auto settled = [](const std::vector<float>& rates, auto set)
    {
        OnePoleLowpass l;
        OnePoleHighpass h;
        set(l, h);
        for (const float rate : rates)
        {
            l.setSampleRate(rate);
            h.setSampleRate(rate);
        }
        return std::array { l.a, l.b, h.r };
    };
    const auto cutoffs = [](OnePoleLowpass& l, OnePoleHighpass& h)
    {
        l.setCutoff(7270.0);
        h.setCutoff(716.0);
    };
    // Writes the weights directly, bypassing setCutoff, so the filter has no requested cut-off to
    // design from.
    const auto weights = [](OnePoleLowpass& l, OnePoleHighpass& h)
    {
        l.a = 0.3;
        l.b = 0.7;
        h.r = 0.99;
    };
    const std::vector<float> between { 22050.0f, 96000.0f, 11025.0f, 48000.0f };
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto path = between;
        path.push_back(rate);
        // Exact equality is the point: rounding that built up over the four rates between would
        // show here even if the cut-off stayed close.
        EXPECT_EQ(settled(path, cutoffs), settled({ rate }, cutoffs)) << rate;
        EXPECT_EQ(settled(path, weights), settled({ rate }, weights)) << rate;
    }
    // Coming back to 44100 Hz must give the very numbers that were written, which takes that rate
    // as the one a new filter's weights belong to.
    EXPECT_EQ(settled({ 48000.0f, 44100.0f }, weights), (std::array { 0.3, 0.7, 0.99 }));
}

TEST(PedalModelTest, DS1LowpassFollowsDriveAboveTheMiddleAndDefaultsClipAtTheirKnees)
{
    BossDS1Lite ds1("DS-1", 44100.0f);
    EXPECT_NEAR(ds1.getLowpassCutoff(), 10500.0, 0.5);
    // The middle still gives the default 10.5 kHz and full drive gives 22 kHz, so these checks pin
    // the start and the end of the rising part.
    ds1.setParameterValue(1, 0.5f);
    EXPECT_NEAR(ds1.getLowpassCutoff(), 10500.0, 0.5);
    ds1.setParameterValue(1, 1.0f);
    EXPECT_NEAR(ds1.getLowpassCutoff(), 22000.0, 1.0);

    EXPECT_NEAR(ds1.getInputClipper().saturationPositive, 10.05, 1e-5);
    // An input of 5.0 is about half of the 10.05 limit and must pass unchanged, to the last digit
    // the comparison resolves.
    EXPECT_DOUBLE_EQ(ds1.getInputClipper().process(5.0), 5.0);
    EXPECT_NEAR(ds1.getDiodeClipper().saturationPositive, 1.62, 1e-5);
}

// One knob position with the feedback resistance each of the two drive pedals must show there.
struct DriveRow
{
    float knob;
    double od808Ohms;
    double bbOhms;
};

TEST(PedalModelTest, DriveResistancesSpanTheirPotRanges)
{
    // The rows are the two ends of the knob. Both pedals span the same 990000 ohm: 1046000 - 56000
    // and 1005000 - 15000.
    for (const DriveRow row : { DriveRow { 0.0f, 56000.0, 15000.0 }, DriveRow { 1.0f, 1046000.0, 1005000.0 } })
    {
        MaxonOD808Lite od("OD808", 44100.0f);
        XoticBBPreampLite bb("BB Preamp", 44100.0f);
        od.setParameterValue(1, row.knob);
        bb.setParameterValue(1, row.knob);
        EXPECT_NEAR(od.getDriveResistance(), row.od808Ohms, 0.5) << row.knob;
        EXPECT_NEAR(bb.getDriveResistance(), row.bbOhms, 0.5) << row.knob;
        // The clipper gain is the drive resistance over 4700 ohm: 56000 / 4700 is about 11.9 at
        // zero drive. The second pedal has a further factor of 0.8, so its 15000 ohm give about
        // 2.55.
        EXPECT_NEAR(od.getClipper().inputGain, row.od808Ohms / 4700.0, 1e-4);
        EXPECT_NEAR(bb.getClipper().inputGain, 0.8 * row.bbOhms / 4700.0, 1e-4);
    }

    MaxonOD808Lite od("OD808", 44100.0f);
    // This corner lies far above half the sample rate of 44100 Hz, so the getter has to report it
    // without limiting it to the audible band.
    EXPECT_NEAR(od.getLowpassCutoff(), 139.3e3, 0.1e3);
    EXPECT_DOUBLE_EQ(od.getOutputFactor(), 0.825);
}

TEST(PedalModelTest, PrecisionDriveAttackSelectsSixCorners)
{
    // The knob is cut into sixths. A position just under 1/6 still belongs to the first corner,
    // 5/6 already selects the last, and 1.0 must stay in that last step although 1.0 * 6 would
    // index a seventh.
    const std::pair<float, float> rows[] { { 0.0f, 482.0f },         { 1.0f / 6.0f - 1e-4f, 482.0f },
                                           { 0.2f, 723.0f },         { 0.4f, 1592.0f },
                                           { 0.55f, 2342.0f },       { 0.7f, 3388.0f },
                                           { 5.0f / 6.0f, 4825.0f }, { 1.0f, 4825.0f } };
    for (const auto& [knob, hz] : rows)
        EXPECT_EQ(HorizonDevicesPrecisionDriveLite::attackCutoffHz(knob), hz) << knob;

    HorizonDevicesPrecisionDriveLite drive("Precision Drive", 48000.0f);
    // The table above tests the static law alone; this shows that knob 4 really carries it into
    // the stage's high-pass.
    drive.setParameterValue(4, 1.0f);
    EXPECT_NEAR(drive.getStage().highpass.getCutoff(), 4825.0, 0.05);
    drive.setParameterValue(1, 1.0f);
    EXPECT_NEAR(drive.getStage().first.inputGain, 510.0, 1e-4);
    EXPECT_NEAR(drive.getStage().lowpass.getCutoff(), 9500.0, 0.05);
}

TEST(PedalModelTest, FortinVolumeScalesAFixedShape)
{
    Fortin33CompleteCircuitFilter circuit(44100.0f);
    circuit.setParameter(0, 0.0f, true);
    EXPECT_EQ(circuit.analogNumerator()[0], 0.0);
    circuit.setParameter(0, 1.0f, true);
    // Dividing out the fixed quotient and the denominator leaves only the volume factor. Full
    // volume gives 5000 / 5220, about 0.958, and not 1.
    EXPECT_NEAR(circuit.analogNumerator()[0] / (26407908722491.6 / 23804197343770.0) / circuit.analogDenominator()[0],
                5000.0 / 5220.0, 1e-12);
}

TEST(PedalModelTest, M109BandsAreFlatAtTheMiddleAndTheirRangeLimits)
{
    MXRM109 eq("MXR6Bands", 44100.0f);
    // Equal numerator and denominator make a band's response exactly 1 at every frequency, so a
    // new equaliser colours nothing.
    for (int b = 0; b < MXRM109::numBands; ++b)
        EXPECT_EQ(eq.getBand(b).analogNumerator(), eq.getBand(b).analogDenominator()) << b;

    // Knob 3 belongs to band 2, as knobs count from 1 and bands from 0. Its end position must
    // design the same numerator as 0.99 on a lone band filter.
    eq.setParameterValue(3, 1.0f);
    MXRM109SingleBandFilter limit(MXRM109SingleBandFilter::bandComponents(2), 44100.0f);
    limit.setParameter(0, 0.99f, true);
    EXPECT_EQ(eq.getBand(2).analogNumerator(), limit.analogNumerator());
}

TEST(PedalModelTest, HM2LevelLowAndHighLaws)
{
    BossHM2Lite hm2("HM2", 44100.0f);
    hm2.setParameterValue(7, 0.0f);
    EXPECT_DOUBLE_EQ(hm2.getOutputGain(), 0.0);
    hm2.setParameterValue(7, 1.0f);
    EXPECT_NEAR(hm2.getOutputGain(), 0.32, 1e-6);

    EXPECT_EQ(hm2.getOutputEqualiser()[0].getMix(), 0.0f);
    hm2.setParameterValue(8, 1.0f);
    EXPECT_EQ(hm2.getOutputEqualiser()[0].getMix(), 1.0f);
    // With knobs 8 and 9 both full, the mixes reach exactly 1 while the equaliser's target stops
    // short of the end, at 0.985.
    hm2.setParameterValue(9, 1.0f);
    EXPECT_EQ(hm2.getOutputEqualiser()[1].getMix(), 1.0f);
    EXPECT_FLOAT_EQ(hm2.getEqualiser().getTarget(1), 0.985f);
    EXPECT_NEAR(hm2.getFinalLowpassCutoff(), 28000.0, 0.1);

    // The stored-only parameters change nothing.
    BossHM2Lite other("HM2", 44100.0f);
    // Brings the second pedal to the positions the first one ended on for knobs 7 to 9, so knobs 1
    // to 6 are the only difference left between the two outputs.
    other.setParameterValue(7, 1.0f);
    other.setParameterValue(8, 1.0f);
    other.setParameterValue(9, 1.0f);
    for (int index = 1; index <= 6; ++index)
        other.setParameterValue(index, 0.9f);
    auto x = sine(512, 200.0, 44100.0, 0.5);
    std::vector<double> a(x.size()), b(x.size());
    hm2.process(x.data(), a.data(), 512);
    other.process(x.data(), b.data(), 512);
    EXPECT_EQ(a, b);
}

TEST(PedalModelTest, CryBabyAutoBypassesFullyToeUp)
{
    DunlopCryBabyGCB95 wah("Cry Baby", 44100.0f);
    // Knob 2 stays at 1 from here on. The changes of state that follow come from the rocker alone,
    // which must also bring the pedal back once it leaves the toe position.
    wah.setParameterValue(2, 1.0f);
    EXPECT_EQ(wah.getProcessingState(), AudioProcessor::Active);
    wah.setParameterValue(1, 0.99f);
    EXPECT_EQ(wah.getProcessingState(), AudioProcessor::Bypassed);
    wah.setParameterValue(1, 0.5f);
    EXPECT_EQ(wah.getProcessingState(), AudioProcessor::Active);

    // The rocker law falls as the position rises: 0.0625 gives 0.9905 and 0.825 gives 0.002.
    EXPECT_EQ(DunlopCryBabyGCB95CompleteCircuitFilter::rockerLaw(0.825f), 0.002f);
    EXPECT_NEAR(DunlopCryBabyGCB95CompleteCircuitFilter::rockerLaw(0.0625f), 0.9905f, 1e-6);
}

TEST(PedalModelTest, VolumeAndCompressorDefaults)
{
    FerroxVolumePedal volume("Volume", 44100.0f);
    volume.setParameterValue(1, 0.0f);
    // A constant 0.7 in means that zeros out can only come from the gain. The first block must be
    // silent already, so a volume set before playing may not fade down from its default.
    std::vector<double> x(32, 0.7), y(32);
    volume.process(x.data(), y.data(), 32);
    EXPECT_TRUE(allZero(y));

    SimpleCompressor compressor("Compressor", 44100.0f);
    EXPECT_NEAR(compressor.getCompressor().getThresholdDb(), 6.0, 1e-6);
    EXPECT_NEAR(compressor.getCompressor().getRatio(), 0.4, 1e-6);
    EXPECT_NEAR(compressor.getCompressor().getAttackMs(), 20.0, 1e-6);
    EXPECT_NEAR(compressor.getCompressor().getReleaseMs(), 500.0, 1e-6);
    EXPECT_DOUBLE_EQ(compressor.getMakeupGain(), 1.0);
}

//==============================================================================
struct PedalRow
{
    const char* name;
    // Builds a pedal for a sample rate and hands ownership to the caller. Wrapping the factory
    // lets rows for different pedal classes share one table.
    std::function<std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>>(float)> make;
};

class EveryPedal : public testing::TestWithParam<PedalRow>
{
};

TEST_P(EveryPedal, SilenceStaysSilentLoudStaysFiniteAndResetClearsANaN)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto pedal = GetParam().make(rate);
        pedal->setMaximumBlockSize(128);
        std::vector<double> zeros(128, 0.0), y(128);
        pedal->process(zeros.data(), y.data(), 128);
        EXPECT_TRUE(allZero(y)) << rate;

        // Every knob at its top end, then a loud tone.
        for (int index = 1; index < pedal->getNumParameters(); ++index)
            pedal->setParameterValue(index, 1.0f);

        // Played as 40 blocks of 128 samples, 5120 in all or about 116 ms at 44100 Hz, so the knob
        // changes just made take effect while the output is being checked.
        auto loud = sine(128, 110.0, rate, 20.0);
        for (int block = 0; block < 40; ++block)
        {
            // Created after the buffers exist and anew for each block, so it counts the
            // allocations of process alone, including the first block after the knobs moved.
            AllocationCounter counter;
            pedal->process(loud.data(), y.data(), 128);
            ASSERT_EQ(counter.getNumAllocations(), 0);
            ASSERT_TRUE(allFinite(y)) << rate;
        }

        // A NaN that enters a recursive state stays there, since any sum that includes it is NaN
        // again. Only a reset that clears the state can make the silent block below come out as
        // zeros.
        std::vector<double> nan(128, std::numeric_limits<double>::quiet_NaN());
        pedal->process(nan.data(), y.data(), 128);
        // Back to the defaults first: a biased clipper (the DS-1's "In Bias") turns silence into an offset.
        pedal->restoreDefaults();
        pedal->reset();
        pedal->process(zeros.data(), y.data(), 128);
        EXPECT_TRUE(allZero(y)) << rate;
    }
}

// Blocks are only a way of cutting the stream: equalisers in cascade, chunked stages and smoothers idle for a
// whole block must give the same bits at any block length, while a knob ramps too.
TEST_P(EveryPedal, BlockLengthsDoNotChangeTheOutput)
{
    for (float rate : { 48000.0f, 192000.0f })
    {
        auto whole = GetParam().make(rate);
        auto pieces = GetParam().make(rate);
        whole->setMaximumBlockSize(512);
        pieces->setMaximumBlockSize(512);

        for (int index = 1; index < whole->getNumParameters(); ++index)
        {
            // Gives each knob its own position, 0.35 for the first and 0.05 more for each one
            // after it. Both pedals are turned before their first block, so any ramp runs inside
            // the compared output.
            whole->setParameterValue(index, 0.3f + 0.05f * static_cast<float>(index));
            pieces->setParameterValue(index, 0.3f + 0.05f * static_cast<float>(index));
        }

        const auto x = sine(4096, 220.0, rate, 2.0);
        std::vector<double> expected(x.size()), actual(x.size());
        for (int position = 0; position < 4096; position += 512)
            whole->process(x.data() + position, expected.data() + position, 512);

        // Lengths run 1, 6, 31, 156, 272, 343 and so on. The remainder is at most 508, so a block
        // never exceeds 509 samples and stays within the 512 announced above.
        for (int position = 0, n = 1; position < 4096; position += n, n = n * 5 % 509 + 1)
        {
            n = std::min(n, 4096 - position);
            pieces->process(x.data() + position, actual.data() + position, n);
        }

        EXPECT_EQ(actual, expected) << rate;
    }
}

/** Moved to another rate after playing (a rate change and a reset, as a host's release and prepare do), a pedal
    plays as one prepared at that rate only, to the bit: its filters and networks come from the knobs and the new
    rate, not from the earlier rate's coefficients. */
TEST_P(EveryPedal, AtARateAfterAnotherPlaysAsOnePreparedThereOnly)
{
    using Pedal = ProgrammableSpecializedAudioProcessor<double>;
    // Builds at 44100 Hz whatever rate is played later. The fresh pedal below therefore goes
    // through setSampleRate too; what it lacks is the playing at an earlier rate.
    const auto makeTurned = []
    {
        auto pedal = GetParam().make(44100.0f);
        for (int index = 1; index < pedal->getNumParameters(); ++index)
            pedal->setParameterValue(index, 0.3f + 0.05f * static_cast<float>(index));
        return pedal;
    };
    const auto prepareAndPlay = [](Pedal& pedal, float rate)
    {
        // The reset comes after the new rate and block size and before the first sample, so the
        // state it leaves belongs to the rate about to be played.
        pedal.setSampleRate(rate);
        pedal.setMaximumBlockSize(512);
        pedal.reset();
        const auto x = sine(8192, 220.0, rate, 2.0);
        std::vector<double> y(x.size());
        for (int position = 0; position < 8192; position += 512)
            pedal.process(x.data() + position, y.data() + position, 512);
        return y;
    };
    // The pairs move both up and down in rate. The output at the earlier rate is thrown away; that
    // pass only serves to leave a history in the pedal.
    for (const auto& [earlier, rate] :
         { std::pair { 22050.0f, 44100.0f }, { 48000.0f, 44100.0f }, { 44100.0f, 96000.0f }, { 96000.0f, 48000.0f } })
    {
        auto moved = makeTurned();
        (void)prepareAndPlay(*moved, earlier);
        const auto played = prepareAndPlay(*moved, rate);
        const auto fresh = prepareAndPlay(*makeTurned(), rate);
        // Reports one largest difference rather than two vectors of 8192 values; the expected
        // value is exactly zero.
        double largest = 0.0;
        for (size_t i = 0; i < fresh.size(); ++i)
            largest = std::max(largest, std::abs(played[i] - fresh[i]));
        EXPECT_EQ(largest, 0.0) << rate << " Hz after " << earlier << " Hz";
    }
}

// Makes a table row for pedal class P, which must be constructible from a name and a rate. The
// factory keeps only the pointer, so the name has to outlive it, as a string literal does.
template <typename P>
PedalRow row(const char* name)
{
    return { name, [name](float rate) { return std::make_unique<P>(name, rate); } };
}

// A row added here goes through all the suite's tests. Its name becomes part of the test name, so
// it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(All, EveryPedal,
                         testing::Values(row<BossDS1Lite>("DS1"), row<MaxonOD808Lite>("OD808"),
                                         row<XoticBBPreampLite>("BBPreamp"),
                                         row<HorizonDevicesPrecisionDriveLite>("PrecisionDrive"),
                                         row<Fortin33>("Fortin33"), row<BossHM2Lite>("HM2"), row<MXRM109>("M109"),
                                         row<DunlopCryBabyGCB95>("CryBaby"), row<FerroxVolumePedal>("Volume"),
                                         row<SimpleCompressor>("Compressor")),
                         [](const testing::TestParamInfo<PedalRow>& p) { return std::string(p.param.name); });

} // namespace
