/*
 * Pins how a Program tracks changes, copies itself and travels to and from JSON. Many tests start
 * from makeTemplate(), whose parameters sit at 0.5, so a different value afterwards comes from the
 * steps under test. JSON literals go through parse() before they reach readFromJSON() or the
 * constructor that takes a Variant, and RecordingHandler collects the names a read could not
 * place. Error messages and one complete written object are compared exactly, so a change of
 * wording, spacing or member order fails here.
 */
#include "framework/Program.h"

#include "core/JSON.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Ferrox::ParameterRange;
using Ferrox::ParametricComponent;
using Ferrox::Program;
using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;

// A failed parse is recorded with EXPECT because the ASSERT macros return without a value and so
// do not compile in a function that returns a Variant. The caller carries on with whatever root
// then holds.
Variant parse(const char* text)
{
    Variant root;
    const auto result = Ferrox::JSON::parse(text, root);
    EXPECT_TRUE(result.ok) << result.message << " in " << text;
    return root;
}

/** The template a bank reads its programs into: Gain, Bass, Treble and one metadata key. */
Program makeTemplate()
{
    Program program("Default", 3, "Amp");
    program.addParameter(0, "Gain", 0.5f, ParameterRange {});
    program.addParameter(1, "Bass", 0.5f, ParameterRange {});
    program.addParameter(2, "Treble", 0.5f, ParameterRange {});
    program.addMetadata("AmpType", Variant(1));
    return program;
}

// Both callbacks append to one list, so a test can check the order across parameters and metadata
// as well as the names. std::to_string writes a float with six decimals, so 0.25 is recorded as
// "0.250000".
class RecordingHandler : public Ferrox::UnknownMetadataHandler
{
public:
    void onUnknownParameter(Program&, const ParametricComponent::Parameter& parameter) override
    {
        seen.push_back("parameter " + parameter.name.toStdString() + "=" + std::to_string(parameter.value));
    }
    void onUnknownMetadata(Program&, const ParametricComponent::Metadata& metadata) override
    {
        seen.push_back("metadata " + metadata.name.toStdString());
    }
    std::vector<std::string> seen;
};

//==============================================================================
TEST(ProgramTest, ModifiedFollowsEffectiveChangesOnly)
{
    auto program = makeTemplate();
    // Gain already holds 0.5, so this assignment has no effect and must not raise the flag; 0.6
    // below does.
    program.setValue(0, 0.5f);
    EXPECT_FALSE(program.isModified());
    program.setValue("Gain", 0.6f);
    EXPECT_TRUE(program.isModified());

    const Program copy(program);
    EXPECT_FALSE(copy.isModified()) << "a copy of a modified program is clean";
    EXPECT_EQ(copy.getParameterValue(0), 0.6f);

    // setValue() moved only the value, so the default is still 0.5 and the reset has something to
    // return to. The flag raised by 0.6 goes down with it.
    program.resetToDefaults(true);
    EXPECT_FALSE(program.isModified());
    EXPECT_EQ(program.getParameterValue(0), 0.5f);

    program.setFavourited(false);
    EXPECT_TRUE(program.isModified()) << "favouriting marks the program even without a change";
}

TEST(ProgramTest, NullMetadataNeverEqualsSoSettingItAgainMarksTheProgram)
{
    auto program = makeTemplate();
    // The entry has to exist first, because setting a name the program lacks is ignored, as
    // "Missing" shows below. With null stored and null set again, the comparison still counts as a
    // change, whereas setting AmpType from 1 to 1 does not.
    program.addMetadata("MIDI Bindings", Variant());
    program.setMetadata("MIDI Bindings", Variant());
    EXPECT_TRUE(program.isModified());

    auto other = makeTemplate();
    other.setMetadata("AmpType", Variant(1));
    EXPECT_FALSE(other.isModified());
    other.setMetadata("Missing", Variant(3));
    EXPECT_FALSE(other.isModified());
}

