/*
 * Checks that a Brevant IR post-processor resizes its colouring response with the sample rate, and
 * that moving its microphone during playback neither allocates in process() nor makes a step
 * clearly larger than the signal's own.
 */
#include "models/cabinets/CabinetPostProcessors.h"
#include "models/cabinets/Orlune.h"

#include "CabinetSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;

TEST(BrevantIRPostProcessorModelTest, ColouringLengthFollowsTheRate)
{
    auto post = makeBrevantIRPostProcessor(44100.0f);
    EXPECT_EQ(post->getPlayedColouring().size(), 138u);
    post->setSampleRate(48000.0f);
    // 138 samples scaled by 48000 / 44100 come to 150.2, which is expected to round up to 151.
    EXPECT_EQ(post->getPlayedColouring().size(), 151u);
    EXPECT_EQ(post->getEngine().getName(), String("Orlune"));
}

TEST(BrevantIRPostProcessorModelTest, MovesTheMicrophoneOfItsEngineWhilePlaying)
{
    auto post = makeBrevantIRPostProcessor(48000.0f);
    post->setMaximumBlockSize(256);
    post->setMix(0.0f);
    const auto x = test::sineWave(48000, 200.0f, 48000.0f);
    std::vector<float> y(x.size());
    int allocations = 0;
    for (int start = 0; start + 256 <= int(x.size()); start += 256)
    {
        // 9728 is 38 x 256, so the loop lands on it exactly; a value off the block grid would
        // never trigger the move. The counter below is made after the move, so it sees process()
        // alone.
        if (start == 9728)
            post->setMicrophoneXY(0.1f, 0.9f);
        test::AllocationCounter counter;
        post->process(x.data() + start, y.data() + start, 256);
        allocations += int(counter.getNumAllocations());
    }
    EXPECT_EQ(allocations, 0);
    auto& engine = static_cast<Orlune&>(post->getEngine());
    EXPECT_EQ(engine.getParameterValue(Orlune::xParameter), 0.1f);
    EXPECT_EQ(engine.getParameterValue(Orlune::yParameter), 0.9f);
    EXPECT_FALSE(engine.getCrossfader().isFading());
    // The fade may not step further than the signal does on its own at either position.
    const double ownStep = std::max(test::largestStep(y, 4800, 9728), test::largestStep(y, 24000, 47000));
    EXPECT_LE(test::largestStep(y, 9728, 24000), 1.05 * ownStep);
}

} // namespace
