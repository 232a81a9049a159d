/*
 * Tests the effects that put four engines behind one model name and a few macro knobs. Names go in
 * as metadata and knobs as parameters, and the checks look past the switch into the engines, at
 * their parameters, tempos and delay lines. Inactive engines count as much as the active one: they
 * must follow the knobs yet keep their audio until they are chosen again. The delay tests compare
 * the energy stored in the lines, which needs noise to have been played first. The last tests run
 * every model at several rates and count allocations during switching.
 */
#include "ReverbTestSignals.h"
#include "effects/multimode/MultimodeChorus.h"
#include "effects/multimode/MultimodeDelay.h"
#include "effects/multimode/MultimodeTremolo.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Ferrox
{
namespace
{
constexpr int blockSize = 128;

// Sends the same noise to both inputs and drops the output; what matters is the state left in the
// effect. The length may exceed the block size set before, as with 2048 samples against 128, and
// it may be zero.
template <typename Switch>
void processNoise(Switch& effect, int numSamples, double amplitude = 0.5)
{
    const auto noise = test::makeNoise(numSamples, amplitude);
    std::vector<double> left(noise.size()), right(noise.size());
    effect.processStereo(noise.data(), noise.data(), left.data(), right.data(), numSamples);
}

// Sums the squares over the first line, so the result is zero exactly when every tap is silent.
// The loop includes both ends and takes one tap more than the length, so totals are strictly
// comparable just between lines with equal indices.
double lineEnergy(LabDelay& engine)
{
    auto& line = engine.getLine(0);
    double sum = 0.0;
    for (int n = 0; n <= line.getLength(); ++n)
        sum += line.tap(n) * line.tap(n);
    return sum;
}

TEST(MultimodeChorusTest, ConstructionAppliesTheMacroDefaultsOverThePresets)
{
    MultimodeChorus chorus("Chorus", 44100.0f);
    // Model 0 stays active throughout, so the checks on engine 1 below show that macro knobs also
    // write to engines that are not being heard.
    EXPECT_EQ(chorus.getModelIndex(), 0);
    auto& ensemble = chorus.getEngine(0);
    EXPECT_FLOAT_EQ(ensemble.getParameterValue(26), 0.35f);
    EXPECT_FLOAT_EQ(ensemble.getParameterValue(6), 0.75f);
    EXPECT_FLOAT_EQ(ensemble.getParameterValue(16), 0.75f);
    EXPECT_NEAR(ensemble.getParameterValueInUnits(17), 6.505f, 1e-3f);
    // A preset row no macro drives keeps its value.
    EXPECT_FLOAT_EQ(ensemble.getParameterValue(4), 0.008909f);

    // Juno's voicing flips at exactly 0.5.
    auto& juno = chorus.getEngine(1);
    // The default knob gives the upper voicing, 3.5; moving it just below half must give the lower
    // one, 3.3.
    EXPECT_NEAR(juno.getParameterValueInUnits(4), 3.5f, 1e-4f);
    ASSERT_TRUE(chorus.setParameterValue(MultimodeChorus::assignable1Parameter, 0.4999f));
    EXPECT_NEAR(juno.getParameterValueInUnits(4), 3.3f, 1e-4f);
    EXPECT_FLOAT_EQ(juno.getParameterValue(6), 0.68f);

    // Tempo never reaches the chorus engines.
    chorus.setTempo(90.0f);
    EXPECT_FLOAT_EQ(ensemble.getTempo(), 120.0f);
}

// Names must match exactly: the trailing blank in "Juno " is not trimmed, and the number 1 is not
// taken as a model index. Starting from "Spring" makes a wrong fall back to model 0 visible.
TEST(MultimodeChorusTest, UnknownOrNonTextModelsChangeNothing)
{
    MultimodeChorus chorus("Chorus", 44100.0f);
    ASSERT_TRUE(chorus.setMetadata("Model", Variant("Spring")).ok);
    EXPECT_EQ(chorus.getModelIndex(), 2);
    (void)chorus.setMetadata("Model", Variant("Juno "));
    (void)chorus.setMetadata("Model", Variant(1));
    EXPECT_EQ(chorus.getModelIndex(), 2);
}

TEST(MultimodeDelayTest, BuildsAnalogWithSyncOffAndPassesTheTempoOn)
{
    MultimodeDelay delay("Delay", 44100.0f);
    EXPECT_EQ(delay.getModelIndex(), 0);
    for (int model = 0; model < 4; ++model)
    {
        EXPECT_FLOAT_EQ(delay.getEngine(model).getParameterValue(LabDelay::bpmSyncParameter), 0.0f) << model;
        // The parameter value changes at once, but the engine's own sync state is read after the
        // pending values have been applied.
        delay.getEngine(model).applyPendingParameters();
        EXPECT_FALSE(delay.getEngine(model).isTempoSynced());
    }
    // "Feedback" 0.5: 0.4 on "Analog", untouched on "SlapBack" (its preset 0).
    EXPECT_FLOAT_EQ(delay.getEngine(0).getParameterValue(LabDelay::feedbackParameter), 0.4f);
    EXPECT_FLOAT_EQ(delay.getEngine(1).getParameterValue(LabDelay::feedbackParameter), 0.0f);
    // Unlike the chorus, the delay hands its tempo to all four engines, whichever is active.
    delay.setTempo(90.0f);
    for (int model = 0; model < 4; ++model)
        EXPECT_FLOAT_EQ(delay.getEngine(model).getTempo(), 90.0f);
}

TEST(MultimodeDelayTest, ChoosingAnotherModelResetsOnlyThatEngine)
{
    MultimodeDelay delay("Delay", 44100.0f);
    delay.setMaximumBlockSize(blockSize);
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::timeParameter, 0.0f));

    (void)delay.setMetadata("Model", Variant("SlapBack"));
    processNoise(delay, 2048);
    const double slapBack = lineEnergy(delay.getEngine(1));
    // Without stored energy the later comparisons would hold trivially, so the test stops here if
    // the line is empty.
    ASSERT_GT(slapBack, 0.0);

    (void)delay.setMetadata("Model", Variant("Analog"));
    processNoise(delay, 2048);
    EXPECT_DOUBLE_EQ(lineEnergy(delay.getEngine(1)), slapBack); // the inactive engine keeps its lines
    const double analog = lineEnergy(delay.getEngine(0));
    ASSERT_GT(analog, 0.0);

    (void)delay.setMetadata("Model", Variant("Analog")); // the active model again: no reset
    // A call with no samples adds nothing to the lines, so unchanged energy means that choosing
    // the active model again did not reset it.
    processNoise(delay, 0);
    EXPECT_DOUBLE_EQ(lineEnergy(delay.getEngine(0)), analog);

    (void)delay.setMetadata("Model", Variant("SlapBack"));
    // "SlapBack" still held its old noise up to this point. Any energy left after a silent block
    // would come from that noise, while "Analog" must keep its own.
    processNoise(delay, 16, 0.0); // silence: the reset engine's lines hold nothing else
    EXPECT_EQ(lineEnergy(delay.getEngine(1)), 0.0);
    EXPECT_DOUBLE_EQ(lineEnergy(delay.getEngine(0)), analog);
}

