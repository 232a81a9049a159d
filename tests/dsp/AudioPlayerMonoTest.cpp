/*
 * The tests load generated recordings, mostly ramps whose sample values tell their own index, so
 * the rendered numbers show exactly which part was played. SamplePlayer is tested first on its
 * own: a buffer with an inclusive start and end, a position and a loop switch. AudioPlayerMono
 * adds times in milliseconds, file loading and rate conversion, and keeps a loaded recording ready
 * until a later call takes it over into the current player. Many tests therefore look at the
 * current player both before and after such a call.
 */
#include "dsp/resampling/AudioPlayerMono.h"

#include "dsp/SignalProbes.h"
#include "dsp/WavWriter.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numeric>
#include <vector>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

std::vector<float> ramp(int length, float from = 0.0f, float step = 1.0f)
{
    std::vector<float> samples(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t>(i)] = from + step * static_cast<float>(i);
    return samples;
}

std::vector<double> render(AudioPlayerMono<double>& player, int numSamples)
{
    // The filler value doesn't occur in the recordings, so a sample that render leaves untouched
    // shows up in the comparison.
    std::vector<double> out(static_cast<size_t>(numSamples), -99.0);
    player.render(out.data(), numSamples);
    return out;
}

SamplePlayer<double> rampPlayer(int length, bool loop)
{
    SamplePlayer<double> player(loop);
    std::vector<double> samples(static_cast<size_t>(length));
    std::iota(samples.begin(), samples.end(), 0.0);
    // No region is set here: after setSamples it spans the whole buffer, which the one-shot test
    // relies on.
    player.setSamples(std::move(samples));
    return player;
}

//==============================================================================
struct ClampRow
{
    const char* name;
    // These are the values given to the setters, which run in this order on a buffer of 200
    // samples.
    int start, end, position;
    int expectedStart, expectedEnd, expectedPosition;
};

class SamplePlayerClampTest : public testing::TestWithParam<ClampRow>
{
};

TEST_P(SamplePlayerClampTest, KeepsTheRegionInsideTheBuffer)
{
    const ClampRow& row = GetParam();
    auto player = rampPlayer(200, false);
    // The order matters, as each setter limits its value by what is already set: with the start at
    // 100, an end of 50 is raised to 100.
    player.setStart(row.start);
    player.setEnd(row.end);
    player.setPosition(row.position);
    EXPECT_EQ(player.getStart(), row.expectedStart);
    EXPECT_EQ(player.getEnd(), row.expectedEnd);
    EXPECT_EQ(player.getPosition(), row.expectedPosition);
}

// Both ends are inclusive, so equal start and end leave one sample, and a finished position is end
// + 1, such as 21 for an end of 20. An end past the buffer becomes the last index, 199, but a
// start past it falls back to 0.
INSTANTIATE_TEST_SUITE_P(Regions, SamplePlayerClampTest,
                         testing::Values(ClampRow { "EndBeforeStartBecomesOneSample", 100, 50, 100, 100, 100, 100 },
                                         ClampRow { "EndPastTheBuffer", 10, 500, 20, 10, 199, 20 },
                                         ClampRow { "StartPastTheBuffer", 250, 150, 0, 0, 150, 0 },
                                         ClampRow { "NegativeStart", -5, 150, 3, 0, 150, 3 },
                                         ClampRow { "PositionPastTheEndIsFinished", 10, 20, 90, 10, 20, 21 },
                                         ClampRow { "PositionBeforeTheStart", 10, 20, 2, 10, 20, 10 }),
                         rowName);

TEST(SamplePlayerTest, LoopRepeatsTheRegionAcrossABlock)
{
    auto player = rampPlayer(100, true);
    // The region 20 to 29 has 10 samples, as the end is included. After 64 of them the position is
    // 20 + 64 % 10 = 24.
    player.setEnd(29);
    player.setStart(20);
    player.setPosition(20);

    std::vector<double> out(64);
    player.render(out.data(), 64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 20 + i % 10) << i;
    EXPECT_EQ(player.getPosition(), 24);

    // A jump over many rounds must land where single steps would: (4 + 1000003) % 10 = 7, so the
    // position is 27.
    player.advance(1000003);
    EXPECT_EQ(player.getPosition(), 20 + (4 + 1000003) % 10);
}

