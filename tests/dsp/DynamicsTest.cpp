/*
 * Checks envelope smoothers, a gate and two compressors against closed-form step responses at 44.1
 * kHz. The smoothers move their state towards the input by a coefficient taken from a time in
 * milliseconds; a time of 0 gives 1, so the state follows at once, which several cases use to rule
 * out settling. The gate smooths a gain, whereas the compressors smooth a level in dB and derive
 * the gain from it. State carries over from sample to sample, so the order of the feeds within a
 * case matters, until reset() returns it to rest.
 */
#include "dsp/dynamics/Compressor.h"
#include "dsp/dynamics/EnvelopeDetector.h"
#include "dsp/dynamics/Gate.h"
#include "dsp/dynamics/SoftKneeCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Ferrox;

namespace
{
constexpr float rate = 44100.0f;

double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

TEST(EnvelopeDetectorTest, CoefficientsFollowTheTimeConstants)
{
    // The values equal 1 - exp(-1 / n) with n the time in samples: 10 ms are 441 samples, and 1 -
    // exp(-1 / 441) is about 0.002265.
    EXPECT_NEAR(EnvelopeDetector<double>(10.0, rate).getCoefficient(), 0.002265004693, 1e-12);
    EXPECT_NEAR(EnvelopeDetector<double>(100.0, rate).getCoefficient(), 0.000226731662, 1e-12);
    EXPECT_NEAR(EnvelopeDetector<float>(10.0f, rate).getCoefficient(), 0.002265004693f, 1e-7f);
    EXPECT_EQ(EnvelopeDetector<double>(0.0, rate).getCoefficient(), 1.0); // a zero time snaps
    EXPECT_EQ(EnvelopeDetector<double>(-5.0, rate).getCoefficient(), 1.0);
}

TEST(EnvelopeDetectorTest, StepResponseReachesSixtyThreePercentAfterOneTimeConstant)
{
    for (double ms : { 1.0, 10.0, 100.0 })
    {
        EnvelopeDetector<double> detector(ms, rate);
        // Rounding 44.1 samples to 44 shifts the 1 ms result by about 0.0008, hence the looser
        // bound of 2e-3; the closed form below uses the rounded count and can be tight.
        const int samples = static_cast<int>(std::lround(ms * rate / 1000.0));
        double y = 0.0;

        for (int i = 0; i < samples; ++i)
            y = detector.processSample(1.0);

        EXPECT_NEAR(y, 1.0 - std::exp(-1.0), 2e-3) << ms;
        EXPECT_NEAR(y, 1.0 - std::pow(1.0 - detector.getCoefficient(), samples), 1e-12);
    }
}

TEST(EnvelopeDetectorTest, SampleRateChangeKeepsTheTimeInMilliseconds)
{
    EnvelopeDetector<double> detector(10.0, rate);
    detector.setSampleRate(96000.0f);
    EXPECT_EQ(detector.getTimeMs(), 10.0);
    EXPECT_DOUBLE_EQ(detector.getCoefficient(), EnvelopeDetector<double>(10.0, 96000.0f).getCoefficient());
}

TEST(EnvelopeDetectorTest, RectifiedAndExternalStateForms)
{
    EnvelopeDetector<double> detector(1.0, rate);
    const std::vector<double> negative(50, -0.5);
    std::vector<double> out(50);
    detector.processBlockAbs(negative.data(), out.data(), 50);
    EXPECT_NEAR(out.back(), 0.5 * (1.0 - std::pow(1.0 - detector.getCoefficient(), 50)), 1e-12);

    double external = 0.0;
    const double before = detector.getState();
    // One step from 0 towards 1 equals the coefficient, and the state passed in moves in place of
    // the detector's own.
    detector.smooth(1.0, external);
    EXPECT_DOUBLE_EQ(external, detector.getCoefficient());
    EXPECT_EQ(detector.getState(), before);

    detector.reset();
    EXPECT_EQ(detector.getState(), 0.0);
}

TEST(PeakDetectorTest, RisesAtOnceAndFallsWithTheReleaseCoefficient)
{
    PeakDetector<float> peak(200.0f, rate);
    EXPECT_EQ(peak.processSample(0.25f), 0.25f);
    EXPECT_EQ(peak.processSample(1.0f), 1.0f);

    const float c = peak.getCoefficient();
    float expected = 1.0f;

    for (int i = 0; i < 1000; ++i)
    {
        // Done in float and in this order of operations so that the comparison can demand the same
        // bits over 1000 steps.
        expected += (0.0f - expected) * c;
        ASSERT_EQ(peak.processSample(0.0f), expected);
    }

    float external = 0.1f;
    peak.smooth(0.5f, external);
    EXPECT_EQ(external, 0.5f);
}

//==============================================================================
TEST(GateTest, OpensWithTheAttackTimeAndClosesWithTheReleaseTime)
{
    Gate<double> gate(-40.0, 10.0, 100.0, rate); // threshold 0.01
    EnvelopeDetector<double> attack(10.0, rate), release(100.0, rate);

    const int attackSamples = 441; // one time constant
    // The exponent is i + 1 because the gain moves before it is applied: the first output is
    // already 0.5 times the coefficient, not 0.
    for (int i = 0; i < attackSamples; ++i)
        ASSERT_NEAR(gate.processSample(0.5), 0.5 * (1.0 - std::pow(1.0 - attack.getCoefficient(), i + 1)), 1e-15);

    EXPECT_NEAR(gate.getGain(), 1.0 - std::exp(-1.0), 2e-3);

    for (int i = 0; i < 20000; ++i)
        gate.processSample(0.5);

    EXPECT_NEAR(gate.getGain(), 1.0, 1e-9);

    // Silence: the output is 0 and the gain falls with the release time.
    const double open = gate.getGain();
    // 4410 samples are one release time constant, so the gain ends near 1 / e. Zero input gives
    // zero output at whatever gain, hence the look at getGain().
    for (int i = 0; i < 4410; ++i)
        ASSERT_EQ(gate.processSample(0.0), 0.0);

    EXPECT_NEAR(gate.getGain(), open * std::pow(1.0 - release.getCoefficient(), 4410), 1e-12);
    EXPECT_NEAR(gate.getGain(), std::exp(-1.0), 2e-3);
}

TEST(GateTest, MagnitudeAtTheThresholdCountsAsBelow)
{
    Gate<double> gate(-20.0, 1.0, 50.0, rate);
    const double threshold = gate.getThreshold();
    EXPECT_NEAR(threshold, 0.1, 1e-15);

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(gate.processSample(threshold), 0.0);
        ASSERT_EQ(gate.processSample(-threshold), 0.0);
    }