TEST(MultimodeDelayTest, CopiesEachEngineFromTheSameModelOfAnotherDelayOnly)
{
    MultimodeDelay source("Delay", 44100.0f);
    source.setMaximumBlockSize(blockSize);
    ASSERT_TRUE(source.setParameterValue(MultimodeDelay::timeParameter, 0.0f));
    // "Analog" gets 1500 samples and "Cassette" 700, so two engines hold different contents and a
    // copy into the wrong model would show.
    processNoise(source, 1500);
    (void)source.setMetadata("Model", Variant("Cassette"));
    processNoise(source, 700);

    const auto expectCopied = [&source](MultimodeDelay& copy, bool withIndices)
    {
        for (int model = 0; model < MultimodeDelay::numModels; ++model)
        {
            auto& from = source.getEngine(model).getLine(0);
            auto& to = copy.getEngine(model).getLine(0);
            // lineEnergy reads one sample twice, which one depending on the indices: without them, nearly equal.
            const double energy = lineEnergy(source.getEngine(model));
            // The tolerance scales with the energy, so an engine that is silent in the source must
            // be exactly silent in the copy too.
            EXPECT_NEAR(lineEnergy(copy.getEngine(model)), energy, withIndices ? 0.0 : 1e-6 * energy) << model;
            if (withIndices)
            {
                EXPECT_EQ(to.getWriteIndex(), from.getWriteIndex()) << model;
                EXPECT_EQ(to.getReadIndex(), from.getReadIndex()) << model;
            }
        }
    };

    MultimodeDelay state("Delay", 44100.0f);
    // Copying the state carries the contents and both indices over, so the energies must agree to
    // the last bit.
    state.copyStateFrom(source);
    expectCopied(state, true);

    MultimodeDelay buffers("Delay", 44100.0f);
    const int writeBefore = buffers.getEngine(0).getLine(0).getWriteIndex();
    // Copying the buffers carries the contents but leaves this delay's own indices alone, which
    // the write index taken beforehand confirms.
    buffers.copyBuffersFrom(source);
    expectCopied(buffers, false);
    EXPECT_EQ(buffers.getEngine(0).getLine(0).getWriteIndex(), writeBefore);

    MultimodeDelay untouched("Delay", 44100.0f);
    untouched.copyStateFrom(source.getEngine(0)); // a single engine is not a model delay
    for (int model = 0; model < MultimodeDelay::numModels; ++model)
        EXPECT_EQ(lineEnergy(untouched.getEngine(model)), 0.0) << model;
}