TEST(SamplePlayerTest, OneShotEndsInZerosAndStaysFinished)
{
    auto player = rampPlayer(10, false);
    std::vector<double> out(16);
    player.render(out.data(), 16);
    EXPECT_EQ(out, (std::vector<double> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0 }));
    // Finished means one past the last sample, and the position stays there however much more is
    // rendered.
    EXPECT_EQ(player.getPosition(), 10);
    player.render(out.data(), 4);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 4), std::vector<double>(4, 0.0));

    auto advanced = rampPlayer(10, false);
    advanced.advance(7);
    EXPECT_EQ(advanced.getPosition(), 7);
    // 7 + 7 would be 14, but a one-shot stops at 10.
    advanced.advance(7);
    EXPECT_EQ(advanced.getPosition(), 10);
    EXPECT_TRUE(advanced.isFinished());
}

TEST(SamplePlayerTest, EmptyPlayerIsSilent)
{
    // Looping is on although there is nothing to loop over, so wrapping has to cope with a region
    // of no samples. The ones in the output prove that the zeros are really written.
    SamplePlayer<double> player(true);
    std::vector<double> out(8, 1.0);
    player.render(out.data(), 8);
    EXPECT_EQ(out, std::vector<double>(8, 0.0));
}

//==============================================================================
class AudioPlayerMonoTest : public testing::Test
{
protected:
    std::string write(const std::string& name, const std::vector<float>& samples, std::uint32_t rate)
    {
        const auto path = folder.child(name);
        writeWav(path, samples, rate);
        return path;
    }

    // googletest builds a new fixture for each test, so the tests can reuse names such as a.wav
    // without meeting each other's files.
    TemporaryFolder folder;
};

TEST_F(AudioPlayerMonoTest, StaysSilentWithoutALengthWhateverTheFile)
{
    AudioPlayerMono<double> player(1000.0f, true);
    // The ramp starts at 1, so a zero in the output can't come from the recording. The load
    // succeeds, yet with no length set there is no buffer to play.
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(100, 1.0f), 1000).c_str()).ok);
    EXPECT_EQ(render(player, 32), std::vector<double>(32, 0.0));
}

TEST_F(AudioPlayerMonoTest, PlaysTheRegionOfAFileAtTheSameRate)
{
    // At 1000 Hz a millisecond is one sample.
    AudioPlayerMono<double> player(1000.0f, false);
    player.setLengthMs(150.0);
    player.setStartMs(10.0);
    // The end is inclusive, so 10 to 19 ms gives 10 samples, and the last 6 of the 16 rendered are
    // zeros.
    player.setEndMs(19.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(100, 0.0f, 0.5f), 1000).c_str()).ok);
    // The recording has 5.0 at index 10. Reading 0.0 shows that the current player still holds its
    // silent buffer after the load, until render swaps in the new one.
    EXPECT_EQ(player.getCurrentPlayer().getSamples()[10], 0.0) << "taken over only by the audio thread";

    const auto out = render(player, 16);
    EXPECT_EQ(player.getCurrentPlayer().getLength(), 150);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], 0.5 * (10 + i));
    EXPECT_EQ(std::vector<double>(out.begin() + 10, out.end()), std::vector<double>(6, 0.0));

    // Past the recording the buffer is padded with zeros up to the length.
    player.setStartMs(95.0);
    player.setEndMs(149.0);
    player.reset();
    const auto tail = render(player, 8);
    EXPECT_EQ(player.getCurrentPlayer().getStart(), 95);
    // Playback starts at sample 95, so index 4 is sample 99, the last one recorded, and index 5 is
    // the first of the padding.
    EXPECT_EQ(tail[4], 0.5 * 99);
    EXPECT_EQ(tail[5], 0.0);
}

TEST_F(AudioPlayerMonoTest, StartAfterEndLeavesAOneSampleRegion)
{
    AudioPlayerMono<double> player(1000.0f, true);
    player.setLengthMs(200.0);
    player.setStartMs(100.0);
    player.setEndMs(50.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(200), 1000).c_str()).ok);
    // The end is raised to the start, so the loop repeats the single sample 100.
    EXPECT_EQ(render(player, 4), std::vector<double>(4, 100.0));
    EXPECT_EQ(player.getCurrentPlayer().getEnd(), 100);
}

