/*
 * Checks the plate reverb engine through its getters and through the sound it produces. Settings
 * given in milliseconds, sizes or weights are compared with the sample counts and coefficients
 * they must turn into, at 44.1 kHz and after a change of rate. The signal tests feed noise or an
 * impulse and look at energy, decay and correlation, since the output has no simple closed form.
 * An engine keeps its tail between calls, so tests either build a new one or call reset() before
 * they need silence.
 */
#include "effects/reverb/DattorroReverb.h"

#include "effects/ReverbTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Ferrox;
using Engine = DattorroReverb<double>;

// All-pass lengths in milliseconds at size 1, indexed by the engine's all-pass numbers. Sample
// counts round up: 4.77134 ms at 44.1 kHz is 210.4, so 211 samples, and at half size 105.2, so
// 106.
constexpr std::array<float, 8> nominalMs { 4.77134f,  3.5953f,   12.7348f,  9.30748f,
                                           23.11749f, 60.48183f, 31.04733f, 89.24431f };

// Runs the whole input as one block. The engine's state carries over, so a tail left by an earlier
// call is part of the result.
std::vector<double> monoResponse(Engine& engine, const std::vector<double>& x)
{
    std::vector<double> y(x.size());
    engine.processMono(x.data(), y.data(), int(x.size()));
    return y;
}

// Milliseconds times 44.1 gives the samples: 10 ms is 441 and 200 ms is 8820. Zero is raised to
// one sample, and the getter reports the time really used, 1000 / 44100 or about 0.023 ms, not the
// 0 that was set.
TEST(DattorroReverbTest, PreDelayOfZeroIsOneSampleAndTenMillisecondsIs441)
{
    Engine engine(44100.0f);
    EXPECT_EQ(engine.getPreDelaySamples(), 441);
    engine.setParameter(Engine::preDelayType, 0.0);
    EXPECT_EQ(engine.getPreDelaySamples(), 1);
    EXPECT_DOUBLE_EQ(engine.getParameter(Engine::preDelayType), 1000.0 / 44100.0);
    engine.setParameter(Engine::preDelayType, 10.0);
    EXPECT_EQ(engine.getPreDelaySamples(), 441);
    engine.setParameter(Engine::preDelayType, 200.0);
    EXPECT_EQ(engine.getPreDelaySamples(), 8820);
}

// The gain follows decay + 0.15, held between 0.25 and 0.5. A decay of 0.2 gives 0.35, 0.05 gives
// 0.2 and is raised to 0.25, and 0.4 gives 0.55 and is cut to 0.5.
TEST(DattorroReverbTest, DecaySetsTheSecondTankAllPassesWithinAQuarterAndAHalf)
{
    Engine engine(44100.0f);
    for (auto [decay, g] : { std::pair { 0.5, 0.5 }, { 0.05, 0.25 }, { 0.4, 0.5 }, { 0.2, 0.35 } })
    {
        engine.setParameter(Engine::decayType, decay);
        EXPECT_DOUBLE_EQ(engine.getAllPassGain(Engine::tankLeft2), g) << decay;
        EXPECT_DOUBLE_EQ(engine.getAllPassGain(Engine::tankRight2), g) << decay;
    }
}

TEST(DattorroReverbTest, HalfSizeHalvesAllPassesTapsAndExcursion)
{
    Engine engine(44100.0f);
    // The excursion is rounded up: 0.53761 ms is 23.7 samples, so 24, and half of that is 11.9, so
    // 12. The output tap keeps its fraction, about 5374.5 samples, and is therefore compared with
    // a tolerance.
    EXPECT_EQ(engine.getExcursion(), 24);
    const double tapAtFullSize = engine.getOutputTap(8);
    EXPECT_NEAR(tapAtFullSize, 121.8709 * 44.1, 1e-9);

    engine.setParameter(Engine::sizeType, 0.5);
    EXPECT_EQ(engine.getExcursion(), 12);
    EXPECT_NEAR(engine.getOutputTap(8), tapAtFullSize / 2.0, 1e-9);
    for (int i = 0; i < Engine::numAllPasses; ++i)
        EXPECT_EQ(engine.getAllPassLength(i), int(std::ceil(44100.0 * double(nominalMs[size_t(i)]) * 0.5 / 1000.0)))
            << i;

    // Going back to full size must restore the first lengths, which shows that they are computed
    // from the nominal times and not from the current ones.
    engine.setParameter(Engine::sizeType, 1.0);
    for (int i = 0; i < Engine::numAllPasses; ++i)
        EXPECT_EQ(engine.getAllPassLength(i), int(std::ceil(44100.0 * double(nominalMs[size_t(i)]) / 1000.0))) << i;
}

