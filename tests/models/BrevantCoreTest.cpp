/*
 * Drives the whole amplifier core and checks where its parameters go and what its blocks sound
 * like. Most tests use a core whose fuzz pedal is replaced by a pass-through, so the knob values,
 * rate, block size and resets that arrive there can be read back. Routing is a table in which a
 * row names a range of core indexes and a check on the member they reach, and a separate test
 * proves that the ranges neither overlap nor leave gaps. The audio tests send blocks through the
 * core and look at level, finiteness and, in places, memory allocations.
 */
#include "models/chains/BrevantCore.h"
#include "models/pedals/CircuitFuzzPedal.h"
#include "models/pedals/WayHugeSwollenPickleMKII_PSAP.h"

#include "models/amps/AmpSection.h"
#include "models/amps/DefaultPoweramp.h"
#include "models/amps/PreampModels.h"

#include "ModelSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{

using namespace Ferrox;
using namespace Ferrox::test;

/** A core around a pass-through fuzz whose knobs the test can read. */
struct CoreFixture
{
    // The raw pointer is taken before the move, because `pedal` is null afterwards.
    explicit CoreFixture(float rate = 48000.0f)
    {
        auto pedal = std::make_unique<PassThroughFuzzPedal>();
        fuzz = pedal.get();
        core = std::make_unique<BrevantCore>(rate, std::move(pedal));
        // The tests send blocks of 128 samples through this core, so a test with longer blocks has
        // to raise this value first.
        core->setMaximumBlockSize(128);
    }

    // Not owned: the pedal belongs to `core`, so this pointer is valid only as long as the core
    // lives.
    PassThroughFuzzPedal* fuzz = nullptr;
    std::unique_ptr<BrevantCore> core;
};

// The push-pull power stage leaves a residue of a few 1e-15 on silence: far below any audible floor.
constexpr double silenceFloor = 1e-9;

// Works on magnitudes, so a swing to -0.4 counts as 0.4. An empty vector gives 0.
double peakOf(const std::vector<double>& y)
{
    double peak = 0.0;
    for (double v : y)
        peak = std::max(peak, std::abs(v));
    return peak;
}

/** Output of a preamp for a fixed phrase, both its sections. */
std::vector<double> preampResponse(BrevantPreampModel& preamp, float rate)
{
    auto x = sine(2048, 220.0, rate, 0.3);
    std::vector<double> y(x.size());
    // Two responses are compared to show the effect of a knob, so neither may start from signal
    // state that an earlier run left behind.
    preamp.reset();
    preamp.process(x.data(), y.data(), static_cast<int>(x.size()));
    // Runs in place on the output of the first section, with no tone stack between the two.
    preamp.processAfterTonestack(y.data(), y.data(), static_cast<int>(y.size()));
    return y;
}

TEST(BrevantCoreTest, FreshCoreSelectsUberschallFmvAndNoDry)
{
    CoreFixture f;
    EXPECT_EQ(f.core->getName(), String("Brevant Core"));
    // 73 parameters means indexes 0 to 72, so the dry level checked below is the last one.
    EXPECT_EQ(f.core->getNumParameters(), 73);
    EXPECT_EQ(f.core->getPreampIndex(), 5);
    EXPECT_EQ(f.core->getStackType(), 0);
    EXPECT_EQ(f.core->getStackId(), 0);
    EXPECT_EQ(f.core->getPowerampIndex(), 0);
    EXPECT_EQ(f.core->getDryLevel(), 0.0);
    EXPECT_TRUE(f.core->isAmpSectionOn());
    EXPECT_EQ(f.core->getParameter(72)->name, String("Direct Dry Level"));
    EXPECT_EQ(f.core->getParameterDefaultValue(72), 0.0f);

    // Listed by stomp index, which is not the order of the core parameters: OD808 is stomp 0, yet
    // its parameters start at 11, after those of DS-1 at 7. The loop below needs one name for each
    // stomp.
    static const char* names[] { "OD808",           "BB Preamp", "DS-1",           "33",
                                 "Precision Drive", "HM2",       "Swollen Pickle", "MXR6Bands" };
    for (int s = 0; s < BrevantCore::numStomps; ++s)
        EXPECT_EQ(f.core->getStomp(s).getName(), String(names[s])) << s;
}

