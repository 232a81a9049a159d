/*
 * Pins down how an audio processor reacts to state requests, transitions, channel layouts, block
 * sizes and foreign sample types, using a gain block whose output tells which path ran. With the
 * default gain of 2 a rendered sample comes out doubled, a bypassed one unchanged and a muted one
 * zero. Setters record a request and a later process call acts on it, so the transition tests set
 * a length and target first, then enter the processing state, then feed blocks. Durations are in
 * milliseconds and become samples through the rate: 10 ms at 48000 Hz is 480 samples.
 */
#include "framework/SpecializedAudioProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using Ferrox::AudioProcessor;

/** A gain block (out = gain * in + offset) that records its hook calls and the length of every render call.
    The offset stands for a tail: fed silence, the block still answers `offset`. */
template <typename T>
class ProbeBlock : public Ferrox::SpecializedAudioProcessor<T>
{
public:
    // Virtual calls made while the base constructor runs cannot reach the overrides below, so
    // hookCalls starts at zero whatever the base does with these arguments.
    explicit ProbeBlock(int numIns = 2, int numOuts = 2, float rate = 48000.0f)
        : Ferrox::SpecializedAudioProcessor<T>(numIns, numOuts, rate)
    {
    }

    using AudioProcessor::ensureInputScratchChannels;

    // Ignores the rate it is given and answers from rejectRates alone, so a test can have an
    // ordinary rate such as 88200 refused.
    Ferrox::Result checkSampleRate(float) override
    {
        return rejectRates ? Ferrox::Result::failure("rejected") : Ferrox::Result::success();
    }

    // The two latencies differ so that getLatency() reveals which of them it picked.
    float getProcessingLatency() const noexcept override { return 64.0f; }
    float getBypassedLatency() const noexcept override { return 0.0f; }

    // Must differ from 1, or a rendered block could not be told from a bypassed one: an input of
    // 0.5 gives 1.0 rendered and 0.5 bypassed.
    T gain = T(2);
    T offset = T(0);
    bool rejectRates = false;
    // One counter for all the hooks below: it tells how many ran, not which. onStateChanging is
    // not overridden here and so is not counted.
    int hookCalls = 0;
    // Holds the lengths of the first 64 renders only; a fixed array keeps recording free of
    // allocations, which the allocation test relies on.
    std::array<int, 64> renderLengths {};
    int renderCalls = 0;
    int longestRender = 0;

protected:
    void onSampleRateChanged(float) override { ++hookCalls; }
    void onMaximumBlockSizeChanged(int) override { ++hookCalls; }
    void onTempoChanged(float) noexcept override { ++hookCalls; }
    void onExternalContextChanged(void*) noexcept override { ++hookCalls; }
    void onStateChanged(int) noexcept override { ++hookCalls; }
    void onProcessingStateChanged(int) noexcept override { ++hookCalls; }

    // Fed zeros, this yields offset whatever the gain is, which is how the ring-out tests
    // recognise the tail.
    void renderMono(const T* in, T* out, int numSamples) noexcept override
    {
        record(numSamples);
        for (int i = 0; i < numSamples; ++i)
            out[i] = in[i] * gain + offset;
    }

    // Records one call for the pair of channels, so renderCalls counts calls and not channels.
    // outL[i] is written before inR[i] is read, so outL must not share a buffer with inR.
    void renderStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept override
    {
        record(numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            outL[i] = inL[i] * gain + offset;
            outR[i] = inR[i] * gain + offset;
        }
    }

private:
    void record(int numSamples) noexcept
    {
        // Past the 64th call the length is dropped, but renderCalls and longestRender still cover
        // that call.
        if (renderCalls < int(renderLengths.size()))
            renderLengths[size_t(renderCalls)] = numSamples;
        ++renderCalls;
        longestRender = std::max(longestRender, numSamples);
    }
};

// Values run from 0 to 99/128 and repeat every 100 samples. Dividing by a power of two makes each
// one exact in float and double, so tests can compare converted and scaled samples with plain
// equality. numSamples must not be negative, as it is cast to an unsigned size.
template <typename S>
std::vector<S> ramp(int numSamples)
{
    std::vector<S> samples(static_cast<size_t>(numSamples));
    for (int i = 0; i < numSamples; ++i)
        samples[size_t(i)] = S(i % 100) / S(128);
    return samples;
}

