/*
 * Puts four reverb set-ups, three algorithms of MultiReverb and one SpaceReverbV1, through a
 * shared parameterised suite, then checks each class on its own. The shared tests handle a reverb
 * through the Processor base class: a row of reverbRows builds it, EveryReverb::make prepares it
 * with a rate and a block size, and process picks the entry point that fits a layout. Signals are
 * processed in place, so a test that needs its input afterwards keeps a copy. Where a single-class
 * test changes a parameter and then looks into an engine, it processes a block in between, because
 * that is when the engines take the change over.
 */
#include "effects/reverb/MultiReverb.h"
#include "effects/reverb/SpaceReverbV1.h"

#include "effects/ReverbTestSignals.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace Ferrox;
using Processor = ProgrammableSpecializedAudioProcessor<double>;

enum class Layout
{
    mono,
    monoToStereo,
    stereo
};

/** One block through the processor's public entry of a layout, in place. */
void process(Processor& p, Layout layout, std::vector<double>& l, std::vector<double>& r, int from, int n)
{
    // Both pointers are formed for every layout, so r has to reach as far as l even for mono,
    // where it is never handed on.
    double* left = l.data() + from;
    double* right = r.data() + from;
    switch (layout)
    {
        case Layout::mono:
            p.process(left, left, n);
            break;
        case Layout::monoToStereo:
            // The left buffer serves as input and left output at once. What r held before is not
            // passed as input here, so callers can hand in zeros.
            p.processMonoToStereo(left, left, right, n);
            break;
        case Layout::stereo:
            p.processStereo(left, right, left, right, n);
            break;
    }
}

void processInBlocks(Processor& p, Layout layout, std::vector<double>& l, std::vector<double>& r, int block = 128)
{
    // The last block takes what is left: 44100 samples in blocks of 128 give 344 full blocks and
    // one of 68.
    for (int at = 0; at < int(l.size()); at += block)
        process(p, layout, l, r, at, std::min(block, int(l.size()) - at));
}

struct ReverbRow
{
    const char* name;
    // Gives a new, independent processor at each call, with neither setSampleRate nor
    // setMaximumBlockSize called yet. The test for unprepared processing relies on that and
    // bypasses the fixture's make.
    std::function<std::unique_ptr<Processor>()> make;
    // The tests see only the base class while each reverb class has its own indices, so the row
    // carries the two they need.
    int statusIndex;
    int tailIndex;
};

std::unique_ptr<Processor> makeMulti(float algorithm)
{
    auto reverb = std::make_unique<MultiReverb>("Reverb", 44100.0f);
    // The value is the normalised parameter, not an algorithm number: 0, 0.5 and 1 select
    // algorithms 0, 1 and 2, since 0.5 x 3 = 1.5 truncates to 1.
    reverb->setParameterValue(MultiReverb::algorithmParameter, algorithm);
    return reverb;
}

const ReverbRow reverbRows[] = {
    { "LongPlate", [] { return makeMulti(0.0f); }, MultiReverb::statusParameter, MultiReverb::tailSpilloverParameter },
    { "Plate", [] { return makeMulti(0.5f); }, MultiReverb::statusParameter, MultiReverb::tailSpilloverParameter },
    { "Hall", [] { return makeMulti(1.0f); }, MultiReverb::statusParameter, MultiReverb::tailSpilloverParameter },
    { "Space", [] { return std::make_unique<SpaceReverbV1>("Space", 44100.0f); }, SpaceReverbV1::statusParameter,
      SpaceReverbV1::tailSpilloverParameter },
};

class EveryReverb : public testing::TestWithParam<ReverbRow>
{
protected:
    // Builds the row's processor and sets the rate before the block size. Two calls give two
    // separate instances, which lets a test compare them side by side.
    std::unique_ptr<Processor> make(float rate = 44100.0f, int blockSize = 128)
    {
        auto p = GetParam().make();
        p->setSampleRate(rate);
        p->setMaximumBlockSize(blockSize);
        return p;
    }
};

