/*
 * Stresses effects whose parameters, metadata or models change on one thread while another
 * processes audio. A shared driver starts a writer thread that runs the test's change function
 * step by step, and meanwhile the calling thread sets tempos, processes blocks, counts allocations
 * and looks for infinite or NaN output. The tests supply the effect and the change function, which
 * picks a parameter and a value from the step number with remainders, so every run makes the same
 * changes in the same order. How those changes fall between the blocks varies from run to run.
 */
#include "effects/delay/LabDelay.h"
#include "effects/doubler/GuitarDoubler.h"
#include "effects/modulation/LabChorus.h"
#include "effects/modulation/LabTremolo.h"
#include "effects/multimode/MultimodeChorus.h"
#include "effects/multimode/MultimodeDelay.h"
#include "effects/multimode/MultimodeTremolo.h"
#include "effects/pitch/Transposer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
using namespace Ferrox;
constexpr int blockSize = 64;

/** Runs `change(step)` on a writer thread while the calling thread processes stereo blocks through `effect`;
    true when every output stayed finite and the audio thread allocated nothing. */
template <typename Effect>
bool processWhileChanging(Effect& effect, int numChanges, const std::function<void(int)>& change)
{
    // The block size is set and one block processed before the writer starts, so what the first
    // call may allocate is not counted.
    effect.setMaximumBlockSize(blockSize);
    std::vector<double> in(blockSize), l(blockSize), r(blockSize);
    for (int i = 0; i < blockSize; ++i)
        in[size_t(i)] = 0.2 * std::sin(0.05 * i);
    effect.processStereo(in.data(), in.data(), l.data(), r.data(), blockSize);

    // The writer sets this after its last change. The audio loop cannot end earlier, so every
    // change is made while blocks are still being processed.
    std::atomic<int> done { 0 };
    std::thread writer(
        [&]
        {
            for (int step = 0; step < numChanges; ++step)
            {
                change(step);
                std::this_thread::yield();
            }
            done = 1;
        });

    bool finite = true;
    std::int64_t allocations = 0;
    int blocks = 0;
    // The minimum of 20 blocks keeps the test meaningful when the writer finishes before the audio
    // loop has properly begun.
    while (done.load() == 0 || blocks < 20)
    {
        // A fresh counter for each block covers the tempo change and the processing, and is read
        // before the output is checked.
        test::AllocationCounter counter;
        effect.setTempo(100.0f + float(blocks % 40));
        if constexpr (std::is_same_v<Effect, Transposer>)
            effect.process(in.data(), l.data(), blockSize); // a mono effect
        else
            effect.processStereo(in.data(), in.data(), l.data(), r.data(), blockSize);
        allocations += counter.getNumAllocations();
        // The flag stays false once a bad sample is seen. For the mono effect, r still holds what
        // the first stereo call wrote.
        for (int i = 0; i < blockSize; ++i)
            finite = finite && std::isfinite(l[size_t(i)]) && std::isfinite(r[size_t(i)]);
        ++blocks;
    }
    // The writer uses this function's locals by reference, so it must be joined before they go
    // away. Destroying a thread that is still joinable would also end the program, so nothing
    // above may return early.
    writer.join();
    return finite && allocations == 0;
}

TEST(ModulationThreadTest, LabChorusTakesParametersFromAnotherThread)
{
    LabChorus chorus("LabChorus", 48000.0f);
    EXPECT_TRUE(processWhileChanging(chorus, 2000,
                                     [&](int step)
                                     {
                                         // The steps cover parameters 1 to 38 and 13 values from 0
                                         // to 1. As 13 and 38 share no factor, every pair comes up
                                         // within 494 steps, well inside the 2000.
                                         const float x = float(step % 13) / 12.0f;
                                         chorus.setParameterValue(1 + step % 38, x);
                                     }));
}

TEST(ModulationThreadTest, LabTremoloTakesParametersFromAnotherThread)
{
    LabTremolo tremolo("LabTremolo", 48000.0f);
    EXPECT_TRUE(processWhileChanging(tremolo, 1000,
                                     [&](int step)
                                     {
                                         // Parameters 1 to 33 take values between 0 and 1, both
                                         // ends included.
                                         const float x = float(step % 11) / 10.0f;
                                         tremolo.setParameterValue(1 + step % 33, x);
                                     }));
}

TEST(ModulationThreadTest, LabDelayTakesTimesAndModesFromAnotherThread)
{
    LabDelay delay("Lab Delay", 5.0, 2000.0, 48000.0f);
    EXPECT_TRUE(processWhileChanging(delay, 2000,
                                     [&](int step)
                                     {
                                         // Nine values and 41 parameters share no factor, so all
                                         // 369 pairs occur, at least five times each in 2000
                                         // steps.
                                         const float x = float(step % 9) / 8.0f;
                                         delay.setParameterValue(1 + step % 41, x);
                                     }));
}

TEST(ModulationThreadTest, DoublerTakesTightnessFromAnotherThread)
{
    GuitarDoubler doubler("Doubler", 96000.0f);
    EXPECT_TRUE(processWhileChanging(
        doubler, 2000, [&](int step) { doubler.setParameterValue(1 + step % 5, float(step % 7) / 6.0f); }));
}

TEST(ModulationThreadTest, TransposerTakesShiftAndAlgorithmFromAnotherThread)
{
    Transposer transposer("Transposer", 44100.0f);
    // The names are turned into Variants up front, so the writer just passes finished objects.
    const Variant names[] = { Variant(Transposer::algorithmNames[0]), Variant(Transposer::algorithmNames[1]),
                              Variant(Transposer::algorithmNames[2]), Variant(Transposer::algorithmNames[3]) };
    EXPECT_TRUE(processWhileChanging(transposer, 400,
                                     [&](int step)
                                     {
                                         transposer.setParameterValue(Transposer::shiftParameter,
                                                                      float(step % 9) / 8.0f);
                                         // The algorithm changes at every tenth step, while the
                                         // shift moves at each one: 400 steps make 40 choices, ten
                                         // for each algorithm.
                                         if (step % 10 == 0)
                                             (void)transposer.setMetadata("Algorithm", names[(step / 10) % 4]);
                                     }));
}
// Runs one multimode effect through its four models while its knobs move. The names must be
// spelled as the effect knows them: the result of the choice is dropped, so a name that is not
// recognised would go unnoticed here.
template <typename Switch>
void switchModelsWhileRunning(const std::array<const char*, 4>& names)
{
    Switch effect("Switch", 48000.0f);
    const Variant models[] = { Variant(names[0]), Variant(names[1]), Variant(names[2]), Variant(names[3]) };
    // Model and knob change together at every step: step 5 picks models[1] and sets parameter 6 to
    // 0.
    EXPECT_TRUE(processWhileChanging(effect, 400,
                                     [&](int step)
                                     {
                                         (void)effect.setMetadata("Model", models[step % 4]);
                                         (void)effect.setParameterValue(1 + step % 6, float(step % 5) / 4.0f);
                                     }));
}

TEST(ModulationThreadTest, MultimodeSwitchesChangeModelsWhileAudioRuns)
{
    switchModelsWhileRunning<MultimodeChorus>({ "Ensamble", "Juno", "Spring", "Phaser Chorus" });
    switchModelsWhileRunning<MultimodeDelay>({ "Analog", "SlapBack", "Cassette", "50s Echo" });
    switchModelsWhileRunning<MultimodeTremolo>({ "Pump", "Vintage", "Vowel", "Doppler" });
}
} // namespace