//==============================================================================
TEST(AudioProcessorTest, SettingTheSameValuesAgainCallsNoHook)
{
    ProbeBlock<double> block;
    block.setMaximumBlockSize(256);
    block.setTempo(140.0f);
    // Only the address serves as the context; the hook override does not read through it.
    int context = 0;
    block.setExternalContext(&context);
    // Unforced, this changes the requested state but not yet the processing state, so the next
    // line is a change of its own. Block size, tempo, context, state and processing state make the
    // five hook calls.
    block.setState(AudioProcessor::Bypassed, false);
    block.setProcessingState(AudioProcessor::Silent);
    const int hooksAfterChanges = block.hookCalls;
    EXPECT_EQ(hooksAfterChanges, 5);

    // 48000 is the rate the block was constructed with, so this is a repeat although no setter was
    // called with it before.
    block.setSampleRate(48000.0f);
    block.setMaximumBlockSize(256);
    block.setTempo(140.0f);
    block.setExternalContext(&context);
    // Forcing does not turn a repeated request into a change: Bypassed is already the requested
    // state, so no hook runs, even though the processing state is Silent.
    block.setState(AudioProcessor::Bypassed, true);
    block.setProcessingState(AudioProcessor::Silent);
    EXPECT_EQ(block.hookCalls, hooksAfterChanges);
}

TEST(AudioProcessorTest, TransitionKeepsItsDurationAcrossRateChangesEvenWhenTheRateIsRejected)
{
    ProbeBlock<double> block(2, 2, 44100.0f);
    // The default transition lasts a quarter of a second: 44100 * 0.25 = 11025 samples.
    EXPECT_EQ(block.getTransitionLength(), 11025);

    block.rejectRates = true;
    block.setSampleRate(88200.0f);
    // The length follows the requested rate, 88200 * 0.25, while the rate itself stays at 44100
    // and its hook is not called.
    EXPECT_EQ(block.getTransitionLength(), 22050);
    EXPECT_EQ(block.getSampleRate(), 44100.0f);
    EXPECT_EQ(block.hookCalls, 0);

    block.rejectRates = false;
    block.setSampleRate(48000.0f);
    // The length has to come from the stored duration. Rescaling the current 22050 samples by
    // 48000 / 44100 would give 24000 instead of 12000.
    EXPECT_EQ(block.getTransitionLength(), 12000);
    EXPECT_EQ(block.getSampleRate(), 48000.0f);
}

TEST(AudioProcessorTest, UnusableSampleRatesChangeNothing)
{
    ProbeBlock<double> block(2, 2, 48000.0f);
    // NaN fails every ordered comparison and infinity is greater than zero, so a plain test for
    // rates of zero or less would let both through. Unlike a rate refused by checkSampleRate,
    // these leave the transition length alone too.
    for (float rate :
         { 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        block.setSampleRate(rate);
        EXPECT_EQ(block.getSampleRate(), 48000.0f);
        EXPECT_EQ(block.getTransitionLength(), 12000);
    }
    EXPECT_EQ(block.hookCalls, 0);
}

TEST(AudioProcessorTest, RefusesUnknownStatesTargetsAndTempi)
{
    ProbeBlock<double> block;
    // Muting is valid as a processing state but cannot be requested as a state. The forced call
    // after it shows that force does not get an unknown number accepted.
    block.setState(AudioProcessor::Muting, false);
    block.setState(99, true);
    block.setProcessingState(9);
    block.setProcessingState(15);
    EXPECT_EQ(block.getState(), AudioProcessor::Active);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Active);

    block.startTransition(10.0f, AudioProcessor::Bypassed, false);
    // The unknown target 42 is ignored and the earlier target, Bypassed, stays.
    block.startTransition(10.0f, 42, false);
    EXPECT_EQ(block.getTransitionTarget(), AudioProcessor::Bypassed);
    // The calls before had set 480 samples, so a length of 0 shows that NaN counts as no duration
    // rather than being ignored.
    block.startTransition(std::numeric_limits<float>::quiet_NaN(), AudioProcessor::Active, false);
    EXPECT_EQ(block.getTransitionLength(), 0);
    block.startTransition(-5.0f, AudioProcessor::Active, false);
    EXPECT_EQ(block.getTransitionLength(), 0);

    for (float bpm : { 0.0f, -90.0f, std::numeric_limits<float>::quiet_NaN() })
        block.setTempo(bpm);
    // 120 is the tempo a new block starts with. The zero hook count also covers the
    // startTransition calls, which only set up a length and a target.
    EXPECT_EQ(block.getTempo(), 120.0f);
    EXPECT_EQ(block.hookCalls, 0);
}