TEST_P(EveryReverb, ImpulseResponseIsFiniteDecayingAndStereo)
{
    auto p = make();
    // With the dry level at 0 the buffers hold the reverb alone; otherwise the impulse itself
    // would count in the early energy. The index is looked up by name because it belongs to the
    // class behind the row.
    p->setParameterValue(p->indexOfParameter("Dry Level"), 0.0f);
    constexpr int n = 44100 * 8;
    auto l = test::makeImpulse(n);
    std::vector<double> r(n);
    processInBlocks(*p, Layout::monoToStereo, l, r);
    ASSERT_TRUE(test::allFinite(l) && test::allFinite(r));
    const double early = test::energy(l, 0, 44100) + test::energy(r, 0, 44100);
    ASSERT_GT(early, 0.0);
    // The last of the eight seconds must hold less than a thousandth of the energy of the first,
    // both channels added.
    EXPECT_LT(test::energy(l, 7 * 44100, 44100) + test::energy(r, 7 * 44100, 44100), early * 1e-3);
    EXPECT_LT(test::correlation(l, r), 0.9) << "the two outputs are decorrelated";
}

/** Switches p off with spillover on and runs 10 ms blocks of noise until the tail ends; returns the number
    of blocks and checks that the dry signal passes with the tail over it, then bypassed. */
int ringOut(Processor& p, int statusIndex)
{
    // The caller must have turned spillover on and played some signal first: the next line expects
    // a tail to start, and the sum below has to end above zero.
    p.setParameterValue(statusIndex, 0.0f);
    EXPECT_EQ(p.getProcessingState(), AudioProcessor::RingingOut);
    // 441 samples are 10 ms at 44100 Hz, so the returned count is only meaningful at that rate.
    // The block is also longer than the 128 samples announced by the fixture's make, which makes
    // the tail run through oversized blocks.
    constexpr int block = 441;
    const auto input = test::makeNoise(block, 0.25, 77u);
    double tail = 0.0;
    int blocks = 0;
    // The cap of 4000 blocks, 40 s, keeps a tail that never ends from hanging the test; the state
    // check after the loop then fails instead.
    while (p.getProcessingState() == AudioProcessor::RingingOut && blocks < 4000)
    {
        // Each round starts from a fresh copy because the block is processed in place, while input
        // stays untouched as the dry reference.
        std::vector<double> x = input, unused(block);
        process(p, Layout::mono, x, unused, 0, block);
        // Subtracting the input leaves what the reverb adds to the dry signal. The sum runs over
        // all blocks, so late blocks may already be silent.
        for (int i = 0; i < block; ++i)
            tail += std::abs(x[size_t(i)] - input[size_t(i)]);
        ++blocks;
    }
    EXPECT_GT(tail, 0.0);
    EXPECT_EQ(p.getProcessingState(), AudioProcessor::Bypassed);

    // Once bypassed, a block must come out equal to its input in every sample, hence the exact
    // comparison of whole vectors.
    std::vector<double> x = input, unused(block);
    process(p, Layout::mono, x, unused, 0, block);
    EXPECT_EQ(x, input) << "bypassed";
    return blocks;
}

TEST_P(EveryReverb, SwitchedOffWithSpilloverRingsThirtySecondsOverTheDryThenBypasses)
{
    auto p = make();
    // Spillover has to be set before ringOut switches the status off, since the switch decides
    // between ringing out and bypassing.
    p->setParameterValue(GetParam().tailIndex, 1.0f);
    // One second of noise fills the reverb, so there is a tail to ring. The expected count follows
    // from 30 x 44100 / 441 = 3000.
    std::vector<double> l = test::makeNoise(44100), r(l.size());
    processInBlocks(*p, Layout::mono, l, r);
    // 30 s of 10 ms blocks (one more where the length in samples rounds up).
    EXPECT_NEAR(ringOut(*p, GetParam().statusIndex), 3000, 1);
}

