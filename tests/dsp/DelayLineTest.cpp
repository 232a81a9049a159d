/*
 * Drives a ring-buffer delay line with known ramps and checks its outputs, taps and indices, then
 * does the same for a comb filter built on it. A line of positive capacity C gets a ring of 2C
 * samples with the write index at C and the read index at 0, and the delay is the distance between
 * them round the ring. Tap 1 is the newest sample; tap 0 is the slot about to be written. Setting
 * a delay may grow the ring, which drops its contents, so cases that look at old samples stay
 * within the length.
 */
#include "dsp/delay/DelayLine.h"
#include "dsp/delay/BaseCombFilter.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <vector>

using Ferrox::DelayLine;

namespace
{
using Line = DelayLine<double>;

// Feeds 1, 2, 3, ... so that every tap has a known exact value.
void feedRamp(Line& line, int count)
{
    for (int i = 1; i <= count; ++i)
        line.processSample(i);
}

TEST(DelayLineTest, NewLineReturnsCapacityZerosThenTheDelayedInput)
{
    Line line(100, 44100.0f);
    EXPECT_EQ(line.getLength(), 200);
    EXPECT_EQ(line.getWriteIndex(), 100);
    EXPECT_EQ(line.getReadIndex(), 0);
    EXPECT_NEAR(line.getDelayMs(), 100.0 / 44.1, 1e-4);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(line.processSample(i + 1.0), 0.0);

    // With 400 samples in total the write index runs from 100 past the ring end of 200 twice, so
    // the delay is checked across wraps as well.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(line.processSample(i + 101.0), i + 1.0);
}

TEST(DelayLineTest, ZeroCapacityLineGetsAMinimumRingAndPassesTheInput)
{
    for (int capacity : { 0, -5 })
    {
        Line line(capacity, 48000.0f);
        EXPECT_EQ(line.getLength(), Line::minimumLength);
        EXPECT_EQ(line.getDelaySamples(), 0);
        EXPECT_EQ(line.processSample(3.0), 3.0);
        EXPECT_EQ(line.tap(1), 3.0);
        EXPECT_EQ(line.tapFractional(0.5), 1.5); // between the slot about to be written and the newest

        // Growing from the minimum ring terminates and gives a working line.
        line.setDelay(1000, Line::samples);
        // Growth doubles the ring, hence a multiple of the minimum; doubling a length of 0 would
        // stay at 0 and not end.
        EXPECT_GT(line.getLength(), 1000);
        EXPECT_EQ(line.getLength() % Line::minimumLength, 0);

        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(line.processSample(i + 1.0), 0.0);

        EXPECT_EQ(line.processSample(0.0), 1.0);
    }
}

TEST(DelayLineTest, DelayOfZeroPassesTheInputStraightThrough)
{
    Line line(100, 44100.0f);
    line.setDelay(0, Line::samples);
    EXPECT_EQ(line.getReadIndex(), line.getWriteIndex());
    // The input must be stored before the read, since both indices name the same slot; reading
    // first would return the old 0.
    EXPECT_EQ(line.processSample(0.75), 0.75);
}

struct UnitRow
{
    const char* name;
    int value;
    int unit;
    int expectedSamples;
    // Can disagree with the samples: an unknown unit gives 0 samples but leaves the earlier 100 /
    // 44.1 ms in place.
    double expectedMs;
    int expectedLength;
};

class DelayLineUnits : public testing::TestWithParam<UnitRow>
{
};

TEST_P(DelayLineUnits, ConvertsToWholeSamplesAndGrowsByDoubling)
{
    const auto& row = GetParam();
    Line line(100, 44100.0f);
    line.setDelay(row.value, row.unit);

    EXPECT_EQ(line.getDelaySamples(), row.expectedSamples);
    EXPECT_NEAR(line.getDelayMs(), row.expectedMs, 1e-4);
    EXPECT_EQ(line.getLength(), row.expectedLength);
    // The length is added before the remainder because write minus read is negative once the write
    // index has wrapped, and C++ would keep that sign.
    EXPECT_EQ((line.getWriteIndex() - line.getReadIndex() + line.getLength()) % line.getLength(), row.expectedSamples);
}

// From a ring of 200, a delay of 441 doubles to 400 and then 800, and 88200 needs nine doublings
// to 102400, while 150 fits as it is. 100000 s would be 4.41e9 samples, beyond the 2147483647 of a
// 32-bit int, so the delay becomes 0 samples although the milliseconds read 1e8.
INSTANTIATE_TEST_SUITE_P(Units, DelayLineUnits,
                         testing::Values(UnitRow { "Milliseconds", 10, Line::milliseconds, 441, 10.0, 800 },
                                         UnitRow { "Seconds", 2, Line::seconds, 88200, 2000.0, 102400 },
                                         UnitRow { "Samples", 150, Line::samples, 150, 150.0 / 44.1, 200 },
                                         UnitRow { "NegativeIsZero", -20, Line::samples, 0, 0.0, 200 },
                                         UnitRow { "UnknownUnitIsZeroSamples", 7, 3, 0, 100.0 / 44.1, 200 },
                                         UnitRow { "BeyondThirtyTwoBitsIsZero", 100000, Line::seconds, 0, 1e8, 200 }),
                         rowName);

TEST(DelayLineTest, ChangingTheDelayWithinTheLengthKeepsTheContents)
{
    Line line(100, 44100.0f);
    feedRamp(line, 150);
    const int length = line.getLength();

    line.setDelay(100, Line::samples); // unchanged: nothing moves
    // output() shows what the next tick will return without moving: the coming sample is number
    // 151, so a delay of 100 gives 151 - 100 = 51, and a delay of 20 gives 131.
    EXPECT_EQ(line.output(), 51.0);

    line.setDelay(20, Line::samples);
    EXPECT_EQ(line.getLength(), length);
    EXPECT_EQ(line.output(), 131.0);
    EXPECT_EQ(line.processSample(151.0), 131.0);
}

TEST(DelayLineTest, GrowOnlyBeyondTheLengthAndEqualityGrows)
{
    Line line(100, 44100.0f);
    feedRamp(line, 10);

    line.grow(199);
    EXPECT_EQ(line.getLength(), 200);
    EXPECT_EQ(line.tap(1), 10.0);

    // A distance of 200 in a ring of 200 would bring read and write onto the same slot, which
    // means a delay of 0, so equality has to grow. The delay stays at 100, as the restarted
    // indices show.
    line.grow(200);
    EXPECT_EQ(line.getLength(), 400);
    EXPECT_EQ(line.tap(1), 0.0); // contents lost
    EXPECT_EQ(line.getWriteIndex(), 100);
    EXPECT_EQ(line.getReadIndex(), 0);
}

struct TapRow
{
    const char* name;
    double distance;
};

class DelayLineFractionalTaps : public testing::TestWithParam<TapRow>
{
};

TEST_P(DelayLineFractionalTaps, InterpolateLinearlyBetweenNeighbours)
{
    // 64-sample ring fed with a ramp: tap d of the ramp is last - d + 1 exactly, at any write position.
    for (int fed : { 40, 64, 65, 100 })
    {
        // The write index ends at 8, 32, 33 and 4 for the four counts, so a distance such as 7.5
        // wraps at 4 but not at 8. The largest, 39, needs taps 39 and 40, which the shortest feed
        // of 40 samples just covers.
        Line line(32, 44100.0f);
        feedRamp(line, fed);
        const double d = GetParam().distance;
        EXPECT_DOUBLE_EQ(line.tapFractional(d), fed - d + 1.0) << fed;
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, DelayLineFractionalTaps,
                         testing::Values(TapRow { "Newest", 1.0 }, TapRow { "Quarter", 2.25 }, TapRow { "Half", 7.5 },
                                         TapRow { "AcrossTheRingStart", 30.875 }, TapRow { "Oldest", 39.0 }),
                         rowName);

TEST(DelayLineTest, TapsCountTheNewestSampleAsOne)
{
    Line line(8, 1000.0f);
    feedRamp(line, 5);
    EXPECT_EQ(line.tap(1), 5.0);
    EXPECT_EQ(line.tap(3), 3.0);
    EXPECT_DOUBLE_EQ(line.tapFractional(3.5), (line.tap(3) + line.tap(4)) / 2.0);
    EXPECT_NEAR(line.tapMs(2.5), line.tapFractional(2.5), 1e-6); // 1 sample per ms at 1000 Hz

    // A whole number of milliseconds lands exactly on a sample of the double line.
    for (int ms = 1; ms <= 4; ++ms)
        EXPECT_DOUBLE_EQ(line.tapMs(ms), line.tap(ms)) << ms;
    EXPECT_EQ(line.feedbackOutput(), line.output());
}

TEST(DelayLineTest, WrapAroundAtWriteIndexOneUsesTheRingEnd)
{
    Line line(4, 1000.0f); // length 8, write 4
    feedRamp(line, 5);     // write index 1
    ASSERT_EQ(line.getWriteIndex(), 1);
    // Sample 5 sits in slot 0, so taps 2 and 3 lie at the ring end in slots 7 and 6 with values 4
    // and 3; a quarter of the way gives 3.75.
    EXPECT_DOUBLE_EQ(line.tapFractional(2.25), 4.0 + 0.25 * (3.0 - 4.0));
}

TEST(DelayLineTest, OutOfRangeTapsStayInsideTheRing)
{
    Line line(16, 44100.0f);
    // After 40 inputs the ring of 32 holds 9 to 40. Tap 32 and tap 0 name the same slot, the one
    // holding 9, and 31.5 lies between 10 and 9.
    feedRamp(line, 40);
    const int length = line.getLength();

    // Distance L is the oldest sample still in the ring, the one the next tick overwrites.
    EXPECT_EQ(line.tap(length), 40.0 - length + 1.0);
    EXPECT_EQ(line.tap(length), line.tap(0));
    EXPECT_DOUBLE_EQ(line.tapFractional(length - 0.5), 40.0 - length + 1.5);
    EXPECT_EQ(line.tapFractional(length), line.tap(length));

    EXPECT_EQ(line.tap(1000), line.tap(length));
    EXPECT_EQ(line.tap(-3), line.tap(0));
    EXPECT_EQ(line.tapFractional(1e9), line.tapFractional(length));
    EXPECT_EQ(line.tapFractional(-2.0), line.tapFractional(0.0));
    // NaN compares false with both bounds, so a clamp has to catch it apart before it becomes an
    // index.
    EXPECT_EQ(line.tapFractional(std::numeric_limits<double>::quiet_NaN()), line.tapFractional(0.0));
}

TEST(DelayLineTest, SampleRateChangeKeepsTheTimeOverARoundTrip)
{
    Line line(100, 44100.0f);
    line.setDelay(10, Line::milliseconds);

    line.setSampleRate(88200.0f);
    EXPECT_EQ(line.getDelaySamples(), 882);
    EXPECT_EQ(line.getDelayMs(), 10.0);

    line.setSampleRate(44100.0f);
    EXPECT_EQ(line.getDelaySamples(), 441);
    EXPECT_EQ(line.getDelayMs(), 10.0);
}

TEST(DelayLineTest, ClearRestartsFromSilence)
{
    Line line(10, 44100.0f);
    feedRamp(line, 15);
    line.clear();
    EXPECT_EQ(line.getWriteIndex(), 10);
    EXPECT_EQ(line.getReadIndex(), 0);

    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(line.processSample(1.0), 0.0);
}

// A clear zeroes only what was written since the last one: after every way of writing, moving or filling the
// ring, the next clear must still leave every one of its samples at zero.
struct ClearAfterRow
{
    const char* name;
    void (*play)(Line& line);
};

class DelayLineClearAfter : public ::testing::TestWithParam<ClearAfterRow>
{
};

TEST_P(DelayLineClearAfter, LeavesTheWholeRingSilent)
{
    Line line(10, 44100.0f); // L = 20
    GetParam().play(line);
    line.clear();
    // The length is read after the play, since growing may have changed it. Taps 0 to L visit
    // every slot, with 0 and L on the same one; the second loop looks again through the read
    // index.
    for (int n = 0; n <= line.getLength(); ++n)
        ASSERT_EQ(line.tap(n), 0.0) << "tap " << n;
    for (int i = 0; i < line.getLength(); ++i)
        ASSERT_EQ(line.processSample(0.0), 0.0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Plays, DelayLineClearAfter,
    ::testing::Values(
        ClearAfterRow { "Nothing", [](Line&) {} },
        ClearAfterRow { "APartOfTheRing", [](Line& l) { feedRamp(l, 5); } },
        ClearAfterRow { "UpToTheRingEnd", [](Line& l) { feedRamp(l, 10); } },
        ClearAfterRow { "PastTheWrap", [](Line& l) { feedRamp(l, 13); } },
        ClearAfterRow { "RoundPastItsStart", [](Line& l) { feedRamp(l, 45); } },
        ClearAfterRow { "AfterAnEarlierClear",
                        [](Line& l)
                        {
                            // Thirteen samples from slot 10 wrap and end in slot 2; after the
                            // clear, four more go into slots 10 to 13, and the second clear has to
                            // remove those too.
                            feedRamp(l, 13);
                            l.clear();
                            feedRamp(l, 4);
                        } },
        ClearAfterRow { "RestartedWhilePlayed",
                        [](Line& l)
                        {
                            feedRamp(l, 5);
                            l.restart();
                            feedRamp(l, 2);
                        } },
        ClearAfterRow { "RestartedSilentThenPlayed",
                        [](Line& l)
                        {
                            l.restart();
                            feedRamp(l, 3);
                        } },
        ClearAfterRow { "DelayShortenedWhilePlaying",
                        [](Line& l)
                        {
                            feedRamp(l, 4);
                            l.setDelay(3, Line::samples);
                            feedRamp(l, 6);
                        } },
        ClearAfterRow { "GrownAfterPlaying",
                        [](Line& l)
                        {
                            feedRamp(l, 7);
                            // 30 exceeds the ring of 20, so it becomes 40 with new contents, and
                            // the clear must cover the longer ring.
                            l.setDelay(30, Line::samples);
                            feedRamp(l, 5);
                        } },
        ClearAfterRow { "PartlyClearedByParts",
                        [](Line& l)
                        {
                            feedRamp(l, 15);
                            l.restart();
                            (void)l.clearPart(0, 7);
                        } },
        ClearAfterRow { "FilledByCopy",
                        [](Line& l)
                        {
                            Line source(10, 44100.0f);
                            feedRamp(source, 17);
                            // Copying samples without positions fills slots that this line's own
                            // write index never passed, yet the clear must reach them.
                            l.copyFrom(source, false);
                        } },
        ClearAfterRow { "FilledByCopyWithPositions",
                        [](Line& l)
                        {
                            Line source(10, 44100.0f);
                            feedRamp(source, 3);
                            l.copyFrom(source, true);
                            feedRamp(l, 2);
                        } }),
    rowName);

TEST(DelayLineTest, CopyFromTakesSamplesAndOptionallyPositions)
{
    Line source(10, 44100.0f), withIndices(10, 44100.0f), samplesOnly(10, 44100.0f);
    feedRamp(source, 13);

    withIndices.copyFrom(source, true);
    EXPECT_EQ(withIndices.getWriteIndex(), source.getWriteIndex());
    EXPECT_EQ(withIndices.processSample(0.0), source.processSample(0.0));

    samplesOnly.copyFrom(source, false);
    EXPECT_EQ(samplesOnly.getWriteIndex(), 10);
    EXPECT_EQ(samplesOnly.tap(10), 11.0); // slot 0 holds the 11th input
}

TEST(DelayLineTest, FloatLineDelaysLikeTheDoubleOne)
{
    DelayLine<float> line(3, 44100.0f);
    std::vector<float> in { 1, 2, 3, 4, 5, 6 }, out(6);
    line.processBlock(in.data(), out.data(), 6);
    EXPECT_EQ(out, (std::vector<float> { 0, 0, 0, 1, 2, 3 }));
    EXPECT_FLOAT_EQ(line.tapFractional(1.5f), 5.5f);
}

//==============================================================================
class FeedbackComb : public Ferrox::BaseCombFilter<double>
{
public:
    using BaseCombFilter::BaseCombFilter;

    void processBlock(const double* in, double* out, int numSamples) noexcept override
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = processSample(in[i]);
    }

    double processSample(double x) noexcept override
    {
        // The delayed output has to be read before the line takes y: processSample advances the
        // indices, and y itself depends on that output.
        const double y = x + getA() * line.output();
        line.processSample(y);
        return y;
    }
};

TEST(BaseCombFilterTest, SampleRateChangesKeepTheDelayTime)
{
    FeedbackComb comb(441, 44100.0f, 0.5);
    comb.setSampleRate(96000.0f);
    EXPECT_EQ(comb.getDelayLine().getDelaySamples(), 960);
    comb.setSampleRate(44100.0f);
    EXPECT_EQ(comb.getDelayLine().getDelaySamples(), 441);
    EXPECT_NEAR(comb.getDelayLine().getDelayMs(), 10.0, 1e-6);
}

TEST(BaseCombFilterTest, CoefficientsAndEchoes)
{
    FeedbackComb comb(4, 1000.0f);
    comb.setA(0.5);
    comb.setB(0.25);
    EXPECT_EQ(comb.getA(), 0.5);
    EXPECT_EQ(comb.getB(), 0.25);

    std::vector<double> in(13, 0.0), out(13);
    // An impulse returns every four samples, halved per pass: the 0.25 at sample 8 is 0.5 x 0.5
    // and not the b coefficient, which this comb leaves out.
    in[0] = 1.0;
    comb.processBlock(in.data(), out.data(), 13);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[4], 0.5);
    EXPECT_EQ(out[8], 0.25);
    EXPECT_EQ(out[12], 0.125);
}
TEST(BaseCombFilterTest, CopiesATwinWithItsPositionsAndClearsToSilence)
{
    FeedbackComb source(4, 1000.0f, 0.5), copy(4, 1000.0f, 0.5);
    std::vector<double> in { 1.0, 2.0, 3.0 }, out(3);
    source.processBlock(in.data(), out.data(), 3);

    copy.copyFrom(source);
    EXPECT_EQ(copy.getDelayLine().getWriteIndex(), source.getDelayLine().getWriteIndex());
    EXPECT_EQ(copy.getDelayLine().getReadIndex(), source.getDelayLine().getReadIndex());
    EXPECT_EQ(copy.getDelayLine().tap(1), 3.0);

    // Both now echo the first input four samples after it went in.
    EXPECT_EQ(copy.processSample(0.0), source.processSample(0.0));
    // The fourth sample still meets an empty slot from before the input; the fifth reads the first
    // output, 1.0, scaled by a.
    EXPECT_EQ(copy.processSample(0.0), 0.5);

    copy.clear();
    EXPECT_EQ(copy.getDelayLine().tap(1), 0.0);
    EXPECT_EQ(copy.getDelayLine().getWriteIndex(), 4);
    EXPECT_EQ(copy.getDelayLine().getReadIndex(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(copy.processSample(0.0), 0.0);
}
} // namespace
