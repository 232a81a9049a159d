/*
 * Pins down the arithmetic of the stereo delay's tail, in milliseconds and in samples, and the way
 * a two-channel scratch buffer grows. Delays go in as samples while the tail comes back in
 * milliseconds, so the sample rate given to the constructor decides how the two relate. The delay
 * cases work through a small subclass that starts without feedback and records the last change
 * reported to it. The buffer cases swap the allocator to make growth fail on demand.
 */
#include "dsp/delay/BaseMultichannelDelayEffect.h"
#include "dsp/processors/TemporaryBufferHolder.h"

#include <gtest/gtest.h>

using namespace Ferrox;

namespace
{
/** The stereo delay base alone, with no feedback. */
class StereoDelay : public BaseMultichannelDelayEffect<double, 2, DelayLine>
{
public:
    explicit StereoDelay(float sampleRate)
        : BaseMultichannelDelayEffect("Delay", numBaseParameters, 0.01, 1000.0, sampleRate)
    {
        setParameterValue(feedbackParameter, 0.0f);
    }

    // Starts at -1, a value no clamped delay can have, so a reported delay of 0 can be told from
    // no report.
    int lastDelayChange = -1;

protected:
    void onDelayChanged(int delaySamples) override { lastDelayChange = delaySamples; }
};

TEST(BaseMultichannelDelayEffectTest, WithoutFeedbackTheTailIsEightDelayTimes)
{
    StereoDelay delay(48000.0f);
    delay.setDelayTime(4800); // 100 ms

    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 4800);
    EXPECT_EQ(delay.getLine(1).getDelaySamples(), 4800);
    EXPECT_EQ(delay.lastDelayChange, 4800);
    EXPECT_DOUBLE_EQ(delay.getTailMs(), 800.0);
    EXPECT_EQ(delay.getTransitionLength(), 38400);
    EXPECT_EQ(delay.getTransitionTarget(), AudioProcessor::Bypassed);
}

TEST(BaseMultichannelDelayEffectTest, FeedbackLengthensTheTailUpToTheCap)
{
    StereoDelay delay(44100.0f);
    delay.setParameterValue(StereoDelay::feedbackParameter, 0.5f);
    delay.setDelayTime(441); // 10 ms

    // 0.5 x (0.495)^k stays above 1e-6 for k < 19: 20 counted repeats.
    float level = 0.5f;
    int repeats = 1;
    while (level > 1e-6f)
    {
        level *= 0.5f * 0.99f;
        ++repeats;
    }

    EXPECT_NEAR(delay.getTailMs(), repeats * 10.0 * 4.0, 1e-3);

    // By the loop above, 0.99 per pass takes about 1376 repeats to sink below 1e-6; times 2000 ms
    // times 4 that is some 11 million ms, so the cap of 120000 decides.
    delay.setParameterValue(StereoDelay::feedbackParameter, 1.0f);
    delay.setDelayTime(44100 * 2); // 2 s with full feedback: far beyond two minutes
    EXPECT_EQ(delay.getTailMs(), 120000.0);
}

TEST(BaseMultichannelDelayEffectTest, NonFiniteWetLevelStillEndsTheCount)
{
    StereoDelay delay(44100.0f);
    delay.setParameterValue(StereoDelay::feedbackParameter, 1.0f);
    // Infinity times a factor stays infinite, so a count that waits for the level to sink would
    // not end by itself. With a delay of 0 the tail is 0 for whatever finite count results.
    delay.setWetLevel(std::numeric_limits<double>::infinity());
    delay.setDelayTime(0);
    EXPECT_EQ(delay.getTailMs(), 0.0);
}

TEST(BaseMultichannelDelayEffectTest, NegativeDelayIsZeroAndRateChangesKeepMilliseconds)
{
    StereoDelay delay(44100.0f);
    delay.setDelayTime(-10);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 0);
    EXPECT_EQ(delay.lastDelayChange, 0);

    delay.setDelayTime(441);
    delay.setSampleRate(88200.0f);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 882);
    EXPECT_EQ(delay.getLine(1).getDelaySamples(), 882);
}

TEST(BaseMultichannelDelayEffectTest, CopiesLineStateFromATwin)
{
    StereoDelay source(44100.0f), copy(44100.0f);

    for (int i = 0; i < 10; ++i)
        source.getLine(0).processSample(i + 1.0);

    copy.copyStateFrom(source);
    EXPECT_EQ(copy.getLine(0).tap(1), 10.0);
    EXPECT_EQ(copy.getLine(0).getWriteIndex(), source.getLine(0).getWriteIndex());

    copy.reset();
    EXPECT_EQ(copy.getLine(0).tap(1), 0.0);
}

TEST(TemporaryBufferHolderTest, GrowsKeepingTheSamplesAndNeverShrinks)
{
    TemporaryBufferHolder<float, 2, StandardAllocator> holder(512);
    EXPECT_EQ(holder.getSize(), 512);
    EXPECT_EQ(holder.getBuffer(1)[511], 0.0f);

    for (int i = 0; i < 512; ++i)
        holder.getBuffer(0)[i] = static_cast<float>(i);

    holder.setSize(600);
    EXPECT_EQ(holder.getCapacity(), 600);
    EXPECT_EQ(holder.getBuffer(0)[511], 511.0f);
    EXPECT_NE(holder.getBuffer(1), nullptr);

    // A smaller size leaves the capacity at 600, so slot 511 can still be read with its old value
    // although it lies beyond the new size of 100.
    holder.setSize(100);
    EXPECT_EQ(holder.getSize(), 100);
    EXPECT_EQ(holder.getCapacity(), 600);
    EXPECT_EQ(holder.getBuffer(0)[511], 511.0f);
}

/** Hands out fresh blocks but fails every reallocation. */
struct FailingGrowthAllocator : StandardAllocator
{
    [[nodiscard]] static void* reallocate(void*, std::size_t, std::size_t) noexcept { return nullptr; }
};

TEST(TemporaryBufferHolderTest, FailedGrowthThrowsAndKeepsTheOldCapacity)
{
    TemporaryBufferHolder<float, 1, FailingGrowthAllocator> holder(512);
    EXPECT_THROW(holder.setSize(600), std::bad_alloc);
    EXPECT_EQ(holder.getCapacity(), 512);
    EXPECT_EQ(holder.getSize(), 512);
    holder.getBuffer(0)[511] = 1.0f; // still a valid 512-sample buffer
}
} // namespace
