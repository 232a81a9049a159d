/*
 * Runs a BrevantTracer on the test's own thread, which stands in for the audio thread, while a
 * second thread changes its settings or loads recordings. runConcurrently supplies the two threads
 * and the fixture supplies the chain, the stereo buffers and two WAV files. The tests let the
 * writer finish, process one more block, then compare the chain's state with the last values
 * written. The buffers and the finite flag belong to the processing side alone, so the chain is
 * the object both threads use.
 */
#include "models/chains/BrevantTracer.h"

#include "dsp/resampling/AudioPlayerMono.h"
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "models/chains/BrevantEq.h"

#include "TracerFixtures.h"
#include "cabinets/CabinetWavFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Ferrox;
using namespace Ferrox::tracer;

// The chain changed on one thread while another processes: clean under ThreadSanitizer, and what the writer
// set last is what the audio thread ends up with.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto timeLimit = std::chrono::seconds(60);
constexpr int blockSize = 64;

// Calls process repeatedly on the calling thread until write has returned on its own thread. The
// result is false when the time limit ended the loop before the flag was seen.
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
        // The flag is read before the block, not after it, so the last pass is a whole block that
        // starts once the writer's changes are visible. The acquire load pairs with the release
        // store for that.
        finished = writerDone.load(std::memory_order_acquire);
        process();
        if (finished)
            break;
    }
    // Join on the timeout path too: destroying a joinable std::thread terminates the program.
    writer.join();
    return finished;
}

struct TracerThreadFixture : testing::Test
{
    TracerThreadFixture()
    {
        chain.setMaximumBlockSize(blockSize);
        // One second of signal; the short file takes its first 22050 samples, half a second.
        const auto take = test::guitarLikeSignal(44100, 44100.0f);
        test::writeFloatWav(shortPath, std::vector<float>(take.begin(), take.begin() + 22050), 1, 44100);
        test::writeFloatWav(longPath, std::vector<float>(take.begin(), take.end()), 1, 44100);
    }

    // Feeds both channels the same sine and processes them in place, so any left/right difference
    // afterwards comes from the chain. The finite flag is never set back to true, so one bad
    // sample in any block fails the test at its end.
    void processStereo()
    {
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.2 * std::sin(static_cast<double>(i) * 0.05);
        chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
        for (std::size_t i = 0; i < left.size(); ++i)
            finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
    }

    BrevantTracer chain { "Brevant Tracer", 44100.0f };
    test::TemporaryFolder folder;
    // The paths are built from folder, so folder has to stay declared above them.
    std::string shortPath = folder.child("short.wav");
    std::string longPath = folder.child("long.wav");
    std::vector<double> left = std::vector<double>(blockSize), right = std::vector<double>(blockSize);
    bool finite = true;
};

TEST_F(TracerThreadFixture, KnobsAndTheRegionSetOnAnotherThreadReachTheAudioThread)
{
    // Gives both players a length of 44100 samples, on which the region fractions can act.
    chain.getPlayer(BrevantTracer::directRecording).setLengthMs(1000.0);
    chain.getPlayer(BrevantTracer::referenceRecording).setLengthMs(1000.0);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopDirect")).ok);

    const bool finished = runConcurrently(
        [&]
        {
            for (int i = 0; i < 400; ++i)
            {
                const float v = static_cast<float>(i % 101) / 100.0f;
                chain.setParameterValue(preampGainIndex + i % 5, v);
                chain.setParameterValue(postEqFirstIndex + i % 13, v);
                // The start stays within 0 to 0.5 and the end within 0.5 to 1, so a block that
                // runs between these two calls never meets a reversed region.
                chain.setParameterValue(regionStartIndex, 0.5f * v);
                chain.setParameterValue(regionEndIndex, 0.5f + 0.5f * v);
                chain.setParameterValue(directInputLevelIndex, v);
            }
            chain.setParameterValue(regionStartIndex, 0.25f);
            chain.setParameterValue(regionEndIndex, 0.75f);
            chain.setParameterValue(postEqFirstIndex + 12, 1.0f);
        },
        [&] { processStereo(); });

    ASSERT_TRUE(finished);
    processStereo();
    EXPECT_TRUE(finite);
    // 0.25 * 44100 = 11025 and 0.75 * 44100 = 33075. Checking the start on one player and the end
    // on the other shows that the region reaches both.
    EXPECT_EQ(chain.getPlayer(BrevantTracer::directRecording).getStartSamples(), 11025);
    EXPECT_EQ(chain.getPlayer(BrevantTracer::referenceRecording).getEndSamples(), 33075);
    EXPECT_NEAR(chain.getPostEq(0).getOutputLevel(), 7.9432823, 1e-6); // the loop plays the left chain
}

TEST_F(TracerThreadFixture, RecordingsLoadWhileTheAudioThreadPlaysAndResetsThem)
{
    chain.setParameterValue(regionEndIndex, 1.0f);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopReference")).ok);
    // Touched by the processing lambda alone, so it needs no atomic.
    int blocks = 0;

    const bool finished = runConcurrently(
        [&]
        {
            // Even passes load the reference, odd ones the direct recording; passes 0 and 3 use
            // the short file. Each player thus gets both lengths, and passes 4 and 5 end on the
            // long one.
            for (int i = 0; i < 6; ++i)
            {
                EXPECT_TRUE(
                    chain
                        .loadRecording(i % 2 == 0 ? BrevantTracer::referenceRecording : BrevantTracer::directRecording,
                                       String((i % 3 == 0 ? shortPath : longPath).c_str()))
                        .ok);
            }
        },
        [&]
        {
            processStereo();
            if (++blocks % 7 == 0)
                chain.reset(); // as the processor does after a non-finite block
        });

    ASSERT_TRUE(finished);
    processStereo();
    EXPECT_TRUE(finite);
    // The last loads were 1 s long: both players keep the longer length.
    EXPECT_EQ(chain.getPlayer(BrevantTracer::referenceRecording).getLengthSamples(), 44100);
    EXPECT_EQ(chain.getPlayer(BrevantTracer::directRecording).getLengthSamples(), 44100);
}
TEST_F(TracerThreadFixture, CoreSettingsTurnedWhileBlocksRunKeepTheCoresInStep)
{
    test::switchEveryPedalOn(chain);
    chain.reset();
    processStereo();
    ASSERT_TRUE(chain.getCoreOversampler().isInLockStep());

    // Each setting reaches the left core a moment before the right one; blocks that start in between must not
    // take the cores for different ones.
    const std::array<const char*, 3> preamps { "EVH5150III", "VoxAC30", "Peavey5150" };
    const bool finished = runConcurrently(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                const float v = static_cast<float>(i % 101) / 100.0f;
                chain.setParameterValue(preampGainIndex + i % 5, v);
                chain.setParameterValue(powerampResonanceIndex + i % 5, v);
                chain.setParameterValue(preEqFirstIndex + 1 + i % 12, v);
                // The + 1 steps over the status parameter itself, so the fuzz stays switched on
                // throughout.
                chain.setParameterValue(fuzzStatusIndex + 1 + i % 8, v);
                if (i % 250 == 0)
                    (void)chain.setMetadata(String(Keys::preampModel),
                                            Variant(preamps[static_cast<std::size_t>(i / 250) % preamps.size()]));
            }
        },
        [&] { processStereo(); });

    ASSERT_TRUE(finished);
    processStereo();
    EXPECT_TRUE(finite);
    EXPECT_TRUE(chain.getCoreOversampler().isInLockStep());
    // Exact comparison: equal input and equal settings must give bit-identical channels.
    EXPECT_EQ(left, right);
}
} // namespace
