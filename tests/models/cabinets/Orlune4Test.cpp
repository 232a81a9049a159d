/*
 * Tests the cabinet that blends its response from a four-dimensional grid, from the grid's storage
 * up to the post-processor built on it. The first tests drive RadialIR4DCabinetProcessor alone: a
 * position gives weights, the weights blend the stored responses, and the distance adds a delay
 * and a level. The Orlune4 tests then play signals block by block and compare the output with a
 * reference cabinet, with the input or with its own steady state. Where they act at a given
 * sample, it is a multiple of the block size, because the loops test for an exact start. The last
 * test mixes two paths.
 */
#include "models/cabinets/Orlune4.h"
#include "models/cabinets/CabinetPostProcessors.h"
#include "models/cabinets/Orlune4CabinetHandler.h"
#include "models/cabinets/RadialIR4DCabinetProcessor.h"

#include "CabinetSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace Ferrox;
using Handler = RadialIR4DCabinetProcessor::IRHandler;

// A 3 x 4 x 2 x 2 grid whose responses are short decaying tones, each cell its own frequency.
std::shared_ptr<Handler> makeGrid(int length = 256)
{
    auto handler = std::make_shared<Handler>(3, 4, 2, 2, length, 44100.0f);
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < (r == 0 ? 1 : 4); ++a)
            for (int z = 0; z < 2; ++z)
                for (int w = 0; w < 2; ++w)
                {
                    std::vector<float> ir(static_cast<size_t>(length));
                    // In cycles per sample, from 0.02 up to 0.12 at r = 2, a = 3, z = 1, w = 1.
                    // Cells with equal sums share a frequency: (1, 1, 0, 0) and (2, 0, 0, 0) both
                    // get 0.04.
                    const double f = 0.02 + 0.01 * (r + a + 2 * z + 3 * w);
                    for (int n = 0; n < length; ++n)
                        ir[size_t(n)] = float(std::exp(-n / 40.0) * std::cos(2.0 * std::numbers::pi * f * n));
                    EXPECT_TRUE(handler->setOwnedResponse(ir.data(), length, r, a, z, w).ok);
                }
    return handler;
}

TEST(RadialIR4DCabinetProcessorTest, TheTransparentSetIsAUnitImpulseEverywhere)
{
    RadialIR4DCabinetProcessor radial(RadialIR4DCabinetProcessor::getTransparentHandler(), 44100.0f);
    for (const auto& [x, y, z, w] :
         std::vector<std::array<float, 4>> { { 0, 0, 0, 0 }, { 0.3f, -0.8f, 0.4f, 1 }, { 1, 1, 1, 0.5f } })
    {
        radial.setPosition(x, y, z, w);
        const auto& weights = radial.getWeights();
        EXPECT_FLOAT_EQ(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f);
        const auto& ir = radial.buildImpulseResponse();
        ASSERT_EQ(ir.size(), 64u);
        // Blending identical unit impulses leaves the sum of the weights at sample 0, so this
        // holds only while the weights add up to 1.
        EXPECT_NEAR(ir[0], 1.0f, 1.0e-6f);
        for (size_t i = 1; i < ir.size(); ++i)
            ASSERT_NEAR(ir[i], 0.0f, 1.0e-6f) << i;
    }
}