TEST_F(AudioPlayerMonoTest, ConvertsAFileToThePlayerRate)
{
    constexpr int numInput = 4410;
    AudioPlayerMono<double> player(48000.0f, false);
    player.setLengthMs(200.0);
    player.setEndMs(200.0);
    const auto sine = makeSine(1000.0, 44100.0, numInput, 0.5);
    ASSERT_TRUE(player.loadFile(write("a.wav", std::vector<float>(sine.begin(), sine.end()), 44100).c_str()).ok);

    // The conversion yields one sample more than the scaled length: 4410 * 48000 / 44100 = 4800,
    // plus 1.
    EXPECT_EQ(player.getNumConvertedSamples(), static_cast<int>(numInput * (48000.0f / 44100.0f)) + 1);
    EXPECT_EQ(player.getLengthSamples(), 9600);

    const auto out = render(player, 9600);
    double worst = 0.0;
    // The check stays clear of both ends of the 4800 converted samples, near which a resampling
    // filter reaches past the recording. It also allows no delay: output sample n has to be the
    // sine at n / 48000 seconds.
    for (int n = 500; n < 4300; ++n)
        worst = std::max(worst, std::abs(out[static_cast<size_t>(n)] -
                                         0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * n / 48000.0)));
    EXPECT_LT(worst, 1.0e-5) << "a float file limits the precision";
    // The sound ends near sample 4800 and the buffer has 9600, so everything from 6000 on is
    // padding.
    EXPECT_EQ(std::vector<double>(out.begin() + 6000, out.end()), std::vector<double>(3600, 0.0));
}

TEST_F(AudioPlayerMonoTest, RateChangeConvertsTheTimesAndTheRecordingAgain)
{
    AudioPlayerMono<double> player(44100.0f, false);
    player.setLengthMs(100.0);
    player.setStartMs(10.0);
    player.setEndMs(50.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", std::vector<float>(4410, 0.25f), 44100).c_str()).ok);
    EXPECT_EQ(player.getLengthSamples(), 4410);
    EXPECT_EQ(player.getStartSamples(), 441);

    // The times are kept in milliseconds and converted again: 10 ms was 441 samples and is now
    // 480, and 50 ms becomes 2400. The recording is converted too, to 4800 + 1 samples.
    player.setSampleRate(48000.0f);
    EXPECT_EQ(player.getLengthSamples(), 4800);
    EXPECT_EQ(player.getStartSamples(), 480);
    EXPECT_EQ(player.getEndSamples(), 2400);
    EXPECT_EQ(player.getNumConvertedSamples(), 4801);

    const auto out = render(player, 64);
    // The buffer takes its size from the length, 100 ms, and not from the 4801 converted samples.
    EXPECT_EQ(player.getCurrentPlayer().getLength(), 4800);
    EXPECT_NEAR(out[0], 0.25, 1.0e-6);
}

TEST_F(AudioPlayerMonoTest, LengtheningPadsWithZerosAndNeverBringsTheCutRecordingBack)
{
    AudioPlayerMono<double> player(1000.0f, false);
    player.setLengthMs(100.0);
    player.setEndMs(99.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(100, 1.0f), 1000).c_str()).ok);

    // Each length change acts on the buffer in play at once, without waiting for a render.
    player.setLengthMs(50.0);
    EXPECT_EQ(player.getCurrentPlayer().getLength(), 50);
    // The end time of 99 ms doesn't fit into 50 samples, so the end in use is the last index. The
    // requested time itself is kept, which lets the end return to 99 below.
    EXPECT_EQ(player.getCurrentPlayer().getEnd(), 49);
    player.setLengthMs(100.0);
    EXPECT_EQ(player.getCurrentPlayer().getLength(), 100);
    EXPECT_EQ(player.getCurrentPlayer().getEnd(), 99) << "the end time is applied again";

    player.reset();
    const auto out = render(player, 100);
    // Samples 50 to 99 were cut off by the shorter length, so after lengthening they are zeros and
    // not the recorded 51 to 100.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 1.0 + i);
    EXPECT_EQ(std::vector<double>(out.begin() + 50, out.end()), std::vector<double>(50, 0.0));

    // A length of zero leaves an empty buffer, and rendering from it must still fill the output
    // with zeros.
    player.setLengthMs(0.0);
    EXPECT_EQ(player.getCurrentPlayer().getLength(), 0);
    EXPECT_EQ(render(player, 4), std::vector<double>(4, 0.0));
}