TEST(ProgramTest, ReadOnlyProgramsKeepDefaultsModelAndName)
{
    auto program = makeTemplate();
    // The value moves before the program becomes read-only, so value 0.9 and default 0.5 differ
    // and a storeDefaults() that went through would show up as 0.9.
    program.setValue(0, 0.9f);
    program.setReadOnly(true);
    program.storeDefaults();
    EXPECT_EQ(program.getParameterDefaultValue(0), 0.5f);
    EXPECT_TRUE(program.isModified()) << "storeDefaults on a read-only program leaves modified as it was";

    program.setDefaultValue(1, 0.1f);
    program.setMetadataDefault("AmpType", Variant(4));
    program.setName("Renamed");
    program.setModel("Other");
    EXPECT_EQ(program.getParameterDefaultValue(1), 0.5f);
    EXPECT_EQ(program.getMetadataEntry("AmpType")->defaultValue.getInt(), 1);
    EXPECT_EQ(program.getName(), String("Default"));
    EXPECT_EQ(program.getModel(), String("Amp"));
}

TEST(ProgramTest, NamedCopyIsAWritableCleanProgramWhoseDefaultsAreItsValues)
{
    // The source is given the opposite of what the copy must report: read-only, not copyable,
    // favourited and modified. Its value 0.8 also differs from its default 0.5, so a default of
    // 0.8 in the copy can only have come from the value.
    auto source = makeTemplate();
    source.setValue(0, 0.8f);
    source.setReadOnly(true);
    source.setCopyable(false);
    source.setFavourited(true);
    const Program copy("My Crunch", source, "User Presets 1", 7);
    EXPECT_EQ(copy.getName(), String("My Crunch"));
    EXPECT_EQ(copy.getBankName(), String("User Presets 1"));
    EXPECT_EQ(copy.getVersion(), 7);
    EXPECT_FALSE(copy.isReadOnly());
    EXPECT_TRUE(copy.isCopyable());
    EXPECT_FALSE(copy.isFavourited());
    EXPECT_FALSE(copy.isModified());
    EXPECT_EQ(copy.getParameterDefaultValue(0), 0.8f);
    // The description reaches the name through nameRef, so this checks that the copied parameter
    // and its description agree on the name.
    EXPECT_EQ(*copy.getParameter(0)->getDescription().nameRef, copy.getParameter(0)->name);
}

// Copying a program shares the parameter descriptions, and a change to one gives that parameter
// its own. Code that edits a description must separate it first, or the edit would show in the
// source and in its other copies.
TEST(ProgramTest, CopiesShareDescriptionsUntilOneChangesItsOwn)
{
    const auto source = makeTemplate();
    Program copy(source);
    Program named("Lead", source);
    for (int i = 0; i < source.getNumParameters(); ++i)
    {
        EXPECT_TRUE(copy.getParameter(i)->sharesDescriptionWith(*source.getParameter(i))) << i;
        EXPECT_TRUE(named.getParameter(i)->sharesDescriptionWith(*source.getParameter(i))) << i;
    }

    ParameterRange wide;
    wide.start = -10.0f;
    wide.end = 10.0f;
    copy.setRange(0, wide);
    // The two edits touch indices 0 and 1 only. Treble, at index 2, is left alone so that the test
    // can show sharing is given up per parameter and not for the whole program.
    copy.addFlags("Bass", ParametricComponent::NotStored);
    EXPECT_EQ(copy.getParameterRange(0).start, -10.0f);
    EXPECT_EQ(source.getParameterRange(0).start, ParameterRange {}.start) << "the source keeps its range";
    EXPECT_EQ(named.getParameterRange(0).start, ParameterRange {}.start) << "and so does the other copy";
    EXPECT_EQ(copy.getParameterFlags(1), std::uint64_t(ParametricComponent::NotStored));
    EXPECT_EQ(source.getParameterFlags(1), std::uint64_t(0));
    EXPECT_FALSE(copy.getParameter(0)->sharesDescriptionWith(*source.getParameter(0)));
    EXPECT_TRUE(copy.getParameter(2)->sharesDescriptionWith(*source.getParameter(2)));
    // A separated description must still lead to the right name, not just carry the new range.
    EXPECT_EQ(*copy.getParameter(0)->getDescription().nameRef, String("Gain"));
}

