/*
 * Checks the crossfader that wraps two complete audio processors and itself presents the
 * parameters, metadata and state of a single one. GainBlock makes the heard gain visible in the
 * samples and refuses certain values, which lets the tests follow a change from the fader into the
 * processors. Registered parameters wait for the next block and fade; other changes reach both
 * processors immediately. The fade length is given in milliseconds and follows the sample rate.
 */
#include "dsp/processors/SpecializedAudioProcessorCrossfader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Ferrox;

// out = gain x in on each channel; parameter 0 "Gain", parameter 1 "Other", metadata "Model".
class GainBlock : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    GainBlock()
        : ProgrammableSpecializedAudioProcessor<float>("GainBlock", 2, 2, 2, 44100.0f)
    {
        addParameter(0, "Gain", 0.0f, ParameterRange {});
        addParameter(1, "Other", 0.25f, ParameterRange { 0.0f, 10.0f });
        addMetadata("Model", Variant("A"));
        notifyAll();
    }

    float gain = 0.0f;
    int resets = 0;
    String model;

protected:
    // Refuses a gain of 0.5 and the model "X".
    bool validateParameterValue(int index, float value) override { return index != 0 || value != 0.5f; }
    Result validateMetadata(const String& key, const Variant& value) override
    {
        return key == String("Model") && value.getString() == String("X") ? Result::failure(String("Unknown model"))
                                                                          : Result::success();
    }
    // Only the gain is mirrored, because rendering reads it; parameter 1 is looked up through
    // getParameterValue.
    void onParameterValueChanged(int index, float value) override
    {
        if (index == 0)
            gain = value;
    }
    void onMetadataChanged(const String& key, const Variant& value) override
    {
        if (key == String("Model"))
            model = value.getString();
    }
    void onReset() override { ++resets; }
    // Reads in[i] before writing out[i], so the same buffer can serve as input and output.
    void renderMono(const float* in, float* out, int numSamples) noexcept override
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = gain * in[i];
    }
    void renderStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept override
    {
        renderMono(inL, outL, numSamples);
        renderMono(inR, outR, numSamples);
    }
};

// A linear fade of 1 ms at 44.1 kHz is 44.1 samples, rounded up to 45. Only parameter 0 is
// registered, and the block size of 32 makes a fade span two blocks.
struct ProcessorCrossfaderFixture : testing::Test
{
    ProcessorCrossfaderFixture()
        : fader(std::make_unique<GainBlock>(), std::make_unique<GainBlock>(), 1.0f, 0)
    {
        fader.getParameterChange(0);
        fader.setMaximumBlockSize(32);
    }

    // The cast holds because both processors are created as GainBlock. The roles change at a swap,
    // so the helpers ask the fader on every call instead of keeping a reference.
    GainBlock& active() { return static_cast<GainBlock&>(fader.getActive()); }
    GainBlock& standby() { return static_cast<GainBlock&>(fader.getStandby()); }

    SpecializedAudioProcessorCrossfader<float> fader;
};

TEST_F(ProcessorCrossfaderFixture, TakesTheFaceOfItsFirstProcessor)
{
    EXPECT_EQ(fader.getName(), String("GainBlock"));
    EXPECT_EQ(fader.getNumParameters(), 2);
    EXPECT_EQ(fader.getNumInputChannels(), 2);
    EXPECT_EQ(fader.getParameterRange(1).end, 10.0f);
    EXPECT_FLOAT_EQ(fader.getParameterValue(1), 0.25f);
    EXPECT_EQ(fader.getMetadata("Model").getString(), String("A"));
    EXPECT_EQ(fader.getFadeLength(), 45); // ceil(44.1)
}

