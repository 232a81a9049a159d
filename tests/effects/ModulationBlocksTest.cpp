/*
 * Checks the modulation building blocks sample by sample against values worked out by hand: a
 * delay line that plays backwards, a random source that holds its value, and pitch and amplitude
 * modulators driven by an oscillator. The usual path is to configure an object, feed it a ramp, an
 * impulse or a constant, and compare its output or indices. Where exact equality is asserted, the
 * setup first takes out what would blur it, such as the window or the oscillator's swing. Every
 * test makes its own objects, so none relies on another having run.
 */
#include "effects/delay/ReverseDelayLine.h"
#include "effects/modulation/AmplitudeModulator.h"
#include "effects/modulation/OscillatorWithSampleAndHold.h"
#include "effects/modulation/PitchModulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Ferrox
{
namespace
{
TEST(ReverseDelayLineTest, PlaysEachChunkBackwardsUnderTheWindow)
{
    ReverseDelayLine line;
    line.resize(8); // L = 16
    // With exponent 0 the expected output is the raw ramp: the window leaves the samples unscaled,
    // so exact values can be compared.
    line.setWindowExponent(0);

    // Record a ramp for one chunk, then keep writing silence and listen.
    std::vector<double> out;
    for (int i = 0; i < 8; ++i)
        line.processSample(double(i + 1));
    for (int i = 0; i < 8; ++i)
    {
        // The output is read before the tick, because the tick moves the read index on. The zeros
        // go to cells 8 to 15 while reading runs from 7 down to 0, so they never overwrite ramp
        // samples still to be heard.
        out.push_back(line.output());
        line.processSample(0.0);
    }
    // After 8 ticks the read index sits at 16 - 1 - 8 = 7: the ramp comes back newest first.
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(out[size_t(i)], double(8 - i)) << i;
}

TEST(ReverseDelayLineTest, WindowIsZeroWhereTheIndicesMeetAndOneHalfARingApart)
{
    ReverseDelayLine line;
    line.resize(100);
    EXPECT_EQ(line.getWindowExponent(), 4);
    // With r = 199 and w = 0, u = (199 / 200 - 0.5) * 2 = 0.99, and 1 - 0.99^4 is about 0.039. The
    // window gets close to zero without reaching it, hence the tolerance of 0.05.
    EXPECT_NEAR(line.window(), 0.0, 0.05); // read L - 1, write 0
    for (int i = 0; i < 50; ++i)
        line.processSample(1.0);
    // Fifty ticks bring the indices to r = 149 and w = 50. The distance 99 gives u = -0.01, and
    // u^4 = 1e-8 fits the tolerance.
    EXPECT_NEAR(line.window(), 1.0, 1e-6); // |r - w| = L / 2 - 1
    const double u = (double(std::abs(line.getReadIndex() - line.getWriteIndex())) / 200.0 - 0.5) * 2.0;
    EXPECT_DOUBLE_EQ(line.window(), 1.0 - std::pow(u, 4.0));
    for (int i = 0; i < 50; ++i)
        line.processSample(1.0);
    // The indices are now r = 99 and w = 100, so u = -0.99. The even power makes this meeting
    // point give the same 0.039 as the start.
    EXPECT_NEAR(line.window(), 0.0, 0.05);
}

TEST(ReverseDelayLineTest, ShrinkingKeepsTheBufferGrowingStartsFromSilence)
{
    ReverseDelayLine line;
    line.resize(1000);
    // 2000 ticks fill the whole ring of 2 * 1000 cells with ones, so whichever cell is read after
    // shrinking must hold 1.
    for (int i = 0; i < 2000; ++i)
        line.processSample(1.0);

    line.resize(10);
    EXPECT_EQ(line.getLength(), 20);
    EXPECT_EQ(line.getWriteIndex(), 0);
    EXPECT_EQ(line.getReadIndex(), 19);
    // The indices are 19 and 0 here, where a window with a higher exponent would be near zero and
    // hide the kept sample.
    line.setWindowExponent(0);
    EXPECT_DOUBLE_EQ(line.output(), 1.0); // contents kept

    // This asks for the length already in use, and silence is expected: unlike the shorter length
    // above, it does not keep the contents.
    line.resize(10);
    EXPECT_DOUBLE_EQ(line.output(), 0.0);
    EXPECT_DOUBLE_EQ(line.readDelayed(), 0.0);
}

TEST(ReverseDelayLineTest, ClearLeavesSilenceAfterEveryWayOfPlayingAndResizing)
{
    // The reverse line plays its whole ring backwards, so a silent output over one ring length after a clear
    // means every sample of the ring is zero.
    const auto silentAfterClear = [](ReverseDelayLine& line)
    {
        line.clear();
        for (int i = 0; i < 2 * line.getLength(); ++i)
            if (line.processSample(0.0) != 0.0)
                return false;
        return true;
    };
    const auto play = [](ReverseDelayLine& line, int count)
    {
        // The values start at 1, so a sample left behind can't pass for silence.
        for (int i = 0; i < count; ++i)
            line.processSample(1.0 + i);
    };

    ReverseDelayLine line;
    line.setWindowExponent(0);
    line.reserve(1000);
    line.resize(1000); // L = 2000
    play(line, 300);
    EXPECT_TRUE(silentAfterClear(line)) << "a part of the ring";
    play(line, 4500);
    EXPECT_TRUE(silentAfterClear(line)) << "past the wrap";
    play(line, 300);
    // 300 samples are in the ring when the indices restart. A clear that counted just the 10
    // written afterwards would leave up to 290 old ones.
    line.restart();
    play(line, 10);
    EXPECT_TRUE(silentAfterClear(line)) << "restarted while played";
    play(line, 1500);
    line.resize(100); // shorter: the contents stay
    play(line, 20);
    EXPECT_TRUE(silentAfterClear(line)) << "shortened";
    // Growing from 200 cells back to 2000 must not bring back any of the 1500 samples played
    // before the line was shortened.
    line.resize(1000);
    EXPECT_TRUE(silentAfterClear(line)) << "lengthened again";
    play(line, 700);
    line.resize(400);
    line.resize(1000);
    play(line, 5);
    EXPECT_TRUE(silentAfterClear(line)) << "shortened and lengthened while played";
}

TEST(ReverseDelayLineTest, ReadDelayedIsTheForwardDelay)
{
    ReverseDelayLine line;
    line.resize(5);
    for (int i = 1; i <= 12; ++i)
        line.processSample(double(i));
    // The delay counts from the sample to be written next, the 13th: 13 - 5 = 8.
    EXPECT_DOUBLE_EQ(line.readDelayed(), 8.0); // written 5 ticks ago
    line.setDelaySamples(2);                   // ignored
    EXPECT_DOUBLE_EQ(line.readDelayed(), 8.0);
}

//==============================================================================
std::vector<double> heldValues(OscillatorWithSampleAndHold<double>& source, int n)
{
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
    {
        source.nextValue();
        values.push_back(source.getHeldValue());
    }
    return values;
}

TEST(OscillatorWithSampleAndHoldTest, HoldsARandomValueForTheHoldLength)
{
    LFOWithSampleAndHold<double> source;
    source.setWaveform(Oscillator<double>::noise);
    source.resetPhase();
    // The default 45 here and the 48 at 48 kHz further down both fit one millisecond rounded up to
    // whole samples.
    EXPECT_EQ(source.getHoldLength(), 45);

    const auto values = heldValues(source, 135);
    // Integer division finds the first sample of the hold: for i = 100, 100 / 45 * 45 = 90.
    for (int i = 0; i < 135; ++i)
        EXPECT_EQ(values[size_t(i)], values[size_t(i / 45 * 45)]) << i;
    EXPECT_NE(values[0], values[45]);
    EXPECT_NE(values[45], values[90]);
}

TEST(OscillatorWithSampleAndHoldTest, HoldLengthsZeroAndOneTakeAValueEverySample)
{
    for (double ms : { 0.0, 0.01 })
    {
        LFOWithSampleAndHold<double> source;
        source.setWaveform(Oscillator<double>::noise);
        source.setHoldTimeMs(ms);
        source.resetPhase();
        EXPECT_LE(source.getHoldLength(), 1);
        const auto values = heldValues(source, 10);
        for (int i = 1; i < 10; ++i)
            EXPECT_NE(values[size_t(i)], values[size_t(i - 1)]) << ms << " " << i;
    }
}

TEST(OscillatorWithSampleAndHoldTest, ResetRestartsTheSequenceAndTheSmoothing)
{
    LFOWithSampleAndHold<double> a, b;
    for (auto* s : { &a, &b })
    {
        s->setWaveform(Oscillator<double>::noise);
        s->setSampleRate(48000.0f);
    }
    EXPECT_EQ(a.getHoldLength(), 48);
    // 333 ticks stop inside a hold (6 * 48 = 288, then 45 more). The reset must therefore rewind
    // the hold counter as well as the random sequence and the smoothing to match b, which never
    // ran.
    for (int i = 0; i < 333; ++i)
        a.nextValue();
    a.resetPhase();
    b.resetPhase();
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(a.nextValue(), b.nextValue()) << i;
}

TEST(OscillatorWithSampleAndHoldTest, SmoothingSoftensTheSteps)
{
    LFOWithSampleAndHold<double> source;
    source.setWaveform(Oscillator<double>::noise);
    source.resetPhase();
    double largestStep = 0.0, previous = 0.0;
    for (int i = 0; i < 4500; ++i)
    {
        const double y = source.nextValue();
        largestStep = std::max(largestStep, std::abs(y - previous));
        previous = y;
    }
    EXPECT_LT(largestStep, 0.5); // the raw steps reach nearly 2
}

//==============================================================================
TEST(PitchModulatorTest, ReadPointSweepsFromTheFullDelayToOneSample)
{
    PitchModulator<double> modulator;
    EXPECT_EQ(modulator.getMaximumDelaySamples(), 46); // ceil(44.1) + 1
    auto& oscillator = modulator.getOscillator();

    // Constant m = 0: the input comes back 46 samples later.
    oscillator.setAmplitude(0.0);
    oscillator.setOffset(0.0);
    std::vector<double> out;
    for (int i = 0; i < 100; ++i)
        out.push_back(modulator.processSample(i == 0 ? 1.0 : 0.0));
    // A delay of one sample returns the current input, as the next check shows, so a delay of 46
    // brings the impulse from call 0 back at call 45.
    EXPECT_DOUBLE_EQ(out[45], 1.0);

    // Constant m = 1: a read one sample behind the write, the input itself.
    oscillator.setOffset(1.0);
    EXPECT_DOUBLE_EQ(modulator.processSample(0.75), 0.75);
}

TEST(PitchModulatorTest, ExcursionIsMovedWithoutAllocationOnceReserved)
{
    PitchModulatorWithFeedback<double> modulator;
    // Reserving first lets the ring take the longest excursion, 9601 samples at 96 kHz. The
    // unchanged ring length in the loop then shows that no excursion resized it.
    modulator.reserveMs(100.0);
    modulator.setSampleRate(96000.0f);
    const int ringLength = modulator.getDelayLine().getLength();
    for (double ms : { 100.0, 0.1, 30.0, 100.0 })
    {
        modulator.setMaximumDelayMs(ms);
        EXPECT_EQ(modulator.getMaximumDelaySamples(), int(std::ceil(ms * 96.0)) + 1) << ms;
        EXPECT_EQ(modulator.getDelayLine().getLength(), ringLength);
    }
}

TEST(PitchModulatorTest, ResetClearsLineFiltersAndFeedbackMemory)
{
    PitchModulatorWithFeedback<double> modulator;
    modulator.setFeedback(0.9);
    // A single NaN would circulate through the 0.9 feedback for good, as scaling and adding never
    // remove it. Exact zeros afterwards prove that no memory kept it.
    for (int i = 0; i < 500; ++i)
        modulator.processSample(i == 3 ? std::nan("") : 0.3);
    modulator.reset();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(modulator.processSample(0.0), 0.0) << i;
}

TEST(AmplitudeModulatorTest, GeneralFormSwingsBetweenOneMinusTwoAAndOne)
{
    AmplitudeModulator modulator(Oscillator<double>::triangle, 10.0, 0.25, 44100.0f);
    // The extremes start outside the reachable range, so the first gain measured replaces both.
    // With an input of 1 the output is the gain itself, and a = 0.25 gives the lower bound 1 - 2 *
    // 0.25 = 0.5.
    double lo = 10.0, hi = -10.0;
    for (int i = 0; i < 44100; ++i)
    {
        const double g = modulator.processSample(1.0);
        if (i > 100)
        {
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    }
    EXPECT_NEAR(lo, 0.5, 1e-3);
    EXPECT_NEAR(hi, 1.0, 1e-3);
}
} // namespace
} // namespace Ferrox