TEST(RadialIR4DCabinetProcessorTest, FileResponsesArePaddedAndGridsAndIndexesAreBounded)
{
    Handler handler(2, 1, 2, 2, 8, 44100.0f);
    const std::vector<float> shortResponse { 1.0f, 0.5f, 0.25f };
    ASSERT_TRUE(handler.setOwnedResponse(shortResponse.data(), 3, 1, 0, 1, 1).ok);
    const float* stored = handler.getResponse(1, 0, 1, 1);
    ASSERT_NE(stored, nullptr);
    // The response has 3 samples and a cell holds 8, so the other 5 must read as zeros.
    EXPECT_EQ(std::vector<float>(stored, stored + 8), (std::vector<float> { 1.0f, 0.5f, 0.25f, 0, 0, 0, 0, 0 }));

    // The grid has radius indexes 0 and 1, so 2 is the first one outside it.
    const Result outside = handler.setOwnedResponse(shortResponse.data(), 3, 2, 0, 0, 0);
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(std::string(outside.message.toUTF8()), "Impulse response index outside the cabinet grid: 2, 0, 0, 0");
    EXPECT_FALSE(handler.setOwnedResponse(nullptr, 0, 0, 0, 0, 0).ok);
    EXPECT_FALSE(handler.isUsable()) << "cells are still missing";

    // These sizes multiply to 10^12 cells, more than a 32-bit count can hold. The grid must stay
    // empty, and even an index within its nominal size must then give null.
    Handler huge(1000, 1000, 1000, 1000, 64, 44100.0f);
    EXPECT_TRUE(huge.responses.empty());
    EXPECT_FALSE(huge.isUsable());
    EXPECT_EQ(huge.getResponse(999, 0, 0, 0), nullptr);
}

TEST(RadialIR4DCabinetProcessorTest, DistanceDelayAndLevelFollowThePosition)
{
    auto grid = makeGrid();
    grid->distanceDelay = true;
    grid->distanceAtDepth0 = 0.5f;
    grid->distanceAtDepth1 = 1.5f;
    grid->radiusLevelCoefficient = 6.0f;
    grid->depthLevelCoefficient = 12.0f;
    grid->referenceLevel = 3.0f;

    RadialIR4DCabinetProcessor radial(grid, 48000.0f);
    radial.setMaximumBlockSize(256);
    radial.setPosition(0.5f, 0.0f, 0.5f, 0.0f);
    // Depth 0.5 lies halfway between the distances 0.5 and 1.5, which gives 1.0, and 1.0 / 343.1 s
    // is 2.9146 ms.
    EXPECT_NEAR(radial.getDistanceDelayMs(), 1.0f / 343.1f * 1000.0f, 1.0e-4f);
    // The level is 3 - (3 + 6) = -6 dB, a gain of about 0.501.
    EXPECT_NEAR(radial.getLevelGain(), std::pow(10.0f, (3.0f - (6.0f * 0.5f + 12.0f * 0.5f)) / 20.0f), 1.0e-5f);
    radial.interpolateImpulseResponse();
    EXPECT_EQ(radial.getCabinet().getDelayElement().getActive().getParameter(2), 1.0f);

    // The impulse arrives after the distance (ceil(2.9146 ms x 48 kHz) = 140 samples).
    std::vector<float> x(1024, 0.0f), y(1024);
    x[0] = 1.0f;
    for (int start = 0; start < 1024; start += 256)
        radial.process(x.data() + start, y.data() + start, 256);
    const auto first = std::find_if(y.begin(), y.end(), [](float v) { return std::abs(v) > 1.0e-3f; });
    EXPECT_NEAR(double(first - y.begin()), 140.0, 2.0);

    // The processor refers to this same grid object, so a changed field counts from its next
    // setPosition() or interpolateImpulseResponse().
    grid->distanceAtDepth1 = 100.0f; // far beyond what the element holds
    radial.setPosition(0.5f, 0.0f, 1.0f, 0.0f);
    // At depth 1 the distance is 100, which would take about 291.5 ms, but the delay is held at 50
    // ms.
    EXPECT_EQ(radial.getDistanceDelayMs(), 50.0f);

    grid->distanceDelay = false;
    radial.interpolateImpulseResponse();
    EXPECT_EQ(radial.getDistanceDelayMs(), 0.0f);
    EXPECT_EQ(radial.getCabinet().getDelayElement().getActive().getParameter(2), 0.0f);
}