//==============================================================================
TEST(AudioProcessorTest, MutingLastsItsLengthAndEndsAtTheEndOfTheBlockThatReachesIt)
{
    ProbeBlock<double> block(1, 1, 48000.0f);
    block.setMaximumBlockSize(1000);
    // Sets the length and the target only; muting begins when the processing state is set. 150 ms
    // at 48000 Hz is 7200 samples, where the default length would be 12000.
    block.startTransition(150.0f, AudioProcessor::Active, false);
    block.setProcessingState(AudioProcessor::Muting);
    ASSERT_EQ(block.getTransitionLength(), 7200);

    // The output starts at 9 so that a block left unwritten fails as clearly as an audible one.
    std::vector<double> in(1000, 1.0), out(1000, 9.0);
    for (int blockIndex = 1; blockIndex <= 8; ++blockIndex)
    {
        block.process(in.data(), out.data(), 1000);
        for (double sample : out)
            ASSERT_EQ(sample, 0.0) << "block " << blockIndex;
        // Seven blocks make 7000 samples, the eighth reaches 8000 and passes 7200. The state
        // changes only after that block, so its last 800 samples are silent too.
        EXPECT_EQ(block.getProcessingState(), blockIndex < 8 ? AudioProcessor::Muting : AudioProcessor::Active);
    }
    // Muted blocks are still rendered, once each, and the result is replaced by zeros.
    EXPECT_EQ(block.renderCalls, 8);

    block.process(in.data(), out.data(), 1000);
    EXPECT_EQ(out.front(), 2.0);
}

TEST(AudioProcessorTest, StateRequestedDuringATransitionWaitsUnlessForced)
{
    ProbeBlock<double> block(1, 1, 48000.0f);
    block.setMaximumBlockSize(512);
    block.startTransition(10.0f, AudioProcessor::Active, false); // 480 samples
    block.setProcessingState(AudioProcessor::Muting);
    // Made while muting is under way and without force, so it has to wait. The first 256 samples
    // do not reach 480, the second block brings the count to 512 and ends the transition.
    block.setState(AudioProcessor::Bypassed, false);

    std::vector<double> in(256, 0.5), out(256);
    block.process(in.data(), out.data(), 256);
    EXPECT_EQ(out[0], 0.0) << "still muting";
    block.process(in.data(), out.data(), 256);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Active);
    // The transition's own target was Active, which would have given 1.0; an output of 0.5 shows
    // that the waiting request took over.
    block.process(in.data(), out.data(), 256);
    EXPECT_EQ(out[0], 0.5) << "bypassed once the transition ended";

    ProbeBlock<double> forced(1, 1, 48000.0f);
    forced.setProcessingState(AudioProcessor::Muting);
    // Forcing drops the mute at once, so the first block is already the dry input and nothing is
    // rendered.
    forced.setState(AudioProcessor::Bypassed, true);
    forced.process(in.data(), out.data(), 256);
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(forced.renderCalls, 0);
}

// One row of the ring-out test: a block length and the render lengths it should be split into, in
// order.
struct RingOutCase
{
    int numSamples;
    std::vector<int> chunks;
};

class AudioProcessorRingOutTest : public testing::TestWithParam<RingOutCase>
{
};

// Render is fed silence, so its output is just the offset, and this is added to the dry input: in
// + 0.25, not in * 2 + 0.25. The chunks are 32 long although the maximum block size is 512, so 70
// samples become 32, 32 and 6.
TEST_P(AudioProcessorRingOutTest, AddsTheTailRenderedFromSilenceInChunksOf32)
{
    const auto& row = GetParam();
    ProbeBlock<double> block;
    block.setMaximumBlockSize(512);
    block.offset = 0.25;
    block.setProcessingState(AudioProcessor::RingingOut);

    const auto in = ramp<double>(row.numSamples);
    std::vector<double> out(size_t(row.numSamples));
    block.process(in.data(), out.data(), row.numSamples);

    // Has to stop the test on a mismatch, as the loop below indexes the recorded lengths by the
    // expected count.
    ASSERT_EQ(block.renderCalls, int(row.chunks.size()));
    for (size_t i = 0; i < row.chunks.size(); ++i)
        EXPECT_EQ(block.renderLengths[i], row.chunks[i]);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i] + 0.25) << "sample " << i;
}

