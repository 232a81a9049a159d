#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "models/chains/BrevantCore.h"
#include "models/chains/BrevantTracer.h"
#include "models/chains/BrevantTracerMetadata.h"

#include "TracerFixtures.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace Ferrox;
using namespace Ferrox::tracer;

/** Two tracers driven with the same calls: one as built (its cores run in lock-step while both channels carry
    the same samples), one whose cores never do. Every output sample of the first must equal the second's. */
class CoreLockStepTest : public testing::Test
{
protected:
    CoreLockStepTest()
    {
        reference.getCoreOversampler().setTwinProcessors(nullptr);
        setRateAndBlockSize(48000.0f, 128);
        forBoth([](BrevantTracer& t) { test::switchEveryPedalOn(t); });
        forBoth([](BrevantTracer& t) { t.reset(); });
    }

    template <typename Function>
    void forBoth(Function&& function)
    {
        function(stepped);
        function(reference);
    }

    void setRateAndBlockSize(float rate, int size)
    {
        forBoth(
            [=](BrevantTracer& t)
            {
                t.setSampleRate(rate);
                t.setMaximumBlockSize(size);
            });
        maximumBlockSize = size;
        take = test::guitarLikeSignal(static_cast<int>(rate), rate);
        position = 0;
    }

    [[nodiscard]] bool inLockStep() const { return stepped.getCoreOversampler().isInLockStep(); }

    /** The next samples of the take with a little noise, so that no two blocks repeat. */
    std::vector<double> nextBlock(int numSamples)
    {
        std::vector<double> block(static_cast<std::size_t>(numSamples));
        std::uniform_real_distribution<double> noise(-0.02, 0.02);
        for (auto& x : block)
        {
            x = take[position] + noise(random);
            position = (position + 1) % take.size();
        }
        return block;
    }

    /** One stereo block through both tracers, in place as the processor runs them; compared bit for bit. */
    void play(const std::vector<double>& left, const std::vector<double>& right)
    {
        const auto n = static_cast<int>(left.size());
        std::vector<double> steppedL = left, steppedR = right, referenceL = left, referenceR = right;
        stepped.processStereo(steppedL.data(), steppedR.data(), steppedL.data(), steppedR.data(), n);
        reference.processStereo(referenceL.data(), referenceR.data(), referenceL.data(), referenceR.data(), n);
        ++blocksPlayed;
        ASSERT_EQ(std::memcmp(steppedL.data(), referenceL.data(), left.size() * sizeof(double)), 0)
            << "left channel of block " << blocksPlayed;
        ASSERT_EQ(std::memcmp(steppedR.data(), referenceR.data(), right.size() * sizeof(double)), 0)
            << "right channel of block " << blocksPlayed;
    }

    void playSame(int numBlocks, int numSamples)
    {
        for (int b = 0; b < numBlocks && !HasFatalFailure(); ++b)
        {
            const auto block = nextBlock(numSamples);
            play(block, block);
        }
    }

    /** The right channel a little quieter than the left: the channels part. */
    void playDiffering(int numBlocks, int numSamples)
    {
        for (int b = 0; b < numBlocks && !HasFatalFailure(); ++b)
        {
            const auto left = nextBlock(numSamples);
            auto right = left;
            for (auto& x : right)
                x *= 0.9;
            play(left, right);
        }
    }

    void playMono(int numSamples)
    {
        auto steppedBlock = nextBlock(numSamples);
        auto referenceBlock = steppedBlock;
        stepped.process(steppedBlock.data(), steppedBlock.data(), numSamples);
        reference.process(referenceBlock.data(), referenceBlock.data(), numSamples);
        ASSERT_EQ(std::memcmp(steppedBlock.data(), referenceBlock.data(), steppedBlock.size() * sizeof(double)), 0);
    }

    void choose(const char* key, const char* name)
    {
        forBoth([=](BrevantTracer& t) { ASSERT_TRUE(t.setMetadata(String(key), Variant(String(name))).ok); });
    }

