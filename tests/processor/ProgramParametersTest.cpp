/*
 * Checks the parameter table in ProgramParameters by index: the names, host names and sections of
 * its rows, the text shown for a value, the curve of one range, and what a Program receives from
 * the table. The tests read rows through two small helpers and compare them with literal indexes
 * and strings, so moving or renaming a row fails here. They share no mutable state and can run in
 * any order.
 */
#include "processor/ProgramParameters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
namespace P = ProgramParameters;

const P::Row& row(int index)
{
    return P::getRows()[size_t(index)];
}

// A row with a null host name falls back to its own name, so the tests see one string either way.
juce::String hostName(int index)
{
    const auto& r = row(index);
    return r.hostName != nullptr ? r.hostName : r.name;
}

struct NameCase
{
    int index;
    const char* name;
    const char* host;
};

// Landmark rows are spread from index 0 to 200, so a row inserted or dropped between them shifts
// the later ones and fails. Several pairs differ on purpose: row 17 is "Od1 Status" in the table
// but "Overdrive 3 Status" to the host.
TEST(ProgramParametersTest, NamesAndHostNamesMatchTheLandmarks)
{
    const NameCase cases[] = {
        { 0, "UNUSED", "UNUSED 01" },
        { 2, "Noise Gate Threshold", "Gate Threshold" },
        { 3, "Stomps Status", "Stomps Status" },
        { 17, "Od1 Status", "Overdrive 3 Status" },
        { 47, "Cab LPF Freq", "Cab1 Lopass" },
        { 76, "Delay Delay Time", "Delay Time (ms)" },
        { 104, "Flanger Delay", "UNUSED 08" },
        { 113, "Output Level", "Output Level" },
        { 137, "Rirodiviz Time", "Rirodiviz Length" },
        { 165, "NeuralTracerStomp1Tone1", "Tracer Stomp 1 Treble" },
        { 186, "TremoloTempo", "Tremolo Rate (Tempo Division)" },
        { 200, "FuzzImpedance", "Fuzz Impedance" },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(row(c.index).name, c.name) << c.index;
        EXPECT_EQ(hostName(c.index), juce::String(c.host)) << c.index;
    }
}

TEST(ProgramParametersTest, NamesAreUniqueAndTheHostSeesEightUnusedSlotsInOrder)
{
    std::set<std::string> names;
    std::vector<int> unused;
    for (int i = 0; i < P::numParameters; ++i)
    {
        // insert() reports false in its second member for a name already in the set, so a
        // duplicate is printed by name.
        EXPECT_TRUE(names.insert(row(i).name).second) << row(i).name;
        if (hostName(i).startsWith("UNUSED "))
            unused.push_back(i);
    }
    EXPECT_EQ(unused, (std::vector<int> { 0, 1, 4, 5, 6, 7, 8, 104 }));
    // The number in the host name counts unused slots and is not the parameter index: index 4 is
    // the third slot, "UNUSED 03", and index 104 is the eighth, "UNUSED 08".
    for (size_t k = 0; k < unused.size(); ++k)
        EXPECT_EQ(hostName(unused[k]), "UNUSED 0" + juce::String(int(k) + 1));
}

TEST(ProgramParametersTest, SectionZeroHoldsTheAmpCabinetAndGlobalParameters)
{
    std::vector<int> none;
    for (int i = 0; i < P::numParameters; ++i)
        if (row(i).section == P::noSection)
            none.push_back(i);
    // Index 104 is absent although its slot is unused, so that row must carry some other section.
    std::vector<int> expected { 0, 1, 2, 4, 5, 6, 7, 8, 113 };
    for (int i = 30; i <= 61; ++i)
        expected.push_back(i);
    // 113 was listed before 30 to 61 were appended, while the scan collects in ascending order;
    // vectors compare element by element, so the order must match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(none, expected);
    EXPECT_EQ(row(9).section, P::eqSection);
    EXPECT_EQ(row(74).section, P::eqSection);
    EXPECT_EQ(row(150).section, P::effectsSection);
    EXPECT_EQ(row(200).section, P::stompsSection);
}

struct DisplayCase
{
    const char* name;
    int index;
    float normalised;
    const char* text;
};

class ProgramParameterDisplay : public testing::TestWithParam<DisplayCase>
{
};

TEST_P(ProgramParameterDisplay, ShowsTheValueTextOfItsRow)
{
    const auto& c = GetParam();
    const auto& r = row(c.index);
    // The case gives a normalised position, which the row's own range turns into a plain value
    // before formatting, so a wrong range fails here as well as a wrong format. For row 101, 0.5
    // becomes 0.01 + 9.99 * 0.1 = 1.009, shown as "1.01 Hz".
    EXPECT_EQ(P::formatValue(r, r.range().fromNormalised(c.normalised)), juce::String::fromUTF8(c.text));
}

