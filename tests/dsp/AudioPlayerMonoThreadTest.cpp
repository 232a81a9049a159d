/*
 * Renders a mono player on a second thread while the main thread reloads it two hundred times,
 * alternating between two constant-valued WAV files. The audio thread inspects each block it
 * renders and keeps its counts in atomics that the main thread reads. A block of mixed values or
 * of silence fails the test.
 */
#include "dsp/resampling/AudioPlayerMono.h"

#include "dsp/WavWriter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

TEST(AudioPlayerMonoThreadTest, LoadsWhileTheAudioThreadPlaysWithoutTearingABuffer)
{
    TemporaryFolder folder;
    const auto write = [&](const std::string& name, const std::vector<float>& samples)
    {
        writeWav(folder.child(name), samples, 1000);
        return folder.child(name);
    };

    // Each file holds one value; every block the audio thread renders must come from one file.
    AudioPlayerMono<double> player(1000.0f, true);
    player.setLengthMs(64.0);
    player.setEndMs(63.0);
    const std::string paths[] = { write("one.wav", std::vector<float>(64, 1.0f)),
                                  write("two.wav", std::vector<float>(64, 2.0f)) };
    // Loaded before the thread starts, since a block of silence counts as torn.
    ASSERT_TRUE(player.loadFile(paths[0].c_str()).ok);

    std::atomic<bool> done { false };
    std::atomic<int> tornBlocks { 0 };
    std::atomic<int> blocks { 0 };
    std::thread audio(
        [&]
        {
            std::vector<double> out(64);
            while (!done.load())
            {
                player.render(out.data(), 64);
                if (std::any_of(out.begin(), out.end(), [&](double v) { return v != out[0]; }) || out[0] == 0.0)
                    tornBlocks.fetch_add(1);
                blocks.fetch_add(1);
            }
        });

    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(player.loadFile(paths[i % 2].c_str()).ok);
    // Let the audio thread take over at least once more before stopping it.
    const int seen = blocks.load();
    // The block in flight when `seen` was read may have begun before the last load ended; the one
    // after it began later.
    while (blocks.load() < seen + 2)
        std::this_thread::yield();
    done.store(true);
    audio.join();

    EXPECT_EQ(tornBlocks.load(), 0);
}

} // namespace