TEST(MultimodeDelayTest, SwitchedOffItRingsOutWithTailSpilloverOrStopsAndClears)
{
    MultimodeDelay delay("Delay", 44100.0f);
    delay.setMaximumBlockSize(blockSize);
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::timeParameter, 0.0f));
    processNoise(delay, 2048);

    // Spillover is set before the status goes to 0, in both halves of the test, so the switch off
    // already finds it in place.
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::tailSpilloverParameter, 1.0f));
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::statusParameter, 0.0f));
    EXPECT_EQ(delay.getProcessingState(), AudioProcessor::RingingOut);
    // The ring-out lasts 30 seconds: 30000 ms * 44.1 = 1323000 samples.
    EXPECT_NEAR(delay.getTransitionLength(), 30000.0 * 44.1, 1.0);
    EXPECT_GT(lineEnergy(delay.getEngine(0)), 0.0);

    // The effect has to be switched on again first, so that the second switch off is a real change
    // of status.
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::statusParameter, 1.0f));
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::tailSpilloverParameter, 0.0f));
    ASSERT_TRUE(delay.setParameterValue(MultimodeDelay::statusParameter, 0.0f));
    EXPECT_EQ(delay.getProcessingState(), AudioProcessor::Bypassed);
    EXPECT_EQ(lineEnergy(delay.getEngine(0)), 0.0);
}

TEST(MultimodeTremoloTest, PumpPhaseTakesThreeSteps)
{
    MultimodeTremolo tremolo("Tremolo", 44100.0f);
    EXPECT_EQ(tremolo.getModelIndex(), 0);
    EXPECT_NEAR(tremolo.getParameterValueInUnits(MultimodeTremolo::rateParameter), 1.0f, 0.05f);
    struct Row
    {
        float knob;
        float phase;
    };
    // The middle phase begins at one third: 0.3333 still gives 0, while 1.0f / 3.0f already gives
    // 0.06. The last row leaves the knob at 1, which the check on "Vowel" after the loop relies
    // on.
    for (const auto& row : { Row { 0.3333f, 0.0f }, Row { 1.0f / 3.0f, 0.06f }, Row { 1.0f, 0.5f } })
    {
        ASSERT_TRUE(tremolo.setParameterValue(MultimodeTremolo::phaseParameter, row.knob));
        EXPECT_FLOAT_EQ(tremolo.getEngine(0).getParameterValue(9), row.phase) << row.knob;
    }
    EXPECT_FLOAT_EQ(tremolo.getEngine(2).getParameterValue(9), 0.5f); // "Vowel": 0.5 v
    tremolo.setTempo(100.0f);
    EXPECT_FLOAT_EQ(tremolo.getEngine(3).getTempo(), 100.0f);
}

