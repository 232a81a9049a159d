/*
 * Moves knobs on one thread while another processes audio, then checks that the stack ends up at
 * the last positions written. The writer sends 5000 random targets and one final set, and raises a
 * flag; the test's own thread processes until the flag is up and the smoother is at rest. A
 * directly set stack then supplies the expected coefficients.
 */
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/PVTonestack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

// Knob moves from the message thread reach a stack on the audio thread through its smoother's atomic targets:
// clean under ThreadSanitizer, and the stack ends designed at the last values written.
namespace
{

using namespace Ferrox;
using Clock = std::chrono::steady_clock;

template <typename Stack, typename... Args>
void expectKnobsFromAnotherThreadReachTheStack(Args... args)
{
    constexpr int numParameters = Stack::numParameters;
    FilterParameterChangeSmoother<double, Stack> smoother(std::make_unique<Stack>(args...), 0.001f, 0.01f);
    std::atomic<bool> writerDone { false };

    std::thread writer(
        [&]
        {
            std::mt19937 random(5);
            std::uniform_real_distribution<float> knob(0.0f, 1.0f);

            for (int i = 0; i < 5000; ++i)
                smoother.setTarget(i % numParameters, knob(random));

            // Final targets of 0.2, 0.3 and so on differ per knob, so swapped indices would show.
            for (int p = 0; p < numParameters; ++p)
                smoother.setTarget(p, 0.2f + 0.1f * static_cast<float>(p));

            writerDone.store(true, std::memory_order_release);
        });

    std::vector<double> block(64, 0.01);
    const auto deadline = Clock::now() + std::chrono::seconds(20);

    // The flag is read first: its acquire pairs with the release store, so an idle smoother seen
    // afterwards has the final targets behind it. The deadline turns a glide that never ends into
    // a failed check instead of a hang.
    while (!(writerDone.load(std::memory_order_acquire) && !smoother.isActive()) && Clock::now() < deadline)
        smoother.processBlock(block.data(), block.data(), 64);

    writer.join();

    Stack direct(args...);

    for (int p = 0; p < numParameters; ++p)
    {
        EXPECT_NEAR(smoother.getFilter().getParameter(p), 0.2f + 0.1f * static_cast<float>(p), 0.001f);
        // Takes the position actually reached, not the target, so the coefficients can be compared
        // exactly.
        direct.setParameter(p, smoother.getFilter().getParameter(p), true);
    }

    EXPECT_EQ(smoother.getFilter().digitalDenominator(), direct.digitalDenominator());
    EXPECT_EQ(smoother.getFilter().digitalNumerator(), direct.digitalNumerator());
}

TEST(TonestackHandOverTest, PVKnobsFromTheMessageThreadReachTheAudioThread)
{
    expectKnobsFromAnotherThreadReachTheStack<PVTonestack>(48000.0f);
}

TEST(TonestackHandOverTest, SoldanoKnobsFromTheMessageThreadReachTheAudioThread)
{
    expectKnobsFromAnotherThreadReachTheStack<SoldanoSLO100Tonestack>(0.0, 96000.0f);
}

} // namespace
