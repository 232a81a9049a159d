#include "dsp/delay/FilteredPingPongDelayEffect.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Ferrox;

namespace
{
using PingPong = FilteredPingPongDelayEffect<double, DelayLine>;

struct PingPongDelay : PingPong
{
    PingPong& effect = *this;

    PingPongDelay()
        : PingPong("Filtered Ping Pong Delay", 0.01, 1000.0, 44100.0f)
    {
        setMaximumBlockSize(512);
    }
};

// Sum of squares of x[from .. to).
double energy(const std::vector<double>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = std::max(0, from); i < std::min(int(x.size()), to); ++i)
        sum += x[std::size_t(i)] * x[std::size_t(i)];
    return sum;
}

double peak(const std::vector<double>& x, int from, int to)
{
    double m = 0.0;
    for (int i = std::max(0, from); i < std::min(int(x.size()), to); ++i)
        m = std::max(m, std::abs(x[std::size_t(i)]));
    return m;
}

int peakIndex(const std::vector<double>& x)
{
    int best = 0;
    for (int i = 1; i < int(x.size()); ++i)
        if (std::abs(x[std::size_t(i)]) > std::abs(x[std::size_t(best)]))
            best = i;
    return best;
}

/** An impulse through the stereo-output entry of a mono input, in blocks of 256. */
void renderImpulse(PingPong& delay, std::vector<double>& left, std::vector<double>& right)
{
    std::vector<double> in(left.size(), 0.0);
    in[0] = 1.0;
    for (std::size_t i = 0; i < in.size(); i += 256)
    {
        const int n = int(std::min<std::size_t>(256, in.size() - i));
        delay.processMonoToStereo(in.data() + i, left.data() + i, right.data() + i, n);
    }
}

TEST(FilteredPingPongDelayTest, DefaultsDelayByTheMiddleOfTheTimeRange)
{
    PingPongDelay delay;

    // 0.01 + 0.5 x 999.99 = 500.005 ms: ceilf(22050.22) samples.
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 22051);
    EXPECT_EQ(delay.getLine(1).getDelaySamples(), 22051);
    EXPECT_EQ(delay.getLine(0).getLength(), 352800) << "sized for six seconds, the longest synchronised delay";
    EXPECT_EQ(delay.getModulationRange(), 9);
    EXPECT_TRUE(delay.isPingPong());
    EXPECT_EQ(delay.getProcessingState(), AudioProcessor::Active);
    EXPECT_DOUBLE_EQ(delay.getFeedback(), 0.5);
    EXPECT_DOUBLE_EQ(delay.getDryLevel(), 1.0);
    EXPECT_FLOAT_EQ(delay.getHighPass(0).getFrequency(), 10.0f);
    EXPECT_FLOAT_EQ(delay.getLowPass(1).getFrequency(), 22000.0f);
    EXPECT_EQ(delay.getHighPass(1).getType(), 1);
    EXPECT_EQ(delay.getLowPass(0).getType(), 0);
}

TEST(FilteredPingPongDelayTest, TempoModeUsesTheDivisionAtTheTempo)
{
    PingPongDelay delay;
    delay.setParameterValue(PingPong::bpmSyncParameter, 1.0f);

    // "1/4" at 120 BPM: 500 ms.
    EXPECT_EQ(PingPong::tempoDivisionIndex(0.5f), 10);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 22050);

    // Back to time mode re-applies "Delay Time" at once.
    delay.setParameterValue(PingPong::bpmSyncParameter, 0.0f);
    EXPECT_EQ(delay.getLine(1).getDelaySamples(), 22051);
}

TEST(FilteredPingPongDelayTest, LongestDivisionFitsTheLinesSizedBeforehandAndAllocatesNothing)
{
    PingPongDelay delay;
    test::AllocationCounter counter;
    delay.setParameterValue(PingPong::bpmSyncParameter, 1.0f);
    delay.setParameterValue(PingPong::delayTempoParameter, 1.0f);

    // "2 D": three whole notes, 6000 ms at 120 BPM.
    EXPECT_EQ(PingPong::tempoDivisionIndex(1.0f), 20);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 264600);
    EXPECT_EQ(delay.getLine(1).getDelaySamples(), 264600);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

TEST(FilteredPingPongDelayTest, ARateChangeSizesTheLinesForTheLongestDelayAtTheNewRate)
{
    PingPongDelay delay;
    delay.setSampleRate(96000.0f);
    EXPECT_GT(delay.getLine(0).getLength(), 576000);
    EXPECT_EQ(delay.getLine(0).getLength(), delay.getLine(1).getLength());

    test::AllocationCounter counter;
    delay.setParameterValue(PingPong::bpmSyncParameter, 1.0f);
    delay.setParameterValue(PingPong::delayTempoParameter, 1.0f);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 576000);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