// Test names must be unique within the suite and alphanumeric, so each row needs its own
// numSamples.
INSTANTIATE_TEST_SUITE_P(Blocks, AudioProcessorRingOutTest,
                         testing::Values(RingOutCase { 10, { 10 } }, RingOutCase { 64, { 32, 32 } },
                                         RingOutCase { 70, { 32, 32, 6 } }),
                         [](const testing::TestParamInfo<RingOutCase>& row)
                         { return "Samples" + std::to_string(row.param.numSamples); });

TEST(AudioProcessorTest, StereoRingOutEntersItsTargetWhenTheTailIsDone)
{
    ProbeBlock<float> block(2, 2, 48000.0f);
    block.setMaximumBlockSize(128);
    block.offset = 1.0f;
    // The length equals the block that follows, so the tail lasts through sample 47 and the target
    // is entered exactly at the block's end.
    block.startTransition(1.0f, AudioProcessor::Bypassed, true); // 48 samples
    block.setProcessingState(AudioProcessor::RingingOut);

    std::vector<float> inL(48, 0.5f), inR(48, -0.5f), outL(48), outR(48);
    block.processStereo(inL.data(), inR.data(), outL.data(), outR.data(), 48);
    EXPECT_EQ(outL[47], 1.5f);
    EXPECT_EQ(outR[47], 0.5f);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Bypassed);

    // Bypassed now, the output is the dry input without the offset of 1 that the previous block
    // still carried.
    block.processStereo(inL.data(), inR.data(), outL.data(), outR.data(), 48);
    EXPECT_EQ(outL[0], 0.5f);
    EXPECT_EQ(outR[0], -0.5f);
}

TEST(AudioProcessorTest, BypassRequestRingsOutTheTailFirstWhenTheBlockAsksForIt)
{
    // A delay with trails answers a bypass request by ringing out its repeats over the dry signal.
    class TrailsBlock : public ProbeBlock<double>
    {
    protected:
        // Runs before the new state is stored. Requiring Active keeps a repeated request from
        // restarting a tail that is already ringing, and a forced request skips the tail
        // altogether.
        void onStateChanging(int newState, bool force) noexcept override
        {
            if (newState == Bypassed && !force && getProcessingState() == Active)
            {
                // The target is Active, not Bypassed: when the tail ends the processing state
                // returns to Active, and the stored bypass request then decides what is heard.
                // Length and target are set before entering RingingOut.
                startTransition(2.0f, Active, true); // 96 samples
                setProcessingState(RingingOut);
            }
        }
    };

    TrailsBlock block;
    block.setMaximumBlockSize(64);
    block.offset = 0.125;
    block.setState(AudioProcessor::Bypassed, false);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::RingingOut);

    std::vector<double> in(64, 0.5), out(64);
    block.process(in.data(), out.data(), 64);
    EXPECT_EQ(out[0], 0.625) << "dry plus tail";
    // Brings the count to 128 samples, past the 96 of the tail. The processing state is Active
    // again, but the effective state already reports the bypass that the next block applies.
    block.process(in.data(), out.data(), 64);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ(block.getEffectiveState(), AudioProcessor::Bypassed);
    block.process(in.data(), out.data(), 64);
    EXPECT_EQ(out[0], 0.5) << "bypassed once the tail has rung out";
}

//==============================================================================
struct ChannelModeCase
{
    // The name becomes part of the test's name, so it may hold letters, digits and underscores
    // only. Entry i of supported is the expected answer for mode number i.
    const char* name;
    int numIns;
    int numOuts;
    std::array<bool, 5> supported;
};

class AudioProcessorChannelModeTest : public testing::TestWithParam<ChannelModeCase>
{
};