// The factor depends on preamp and stack id together, and a negative entry turns the polarity of
// the signal round.
TEST(BrevantCoreTest, LevelTableIsSignedAndRefusesSelectionsOutsideIt)
{
    CoreFixture f;
    ASSERT_TRUE(f.core->setPreampIndex(2));
    ASSERT_TRUE(f.core->setStackId(5));
    EXPECT_NEAR(f.core->getLevelFactor(), -0.561, 1e-12);

    // The stack id stays 5 here, so the factor has to follow a change of the preamp alone: 0.2 *
    // -14.15964 = -2.831928.
    EXPECT_TRUE(f.core->setPreampIndex(0));
    EXPECT_NEAR(f.core->getLevelFactor(), 0.2 * -14.15964, 1e-12);
    EXPECT_TRUE(f.core->setPreampIndex(10));
    EXPECT_TRUE(f.core->setStackId(8));
    EXPECT_NEAR(f.core->getLevelFactor(), 0.2 * 0.033, 1e-12);

    // Apart from -1 these are the first values past each range: 11 preamps, 9 stack ids, 3 stack
    // types and 1 power amp. A refused call has to keep the former selection, which the last two
    // checks confirm.
    EXPECT_FALSE(f.core->setPreampIndex(11));
    EXPECT_FALSE(f.core->setPreampIndex(-1));
    EXPECT_FALSE(f.core->setStackId(9));
    EXPECT_FALSE(f.core->setStackType(3));
    EXPECT_FALSE(f.core->setPowerampIndex(1));
    EXPECT_EQ(f.core->getPreampIndex(), 10);
    EXPECT_EQ(f.core->getStackId(), 8);
}

//==============================================================================
// One row per core parameter index: what it reaches, as a check run after the value was set.
struct RouteRow
{
    // Also becomes the test name, so it has to be unique and free of spaces and punctuation.
    std::string name;
    int firstIndex;
    // Inclusive: a row for a single parameter has the same first and last index.
    int lastIndex;
    // Gets the index as well as the value, so one check can serve a whole range.
    std::function<void(CoreFixture&, int index, float value)> check;
};