TEST(FilteredPingPongDelayTest, TempoChangesFollowOnlyInTempoModeAndNeverAllocate)
{
    PingPongDelay delay;
    delay.setTempo(60.0f);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 22051);

    delay.setParameterValue(PingPong::bpmSyncParameter, 1.0f);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 44100); // "1/4" at 60 BPM

    {
        test::AllocationCounter counter;
        delay.setTempo(120.0f);
        EXPECT_EQ(delay.getLine(0).getDelaySamples(), 22050);

        // Twelve seconds do not fit the lines: the longest delay they hold serves instead, by tempo or by
        // division.
        delay.setParameterValue(PingPong::delayTempoParameter, 0.8f); // "1", a whole note
        delay.setTempo(20.0f);
        EXPECT_EQ(delay.getLine(0).getDelaySamples(), 352799);
        delay.setParameterValue(PingPong::delayTempoParameter, 1.0f);
        EXPECT_EQ(delay.getLine(1).getDelaySamples(), 352799);
        EXPECT_EQ(delay.getLine(0).getLength(), 352800);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
}

struct TailCase
{
    const char* name;
    float wet;
    float feedback;
    double expectedMs;
};

class FilteredPingPongDelayTail : public testing::TestWithParam<TailCase>
{
};

TEST_P(FilteredPingPongDelayTail, CountsRepeatsToOneMillionth)
{
    const auto& c = GetParam();
    PingPongDelay delay;
    delay.setParameterValue(PingPong::wetLevelParameter, c.wet);
    delay.setParameterValue(PingPong::feedbackParameter, c.feedback);
    delay.setDelayTime(22050); // 500 ms

    EXPECT_DOUBLE_EQ(delay.getTailMs(), c.expectedMs);
    EXPECT_NEAR(delay.getTransitionLength(), c.expectedMs * 44.1, 1.0);
    EXPECT_EQ(delay.getTransitionTarget(), AudioProcessor::Bypassed);
}

INSTANTIATE_TEST_SUITE_P(Levels, FilteredPingPongDelayTail,
                         testing::Values(TailCase { "HalfWetHalfFeedback", 0.5f, 0.5f, 40000.0 },
                                         TailCase { "FullFeedbackIsCapped", 0.5f, 1.0f, 120000.0 },
                                         TailCase { "NoWetIsOneRepeat", 0.0f, 0.5f, 2000.0 }),
                         [](const testing::TestParamInfo<TailCase>& row) { return std::string(row.param.name); });

TEST(FilteredPingPongDelayTest, SwitchingOffWithSpilloverRingsOutTheRepeats)
{
    PingPongDelay delay;
    delay.setDelayTime(100);
    delay.setParameterValue(PingPong::tailSpilloverParameter, 1.0f);

    std::vector<double> left(64, 0.0), right(64, 0.0), in(64, 0.0);
    in[0] = 1.0;
    delay.processMonoToStereo(in.data(), left.data(), right.data(), 64);

    delay.setParameterValue(PingPong::statusParameter, 0.0f);
    EXPECT_EQ(delay.getProcessingState(), AudioProcessor::RingingOut);

    // The dry input passes and the first repeat (99 samples after the impulse) is still heard.
    std::vector<double> dryIn(64, 0.25);
    delay.processMonoToStereo(dryIn.data(), left.data(), right.data(), 64);
    EXPECT_NEAR(left[0], 0.25, 1e-9);
    EXPECT_GT(std::abs(left[99 - 64] - 0.25), 0.1);
}

// Ring samples of either line that are not zero.
int nonZeroSamples(PingPong& delay)
{
    int count = 0;
    for (int c = 0; c < 2; ++c)
        for (int n = 1; n <= delay.getLine(c).getLength(); ++n)
            count += delay.getLine(c).tap(n) != 0.0 ? 1 : 0;
    return count;
}

void fillRings(PingPong& delay)
{
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < delay.getLine(c).getLength(); ++n)
            (void)delay.getLine(c).processSample(0.5);
}

