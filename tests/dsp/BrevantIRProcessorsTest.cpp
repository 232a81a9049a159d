/*
 * Tests the cabinet IR convolver and the two post-processors that wrap cabinet engines. The
 * convolver tests load or clear an IR, change rate or block size, and then look at the stored IR,
 * the played IR or rendered audio; the stored one stays as given while the played one follows the
 * running rate. The post-processor tests plug in EngineDouble, whose known gain makes each
 * expected output a short sum. Several tests also count allocations while a block is processed,
 * since that path must not allocate.
 */
#include "core/Base64.h"
#include "dsp/cabinet/BrevantIRConvolver.h"
#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "dsp/cabinet/BrevantIRPostProcessorV2.h"
#include "platform/HighQualityResampler.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox;
using Ferrox::test::AllocationCounter;

/** A cabinet engine stand-in: a float processor that scales its input and counts what it is told. */
class EngineDouble : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    explicit EngineDouble(float gainToUse = 1.0f)
        : ProgrammableSpecializedAudioProcessor<float>("Engine", 3, 1, 1, 44100.0f)
        , gain(gainToUse)
    {
    }

    // Distinct gains let a test tell from the output level which engine was heard.
    float gain;
    int resets = 0;
    int blocks = 0;

protected:
    // Has no memory, so each output sample depends on the input sample at the same index alone.
    void renderMono(const float* in, float* out, int numSamples) noexcept override
    {
        ++blocks;
        for (int i = 0; i < numSamples; ++i)
            out[i] = gain * in[i];
    }

    // Lets tests prove that a wrapper passes its own reset on, to the engines not currently heard
    // as well.
    void onReset() override { ++resets; }
};

// The length must be at least 1, because the first sample is written unconditionally.
std::vector<float> impulse(int length, float height = 1.0f)
{
    std::vector<float> x(size_t(length), 0.0f);
    x[0] = height;
    return x;
}

// The sum of an IR is its gain at DC.
float sumOf(const std::vector<float>& x)
{
    return std::accumulate(x.begin(), x.end(), 0.0f);
}

// Magnitude of the Fourier sum at a single frequency, which need not fall on a bin. It is not
// divided by the length, so it reads as the filter's gain: { 0.5 } gives 0.5 at any frequency, and
// IRs of different lengths and rates can be compared directly.
float levelAt(const std::vector<float>& x, float rate, float hz)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        re += x[n] * std::cos(2.0 * std::numbers::pi * hz * double(n) / rate);
        im -= x[n] * std::sin(2.0 * std::numbers::pi * hz * double(n) / rate);
    }
    return float(std::hypot(re, im));
}