    // The next double above the threshold is enough to open the gate, which shows the comparison
    // to be strict.
    EXPECT_GT(gate.processSample(std::nextafter(threshold, 1.0)), 0.0);
}

TEST(GateTest, PassesABurstAboveTheThresholdAndMutesTheNoiseFloorAfterIt)
{
    Gate<double> gate(-30.0, 1.0, 20.0, rate);
    std::vector<double> signal;

    for (int i = 0; i < 22050; ++i) // half a second of 440 Hz at -6 dB, then noise at -40 dB
        signal.push_back(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / rate));

    for (int i = 0; i < 22050; ++i)
        signal.push_back(i % 2 == 0 ? 0.01 : -0.01);

    std::vector<double> out(signal.size());
    gate.processBlock(signal.data(), out.data(), static_cast<int>(signal.size()));

    // Late in the burst the tone passes nearly untouched (the gain dips a little around the zero crossings,
    // where the magnitude is below the threshold); late in the tail the noise is gone.
    for (std::size_t i = 20000; i < 22050; ++i)
        ASSERT_NEAR(out[i], signal[i], 0.01 * std::abs(signal[i]));

    // This stretch begins 20050 samples after the burst, some 22 release times of 882 samples, so
    // the gain has fallen by about e^-22.
    for (std::size_t i = signal.size() - 2000; i < signal.size(); ++i)
        ASSERT_LT(std::abs(out[i]), 1e-6);
}

TEST(GateTest, ResetClosesTheGate)
{
    Gate<double> gate(-40.0, 0.0, 100.0, rate); // zero attack opens at once
    EXPECT_EQ(gate.processSample(0.5), 0.5);
    gate.reset();
    EXPECT_EQ(gate.getEnvelope(), 0.0);
    EXPECT_EQ(gate.processSample(0.001), 0.0);
}

//==============================================================================
TEST(CompressorTest, LeavesSignalsBelowTheThresholdUntouched)
{
    Compressor<double> compressor(0.25, -20.0, 5.0, 50.0, rate);

    for (int i = 0; i < 1000; ++i)
    {
        // The peak of 0.09 stays under the threshold of 0.1, where the gain must be exactly 1, so
        // input and output can be compared bit for bit.
        const double x = 0.09 * std::sin(0.01 * i);
        ASSERT_EQ(compressor.processSample(x), x);
        ASSERT_EQ(compressor.getGain(), 1.0);
    }

    EXPECT_EQ(compressor.processSample(0.0), 0.0);
}