// Feeds both the routing test and the test of its coverage, so a row added here is seen by both.
std::vector<RouteRow> routeRows()
{
    struct StompSpan
    {
        const char* name;
        int first;
        int stomp;
        // Entry k is the stomp's own parameter that core index first + k reaches, so the order
        // matters. PrecisionDrive starts at 22 with { 0, 1, 2, 4, 3 }: core index 25 reaches its
        // parameter 4 and 26 its parameter 3.
        std::vector<int> parameters;
    };

    // Each span starts where the one before it ends, for example 7 + 4 = 11 and 11 + 4 = 15. The
    // last ends before 41 + 7 = 48, where the pre EQ bands begin.
    const std::vector<StompSpan> spans {
        { "DS1", 7, BrevantCore::ds1Stomp, { 0, 1, 2, 3 } },
        { "OD808", 11, BrevantCore::od808Stomp, { 0, 1, 2, 3 } },
        { "BBPreamp", 15, BrevantCore::bbPreampStomp, { 0, 1, 2, 3, 4 } },
        { "Fortin33", 20, BrevantCore::fortin33Stomp, { 0, 1 } },
        { "PrecisionDrive", 22, BrevantCore::precisionDriveStomp, { 0, 1, 2, 4, 3 } },
        { "HM2", 27, BrevantCore::hm2Stomp, { 0, 10, 8, 9, 7 } },
        { "Fuzz", 32, BrevantCore::fuzzStomp, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "M109", 41, BrevantCore::m109Stomp, { 0, 1, 2, 3, 4, 5, 6 } },
    };

    std::vector<RouteRow> rows;
    // One core index switches all stomps together: 0.2 has to bypass them and 0.9 has to leave
    // them active.
    rows.push_back({ "StompsStatus", 1, 1,
                     [](CoreFixture& f, int, float v)
                     {
                         for (int s = 0; s < BrevantCore::numStomps; ++s)
                             EXPECT_EQ(f.core->getStomp(s).getState(),
                                       v >= 0.5f ? AudioProcessor::Active : AudioProcessor::Bypassed)
                                 << s;
                     } });
    // The status is the pre EQ's own parameter 0, which is why its bands further down start at own
    // parameter 1.
    rows.push_back({ "PreEqStatus", 2, 2,
                     [](CoreFixture& f, int, float v)
                     {
                         EXPECT_EQ(f.core->getPreEq().getParameterValue(0), v);
                         EXPECT_EQ(f.core->getPreEq().getProcessingState(),
                                   v >= 0.5f ? AudioProcessor::Active : AudioProcessor::Bypassed);
                         // Only the pre EQ: the stomps keep their state.
                         for (int s = 0; s < BrevantCore::numStomps; ++s)
                             EXPECT_EQ(f.core->getStomp(s).getState(), AudioProcessor::Active) << s;
                     } });
    // The core accepts these indexes, but the state has to stay that of a fresh core for both
    // values: amplifier on, no dry signal, pre EQ and stomps active.
    rows.push_back({ "SectionStatusesDoNothing", 3, 5,
                     [](CoreFixture& f, int, float)
                     {
                         EXPECT_TRUE(f.core->isAmpSectionOn());
                         EXPECT_EQ(f.core->getDryLevel(), 0.0);
                         EXPECT_EQ(f.core->getPreEq().getProcessingState(), AudioProcessor::Active);
                         for (int s = 0; s < BrevantCore::numStomps; ++s)
                             EXPECT_EQ(f.core->getStomp(s).getState(), AudioProcessor::Active) << s;
                     } });
    rows.push_back({ "AmplifierStatus", 6, 6,
                     [](CoreFixture& f, int, float v) { EXPECT_EQ(f.core->isAmpSectionOn(), v >= 0.5f); } });

    for (const auto& span : spans)
    {
        // The checks run long after this function has returned and `spans` is gone, so the lambda
        // captures copies and no reference to `span`.
        const int stomp = span.stomp;
        const auto parameters = span.parameters;
        const int first = span.first;
        // The last index is inclusive, hence the - 1: DS1 covers 7 to 7 + 4 - 1 = 10.
        rows.push_back({ span.name, first, first + static_cast<int>(parameters.size()) - 1,
                         [stomp, parameters, first](CoreFixture& f, int index, float v)
                         {
                             const int own = parameters[static_cast<std::size_t>(index - first)];
                             EXPECT_EQ(f.core->getStomp(stomp).getParameterValue(own), v);
                             // A fuzz knob has one step further to go, from the stomp into the
                             // pedal it wraps, and the pass-through pedal lets the test see it
                             // arrive.
                             if (stomp == BrevantCore::fuzzStomp)
                             {
                                 EXPECT_EQ(f.fuzz->parameters[own], v);
                             }
                         } });
    }

    // Core index 48 is the pre EQ's parameter 1 and 60 its parameter 13.
    rows.push_back({ "PreEqBands", 48, 60, [](CoreFixture& f, int index, float v) {
                        EXPECT_EQ(f.core->getPreEq().getParameterValue(index - 47), v);
                    } });
    // The gain is checked by its effect: each preamp in the core has to answer the same phrase
    // differently from a newly made one of the same model. This covers all preamps and not just
    // the selected one.
    rows.push_back({ "PreampGain", 61, 61,
                     [](CoreFixture& f, int, float)
                     {
                         for (int p = 0; p < numPreampModels; ++p)
                         {
                             auto fresh = createPreampModel(p, 48000.0f);
                             EXPECT_NE(preampResponse(f.core->getPreamp(p), 48000.0f), preampResponse(*fresh, 48000.0f))
                                 << p;
                         }
                     } });
    // A knob goes to all three stacks whichever is selected, so a later change of stack type finds
    // it already set.
    rows.push_back({ "StackKnobs", 62, 66,
                     [](CoreFixture& f, int index, float v)
                     {
                         const int knob = index - 62;
                         EXPECT_EQ(f.core->getFMVStack().getTarget(knob), v);
                         EXPECT_EQ(f.core->getPVStack().getTarget(knob), v);
                         EXPECT_EQ(f.core->getBaxandallStack().getTarget(knob), v);
                         // This knob reaches one preamp too, so preamp 9 has to sound different
                         // from an untouched one.
                         if (index == 63)
                         {
                             auto fresh = createPreampModel(9, 48000.0f);
                             EXPECT_NE(preampResponse(f.core->getPreamp(9), 48000.0f),
                                       preampResponse(*fresh, 48000.0f));
                         }
                     } });
    rows.push_back({ "Poweramp", 67, 71,
                     [](CoreFixture& f, int index, float v)
                     {
                         // Holds only while the core's power amp is a DefaultPoweramp, as
                         // static_cast does not check the type at run time.
                         auto& power = static_cast<DefaultPoweramp&>(f.core->getPoweramp());
                         switch (index)
                         {
                             case 67:
                             case 68:
                                 EXPECT_EQ(power.getNetwork().getTarget(index - 67), v);
                                 break;
                             case 69:
                                 // Linear in the knob: 0.2 gives -54 and 0.9 gives -33.
                                 EXPECT_NEAR(power.getBias(), 30.0 * v - 60.0, 1e-9);
                                 break;
                             case 70:
                                 // The ratio falls as the knob rises: 0.2 gives 1 / 1.05, about
                                 // 0.952, and 0.9 gives 1 / 1.225, about 0.816.
                                 EXPECT_NEAR(power.getSagRatio(), 1.0 / (0.25 * v + 1.0), 1e-9);
                                 break;
                             default:
                                 EXPECT_EQ(power.getOutputLevel(), powerAmpLevelLaw(v));
                                 break;
                         }
                     } });
    rows.push_back({ "DirectDryLevel", 72, 72,
                     [](CoreFixture& f, int, float v) { EXPECT_DOUBLE_EQ(f.core->getDryLevel(), 4.0 * v); } });
    return rows;
}

