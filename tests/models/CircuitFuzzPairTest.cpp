#include "models/pedals/CircuitFuzzPedal.h"

#include "ModelSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace Ferrox;
using namespace Ferrox::test;

constexpr float rate = 96000.0f;
constexpr int blockSize = 64;

/** The two channels' fuzzes as a lock-step pair beside two pedals that know nothing of each other, driven with
    the same calls. */
struct FuzzPairFixture
{
    FuzzPairFixture()
        : paired(CircuitFuzzPedal::makeChannelPair(rate))
    {
        for (auto& pedal : alone)
            pedal = std::make_unique<CircuitFuzzPedal>(rate);
        forEach([](CircuitFuzzPedal& p) { p.setMaximumBlockSize(blockSize); });
        setKnob(0, 1.0f); // on
        setKnob(2, 0.9f); // sustain
        forEach([](CircuitFuzzPedal& p) { p.reset(); });
    }

    template <typename Function>
    void forEach(Function&& function)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            function(*paired[static_cast<std::size_t>(ch)]);
            function(*alone[static_cast<std::size_t>(ch)]);
        }
    }

    void setKnob(int index, float value)
    {
        forEach([=](CircuitFuzzPedal& p) { p.setParameter(index, value); });
    }

    /** One block per channel, left first as the chain runs them; false when a paired output differs in a bit. */
    bool runBlock(const double* left, const double* right)
    {
        const double* in[] = { left, right };
        bool same = true;
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            std::array<double, blockSize> fromPair {}, fromAlone {};
            paired[ch]->processBlock(in[ch], fromPair.data(), blockSize);
            alone[ch]->processBlock(in[ch], fromAlone.data(), blockSize);
            same = same && std::memcmp(fromPair.data(), fromAlone.data(), sizeof(fromPair)) == 0;
        }
        return same;
    }

    std::array<std::unique_ptr<CircuitFuzzPedal>, 2> paired;
    std::array<std::unique_ptr<CircuitFuzzPedal>, 2> alone;
};

TEST(CircuitFuzzPair, MonoStereoAndMonoAgainMatchTwoLonePedalsBitForBit)
{
    FuzzPairFixture pair;
    ASSERT_TRUE(pair.paired[0]->isInLockStep());

    const auto guitar = sine(200 * blockSize, 146.8, rate, 0.4);
    const auto other = sine(200 * blockSize, 233.1, rate, 0.3);
    int block = 0;
    const auto run = [&](int count, bool stereo)
    {
        for (int b = 0; b < count; ++b, ++block)
        {
            const double* left = guitar.data() + block * blockSize;
            const double* right = stereo ? other.data() + block * blockSize : left;
            AllocationCounter counter;
            ASSERT_TRUE(pair.runBlock(left, right)) << "block " << block;
            EXPECT_EQ(counter.getNumAllocations(), 0);
        }
    };

    run(10, false);
    pair.setKnob(3, 0.2f); // clip: circuit components, applied at the next block
    pair.setKnob(8, 0.7f); // loudness: a new tone cascade through the hand-over
    run(10, false);
    pair.setKnob(5, 0.9f); // voice: moves the roots far enough for a crossfade, still running when the channels part
    run(3, false);
    EXPECT_TRUE(pair.paired[1]->isInLockStep());

    run(10, true);
    EXPECT_FALSE(pair.paired[0]->isInLockStep());
    pair.setKnob(4, 0.8f); // crunch
    run(5, true);

    // Mono again: both fuzzes keep their own histories and run by themselves.
    run(10, false);
    pair.setKnob(0, 0.0f);
    run(2, false);
    pair.setKnob(0, 1.0f);
    run(5, false);

    // A joint reset leaves part of each history (the input section), so the pair stays apart, still exact.
    pair.forEach([](CircuitFuzzPedal& p) { p.reset(); });
    run(10, false);
}

TEST(CircuitFuzzPair, OnlyLeftBlocksOrALeftOnlyResetPartThePairExactly)
{
    FuzzPairFixture pair;
    const auto guitar = sine(40 * blockSize, 110.0, rate, 0.5);
    const double* x = guitar.data();

    ASSERT_TRUE(pair.runBlock(x, x));
    // Two left blocks in a row (a chain running its left channel only): the right model did not move.
    std::array<double, blockSize> scratch {};
    pair.paired[0]->processBlock(x + blockSize, scratch.data(), blockSize);
    pair.alone[0]->processBlock(x + blockSize, scratch.data(), blockSize);
    EXPECT_TRUE(pair.paired[0]->isInLockStep());
    ASSERT_TRUE(pair.runBlock(x + 2 * blockSize, x + 2 * blockSize));
    EXPECT_FALSE(pair.paired[0]->isInLockStep());
    for (int b = 3; b < 10; ++b)
        ASSERT_TRUE(pair.runBlock(x + b * blockSize, x + b * blockSize)) << "block " << b;

    // A fresh pair whose left pedal alone is reset mid-run.
    FuzzPairFixture resetLeft;
    for (int b = 0; b < 5; ++b)
        ASSERT_TRUE(resetLeft.runBlock(x + b * blockSize, x + b * blockSize));
    resetLeft.paired[0]->reset();
    resetLeft.alone[0]->reset();
    EXPECT_FALSE(resetLeft.paired[0]->isInLockStep());
    for (int b = 5; b < 15; ++b)
        ASSERT_TRUE(resetLeft.runBlock(x + b * blockSize, x + b * blockSize)) << "block " << b;
}

} // namespace
