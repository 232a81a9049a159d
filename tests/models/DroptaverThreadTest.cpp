/*
 * Runs one Droptaver on two threads: an audio thread plays a sine through it without pause while
 * the test thread changes algorithm, shift and levels. The audio thread records allocations,
 * non-finite samples and the frame lengths it meets, and the test thread judges them after joining
 * it. A finished block count lets the test thread know that its last changes have been played.
 */
#include "models/pedals/Droptaver.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <thread>
#include <vector>

// Algorithm and shift changes from the message thread while the audio thread runs blocks: every rebuilt
// vocoder reaches the audio thread through the hand-over, never while it plays one, and the audio thread
// allocates nothing. Clean under ThreadSanitizer.
namespace
{
using namespace Ferrox;
using Clock = std::chrono::steady_clock;

TEST(DroptaverThreadTest, RebuildsFromTheMessageThreadWhileBlocksRun)
{
    Droptaver octaver("Droptaver", 48000.0f);
    octaver.setMaximumBlockSize(128);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<long> allocations { 0 };
    std::atomic<int> nonFinite { 0 };
    std::set<int> frameLengthsSeen; // audio thread only until joined

    std::thread audio(
        [&]
        {
            std::vector<double> block(128);
            double phase = 0.0;
            while (!stop.load(std::memory_order_acquire))
            {
                for (auto& v : block)
                {
                    v = 0.5 * std::sin(phase);
                    phase += 2.0 * std::numbers::pi * 220.0 / 48000.0;
                }
                {
                    // The scope holds process() alone: inserting into the set further down may
                    // allocate and must not be counted.
                    const Ferrox::test::AllocationCounter counter;
                    octaver.process(block.data(), block.data(), 128);
                    allocations.fetch_add(static_cast<long>(counter.getNumAllocations()));
                }
                for (const double v : block)
                    if (!std::isfinite(v))
                        nonFinite.fetch_add(1);
                frameLengthsSeen.insert(octaver.getCurrentVocoder().getFrameLength());
                // Raised only once the block is completely done, so a reader that sees the number
                // knows that this block's work lies behind it.
                blocks.fetch_add(1, std::memory_order_release);
            }
        });

    // Waits until a process() call has picked up the waiting vocoder. The limit of 20 seconds
    // turns a lost hand-over into a failed assertion instead of an endless loop.
    const auto waitForTakeOver = [&]
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (octaver.hasPendingVocoder() && Clock::now() < deadline)
            std::this_thread::yield();
        return !octaver.hasPendingVocoder();
    };

    // The fixed seed repeats the same knob values in each run; only the interleaving of the
    // threads varies.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> knob(0.0f, 1.0f);
    for (int i = 0; i < 30; ++i)
    {
        const char* algorithm = Droptaver::algorithmNames[static_cast<std::size_t>(i % 3)];
        ASSERT_TRUE(octaver.setMetadata("Algorithm", Variant(algorithm)).ok);
        ASSERT_TRUE(octaver.setParameterValue(Droptaver::shiftParameter, knob(random)));
        ASSERT_TRUE(octaver.setParameterValue(Droptaver::dryParameter, knob(random)));
        ASSERT_TRUE(octaver.setParameterValue(Droptaver::wetParameter, knob(random)));
        // Every third round publishes again before the audio thread took the last one over.
        if (i % 3 != 1)
        {
            ASSERT_TRUE(waitForTakeOver()) << "round " << i;
        }
    }

    ASSERT_TRUE(octaver.setMetadata("Algorithm", Variant("VuvavEzev MQ / ML")).ok);
    // Set after the algorithm, so the audio thread may already have taken the new vocoder over
    // with the previous ratio. The ratio then arrives one block later, which the wait for further
    // blocks allows for.
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::shiftParameter, 0.0f));
    ASSERT_TRUE(waitForTakeOver());
    const int seen = blocks.load(std::memory_order_acquire);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // One more block would not be enough. If 500 are done, block 501 may have begun before the
    // shift was set, but 502 begins after it and must apply the final ratio.
    while (blocks.load(std::memory_order_acquire) < seen + 2 && Clock::now() < deadline)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    // After the join the audio thread's plain data, the set and the current vocoder, can be read
    // here without a race.
    audio.join();

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(nonFinite.load(), 0);
    // All three frame lengths must have been played, so the rebuilds did reach the audio thread
    // and were not merely published.
    EXPECT_EQ(frameLengthsSeen, (std::set<int> { 1024, 2048, 4096 }));
    EXPECT_EQ(octaver.getCurrentVocoder().getFrameLength(), 2048);
    EXPECT_EQ(octaver.getCurrentVocoder().getRatio(), 0.5);
}

} // namespace