class BrevantCoreRouting : public testing::TestWithParam<RouteRow>
{
};

TEST_P(BrevantCoreRouting, EachParameterReachesItsMember)
{
    const auto& row = GetParam();
    // The values lie on either side of 0.5, so a switch is seen both off and on, and a continuous
    // knob is seen at two settings.
    for (int index = row.firstIndex; index <= row.lastIndex; ++index)
        for (float value : { 0.2f, 0.9f })
        {
            // A new core for each value, so a check cannot pass on what an earlier index or value
            // left behind. The checks for unchanged state depend on this.
            CoreFixture f;
            ASSERT_TRUE(f.core->setParameterValue(index, value)) << index;
            SCOPED_TRACE(index);
            row.check(f, index, value);
        }
}

INSTANTIATE_TEST_SUITE_P(All, BrevantCoreRouting, testing::ValuesIn(routeRows()),
                         [](const testing::TestParamInfo<RouteRow>& p) { return p.param.name; });

TEST(BrevantCoreTest, RoutingTableCoversIndexesOneToSeventyTwo)
{
    // Counts instead of marking, so an overlap shows as 2 and a gap as 0. Index 0 is left out
    // because it reaches nothing.
    std::vector<int> covered(73, 0);
    for (const auto& row : routeRows())
        for (int index = row.firstIndex; index <= row.lastIndex; ++index)
            ++covered[static_cast<std::size_t>(index)];
    for (int index = 1; index <= 72; ++index)
        EXPECT_EQ(covered[static_cast<std::size_t>(index)], 1) << index;
}