TEST(DattorroReverbTest, FiltersStartAsBuilt)
{
    Engine engine(44100.0f);
    EXPECT_DOUBLE_EQ(engine.getBandwidthFilter().a, double(0.9995f));
    // The weights a and b add up to 1. As 0.9995f is not exactly 0.9995 once widened to double, b
    // comes out slightly above 0.0005.
    EXPECT_DOUBLE_EQ(engine.getBandwidthFilter().b, 0.000500023365020752);
    EXPECT_DOUBLE_EQ(engine.getDampingFilter(0).a, double(0.0005f));
    EXPECT_DOUBLE_EQ(engine.getEarlyReflectionFilter(1).a, 0.12470798082478986);
    engine.setParameter(Engine::dampingType, 0.3);
    // A damping of 0.3 is the weight b on the filter's past output, which leaves 0.7 for a.
    EXPECT_DOUBLE_EQ(engine.getDampingFilter(1).a, 0.7);
    EXPECT_DOUBLE_EQ(engine.getDampingFilter(1).b, 0.3);
}

TEST(DattorroReverbTest, DampingAndBandwidthKeepTheirCutOffsAtEveryRate)
{
    // Both are weights given as at 44.1 kHz: at another rate, set after the rate change, they keep the cut-offs
    // they have there (as the early-reflection filters that bandwidth also sets do).
    Engine reference(44100.0f);
    reference.setParameter(Engine::dampingType, 0.3);
    reference.setParameter(Engine::bandwidthType, 0.6);
    for (const float rate : { 48000.0f, 176400.0f })
    {
        Engine engine(44100.0f);
        // The rate is set before the two weights, so they are converted for the new rate. Equal
        // cut-offs then mean different coefficients from the reference's.
        engine.setSampleRate(rate);
        engine.setParameter(Engine::dampingType, 0.3);
        engine.setParameter(Engine::bandwidthType, 0.6);
        // The tolerance is relative, one millionth of the reference cut-off, so it is equally
        // strict for low and high cut-offs.
        const auto near = [](const OnePoleLowpass& f, const OnePoleLowpass& g)
        { return std::abs(f.getCutoff() - g.getCutoff()) <= 1.0e-6 * g.getCutoff(); };
        EXPECT_TRUE(near(engine.getDampingFilter(0), reference.getDampingFilter(0))) << rate;
        EXPECT_TRUE(near(engine.getBandwidthFilter(), reference.getBandwidthFilter())) << rate;
        EXPECT_TRUE(near(engine.getEarlyReflectionFilter(1), reference.getEarlyReflectionFilter(1))) << rate;
    }
}

TEST(DattorroReverbTest, ResetThenSilenceGivesExactZeros)
{
    Engine engine(44100.0f);
    const auto noisy = monoResponse(engine, test::makeNoise(20000));
    // Makes sure that there was a tail to clear; otherwise the zeros below would prove nothing.
    ASSERT_GT(test::energy(noisy, 10000, 10000), 0.0);
    engine.reset();
    std::vector<double> zeros(30000, 0.0), outL(zeros.size()), outR(zeros.size());
    engine.processMonoToStereo(zeros.data(), outL.data(), outR.data(), int(zeros.size()));
    // Compared with exact zero: even a tiny remainder in a delay line or filter would fail. The
    // ASSERT stops at the first bad sample instead of reporting thousands.
    for (size_t i = 0; i < zeros.size(); ++i)
        ASSERT_TRUE(outL[i] == 0.0 && outR[i] == 0.0) << i;
}