TEST_P(AudioProcessorChannelModeTest, SupportsModesItHasTheChannelsFor)
{
    const auto& row = GetParam();
    ProbeBlock<double> block(row.numIns, row.numOuts);
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ(block.supportsChannelMode(mode), row.supported[size_t(mode)]) << "mode " << mode;
    // Numbers just outside 0 to 4 must be answered with false as well, not looked up.
    EXPECT_FALSE(block.supportsChannelMode(5));
    EXPECT_FALSE(block.supportsChannelMode(-1));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, AudioProcessorChannelModeTest,
    testing::Values(ChannelModeCase { "MonoInStereoOut", 1, 2, { true, true, true, false, false } },
                    ChannelModeCase { "StereoInMonoOut", 2, 1, { true, false, false, false, false } },
                    ChannelModeCase { "Stereo", 2, 2, { true, true, true, true, true } },
                    ChannelModeCase { "NoInputs", 0, 2, { false, false, false, false, false } }),
    [](const testing::TestParamInfo<ChannelModeCase>& row) { return std::string(row.param.name); });

TEST(AudioProcessorTest, LatencyIsTheBypassedOneWhileBypassIsRequested)
{
    ProbeBlock<double> block;
    EXPECT_EQ(block.getLatency(), 64.0f);
    // No block has been processed since the request, so the processing state is still Active, yet
    // the latency already follows the request.
    block.setState(AudioProcessor::Bypassed, false);
    EXPECT_EQ(block.getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ(block.getLatency(), 0.0f);
}

TEST(AudioProcessorTest, MultichannelBypassCopiesOnlyChannelsBothSidesHave)
{
    ProbeBlock<float> block;
    block.setState(AudioProcessor::Bypassed, false);
    float a[4] = { 1, 2, 3, 4 }, b[4] = { 5, 6, 7, 8 }, outA[4] = {}, outB[4] = { 9, 9, 9, 9 };
    float* ins[2] = { a, b };
    float* outs[2] = { outA, outB };

    // The arguments after the buffers are inputs, outputs and samples. With one output announced,
    // outB must keep its 9s although its pointer is in the array.
    block.processChannels(ins, outs, 2, 1, 4);
    EXPECT_EQ(outA[3], 4.0f);
    EXPECT_EQ(outB[0], 9.0f);

    // Cleared so that the copy made by the previous call cannot pass for a new one.
    std::fill_n(outA, 4, 0.0f);
    block.processChannels(ins, outs, 1, 2, 4);
    EXPECT_EQ(outA[0], 1.0f);
    EXPECT_EQ(outB[0], 9.0f) << "output 1 has no input to copy";

    // Silence needs no input to copy, so unlike bypass it writes to every output announced.
    block.setState(AudioProcessor::Silent, false);
    block.processChannels(ins, outs, 2, 2, 4);
    EXPECT_EQ(outA[0], 0.0f);
    EXPECT_EQ(outB[3], 0.0f);
}

TEST(AudioProcessorTest, MultichannelEntryRoutesByModeAndSilencesCallsMissingChannels)
{
    ProbeBlock<double> block(2, 2);
    double a[4] = { 1, 1, 1, 1 }, b[4] = { 3, 3, 3, 3 }, outA[4] = {}, outB[4] = {};
    double* ins[2] = { a, b };
    double* outs[2] = { outA, outB };

    block.setChannelMode(AudioProcessor::MonoToStereo);
    // Input 0 feeds both outputs, 1 * 2 = 2 on each; the second input, which would give 6, is not
    // announced.
    block.processChannels(ins, outs, 1, 2, 4);
    EXPECT_EQ(outA[0], 2.0);
    EXPECT_EQ(outB[0], 2.0);

    block.setChannelMode(AudioProcessor::Stereo);
    block.processChannels(ins, outs, 2, 2, 4);
    EXPECT_EQ(outA[0], 2.0);
    EXPECT_EQ(outB[0], 6.0);

    // A stereo mode asked to run on one input never reads the missing channel.
    block.processChannels(ins, outs, 1, 2, 4);
    // Both outputs held sound from the call before, so the zeros show that they were cleared and
    // not merely left alone.
    EXPECT_EQ(outA[0], 0.0);
    EXPECT_EQ(outB[0], 0.0);

    block.setChannelMode(AudioProcessor::Mono);
    // Mono reads input 1 from here on. With one input announced that channel does not exist and
    // the output is silent; with two it gives 3 * 2 = 6.
    block.setInputChannel(1);
    block.processChannels(ins, outs, 1, 1, 4);
    EXPECT_EQ(outA[0], 0.0);
    block.processChannels(ins, outs, 2, 1, 4);
    EXPECT_EQ(outA[0], 6.0);

    block.setChannelMode(7);
    block.processChannels(ins, outs, 2, 2, 4);
    EXPECT_EQ(outA[0], 0.0);
    // Only the three audible calls were rendered. The calls lacking a channel and the one with the
    // unknown mode 7 were silenced without reaching the render methods.
    EXPECT_EQ(block.renderCalls, 3);
}

//==============================================================================
TEST(AudioProcessorTest, BlocksLongerThanTheMaximumAreRenderedInChunks)
{
    ProbeBlock<double> block(2, 2);
    block.setMaximumBlockSize(48);
    const auto in = ramp<double>(1000);
    std::vector<double> out(1000);
    block.process(in.data(), out.data(), 1000);
    // 1000 samples split into 20 chunks of 48 and a last one of 40.
    EXPECT_EQ(block.longestRender, 48);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i] * 2.0);

    // The other sample type goes through the 64-sample scratch in chunks as well.
    const auto inF = ramp<float>(1000);
    std::vector<float> outL(1000), outR(1000);
    block.processMonoToStereo(inF.data(), outL.data(), outR.data(), 1000);
    // 48 is rounded up to a power of two for the scratch, but the chunks rendered from it still
    // keep to the maximum of 48, which longestRender confirms for both sample types.
    EXPECT_EQ(block.getScratchCapacity(), 64);
    EXPECT_EQ(block.longestRender, 48);
    for (size_t i = 0; i < inF.size(); ++i)
    {
        ASSERT_EQ(outL[i], inF[i] * 2.0f);
        ASSERT_EQ(outR[i], inF[i] * 2.0f);
    }
}