//==============================================================================
TEST(BrevantCoreTest, AmplifierOffOutputsStompsAndPreEqPlusTheDryPath)
{
    CoreFixture f;
    f.core->setParameterValue(1, 0.0f); // every stomp bypassed
    f.core->setParameterValue(6, 0.0f);
    f.core->setParameterValue(2, 0.0f); // pre EQ bypassed
    auto x = sine(128, 440.0, 48000.0, 0.25);
    std::vector<double> y(128);
    f.core->process(x.data(), y.data(), 128);
    // Exact equality: with all of this bypassed, no stage may scale or round the samples.
    EXPECT_EQ(y, x);

    // The dry level is four times the knob, 4 * 0.25 = 1, and adds to the bypassed path: 1 + 1 = 2
    // times the input. The full knob further down gives 1 + 4 = 5 times.
    f.core->setParameterValue(72, 0.25f); // dry level 1
    f.core->process(x.data(), y.data(), 128);
    // Checked from the first sample on, so the new dry level has to hold for the whole block
    // without a ramp.
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_DOUBLE_EQ(y[i], 2.0 * x[i]);

    f.core->setParameterValue(72, 1.0f); // dry level 4
    f.core->process(x.data(), y.data(), 128);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_DOUBLE_EQ(y[i], 5.0 * x[i]);
}

// A request is only noted, for each stack on its own, and taken over by the next process or reset.
// The first argument is the stack type: 0 is FMV, 1 is PV and 2 is Baxandall.
TEST(BrevantCoreTest, StackVariantsWaitForTheNextBlockOrHook)
{
    CoreFixture f;
    std::vector<double> block(128, 0.0);

    f.core->requestStackVariant(0, 4);
    f.core->requestStackVariant(2, 0);
    f.core->requestStackVariant(1, 3); // the PV stack has no variants
    EXPECT_EQ(f.core->getFMVStack().getFilter().getVariant(), 0); // not under a block that may be running
    f.core->process(block.data(), block.data(), 128);
    EXPECT_EQ(f.core->getFMVStack().getFilter().getVariant(), 4);
    EXPECT_EQ(f.core->getBaxandallStack().getFilter().getVariant(), 0);

    // The last request wins; a reset (no block running) applies it at once.
    f.core->requestStackVariant(0, 6);
    f.core->requestStackVariant(0, 7);
    f.core->reset();
    EXPECT_EQ(f.core->getFMVStack().getFilter().getVariant(), 7);
}

// The length is a tenth of the sample rate, in samples: 192000 gives 19200. A rate of 0 gives 0.
TEST(BrevantCoreTest, WarmUpLastsOneHundredMilliseconds)
{
    EXPECT_EQ(BrevantCore::warmUpLength(192000.0f), 19200);
    EXPECT_EQ(BrevantCore::warmUpLength(176400.0f), 17640);
    EXPECT_EQ(BrevantCore::warmUpLength(0.0f), 0);
}

TEST(BrevantCoreTest, ForwardsRateBlockSizeAndResetToTheFuzz)
{
    CoreFixture f(44100.0f);
    f.core->setSampleRate(96000.0f);
    EXPECT_EQ(f.fuzz->sampleRate, 96000.0f);
    // The 128 was set by the fixture before the rate changed and has to hold afterwards.
    EXPECT_EQ(f.fuzz->maximumBlockSize, 128);
    // Taken just before the reset, since construction and the rate change may have reset the pedal
    // already.
    const int resets = f.fuzz->resets;
    f.core->reset();
    EXPECT_EQ(f.fuzz->resets, resets + 1);
}

TEST(BrevantCoreTest, DefaultFuzzStompIsTheCircuitSolvedPedal)
{
    BrevantCore circuit(48000.0f);
    // The reference form of dynamic_cast throws if the stomp has another type, which fails the
    // test here. The pointer form on the next line gives null instead, and that is what it checks.
    auto& stomp = dynamic_cast<WayHugeSwollenPickleMKII_PSAP&>(circuit.getStomp(BrevantCore::fuzzStomp));
    EXPECT_NE(dynamic_cast<CircuitFuzzPedal*>(&stomp.getPedal()), nullptr);

    // Amp, pre EQ and the other stomps out of the way: what differs from a pass-through is the fuzz's own.
    CoreFixture passThrough;
    circuit.setMaximumBlockSize(128);
    for (BrevantCore* core : { &circuit, passThrough.core.get() })
    {
        core->setParameterValue(6, 0.0f);
        core->setParameterValue(2, 0.0f);
        core->setParameterValue(32, 1.0f); // fuzz "Status" on
        // Index 34 is the fuzz's own parameter 2, as its span starts at 32.
        core->setParameterValue(34, 1.0f); // full sustain
    }
    auto x = sine(128, 110.0, 48000.0, 0.5);
    std::vector<double> fuzzed(128), copied(128);
    // The buffers are overwritten each time, so the comparison below sees the eighth block, after
    // 7 * 128 = 896 samples of run-in.
    for (int block = 0; block < 8; ++block)
    {
        AllocationCounter counter;
        circuit.process(x.data(), fuzzed.data(), 128);
        // Read before the second core runs, so allocations made there do not count against the
        // circuit.
        EXPECT_EQ(counter.getNumAllocations(), 0);
        passThrough.core->process(x.data(), copied.data(), 128);
    }
    EXPECT_TRUE(allFinite(fuzzed));
    EXPECT_NE(fuzzed, copied);
    EXPECT_GT(peakOf(fuzzed), 0.0);
}