//==============================================================================
TEST(Orlune4Test, APlainEqualiserStaysACopyAndATransparentSetPassesTheSignal)
{
    Orlune4 engine(RadialIR4DCabinetProcessor::getTransparentHandler(), 44100.0f);
    engine.setMaximumBlockSize(128);
    for (int core : { 0, 1 })
        EXPECT_FALSE(engine.getCore(core).isEqualiserEngaged());

    // A cabinet that has loaded no response is the reference, so anything such a cabinet does to a
    // signal by itself is part of the expected output.
    IRCabinetProcessor<float, 1> plain(44100.0f);
    plain.setMaximumBlockSize(128);
    const auto x = test::sineWave(1024, 500.0f, 44100.0f);
    std::vector<float> y(1024), expected(1024);
    for (int start = 0; start < 1024; start += 128)
    {
        engine.process(x.data() + start, y.data() + start, 128);
        plain.process(x.data() + start, expected.data() + start, 128);
    }
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1.0e-5f) << i;

    (void)engine.setParameterValue(Orlune4::peak2GainParameter, 0.8f);
    // A gain parameter of 0.5 is neutral: leaving it has to engage the equaliser, and returning to
    // it has to release it again.
    EXPECT_TRUE(engine.getCore(0).isEqualiserEngaged());
    (void)engine.setParameterValue(Orlune4::peak2GainParameter, 0.5f);
    EXPECT_FALSE(engine.getCore(1).isEqualiserEngaged());
}

TEST(Orlune4Test, ANewIRSetFadesInWithoutAllocating)
{
    Orlune4 engine(RadialIR4DCabinetProcessor::getTransparentHandler(), 48000.0f);
    engine.setMaximumBlockSize(128);
    auto grid = makeGrid();
    engine.setIRHandler(grid);

    // An impulse once the 200 ms fade is over.
    constexpr int length = 9600 + 4096;
    std::vector<float> x(length, 0.0f), y(length);
    // The fade takes 9600 samples, or 75 blocks, so sample 9728, the start of block 76, lies past
    // its end. The input is silent until then, so the old set has nothing to play into the
    // compared part.
    x[9728] = 1.0f;
    // Made after the engine, the grid and the buffers, so that it counts only from the first block
    // on; the work of setIRHandler() is not included.
    test::AllocationCounter counter;
    for (int start = 0; start < length; start += 128)
    {
        engine.process(x.data() + start, y.data() + start, 128);
        if (start == 128)
        {
            EXPECT_TRUE(engine.getCrossfader().isFading());
        }
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_FALSE(engine.getCrossfader().isFading());
    // Both signals now begin at the impulse. 9728 is a whole number of blocks, so the reference
    // cabinet gets the same block boundaries as the engine had.
    x.erase(x.begin(), x.begin() + 9728);
    y.erase(y.begin(), y.begin() + 9728);

    // The grid's response at the default position, not the unit impulse.
    RadialIR4DCabinetProcessor reference(grid, 48000.0f);
    reference.setPosition(0.0f, 0.0f, 0.0f, 0.0f);
    const auto ir = reference.buildImpulseResponse();
    IRCabinetProcessor<float, 1> expectedCabinet(48000.0f);
    expectedCabinet.setMaximumBlockSize(128);
    expectedCabinet.loadImpulseResponse(ir.data(), int(ir.size()));
    std::vector<float> expected(x.size());
    for (int start = 0; start < int(x.size()); start += 128)
        expectedCabinet.process(x.data() + start, expected.data() + start, std::min(128, int(x.size()) - start));
    // (The engine's low-pass sits at 22050 Hz, the plain cabinet's at 22000 Hz.)
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1.0e-3f) << i;
}

