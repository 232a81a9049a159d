/*
 * Checks the reverb's building blocks against closed formulas, hand-built equivalents and exact
 * sample counts. Single filters come first, then chains that nest them, then a delay line with
 * fractional taps and a pitch shifter made of moving read positions. Much of it pins down how
 * times become whole samples, since rounding differs between the blocks and must survive rate
 * changes. Impulses expose single gains, noise compares two structures sample by sample, and zeros
 * after a reset reveal leftover state.
 */
#include "effects/reverb/AllPassFilter.h"
#include "effects/reverb/DelayPitchShifter.h"
#include "effects/reverb/FractionalTappedDelayLine.h"
#include "effects/reverb/NestedAllPassFilterChain.h"
#include "effects/reverb/ReverbLines.h"

#include "effects/ReverbTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Ferrox;
using Chain = NestedAllPassFilterChain<double>;

TEST(AllPassFilterTest, ImpulseGivesGThenOneMinusGSquaredAtTheLength)
{
    // The integer 5 is a length in samples, while the floating-point lengths further down are
    // milliseconds. Writing 5.0 here would make a much longer filter.
    AllPassFilter<double> filter(5, 44100.0f, 0.5, 1.0);
    std::vector<double> y;
    for (double x : test::makeImpulse(12))
        y.push_back(filter.tick(x));

    EXPECT_DOUBLE_EQ(y[0], 0.5);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(y[size_t(i)], 0.0);
    // The impulse leaves the line with gain 1 - g * g = 0.75, and each further pass multiplies it
    // by -g, so sample 10 gives -0.375.
    EXPECT_DOUBLE_EQ(y[5], 1.0 - 0.25);
    EXPECT_DOUBLE_EQ(y[10], -0.5 * 0.75);
}

TEST(AllPassFilterTest, UnitKKeepsEnergyAndLowerKLosesIt)
{
    for (double k : { 1.0, 0.8 })
    {
        AllPassFilter<double> filter(7, 44100.0f, 0.6, k);
        std::vector<double> y;
        // 4000 samples hold over 570 passes through the line of 7. With a gain of 0.6 per pass,
        // the energy cut off at the end is far below 1e-9.
        for (double x : test::makeImpulse(4000))
            y.push_back(filter.tick(x));
        if (k == 1.0)
            EXPECT_NEAR(test::energy(y, 0, 4000), 1.0, 1e-9);
        else
            EXPECT_LT(test::energy(y, 0, 4000), 0.9);
    }
}

TEST(AllPassFilterTest, LengthInMillisecondsIsKeptAcrossRateChanges)
{
    AllPassFilter<double> filter(30.91575050354004, 44100.0f, 0.3, 1.0);
    EXPECT_EQ(filter.getDelayLine().getDelaySamples(), int(std::ceil(44.1 * 30.91575050354004)));
    // The count must be worked out from the milliseconds each time. Rescaling the rounded count
    // would drift: 1364 becomes 2970 at 96 kHz and comes back as 1365.
    filter.setSampleRate(96000.0f);
    filter.setSampleRate(44100.0f);
    EXPECT_EQ(filter.getDelayLine().getDelaySamples(), int(std::ceil(44.1 * 30.91575050354004)));
}

TEST(NestedAllPassFilterChainTest, AllPassElementAroundTheDummyIsThePlainAllPass)
{
    Chain chain;
    // A new chain already ends in a dummy, which the added element encloses.
    chain.addElement(new Chain::AllPassElement(3.0, 44100.0f, 0.406, 0.844));
    AllPassFilter<double> plain(3.0, 44100.0f, 0.406, 0.844);
    for (double x : test::makeNoise(2000))
        ASSERT_DOUBLE_EQ(chain.processSample(x), plain.tick(x));
}

TEST(NestedAllPassFilterChainTest, FeedforwardCombAroundTheDummyMixesThePreviousAndTheCurrentInput)
{
    Chain chain;
    chain.addElement(new Chain::FeedforwardCombElement(44100.0f, 0.219, 0.781));
    const auto x = test::makeNoise(100);
    double previous = 0.0;
    for (double s : x)
    {
        // The comb remembers one input, which starts at 0, so the first output is just 0.781 times
        // the first sample.
        ASSERT_DOUBLE_EQ(chain.processSample(s), 0.219 * previous + 0.781 * s);
        previous = s;
    }
}

