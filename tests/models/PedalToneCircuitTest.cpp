/*
 * Tests the pedals' tone circuits from two sides: the analogue coefficients that the control
 * positions produce, and the digital ones designed from them for a sample rate. Helpers turn the
 * digital coefficients into gains at DC or at a given frequency, and another compares a control at
 * its stops with one at given limits. Where two controls change together, only the last call
 * passes true, and the coefficients are read after it.
 */
#include "dsp/FilterResponse.h"
#include "models/pedals/PedalToneCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{

using namespace Ferrox;

// At DC z is 1, so the response is the sum of the numerator over the sum of the denominator: 0.2 +
// 0.2 over 1 - 0.6 gives 1. The 0.0 start value keeps the sums in double.
template <typename F>
double dcGain(const F& filter)
{
    const auto& a = filter.digitalDenominator();
    const auto& b = filter.digitalNumerator();
    return std::accumulate(b.begin(), b.end(), 0.0) / std::accumulate(a.begin(), a.end(), 0.0);
}

// Gain at a frequency in Hz. The filter's own rate sets the angle, so 8000 Hz at 48000 Hz is
// evaluated at a sixth of a turn, about 1.047 radians.
template <typename F>
double magnitudeAt(const F& filter, double hz)
{
    const double w = test::radiansPerSample(hz, filter.getSampleRate());
    return std::abs(
        test::digitalResponse(filter.digitalDenominator().data(), filter.digitalNumerator().data(), F::order, w));
}

TEST(PedalToneCircuitTest, M109BandIsFlatAtTheMiddleAndBoostsOrCutsAroundIt)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (int band = 0; band < 6; ++band)
        {
            MXRM109SingleBandFilter filter(MXRM109SingleBandFilter::bandComponents(band), rate);
            EXPECT_EQ(filter.analogNumerator(), filter.analogDenominator());

            // The analogue pair matches exactly, while the digital pair only has to agree to
            // within rounding.
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(filter.digitalNumerator()[k], filter.digitalDenominator()[k], 1e-12);

            if (band == 5)
                continue; // The top band's gyrator values leave it without a resonance to probe here.

            // Centres double from band to band: 100, 200, 400, 800 and 1600 Hz for bands 0 to 4.
            const double centreHz = 100.0 * std::pow(2.0, band);
            filter.setParameter(0, 0.9f, true);
            // The two limits mirror each other: at least a factor of 1.5, about 3.5 dB, up at 0.9
            // and down at 0.1.
            EXPECT_GT(magnitudeAt(filter, centreHz), 1.5) << band;
            filter.setParameter(0, 0.1f, true);
            EXPECT_LT(magnitudeAt(filter, centreHz), 1.0 / 1.5) << band;
        }
}

TEST(PedalToneCircuitTest, M109LimitsTheSliderToOnePercentFromTheEnds)
{
    // Two filters with the same components, one pushed to the stop and one set to the limit. Exact
    // equality shows that 1.0 is designed as 0.99 and 0.0 as 0.01.
    MXRM109SingleBandFilter end(MXRM109SingleBandFilter::bandComponents(2), 44100.0f);
    MXRM109SingleBandFilter limit(MXRM109SingleBandFilter::bandComponents(2), 44100.0f);
    end.setParameter(0, 1.0f, true);
    limit.setParameter(0, 0.99f, true);
    EXPECT_EQ(end.analogNumerator(), limit.analogNumerator());
    end.setParameter(0, 0.0f, true);
    limit.setParameter(0, 0.01f, true);
    EXPECT_EQ(end.analogDenominator(), limit.analogDenominator());
}

TEST(PedalToneCircuitTest, KlonToneInvertsWithUnitGainAtDCForEveryPosition)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        KlonCentaurToneFilter filter(rate);

        for (float tone : { 0.0f, 0.3f, 0.5f, 1.0f })
        {
            filter.setParameter(0, tone, true);
            // At s = 0 only the constant terms remain, and their quotient must be exactly -1. The
            // digital gain below is a quotient of rounded sums and gets a tolerance.
            EXPECT_EQ(filter.analogNumerator()[0] / filter.analogDenominator()[0], -1.0);
            EXPECT_NEAR(dcGain(filter), -1.0, 1e-9);
        }
    }
}