TEST(FilteredPingPongDelayTest, SwitchedOffTheRingsClearOverTheBypassedBlocksOrAtOnceWhenRenderedAgain)
{
    PingPongDelay delay;
    std::vector<double> in(128, 0.25), left(128), right(128);
    const int full = 2 * delay.getLine(0).getLength();

    // Bypassed blocks pass the input and zero a part of the rings each, until none is left.
    fillRings(delay);
    delay.setParameterValue(PingPong::statusParameter, 0.0f);
    ASSERT_EQ(delay.getProcessingState(), AudioProcessor::Bypassed);
    delay.processMonoToStereo(in.data(), left.data(), right.data(), 128);
    EXPECT_EQ(left, in);
    EXPECT_EQ(right, in);
    const int afterOne = nonZeroSamples(delay);
    EXPECT_GT(afterOne, 0);
    EXPECT_LT(afterOne, full);
    for (int block = 0; block < 20; ++block)
        delay.processMonoToStereo(in.data(), left.data(), right.data(), 128);
    EXPECT_EQ(nonZeroSamples(delay), 0);

    // Switched on before the clearing is done, the first block finds the rings silent: no old echo is heard.
    delay.setParameterValue(PingPong::statusParameter, 1.0f);
    fillRings(delay);
    delay.setParameterValue(PingPong::statusParameter, 0.0f);
    delay.processMonoToStereo(in.data(), left.data(), right.data(), 128);
    delay.setParameterValue(PingPong::statusParameter, 1.0f);
    std::vector<double> silence(128, 0.0);
    delay.processMonoToStereo(silence.data(), left.data(), right.data(), 128);
    EXPECT_EQ(nonZeroSamples(delay), 0);
    EXPECT_EQ(peak(left, 0, 128) + peak(right, 0, 128), 0.0);
}

TEST(FilteredPingPongDelayTest, SwitchingOffWithoutSpilloverClearsTheLines)
{
    PingPongDelay delay;
    delay.setDelayTime(100);

    std::vector<double> left(64, 0.0), right(64, 0.0), in(64, 1.0);
    delay.processMonoToStereo(in.data(), left.data(), right.data(), 64);

    delay.setParameterValue(PingPong::statusParameter, 0.0f);
    EXPECT_EQ(delay.getProcessingState(), AudioProcessor::Bypassed);

    delay.setParameterValue(PingPong::statusParameter, 1.0f);
    std::vector<double> silence(256, 0.0), outL(256, 1.0), outR(256, 1.0);
    delay.processMonoToStereo(silence.data(), outL.data(), outR.data(), 256);
    EXPECT_LT(energy(outL, 0, 256) + energy(outR, 0, 256), 1e-20);
}

TEST(FilteredPingPongDelayTest, PingPongAlternatesTheRepeatsBetweenTheSides)
{
    PingPongDelay delay;
    delay.setDelayTime(100);
    delay.setParameterValue(PingPong::dryLevelParameter, 0.0f);
    delay.setParameterValue(PingPong::wetLevelParameter, 1.0f);

    std::vector<double> left(500, 0.0), right(500, 0.0);
    renderImpulse(delay, left, right);

    // The heard signal is read one sample after the line advanced: repeat k arrives at k x 100 - 1, and each
    // repeat has a quarter of the energy of the one before (feedback 0.5).
    double previous = 0.0;
    for (int k = 1; k <= 4; ++k)
    {
        const int from = k * 100 - 1, to = from + 100;
        const bool onLeft = (k % 2) == 1;
        const double own = energy(onLeft ? left : right, from, to);
        // The other side carries only the slow tail of the 10 Hz high-pass.
        EXPECT_GT(peak(onLeft ? left : right, from, to), 20.0 * peak(onLeft ? right : left, from, to))
            << "repeat " << k;
        if (k > 1)
        {
            EXPECT_NEAR(own / previous, 0.25, 0.01) << "repeat " << k;
        }
        previous = own;
    }
}

TEST(FilteredPingPongDelayTest, DualRoutingRepeatsTheInputOnBothSides)
{
    PingPongDelay delay;
    delay.setDelayTime(100);
    delay.setParameterValue(PingPong::pingPongParameter, 0.0f);
    delay.setParameterValue(PingPong::dryLevelParameter, 0.0f);

    std::vector<double> left(400, 0.0), right(400, 0.0);
    renderImpulse(delay, left, right);

    for (int k = 1; k <= 3; ++k)
    {
        const int from = k * 100 - 1, to = from + 100;
        EXPECT_GT(energy(left, from, to), 1e-3) << "repeat " << k;
    }
    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], right[i]) << i;
}