TEST_P(EveryReverb, SwitchedOffWithoutSpilloverBypassesAndClearsAtOnce)
{
    auto p = make();
    std::vector<double> l = test::makeNoise(44100), r(l.size());
    processInBlocks(*p, Layout::stereo, l, r);
    // Spillover is not touched in this test, so it also requires that parameter to be off by
    // default.
    p->setParameterValue(GetParam().statusIndex, 0.0f);
    EXPECT_EQ(p->getProcessingState(), AudioProcessor::Bypassed);
    p->setParameterValue(GetParam().statusIndex, 1.0f);

    // Zeros go in after switching on again, so anything that comes out would be a remainder of the
    // earlier noise. The sum is compared with exactly 0.0, without a tolerance.
    std::vector<double> zl(44100, 0.0), zr(44100, 0.0);
    processInBlocks(*p, Layout::stereo, zl, zr);
    EXPECT_EQ(test::energy(zl, 0, 44100) + test::energy(zr, 0, 44100), 0.0) << "re-activated silent";
}

/** Resets one after another, and for the multi reverb across its algorithms (each engine cleared only when it
    played since): every reset is followed by exact silence. */
TEST_P(EveryReverb, EveryResetLeavesSilenceWhateverPlayedSinceTheLastOne)
{
    auto p = make();
    // Null for the space reverb, which then goes through the same rounds with a single engine.
    auto* multi = dynamic_cast<MultiReverb*>(p.get());
    // Returns the energy of 0.2 s of output from zero input straight after a reset; exact silence
    // gives 0.0.
    const auto silenceAfterReset = [&]
    {
        p->reset();
        std::vector<double> zl(8820, 0.0), zr(8820, 0.0);
        processInBlocks(*p, Layout::stereo, zl, zr);
        return test::energy(zl, 0, 8820) + test::energy(zr, 0, 8820);
    };
    const auto play = [&](std::uint32_t seed)
    {
        std::vector<double> l = test::makeNoise(8820, 0.5, seed), r = test::makeNoise(8820, 0.5, seed + 1u);
        processInBlocks(*p, Layout::stereo, l, r);
    };
    // Each round plays the algorithm left by the round before, then the one listed here. The Hall
    // row thus plays 2 and 0, 0 and 1, 1 and 2, then 2 and 0, returning to engines that earlier
    // resets have cleared.
    const float algorithms[] = { 0.0f, 0.5f, 1.0f, 0.0f };
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        play(std::uint32_t(10 + round));
        if (multi != nullptr) // a second engine plays before the reset
        {
            // The call must report success even when the value stays the same, as in round 0 of
            // the LongPlate row.
            ASSERT_TRUE(multi->setParameterValue(MultiReverb::algorithmParameter, algorithms[round]));
            // The new algorithm is taken over at the next block, so without this second play the
            // newly selected engine would still be empty at the reset.
            play(std::uint32_t(20 + round));
        }
        EXPECT_EQ(silenceAfterReset(), 0.0);
        EXPECT_EQ(silenceAfterReset(), 0.0) << "a second reset in a row";
    }
}

TEST_P(EveryReverb, ResetAfterANaNLeavesExactZerosInEveryLayout)
{
    for (Layout layout : { Layout::mono, Layout::monoToStereo, Layout::stereo })
    {
        // A new processor per layout keeps one layout's NaN from reaching the check of the next.
        auto p = make();
        std::vector<double> l = test::makeNoise(4410), r = test::makeNoise(4410, 0.5, 3u);
        // One NaN is enough: in a feedback path, every sum it enters becomes NaN too, so it would
        // never decay by itself.
        l[100] = std::numeric_limits<double>::quiet_NaN();
        processInBlocks(*p, layout, l, r);
        p->reset();
        // Three seconds of zeros give a NaN left far back in a delay line time to come out.
        std::vector<double> zl(44100 * 3, 0.0), zr(zl.size(), 0.0);
        processInBlocks(*p, layout, zl, zr);
        // NaN compares unequal to 0.0, so this catches it as well as any leftover signal. The
        // right channel is skipped for mono, which does not process it.
        for (size_t i = 0; i < zl.size(); ++i)
            ASSERT_TRUE(zl[i] == 0.0 && (layout == Layout::mono || zr[i] == 0.0)) << int(layout) << " at " << i;
    }
}