TEST(ProgramTest, CopyValuesTakesSharedNamesAndTheFavourite)
{
    auto target = makeTemplate();
    Program source("Other", 2, "Amp");
    // Treble is at index 0 here but at index 2 in the target, so only matching by name puts 0.2 in
    // the right place; matching by index would write it to Gain. Presence has no counterpart in
    // the target and its 0.3 is dropped.
    source.addParameter(0, "Treble", 0.5f, ParameterRange {});
    source.addParameter(1, "Presence", 0.5f, ParameterRange {});
    source.setValue(0, 0.2f);
    source.setValue(1, 0.3f);
    source.addMetadata("AmpType", Variant(3));
    source.setFavourited(true);

    target.copyValuesFrom(source);
    EXPECT_EQ(target.getParameterValue(2), 0.2f);
    EXPECT_EQ(target.getParameterValue(0), 0.5f);
    EXPECT_EQ(target.getMetadata("AmpType").getInt(), 3);
    EXPECT_TRUE(target.isFavourited());
}

TEST(ProgramTest, NonFiniteValuesAreNotStored)
{
    // Covers setting by index, setting by name and setting a default. The old 0.5 stays in each
    // case and the modified flag stays down, so a rejected value leaves no trace.
    auto program = makeTemplate();
    program.setValue(0, std::numeric_limits<float>::quiet_NaN());
    program.setValue("Bass", std::numeric_limits<float>::infinity());
    program.setDefaultValue(2, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(program.getParameterValue(0), 0.5f);
    EXPECT_EQ(program.getParameterValue(1), 0.5f);
    EXPECT_EQ(program.getParameterDefaultValue(2), 0.5f);
    EXPECT_FALSE(program.isModified());
}

TEST(ProgramTest, DescriptionValueTextFitsTheHostsLength)
{
    const ParametricComponent::ParameterDescription gain(-12.0f, 12.0f, ParameterRange::Linear, "dB", 2);
    // A length of 0 means no limit. The full text "-3.25 dB" has 8 characters, so a limit of 20
    // leaves it whole, while a limit of 6 shortens the number to "-3." and drops the space but
    // keeps the unit, giving 5 characters.
    EXPECT_EQ(gain.getValueText(-3.25f, 0), String("-3.25 dB"));
    EXPECT_EQ(gain.getValueText(-3.25f, 20), String("-3.25 dB"));
    EXPECT_EQ(gain.getValueText(-3.25f, 6), String("-3.dB"));
    EXPECT_EQ(gain.getValueText(0.0f, 0), String("0 dB"));

    // With an empty unit the text ends at the number, without a trailing space, and the final 0
    // does not round 2.5 to a whole number.
    const ParametricComponent::ParameterDescription ratio(1.0f, 20.0f, ParameterRange::Linear, "", 0);
    EXPECT_EQ(ratio.getValueText(2.5f, 0), String("2.5"));
}

//==============================================================================
TEST(ProgramTest, WritesTheProgramObjectInItsMemberOrder)
{
    auto program = makeTemplate();
    program.setName("Clean");
    program.setBank("Factory", 3);
    program.setValue(0, 0.25f);
    // Treble is flagged, so the expected array below holds only Gain and Bass.
    program.addFlags(2, ParametricComponent::NotStored);

    Variant object;
    program.writeToJSON(object);
    EXPECT_EQ(Ferrox::JSON::toString(object),
              String("{ \"Model\" : \"Amp\", \"Name\" : \"Clean\", \"Attributes\" : { \"Read Only\" : false, "
                     "\"Copyable\" : true, \"Favourited\" : false, \"Bank\" : \"Factory\", \"Version\" : 3 }, "
                     "\"Parameters\" : [ { \"Gain\" : 0.250000 }, { \"Bass\" : 0.500000 } ], "
                     "\"Metadata\" : { \"AmpType\" : 1 } }"));
}

TEST(ProgramTest, WritesNullModelAndBankAndOmitsEmptyOrUnstoredMetadata)
{
    Program bare("Plain", 1, String());
    Variant object;
    bare.writeToJSON(object);
    const auto& members = object.getObjectReference();
    // Either form of null is accepted, a null Variant or a Variant holding a null String. The
    // order of the two checks matters: the string is looked at only when the Variant itself is not
    // null.
    EXPECT_TRUE(members.getValue("Model").isNull() || members.getValue("Model").getStringReference().isNull());
    EXPECT_FALSE(members.contains("Metadata"));
    EXPECT_EQ(Ferrox::JSON::toString(members.getValue("Attributes")).contains("\"Bank\" : null"), true);

    auto hidden = makeTemplate();
    // A program without metadata omits the member, but one whose only entry is unstored still
    // writes it, as an empty object.
    hidden.addMetadataFlags("AmpType", ParametricComponent::NotStored);
    Variant hiddenObject;
    hidden.writeToJSON(hiddenObject);
    EXPECT_EQ(Ferrox::JSON::toString(hiddenObject.getObjectReference().getValue("Metadata")), String("{  }"));
}

TEST(ProgramTest, RoundTripsThroughJSONText)
{
    auto program = makeTemplate();
    program.setName("Lead");
    program.setBank("Live", 2);
    program.setCopyable(false);
    program.setFavourited(true);
    program.setValue(1, 0.125f);
    program.setMetadata("AmpType", Variant(5));

    Variant object;
    program.writeToJSON(object);
    Variant parsed;
    // Going through text and back, instead of handing the written Variant straight to the reader,
    // puts the number formatting and the parser under test too. The value 0.125 survives six
    // decimals exactly, so it can be compared with EXPECT_EQ.
    ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::JSON::toString(object), parsed).ok);

    auto read = makeTemplate();
    // Gives the reader a value and a raised flag that the read must replace: Gain returns to the
    // 0.5 in the file, and isModified() is false afterwards.
    read.setValue(0, 0.9f);
    const auto result = read.readFromJSON(parsed, nullptr);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, String("OK"));
    EXPECT_EQ(read.getName(), String("Lead"));
    EXPECT_EQ(read.getBankName(), String("Live"));
    EXPECT_EQ(read.getVersion(), 2);
    EXPECT_FALSE(read.isCopyable());
    EXPECT_TRUE(read.isFavourited());
    EXPECT_FALSE(read.isModified());
    EXPECT_EQ(read.getParameterValue(0), 0.5f);
    EXPECT_EQ(read.getParameterValue(1), 0.125f);
    EXPECT_EQ(read.getParameterDefaultValue(1), 0.125f) << "the file sets values and defaults";
    EXPECT_EQ(read.getMetadata("AmpType").getInt(), 5);
}