TEST_F(AudioPlayerMonoTest, StartAndEndApplyAtOnceAfterTakingOverAPreparedBuffer)
{
    AudioPlayerMono<double> player(1000.0f, true);
    player.setLengthMs(100.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(100), 1000).c_str()).ok);
    player.setEndMs(59.0);
    player.setStartMs(20.0);
    // No render comes between the load and these checks, so the setters themselves must have
    // brought in the loaded buffer.
    EXPECT_EQ(player.getCurrentPlayer().getStart(), 20);
    EXPECT_EQ(player.getCurrentPlayer().getEnd(), 59);
    EXPECT_EQ(player.getCurrentPlayer().getSamples()[30], 30.0) << "the loaded buffer was taken over";
}

// Two players loaded the way the tracer loads a direct and a reference recording: both get the longer
// length, then the region as fractions of it.
TEST_F(AudioPlayerMonoTest, RecordingLoadGivesBothPlayersTheLongerLengthAndTheRegion)
{
    constexpr float rate = 48000.0f;
    const auto direct = write("direct.wav", std::vector<float>(144000, 0.5f), 48000);       // 3 s
    const auto reference = write("reference.wav", std::vector<float>(96000, 0.25f), 48000); // 2 s

    AudioPlayerMono<double> directPlayer(rate, true);
    AudioPlayerMono<double> referencePlayer(rate, true);
    const auto load = [&](AudioPlayerMono<double>& target, const std::string& path, double fileMs, double partnerMs)
    {
        // Both players get the longer length before the file is loaded. The second call takes
        // max(2000, 3000) = 3000 ms, so the shorter recording doesn't shorten the first player.
        const double length = std::max(fileMs, partnerMs);
        directPlayer.setLengthMs(length);
        referencePlayer.setLengthMs(length);
        ASSERT_TRUE(target.loadFile(path.c_str()).ok);
        // Advancing by 0 takes over a prepared buffer without moving the position, so the lengths
        // read below belong to the new buffer.
        directPlayer.advancePlayPosition(0);
        referencePlayer.advancePlayPosition(0);
        // The region is computed from the current buffer: 144000 samples at 48000 Hz are 3000 ms,
        // so the end is 2250 ms and the start 750 ms.
        for (auto* player : { &directPlayer, &referencePlayer })
            player->setEndMs(player->getCurrentPlayer().getLength() * 1000.0 / rate * 0.75);
        for (auto* player : { &directPlayer, &referencePlayer })
            player->setStartMs(player->getCurrentPlayer().getLength() * 1000.0 / rate * 0.25);
        // Moves both players to the new start, so that they begin together at sample 36000.
        directPlayer.reset();
        referencePlayer.reset();
    };
    load(directPlayer, direct, 3000.0, 0.0);
    load(referencePlayer, reference, 2000.0, 3000.0);

    for (auto* player : { &directPlayer, &referencePlayer })
    {
        EXPECT_EQ(player->getLengthSamples(), 144000);
        EXPECT_EQ(player->getCurrentPlayer().getLength(), 144000);
        EXPECT_EQ(player->getCurrentPlayer().getStart(), 36000); // 750 ms
        EXPECT_EQ(player->getCurrentPlayer().getEnd(), 108000);  // 2250 ms
        EXPECT_EQ(player->getCurrentPlayer().getPosition(), 36000);
    }

    // The reference's 2 s are padded with zeros up to 3 s; the loop wraps at 2250 ms.
    const auto ref = render(referencePlayer, 72002);
    EXPECT_EQ(ref[0], 0.25);
    EXPECT_EQ(ref[96000 - 36000 - 1], 0.25);
    // Output index 60000 is buffer sample 96000, the first after the reference's two seconds.
    EXPECT_EQ(ref[96000 - 36000], 0.0);
    EXPECT_EQ(ref[72001], 0.25) << "back at 750 ms";
    const auto dir = render(directPlayer, 72002);
    EXPECT_EQ(dir[72000], 0.5);
}