// A decaying cabinet-like IR at 44.1 kHz.
std::vector<float> cabinetIR(int length)
{
    // The cosine runs at 0.03 cycles per sample, 1323 Hz at 44.1 kHz, which is one of the
    // frequencies probed below. After 4096 samples the decay has reached about 1e-9, so the cut
    // end adds no audible edge to the spectrum.
    std::vector<float> ir(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
        ir[size_t(n)] = float(std::exp(-n / 200.0) * std::cos(2.0 * std::numbers::pi * 0.03 * n));
    return ir;
}

//==============================================================================
TEST(BrevantIRConvolverTest, StartsAsAUnitImpulseAndConvolvesALoadedIR)
{
    BrevantIRConvolver<float> convolver(44100.0f, true);
    EXPECT_EQ(convolver.getImpulseResponse().size(), 4096u);
    convolver.setMaximumBlockSize(64);

    const auto x = impulse(64, 0.5f);
    std::vector<float> out(64);
    convolver.setOutputGain(2.0f);
    convolver.process(x.data(), out.data(), 64);
    // The input of 0.5 times the output gain of 2 gives 1, and the exact comparison also rules out
    // any delay or ringing from the built-in impulse.
    EXPECT_EQ(out, impulse(64, 1.0f));

    const std::vector<float> ir { 0.5f, 0.25f, -0.125f };
    convolver.loadImpulseResponse(ir.data(), 3, 44100.0f);
    convolver.setOutputGain(1.0f);
    convolver.reset();
    convolver.process(x.data(), out.data(), 64);
    // Each tap is scaled by the input's 0.5: 0.5, 0.25 and -0.125 become 0.25, 0.125 and -0.0625,
    // and silence follows.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.125f);
    EXPECT_FLOAT_EQ(out[2], -0.0625f);
    EXPECT_NEAR(out[3], 0.0f, 1.0e-6f);
}

TEST(BrevantIRConvolverTest, RateChangeDerivesAMinimumPhaseIRThatKeepsTheResponseAtEveryRate)
{
    // The level and tone an IR has at its own rate, at every rate a host runs at, with either level rule.
    const auto ir = cabinetIR(4096);
    for (const bool matchLevel : { true, false })
        for (const float rate : { 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        {
            SCOPED_TRACE(std::string(matchLevel ? "level matched at 440 Hz at " : "unmatched at ") +
                         std::to_string(int(rate)) + " Hz");
            BrevantIRConvolver<float> convolver(44100.0f, matchLevel);
            convolver.setMaximumBlockSize(256);
            convolver.loadImpulseResponse(ir.data(), 4096, 44100.0f);
            // The IR is loaded at its own rate first, so this call is what derives the played
            // copy.
            convolver.setSampleRate(rate);

            const auto& played = convolver.getPlayedImpulseResponse();
            // The length is rounded up: at 48 kHz, 4096 x 48000 / 44100 = 4458.2 gives 4459
            // samples.
            ASSERT_EQ(played.size(), size_t(std::ceil(4096.0f * rate / 44100.0f)));
            // Within a quarter of a decibel: the minimum-phase step drops the DC bin, which moves the lowest
            // frequencies a little.
            for (const float hz : { 100.0f, 440.0f, 1323.0f, 3000.0f, 8000.0f })
                EXPECT_NEAR(20.0 * std::log10(levelAt(played, rate, hz) / levelAt(ir, 44100.0f, hz)), 0.0, 0.25)
                    << hz << " Hz";

            // Minimum phase: the energy is at the front.
            const auto energy = [](const std::vector<float>& x, size_t from, size_t to)
            { return std::inner_product(x.begin() + long(from), x.begin() + long(to), x.begin() + long(from), 0.0); };
            // The first twentieth, 222 of 4459 samples at 48 kHz, must hold more than half of the
            // summed squares.
            EXPECT_GT(energy(played, 0, played.size() / 20), 0.5 * energy(played, 0, played.size()));
            EXPECT_EQ(convolver.getImpulseResponse(), ir) << "the stored IR stays as given";
        }
}

TEST(BrevantIRConvolverTest, APlainGainPlaysAsGivenAtEveryRate)
{
    // The cleared convolver (no matching EQ) and a one-sample IR are the same filter at every rate: resampled,
    // the minimum-phase step would take their low end away and their level with it.
    for (const bool matchLevel : { true, false })
        for (const float rate : { 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        {
            SCOPED_TRACE(std::to_string(int(rate)) + " Hz");
            BrevantIRConvolver<float> convolver(44100.0f, matchLevel);
            convolver.setMaximumBlockSize(64);
            convolver.clearImpulseResponse();
            convolver.setSampleRate(rate);
            // The length shows that nothing was resampled: a converted impulse would have 70
            // samples at 48 kHz instead of 64.
            EXPECT_EQ(convolver.getPlayedImpulseResponse(), impulse(64));

            const std::vector<float> half { 0.5f };
            // Loaded while the convolver already runs at the other rate, so here the load has to
            // leave the sample alone, where above it was the rate change.
            convolver.loadImpulseResponse(half.data(), 1, 44100.0f);
            EXPECT_EQ(convolver.getPlayedImpulseResponse(), half);
        }
}

TEST(BrevantIRConvolverTest, WhatPlaysAtARateIsTheSameWhateverRatesCameBefore)
{
    // A late IR: a minimum-phase copy moves its energy to the front, the stored form does not.
    std::vector<float> late(1024, 0.0f);
    late[300] = 1.0f;
    late[301] = -0.5f;

    /** The IR played after running at `before`, then loading `late` at 44.1 kHz (or clearing), then `after`. */
    const auto played =
        [&late](bool matchLevel, bool clear, std::initializer_list<float> before, std::initializer_list<float> after)
    {
        // Rates in `before` make the load itself convert the IR, while rates in `after` convert
        // one that is already in place. Both routes have to end in the same samples.
        BrevantIRConvolver<float> convolver(44100.0f, matchLevel);
        convolver.setMaximumBlockSize(64);
        for (const float rate : before)
            convolver.setSampleRate(rate);
        if (clear)
            convolver.clearImpulseResponse();
        else
            convolver.loadImpulseResponse(late.data(), 1024, 44100.0f);
        for (const float rate : after)
            convolver.setSampleRate(rate);
        return convolver.getPlayedImpulseResponse();
    };

    for (const bool matchLevel : { true, false })
    {
        SCOPED_TRACE(matchLevel ? "level matched at 440 Hz" : "unmatched");
        EXPECT_EQ(played(matchLevel, false, {}, { 48000.0f, 44100.0f }), late) << "back at its own rate, as given";
        EXPECT_EQ(played(matchLevel, false, {}, { 22050.0f, 96000.0f, 44100.0f }), late);
        // Loaded at 96 kHz, the IR is first played as a converted copy. Getting `late` back
        // exactly is possible only from the stored form, since converting that copy again would
        // keep its energy at the front.
        EXPECT_EQ(played(matchLevel, false, { 96000.0f }, { 44100.0f }), late);

        const auto at48 = played(matchLevel, false, {}, { 48000.0f });
        ASSERT_EQ(at48.size(), 1115u); // ceilf(1024 x 48000 / 44100)
        // Exact equality means each derivation starts from the stored IR; one chained through 96
        // kHz would carry the rounding and phase of that step.
        EXPECT_EQ(played(matchLevel, false, {}, { 96000.0f, 44100.0f, 48000.0f }), at48);
        EXPECT_EQ(played(matchLevel, false, { 22050.0f }, { 48000.0f }), at48);

        // A clear goes back to the impulse the convolver was built with, whatever rate runs at the time.
        const auto clearedAt48 = played(matchLevel, true, {}, { 48000.0f });
        EXPECT_EQ(played(matchLevel, true, { 48000.0f }, {}), clearedAt48);
        EXPECT_EQ(played(matchLevel, true, { 96000.0f }, { 48000.0f }), clearedAt48);
        // A clear made at 48 kHz must leave nothing of that rate behind once the convolver is back
        // at 44.1 kHz.
        EXPECT_EQ(played(matchLevel, true, { 48000.0f }, { 44100.0f }), played(matchLevel, true, {}, {}));
    }
}

TEST(BrevantIRConvolverTest, BlockSizeChangeIsHandedOverAtTheNextBlockWithoutAllocating)
{
    BrevantIRConvolver<float> convolver(44100.0f, false);
    const std::vector<float> ir { 1.0f, 0.5f };
    convolver.loadImpulseResponse(ir.data(), 2, 44100.0f);
    convolver.setMaximumBlockSize(64);
    std::vector<float> x(256, 0.0f), out(256);
    // This block takes over the convolver prepared for 64 samples, so the next check starts with
    // none pending. Its input is silent, which keeps old history out of the output examined later.
    convolver.process(x.data(), out.data(), 64);
    EXPECT_FALSE(convolver.hasPendingConvolver());

    convolver.setMaximumBlockSize(256);
    // setMaximumBlockSize leaves the new convolver waiting, and the following process call picks
    // it up. Code that changes the size must therefore not expect it in use before a block has
    // run.
    EXPECT_TRUE(convolver.hasPendingConvolver());
    x[0] = 1.0f;
    {
        // Scoped so that it counts during the handover block alone; that block is also four times
        // as long as the former maximum.
        AllocationCounter counter;
        convolver.process(x.data(), out.data(), 256);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    EXPECT_FALSE(convolver.hasPendingConvolver());
    // The IR comes out whole in the very block that made the switch, so the handover loses neither
    // input nor taps.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST(BrevantIRConvolverTest, A2048SampleIRAt48kHzPlays1882SamplesAt44100WithEitherLevelRule)
{
    std::vector<float> ir(2048);
    for (int n = 0; n < 2048; ++n)
        ir[size_t(n)] = float(std::exp(-n / 150.0) * std::cos(2.0 * std::numbers::pi * 0.02 * n));

    for (const bool matchLevel : { true, false })
    {
        BrevantIRConvolver<float> convolver(44100.0f, matchLevel);
        convolver.setMaximumBlockSize(128);
        convolver.loadImpulseResponse(ir.data(), 2048, 48000.0f);
        const auto& played = convolver.getPlayedImpulseResponse();
        // 2048 x 44100 / 48000 = 1881.6, rounded up. The convolver never changes rate here: the
        // load alone does the conversion.
        ASSERT_EQ(played.size(), 1882u);
        EXPECT_NEAR(levelAt(played, 44100.0f, 440.0f) / levelAt(ir, 48000.0f, 440.0f), 1.0, 0.01);
    }
}

TEST(BrevantIRConvolverTest, ARateChangeBeyondTheLongestDerivedIRKeepsWhatItPlays)
{
    BrevantIRConvolver<float> convolver(1000.0f, false);
    // A thousandth of the limit fits easily, but 1536 times as many samples is about one and a
    // half times the limit.
    const std::vector<float> ir(std::size_t(BrevantIRConvolver<float>::maximumLength / 1000), 0.001f);
    convolver.loadImpulseResponse(ir.data(), int(ir.size()), 1000.0f);
    const auto played = convolver.getPlayedImpulseResponse().size();
    // 1536 times the IR's rate would derive an IR of 25.7 million samples.
    convolver.setSampleRate(1536000.0f);
    // The refused change leaves both the played and the stored IR at their former lengths, so
    // audio can go on with what was there.
    EXPECT_EQ(convolver.getPlayedImpulseResponse().size(), played);
    EXPECT_EQ(convolver.getImpulseResponse().size(), ir.size());
}

TEST(BrevantIRConvolverTest, ClearingAndUnusableBase64PayloadsRestoreTheUnitImpulse)
{
    const std::vector<float> ir { 0.5f, 0.25f };
    const auto base64Of = [](const std::vector<float>& values)
    {
        // The size is in bytes, four for each float.
        std::int64_t n = std::int64_t(values.size() * 4);
        auto text = Base64::encode(values.data(), n);
        return std::string(text.get());
    };

    BrevantIRConvolver<float> convolver(44100.0f, false);
    convolver.setMaximumBlockSize(64);
    // The first float of a payload is the sample rate and the rest are the IR samples, which is
    // why two samples need three values.
    const std::string good = base64Of({ 44100.0f, 0.5f, 0.25f });
    convolver.loadImpulseResponseFromBase64(good.c_str(), int(good.size()));
    EXPECT_EQ(convolver.getImpulseResponse(), ir);

    // Rates out of range as well: 1e-6 Hz once made a length beyond any int, 1e9 Hz an IR of nothing.
    for (const std::string& payload :
         { std::string(), std::string("AAAA"), base64Of({ 44100.0f }), base64Of({ -1.0f, 0.5f }),
           base64Of({ NAN, 0.5f }), std::string("@@@@"), base64Of({ 1.0e-6f, 0.5f, 0.25f }),
           base64Of({ 999.0f, 0.5f }), base64Of({ 1.0e9f, 0.5f }), base64Of({ INFINITY, 0.5f }) })
    {
        // A usable IR goes in before each payload, so the checks prove that a bad payload replaces
        // it and does not just leave it playing.
        convolver.loadImpulseResponse(ir.data(), 2, 44100.0f);
        convolver.loadImpulseResponseFromBase64(payload.c_str(), int(payload.size()));
        // The restored impulse is as long as the maximum block size, 64 here, and not the 4096
        // samples of a convolver that has not been given one.
        ASSERT_EQ(convolver.getImpulseResponse(), impulse(64)) << payload;
        // The rate returns to that of the restored impulse; the unusable one from the payload must
        // not stick.
        EXPECT_EQ(convolver.getImpulseResponseSampleRate(), 44100.0f);
        std::vector<float> x = impulse(64, 0.5f), out(64);
        convolver.reset();
        convolver.process(x.data(), out.data(), 64);
        EXPECT_EQ(out, x) << payload;
    }
}

//==============================================================================
TEST(BrevantIRPostProcessorTest, ColouringIsMixedWithTheEngineOutput)
{
    BrevantIRPostProcessor<float> post(std::make_unique<EngineDouble>(0.5f), 44100.0f);
    post.setMaximumBlockSize(256);
    // At 44.1 kHz the colouring is played with its measured 138 samples, so the block of 256 below
    // holds its entire response.
    ASSERT_EQ(post.getPlayedColouring().size(), 138u);
    EXPECT_NEAR(sumOf(post.getPlayedColouring()), 1.142f, 0.002f);
    const float* measured = BrevantIRPostProcessor<float>::getMeasuredColouring();
    EXPECT_EQ(measured[0], 0.691833f);
    EXPECT_EQ(measured[7], -0.041382f);
    // The response has almost died away after 20 samples, so a shifted or misread table would show
    // up here.
    for (int i = 20; i < 138; ++i)
        ASSERT_LT(std::abs(measured[i]), 0.01f) << i;

    const auto x = impulse(256);
    std::vector<float> out(256);
    for (const float mix : { 1.0f, 0.0f, 0.25f })
    {
        post.setMix(mix);
        post.reset();
        post.process(x.data(), out.data(), 256);
        for (int i = 0; i < 138; ++i)
        {
            const float dry = i == 0 ? 0.5f : 0.0f; // the engine halves its input
            // Both parts come from the engine's output, not from the raw input. At mix 0.25 the
            // first sample is 0.25 x 0.5 x 0.691833 + 0.75 x 0.5 = 0.4615.
            ASSERT_NEAR(out[size_t(i)], mix * 0.5f * measured[i] + (1.0f - mix) * dry, 1.0e-6f) << mix << " " << i;
        }
    }
    // One reset per mix value: building the processor and setting its block size do not reset the
    // engine.
    EXPECT_EQ(static_cast<EngineDouble&>(post.getEngine()).resets, 3);
}

TEST(BrevantIRPostProcessorTest, OtherRatesResampleTheColouringAndKeepItsLevel)
{
    BrevantIRPostProcessor<float> post(std::make_unique<EngineDouble>(), 44100.0f);
    post.setSampleRate(88200.0f);
    post.setMaximumBlockSize(128);
    // The wrapper has to forward rate and block size, because the engine is owned by it and is not
    // configured by anyone else here.
    EXPECT_EQ(post.getEngine().getSampleRate(), 88200.0f);
    EXPECT_EQ(post.getEngine().getMaximumBlockSize(), 128);

    const auto& played = post.getPlayedColouring();
    ASSERT_EQ(played.size(), 276u);
    // The band-limited measured response at the new rate, halved: twice the samples at half the scale.
    std::vector<float> reference(276);
    HighQualityResampler resampler(44100.0, 88200.0, 138);
    ASSERT_TRUE(resampler.oneshot(BrevantIRPostProcessor<float>::getMeasuredColouring(), 138, reference.data(), 276));
    for (size_t i = 0; i < 276; ++i)
        ASSERT_FLOAT_EQ(played[i], 0.5f * reference[i]) << i;

    post.setSampleRate(44100.0f);
    // Going back restores the 138 measured samples, not a shortened version of the 276.
    EXPECT_EQ(post.getPlayedColouring().size(), 138u);

    // Before the block size is known the 512-sample scratch serves, also for longer blocks, in chunks.
    BrevantIRPostProcessor<float> unprepared(std::make_unique<EngineDouble>(), 44100.0f);
    // With no colouring in the mix and an engine gain of 1, the output must equal the input. The
    // 1000 samples take a chunk of 512 and one of 488, and the initial 3.0 in `out` would expose
    // any sample left unwritten.
    unprepared.setMix(0.0f);
    std::vector<float> x(1000, 1.0f), out(1000, 3.0f);
    unprepared.process(x.data(), out.data(), 1000);
    EXPECT_EQ(out, x);
    unprepared.setMicrophoneXY(0.25f, 0.75f);
    // The position goes to the engine as parameters 1 for x and 2 for y.
    EXPECT_EQ(unprepared.getEngine().getParameterValue(1), 0.25f);
    EXPECT_EQ(unprepared.getEngine().getParameterValue(2), 0.75f);

    AllocationCounter counter;
    // The first block `post` processes, after two rate changes and a new block size, so whatever
    // it still has to take over must happen without allocating too.
    post.process(x.data(), out.data(), 64);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

//==============================================================================
struct V2Fixture : testing::Test
{
    // Slot 0 holds the gains 1 and 2, slot 1 holds 3 and 4, the second of each pair being the
    // alternative. Calls count slots from 0, while the remarks in the tests say slot 1 and slot 2.
    // GoogleTest builds a new fixture for each test, so mix and switches start from their
    // defaults.
    V2Fixture()
        : v2({ std::make_unique<EngineDouble>(1.0f), std::make_unique<EngineDouble>(2.0f) },
             { std::make_unique<EngineDouble>(3.0f), std::make_unique<EngineDouble>(4.0f) }, 44100.0f)
    {
        v2.setMaximumBlockSize(32);
    }

    // Feeds a constant block and returns its last sample. As the engines only scale, that sample
    // is the weighted sum of the active gains times the input.
    float render(float input)
    {
        std::fill(x.begin(), x.end(), input);
        v2.process(x.data(), out.data(), 32);
        return out[31];
    }

    BrevantIRPostProcessorV2<float> v2;
    std::vector<float> x = std::vector<float>(32), out = std::vector<float>(32);
};

TEST_F(V2Fixture, MixesTheTwoSlotsAndSilencesDisabledOnes)
{
    EXPECT_EQ(v2.getMix(), 0.5f);
    v2.setMix(0.0f);
    EXPECT_FLOAT_EQ(render(1.0f), 1.0f); // slot 1 alone
    v2.setMix(1.0f);
    EXPECT_FLOAT_EQ(render(1.0f), 3.0f); // slot 2 alone
    v2.setMix(0.5f);
    // Equal parts of both slots: (1 + 3) / 2.
    EXPECT_FLOAT_EQ(render(1.0f), 2.0f);

    v2.setSlotUsesAlternative(0, true);
    v2.setSlotUsesAlternative(1, true);
    EXPECT_FLOAT_EQ(render(1.0f), 3.0f); // (2 + 4) / 2

    v2.setSlotEnabled(1, false);
    // The remaining slot keeps its weight and is not raised to fill the gap: 0.5 x 2 + 0.5 x 0 =
    // 1.
    EXPECT_FLOAT_EQ(render(1.0f), 1.0f); // slot 2 contributes silence
    v2.setSlotEnabled(0, false);
    for (const float mix : { 0.0f, 0.3f, 1.0f })
    {
        v2.setMix(mix);
        EXPECT_EQ(render(1.0f), 0.0f) << mix;
    }
}

TEST_F(V2Fixture, EveryEngineFollowsRateBlockSizeAndReset)
{
    v2.setSampleRate(96000.0f);
    v2.setMaximumBlockSize(512);
    v2.reset();
    for (const int slot : { 0, 1 })
        for (const bool alternative : { false, true })
        {
            // getActiveEngine returns the engine currently selected, so each alternative has to be
            // switched in before it can be inspected.
            v2.setSlotUsesAlternative(slot, alternative);
            auto& engine = static_cast<EngineDouble&>(v2.getActiveEngine(slot));
            EXPECT_EQ(engine.getSampleRate(), 96000.0f);
            EXPECT_EQ(engine.getMaximumBlockSize(), 512);
            // A count of exactly one shows that reset reaches the unselected engines too, and that
            // selecting an engine does not reset it again.
            EXPECT_EQ(engine.resets, 1);
        }

    // Created after the loop, so that just the rendering is counted; the fixture's buffers already
    // exist by then.
    AllocationCounter counter;
    (void)render(0.5f);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

} // namespace