TEST(NestedAllPassFilterChainTest, ElementAddedLastIsOutermostAndNestsTheEarlierOnes)
{
    Chain chain;
    // These two come from new and are never deleted here, whereas the copies below live on the
    // stack and are linked by setInner instead of being added to a chain.
    auto* a = new Chain::AllPassElement(2.0, 44100.0f, 0.25, 0.938);
    auto* b = new Chain::AllPassElement(5.0, 44100.0f, 0.406, 0.844);
    chain.addElement(a);
    chain.addElement(b);
    // Three elements are counted because the dummy is one of them, at the innermost place: b, a,
    // dummy.
    ASSERT_EQ(chain.getNumElements(), 3);
    EXPECT_EQ(chain.getElement(0), b);
    EXPECT_EQ(b->getInner(), a);
    EXPECT_EQ(a->getInner(), chain.getElement(2));

    // The same nesting built by hand.
    Chain::DummyElement dummy;
    Chain::AllPassElement innerCopy(2.0, 44100.0f, 0.25, 0.938);
    Chain::AllPassElement outerCopy(5.0, 44100.0f, 0.406, 0.844);
    innerCopy.setInner(&dummy);
    outerCopy.setInner(&innerCopy);
    for (double x : test::makeNoise(3000))
        ASSERT_DOUBLE_EQ(chain.processSample(x), outerCopy.processSample(x));

    chain.reset();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(chain.processSample(0.0), 0.0);
}

TEST(NestedAllPassFilterChainTest, ModulatedElementRescalesTheConstructionCountsTruncatedAtEveryRate)
{
    // The hall's chain A2 and B2 elements, built at 44.1 kHz: base 1212 and excursion 121, base 1452 and excursion
    // 5 (34125 Hz samples), that is 1567 and 157, 1877 and 7 samples.
    Chain::ModulatedAllPassElement a2(1212.0 / 34.125, 121.0 / 34.125, 44100.0f, 0.25, 0.938);
    Chain::ModulatedAllPassElement b2(1452.0 / 34.125, 5.0 / 34.125, 44100.0f, 0.25, 0.938);
    // Construction rounds up: 121 / 34.125 ms * 44.1 = 156.4 gives 157, and 5 / 34.125 ms * 44.1 =
    // 6.5 gives 7.
    ASSERT_EQ(a2.getExcursion(), 157);
    ASSERT_EQ(b2.getBase(), 1877);
    ASSERT_EQ(b2.getExcursion(), 7);

    // At 48 kHz, truncate(count x 48000 / 44100), not ceil(48 x ms): 170, 2042 and 7 rather than 171, 2043 and 8;
    // the same after any rates between, and the construction's counts again at 44.1 kHz.
    struct Row
    {
        float rate;
        int a2Excursion, b2Base, b2Excursion;
    };
    // The order of the rows matters. At 11025 Hz the excursion 7 shrinks to 1, and scaling that 1
    // to 48 kHz would give 4; the 7 expected next shows that scaling starts from the construction
    // counts.
    const Row rows[] = { { 48000.0f, 170, 2042, 7 }, { 22050.0f, 78, 938, 3 }, { 96000.0f, 341, 4085, 15 },
                         { 11025.0f, 39, 469, 1 },   { 48000.0f, 170, 2042, 7 }, { 44100.0f, 157, 1877, 7 } };
    for (const auto& row : rows)
    {
        a2.setSampleRate(row.rate);
        b2.setSampleRate(row.rate);
        EXPECT_EQ(a2.getExcursion(), row.a2Excursion) << row.rate;
        EXPECT_EQ(b2.getBase(), row.b2Base) << row.rate;
        EXPECT_EQ(b2.getExcursion(), row.b2Excursion) << row.rate;
    }

    Chain chain;
    chain.addElement(new Chain::ModulatedAllPassElement(1212.0 / 34.125, 121.0 / 34.125, 44100.0f, 0.25, 0.938));
    std::vector<double> y;
    for (double x : test::makeNoise(40000))
        y.push_back(chain.processSample(x));
    EXPECT_TRUE(test::allFinite(y));
    chain.reset();
    // 2000 zeros outlast base plus excursion, 1567 + 157 = 1724 samples, so anything left in that
    // reach would come out.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(chain.processSample(0.0), 0.0);
}

TEST(FractionalTappedDelayLineTest, TapsReadOnlyEarlierSamplesWithLinearInterpolation)
{
    FractionalTappedDelayLine<double> line(100, 1000.0f); // 1 ms = 1 sample
    line.addTap(1.0, 1.0);
    line.addTap(2.5, 0.5);
    EXPECT_DOUBLE_EQ(line.getTapPosition(1), 2.5);

    const std::vector<double> x { 1.0, 2.0, 4.0, 8.0, 16.0 };
    std::vector<double> y;
    for (double s : x)
        y.push_back(line.process(s));

    // No tap reaches the current input, so the first output is zero.
    EXPECT_EQ(y[0], 0.0);
    EXPECT_DOUBLE_EQ(y[1], 1.0);
    // The tap at 2.5 lies halfway between the samples 2 and 3 ticks old, here 2 and 1: 4 + 0.5 *
    // 1.5 = 4.75.
    EXPECT_DOUBLE_EQ(y[3], 4.0 + 0.5 * (2.0 + 1.0) / 2.0);
    EXPECT_DOUBLE_EQ(y[4], 8.0 + 0.5 * (4.0 + 2.0) / 2.0);
}