TEST_F(AudioPlayerMonoTest, FailedLoadKeepsThePreviousRecording)
{
    AudioPlayerMono<double> player(1000.0f, true);
    player.setLengthMs(10.0);
    player.setEndMs(9.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(10), 1000).c_str()).ok);
    (void)render(player, 3);

    const auto missing = player.loadFile(folder.child("missing.wav").c_str());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, String("Error loading file"));
    std::ofstream(folder.child("junk.wav")) << "not a sound";
    EXPECT_FALSE(player.loadFile(folder.child("junk.wav").c_str()).ok);

    // Three samples were played before the two failed loads, and playback carries on with sample
    // 3: both the recording and the position survive.
    EXPECT_EQ(render(player, 3), (std::vector<double> { 3, 4, 5 }));
}

TEST_F(AudioPlayerMonoTest, RefusesToLoadAtARateOfZero)
{
    AudioPlayerMono<double> player(0.0f, false);
    // At a rate of zero any time converts to zero samples, so the player stays silent, and the
    // load has to report an error instead of converting by such a rate.
    player.setLengthMs(10.0);
    const auto result = player.loadFile(write("a.wav", ramp(10), 44100).c_str());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isNullOrEmpty());
    EXPECT_EQ(render(player, 4), std::vector<double>(4, 0.0));
}

TEST_F(AudioPlayerMonoTest, NewFileContinuesAtTheOldPositionClampedIntoItsRegion)
{
    for (const bool loop : { false, true })
    {
        AudioPlayerMono<double> player(1000.0f, loop);
        player.setLengthMs(1000.0);
        player.setEndMs(999.0);
        ASSERT_TRUE(player.loadFile(write("a.wav", ramp(1000), 1000).c_str()).ok);
        (void)render(player, 300);

        // Longer than the position: playback carries on at sample 300 of the new recording.
        ASSERT_TRUE(player.loadFile(write("b.wav", ramp(1000, -1.0f, -1.0f), 1000).c_str()).ok);
        // Sample n of this file is -(n + 1), so carrying on at position 300 gives -301 and -302.
        EXPECT_EQ(render(player, 2), (std::vector<double> { -301, -302 }));

        // A region that ends before the position: finished, or back to the start in a loop.
        player.setEndMs(199.0);
        ASSERT_TRUE(player.loadFile(write("c.wav", ramp(1000, 1.0f), 1000).c_str()).ok);
        // The position was 302 and the region now ends at 199. The loop goes back to samples 0 and
        // 1, which hold 1 and 2, while the one-shot counts as finished and gives zeros.
        const std::vector<double> expected = loop ? std::vector<double> { 1, 2 } : std::vector<double> { 0, 0 };
        EXPECT_EQ(render(player, 2), expected) << loop;
    }
}

TEST_F(AudioPlayerMonoTest, AdvanceTakesOverLikeRender)
{
    AudioPlayerMono<double> player(1000.0f, false);
    player.setLengthMs(100.0);
    player.setEndMs(99.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(100), 1000).c_str()).ok);
    // Nothing was rendered since the load, so this call itself has to take over the buffer before
    // moving to 40.
    player.advancePlayPosition(40);
    EXPECT_EQ(render(player, 2), (std::vector<double> { 40, 41 }));
    player.advancePlayPosition(500);
    // From 42, a step of 500 would go far past the end, but the one-shot stops at 99 + 1 = 100.
    EXPECT_EQ(player.getCurrentPlayer().getPosition(), 100);
    EXPECT_EQ(render(player, 2), (std::vector<double> { 0, 0 }));
}

TEST_F(AudioPlayerMonoTest, TakingOverAndRenderingAllocateNothing)
{
    AudioPlayerMono<double> player(1000.0f, true);
    player.setLengthMs(500.0);
    player.setEndMs(499.0);
    ASSERT_TRUE(player.loadFile(write("a.wav", ramp(500), 1000).c_str()).ok);
    player.setStartMs(5.0);

    std::vector<double> out(256);
    // The counter is created last, so that the load and the output vector aren't counted.
    AllocationCounter counter;
    player.render(out.data(), 256);
    // Together the three calls move 256 + 1000 + 256 = 1512 samples through a region of 495, so
    // the loop wraps three times while allocations are counted.
    player.advancePlayPosition(1000);
    player.render(out.data(), 256);
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_EQ(player.getCurrentPlayer().getStart(), 5);
}

} // namespace
