/*
 * Stresses the reverbs from two threads: a writer thread changes parameters while the test's own
 * thread plays the part of the audio callback and renders blocks. One test drives a crossfading
 * pair of plate engines and checks that the last published values survive; the other two run whole
 * reverbs through a shared helper that also counts heap allocations. The threads share just the
 * reverb and a few atomics, and results are asserted after the writer has been joined.
 */
#include "effects/reverb/DattorroReverb.h"
#include "effects/reverb/MultiReverb.h"
#include "effects/reverb/ReverbEngineCrossfader.h"
#include "effects/reverb/SpaceReverbV1.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox;
using Engine = DattorroReverb<double>;
using Pair = ReverbEngineCrossfader<Engine, double>;

TEST(ReverbThreadTest, PlatePairChangesDuringFadesAndTwicePerBlockAreHandedOverSafely)
{
    Pair pair(std::make_unique<Engine>(44100.0f), std::make_unique<Engine>(44100.0f), 2000, 1);
    // Both parameters are added before the second thread exists, so the writer thread has nothing
    // left to do but set values.
    pair.getOrAddParameterChange(Engine::preDelayType);
    pair.getOrAddParameterChange(Engine::sizeType);
    pair.setMaximumBlockSize(64);

    constexpr int numChanges = 400;
    std::atomic<int> published { 0 };
    std::thread writer(
        [&]
        {
            for (int i = 1; i <= numChanges; ++i)
            {
                pair.setParameter(Engine::preDelayType, 5.0 + i % 50);
                pair.setParameter(Engine::sizeType, 0.3 + 0.001 * i); // two changes before the next block
                published = i;
                std::this_thread::yield();
            }
        });

    std::vector<double> l(64), r(64);
    bool finite = true;
    int blocks = 0;
    // The loop goes on while changes are outstanding, a fade is running or fewer than ten blocks
    // were rendered, so a writer that finishes first still leaves blocks to check.
    while (published.load() < numChanges || pair.isFading() || blocks < 10)
    {
        for (auto& s : l)
            s = 0.1;
        pair.processMonoToStereo(l.data(), l.data(), r.data(), 64);
        for (int i = 0; i < 64; ++i)
            finite = finite && std::isfinite(l[size_t(i)]) && std::isfinite(r[size_t(i)]);
        ++blocks;
        // Keeps a fade that never ends from hanging the test.
        if (blocks > 2000000)
            break;
    }
    writer.join();

    // Drain: the last publication starts one more fade at most.
    for (int i = 0; i < 200; ++i)
        pair.processMonoToStereo(l.data(), l.data(), r.data(), 64);

    EXPECT_TRUE(finite);
    // 400 % 50 is 0, so the last pre-delay written is 5.0. The last size is 0.3 + 0.4 = 0.7,
    // compared after a trip through float because the pair hands it back at single precision.
    EXPECT_EQ(pair.getParameter(Engine::preDelayType), 5.0 + numChanges % 50);
    EXPECT_EQ(pair.getParameter(Engine::sizeType), double(float(0.3 + 0.001 * numChanges)));
}

using Processor = ProgrammableSpecializedAudioProcessor<double>;

/** Runs blocks on this thread while another thread changes every parameter but "Status" and "Tail
    Spillover", and the tempo; the audio thread must allocate nothing and stay finite. */
void runWhileParametersChange(Processor& reverb)
{
    reverb.setSampleRate(48000.0f);
    reverb.setMaximumBlockSize(128);
    std::atomic<bool> done { false };
    std::atomic<int> rounds { 0 };

    std::thread writer(
        [&]
        {
            const int last = reverb.getNumParameters() - 1;
            for (int round = 0; round < 40; ++round)
            {
                // Values are sixteenths from 0 to 1, both ends included: index 1 in round 0 gives
                // 7 / 16 = 0.4375.
                for (int index = 1; index < last; ++index)
                    reverb.setParameterValue(index, float((index * 7 + round * 13) % 17) / 16.0f);
                reverb.setTempo(80.0f + float(round));
                rounds = round + 1;
                std::this_thread::yield();
            }
            done = true;
        });

    std::vector<double> l(128), r(128);
    bool finite = true;
    std::int64_t allocations = 0;
    int blocks = 0;
    while (!done.load() || blocks < 20)
    {
        for (int i = 0; i < 128; ++i)
        {
            // The phase runs on across blocks, so the input itself has no jumps at block borders.
            l[size_t(i)] = 0.3 * std::sin(0.01 * (blocks * 128 + i));
            r[size_t(i)] = -l[size_t(i)];
        }
        // Built after the input is written and read right after the call, so the count spans the
        // reverb's own work.
        test::AllocationCounter counter;
        if (blocks % 2 == 0)
            reverb.processStereo(l.data(), r.data(), l.data(), r.data(), 128);
        else
            reverb.processMonoToStereo(l.data(), l.data(), r.data(), 128);
        allocations += counter.getNumAllocations();
        for (int i = 0; i < 128; ++i)
            finite = finite && std::isfinite(l[size_t(i)]) && std::isfinite(r[size_t(i)]);
        ++blocks;
    }
    writer.join();

    EXPECT_EQ(rounds.load(), 40);
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(finite);
}

TEST(ReverbThreadTest, MultiReverbAllocatesNothingWhileParametersAndTempoChangeElsewhere)
{
    MultiReverb reverb("Reverb", 44100.0f);
    runWhileParametersChange(reverb);
}

TEST(ReverbThreadTest, SpaceReverbAllocatesNothingWhileParametersAndTempoChangeElsewhere)
{
    SpaceReverbV1 reverb("Space", 44100.0f);
    runWhileParametersChange(reverb);
}

} // namespace