TEST(FractionalTappedDelayLineTest, SeventeenthTapDoublesTheArraysAndKeepsTheFirstSixteen)
{
    FractionalTappedDelayLine<double> line(44100, 44100.0f);
    for (int i = 0; i < 17; ++i)
        line.addTap(1.0 + i, 0.01 * i);
    EXPECT_EQ(line.getNumTaps(), 17);
    EXPECT_EQ(line.getTapCapacity(), 32);
    // All positions and gains are compared, not just the last, because growing the arrays must
    // carry the first sixteen over unchanged.
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_DOUBLE_EQ(line.getTapPosition(i), 44.1 * (1.0 + i));
        EXPECT_DOUBLE_EQ(line.getTapGain(i), 0.01 * i);
    }
}

TEST(FractionalTappedDelayLineTest, RateChangeKeepsTapTimes)
{
    FractionalTappedDelayLine<double> line(44100, 44100.0f);
    line.addTap(19.7, 0.51);
    line.setTapsSampleRate(96000.0f);
    EXPECT_NEAR(line.getTapPosition(0), 96.0 * 19.7, 1e-9);
    // The line itself keeps its duration too: 44100 samples at 44.1 kHz are one second, and they
    // must still be one after the change.
    EXPECT_NEAR(line.getDelayMs(), 1000.0, 1e-3);
}

TEST(DelayPitchShifterTest, WindowAndMarginGiveSpanHalfAndStartPositions)
{
    DelayPitchShifter<double> shifter(5024, 12);
    // Room for the longer window is reserved before it is set, as the shifter was built for 5024
    // samples.
    shifter.reserveWindow(88200);
    shifter.setWindow(88200);
    // The margin comes off both ends: 88200 - 2 * 12 = 88176. A starts at the margin and B half a
    // span later, at 12 + 44088 = 44100.
    EXPECT_EQ(shifter.getSpan(), 88176);
    EXPECT_EQ(shifter.getHalf(), 44088);
    EXPECT_EQ(shifter.getPositionA(), 12.0);
    EXPECT_EQ(shifter.getPositionB(), 44100.0);

    shifter.setSpeed(1.0); // no shift: A parks in the middle
    // The stored speed is the change of delay per sample, 1 - ratio: 0 for no shift and -1 for an
    // octave up.
    EXPECT_EQ(shifter.getSpeed(), 0.0);
    shifter.reset();
    EXPECT_EQ(shifter.getPositionA(), 44088.0 + 12.0);
}

TEST(DelayPitchShifterTest, RatioTwoShortensTheDelaysBySampleAndRaisesAnOctave)
{
    constexpr float rate = 44100.0f;
    DelayPitchShifter<double> shifter(2048, 12);
    shifter.setSpeed(2.0);
    EXPECT_EQ(shifter.getSpeed(), -1.0);
    shifter.reset();

    std::vector<double> y;
    const auto x = [&](int n) { return std::sin(2.0 * M_PI * 300.0 * n / rate); };
    double previousA = shifter.getPositionA();
    int shrinking = 0;
    for (int n = 0; n < 20000; ++n)
    {
        y.push_back(shifter.process(x(n)));
        // The delay shrinks by one per sample until A wraps. With a span of 2048 - 24 = 2024 that
        // is about ten wraps in 20000 samples, so far more than 19000 plain steps remain.
        if (shifter.getPositionA() == previousA - 1.0)
            ++shrinking;
        previousA = shifter.getPositionA();
        EXPECT_GE(shifter.getPositionA(), 12.0);
        EXPECT_LE(shifter.getPositionA(), 2048.0 - 12.0);
    }
    EXPECT_GT(shrinking, 19000);

    // Away from the window edges the output follows a 600 Hz sine: correlate with both octaves.
    auto partial = [&](double hz)
    {
        double re = 0.0, im = 0.0;
        // The first 4000 samples are left out, so the line has filled before the correlation
        // starts.
        for (int n = 4000; n < 20000; ++n)
        {
            re += y[size_t(n)] * std::cos(2.0 * M_PI * hz * n / rate);
            im += y[size_t(n)] * std::sin(2.0 * M_PI * hz * n / rate);
        }
        // Combining the sine and cosine parts makes the result independent of the phase, which the
        // shifter's delay changes.
        return std::hypot(re, im);
    };
    EXPECT_GT(partial(600.0), 5.0 * partial(300.0));
}

} // namespace