// The name of each case becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores. The degree sign is written as its two UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramParameterDisplay,
    testing::Values(
        DisplayCase { "GateOffAtDefault", 2, 0.0f, "OFF" }, DisplayCase { "GateTopShowsZero", 2, 1.0f, "0.0 dB" },
        DisplayCase { "DelayTempoDefault", 77, 0.5f, "1/4" }, DisplayCase { "DelayTempoBottom", 77, 0.0f, "1/32 T" },
        DisplayCase { "TremoloTempoTop", 186, 1.0f, "2 D" }, DisplayCase { "FlangerRateKindOne", 101, 0.5f, "1.01 Hz" },
        DisplayCase { "CompAttackCutTowardZero", 14, 0.5f, "10 ms" },
        DisplayCase { "DelayTimeCutTowardZero", 76, 0.5f, "1000 ms" },
        DisplayCase { "KnobBlankWithoutUnit", 19, 0.5f, "5.0 " },
        DisplayCase { "CabLpfKiloHertz", 47, 1.0f, "22.0 KHz" },
        DisplayCase { "SpaceLpfLowerCaseK", 139, 1.0f, "22.0 kHz" },
        DisplayCase { "CabAngleDegrees", 44, 1.0f, "45 \xc2\xb0" }, DisplayCase { "StatusOn", 75, 1.0f, "On" },
        DisplayCase { "PositionPre", 85, 0.0f, "Pre" }, DisplayCase { "ShimmerBoth", 144, 1.0f, "1+2" },
        DisplayCase { "OctaverStep", 153, 1.0f, "Step" }, DisplayCase { "WahBypass", 149, 0.0f, "Bypass" }),
    [](const testing::TestParamInfo<DisplayCase>& row) { return std::string(row.param.name); });

TEST(ProgramParametersTest, KindOneRangeMapsAndInvertsThroughNineYOverEightYPlusOne)
{
    const auto range = row(101).range(); // "Flanger Rate", 0.01 to 10 Hz
    for (float x : { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f })
    {
        // At x = 0.5 the fraction is 0.5 / (9 - 4) = 0.1, and the inverse gives back 0.9 / (0.8 +
        // 1) = 0.5. The ends map to themselves.
        const float expected = 0.01f + (10.0f - 0.01f) * x / (9.0f - 8.0f * x);
        EXPECT_NEAR(range.fromNormalised(x), expected, 1e-4f) << x;
        const float y = (expected - 0.01f) / (10.0f - 0.01f);
        EXPECT_NEAR(range.toNormalised(expected, true), 9.0f * y / (8.0f * y + 1.0f), 1e-5f) << x;
    }
    // Values outside the range must be limited to 0 or 1: the bare formula would give about 1.06
    // for 20 Hz.
    EXPECT_EQ(range.toNormalised(20.0f, true), 1.0f);
    EXPECT_EQ(range.toNormalised(-1.0f, true), 0.0f);
}

TEST(ProgramParametersTest, ProgramTakesEveryRowWithDefaultsMetaAndVersion)
{
    Ferrox::Program program(Ferrox::String("Default"), P::numParameters, Ferrox::String(""));
    P::addTo(program);
    EXPECT_EQ(program.getParameterName(113), Ferrox::String("Output Level"));
    EXPECT_EQ(program.getParameterDisplayName(11), Ferrox::String("Compressor Status"));
    EXPECT_FLOAT_EQ(program.getParameterValue(200), 0.2f);
    EXPECT_FLOAT_EQ(program.getParameterDefaultValue(78), 1.0f);
    EXPECT_TRUE(program.getParameterDescription(11).meta);
    EXPECT_FALSE(program.getParameterDescription(12).meta);
    EXPECT_EQ(program.getParameterDescription(192).versionHint, 7);
    EXPECT_EQ(program.getParameterDescription(48).versionHint, 4);
    // The text function stored in the program cuts toward zero too, so 10.5 reads "10 ms" and not
    // "11 ms".
    EXPECT_EQ(program.getParameterDescription(14).valueToText(10.5f, 0), Ferrox::String("10 ms"));
}

TEST(ProgramParametersTest, MirrorExclusionsAreTheElevenGlobalIndexes)
{
    // These are the eight unused slots plus 2, 113 and 150.
    for (int i : { 0, 1, 2, 4, 5, 6, 7, 8, 104, 113, 150 })
        EXPECT_TRUE(P::isMirrorExcluded(i)) << i;
    // Mostly direct neighbours of excluded indexes, to catch a list entry that is off by one or a
    // range that is too wide.
    for (int i : { 3, 9, 80, 112, 151 })
        EXPECT_FALSE(P::isMirrorExcluded(i)) << i;
}
} // namespace