TEST(DattorroReverbTest, ImpulseResponseIsFiniteDecayingAndWide)
{
    Engine engine(44100.0f);
    // Without the dry part, the energies and the correlation describe the reverb alone; a dry
    // impulse common to both sides would pull them together.
    engine.setParameter(Engine::dryLevelType, 0.0);
    engine.setParameter(Engine::wetLevelType, 1.0);
    constexpr int n = 44100 * 4;
    const auto x = test::makeImpulse(n);
    std::vector<double> l(n), r(n);
    engine.processMonoToStereo(x.data(), l.data(), r.data(), n);
    ASSERT_TRUE(test::allFinite(l) && test::allFinite(r));
    const double first = test::energy(l, 0, 22050);
    ASSERT_GT(first, 0.0);
    // Compares the half second that starts at 3 s (sample 132300) with the first half second: its
    // energy must be a thousand times lower, a drop of 30 dB.
    EXPECT_LT(test::energy(l, 22050 * 6, 22050), first * 1e-3);
    // The two output tap sets are decorrelated: a plate, not a mono echo.
    EXPECT_LT(std::abs(test::correlation(l, r)), 0.5);

    // A longer decay rings longer.
    Engine longer(44100.0f);
    longer.setParameter(Engine::dryLevelType, 0.0);
    longer.setParameter(Engine::wetLevelType, 1.0);
    longer.setParameter(Engine::decayType, 0.8);
    // Clears the tail of the stereo run, so that this engine starts as silent as the new one it is
    // compared with.
    engine.reset();
    const auto a = monoResponse(engine, x);
    const auto b = monoResponse(longer, x);
    EXPECT_LT(test::energyDecayIndex(a, 1e-3), test::energyDecayIndex(b, 1e-3));
}

TEST(DattorroReverbTest, StereoFormFeedsEachSideItsOwnReflections)
{
    Engine engine(44100.0f);
    engine.setParameter(Engine::earlyReflectionLevelType, 1.0);
    engine.setParameter(Engine::dryLevelType, 0.0);
    // 200 ms is 8820 samples and the block has 4410, so the tank cannot answer within it.
    engine.setParameter(Engine::preDelayType, 200.0);
    constexpr int n = 44100 / 10; // shorter than the pre-delay: only the reflections reach the output
    std::vector<double> inL(n, 0.0), inR(n, 0.0), outL(n), outR(n);
    inL[0] = 1.0;
    engine.processStereo(inL.data(), inR.data(), outL.data(), outR.data(), n);
    EXPECT_GT(test::energy(outL, 0, n), 0.0);
    // Exactly zero, as the impulse is on the left alone and must not leak into the right side's
    // reflections.
    EXPECT_EQ(test::energy(outR, 0, n), 0.0);
}

TEST(DattorroReverbTest, RateChangeKeepsTimesAndSettingsAllocateNothing)
{
    Engine engine(44100.0f);
    engine.setParameter(Engine::preDelayType, 20.0);
    engine.setSampleRate(96000.0f);
    // Times are kept and sample counts recomputed: 20 ms becomes 1920 samples, the excursion 51.6
    // and so 52, and the last all-pass 8567.5 and so 8568.
    EXPECT_EQ(engine.getPreDelaySamples(), 1920);
    EXPECT_EQ(engine.getExcursion(), int(std::ceil(0.53761 * 96.0)));
    EXPECT_EQ(engine.getAllPassLength(Engine::tankRight2), int(std::ceil(96000.0 * double(nominalMs[7]) / 1000.0)));

    // Allocated before the counter starts, so that only the engine's own allocations can be
    // counted.
    std::vector<double> buffer(256, 0.1);
    test::AllocationCounter counter;
    // The values jump up and down so that growing and shrinking are both covered. The last one, 3
    // ms, is what the final check sees: 288 samples at 96 kHz.
    for (double ms : { 0.0, 200.0, 1000.0, 5000.0, 3.0 })
        engine.setParameter(Engine::preDelayType, ms);
    for (double size : { 0.1, 1.0, 2.0, 0.5 })
        engine.setParameter(Engine::sizeType, size);
    // Each of the ten settings is written back with its own value, which runs its update code and
    // leaves the pre-delay at 3 ms.
    for (int type = 0; type < 10; ++type)
        engine.setParameter(type, engine.getParameter(type));
    // Input and output are the same buffer, so processing in place is covered too.
    engine.processMono(buffer.data(), buffer.data(), 256);
    engine.reset();
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_EQ(engine.getPreDelaySamples(), int(std::ceil(96.0 * 3.0)));
}

TEST(DattorroReverbTest, StaysFiniteOnNoiseAtCommonRates)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Engine engine(44100.0f);
        // The engine is built at 44.1 kHz and then switched, so the rate change is part of the
        // check. The noise lasts one second at each rate.
        engine.setSampleRate(rate);
        const auto x = test::makeNoise(int(rate));
        std::vector<double> l(x.size()), r(x.size());
        engine.processStereo(x.data(), x.data(), l.data(), r.data(), int(x.size()));
        EXPECT_TRUE(test::allFinite(l) && test::allFinite(r)) << rate;
    }
}

} // namespace