TEST_P(EveryReverb, StaysFiniteOnNoiseAtCommonRates)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (Layout layout : { Layout::mono, Layout::monoToStereo, Layout::stereo })
        {
            auto p = make(rate, 256);
            // One second at the rate under test, since the sample count is the rate itself.
            std::vector<double> l = test::makeNoise(int(rate), 1.0), r = test::makeNoise(int(rate), 1.0, 5u);
            processInBlocks(*p, layout, l, r, 256);
            ASSERT_TRUE(test::allFinite(l) && test::allFinite(r)) << rate << " layout " << int(layout);
        }
}

TEST_P(EveryReverb, BlocksLongerThanAnnouncedAreProcessedInChunks)
{
    // Unprepared (no block size yet, dry copies of 512) and prepared for 64: a 2000-sample block matches
    // the same signal cut into announced blocks.
    auto unprepared = GetParam().make();
    std::vector<double> a = test::makeNoise(2000), ar = test::makeNoise(2000, 0.5, 9u);
    process(*unprepared, Layout::stereo, a, ar, 0, 2000);
    EXPECT_TRUE(test::allFinite(a) && test::allFinite(ar));

    auto whole = make(44100.0f, 64);
    auto chunked = make(44100.0f, 64);
    std::vector<double> b = test::makeNoise(2000), br = test::makeNoise(2000, 0.5, 9u);
    std::vector<double> c = b, cr = br;
    process(*whole, Layout::stereo, b, br, 0, 2000);
    // The announced size of 64 is used for the cuts too: 2000 samples make 31 blocks and one of
    // 16. The results are compared exactly, so a long block must leave the same state behind as
    // its pieces.
    processInBlocks(*chunked, Layout::stereo, c, cr, 64);
    EXPECT_EQ(b, c);
    EXPECT_EQ(br, cr);
}