    /** A few random core knobs (statuses, stomps, fuzz, pre EQ, gain, stacks, power amp, dry level) and now and
        then a new preamp, tone stack (with its variant) or tube set, on both tracers. */
    void turnKnobs(bool selections = true)
    {
        std::uniform_int_distribution<int> coreIndex(44, 109);
        std::uniform_int_distribution<int> statusIndex(1, 6);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int k = 0; k < 4; ++k)
        {
            const int index = coreIndex(random);
            const float v = value(random);
            forBoth([=](BrevantTracer& t) { t.setParameterValue(index, v); });
        }
        if (random() % 4 == 0)
        {
            const int index = statusIndex(random);
            const float v = value(random) < 0.8f ? 1.0f : 0.0f;
            forBoth([=](BrevantTracer& t) { t.setParameterValue(index, v); });
        }
        if (!selections)
            return;

        switch (random() % 8)
        {
            case 0:
                choose(Keys::preampModel, preampTable[random() % preampTable.size()].name);
                break;
            case 1:
                choose(Keys::tonestackModel, tonestackTable[random() % tonestackTable.size()].name);
                break;
            case 2:
                choose(Keys::powerampTubes, powerTubeTable[random() % powerTubeTable.size()]);
                break;
            default:
                break;
        }
    }

    void playSameTurningKnobs(int numBlocks, int numSamples, bool selections = true)
    {
        for (int b = 0; b < numBlocks && !HasFatalFailure(); ++b)
        {
            turnKnobs(selections);
            playSame(1, numSamples);
        }
    }

    BrevantTracer stepped { "Brevant Tracer", 44100.0f };
    BrevantTracer reference { "Brevant Tracer", 44100.0f };
    std::mt19937 random { 66 };
    std::vector<double> take;
    std::size_t position = 0;
    int maximumBlockSize = 0;
    int blocksPlayed = 0;
};

TEST_F(CoreLockStepTest, KnobsSelectionsPartingChannelsAndResetsLeaveEverySampleAsTwoCoresMakeIt)
{
    ASSERT_TRUE(inLockStep());
    playSame(20, maximumBlockSize);
    ASSERT_TRUE(inLockStep());

    // Knobs and selections reach both cores between blocks: the twins stay in step, ramps run in the left one,
    // and a reset in the middle of the ramps keeps them in step.
    playSameTurningKnobs(30, maximumBlockSize);
    ASSERT_TRUE(inLockStep());
    forBoth([](BrevantTracer& t) { t.reset(); });
    ASSERT_TRUE(inLockStep());
    playSameTurningKnobs(10, maximumBlockSize);
    ASSERT_TRUE(inLockStep());

    // The channels part (one sample's sign) while ramps run. The pedals before the cores delay the difference by a
    // few blocks; the block that brings it makes the right core take over the left's whole state, without
    // allocating, and go on alone.
    turnKnobs();
    {
        std::vector<std::vector<double>> lefts, rights;
        for (int b = 0; b < 4; ++b)
        {
            lefts.push_back(nextBlock(maximumBlockSize));
            rights.push_back(lefts.back());
        }
        rights[0][7] = -rights[0][7];
        auto referenceLefts = lefts;
        auto referenceRights = rights;
        {
            test::AllocationCounter counter;
            for (std::size_t b = 0; b < lefts.size(); ++b)
                stepped.processStereo(lefts[b].data(), rights[b].data(), lefts[b].data(), rights[b].data(),
                                      maximumBlockSize);
            EXPECT_EQ(counter.getNumAllocations(), 0);
        }
        for (std::size_t b = 0; b < lefts.size(); ++b)
        {
            reference.processStereo(referenceLefts[b].data(), referenceRights[b].data(), referenceLefts[b].data(),
                                    referenceRights[b].data(), maximumBlockSize);
            EXPECT_EQ(lefts[b], referenceLefts[b]);
            EXPECT_EQ(rights[b], referenceRights[b]);
        }
        EXPECT_NE(lefts.back(), rights.back());
    }
    ASSERT_FALSE(inLockStep());
    playSameTurningKnobs(20, maximumBlockSize);
    playDiffering(10, maximumBlockSize);
    EXPECT_FALSE(inLockStep()) << "equal samples alone do not prove equal states";

    // After a reset the pair steps in again where its fuzzes do: their reset keeps part of each one's history.
    const auto stepsAgainAsTheFuzzes = [this]
    {
        forBoth([](BrevantTracer& t) { t.reset(); });
        EXPECT_EQ(inLockStep(), stepped.getCore(1).canFollowSkippedBlock());
    };
    stepsAgainAsTheFuzzes();
    playSameTurningKnobs(30, maximumBlockSize);
    playDiffering(5, maximumBlockSize);
    playSameTurningKnobs(10, maximumBlockSize);
    stepsAgainAsTheFuzzes();
    playSameTurningKnobs(10, maximumBlockSize);
}