class BrevantCoreRates : public testing::TestWithParam<float>
{
};

// One core goes through all preamps in turn. The stack type and id change along with the preamp,
// so preamp 4 runs with type 4 % 3 = 1 and id 4, which covers many pairings without trying each
// one.
TEST_P(BrevantCoreRates, SilenceStaysSilentLoudStaysFiniteAndResetClearsANaN)
{
    const float rate = GetParam();
    CoreFixture f(rate);

    for (int preamp = 0; preamp < numPreampModels; ++preamp)
    {
        f.core->setPreampIndex(preamp);
        f.core->setStackType(preamp % 3);
        f.core->setStackId(preamp % 9);
        // The silence check needs a start without tails from the blocks that the preamp before it
        // has played.
        f.core->reset();
        std::vector<double> zeros(128, 0.0), y(128);
        for (int block = 0; block < 4; ++block)
        {
            f.core->process(zeros.data(), y.data(), 128);
            ASSERT_LT(peakOf(y), silenceFloor) << preamp;
        }

        // An amplitude of 10 is ten times full scale. The same 128 samples repeat in each block
        // and hold no whole number of periods, so the signal also jumps at the block edges.
        auto loud = sine(128, 110.0, rate, 10.0);
        for (int block = 0; block < 16; ++block)
        {
            // A new counter for each block, so a failure stops at the first block that allocates.
            AllocationCounter counter;
            f.core->process(loud.data(), y.data(), 128);
            ASSERT_EQ(counter.getNumAllocations(), 0);
            ASSERT_TRUE(allFinite(y)) << preamp;
        }

        std::vector<double> nan(128, std::numeric_limits<double>::quiet_NaN());
        f.core->process(nan.data(), y.data(), 128);
        f.core->reset();
        f.core->process(zeros.data(), y.data(), 128);
        EXPECT_LT(peakOf(y), silenceFloor) << preamp;
    }
}

// The cast to int keeps the decimal point out of the test name, where GoogleTest does not allow
// it.
INSTANTIATE_TEST_SUITE_P(Rates, BrevantCoreRates, testing::Values(44100.0f, 48000.0f, 96000.0f),
                         [](const testing::TestParamInfo<float>& p) { return std::to_string(int(p.param)); });

} // namespace

namespace
{
TEST(BrevantCoreTest, FloatBlocksBeforeAnyScratchAndIndexesOutsideTheTableAreSafe)
{
    BrevantCore core(48000.0f); // no maximum block size yet: no scratch buffers
    std::vector<float> x(700, 0.1f), y(700);
    core.process(x.data(), y.data(), 700);
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));

    // 73 is the first index past the last parameter, 72.
    EXPECT_FALSE(core.setParameterValue(73, 0.7f));
    EXPECT_FALSE(core.setParameterValue(-1, 0.7f));
    EXPECT_TRUE(core.setParameterValue(0, 0.0f)); // accepted, reaches nothing
    EXPECT_TRUE(core.isAmpSectionOn());
    // A stomp index out of range falls back to stomp 0, so the returned reference can still be
    // used.
    EXPECT_EQ(core.getStomp(99).getName(), core.getStomp(0).getName());
}
} // namespace