TEST_F(ProcessorCrossfaderFixture, RegisteredChangeFadesInPlaceStereoBlocksFromTheDryInput)
{
    ASSERT_TRUE(fader.setParameterValue(0, 1.0f));
    EXPECT_EQ(active().gain, 0.0f);

    // Different levels on the two channels would reveal a channel that is swapped or faded from
    // the wrong dry input.
    std::vector<float> left(64, 1.0f), right(64, 2.0f);
    fader.processStereo(left.data(), right.data(), left.data(), right.data(), 32);
    EXPECT_TRUE(fader.isFading());
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_NEAR(left[size_t(i)], float(i) / 45.0f, 1e-5f) << i;
        ASSERT_NEAR(right[size_t(i)], 2.0f * float(i) / 45.0f, 1e-5f) << i;
    }

    // The fade reaches its end 13 samples into this block (32 + 13 = 45). The remaining samples
    // hold at full gain, and the swap follows at the end of the block.
    fader.processStereo(left.data() + 32, right.data() + 32, left.data() + 32, right.data() + 32, 32);
    EXPECT_FALSE(fader.isFading());
    EXPECT_EQ(active().gain, 1.0f);
    EXPECT_EQ(standby().gain, 1.0f);
    // A lower bound only: the outgoing processor must be reset at least once, while further resets
    // are allowed.
    EXPECT_GE(standby().resets, 1);
    EXPECT_NEAR(left[63], 1.0f, 1e-5f);
}

TEST_F(ProcessorCrossfaderFixture, OtherChangesReachBothProcessorsAtOnce)
{
    // Parameter 1 was never registered, so no block has to be processed before both processors
    // show the new value.
    fader.setParameterValue(1, 0.75f);
    EXPECT_FLOAT_EQ(active().getParameterValue(1), 0.75f);
    EXPECT_FLOAT_EQ(standby().getParameterValue(1), 0.75f);

    EXPECT_TRUE(fader.setMetadata("Model", Variant("B")).ok);
    EXPECT_EQ(active().model, String("B"));
    EXPECT_EQ(standby().model, String("B"));

    fader.setTempo(90.0f);
    EXPECT_EQ(standby().getTempo(), 90.0f);
    fader.setState(AudioProcessor::Bypassed, true);
    EXPECT_EQ(active().getState(), AudioProcessor::Bypassed);
    EXPECT_EQ(standby().getState(), AudioProcessor::Bypassed);
}

TEST_F(ProcessorCrossfaderFixture, ValuesTheFirstProcessorRefusesAreRefused)
{
    // validateParameterValue in GainBlock turns down 0.5 for index 0. The fader must report that
    // at once and keep 0.
    EXPECT_FALSE(fader.setParameterValue(0, 0.5f));
    EXPECT_EQ(fader.getParameterValue(0), 0.0f);
    std::vector<float> block(32, 1.0f);
    fader.process(block.data(), block.data(), 32);
    // Processing a block shows that the refused value was not left pending to start a fade later.
    EXPECT_FALSE(fader.isFading());

    EXPECT_FALSE(fader.setMetadata("Model", Variant("X")).ok);
    EXPECT_EQ(fader.getMetadata("Model").getString(), String("A"));
    // The refused model must not reach the processor either; otherwise it and the fader would
    // disagree.
    EXPECT_EQ(active().model, String("A"));
}

TEST_F(ProcessorCrossfaderFixture, SampleRateChangeKeepsTheFadeDuration)
{
    // A long fade of 200 ms gives whole sample counts at both rates: 200 x 44.1 = 8820 and 200 x
    // 48 = 9600.
    SpecializedAudioProcessorCrossfader<float> slow(std::make_unique<GainBlock>(), std::make_unique<GainBlock>(),
                                                    200.0f, 0);
    EXPECT_EQ(slow.getFadeLength(), 8820);
    slow.setSampleRate(48000.0f);
    EXPECT_EQ(slow.getFadeLength(), 9600);
    EXPECT_EQ(slow.getActive().getSampleRate(), 48000.0f);
    EXPECT_EQ(slow.getStandby().getSampleRate(), 48000.0f);
}

TEST_F(ProcessorCrossfaderFixture, MonoBlocksLongerThanTheScratchAreFadedInChunks)
{
    fader.setParameterValue(0, 1.0f);
    std::vector<float> x(2000, 1.0f);
    // The fixture announced blocks of 32, yet 2000 samples arrive in one in-place call. The fade
    // position must continue from chunk to chunk, with sample 10 at 10 / 45, and the gain must
    // stay at exactly 1 once the fade is over.
    fader.process(x.data(), x.data(), 2000);
    EXPECT_NEAR(x[10], 10.0f / 45.0f, 1e-5f);
    EXPECT_EQ(x[1999], 1.0f);
}
} // namespace
