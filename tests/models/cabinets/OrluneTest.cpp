/*
 * Tests the cabinet with a movable microphone by playing sines through it and changing its
 * parameters between blocks. The fixture's run() plays a signal block by block, hands each block
 * start to a callback that may move the microphone, and can count the allocations made in
 * process(). The result is then compared with its own steady state, with the input, or with a
 * second engine that was placed at the final position before playing. These comparisons start late
 * enough for the fades to be over.
 */
#include "models/cabinets/Orlune.h"
#include "models/cabinets/BuiltInMicrophoneSet.h"

#include "CabinetSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;

struct OrluneFixture : testing::Test
{
    static constexpr int block = 128;

    // The default argument lets TEST_F build the fixture without arguments. The engine is made at
    // 44100 Hz and then switched, so the fixture's engine has always been through a rate change.
    explicit OrluneFixture(float rate = 48000.0f)
        : orlune(BuiltInMicrophoneSet::makeHandler(), 44100.0f)
    {
        orlune.setSampleRate(rate);
        orlune.setMaximumBlockSize(block);
    }

    // Processes x in blocks, calling between(block start) before each block.
    template <typename Between>
    std::vector<float> run(Orlune& engine, const std::vector<float>& x, Between&& between, int* allocations = nullptr)
    {
        std::vector<float> y(x.size());
        // Only whole blocks are played and a remainder would stay zero in y, so the tests use
        // signal lengths that are multiples of 128.
        for (int start = 0; start + block <= int(x.size()); start += block)
        {
            // Called before the counter is made, so allocations by a parameter change are not
            // charged to process().
            between(start);
            test::AllocationCounter counter;
            engine.process(x.data() + start, y.data() + start, block);
            if (allocations != nullptr)
                *allocations += int(counter.getNumAllocations());
        }
        return y;
    }

    // Compares y from `from` on with the output of an engine set to the position before it played x.
    void expectPlayedAsPlacedAt(const std::vector<float>& y, const std::vector<float>& x, float px, float py, float pz,
                                int from)
    {
        Orlune placed(BuiltInMicrophoneSet::makeHandler(), 44100.0f);
        placed.setSampleRate(48000.0f);
        placed.setMaximumBlockSize(block);
        (void)placed.setParameterValue(Orlune::xParameter, px);
        (void)placed.setParameterValue(Orlune::yParameter, py);
        (void)placed.setParameterValue(Orlune::zParameter, pz);
        const auto expected = run(placed, x, [](int) {});
        double difference = 0.0, level = 0.0;
        for (size_t i = size_t(from); i < x.size(); ++i)
        {
            difference = std::max(difference, std::abs(double(y[i]) - double(expected[i])));
            level = std::max(level, std::abs(double(expected[i])));
        }
        // The tolerance grows with a level above 1 but does not shrink below 1.0e-4. The level
        // check after it keeps two silent outputs from passing as equal.
        EXPECT_LT(difference, 1.0e-4 * std::max(1.0, level));
        EXPECT_GT(level, 0.01);
    }

    Orlune orlune;
};

TEST_F(OrluneFixture, CrossfadeLastsTwoHundredMillisecondsAtEveryRate)
{
    Orlune at44(BuiltInMicrophoneSet::makeHandler(), 44100.0f);
    // 0.2 x 44100 = 8820 and 0.2 x 48000 = 9600, so the length has to be worked out again whenever
    // the rate changes.
    EXPECT_EQ(at44.getCrossfader().getFadeLength(), 8820);
    at44.setSampleRate(48000.0f);
    EXPECT_EQ(at44.getCrossfader().getFadeLength(), 9600);
    EXPECT_EQ(orlune.getCrossfader().getFadeLength(), 9600);
}

TEST_F(OrluneFixture, AMicrophoneMoveFadesToTheNewPositionWithoutAllocatingOrClicking)
{
    const auto x = test::sineWave(48000, 220.0f, 48000.0f);
    int allocations = 0;
    const int moveAt = 9600;
    const auto y = run(
        orlune, x,
        [&](int start)
        {
            if (start == moveAt)
            {
                EXPECT_TRUE(orlune.setParameterValue(Orlune::xParameter, 0.9f));
            }
            // One block after the move the fade must be under way; a jump straight to the new
            // response would fail here.
            if (start == moveAt + block)
            {
                EXPECT_TRUE(orlune.getCrossfader().isFading());
            }
        },
        &allocations);
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(orlune.getCrossfader().isFading());

    // No step between two samples larger than the signal's own, before, during or after the fade.
    const double ownStep = std::max(test::largestStep(y, 4800, moveAt), test::largestStep(y, 24000, int(y.size())));
    EXPECT_LE(test::largestStep(y, moveAt, 24000), ownStep * 1.05);

    // After the fade, the output is that of an engine placed there from the start.
    expectPlayedAsPlacedAt(y, x, 0.9f, 0.5f, 0.0f, 30000);
}

TEST_F(OrluneFixture, MovesWhileAFadeRunsArriveWhenItEnds)
{
    const auto x = test::sineWave(4 * 9600, 330.0f, 48000.0f);
    const auto y = run(orlune, x,
                       [&](int start)
                       {
                           if (start == 1280)
                               (void)orlune.setParameterValue(Orlune::xParameter, 0.2f);
                           if (start == 2560)
                           {
                               EXPECT_TRUE(orlune.getCrossfader().isFading());
                               (void)orlune.setParameterValue(Orlune::yParameter, 0.8f);
                               (void)orlune.setParameterValue(Orlune::zParameter, 1.0f);
                           }
                           // The first fade runs from 1280 to about 10880. Two blocks later, at
                           // 11136, the moves made at 2560 must be fading in turn, and that fade
                           // ends by about 20736, well before the comparison starts at 28800.
                           if (start == 1280 + 9600 + 2 * block)
                           {
                               EXPECT_TRUE(orlune.getCrossfader().isFading()) << "the waiting move fades next";
                           }
                       });
    expectPlayedAsPlacedAt(y, x, 0.2f, 0.8f, 1.0f, 3 * 9600);
}

TEST_F(OrluneFixture, StatusOffBypassesRatherThanSilences)
{
    (void)orlune.setParameterValue(Orlune::statusParameter, 0.0f);
    const auto x = test::sineWave(1024, 440.0f, 48000.0f);
    const auto y = run(orlune, x, [](int) {});
    // Exact equality: the bypass has to hand the input on unchanged, with no filtering or gain.
    EXPECT_EQ(y, x);
}

TEST_F(OrluneFixture, PhaseInvertsAndLevelScales)
{
    const auto x = test::sineWave(4096, 440.0f, 48000.0f);
    const auto plain = run(orlune, x, [](int) {});
    // Clears the state of the first run, so that the two outputs can be compared from sample 0.
    orlune.reset();
    (void)orlune.setParameterValue(Orlune::phaseParameter, 1.0f);
    (void)orlune.setParameterValue(Orlune::levelParameter, 0.75f); // +9 dB
    const auto changed = run(orlune, x, [](int) {});
    const float gain = std::pow(10.0f, 9.0f / 20.0f);
    // 9 dB is a gain of about 2.82, and the minus sign is the inverted phase. Both must hold from
    // the first sample on, so a gradual change would fail.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(changed[i], -gain * plain[i], 1.0e-4f) << i;
}

} // namespace