TEST(PedalToneCircuitTest, PlumesLevelSetsTheDCGainAndToneTheTreble)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        EarthQuakerDevicesPlumerToneLevelFilter filter(rate);
        for (float level : { 0.0f, 0.25f, 1.0f })
        {
            filter.setParameter(1, level, true);
            const double pot = std::clamp(level, 0.005f, 0.995f); // the pot leg is held in single precision
            // The level acts as a plain factor on a fixed divider of about 0.909. Level 0 is held
            // at 0.005 and gives about 0.0045, so the output never closes completely.
            EXPECT_NEAR(dcGain(filter), 10000.01 / 11000.02 * pot, 1e-9) << level;
        }

        // The level is still 1.0 from the loop above, so only the tone changes here. Starting from
        // zero lets the first position pass with any positive gain; each later one must beat the
        // one before.
        double previous = 0.0;
        for (float tone : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            filter.setParameter(0, tone, true);
            const double treble = magnitudeAt(filter, 8000.0);
            EXPECT_GT(treble, previous) << tone;
            previous = treble;
        }
        EXPECT_GT(previous, 2.0 * dcGain(filter)); // full tone lifts the treble above the level's DC gain
    }
}

TEST(PedalToneCircuitTest, TCPreampWithTheGainPotAtZeroIsSilent)
{
    TCIntegratedPreampCompleteCircuitFilter filter(48000.0f);
    filter.setParameter(2, 0.0f, true);

    for (double c : filter.analogNumerator())
        EXPECT_EQ(c, 0.0);

    // The squared index makes the phase step grow from sample to sample, which spreads the signal
    // over many frequencies and still repeats exactly on each run.
    std::vector<double> noise(512);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::sin(0.37 * static_cast<double>(i * i));

    // Runs in place. With all numerator coefficients at zero and a filter that has played nothing
    // yet, there is nothing for the recursion to feed on, so each output is exactly zero.
    filter.processBlock(noise.data(), noise.data(), static_cast<int>(noise.size()));

    for (double y : noise)
        EXPECT_EQ(y, 0.0);
}

TEST(PedalToneCircuitTest, TracerVariantsShareTheNumeratorOfThePlainCircuit)
{
    HorizonDevicesPrecisionDriveToneLevelCircuit plain(44100.0f);
    HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer tracer(44100.0f);
    MaxonOD808ToneLevelOutputBuffer plainBuffer(44100.0f);
    MaxonOD808ToneLevelOutputBufferNeuralTracer tracerBuffer(44100.0f);

    for (const auto& [tone, level] : { std::pair { 0.5f, 0.5f }, std::pair { 0.2f, 0.9f }, std::pair { 1.0f, 0.0f } })
    {
        // The cast to the common base lets one loop set both variants alike. The buffers need
        // their own loop because their order, 2 instead of 4, makes the base a different type.
        for (auto* f : { static_cast<ParametricIIRFilter<double, 4, 2>*>(&plain),
                         static_cast<ParametricIIRFilter<double, 4, 2>*>(&tracer) })
        {
            f->setParameter(0, tone, false);
            f->setParameter(1, level, true);
        }

        for (auto* f : { static_cast<ParametricIIRFilter<double, 2, 2>*>(&plainBuffer),
                         static_cast<ParametricIIRFilter<double, 2, 2>*>(&tracerBuffer) })
        {
            f->setParameter(0, tone, false);
            f->setParameter(1, level, true);
        }

        EXPECT_EQ(plain.analogNumerator(), tracer.analogNumerator());
        // The variants part only in the denominator: the constant term is shared here, and the
        // first-order term differs. For the buffers the difference is checked in the second-order
        // term.
        EXPECT_EQ(plain.analogDenominator()[0], tracer.analogDenominator()[0]);
        EXPECT_NE(plain.analogDenominator()[1], tracer.analogDenominator()[1]);
        EXPECT_EQ(plainBuffer.analogNumerator(), tracerBuffer.analogNumerator());
        EXPECT_NE(plainBuffer.analogDenominator()[2], tracerBuffer.analogDenominator()[2]);

        // A double zero at DC (precision drive) and a DC path (buffer).
        EXPECT_EQ(plain.analogNumerator()[0], 0.0);
        EXPECT_EQ(plain.analogNumerator()[1], 0.0);
        EXPECT_NE(plainBuffer.analogNumerator()[0], 0.0);
    }
}