TEST(CompressorTest, SettlesOnTheRatioLineWithTheAttackTimeAndRecoversWithTheRelease)
{
    const double ratio = 0.25, thresholdDb = -20.0;
    Compressor<double> compressor(ratio, thresholdDb, 5.0, 50.0, rate);
    const EnvelopeDetector<double> attack(5.0, rate);
    const double level = 0.5;
    // 0.5 is about -6.02 dB, so the excess is about 13.98 dB. With a ratio of 0.25 the settled
    // gain is 13.98 x -0.75, about -10.5 dB, and the output lies near -16.5 dB.
    const double overDb = decibels(level) - thresholdDb;

    // The envelope approaches the excess level in dB with the attack coefficient.
    const int n = 220; // one attack time constant
    for (int i = 0; i < n; ++i)
        compressor.processSample(level);

    const double envelope = overDb * (1.0 - std::pow(1.0 - attack.getCoefficient(), n));
    EXPECT_NEAR(decibels(compressor.getGain()), envelope * (ratio - 1.0), 1e-9);

    for (int i = 0; i < 44100; ++i)
        compressor.processSample(level);

    // Steady state: output level = threshold + ratio x excess.
    const double out = compressor.processSample(level);
    EXPECT_NEAR(decibels(out), thresholdDb + ratio * overDb, 1e-6);

    // A quiet signal afterwards: the gain climbs back to 1 over the release time.
    const double before = compressor.getGain();
    // 0.01 is below the threshold and counts as no excess, so after 50 ms, one release time, the
    // envelope is down to 13.98 / e, about 5.14, and the gain is back up to about -3.86 dB.
    for (int i = 0; i < 2205; ++i)
        compressor.processSample(0.01);

    EXPECT_GT(compressor.getGain(), before);
    EXPECT_NEAR(decibels(compressor.getGain()), overDb * std::exp(-1.0) * (ratio - 1.0), 0.05);
}

TEST(CompressorTest, SidechainDrivesTheGainAppliedToTheInput)
{
    Compressor<double> compressor(0.5, -20.0, 0.0, 50.0, rate); // zero attack: the gain follows at once
    double gain = 0.0;
    // The input of 0.001 is far below the threshold, so a gain taken from it would be 1; the -10
    // dB can come only from the sidechain at 0 dB.
    const double y = compressor.processSampleSidechain(1.0, 0.001, gain);

    EXPECT_NEAR(decibels(gain), -10.0, 1e-9); // 20 dB over, half of it removed
    EXPECT_DOUBLE_EQ(y, 0.001 * gain);
    EXPECT_EQ(compressor.getGain(), gain);

    const std::vector<double> sidechain(8, 1.0), in(8, 0.25);
    std::vector<double> out(8), gains(8);
    compressor.processBlockSidechain(sidechain.data(), in.data(), out.data(), gains.data(), 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(i)], 0.25 * gains[static_cast<std::size_t>(i)]);

    compressor.reset();
    EXPECT_EQ(compressor.getGain(), 1.0);
    EXPECT_EQ(compressor.getEnvelope(), 0.0);
}

TEST(CompressorTest, NanSidechainDoesNotPoisonTheEnvelope)
{
    Compressor<double> compressor(0.25, -20.0, 0.0, 50.0, rate);
    compressor.processSample(std::numeric_limits<double>::quiet_NaN());
    // A NaN taken into the recursion would stay in the state from then on, so it must count as no
    // excess.
    EXPECT_EQ(compressor.getEnvelope(), 0.0);
    EXPECT_EQ(compressor.processSample(0.05), 0.05);
}