TEST_F(CoreLockStepTest, RatesBlockSizesShortBlocksAndMonoBlocksLeaveEverySampleAsTwoCoresMakeIt)
{
    std::uniform_int_distribution<int> size(1, 128);
    const auto playShortBlocks = [&](int numBlocks, bool differing)
    {
        for (int b = 0; b < numBlocks && !HasFatalFailure(); ++b)
            differing ? playDiffering(1, size(random)) : playSame(1, size(random));
    };

    playShortBlocks(20, false);
    turnKnobs();

    // A new rate (another factor) and block size while in step: both cores go through the change alike.
    setRateAndBlockSize(96000.0f, 256);
    ASSERT_TRUE(inLockStep());
    playSameTurningKnobs(10, 256);
    playShortBlocks(10, false);
    ASSERT_TRUE(inLockStep());

    // And out of step: each core through the change from its own state.
    playDiffering(3, 200);
    setRateAndBlockSize(32000.0f, 64);
    ASSERT_FALSE(inLockStep());
    playShortBlocks(10, false);
    playShortBlocks(5, true);
    forBoth([](BrevantTracer& t) { t.reset(); });
    ASSERT_TRUE(inLockStep());
    playShortBlocks(10, false);

    // A mono block runs the left core only: the right one's history differs from then on, even after a reset.
    playMono(64);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(inLockStep());
    playSameTurningKnobs(10, 64);
    forBoth([](BrevantTracer& t) { t.reset(); });
    EXPECT_FALSE(inLockStep());
    playSameTurningKnobs(10, 64);
    playDiffering(5, 64);
}

/** Each preamp (with a stack and a tube set) runs in step, the channels part while it plays, and the preamps used
    before come back once the cores run apart: every member each one holds must have been handed over. */
class CoreLockStepSelectionTest : public CoreLockStepTest, public testing::WithParamInterface<std::size_t>
{
};

TEST_P(CoreLockStepSelectionTest, PartingWhileAPreampPlaysLeavesEverySampleAsTwoCoresMakeIt)
{
    const std::size_t k = GetParam();
    const std::size_t before = (k + 5) % preampTable.size();
    choose(Keys::preampModel, preampTable[before].name);
    playSameTurningKnobs(10, maximumBlockSize, false);
    choose(Keys::preampModel, preampTable[k].name);
    choose(Keys::tonestackModel, tonestackTable[k % tonestackTable.size()].name);
    choose(Keys::powerampTubes, powerTubeTable[k % powerTubeTable.size()]);
    playSameTurningKnobs(15, maximumBlockSize, false);
    ASSERT_TRUE(inLockStep());

    playDiffering(4, maximumBlockSize);
    ASSERT_FALSE(inLockStep());
    playDiffering(10, maximumBlockSize);
    choose(Keys::preampModel, preampTable[before].name);
    playDiffering(10, maximumBlockSize);
    playSameTurningKnobs(10, maximumBlockSize);
}

INSTANTIATE_TEST_SUITE_P(EveryPreamp, CoreLockStepSelectionTest, testing::Range<std::size_t>(0, preampTable.size()));

} // namespace
