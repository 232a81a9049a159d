/*
 * Checks the index tables that fill() loads into a Ferrox::ParameterBinder, one binder per Id. One
 * test walks the whole pack template and compares the parameter names at both ends of each
 * binding, a parameterised suite spot-checks single pairs, and the last test confirms that certain
 * indices stay unbound. Each check builds its own binder through make(), so no state passes
 * between them.
 */
#include "processor/ProcessorBinders.h"

#include "content/ProfileTemplate.h"
#include "processor/ProgramParameters.h"

#include <gtest/gtest.h>

namespace
{
using namespace ProcessorBinders;

Ferrox::ParameterBinder make(Id id)
{
    Ferrox::ParameterBinder binder;
    fill(id, binder);
    return binder;
}

TEST(ProcessorBindersTest, EveryPackPresetPairJoinsParametersOfTheSameName)
{
    const auto binder = make(packToProgram);
    const auto packTemplate = ProfileTemplate::makeTemplateProgram();
    int pairs = 0;
    for (int i = 0; i < packTemplate.getNumParameters(); ++i)
    {
        if (!binder.containsSourceIndex(i))
            continue;
        const int h = binder.getTargetIndex(i);
        // These two assertions end the test at a bad target, because h indexes getRows() just
        // below.
        ASSERT_GE(h, 0);
        ASSERT_LT(h, ProgramParameters::numParameters);
        EXPECT_EQ(packTemplate.getParameterName(i).toStdString(), ProgramParameters::getRows()[size_t(h)].name)
            << "pack " << i << " -> program " << h;
        ++pairs;
    }
    // A binding whose source index lies outside the template is never met by the loop and shows up
    // here as a lower count.
    EXPECT_EQ(pairs, binder.getNumIndexBindings());
    for (int left : { 0, 1, 29, 41, 137, 175, 214, 217 })
        EXPECT_FALSE(binder.containsSourceIndex(left)) << left;
    for (int target : { 0, 1, 2, 113 })
        EXPECT_FALSE(binder.containsTargetIndex(target)) << target;
    EXPECT_EQ(binder.getTargetName(Ferrox::String("DelayModel")), Ferrox::String("DelayModel"));
    EXPECT_EQ(binder.getNumNameBindings(), 11);
}

struct PairCase
{
    const char* name;
    Id id;
    int source;
    int target;
};

class ProcessorBinderPairs : public testing::TestWithParam<PairCase>
{
};

TEST_P(ProcessorBinderPairs, BindsTheSourceToItsTarget)
{
    const auto& c = GetParam();
    EXPECT_EQ(make(c.id).getTargetIndex(c.source), c.target);
}

// The same source can lead to different targets: 80 goes to 6 in pingPongDelay but to 1 in
// multimodeDelay, so each row carries its Id. Row names become test names, which GoogleTest
// requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    Tables, ProcessorBinderPairs,
    testing::Values(
        PairCase { "TracerStompsStatus", tracer, 3, 1 }, PairCase { "TracerCabStatus", tracer, 8, 7 },
        PairCase { "TracerEffectsStatus", tracer, 10, 9 }, PairCase { "TracerFuzzLast", tracer, 200, 77 },
        PairCase { "TracerPostEqLevel", tracer, 74, 144 }, PairCase { "PingPongMixIsWetLevel", pingPongDelay, 80, 6 },
        PairCase { "ModelDelayMixIsMix", multimodeDelay, 80, 1 }, PairCase { "ChorusLevelIsMix", chorus, 99, 4 },
        PairCase { "ModelChorusLevelIsMix", multimodeChorus, 99, 1 },
        PairCase { "SpaceTimeIsRegeneration", spaceReverb, 137, 6 }, PairCase { "DoublerStability", doubler, 161, 5 },
        PairCase { "PackPreEqToTracer", packToTracer, 41, 97 },
        PairCase { "PackDirectDryToTracer", packToTracer, 175, 109 },
        PairCase { "AmpControlVolume", ampControl, 1, 34 }, PairCase { "AmpControlLpf", ampControl, 14, 47 },
        PairCase { "StompTwoTreble", stompTrace2, 4, 171 }, PairCase { "PreviewLast", previewControl, 14, 15 }),
    [](const testing::TestParamInfo<PairCase>& row) { return std::string(row.param.name); });

TEST(ProcessorBindersTest, GlobalParametersAreInNoMemberBinder)
{
    // Walks the enum by value, so an Id outside tracer to doubler is not covered.
    for (int id = tracer; id <= doubler; ++id)
    {
        const auto binder = make(Id(id));
        for (int index : { 0, 1, 2, 113 })
            EXPECT_FALSE(binder.containsSourceIndex(index)) << "binder " << id << " index " << index;
    }
    const auto toTracer = make(tracer);
    // These are targets, unlike the sources in the loop above. packToTracer binds 97 and 109, from
    // sources 41 and 175.
    for (int unbound : { 85, 97, 103, 109 })
        EXPECT_FALSE(toTracer.containsTargetIndex(unbound)) << unbound;
    EXPECT_FALSE(toTracer.containsTargetIndex(6));
}
} // namespace
