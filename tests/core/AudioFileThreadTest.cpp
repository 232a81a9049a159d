/*
 * Checks the handover between one thread that holds decoded samples and a second that loads a
 * replacement: the load hides the old samples, waits for the holder's release, then publishes the
 * new ones.
 */
#include "core/AudioFile.h"

#include "core/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace Ferrox::test::audio;

//==============================================================================
TEST(AudioFileTest, ALoadWaitsUntilTheReaderReleasesTheSamples)
{
    const Encoding e { "", Container::wav, 16, false, 1 };
    Ferrox::AudioFile audio;
    ASSERT_EQ(load(audio, makeWav(e, 100)), 0);

    // Passing true takes a hold that lasts until a call with false.
    const float* held = audio.getChannelData(0, true);
    ASSERT_NE(held, nullptr);

    std::atomic<bool> finished { false };
    const Bytes replacement = makeWav(e, 7);
    std::thread loader(
        [&]
        {
            EXPECT_EQ(load(audio, replacement), 0);
            finished = true;
        });

    // The loader withdraws the samples at once but may not free them while they are held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.isLoaded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(audio.isLoaded());
    EXPECT_FALSE(finished.load());
    EXPECT_EQ(audio.getChannelData(0, true), held) << "a holder keeps its samples";
    // Frame 99 has 99 % 6 = 3, so the old buffer must still give 0.25.
    EXPECT_EQ(held[99], signal(99, 0));

    // This release is what lets the blocked load finish; joining first would wait forever.
    EXPECT_EQ(audio.getChannelData(0, false), nullptr) << "releasing while withdrawn gives no samples";
    loader.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(audio.getNumSamples(), 7u);
    EXPECT_NE(audio.getChannelData(0, false), nullptr);
}

} // namespace