TEST(Orlune4Test, MovesFadeWithoutClicksAndBalanceSplitsTheOutput)
{
    Orlune4 engine(makeGrid(), 48000.0f);
    engine.setMaximumBlockSize(128);
    const auto x = test::sineWave(48000, 180.0f, 48000.0f);
    std::vector<float> left(x.size()), right(x.size());
    for (int start = 0; start + 128 <= int(x.size()); start += 128)
    {
        if (start == 9600)
        {
            (void)engine.setParameterValue(Orlune4::wParameter, 1.0f);
            (void)engine.setParameterValue(Orlune4::xParameter, 0.2f);
        }
        engine.processMonoToStereo(x.data() + start, left.data() + start, right.data() + start, 128);
    }
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(left[i], right[i], 1.0e-6f) << i; // balance 0.5
    // The steady stretches before the move and after 24000 set the limit, leaving out the start of
    // the signal. A fade of 9600 samples from the move ends near 19200, inside the window checked
    // against that limit.
    const double ownStep = std::max(test::largestStep(left, 4800, 9600), test::largestStep(left, 24000, 47000));
    EXPECT_LE(test::largestStep(left, 9600, 24000), 1.05 * ownStep);
    EXPECT_FALSE(engine.getCrossfader().isFading());
}

TEST(Orlune4Test, StatusBelowHalfBypassesEveryOutputRatherThanSilencingIt)
{
    const auto x = test::sineWave(1024, 440.0f, 48000.0f);
    for (const float status : { 0.0f, 0.49f, 0.5f })
    {
        SCOPED_TRACE(status);
        Orlune4 engine(makeGrid(), 48000.0f);
        engine.setMaximumBlockSize(128);
        (void)engine.setParameterValue(Orlune4::statusParameter, status);
        std::vector<float> mono(x.size()), left(x.size()), right(x.size());
        for (int start = 0; start < int(x.size()); start += 128)
        {
            // Both calls feed the same block to one engine, so an active engine hears each block
            // twice. Bypassed output can still be compared exactly with x, while the active case
            // is checked just for being coloured and not silent.
            engine.process(x.data() + start, mono.data() + start, 128);
            engine.processMonoToStereo(x.data() + start, left.data() + start, right.data() + start, 128);
        }
        if (status < 0.5f)
        {
            EXPECT_EQ(mono, x);
            EXPECT_EQ(left, x);
            EXPECT_EQ(right, x);
        }
        else
        {
            // Active: the grid's tones colour the signal.
            EXPECT_NE(mono, x);
            EXPECT_GT(test::largestStep(left, 0, 1024), 0.01);
        }
    }
}

TEST(BrevantIRPostProcessorV2ModelTest, BothPathsAreBuiltOnTheProcessCabinetAndMixed)
{
    // The handler is reached through getInstance(), so this test needs it to hold the transparent
    // set when the test starts.
    EXPECT_EQ(std::string(Orlune4CabinetHandler::getInstance().getStatus().message.toUTF8()), "Transparent Cabinet");
    auto v2 = makeBrevantIRPostProcessorV2(44100.0f);
    v2->setMaximumBlockSize(256);
    // The cast is unchecked and relies on slot 0 holding an Orlune4.
    auto& engine = static_cast<Orlune4&>(v2->getActiveEngine(0));
    EXPECT_EQ(engine.getParameterRange(Orlune4::levelParameter).start, -36.0f);
    EXPECT_EQ(engine.getParameterRange(Orlune4::levelParameter).end, 0.0f);
    for (int core : { 0, 1 })
        EXPECT_EQ(engine.getCore(core).getParameterRange(Orlune4::levelParameter).start, -36.0f);

    // Transparent paths: mix 0.5 of two equal paths is either path; with path 2 off it is half of path 1.
    const auto x = test::sineWave(512, 700.0f, 44100.0f);
    std::vector<float> both(512), one(512);
    v2->process(x.data(), both.data(), 256);
    v2->process(x.data() + 256, both.data() + 256, 256);
    // Clears what the first run left behind, so that both runs start alike and can be compared
    // from sample 0.
    v2->reset();
    v2->setSlotEnabled(1, false);
    v2->process(x.data(), one.data(), 256);
    v2->process(x.data() + 256, one.data() + 256, 256);
    for (size_t i = 0; i < 512; ++i)
        ASSERT_NEAR(one[i], 0.5f * both[i], 1.0e-5f) << i;
    // Two silent outputs would also satisfy the comparison above, since half of 0 is 0.
    EXPECT_GT(test::largestStep(both, 0, 512), 0.01);
}

} // namespace
