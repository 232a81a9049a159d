/*
 * Runs the pedal and its tone factorizer with one thread writing parameters and the test's main
 * thread processing audio. The first test sweeps all knobs, ends with known values and checks that
 * these arrive in the circuit and in the factorised tone filter. The second sends resets and
 * parameter changes to the factorizer alone. Atomic flags order the phases, and the results are
 * inspected after the writing thread has been joined.
 */
#include "circuit_pedal/WayHugeSwollenPickleMKII.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIIModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

// Knobs turned on a control thread while another thread processes audio: clean under ThreadSanitizer, the
// output stays finite, and the last values written end up in the DSP.
namespace
{
using Clock = std::chrono::steady_clock;
// Bounds the audio loops, so a stalled writer ends them instead of leaving them spinning forever.
constexpr auto timeLimit = std::chrono::seconds(60);
constexpr float rate = 48000.0f;

TEST(FuzzPedalHandOverTest, KnobSweepsWhileAudioRunsReachTheModel)
{
    Ferrox::WayHugeSwollenPickleMKII facade(rate);
    std::atomic<bool> writerDone { false };
    std::atomic<bool> audioRunning { false };
    // Indexed by parameter. Status is 1, so the sweep's last bypass setting cannot leave the pedal
    // inactive for the final checks.
    const float finalValues[9] { 1.0f, 0.7f, 0.9f, 0.3f, 0.8f, 0.6f, 0.2f, 0.4f, 0.75f };

    std::thread writer(
        [&]
        {
            // Waits for the first processed block, so the writes overlap with running audio
            // instead of finishing before it starts.
            while (!audioRunning.load(std::memory_order_acquire))
                std::this_thread::yield();

            // The fixed seed repeats the knob values from run to run; the interleaving of the
            // threads still varies.
            std::mt19937 random(19);
            std::uniform_real_distribution<float> knob(0.0f, 1.0f);
            for (int i = 0; i < 3000; ++i)
            {
                // Each tenth write goes to Status, alternating off and on: i = 9 writes 0, i = 19
                // writes 1. The others cycle through parameters 1 to 8.
                const int index = i % 10 == 9 ? 0 : 1 + i % 8;
                facade.setParameter(index, index == 0 ? (i % 20 < 10 ? 0.0f : 1.0f) : knob(random));
            }

            for (int index = 0; index < 9; ++index)
                facade.setParameter(index, finalValues[index]);
            // The release pairs with the acquire load in the audio loop: a block that sees true
            // also sees the final values.
            writerDone.store(true, std::memory_order_release);
        });

    std::vector<double> block(128);
    const auto deadline = Clock::now() + timeLimit;
    long long sample = 0;
    bool finite = true;
    int blocksAfterWriter = 0;

    // After the writer is done: enough blocks for a crossfade to end and the last set to be factorised.
    while (blocksAfterWriter < 20 && Clock::now() < deadline)
    {
        // Read before the block is processed, so a counted block is one that started after the
        // last write. Reading it afterwards could count a block that missed some final values.
        const bool done = writerDone.load(std::memory_order_acquire);
        for (auto& x : block)
            x = 0.5 * std::sin(2.0 * std::numbers::pi * 196.0 * double(sample++) / double(rate));

        facade.processBlock(block.data(), block.data(), int(block.size()));
        audioRunning.store(true, std::memory_order_release);

        // Collected in a flag and asserted after the join. A fatal assertion here would return
        // while the thread is still joinable, and its destructor would then call std::terminate.
        for (double x : block)
            finite = finite && std::isfinite(x);
        if (done)
            ++blocksAfterWriter;
    }

    writer.join();
    EXPECT_TRUE(finite);
    ASSERT_EQ(blocksAfterWriter, 20);

    const auto& model = facade.getModel();
    const auto& circuit = model.getCircuit();
    using Circuit = FerroxLib::WayHugeSwollenPickleMKIICircuit;
    // Repeats the Sustain law in float so that the rounding matches within the tight tolerance:
    // 0.92 * 0.9 = 0.828, hence R6 is about 17.2 kOhm + 1 Ohm. Clip at 0.3 gives R10 = 150 kOhm +
    // 1 Ohm.
    const float a = 0.92f * finalValues[2];
    EXPECT_NEAR(1.0 / circuit.getComponentValue(Circuit::R6), double((1.0f - a) * 100.0f) * 1000.0 + 1.0, 1.0e-6);
    EXPECT_NEAR(1.0 / circuit.getComponentValue(Circuit::R10), double(finalValues[3] * 500.0f) * 1000.0 + 1.0, 1.0e-6);
    EXPECT_FALSE(model.isBypassed());

    // The cascade was built from the tone network's final coefficients.
    const auto& factorizer = model.getFactorizer();
    // While a fade is running the current set need not be the last one, so the coefficient
    // comparison depends on this.
    EXPECT_FALSE(factorizer.isFading());
    for (int k = 0; k <= 6; ++k)
    {
        EXPECT_EQ(factorizer.getCurrentSet().numerator[std::size_t(k)],
                  factorizer.getFilter().analogNumerator()[std::size_t(k)]);
        EXPECT_EQ(factorizer.getCurrentSet().denominator[std::size_t(k)],
                  factorizer.getFilter().analogDenominator()[std::size_t(k)]);
    }
    // Parameter 3 of the tone filter is fed by the pedal's Loudness knob, index 8.
    EXPECT_EQ(factorizer.getFilter().getParameter(3), finalValues[8]);
}

TEST(FuzzPedalHandOverTest, ResetFromAnotherThreadIsTakenByTheAudioThread)
{
    auto filter = std::make_unique<FerroxLib::WayHugeSwollenPickleMKIIToneVolumeFilter>(rate);
    // The coefficients are computed before the filter is moved into the factorizer, which owns it
    // from then on.
    filter->computeCoefficients();
    FerroxLib::ToneVolumeFilterFactorizer factorizer(std::move(filter), 1, 0, 0, 1, 1000.0);
    std::atomic<bool> done { false };

    std::thread control(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                factorizer.reset();
                // Cycles through four parameters with values from 0 to 1 in steps of a sixth, so
                // resets are mixed with changes that need new factorisations.
                factorizer.setParameter(i % 4, float(i % 7) / 6.0f);
            }
            done.store(true, std::memory_order_release);
        });

    std::vector<double> block(64, 0.1);
    const auto deadline = Clock::now() + timeLimit;
    // The block is processed in place and reused, so each pass takes the previous output as its
    // input and a non-finite value would be likely to persist until the check at the end.
    while (!done.load(std::memory_order_acquire) && Clock::now() < deadline)
        factorizer.processBlock(block.data(), block.data(), 64);

    control.join();
    for (double x : block)
        EXPECT_TRUE(std::isfinite(x));
    EXPECT_EQ(factorizer.getNumFailedFactorisations(), 0);
}
} // namespace
