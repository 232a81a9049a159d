/*
 * Stress tests that run a burst of setter calls on a second thread while the test thread keeps
 * processing 64-sample blocks. A shared helper owns the writer thread and reports whether the
 * writes ended within the time limit. Each test closes its burst with fixed values, then reads
 * them back through getters once the writer is joined.
 */
#include "models/chains/BrevantCore.h"
#include "models/chains/BrevantEq.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Ferrox;

// Settings written on one thread while another processes: clean under ThreadSanitizer, and the last values
// written are the ones the audio thread ends up with.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto timeLimit = std::chrono::seconds(30);

template <typename Write, typename Process>
bool runConcurrently(Write&& write, Process&& process)
{
    std::atomic<bool> writerDone { false };
    std::thread writer(
        [&]
        {
            write();
            writerDone.store(true, std::memory_order_release);
        });

    const auto start = Clock::now();
    bool finished = false;
    while (Clock::now() - start < timeLimit)
    {
        // Read the flag before processing: when it is true, the acquire pairs with the writer's
        // release, so the process() call below runs after every write. Loading it afterwards could
        // end the loop with the last settings not yet processed.
        finished = writerDone.load(std::memory_order_acquire);
        process();
        if (finished)
            break;
    }
    // Join on the timeout path too: destroying a joinable std::thread calls std::terminate, and
    // the writer refers to this frame's locals.
    writer.join();
    return finished;
}

TEST(ChainParameterHandOverTest, EqBandsSetOnAnotherThreadReachTheAudioThread)
{
    BrevantEq eq("Brevant Eq", 48000.0f);
    std::vector<double> block(64);

    const bool finished = runConcurrently(
        [&]
        {
            for (int i = 0; i < 5000; ++i)
                eq.setParameterValue(1 + i % 13, static_cast<float>(i % 101) / 100.0f);
            eq.setParameterValue(4, 0.25f);
            eq.setParameterValue(13, 1.0f);
        },
        [&]
        {
            // Refill each time, because process() works in place and overwrites the block.
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = std::sin(static_cast<double>(i) * 0.1);
            eq.process(block.data(), block.data(), 64);
        });

    ASSERT_TRUE(finished);
    eq.process(block.data(), block.data(), 64);
    // A setting of 0.25 gives 40 + 0.25 * 3960 = 1030.
    EXPECT_NEAR(eq.getBand(BrevantEq::peak1Band).getFrequency(), 40.0f + 0.25f * 3960.0f, 1e-3);
    EXPECT_NEAR(eq.getOutputLevel(), 7.9432823, 1e-6);
}

TEST(ChainParameterHandOverTest, CoreSelectionsAndAmpKnobsSetOnAnotherThreadReachTheAudioThread)
{
    BrevantCore core(48000.0f);
    core.setMaximumBlockSize(64);
    std::vector<double> block(64);

    const bool finished = runConcurrently(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                const float v = static_cast<float>(i % 101) / 100.0f;
                core.setPreampIndex(i % 11);
                core.setStackType(i % 3);
                core.setStackId(i % 9);
                core.setParameterValue(6, 1.0f);
                core.setParameterValue(48 + i % 13, v);
                core.setParameterValue(61 + i % 12, v);
            }
            core.setPreampIndex(3);
            core.setStackId(4);
            // Index 72 is the top of the 61 to 72 sweep, whose last pass (i = 2999) left it at
            // 0.70.
            core.setParameterValue(72, 0.5f);
        },
        [&]
        {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = 0.2 * std::sin(static_cast<double>(i) * 0.1);
            core.process(block.data(), block.data(), 64);
        });

    ASSERT_TRUE(finished);
    EXPECT_EQ(core.getPreampIndex(), 3);
    EXPECT_EQ(core.getStackId(), 4);
    EXPECT_DOUBLE_EQ(core.getDryLevel(), 2.0);
}
} // namespace
