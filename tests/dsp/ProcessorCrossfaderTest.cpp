/*
 * Checks the crossfade gain curves, a delay mixer and a two-engine crossfader against values
 * worked out by hand. The fader tests mostly feed ones into GainEngine, so an output sample equals
 * the blended gain and a fade can be read straight from the buffer. A parameter is first
 * registered through getParameterChange; setParameter then publishes a value, the next process
 * call starts a fade towards it on the standby engine, and the engines swap at the end of the
 * block in which the fade completes. Between those steps the tests look at both engines to see
 * which one holds which setting.
 */
#include "dsp/processors/ProcessorCrossfader.h"
#include "dsp/processors/CrossfadeCurve.h"
#include "dsp/processors/DelayMixer.h"

#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using namespace Ferrox;

// One curve selector with the gains g expected at positions t. The points keep clear of the jumps
// of the stepped curve, where rounding t to float could select the neighbouring step.
struct CurveRow
{
    const char* name;
    int curve;
    std::vector<std::pair<double, double>> points; // (t, g)
};

class CrossfadeCurves : public testing::TestWithParam<CurveRow>
{
};

TEST_P(CrossfadeCurves, GainFollowsTheCurveInBothPrecisions)
{
    for (auto [t, g] : GetParam().points)
    {
        EXPECT_NEAR(crossfadeGain(GetParam().curve, t), g, 1e-12) << "t = " << t;
        EXPECT_NEAR(crossfadeGain(GetParam().curve, float(t)), float(g), 1e-6f) << "t = " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EightCurves, CrossfadeCurves,
    testing::Values(CurveRow { "Linear", 0, { { 0, 0 }, { 0.3, 0.3 }, { 1, 1 }, { 1.7, 1 } } },
                    CurveRow { "OutOfRangeIsLinear", 8, { { 0.3, 0.3 } } },
                    CurveRow { "NegativeIsLinear", -1, { { 0.6, 0.6 } } },
                    CurveRow { "SlowStart", 1, { { 0, 0 }, { 0.5, 0.1 }, { 0.9, 0.9 / 1.8 }, { 1, 1 } } },
                    CurveRow { "FastStart", 2, { { 0, 0 }, { 0.5, 0.9 }, { 0.1, 0.9 / 1.8 }, { 1, 1 } } },
                    CurveRow { "SlowFastS", 3, { { 0.25, 0.05 }, { 0.5, 0.5 }, { 0.75, 0.95 }, { 1, 1 } } },
                    CurveRow { "FastSlowS", 4, { { 0.25, 0.45 }, { 0.5, 0.5 }, { 0.75, 0.55 }, { 1, 1 } } },
                    CurveRow { "KneeAtHalf", 5, { { 0.25, 0.05 }, { 0.5, 0.1 }, { 0.75, 0.55 }, { 1, 1 } } },
                    CurveRow { "KneeAtTenth", 6, { { 0.05, 0.25 }, { 0.1, 0.5 }, { 0.55, 0.75 }, { 1, 1 } } },
                    CurveRow {
                        "NineSteps",
                        7,
                        { { 0, 1.0 / 18 }, { 0.1, 1.0 / 18 }, { 0.5, 0.5 }, { 0.99, 17.0 / 18 }, { 1, 17.0 / 18 } } }),
    rowName);

TEST(CrossfadeCurveTest, MixRunsTheCurveFromTheStartPositionAndHoldsAtOne)
{
    constexpr int n = 8;
    std::vector<float> out(n, 0.0f), other(n, 1.0f);
    // The arguments after n are the step per sample, the curve and the start position. Here t runs
    // 0.25, 0.5, 0.75, 1.0 and then has to hold at 1 from i = 3 on. With zeros in out and ones in
    // other, the result is the gain itself.
    applyCrossfadeCurve(out.data(), other.data(), n, 0.25f, 1, 0.25f);
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(out[size_t(i)], crossfadeGain(1, std::min(1.0f, 0.25f + 0.25f * float(i))));

    std::vector<double> outD(n, 2.0), otherD(n, 0.0);
    // The reverse case: out holds the outgoing signal 2 and other is silent, so what remains is 2
    // x (1 - t). Curve 0 from position 0 gives 2.0, 1.8, 1.6 and so on.
    applyCrossfadeCurve(outD.data(), otherD.data(), n, 0.1, 0, 0.0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(outD[size_t(i)], 2.0 * (1.0 - 0.1 * i), 1e-12);
}

//==============================================================================
std::vector<float> ramp(int n, float start = 1.0f)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = start + float(i);
    return x;
}

TEST(DelayMixerTest, MixBlendsTheDelayedAndTheDryInput)
{
    for (float mix : { 0.0f, 0.5f, 1.0f })
    {
        DelayMixer<float> mixer(441, 44100.0f);
        mixer.setParameter(2, mix);
        const auto x = ramp(2000);
        for (int i = 0; i < 2000; ++i)
        {
            // Until 441 samples have gone in, the delayed part must be silence, so with mix 1 the
            // first 441 outputs are zero.
            const float delayed = i >= 441 ? x[size_t(i - 441)] : 0.0f;
            ASSERT_FLOAT_EQ(mixer.tick(x[size_t(i)]), mix * delayed + (1.0f - mix) * x[size_t(i)])
                << "mix " << mix << " sample " << i;
        }
    }
}

TEST(DelayMixerTest, ReportsItsDelayInMillisecondsAndSamples)
{
    DelayMixer<float> mixer(441, 44100.0f);
    // Index 0 reads the delay in milliseconds (441 / 44.1 = 10), index 1 in samples, and index 2
    // the mix, which starts fully on the delayed signal.
    EXPECT_NEAR(mixer.getParameter(0), 10.0f, 1e-5f);
    EXPECT_EQ(mixer.getParameter(1), 441.0f);
    EXPECT_EQ(mixer.getParameter(2), 1.0f);
    EXPECT_EQ(mixer.getParameter(3), 0.0f);

    mixer.setParameter(0, 5.0f);
    EXPECT_EQ(mixer.getDelaySamples(), 221); // ceil(220.5)

    // A delay set in samples drops its fraction, unlike one set in milliseconds, which is rounded
    // up.
    mixer.setParameter(1, 100.9f);
    EXPECT_EQ(mixer.getDelaySamples(), 100);

    // Zero delay keeps one sample's duration as the mixer's milliseconds.
    mixer.setParameter(0, 0.0f);
    EXPECT_EQ(mixer.getDelaySamples(), 0);
    EXPECT_NEAR(mixer.getParameter(0), 1000.0f / 44100.0f, 1e-6f);
}

TEST(DelayMixerTest, WholeSampleDelaysSurviveTheirMillisecondValue)
{
    // Delays whose duration in ms rounds upwards as a float.
    for (const auto& [samples, rate] :
         { std::pair { 3, 44100.0f }, std::pair { 1, 48000.0f }, std::pair { 2000, 44100.0f } })
    {
        DelayMixer<float> mixer(samples, rate);
        EXPECT_EQ(mixer.getParameter(1), float(samples)) << samples << " at " << rate;

        // Writing back the value just read must change nothing. If the float lies slightly above
        // the exact duration, a bare ceil would turn 3 samples into 4, so the conversion has to
        // absorb that error.
        mixer.setParameter(0, mixer.getParameter(0));
        EXPECT_EQ(mixer.getDelaySamples(), samples) << samples << " at " << rate;
    }
}

TEST(DelayMixerTest, DelaysBeyondTheRingAreHeldWithoutAllocating)
{
    // The third argument makes room for 20 ms, which is 882 samples at 44.1 kHz. The longest
    // usable delay is one less than the ring length.
    DelayMixer<float> mixer(441, 44100.0f, 20.0f);
    const int longest = mixer.getLength() - 1;
    {
        test::AllocationCounter allocations;
        // Asks for 44100 samples, far more than the ring holds. The request must be cut to the
        // longest delay, because growing the ring would allocate.
        mixer.setParameter(0, 1000.0f);
        EXPECT_EQ(allocations.getNumAllocations(), 0);
    }
    EXPECT_EQ(mixer.getDelaySamples(), longest);
    EXPECT_GE(longest, 882);
}

TEST(DelayMixerTest, RateChangeKeepsTheDelayInMilliseconds)
{
    DelayMixer<float> mixer(441, 44100.0f);
    // The 10 ms are kept and the sample count follows: 441 at 44.1 kHz becomes 480 at 48 kHz.
    mixer.setSampleRate(48000.0f);
    EXPECT_EQ(mixer.getDelaySamples(), 480);
    EXPECT_NEAR(mixer.getParameter(0), 10.0f, 1e-4f);
}

//==============================================================================
// A stateless engine whose output is gain x input; parameter 1 is an unrelated setting.
struct GainEngine
{
    float gain = 0.0f;
    float other = 0.0f;
    // Counts calls only. The tests use it to see that the engine going idle after a swap was
    // cleared.
    int clears = 0;
    int copies = 0;

    float tick(float x) noexcept { return gain * x; }
    void clear() noexcept { ++clears; }
    // Deliberately leaves gain and other alone, so a state copy can't disturb the settings that
    // the tests compare.
    void copyFrom(const GainEngine&, bool) noexcept { ++copies; }
    [[nodiscard]] float getParameter(int index) const noexcept { return index == 0 ? gain : other; }
    // Index 0 sets gain; any other index lands in other.
    void setParameter(int index, float value) noexcept { (index == 0 ? gain : other) = value; }
};

using GainFader = ProcessorCrossfader<GainEngine, float>;

// Both engines start with gain 0, so the output is silent until a test publishes a value. The fade
// length of 100 samples makes sample i of a linear fade equal to i / 100.
struct CrossfaderFixture : testing::Test
{
    static constexpr int fadeLength = 100;

    explicit CrossfaderFixture(int curve = 0)
        : fader(std::make_unique<GainEngine>(), std::make_unique<GainEngine>(), fadeLength, curve)
    {
        // Called for its side effect: it registers parameter 0 for fading. Without it a change
        // would go straight to both engines, as it does for parameter 1.
        fader.getParameterChange(0);
    }

    std::vector<float> run(int n)
    {
        std::vector<float> ones(static_cast<size_t>(n), 1.0f), out(static_cast<size_t>(n));
        fader.process(ones.data(), out.data(), n);
        return out;
    }

    GainFader fader;
};

TEST_F(CrossfaderFixture, ChangeFadesLinearlyAndSwapsAtTheBlockBoundary)
{
    fader.setParameter(0, 1.0f);
    EXPECT_EQ(fader.getActive().gain, 0.0f); // nothing reaches an engine before the next block

    const auto first = run(64);
    EXPECT_TRUE(fader.isFading());
    // The fade starts at t = 0, so the first sample still carries only the outgoing engine, and
    // sample 63 reaches 0.63.
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR(first[size_t(i)], float(i) / fadeLength, 1e-5f);

    // The second block passes the fade length: t holds at 1 and the engines swap at its end.
    const auto second = run(64);
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR(second[size_t(i)], std::min(1.0f, float(64 + i) / fadeLength), 1e-5f);
    EXPECT_FALSE(fader.isFading());
    EXPECT_EQ(fader.getActive().gain, 1.0f);
    EXPECT_EQ(fader.getStandby().gain, 1.0f); // the idle engine takes the heard settings
    EXPECT_EQ(fader.getStandby().clears, 1);

    for (float v : run(16))
        ASSERT_EQ(v, 1.0f);
}

TEST_F(CrossfaderFixture, UnchangedValueIsConsumedWithoutAFade)
{
    // The engines already have gain 0. The publication must still be taken off the queue, or it
    // would stay pending in later blocks.
    fader.setParameter(0, 0.0f);
    run(32);
    EXPECT_FALSE(fader.isFading());
    EXPECT_FALSE(fader.getParameterChange(0).hasPending());
}

TEST_F(CrossfaderFixture, TwoPublicationsInOneBlockGiveOneFadeToTheNewest)
{
    fader.setParameter(0, 0.5f);
    fader.setParameter(0, 1.0f);
    // One block of exactly the fade length is enough to finish and swap. Had 0.5 been given a fade
    // of its own, 1.0 would still be waiting afterwards.
    run(fadeLength);
    EXPECT_FALSE(fader.isFading());
    EXPECT_EQ(fader.getActive().gain, 1.0f);
    EXPECT_FALSE(fader.getParameterChange(0).hasPending());
}

TEST_F(CrossfaderFixture, PublicationDuringAFadeStartsTheNextFadeAfterTheSwap)
{
    fader.setParameter(0, 1.0f);
    run(50);
    fader.setParameter(0, 0.25f);
    EXPECT_EQ(fader.getStandby().gain, 1.0f); // the running fade keeps its target

    run(50);
    EXPECT_FALSE(fader.isFading());
    EXPECT_EQ(fader.getActive().gain, 1.0f);

    const auto next = run(10);
    EXPECT_TRUE(fader.isFading());
    EXPECT_FLOAT_EQ(next[0], 1.0f);
    // The new fade runs from 1 to 0.25, so at t = 5 / 100 the output is 1 - 0.75 x 0.05 = 0.9625.
    EXPECT_FLOAT_EQ(next[5], 1.0f + (0.25f - 1.0f) * 0.05f);
}

TEST_F(CrossfaderFixture, UnregisteredParameterReachesBothEnginesAtOnce)
{
    fader.setParameter(1, 7.0f);
    EXPECT_EQ(fader.getActive().other, 7.0f);
    EXPECT_EQ(fader.getStandby().other, 7.0f);
    run(8);
    EXPECT_FALSE(fader.isFading());

    // With fading switched off, registered parameters go straight through as well.
    fader.setCrossfadeOnChange(false);
    fader.setParameter(0, 0.5f);
    EXPECT_EQ(fader.getActive().gain, 0.5f);
    EXPECT_EQ(fader.getStandby().gain, 0.5f);
}

TEST_F(CrossfaderFixture, AResetSettlesOnTheNewestValueAsAFreshCrossfaderStarts)
{
    // In the middle of a fade: the incoming value plays at once.
    fader.setParameter(0, 1.0f);
    run(60);
    // At this point the fade is at 60 of 100 samples. The reset must end on the incoming gain 1
    // and not fall back to the outgoing 0.
    fader.reset();
    EXPECT_FALSE(fader.isFading());
    for (float y : run(10))
        ASSERT_EQ(y, 1.0f);

    // Published but not yet taken over: both engines take it, with no fade.
    fader.setParameter(0, 0.25f);
    fader.reset();
    EXPECT_EQ(fader.getStandby().gain, 0.25f);
    for (float y : run(10))
        ASSERT_EQ(y, 0.25f);
    EXPECT_FALSE(fader.isFading());
}

TEST_F(CrossfaderFixture, StateCopyOnFadeGivesTheStandbyTheActiveState)
{
    fader.setCopyStateOnFade(true);
    fader.setParameter(0, 1.0f);
    run(4);
    // Four samples into the fade no swap has happened, so the standby is still the incoming engine
    // and the copy was made when the fade began.
    EXPECT_EQ(fader.getStandby().copies, 1);
}

TEST_F(CrossfaderFixture, LongBlockIsProcessedInScratchSizedChunksWithoutAllocating)
{
    // Three full chunks and a remainder of 5 cover the short last chunk too. The fade position has
    // to carry on across chunk borders within the single process call.
    const int n = GainFader::initialScratchSize * 3 + 5;
    std::vector<float> ones(static_cast<size_t>(n), 1.0f), out(static_cast<size_t>(n));
    fader.setParameter(0, 1.0f);
    {
        test::AllocationCounter allocations;
        fader.process(ones.data(), out.data(), n);
        EXPECT_EQ(allocations.getNumAllocations(), 0);
    }
    EXPECT_NEAR(out[50], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out[size_t(n - 1)], 1.0f);
}

// TEST_F builds its fixture with a default constructor, so another curve needs a derived fixture
// that passes it on.
struct StepCurveFixture : CrossfaderFixture
{
    StepCurveFixture()
        : CrossfaderFixture(7)
    {
    }
};

TEST_F(StepCurveFixture, NineStepCurveKeepsAPartOfTheOutgoingSignalUntilTheSwap)
{
    fader.setParameter(0, 1.0f);
    const auto out = run(fadeLength);
    EXPECT_FLOAT_EQ(out[0], 1.0f / 18.0f);
    EXPECT_FLOAT_EQ(out[size_t(fadeLength - 1)], 17.0f / 18.0f);
    // The last faded sample is at 17 / 18, and the full gain arrives only once the incoming engine
    // plays alone in the next block.
    EXPECT_EQ(run(1)[0], 1.0f);
}

TEST(ProcessorCrossfaderTest, FadeOf8820SamplesSwapsAfterThe18thBlockOf512)
{
    GainFader fader(std::make_unique<GainEngine>(), std::make_unique<GainEngine>(), 8820, 0);
    fader.getParameterChange(0);
    fader.setMaximumBlockSize(512);
    std::vector<float> ones(512, 1.0f), out(512);
    fader.setParameter(0, 1.0f);
    for (int block = 1; block <= 18; ++block)
    {
        // 17 blocks make 8704 samples, short of 8820, and 18 make 9216. Block 1 is exempt from the
        // check because the fade begins only inside the first process call.
        ASSERT_FALSE(block > 1 && !fader.isFading()) << "swapped before block " << block;
        fader.process(ones.data(), out.data(), 512);
    }
    EXPECT_FALSE(fader.isFading());
    // Samples 8820 .. 9215 of the fade, the last 396 of the 18th block, hold t at 1.
    EXPECT_NEAR(out[512 - 396], 1.0f, 1e-5f);
    // The sample before the hold sits at 8819 / 8820 = 0.99989, just below the limit, which pins
    // the end of the fade to the exact sample.
    EXPECT_LT(out[512 - 397], 0.9999f);
}

// In place, the first engine's output may overwrite the input that the second one still needs. The
// fader has to keep the dry input aside, so the in-place result must equal the one with separate
// buffers bit for bit.
TEST(ProcessorCrossfaderTest, DelayFadeInPlaceGivesBothEnginesTheDryInput)
{
    ProcessorCrossfader<DelayMixer<float>, float> inPlace(std::make_unique<DelayMixer<float>>(441, 44100.0f),
                                                          std::make_unique<DelayMixer<float>>(441, 44100.0f), 441, 0);
    ProcessorCrossfader<DelayMixer<float>, float> separate(std::make_unique<DelayMixer<float>>(441, 44100.0f),
                                                           std::make_unique<DelayMixer<float>>(441, 44100.0f), 441, 0);
    for (auto* delay : { &inPlace, &separate })
    {
        delay->getParameterChange(0);
        delay->getParameterChange(1);
        // 2 ms are 88.2 samples, rounded up to 89.
        delay->setParameter(0, 2.0f); // 89 samples, faded in over 10 ms
    }

    const auto x = ramp(1500);
    auto buffer = x;
    std::vector<float> out(x.size());
    inPlace.process(buffer.data(), buffer.data(), int(buffer.size()));
    separate.process(x.data(), out.data(), int(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(buffer[i], out[i]) << i;

    // After the fade the 89-sample delay is heard on its own.
    EXPECT_EQ(out[1499], x[1499 - 89]);
}
} // namespace
