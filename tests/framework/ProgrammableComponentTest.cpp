/*
 * Pins down how a component passes parameter and metadata changes through validation, hooks and
 * listeners, and how its current and default programs share the result. LoggingComponent overrides
 * the protected hooks to append to a string log, and LoggingListener writes to that same log, so
 * one comparison checks both the calls and their order. Tests clear the log after their setup to
 * compare just the calls under test. Presets come from makePreset, whose names and values match
 * the component only in part.
 */
#include "framework/ProgrammableComponent.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using Ferrox::ParameterRange;
using Ferrox::ParametricComponent;
using Ferrox::Program;
using Ferrox::ProgrammableComponent;
using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;

// Compares false against both ends of a range, so ordinary clamping comparisons cannot be relied
// on to catch it.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

/** Three parameters (Gain, Bass, Mode) and two metadata keys, logging every hook call. */
class LoggingComponent : public ProgrammableComponent
{
public:
    LoggingComponent()
        : ProgrammableComponent("Amp", 3)
    {
        // The stored value is normalised: 0.5 in a range of -12 to 12 means -12 + 0.5 * 24 = 0
        // units.
        addParameter(0, "Gain", 0.5f, ParameterRange { -12.0f, 12.0f });
        addParameter(1, "Bass", 0.5f, ParameterRange {});
        addParameter(2, "Mode", 0.0f, ParameterRange { 0.0f, 3.0f, ParameterRange::Stepped, 4.0f });
        addMetadata("Cabinet", Variant("4x12"));
        addMetadata("Tempo", Variant(120));
    }

    std::vector<std::string> log;
    // Answers for every index and value. While false, a change is refused before the changing hook
    // runs.
    bool acceptValues = true;
    // Answers for every key, so a failure set up for one key also refuses the others until it is
    // reset.
    Result metadataVerdict = Result::success();

protected:
    // Leaves no log entry, so an empty log does not show that validation was skipped.
    bool validateParameterValue(int, float) override { return acceptValues; }
    Result validateMetadata(const String&, const Variant&) override { return metadataVerdict; }
    void onParameterValueChanging(int index, float) override { log.push_back("changing " + std::to_string(index)); }
    void onParameterValueChanged(int index, float) override { log.push_back("changed " + std::to_string(index)); }
    void onParameterDefaultValueChanged(int index, float) override
    {
        log.push_back("default " + std::to_string(index));
    }
    void onDefaultsStored() override { log.push_back("stored"); }
    void onMetadataChanged(const String& key, const Variant&) override
    {
        log.push_back("metadata " + key.toStdString());
    }
};

class LoggingListener : public ProgrammableComponent::ParameterChangeListener
{
public:
    // Keeps a reference, so the log's owner has to outlive the listener. Tests declare the
    // component first, which destroys it last.
    explicit LoggingListener(std::vector<std::string>& sharedLog)
        : log(sharedLog)
    {
    }

    void parameterChanged(ProgrammableComponent&, int index, float) override
    {
        log.push_back("listener " + std::to_string(index));
    }
    void metadataChanged(ProgrammableComponent&, const String& key, const Variant&) override
    {
        log.push_back("listener " + key.toStdString());
    }

private:
    std::vector<std::string>& log;
};

using Log = std::vector<std::string>;