TEST_P(EveryReverb, ProcessingAndParameterChangesAllocateNothing)
{
    auto p = make();
    // Processor and buffers are built before the counter, so their own allocations are not
    // counted.
    std::vector<double> l = test::makeNoise(128), r(128);
    test::AllocationCounter counter;
    // The first and the last parameter are left alone; each one in between is changed and followed
    // by a block in two layouts, so work put off until processing is counted too.
    for (int index = 1; index < p->getNumParameters() - 1; ++index)
    {
        // Moves a value towards the middle and keeps it within 0 to 1: 0 becomes 0.05, 1 becomes
        // 0.95, and 0.5 stays where it is.
        p->setParameterValue(index, 0.9f * p->getParameterValue(index) + 0.05f);
        process(*p, Layout::monoToStereo, l, r, 0, 128);
        process(*p, Layout::stereo, l, r, 0, 128);
    }
    p->setTempo(90.0f);
    process(*p, Layout::mono, l, r, 0, 128);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

/** How many samples of two renders differ, and by how much at most. */
testing::AssertionResult sameSamples(const std::vector<double>& a, const std::vector<double>& b)
{
    int differing = 0;
    double largest = 0.0;
    // Only the common length is compared, and the length check below turns unequal sizes into a
    // failure. A NaN counts as differing even against another NaN, but leaves the largest
    // difference as it was.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
        {
            ++differing;
            largest = std::max(largest, std::abs(a[i] - b[i]));
        }
    if (differing == 0 && a.size() == b.size())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " of " << a.size() << " samples differ, by up to " << largest;
}

/** Moved to another rate after playing (a rate change and a reset, as a host's release and prepare do), a reverb
    plays as one prepared at that rate only, to the bit. The settings come before the first prepare, and a block
    takes them over at the rate it runs at; those a reverb lacks are skipped. */
TEST_P(EveryReverb, AtARateAfterAnotherPlaysAsOnePreparedThereOnly)
{
    constexpr int block = 512;
    // Stands for one full preparation. The reset comes last, so the run that follows starts from
    // cleared state at the new rate and block size.
    const auto prepare = [](Processor& p, float rate)
    {
        p.setSampleRate(rate);
        p.setMaximumBlockSize(block);
        p.reset();
    };
    const auto makeSet = []
    {
        auto p = GetParam().make();
        // The names cover both classes, and a negative index from indexOfParameter marks one that
        // this reverb does not have.
        for (const auto& [name, value] :
             { std::pair { "Pre Delay", 0.0f }, { "Time", 0.5f }, { "Damping", 0.3f }, { "Shim. Pre Delay", 0.5f } })
            if (const int index = p->indexOfParameter(name); index >= 0)
                p->setParameterValue(index, value);
        return p;
    };
    const auto play = [](Processor& p, float rate, std::uint32_t seed)
    {
        const int n = int(rate) / 2;
        std::vector<double> l = test::makeNoise(n, 0.3, seed), r = test::makeNoise(n, 0.3, seed + 1u);
        processInBlocks(p, Layout::stereo, l, r, block);
        // The right channel is appended to the left, so a single comparison covers both.
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    // The pairs go both up and down in rate, so lengths counted in samples have to grow in some
    // cases and shrink in another.
    for (const auto& [earlier, rate] :
         { std::pair { 22050.0f, 44100.0f }, { 48000.0f, 44100.0f }, { 44100.0f, 96000.0f } })
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz after " << earlier << " Hz");
        auto moved = makeSet();
        // The moved reverb is prepared and played at the earlier rate first, with a different
        // seed, so any state or length kept from there would show against the fresh one.
        prepare(*moved, earlier);
        (void)play(*moved, earlier, 1u);
        prepare(*moved, rate);
        auto fresh = makeSet();
        prepare(*fresh, rate);
        // Both play the same noise from seed 2 on separate instances, so the order in which the
        // two arguments are evaluated does not matter.
        EXPECT_TRUE(sameSamples(play(*moved, rate, 2u), play(*fresh, rate, 2u)));
    }
}

INSTANTIATE_TEST_SUITE_P(FourReverbs, EveryReverb, testing::ValuesIn(reverbRows), rowName);

//==============================================================================
TEST(MultiReverbTest, EverySpilloverTailRingsItsFullLength)
{
    MultiReverb reverb("Reverb", 44100.0f);
    reverb.setMaximumBlockSize(441);
    reverb.setParameterValue(MultiReverb::algorithmParameter, 0.5f);
    reverb.setParameterValue(MultiReverb::tailSpilloverParameter, 1.0f);
    // The second round shows that the length of the tail starts anew at each switch-off and is not
    // used up by the first. Spillover stays on throughout.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<double> l = test::makeNoise(4410), r(l.size());
        processInBlocks(reverb, Layout::mono, l, r);
        EXPECT_NEAR(ringOut(reverb, MultiReverb::statusParameter), 3000, 1) << "round " << round;
        reverb.setParameterValue(MultiReverb::statusParameter, 1.0f);
        EXPECT_EQ(reverb.getProcessingState(), AudioProcessor::Active);
    }
}

TEST(MultiReverbTest, LongerTimeRingsLongerForEveryAlgorithm)
{
    // Builds a new reverb for each setting, so no tail carries over between measurements. It is
    // fed an impulse with the dry level at 0, and only the left output is measured.
    auto decayIndex = [](float algorithm, float time)
    {
        MultiReverb reverb("Reverb", 44100.0f);
        reverb.setMaximumBlockSize(512);
        reverb.setParameterValue(MultiReverb::algorithmParameter, algorithm);
        reverb.setParameterValue(MultiReverb::timeParameter, time);
        reverb.setParameterValue(MultiReverb::dryLevelParameter, 0.0f);
        auto l = test::makeImpulse(44100 * 4);
        std::vector<double> r(l.size());
        processInBlocks(reverb, Layout::monoToStereo, l, r, 512);
        return test::energyDecayIndex(l, 1e-3);
    };
    int full[3];
    for (int i = 0; i < 3; ++i)
    {
        // Gives 0, 0.5 and 1, the values for algorithms 0, 1 and 2. The full-time results are kept
        // to compare the algorithms with each other afterwards.
        const float algorithm = 0.5f * float(i);
        full[i] = decayIndex(algorithm, 1.0f);
        EXPECT_LT(decayIndex(algorithm, 0.0f), full[i]) << "algorithm " << i;
    }
    // The hall at full time rings longest.
    EXPECT_GT(full[2], full[0]);
    EXPECT_GT(full[2], full[1]);
}