// One rejected input. The name becomes part of the test's name, so it must be unique in the list
// and use only letters and digits, as GoogleTest requires.
struct ReaderFailure
{
    const char* name;
    const char* json;
    const char* message;
};

class ProgramReaderFailureTest : public testing::TestWithParam<ReaderFailure>
{
};

TEST_P(ProgramReaderFailureTest, FailsWithItsMessage)
{
    auto program = makeTemplate();
    const auto result = program.readFromJSON(parse(GetParam().json), nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String(GetParam().message));
}

// The inputs are valid JSON, so parse() succeeds and the failure comes from readFromJSON(). The
// later rows keep the members they are not about valid: "MetadataArray", for instance, has a text
// name and a parameter array, so nothing else can produce its message.
INSTANTIATE_TEST_SUITE_P(
    Messages, ProgramReaderFailureTest,
    testing::Values(ReaderFailure { "RootIsArray", "[ 1 ]", "JSON root is not an Object." },
                    ReaderFailure { "NameMissing", "{ \"Parameters\" : [] }", "Program Name not valid." },
                    ReaderFailure { "NameNotText", "{ \"Name\" : 4, \"Parameters\" : [] }", "Program Name not valid." },
                    ReaderFailure { "ParametersObject", "{ \"Name\" : \"x\", \"Parameters\" : {} }",
                                    "Parameters array not valid." },
                    ReaderFailure { "MetadataArray", "{ \"Name\" : \"x\", \"Parameters\" : [], \"Metadata\" : [] }",
                                    "Metadata object not valid." }),
    [](const testing::TestParamInfo<ReaderFailure>& row) { return std::string(row.param.name); });