//==============================================================================
TEST(ProgrammableComponentTest, StartsWithPlaceholderParametersInTwoDefaultPrograms)
{
    ProgrammableComponent component("Pedal", 3);
    ASSERT_EQ(component.getNumParameters(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // Placeholder names count from zero, "Parameter 0" to "Parameter 2".
        EXPECT_EQ(component.getCurrentProgram().getParameterName(i), String("Parameter " + std::to_string(i)));
        EXPECT_EQ(component.getParameterValue(i), 0.5f);
    }
    // Both programs take their model from the component's name, while their own name is "Default".
    for (const Program* program : { &component.getCurrentProgram(), &component.getDefaultProgram() })
    {
        EXPECT_EQ(program->getName(), String("Default"));
        EXPECT_EQ(program->getModel(), String("Pedal"));
    }
}

TEST(ProgrammableComponentTest, AddParameterReplacesOnlyInsideTheSet)
{
    ProgrammableComponent component("Pedal", 3);
    // Index 3 is one past the end of a set of three, so the call is ignored: the set neither grows
    // nor learns the name.
    component.addParameter(3, "Level", 0.2f, ParameterRange {});
    EXPECT_EQ(component.getNumParameters(), 3);
    EXPECT_EQ(component.indexOfParameter("Level"), -1);

    // An index inside the set replaces the placeholder in both programs, value included.
    component.addParameter(1, "Level", 0.2f, ParameterRange {});
    EXPECT_EQ(component.getCurrentProgram().getParameterName(1), String("Level"));
    EXPECT_EQ(component.getDefaultProgram().getParameterName(1), String("Level"));
    EXPECT_EQ(component.getParameterValue(1), 0.2f);
    // No display name was given, so it falls back to the parameter's name.
    EXPECT_EQ(component.getDefaultProgram().getParameterDescription(1).displayName, String("Level"));

    ProgrammableComponent empty("Empty", 0);
    // A component made with no parameters is the exception: the call adds one, and the index 7
    // leaves no gap, as the count becomes 1.
    empty.addParameter(7, "Only", 0.3f, ParameterRange {});
    EXPECT_EQ(empty.getNumParameters(), 1);
}

TEST(ProgrammableComponentTest, ChangeRunsHooksThenListenersAndMarksTheProgram)
{
    LoggingComponent component;
    LoggingListener listener(component.log);
    component.addParameterChangeListener(&listener);
    // The second registration has no effect: the change below logs the listener once, and a single
    // removal silences it.
    component.addParameterChangeListener(&listener);

    EXPECT_TRUE(component.setParameterValue(0, 0.75f));
    EXPECT_EQ(component.log, (Log { "changing 0", "changed 0", "listener 0" }));
    EXPECT_EQ(component.getParameterValue(0), 0.75f);
    // -12 + 0.75 * 24 = 6.
    EXPECT_FLOAT_EQ(component.getParameterValueInUnits(0), 6.0f);
    EXPECT_TRUE(component.getCurrentProgram().isModified());
    EXPECT_FALSE(component.getDefaultProgram().isModified());

    component.removeParameterChangeListener(&listener);
    component.log.clear();
    // The value is already 0.75, yet the call succeeds and both hooks run again; only the removed
    // listener's entry is gone.
    EXPECT_TRUE(component.setParameterValue(0, 0.75f));
    EXPECT_EQ(component.log, (Log { "changing 0", "changed 0" }));
}

TEST(ProgrammableComponentTest, TheSameValueRunsTheHooksButLeavesTheProgramUnmodified)
{
    LoggingComponent component;
    // 0.5 is the value Bass starts with, so neither call alters anything. Two calls with two hooks
    // each make the four entries, while the modified flag follows a real difference in value.
    EXPECT_TRUE(component.setParameterValue(1, 0.5f));
    EXPECT_TRUE(component.setParameterValue(1, 0.5f));
    EXPECT_EQ(component.log.size(), 4u);
    EXPECT_FALSE(component.getCurrentProgram().isModified());
}

TEST(ProgrammableComponentTest, LockedParametersRefuseChangesUnlessForced)
{
    LoggingComponent component;
    LoggingListener listener(component.log);
    component.addParameterChangeListener(&listener);
    component.addParameterFlags(1, ParametricComponent::Locked);

    EXPECT_FALSE(component.setParameterValue(1, 0.9f));
    // Reapplying honours the lock as well when its second argument is false, even though the value
    // would not change.
    EXPECT_FALSE(component.reapplyParameterValue(1, false, true));
    EXPECT_TRUE(component.log.empty());
    EXPECT_EQ(component.getParameterValue(1), 0.5f);

    // The second argument overrides the lock and the third decides whether listeners are told.
    // With the third false, the registered listener adds no entry although both hooks run.
    EXPECT_TRUE(component.reapplyParameterValue(1, true, false));
    EXPECT_EQ(component.log, (Log { "changing 1", "changed 1" }));
}

struct RefusedChange
{
    // Becomes the suffix of the test's name, so it has to be unique and hold only characters
    // GoogleTest accepts there, which rules out spaces.
    const char* name;
    int index;
    float value;
};

class ProgrammableComponentRefusalTest : public testing::TestWithParam<RefusedChange>
{
};

TEST_P(ProgrammableComponentRefusalTest, RefusesWithoutCallingAnything)
{
    LoggingComponent component;
    // The same number is tried as a normalised value, as a value in units and as a default, so a
    // row has to be bad input for all three setters.
    EXPECT_FALSE(component.setParameterValue(GetParam().index, GetParam().value));
    EXPECT_FALSE(component.setParameterValueInUnits(GetParam().index, GetParam().value));
    EXPECT_FALSE(component.setParameterDefaultValue(GetParam().index, GetParam().value));
    EXPECT_TRUE(component.log.empty());
    EXPECT_FALSE(component.getCurrentProgram().isModified());
}

// Each row has one fault: the bad indices carry a valid 0.5, and the bad values go to the valid
// index 0. Infinity is refused like NaN, whereas a finite value outside the range is clamped.
INSTANTIATE_TEST_SUITE_P(BadInput, ProgrammableComponentRefusalTest,
                         testing::Values(RefusedChange { "NegativeIndex", -1, 0.5f },
                                         RefusedChange { "IndexPastTheEnd", 3, 0.5f },
                                         RefusedChange { "FarIndex", 1 << 30, 0.5f }, RefusedChange { "NaN", 0, nan },
                                         RefusedChange { "Infinity", 0, std::numeric_limits<float>::infinity() }),
                         [](const testing::TestParamInfo<RefusedChange>& row) { return std::string(row.param.name); });

TEST(ProgrammableComponentTest, ValuesAreClampedIntoTheirRange)
{
    LoggingComponent component;
    // A finite value past either end is still accepted: the call returns true and stores the
    // nearest end.
    EXPECT_TRUE(component.setParameterValue(0, 1.7f));
    EXPECT_EQ(component.getParameterValue(0), 1.0f);
    EXPECT_TRUE(component.setParameterValue(0, -0.2f));
    EXPECT_EQ(component.getParameterValue(0), 0.0f);
    // Clamping applies in units too: 40 lies above the range's top, so 12 is stored.
    EXPECT_TRUE(component.setParameterValueInUnits(0, 40.0f));
    EXPECT_EQ(component.getParameterValueInUnits(0), 12.0f);
    // The way back from units: (0 + 12) / 24 = 0.5.
    EXPECT_TRUE(component.setParameterValueInUnits(0, 0.0f));
    EXPECT_FLOAT_EQ(component.getParameterValue(0), 0.5f);

    // 0.9 is inside the range, so here the refusal comes from the validation hook alone, and
    // neither change hook runs.
    component.acceptValues = false;
    component.log.clear();
    EXPECT_FALSE(component.setParameterValue(0, 0.9f));
    EXPECT_TRUE(component.log.empty());
}

TEST(ProgrammableComponentTest, ChangingAParameterNeverAllocates)
{
    // Counts calls instead of logging them, since appending strings would itself allocate and
    // spoil the measurement.
    class CountingListener : public ProgrammableComponent::ParameterChangeListener
    {
    public:
        void parameterChanged(ProgrammableComponent&, int, float) override { ++changes; }
        void metadataChanged(ProgrammableComponent&, const String&, const Variant&) override {}
        int changes = 0;
    };

    ProgrammableComponent component("Amp", 3);
    CountingListener listener;
    component.addParameterChangeListener(&listener);

    // Made after the component, the listener and the registration, so that allocations of the
    // setup stay out of the count.
    Ferrox::test::AllocationCounter allocations;
    // Ten changes for each of the three parameters, with values rising from 0 to 29/30.
    for (int i = 0; i < 30; ++i)
        component.setParameterValue(i % 3, float(i) / 30.0f);
    component.reapplyParameterValue(1, true, true);
    component.setParameterValueInUnits(2, 0.25f);
    EXPECT_EQ(allocations.getNumAllocations(), 0);
    // 30 changes from the loop, one reapplied value and one set in units. A forced reapply with
    // its last argument true reaches listeners too.
    EXPECT_EQ(listener.changes, 32);
}

TEST(ProgrammableComponentTest, DefaultValueChangesBothProgramsAndTheDefaultValue)
{
    LoggingComponent component;
    EXPECT_TRUE(component.setParameterDefaultValue(1, 0.8f));
    EXPECT_EQ(component.getParameterDefaultValue(1), 0.8f);
    EXPECT_EQ(component.getCurrentProgram().getParameterDefaultValue(1), 0.8f);
    // The default program keeps the default as its parameter's value as well, so the new default
    // shows up there.
    EXPECT_EQ(component.getDefaultProgram().getParameterValue(1), 0.8f);
    // The current value stays where it was; a new default does not move the parameter.
    EXPECT_EQ(component.getParameterValue(1), 0.5f);
    // Only the hook for defaults runs, without the changing and changed pair.
    EXPECT_EQ(component.log, (Log { "default 1" }));
}

//==============================================================================
TEST(ProgrammableComponentTest, MetadataProtocolReportsEveryRefusal)
{
    LoggingComponent component;
    LoggingListener listener(component.log);
    component.addParameterChangeListener(&listener);

    auto result = component.setMetadata("Tempo", Variant(90));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(component.getMetadata("Tempo").getInt(), 90);
    // The component's own hook runs before the listeners, as it does for parameters.
    EXPECT_EQ(component.log, (Log { "metadata Tempo", "listener Tempo" }));

    component.log.clear();
    // The verdict's message reaches the caller unchanged, and the earlier 90 stays in place.
    component.metadataVerdict = Result::failure("Tempo out of range");
    result = component.setMetadata("Tempo", Variant(999));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String("Tempo out of range"));
    EXPECT_EQ(component.getMetadata("Tempo").getInt(), 90);

    // An undeclared key gets the hook's refusal first, and "Metadata not found" only when the hook accepts it.
    result = component.setMetadata("Volume", Variant(1));
    EXPECT_EQ(result.message, String("Tempo out of range"));
    component.metadataVerdict = Result::success();
    result = component.setMetadata("Volume", Variant(1));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String("Metadata not found"));
    // A refused key is not created on the way. Since the log was cleared, three refused calls have
    // run neither the hook nor the listener.
    EXPECT_TRUE(component.getMetadata("Volume").isNull());
    EXPECT_TRUE(component.log.empty());
}