TEST(FilteredPingPongDelayTest, ModulationDepthMovesTheReadPosition)
{
    struct Row
    {
        float depth;
        int expectedPeak;
    };

    // A square LFO starts at its maximum (m = 1): the read position is delay - depth x 9.
    for (const Row row : { Row { 0.0f, 99 }, Row { 1.0f, 90 } })
    {
        PingPongDelay delay;
        delay.setDelayTime(100);
        delay.setParameterValue(PingPong::feedbackParameter, 0.0f);
        delay.setParameterValue(PingPong::dryLevelParameter, 0.0f);
        delay.setParameterValue(PingPong::modulationTypeParameter, 0.2f); // square
        delay.setParameterValue(PingPong::modulationDepthParameter, row.depth);
        EXPECT_EQ(delay.getLFO(0).getWaveform(), 1);

        std::vector<double> left(200, 0.0), right(200, 0.0);
        renderImpulse(delay, left, right);
        EXPECT_EQ(peakIndex(left), row.expectedPeak) << "depth " << row.depth;
    }
}

TEST(FilteredPingPongDelayTest, FullDepthBeyondTheDelayReadsTheLineOutput)
{
    PingPongDelay delay;
    delay.setDelayTime(5); // shorter than the 9-sample range
    delay.setParameterValue(PingPong::feedbackParameter, 0.0f);
    delay.setParameterValue(PingPong::dryLevelParameter, 0.0f);
    delay.setParameterValue(PingPong::modulationTypeParameter, 0.2f);
    delay.setParameterValue(PingPong::modulationDepthParameter, 1.0f);

    std::vector<double> left(64, 0.0), right(64, 0.0);
    renderImpulse(delay, left, right);
    EXPECT_EQ(peakIndex(left), 4);
    for (double x : left)
        ASSERT_TRUE(std::isfinite(x));
}

TEST(FilteredPingPongDelayTest, FloatEntriesMatchTheDoubleOnesAndDoNotAllocate)
{
    PingPongDelay doubles, floats;
    for (PingPong* d : { &doubles.effect, &floats.effect })
    {
        d->setDelayTime(300);
        d->setParameterValue(PingPong::modulationDepthParameter, 0.7f);
        d->setParameterValue(PingPong::modulationRateParameter, 0.9f);
        d->setParameterValue(PingPong::hpfFrequencyParameter, 0.5f);
    }

    constexpr int n = 2048;
    std::vector<double> inL(n), inR(n), outL(n), outR(n);
    std::vector<float> inLf(n), inRf(n), outLf(n), outRf(n);
    for (int i = 0; i < n; ++i)
    {
        inL[std::size_t(i)] = std::sin(0.05 * i);
        inR[std::size_t(i)] = std::cos(0.031 * i);
        inLf[std::size_t(i)] = float(inL[std::size_t(i)]);
        inRf[std::size_t(i)] = float(inR[std::size_t(i)]);
    }
    for (int i = 0; i < n; ++i)
    {
        inL[std::size_t(i)] = double(inLf[std::size_t(i)]);
        inR[std::size_t(i)] = double(inRf[std::size_t(i)]);
    }

    test::AllocationCounter counter;
    for (int i = 0; i < n; i += 512)
    {
        doubles.processStereo(inL.data() + i, inR.data() + i, outL.data() + i, outR.data() + i, 512);
        floats.processStereo(inLf.data() + i, inRf.data() + i, outLf.data() + i, outRf.data() + i, 512);
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR(outLf[std::size_t(i)], outL[std::size_t(i)], 1e-5) << i;
        ASSERT_NEAR(outRf[std::size_t(i)], outR[std::size_t(i)], 1e-5) << i;
    }
}

TEST(FilteredPingPongDelayTest, ModulationRangeSetInMillisecondsFollowsTheRate)
{
    PingPongDelay delay;
    delay.setModulationRangeMs(1.0); // ceilf(44.1)
    EXPECT_EQ(delay.getModulationRange(), 45);
    delay.setSampleRate(48000.0f);
    EXPECT_EQ(delay.getModulationRange(), 48);
    delay.setSampleRate(44100.0f);
    EXPECT_EQ(delay.getModulationRange(), 45);
    delay.setModulationRangeMs(-1.0);
    EXPECT_EQ(delay.getModulationRange(), 0);
}

TEST(FilteredPingPongDelayTest, RateChangesKeepTheDelayTimeAndModulationRange)
{
    PingPongDelay delay;
    delay.setSampleRate(96000.0f);
    // 22051 samples are 500.0227 ms: ceil(48002.18) at 96 kHz.
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 48003);
    EXPECT_EQ(delay.getModulationRange(), 20);
    EXPECT_FLOAT_EQ(delay.getLFO(1).getSampleRate(), 96000.0f);
    EXPECT_FLOAT_EQ(delay.getLowPass(0).getSampleRate(), 96000.0f);

    delay.setSampleRate(44100.0f);
    EXPECT_EQ(delay.getLine(0).getDelaySamples(), 22051);
    EXPECT_EQ(delay.getModulationRange(), 9);
}
} // namespace