// A read is not a transaction: members are applied as they are checked, and a failure does not
// roll them back. A caller that needs the old state after a failed read has to keep its own copy.
TEST(ProgramTest, FailedReadsKeepWhatEarlierStepsTook)
{
    auto program = makeTemplate();
    auto result = program.readFromJSON(
        parse("{ \"Model\" : \"Other\", \"Name\" : \"x\", \"Attributes\" : { \"Version\" : 9 }, \"Parameters\" : {} }"),
        nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(program.getModel(), String("Other"));
    EXPECT_EQ(program.getVersion(), 9);
    EXPECT_EQ(program.getName(), String("Default")) << "the name is taken only after the parameters check";

    // Here the parameters are well formed, so Gain becomes 0.75 before the number in place of the
    // metadata object ends the read.
    result = program.readFromJSON(
        parse("{ \"Name\" : \"y\", \"Parameters\" : [ { \"Gain\" : 0.75 } ], \"Metadata\" : 3 }"), nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(program.getParameterValue(0), 0.75f);
}

TEST(ProgramTest, ReadsOnlyWellFormedParameterEntries)
{
    auto program = makeTemplate();
    RecordingHandler handler;
    // Bass shows that an integer counts as a number. In the entry with two members only Treble is
    // taken, and Gain's 0.1 is ignored. The bare 7 and the empty object are skipped without
    // failing the read. 1e300 is a finite double but does not fit a float, so Gain keeps 0.5.
    const auto result = program.readFromJSON(parse(R"({ "Name" : "x", "Parameters" : [
        { "Gain" : "0.7" }, { "Bass" : 1 }, { "Treble" : 1.7, "Gain" : 0.1 }, 7, {},
        { "Presence" : 0.25 }, { "Gain" : 1e300 } ], "Metadata" : { "AmpType" : 2, "Cabinet" : "4x12" } })"),
                                             &handler);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(program.getParameterValue(0), 0.5f) << "text, and numbers beyond float, are ignored";
    EXPECT_EQ(program.getParameterValue(1), 1.0f);
    EXPECT_EQ(program.getParameterValue(2), 1.0f) << "clamped into the normalised range";
    EXPECT_EQ(program.getMetadata("AmpType").getInt(), 2);
    // Only well-formed entries with an unknown name reach the handler, parameters ahead of
    // metadata; the malformed ones are not reported.
    EXPECT_EQ(handler.seen, (std::vector<std::string> { "parameter Presence=0.250000", "metadata Cabinet" }));
}

// Found by fuzzing: values outside [0, 1] were kept, so the host showed 1 and 0 while saves wrote 5 and -3.5.
TEST(ProgramTest, ValuesOutsideTheNormalisedRangeAreClampedAtRead)
{
    auto program = makeTemplate();
    ASSERT_TRUE(program
                    .readFromJSON(parse(R"({ "Name" : "Clean", "Parameters" : [ { "Gain" : 5 }, { "Bass" : -3.5 } ] })"),
                                  nullptr)
                    .ok);
    EXPECT_EQ(program.getParameterValue(0), 1.0f);
    EXPECT_EQ(program.getParameterValue(1), 0.0f);
    // The read sets the default along with the value, so the default has to be clamped as well;
    // otherwise a later reset would bring the 5 back.
    EXPECT_EQ(program.getParameter(0)->defaultValue, 1.0f);
    EXPECT_EQ(program.getParameter(1)->defaultValue, 0.0f);

    Variant written;
    program.writeToJSON(written);
    const auto text = Ferrox::JSON::toString(written).toStdString();
    // Checks the saved text as well as the getters, since the two must agree. The writer gives 1
    // as "1.000000" but zero as a plain "0".
    EXPECT_NE(text.find("{ \"Gain\" : 1.000000 }"), std::string::npos) << text;
    EXPECT_NE(text.find("{ \"Bass\" : 0 }"), std::string::npos) << text;

    // The constructor that builds parameters from the object must clamp as well, so 2 becomes 1
    // and -1 becomes 0.
    const Program built(parse(R"({ "Name" : "Built", "Parameters" : [ { "Gain" : 2 }, { "Bass" : -1 } ] })"));
    EXPECT_EQ(built.getParameterValue(0), 1.0f);
    EXPECT_EQ(built.getParameterValue(1), 0.0f);
}

