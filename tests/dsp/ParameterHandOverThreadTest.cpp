/*
 * Runs a writer thread that floods a DSP object with settings while the test thread keeps
 * processing short blocks, then checks that the last values written are in place. The writer
 * raises an atomic flag with release order after its final write, and the processing loop reads it
 * with acquire order, so seeing the flag means that the final settings have been handed over. The
 * results are read after join(), when just one thread is left.
 */
#include "dsp/dynamics/NoiseGate.h"
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "dsp/processors/DelayMixer.h"
#include "dsp/processors/ProcessorCrossfader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using namespace Ferrox;

// Settings written on one thread while another processes audio: clean under ThreadSanitizer, and the last
// value written always ends up in the DSP.
namespace
{
class TwoKnobLowPass : public ParametricIIRFilter<double, 2, 2>
{
public:
    explicit TwoKnobLowPass(float sampleRate)
        : ParametricIIRFilter(sampleRate)
    {
        // Has to be called here: while the base constructor runs, a virtual call does not reach
        // this override.
        computeCoefficients();
    }

    void computeCoefficients() noexcept override
    {
        // The first knob sweeps the cutoff over six octaves, 200 Hz to 12.8 kHz (0.5 gives 200 x 8
        // = 1600 Hz); the second sets a q of 0.5 to 2.5.
        const double w = 2.0 * std::numbers::pi * 200.0 * std::pow(2.0, 6.0 * getParameter(0));
        const double q = 0.5 + 2.0 * getParameter(1);
        // Coefficients stand in ascending powers of s: 1 / (1 + s / (q w) + s^2 / w^2), with a
        // gain of 1 at 0 Hz.
        analogDenominator() = { 1.0, 1.0 / (q * w), 1.0 / (w * w) };
        analogNumerator() = { 1.0, 0.0, 0.0 };
        // Comes last, once both polynomials belong to the new knob values.
        updateCoefficients();
    }
};

using Clock = std::chrono::steady_clock;
// Bounds the processing loops, so a target that never arrives ends in a failed expectation instead
// of a hang.
constexpr auto timeLimit = std::chrono::seconds(20);

TEST(ParameterHandOverTest, SmootherTargetsFromAnotherThreadAlwaysReachTheFilter)
{
    FilterParameterChangeSmoother<double, TwoKnobLowPass> smoother(std::make_unique<TwoKnobLowPass>(48000.0f), 0.001f,
                                                                   0.01f);
    std::atomic<bool> writerDone { false };
    const float finalTargets[] { 0.25f, 0.75f };

    std::thread writer(
        [&]
        {
            std::mt19937 random(11);
            std::uniform_real_distribution<float> knob(0.0f, 1.0f);

            for (int i = 0; i < 20000; ++i)
                smoother.setTarget(i % 2, knob(random));

            smoother.setTarget(0, finalTargets[0]);
            smoother.setTarget(1, finalTargets[1]);
            writerDone.store(true, std::memory_order_release);
        });

    std::vector<double> block(64, 0.1);
    const auto deadline = Clock::now() + timeLimit;

    // The flag is read before isActive(): in the other order the smoother could look idle just
    // before a last target arrives, and the loop would end too early.
    while (!(writerDone.load(std::memory_order_acquire) && !smoother.isActive()) && Clock::now() < deadline)
        smoother.processBlock(block.data(), block.data(), 64);

    // The lambda captures locals by reference, so the thread must end before they go out of scope.
    writer.join();
    EXPECT_NEAR(smoother.getFilter().getParameter(0), finalTargets[0], 0.001f);
    EXPECT_NEAR(smoother.getFilter().getParameter(1), finalTargets[1], 0.001f);
}

TEST(ParameterHandOverTest, NoiseGateSettingsFromAnotherThreadReachTheGate)
{
    NoiseGate gate("Noise Gate", 44100.0f);
    gate.setMaximumBlockSize(128);
    std::atomic<bool> writerDone { false };

    std::thread writer(
        [&]
        {
            for (int i = 0; i < 5000; ++i)
            {
                const float position = static_cast<float>(i % 100) / 100.0f;
                gate.setParameterValue(NoiseGate::thresholdParameter, position);
                gate.setParameterValue(NoiseGate::attackParameter, position);
                gate.setParameterValue(NoiseGate::decayParameter, position);
            }

            gate.setParameterValue(NoiseGate::thresholdParameter, 0.5f); // -45 dB
            gate.setParameterValue(NoiseGate::attackParameter, 0.0f);    // 0.01 ms
            gate.setParameterValue(NoiseGate::decayParameter, 1.0f);     // 200 ms
            writerDone.store(true, std::memory_order_release);
        });

    std::vector<double> block(128, 0.01);
    const auto deadline = Clock::now() + timeLimit;

    while (!writerDone.load(std::memory_order_acquire) && Clock::now() < deadline)
        gate.process(block.data(), block.data(), 128);

    writer.join();
    // The loop can end without a block having run after the last three writes; this block gives
    // the gate the chance to take them over.
    gate.process(block.data(), block.data(), 128);

    EXPECT_NEAR(gate.getGate().getThresholdDb(), -45.0, 1e-4);
    EXPECT_NEAR(gate.getGate().getAttackMs(), 0.01, 1e-6);
    EXPECT_NEAR(gate.getGate().getReleaseMs(), 200.0, 1e-4);
}

TEST(ParameterHandOverTest, DelayMixReachesBothEnginesWhileTheyKeepSwapping)
{
    ProcessorCrossfader<DelayMixer<float>, float> delay(std::make_unique<DelayMixer<float>>(441, 44100.0f),
                                                        std::make_unique<DelayMixer<float>>(441, 44100.0f), 1, 0);
    delay.getParameterChange(0);
    std::atomic<bool> writerDone { false };

    std::thread writer(
        [&]
        {
            // Every delay change fades for one sample and swaps the engines at the end of the block.
            for (int i = 0; i < 20000; ++i)
            {
                // Alternating 2 and 3 makes each write a real change of the delay.
                delay.setParameter(0, i % 2 == 0 ? 2.0f : 3.0f);
                delay.setParameter(2, float(i % 10) / 10.0f);
            }
            // 0.25 is exact in a float, so the checks below can ask for equality.
            delay.setParameter(2, 0.25f);
            writerDone.store(true, std::memory_order_release);
        });

    std::vector<float> block(16, 0.1f);
    const auto deadline = Clock::now() + timeLimit;

    while (!writerDone.load(std::memory_order_acquire) && Clock::now() < deadline)
        delay.process(block.data(), block.data(), 16);

    writer.join();
    // No block is processed after join(), so the mix must be in both engines by then, whichever of
    // them the last swap left active.
    EXPECT_EQ(delay.getActive().getMix(), 0.25f);
    EXPECT_EQ(delay.getStandby().getMix(), 0.25f);
}
} // namespace