TEST(MultiReverbTest, AlgorithmTruncatesThreeTimesTheValueAndHoldsTheLast)
{
    struct Case
    {
        float x;
        int algorithm;
    };
    MultiReverb reverb("Reverb", 44100.0f);
    std::vector<double> l(16, 0.0);
    // The values sit on both sides of each third: 3 x 0.3333 = 0.9999 gives 0 and 3 x 0.34 = 1.02
    // gives 1. At 1.0 the product is 3, which is held at 2.
    for (auto [x, expected] :
         { Case { 0.0f, 0 }, { 0.3333f, 0 }, { 0.34f, 1 }, { 0.6666f, 1 }, { 0.67f, 2 }, { 1.0f, 2 } })
    {
        reverb.setParameterValue(MultiReverb::algorithmParameter, x);
        reverb.process(l.data(), l.data(), 16); // changes reach the engines at the next block
        EXPECT_EQ(reverb.getAlgorithm(), expected) << x;
        EXPECT_EQ(MultiReverb::algorithmFor(x), expected) << x;
    }
}

TEST(MultiReverbTest, DefaultsAddHalfTheFilteredTankPairToTheInput)
{
    MultiReverb reverb("Reverb", 44100.0f);
    reverb.setMaximumBlockSize(128);

    // The expected signal is built by hand from a bare tank and a frame. The tank gives wet signal
    // only, because the dry part is added by the frame's mix.
    DattorroReverb<double> tank(44100.0f);
    tank.setParameter(DattorroReverb<double>::dryLevelType, 0.0);
    tank.setParameter(DattorroReverb<double>::wetLevelType, 1.0);
    tank.setParameter(DattorroReverb<double>::preDelayType, 0.0);
    ReverbFrame frame;
    frame.setMaximumBlockSize(128);
    frame.setHighPassFrequency(20.0f);
    frame.setLowPassFrequency(22050.0f);

    const auto x = test::makeNoise(20000);
    std::vector<double> y = x, unused(x.size()), expected(x.size());
    processInBlocks(reverb, Layout::mono, y, unused);
    for (int at = 0; at < int(x.size()); at += 128)
    {
        const int n = std::min(128, int(x.size()) - at);
        // The undelayed input goes into the dry copy before the mix: filterAndMix is handed only
        // the tank's output, so the dry signal has to be waiting in the frame. The blocks are cut
        // at the same places as in processInBlocks.
        std::copy_n(x.data() + at, n, frame.getDryCopy(0));
        frame.delay(0, x.data() + at, expected.data() + at, n);
        tank.processMono(expected.data() + at, expected.data() + at, n);
        frame.filterAndMix(0, 0, expected.data() + at, n, 0.5, 1.0);
    }
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1e-12) << i;
    EXPECT_FALSE(reverb.getTankPair().isFading()) << "the defaults reached both tanks without a fade";
}

TEST(MultiReverbTest, PlateOnTwoChannelsRunsItsOneToTwoFormOnTheMeanOfTheSides)
{
    MultiReverb stereo("Reverb", 44100.0f), split("Reverb", 44100.0f);
    for (auto* reverb : { &stereo, &split })
    {
        reverb->setMaximumBlockSize(128);
        reverb->setParameterValue(MultiReverb::algorithmParameter, 0.5f);
    }
    // Both sides carry the same signal, so their mean is x itself, exactly what the one-to-two
    // form gets. That is why the outputs can be compared without a tolerance.
    const auto x = test::makeNoise(8000);
    std::vector<double> l = x, r = x, ml = x, mr(x.size());
    processInBlocks(stereo, Layout::stereo, l, r);
    processInBlocks(split, Layout::monoToStereo, ml, mr);
    EXPECT_EQ(l, ml);
    EXPECT_EQ(r, mr);
    // Equal outputs would also come from a plate that adds nothing, so the second half must hold
    // over 1 % more energy than the input.
    EXPECT_GT(test::energy(l, 4000, 4000), 1.01 * test::energy(x, 4000, 4000)) << "the plate is heard";
}