// The names arrive as a bare pointer, so the compiler does not check their number: the array must
// hold at least four.
template <typename Switch>
void checkEveryModelAtEveryRate(const char* const* names)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Switch effect("Switch", 44100.0f);
        // The effect is built at 44.1 kHz and then moved to the rate, so the path of a rate change
        // is covered as well as the processing.
        effect.setSampleRate(rate);
        effect.setMaximumBlockSize(blockSize);
        // A quarter of a second: 11025 samples at 44.1 kHz and 24000 at 96 kHz.
        const auto noise = test::makeNoise(int(rate / 4));
        std::vector<double> left(noise.size()), right(noise.size());
        // One effect goes through all models in turn, so each is entered straight after another
        // has been playing. A NaN kept in a model's memory by the stereo pass would show again in
        // the mono pass.
        for (int model = 0; model < 4; ++model)
        {
            (void)effect.setMetadata("Model", Variant(names[model]));
            effect.processStereo(noise.data(), noise.data(), left.data(), right.data(), int(noise.size()));
            EXPECT_TRUE(test::allFinite(left) && test::allFinite(right)) << names[model] << " " << rate;
            effect.processMonoToStereo(noise.data(), left.data(), right.data(), int(noise.size()));
            EXPECT_TRUE(test::allFinite(left) && test::allFinite(right)) << names[model] << " " << rate;
        }
    }
}

TEST(MultimodeSwitchTest, EveryModelStaysFiniteOnNoiseAtEveryRate)
{
    const char* chorus[] = { "Ensamble", "Juno", "Spring", "Phaser Chorus" };
    const char* delay[] = { "Analog", "SlapBack", "Cassette", "50s Echo" };
    const char* tremolo[] = { "Pump", "Vintage", "Vowel", "Doppler" };
    checkEveryModelAtEveryRate<MultimodeChorus>(chorus);
    checkEveryModelAtEveryRate<MultimodeDelay>(delay);
    checkEveryModelAtEveryRate<MultimodeTremolo>(tremolo);
}

TEST(MultimodeSwitchTest, ModelAndKnobChangesNeverAllocateWhileProcessing)
{
    MultimodeDelay delay("Delay", 48000.0f);
    delay.setMaximumBlockSize(blockSize);
    const Variant names[] = { Variant("Analog"), Variant("SlapBack"), Variant("Cassette"), Variant("50s Echo") };
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> left(blockSize), right(blockSize);
    // One block runs before the counting begins, so that allocations made by a first call are left
    // out.
    delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
    std::int64_t allocations = 0;
    // Eight knobs and five values share no factor, so 40 steps give every pair exactly once, with
    // a new model at each step.
    for (int step = 0; step < 40; ++step)
    {
        (void)delay.setMetadata("Model", names[step % 4]);
        (void)delay.setParameterValue(1 + step % 8, float(step % 5) / 4.0f);
        // The counter starts after the two setters, so it covers the tempo change and the block
        // that follows a switch, not the setters themselves.
        test::AllocationCounter counter;
        delay.setTempo(60.0f + float(step));
        delay.processStereo(noise.data(), noise.data(), left.data(), right.data(), blockSize);
        allocations += counter.getNumAllocations();
    }
    EXPECT_EQ(allocations, 0);
}
} // namespace
} // namespace Ferrox