template <typename T>
class AudioProcessorConversionTest : public testing::Test
{
};

using SampleTypes = testing::Types<float, double>;
// Has to come before the first TYPED_TEST of the suite. It runs each of them twice, once for a
// float block and once for a double block.
TYPED_TEST_SUITE(AudioProcessorConversionTest, SampleTypes);

TYPED_TEST(AudioProcessorConversionTest, OtherSampleTypeIsConvertedExactlyInAndOut)
{
    using Native = TypeParam;
    using Other = typename Ferrox::SpecializedAudioProcessor<Native>::OtherType;

    // Unprepared (no scratch yet), prepared, and a stereo call on a one-input block (the scratch lacks a channel).
    ProbeBlock<Native> unprepared(2, 2), prepared(2, 2), monoInput(1, 2);
    prepared.setMaximumBlockSize(100);
    monoInput.setMaximumBlockSize(100);
    for (auto* block : { &unprepared, &prepared, &monoInput })
    {
        block->gain = Native(0.75);
        const auto inL = ramp<Other>(300);
        const auto inR = ramp<Other>(300);
        std::vector<Other> outL(300), outR(300);
        block->processStereo(inL.data(), inR.data(), outL.data(), outR.data(), 300);
        for (size_t i = 0; i < outL.size(); ++i)
        {
            // Follows the same path as the block: convert to its own type, scale, convert back.
            // Ramp values times 0.75 are exact in both types, 99/128 giving 297/512, so no
            // tolerance is needed.
            const auto expected = Other(Native(inL[i]) * Native(0.75));
            ASSERT_EQ(outL[i], expected) << i;
            ASSERT_EQ(outR[i], expected) << i;
        }
    }
}

TYPED_TEST(AudioProcessorConversionTest, InPlaceConversionReadsEachChunkBeforeWritingIt)
{
    using Other = typename Ferrox::SpecializedAudioProcessor<TypeParam>::OtherType;
    ProbeBlock<TypeParam> block(1, 1);
    block.setMaximumBlockSize(16);
    auto buffer = ramp<Other>(100);
    // A copy is needed because the call overwrites its own input. With chunks of 16, the 100
    // samples take six full chunks and one of 4.
    const auto original = buffer;
    block.process(buffer.data(), buffer.data(), 100);
    for (size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], Other(TypeParam(original[i]) * TypeParam(2)));
}