TEST(MultiReverbTest, TimeDrivesTankAndPlateSizeAndTheHallMultiplier)
{
    MultiReverb reverb("Reverb", 44100.0f);
    std::vector<double> l(16, 0.0);
    // The hall multiplier is not linear in the value: halfway gives 2.2, not the 2.0 midway
    // between 1.0 and 3.0. The plate size is linear, with 0.55 at 0.5. Both are read without
    // selecting either engine, so the setting has to reach engines that are not playing.
    for (auto [x, multiplier] : { std::pair { 0.0f, 1.0 }, { 0.5f, 2.2 }, { 1.0f, 3.0 } })
    {
        reverb.setParameterValue(MultiReverb::timeParameter, x);
        reverb.process(l.data(), l.data(), 16);
        EXPECT_NEAR(reverb.getHall().getDecayMultiplier(), multiplier, 1e-6) << x;
        EXPECT_NEAR(reverb.getPlate().getSize(), 0.1 + 0.9 * x, 1e-6) << x;
    }
}

TEST(MultiReverbTest, PreDelayFadesThePairOnlyWhenItsAlgorithmRuns)
{
    MultiReverb reverb("Reverb", 44100.0f);
    reverb.setMaximumBlockSize(128);
    std::vector<double> l(128, 0.1);

    reverb.setParameterValue(MultiReverb::preDelayParameter, 0.25f); // 50 ms
    reverb.process(l.data(), l.data(), 128);
    EXPECT_TRUE(reverb.getTankPair().isFading());
    // Half a second at 44100 Hz.
    EXPECT_EQ(reverb.getTankPair().getFadeLength(), 22050);

    reverb.setParameterValue(MultiReverb::algorithmParameter, 0.5f);
    reverb.setParameterValue(MultiReverb::preDelayParameter, 0.5f); // 100 ms
    reverb.process(l.data(), l.data(), 128);
    EXPECT_EQ(reverb.getPlate().getPreDelaySamples(), 4410) << "the selected engine changes at once";
    EXPECT_EQ(reverb.getHall().getPreDelaySamples(), 4410);
    const int position = reverb.getTankPair().getFadePosition();
    // 400 blocks of 128 are 51200 samples, more than twice the fade length, so a pair that were
    // still run would have finished by now.
    for (int i = 0; i < 400; ++i)
        reverb.process(l.data(), l.data(), 128);
    EXPECT_EQ(reverb.getTankPair().getFadePosition(), position) << "the pair is not run";

    reverb.setParameterValue(MultiReverb::algorithmParameter, 0.0f);
    // The fade goes on from the position it was held at, since only processing with this algorithm
    // selected moves it.
    while (reverb.getTankPair().isFading())
        reverb.process(l.data(), l.data(), 128);
    // The fade that was held had 50 ms as its target; the 100 ms set meanwhile must not alter it
    // and waits for the following block.
    EXPECT_EQ(reverb.getTankPair().getParameter(DattorroReverb<double>::preDelayType), 50.0);
    reverb.process(l.data(), l.data(), 128);
    EXPECT_TRUE(reverb.getTankPair().isFading()) << "the change kept waiting starts the next fade";
    EXPECT_EQ(reverb.getTankPair().getStandby().getParameter(DattorroReverb<double>::preDelayType), 100.0);
}

TEST(MultiReverbTest, RateChangeKeepsFadeAndFilterSettings)
{
    MultiReverb reverb("Reverb", 44100.0f);
    // Set before the rate change but not processed until after it, so the frequency must not be
    // lost or scaled with the rate.
    reverb.setParameterValue(MultiReverb::hpfFrequencyParameter, 1.0f);
    reverb.setSampleRate(48000.0f);
    std::vector<double> l(16, 0.0);
    reverb.process(l.data(), l.data(), 16);
    // The fade keeps its duration of half a second: 22050 x 48000 / 44100 = 24000.
    EXPECT_EQ(reverb.getTankPair().getFadeLength(), 24000);
    EXPECT_EQ(reverb.getFrame().getHighPass(1).getSampleRate(), 48000.0f);
    EXPECT_EQ(reverb.getFrame().getHighPass(1).getFrequency(), 1000.0f);
    EXPECT_EQ(reverb.getFrame().getInputDelay(0).getModulationRange(), 10); // ceil(48000 x 0.2 / 1000)
}