TEST(ProgrammableComponentTest, MetadataLockIsReadFromTheDefaultProgram)
{
    class LockingComponent : public LoggingComponent
    {
    public:
        // Sets the flag in the default program alone, so that the two programs disagree and the
        // test can tell which one is consulted.
        void lockDefaultOnly() { defaultProgram.addMetadataFlags("Cabinet", ParametricComponent::Locked); }
    };

    LockingComponent component;
    component.lockDefaultOnly();
    EXPECT_EQ(component.getCurrentProgram().getMetadataEntry("Cabinet")->flags, 0u);
    const auto result = component.setMetadata("Cabinet", Variant("2x12"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String("Metadata locked"));
    EXPECT_EQ(component.getMetadata("Cabinet").getStringReference(), String("4x12"));
    // The component's flags also come from the default program: the current program's entry has
    // none.
    EXPECT_EQ(component.getMetadataFlags("Cabinet"), std::uint64_t(ParametricComponent::Locked));
}

//==============================================================================
Program makePreset()
{
    // "Gain" and "Mode" exist in LoggingComponent. "X" sits at index 1, where the component has
    // "Bass", so matching by index would give a different result from matching by name.
    Program preset("Crunch", 3, "Amp");
    preset.addParameter(0, "Gain", 0.5f, ParameterRange {});
    preset.addParameter(1, "X", 0.5f, ParameterRange {});
    preset.addParameter(2, "Mode", 0.5f, ParameterRange {});
    preset.setValue(0, 0.9f);
    preset.setValue(1, 0.1f);
    preset.setValue(2, 1.7f); // as a file may hold it
    preset.addMetadata("Tempo", Variant(100));
    // LoggingComponent does not declare this key, so a load passes over it without a hook call.
    preset.addMetadata("Unknown", Variant(true));
    preset.setFavourited(true);
    return preset;
}

TEST(ProgrammableComponentTest, LoadingMatchesByNameAndLeavesMissingParametersAlone)
{
    LoggingComponent component;
    // Moves Bass off its default, so that 0.3 after the load rules out both a reset to 0.5 and a
    // copy of the 0.1 that "X" holds.
    component.setParameterValue(1, 0.3f);
    component.log.clear();

    component.loadProgram(makePreset(), true);
    EXPECT_EQ(component.getParameterValue(0), 0.9f);
    EXPECT_EQ(component.getParameterValue(1), 0.3f) << "Bass is not in the preset";
    EXPECT_EQ(component.getParameterValue(2), 1.0f) << "clamped";
    EXPECT_EQ(component.getMetadata("Tempo").getInt(), 100);
    EXPECT_FALSE(component.getCurrentProgram().isFavourited()) << "a notified load does not copy the favourite";
    // Parameters come first, in index order, then metadata. Bass and the undeclared key leave no
    // entry.
    EXPECT_EQ(component.log, (Log { "changing 0", "changed 0", "changing 2", "changed 2", "metadata Tempo" }));
}

TEST(ProgrammableComponentTest, SilentLoadBypassesLocksAndCopiesTheFavourite)
{
    LoggingComponent component;
    component.addParameterFlags(0, ParametricComponent::Locked);

    component.loadProgram(makePreset(), true);
    EXPECT_EQ(component.getParameterValue(0), 0.5f) << "a notified load honours the lock";

    component.log.clear();
    // With false the values are written past the lock, and the hooks are told only afterwards.
    component.loadProgram(makePreset(), false);
    EXPECT_EQ(component.getParameterValue(0), 0.9f);
    EXPECT_EQ(component.getParameterValue(2), 1.0f);
    EXPECT_TRUE(component.getCurrentProgram().isFavourited());
    // notifyAll: every parameter, then every metadata key; no listener.
    EXPECT_EQ(component.log.size(), 5u);
    // The first entry is already "changed 0": no changing hook precedes it, unlike in a notified
    // load. Three parameters and two metadata keys give the five entries.
    EXPECT_EQ(component.log[0], "changed 0");
    EXPECT_EQ(component.log[2], "changed 2");
}

TEST(ProgrammableComponentTest, StoredDefaultsAreWhatRestoreReturnsTo)
{
    LoggingComponent component;
    component.setParameterValue(0, 0.8f);
    EXPECT_TRUE(component.setMetadata("Tempo", Variant(140)).ok);
    component.log.clear();

    // Copies the current values and metadata into the defaults. The stored hook comes last, once
    // everything else has been reported.
    component.storeCurrentAsDefaults();
    EXPECT_EQ(component.log.back(), "stored");
    // The default can be read in three places, which have to agree: the component, the current
    // program's default and the default program's value.
    EXPECT_EQ(component.getParameterDefaultValue(0), 0.8f);
    EXPECT_EQ(component.getCurrentProgram().getParameterDefaultValue(0), 0.8f);
    EXPECT_EQ(component.getDefaultProgram().getParameterValue(0), 0.8f);
    EXPECT_EQ(component.getDefaultProgram().getMetadata("Tempo").getInt(), 140);
    // Setting 0.8 had modified the program; storing makes the current state the reference and
    // clears the flag.
    EXPECT_FALSE(component.getCurrentProgram().isModified());

    // Moves away from the stored state, so the restore has to bring back 0.8 and 140, not the
    // constructor's 0.5 and 120.
    component.setParameterValue(0, 0.1f);
    EXPECT_TRUE(component.setMetadata("Tempo", Variant(60)).ok);
    component.restoreDefaults();
    EXPECT_EQ(component.getParameterValue(0), 0.8f);
    EXPECT_EQ(component.getMetadata("Tempo").getInt(), 140);
}

TEST(ProgrammableComponentTest, UnknownIndicesAndKeysAnswerNeutralValues)
{
    LoggingComponent component;
    EXPECT_EQ(component.getParameter(3), nullptr);
    EXPECT_EQ(component.getParameterValue(-1), 0.0f);
    EXPECT_EQ(component.getParameterFlags(99), 0u);
    EXPECT_EQ(component.getParameterRange(99), ParameterRange {});
    EXPECT_TRUE(component.getMetadata("Nothing").isNull());
    EXPECT_EQ(component.getMetadataFlags("Nothing"), 0u);
    // Setters given an unknown index or key return quietly, without a hook call.
    component.addParameterFlags(99, ParametricComponent::Locked);
    component.setParameterRange(-4, ParameterRange {});
    component.addMetadataFlags("Nothing", ParametricComponent::Locked);
    // Forcing overrides a lock but not the index check.
    EXPECT_FALSE(component.reapplyParameterValue(3, true, true));
    EXPECT_TRUE(component.log.empty());
}
} // namespace