//==============================================================================
TEST(AudioProcessorTest, ScratchGrowsToPowersOfTwoAndNeverShrinks)
{
    ProbeBlock<double> block(2, 2);
    // Construction alone provides no scratch; it appears with the first maximum block size.
    EXPECT_EQ(block.getInputScratch(0), nullptr);

    block.setMaximumBlockSize(100);
    EXPECT_EQ(block.getScratchCapacity(), 128);
    // The maximum drops to 50 while the capacity stays at 128; the two values are kept apart.
    block.setMaximumBlockSize(50);
    EXPECT_EQ(block.getScratchCapacity(), 128);
    EXPECT_EQ(block.getMaximumBlockSize(), 50);
    block.setMaximumBlockSize(0);
    block.setMaximumBlockSize(-3);
    EXPECT_EQ(block.getMaximumBlockSize(), 50);

    block.ensureInputScratchChannels(4);
    EXPECT_EQ(block.getNumInputScratchChannels(), 4);
    // Channel 4 is one past the last of four, and such an index yields null.
    EXPECT_EQ(block.getInputScratch(4), nullptr);
    for (int c = 0; c < 4; ++c)
    {
        const double* scratch = block.getInputScratch(c);
        ASSERT_NE(scratch, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scratch) % 16, 0u);
        // Checks the whole capacity of 128, not just the current maximum of 50, for the added
        // channels as well as the first ones.
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(scratch[i], 0.0);
    }
}

TEST(AudioProcessorTest, BlockProcessingNeverAllocates)
{
    // Blocks, scratch and sample buffers are all made before counting starts, since setting them
    // up allocates.
    ProbeBlock<double> doubleBlock(2, 2);
    ProbeBlock<float> floatBlock(2, 2);
    doubleBlock.setMaximumBlockSize(64);
    floatBlock.setMaximumBlockSize(64);
    std::vector<double> d0(300, 0.1), d1(300, 0.2), d2(300), d3(300);
    std::vector<float> f0(300, 0.1f), f1(300, 0.2f), f2(300), f3(300);
    double* dIns[2] = { d0.data(), d1.data() };
    double* dOuts[2] = { d2.data(), d3.data() };
    float* fIns[2] = { f0.data(), f1.data() };
    float* fOuts[2] = { f2.data(), f3.data() };

    {
        // Lives in its own scope so that it is gone before the real counter starts and its one
        // deliberate allocation is not counted there.
        Ferrox::test::AllocationCounter probe;
        std::vector<double> allocated(8);
        ASSERT_EQ(probe.getNumAllocations(), 1) << "the counter must see allocations for this test to mean anything";
    }

    Ferrox::test::AllocationCounter allocations;
    // Both blocks receive float and double buffers, so each of them runs its native path and its
    // converting path. 300 samples exceed the maximum of 64, which brings in chunking as well.
    for (auto* block : std::initializer_list<AudioProcessor*> { &doubleBlock, &floatBlock })
    {
        for (int state : { AudioProcessor::Active, AudioProcessor::Muting, AudioProcessor::RingingOut,
                           AudioProcessor::Bypassed, AudioProcessor::Silent })
        {
            // Each state is fed 16 calls of 300 samples, 4800 in all. Even muting and ringing out
            // together stay below the default transition of 12000 samples, so neither ends before
            // its calls are done.
            block->setProcessingState(state);
            for (int mode = 0; mode < 5; ++mode)
            {
                block->setChannelMode(mode);
                block->processChannels(dIns, dOuts, 2, 2, 300);
                block->processChannels(fIns, fOuts, 2, 2, 300);
            }
            block->process(d0.data(), d2.data(), 300);
            block->process(f0.data(), f2.data(), 300);
            block->processMonoToStereoAlternate(d0.data(), d2.data(), d3.data(), 300);
            block->processMonoToStereoAlternate(f0.data(), f2.data(), f3.data(), 300);
            block->processStereoAlternate(d0.data(), d1.data(), d2.data(), d3.data(), 300);
            block->processStereoAlternate(f0.data(), f1.data(), f2.data(), f3.data(), 300);
        }
        block->setState(AudioProcessor::Bypassed, true);
        block->setState(AudioProcessor::Active, true);
        block->setTempo(90.0f);
    }
    // Covers everything since the counter was made, the setters and the loops of this test
    // included, so nothing added in between may allocate.
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}
} // namespace