//==============================================================================
TEST(SpaceReverbV1Test, DefaultsReachTheEngine)
{
    // No block is processed here, so the constructor alone must bring the defaults to the engine.
    SpaceReverbV1 reverb("Space", 44100.0f);
    EXPECT_DOUBLE_EQ(reverb.getWetLevel(), 1.0);
    EXPECT_DOUBLE_EQ(reverb.getDryLevel(), 1.0);
    auto& engine = reverb.getEngine();
    EXPECT_NEAR(engine.getPreDelayMs(), 20.0, 1e-5);
    EXPECT_NEAR(engine.getInputFilter(0).getB(), 0.999, 1e-6);
    EXPECT_NEAR(engine.getDecayMultiplier(), 1.1696, 1e-5);
    EXPECT_EQ(engine.getOutputNodeMode(), 0);
    // The window is half a second for the first shifter and 0.45 s for the second, rounded up to
    // whole samples.
    EXPECT_EQ(engine.getShifter(0).getWindow(), int(std::ceil(44100.0 * 0.5)));
    EXPECT_EQ(engine.getShifter(1).getWindow(), int(std::ceil(44100.0 * 0.45)));
    EXPECT_NEAR(engine.getShimmerFactor(), 0.25, 1e-7);
}

TEST(SpaceReverbV1Test, OutputNodesShimmerModeAndWindowFollowTheirParameters)
{
    SpaceReverbV1 reverb("Space", 44100.0f);
    std::vector<double> l(16, 0.0);
    auto set = [&](int index, float x)
    {
        reverb.setParameterValue(index, x);
        reverb.process(l.data(), l.data(), 16);
    };
    set(SpaceReverbV1::outputNodesParameter, 0.49f);
    EXPECT_EQ(reverb.getEngine().getOutputNodeMode(), 0);
    set(SpaceReverbV1::outputNodesParameter, 0.5f);
    EXPECT_EQ(reverb.getEngine().getOutputNodeMode(), 1);
    set(SpaceReverbV1::shimmerModeParameter, 1.0f);
    EXPECT_EQ(reverb.getEngine().getShifter(0).getSpeed(), -2.0);
    EXPECT_EQ(reverb.getEngine().getShifter(1).getSpeed(), -1.0);
    set(SpaceReverbV1::shimmerPreDelayParameter, 0.0f);
    // At 0 both windows stop at 128 samples instead of shrinking to nothing, and the 0.5 to 0.45
    // ratio of the defaults no longer applies.
    EXPECT_EQ(reverb.getEngine().getShifter(0).getWindow(), 128);
    EXPECT_EQ(reverb.getEngine().getShifter(1).getWindow(), 128);
}

TEST(SpaceReverbV1Test, WithoutWetTheOutputIsTheInputThroughTheInputDelay)
{
    SpaceReverbV1 reverb("Space", 44100.0f);
    reverb.setMaximumBlockSize(128);
    reverb.setParameterValue(SpaceReverbV1::wetLevelParameter, 0.0f);
    // Full modulation depth makes the input delay audible; the dry level stays at its default of
    // 1.0, so the output should be the delayed input alone.
    reverb.setParameterValue(SpaceReverbV1::preModulationDepthParameter, 1.0f);
    reverb.setParameterValue(SpaceReverbV1::preModulationRateParameter, 0.5f);
    ReverbFrame frame;
    frame.setModulationDepth(1.0f);
    frame.setModulationRate(0.5f);

    const auto x = test::makeNoise(10000);
    std::vector<double> y = x, unused(x.size()), expected(x.size());
    processInBlocks(reverb, Layout::mono, y, unused);
    // The reference runs in one call and the reverb in blocks of 128, so the delay must not depend
    // on how the signal is cut.
    frame.delay(0, x.data(), expected.data(), int(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1e-12) << i;
    // Confirms that the delay changed the signal; a comparison of two plain copies would prove
    // nothing.
    EXPECT_NE(y, x);
}

} // namespace