// A missing "Attributes" member leaves the attributes alone, while an empty one resets the flags
// and the version to their defaults. The bank name is the exception and survives both reads. Being
// read-only does not make a read fail, and the second read even lifts that state.
TEST(ProgramTest, AttributesAreKeptWhenAbsentAndDefaultedWhenEmpty)
{
    auto program = makeTemplate();
    program.setReadOnly(true);
    program.setCopyable(false);
    program.setFavourited(true);
    program.setBank("Factory", 4);

    ASSERT_TRUE(program.readFromJSON(parse("{ \"Name\" : \"a\", \"Parameters\" : [] }"), nullptr).ok);
    EXPECT_TRUE(program.isReadOnly());
    EXPECT_FALSE(program.isCopyable());
    EXPECT_TRUE(program.isFavourited());
    EXPECT_EQ(program.getVersion(), 4);

    ASSERT_TRUE(
        program.readFromJSON(parse("{ \"Name\" : \"a\", \"Attributes\" : {}, \"Parameters\" : [] }"), nullptr).ok);
    EXPECT_FALSE(program.isReadOnly());
    EXPECT_TRUE(program.isCopyable());
    EXPECT_FALSE(program.isFavourited());
    EXPECT_EQ(program.getBankName(), String("Factory"));
    EXPECT_EQ(program.getVersion(), 0);
}

TEST(ProgramTest, UnstoredParameterReadsBackAsTheTemplateValue)
{
    auto program = makeTemplate();
    program.addFlags(1, ParametricComponent::NotStored);
    program.setValue(1, 0.9f);
    Variant object;
    program.writeToJSON(object);
    // Three parameters less the unstored Bass. The 0.9 is therefore lost on saving, and the reader
    // below keeps its own 0.5.
    EXPECT_EQ(object.getObjectReference().getValue("Parameters").getArrayReference().size(), 2);

    auto read = makeTemplate();
    ASSERT_TRUE(read.readFromJSON(object, nullptr).ok);
    EXPECT_EQ(read.getParameterValue(1), 0.5f);
}

TEST(ProgramTest, BuildsItsParametersFromTheObjectItself)
{
    // There is no template here, so names and count come from the array. "junk" still takes a
    // slot, named after its index and holding 0.5, which keeps Bass at index 2, where it stands in
    // the file.
    const Program built(parse(R"({ "Model" : "Amp", "Name" : "Built", "Attributes" : { "Favourited" : true },
        "Parameters" : [ { "Gain" : 0.2 }, "junk", { "Bass" : 1 } ], "Metadata" : { "AmpType" : 3 } })"));
    EXPECT_EQ(built.getName(), String("Built"));
    EXPECT_EQ(built.getModel(), String("Amp"));
    EXPECT_TRUE(built.isFavourited());
    ASSERT_EQ(built.getNumParameters(), 3);
    EXPECT_EQ(built.getParameterName(0), String("Gain"));
    EXPECT_EQ(built.getParameterValue(0), 0.2f);
    EXPECT_EQ(built.getParameterName(1), String("Parameter 1"));
    EXPECT_EQ(built.getParameterValue(1), 0.5f);
    EXPECT_EQ(built.getParameterDefaultValue(2), 1.0f);
    EXPECT_EQ(built.getMetadata("AmpType").getInt(), 3);

    // A constructor cannot return a Result, so a failed build shows as a program named "Error"
    // with no parameters and a null model. The third text has a usable name, "n", and that is
    // replaced too.
    for (const char* text : { "[]", "{ \"Parameters\" : [] }", "{ \"Name\" : \"n\", \"Parameters\" : 3 }" })
    {
        const Program error(parse(text));
        EXPECT_EQ(error.getName(), String("Error")) << text;
        EXPECT_EQ(error.getNumParameters(), 0);
        EXPECT_TRUE(error.getModel().isNull());
    }
}
} // namespace
