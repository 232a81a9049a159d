// The crossfader of the microphone-position cabinets on cores that play their response's first tap as a gain: a
// reset or a restart in the middle of a move settles on the newest position, as a fresh instance starts there.
#include "models/cabinets/MicrophoneCrossfader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Ferrox;

/** Plays its gain; a move gives it the first tap of the staged response. */
struct GainCore
{
    bool adoptResponse(FFTConvolver<float>& prepared, float) noexcept
    {
        gain = prepared.getImpulseResponse()[0];
        return true;
    }
    void process(const float* in, float* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = gain * in[i];
    }
    void reset() noexcept { ++resets; }
    void setSampleRate(float) {}
    void setMaximumBlockSize(int) {}

    float gain = 1.0f;
    int resets = 0;
};

class MicrophoneCrossfaderTest : public testing::Test
{
protected:
    static constexpr int block = 64;

    MicrophoneCrossfaderTest() { crossfader.setMaximumBlockSize(block); }

    void stage(float gain) { crossfader.stage(std::vector<float> { gain }, block, 1.0f); }

    /** One block of ones; the output. */
    std::vector<float> play()
    {
        const std::vector<float> in(block, 1.0f);
        std::vector<float> out(block);
        crossfader.renderMono(in.data(), out.data(), block);
        return out;
    }

    /** True when a block plays `gain` throughout, with no fade running. */
    bool playsSettledAt(float gain)
    {
        const auto out = play();
        bool all = !crossfader.isFading();
        for (float y : out)
            all = all && y == gain;
        return all;
    }

    MicrophoneCrossfader<GainCore> crossfader { std::make_unique<GainCore>(), std::make_unique<GainCore>(), 48000.0f };
};

TEST_F(MicrophoneCrossfaderTest, AResetDuringAFadeSettlesOnTheIncomingPosition)
{
    for (int blocksIntoFade : { 1, 2, 8 })
    {
        const float gain = 0.25f * float(blocksIntoFade);
        stage(gain);
        for (int b = 0; b < blocksIntoFade; ++b)
            (void)play();
        ASSERT_TRUE(crossfader.isFading());
        crossfader.reset();
        EXPECT_FALSE(crossfader.isFading());
        EXPECT_TRUE(playsSettledAt(gain)) << blocksIntoFade << " blocks into the fade";
        EXPECT_TRUE(playsSettledAt(gain)) << "for good";
    }
    EXPECT_GE(crossfader.getCore(0).resets, 1);
    EXPECT_GE(crossfader.getCore(1).resets, 1);
}

TEST_F(MicrophoneCrossfaderTest, AResetTakesAStagedMoveWithoutAFade)
{
    stage(0.5f);
    crossfader.reset();
    EXPECT_TRUE(playsSettledAt(0.5f));

    // A move staged during a fade waits for its end; a reset takes the fade's and then the waiting one.
    stage(0.25f);
    (void)play();
    stage(2.0f);
    crossfader.reset();
    EXPECT_TRUE(playsSettledAt(2.0f));
}

TEST_F(MicrophoneCrossfaderTest, ARestartDuringAFadeKeepsTheIncomingCoreAndForgetsWhatIsStaged)
{
    stage(0.5f);
    (void)play();
    ASSERT_TRUE(crossfader.isFading());
    stage(3.0f);
    crossfader.restart();
    EXPECT_FALSE(crossfader.isFading());
    EXPECT_TRUE(playsSettledAt(0.5f)) << "the fade's target plays, the move staged before the restart is gone";
    crossfader.reset();
    EXPECT_TRUE(playsSettledAt(0.5f));
}

} // namespace