TEST(PedalToneCircuitTest, EqualisationStageGainFollowsTheVolumeLeg)
{
    XoticBBPreampEqualizationStage stage(44100.0f);
    XoticBBPreampEqualizationStageNeuralTracer tracer(44100.0f);
    // Read before any control moves, so it is the gain at the default volume that both later
    // positions are compared with.
    const double centre = magnitudeAt(stage, 1000.0);
    // A zero constant term in the numerator means the stage blocks DC.
    EXPECT_EQ(stage.analogNumerator()[0], 0.0);
    EXPECT_LT(stage.analogNumerator()[1], 0.0);
    EXPECT_EQ(stage.analogNumerator(), tracer.analogNumerator());

    stage.setParameter(2, 0.9f, true);
    EXPECT_GT(magnitudeAt(stage, 1000.0), centre);
    stage.setParameter(2, 0.1f, true);
    EXPECT_LT(magnitudeAt(stage, 1000.0), centre);
}

TEST(PedalToneCircuitTest, RateChangeKeepsTheAnalogCoefficients)
{
    Tech21BassDriverDIEqFilter filter(44100.0f);
    filter.setParameter(0, 0.8f, true);
    // These are copies, so the rate change below can't alter them. The analogue circuit doesn't
    // depend on the rate; only its digital design does.
    const auto analog = filter.analogDenominator();
    const auto digital = filter.digitalDenominator();
    filter.setSampleRate(96000.0f);
    EXPECT_EQ(filter.analogDenominator(), analog);
    EXPECT_NE(filter.digitalDenominator(), digital);
    EXPECT_LT(filter.analogNumerator()[0], 0.0);
}

} // namespace

namespace
{

// Checks that positions 0 and 1 of one control give the same digital filter, bit for bit, as the
// given low and high limits. The other controls keep their initial values, and both filters go
// through the same sequence of calls.
template <typename F>
void expectEndsActAsTheLimits(int index, float low, float high)
{
    F end(44100.0f), limit(44100.0f);
    end.setParameter(index, 0.0f, true);
    limit.setParameter(index, low, true);
    EXPECT_EQ(end.digitalNumerator(), limit.digitalNumerator()) << index;
    EXPECT_EQ(end.digitalDenominator(), limit.digitalDenominator()) << index;
    end.setParameter(index, 1.0f, true);
    limit.setParameter(index, high, true);
    EXPECT_EQ(end.digitalNumerator(), limit.digitalNumerator()) << index;
    EXPECT_EQ(end.digitalDenominator(), limit.digitalDenominator()) << index;
}

TEST(PedalToneCircuitTest, LimitedPositionsActAsHalfAPercentFromTheEnds)
{
    for (int index : { 0, 1 })
    {
        expectEndsActAsTheLimits<HorizonDevicesPrecisionDriveToneLevelCircuit>(index, 0.005f, 0.995f);
        expectEndsActAsTheLimits<HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer>(index, 0.005f, 0.995f);
    }

    // Only the level, control 1, is limited on this circuit. Its tone, control 0, reaches the
    // stops, so adding it here would fail.
    expectEndsActAsTheLimits<MaxonOD808ToneLevelOutputBuffer>(1, 0.005f, 0.995f);

    for (int index : { 0, 1, 2 })
        expectEndsActAsTheLimits<XoticBBPreampEqualizationStage>(index, 0.005f, 0.995f);

    expectEndsActAsTheLimits<XoticBBPreampPostClippingStage>(0, 0.005f, 0.995f);
}

TEST(PedalToneCircuitTest, RawPositionsReachTheEndsOfTheirPots)
{
    // The OD808 tone (through its S-curve), the Klon tone and the second Tech 21 control are not limited.
    MaxonOD808ToneLevelOutputBuffer end(44100.0f), near(44100.0f);
    end.setParameter(0, 1.0f, true);
    near.setParameter(0, 0.995f, true);
    // The reverse of the limit checks: if 1.0 were held at 0.995, both filters would be identical.
    EXPECT_NE(end.analogNumerator(), near.analogNumerator());

    KlonCentaurToneFilter klon(44100.0f), klonNear(44100.0f);
    klon.setParameter(0, 0.0f, true);
    klonNear.setParameter(0, 0.005f, true);
    EXPECT_NE(klon.analogDenominator(), klonNear.analogDenominator());

    Tech21BassDriverDIEqFilter tech(44100.0f), techNear(44100.0f);
    tech.setParameter(1, 1.0f, true);
    techNear.setParameter(1, 0.995f, true);
    EXPECT_NE(tech.analogDenominator(), techNear.analogDenominator());
}

} // namespace