//==============================================================================
TEST(SoftKneeCompressorTest, KneeIsContinuousWithBothLines)
{
    const double ratio = 0.25, thresholdDb = -20.0, width = 10.0;
    SoftKneeCompressor<double> compressor(ratio, thresholdDb, width, 0.0, 0.0, rate); // envelope = level
    double gain = 0.0;

    const auto gainAt = [&](double levelDb)
    {
        compressor.processSample(std::pow(10.0, levelDb / 20.0), gain);
        return gain;
    };

    EXPECT_EQ(gainAt(-60.0), 1.0);
    EXPECT_NEAR(gainAt(-25.0), 1.0, 1e-12);                                            // knee start
    // At the knee end the gain is -0.75 x 10 / 2 = -3.75 dB, the same as the upper line's 0.75 x
    // (-20 + 15). At -20 dB, 5 dB into the knee, -0.75 / 20 x 5^2 gives -0.9375 dB.
    EXPECT_NEAR(gainAt(-15.0), std::pow(10.0, -(1.0 - ratio) * width / 40.0), 1e-12);  // knee end
    EXPECT_NEAR(decibels(gainAt(-20.0)), -(1.0 - ratio) / (2.0 * width) * 25.0, 1e-9); // inside
    EXPECT_NEAR(decibels(gainAt(-5.0)), (1.0 - ratio) * (thresholdDb - -5.0), 1e-9);   // upper line

    // Just below and above the knee end both laws agree.
    EXPECT_NEAR(gainAt(-15.0 - 1e-9), gainAt(-15.0 + 1e-9), 1e-9);
}

TEST(SoftKneeCompressorTest, QuietInputPassesFromTheFirstSampleAndAfterReset)
{
    SoftKneeCompressor<double> compressor(0.25, -30.0, 6.0, 5.0, 200.0, rate);

    // 0.001 is -60 dB, under the knee start of -33 dB; the envelope must begin no higher than
    // that, or the first samples would be turned down.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(compressor.processSample(0.001), 0.001);

    for (int i = 0; i < 4410; ++i)
        compressor.processSample(0.9);

    EXPECT_LT(compressor.getGain(), 0.5);

    compressor.reset();
    EXPECT_EQ(compressor.processSample(0.001), 0.001);
    EXPECT_EQ(compressor.getGain(), 1.0);
}

TEST(SoftKneeCompressorTest, BlocksAtRatioOnePassTheInputAndKeepTheEnvelopeOfTheSampleForm)
{
    // The wide, slow knee of the power amp's sag; the block form and the sample form must leave the same
    // envelope at ratio 1, so that a later ratio compresses alike.
    SoftKneeCompressor<double> block(1.0, 0.0, 64.0, 44.0, 44.0, rate);
    SoftKneeCompressor<double> bySample(1.0, 0.0, 64.0, 44.0, 44.0, rate);
    std::vector<double> in(2048), out(2048);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = 0.8 * std::sin(0.01 * double(i)) * (i < 1024 ? 1.0 : 0.05);

    block.processBlock(in.data(), out.data(), int(in.size()));
    EXPECT_EQ(out, in);
    for (const double x : in)
        (void)bySample.processSample(x);
    // At ratio 1 the output is the input whatever the envelope does, so skipping the envelope
    // would go unseen until the ratio changes below. The next check makes sure that it has risen
    // above the knee start of -32 dB and would thus matter.
    EXPECT_EQ(block.getEnvelope(), bySample.getEnvelope());
    EXPECT_GT(block.getEnvelope(), block.getKneeStartDb());

    block.setRatio(0.25);
    bySample.setRatio(0.25);
    block.processBlock(in.data(), out.data(), int(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], bySample.processSample(in[i])) << i;
}

TEST(SoftKneeCompressorTest, SettersMoveTheKnee)
{
    SoftKneeCompressor<double> compressor(0.5, -20.0, 0.0, 1.0, 1.0, rate);
    EXPECT_EQ(compressor.getKneeStartDb(), -20.0);
    EXPECT_EQ(compressor.getKneeEndDb(), -20.0);

    compressor.setKneeWidth(8.0);
    // The edges are the threshold minus and plus half the width: -10 - 4 and -10 + 4.
    compressor.setThresholdDb(-10.0);
    EXPECT_EQ(compressor.getKneeStartDb(), -14.0);
    EXPECT_EQ(compressor.getKneeEndDb(), -6.0);
    EXPECT_NEAR(compressor.getThreshold(), std::pow(10.0, -0.5), 1e-15);
}

TEST(DynamicsTest, SampleRateChangeKeepsTheTimes)
{
    Compressor<double> compressor(0.5, -20.0, 3.0, 80.0, rate);
    compressor.setSampleRate(48000.0f);
    EXPECT_EQ(compressor.getAttackMs(), 3.0);
    EXPECT_EQ(compressor.getReleaseMs(), 80.0);

    compressor.setAttackAndRelease(7.0, 70.0);
    EXPECT_EQ(compressor.getAttackMs(), 7.0);
    EXPECT_EQ(compressor.getReleaseMs(), 70.0);
}
} // namespace
