/*
 * Checks a bank of programs and the aggregator that holds several banks, both in memory and
 * through JSON. The fixture fills one application descriptor, and its helpers build from it the
 * programs, banks and JSON snippets that the tests share. The bank tests go from adding, sorting,
 * removing and renaming to writing, reading back and refusing bad documents. The aggregator tests
 * then repeat those concerns one level up, with whole banks in place of programs. A rule checked
 * throughout is that the current index names an entry of the list or is -1.
 */
#include "framework/ProgramBankAggregator.h"

#include "core/CaseFoldCount.h"
#include "framework/ApplicationDescriptor.h"

#include "support/CollidingNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Ferrox::ParameterRange;
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::ProgramBankAggregator;
using Ferrox::String;
using Ferrox::Variant;

// GoogleTest builds a new fixture for each test, so a test may change its banks freely without
// affecting the next one.
class ProgramBankTest : public testing::Test
{
protected:
    // The descriptor is complete before a test body runs, because the helpers and the banks built
    // in the tests take their names, version and parameter count from it.
    ProgramBankTest()
        : descriptor(1)
    {
        descriptor.setName("Qorvane Brevant");
        descriptor.setCompany("Qorvane Sounds");
        // Banks report this text as the number 20704: 2, then 07, then 04.
        descriptor.setVersionString("2.7.4");
        // Gives new programs three parameters, "Parameter 0" to "Parameter 2". Tests that set or
        // read index 2 depend on it.
        descriptor.setNumber3(3);
    }

    // Parses text that has to be well-formed JSON, so that a typo in a test's own document shows
    // up here and not as a puzzling reader failure.
    static Variant parse(const std::string& text)
    {
        Variant root;
        const auto result = Ferrox::JSON::parse(String(text), root);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a Variant. After a failed parse the caller still gets root.
        EXPECT_TRUE(result.ok) << result.message << " in " << text;
        return root;
    }

    /** A program of the descriptor's shape: the placeholders "Parameter 0" to "Parameter 2". */
    Program named(const char* name) const
    {
        // A new bank holds one copy of the descriptor's template, which is the simplest source of
        // a program with the right shape. The program is copied out because the scratch bank dies
        // at the end of this function.
        const ProgramBank bank("Scratch", descriptor);
        Program program(*bank.getProgram(0));
        program.setName(name);
        return program;
    }

    // Builds a bank with exactly the listed programs, in the listed order. Names that differ only
    // in case would collapse into one, since adding replaces a match.
    ProgramBank bankOf(const char* name, std::initializer_list<const char*> programNames) const
    {
        ProgramBank bank(name, descriptor);
        // Drops the "Default" program a new bank starts with, so the indices in the tests count
        // from the first listed name.
        bank.removeProgram(0);
        // Passing false leaves the selection alone while the list grows.
        for (const char* programName : programNames)
            bank.addOrReplaceProgram(named(programName), false);
        // Selects the first program explicitly, so each test starts from a known index. With an
        // empty list there is nothing to select and the bank stays empty.
        bank.setCurrentProgramIndex(0);
        return bank;
    }

    // The values repeat the descriptor's, so readers accept the document. The order of members and
    // the spacing also matter, because WritesTheBankObject compares this text with the writer's
    // output character by character.
    static std::string applicationObject()
    {
        return R"("Application" : { "Name" : "Qorvane Brevant", "Vendor" : "Qorvane Sounds", "Version" : "2.7.4" })";
    }

    Ferrox::ApplicationDescriptor descriptor;
};

//==============================================================================
TEST_F(ProgramBankTest, StartsWithOneCopyOfTheDescriptorsTemplate)
{
    // Looks at a bank straight from its constructor, without bankOf(), which would remove the
    // template program.
    const ProgramBank bank("Factory", descriptor);
    ASSERT_EQ(bank.getNumPrograms(), 1);
    EXPECT_EQ(bank.getCurrentProgramIndex(), 0);
    EXPECT_EQ(bank.getVersion(), 20704);
    const Program* program = bank.getCurrentProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getName(), String("Default"));
    EXPECT_EQ(program->getModel(), String("Qorvane Brevant"));
    EXPECT_EQ(program->getNumParameters(), 3);
    EXPECT_EQ(program->getBankName(), String("Factory"));
    // The program carries the bank's name and version from the start, not just after an add.
    EXPECT_EQ(program->getVersion(), 20704);
    // The program in the list is a separate object from the bank's default program, so editing one
    // does not change the other.
    EXPECT_NE(program, &bank.getDefaultProgram());
}

// Covers both outcomes of an add. A name already held replaces the program at its index, and a new
// name is appended.
TEST_F(ProgramBankTest, AddOrReplaceMatchesNamesIgnoringCaseAndStampsTheBank)
{
    auto bank = bankOf("Live", { "Clean", "Lead" });
    auto replacement = named("clean");
    // Gives the replacement a foreign bank name and version, so the checks below can tell whether
    // the add overwrote them with the bank's own.
    replacement.setBank("Elsewhere", 1);
    replacement.setValue(0, 0.9f);

    EXPECT_EQ(bank.addOrReplaceProgram(replacement, true), 0);
    ASSERT_EQ(bank.getNumPrograms(), 2);
    // The match ignores case, but the spelling of the new program wins: "Clean" becomes "clean".
    EXPECT_EQ(bank.getProgram(0)->getName(), String("clean"));
    EXPECT_EQ(bank.getProgram(0)->getParameterValue(0), 0.9f);
    EXPECT_EQ(bank.getProgram(0)->getBankName(), String("Live"));
    EXPECT_EQ(bank.getProgram(0)->getVersion(), 20704);

    // "Rhythm" matches neither "clean" nor "Lead", so it goes to the end at index 2, and true
    // makes it current.
    EXPECT_EQ(bank.addOrReplaceProgram(named("Rhythm"), true), 2);
    EXPECT_EQ(bank.getCurrentProgramIndex(), 2);
    EXPECT_EQ(bank.indexOfProgram("LEAD"), 1);
    // A null name finds nothing. Without this rule, an unnamed program could be taken for a match.
    EXPECT_EQ(bank.indexOfProgram(String()), -1);
    EXPECT_FALSE(bank.containsProgram("Solo"));
}

// The selection has to follow the program and not the position, since sorting moves programs
// between indices.
TEST_F(ProgramBankTest, SortingKeepsTheCurrentProgramCurrent)
{
    auto bank = bankOf("Live", { "b", "A", "c" });
    bank.setCurrentProgramIndex(2);
    bank.sortPrograms();
    // The order ignores case. A plain character comparison would also put "A" before "b", so the
    // mixed-case check in the bulk sorting test is the stronger one.
    EXPECT_EQ(bank.getProgram(0)->getName(), String("A"));
    EXPECT_EQ(bank.getProgram(1)->getName(), String("b"));
    EXPECT_EQ(bank.getProgram(2)->getName(), String("c"));
    EXPECT_EQ(bank.getCurrentProgramIndex(), 2);
}

// A bulk add is addOrReplaceProgram() one by one: a name met again (ignoring case) replaces in place, whether it
// was in the bank or came earlier in the batch, and null names never match.
TEST_F(ProgramBankTest, BulkAddMatchesAddingOneByOne)
{
    // Each bank starts with "Default" at 0, so these names should land at 1, 2, 1, 0, 3, 2, 4 and
    // 5. The two null names get separate places, and six programs remain.
    const std::vector<const char*> names { "Clean", "Lead", "CLEAN", "default", nullptr, "lead", nullptr, "Solo" };
    ProgramBank oneByOne("Live", descriptor);
    ProgramBank bulk("Live", descriptor);
    std::vector<int> expected;
    std::vector<std::unique_ptr<Program>> programs;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // The name "x" is a placeholder that the next statement replaces, because named() takes a
        // C string and is not given a null one here.
        auto program = named("x");
        program.setName(names[i] != nullptr ? String(names[i]) : String());
        // Gives each entry its own value, which shows which of two equal names survived. "CLEAN"
        // is entry 2, so index 1 should end with about 0.2 and not with the 0 of "Clean".
        program.setValue(0, 0.1f * float(i));
        expected.push_back(oneByOne.addOrReplaceProgram(program, false));
        // Copies the program after the single add, so both banks receive the same name and value.
        programs.push_back(std::make_unique<Program>(program));
    }

    // The bulk add takes ownership of the programs and returns one index per program given, in the
    // order given, including those that replaced an earlier one.
    EXPECT_EQ(bulk.addOrReplacePrograms(std::move(programs)), expected);
    ASSERT_EQ(bulk.getNumPrograms(), oneByOne.getNumPrograms());
    for (int i = 0; i < bulk.getNumPrograms(); ++i)
    {
        // Null names are compared through isNull() on both sides, so the test does not depend on
        // how two null strings compare.
        EXPECT_TRUE(bulk.getProgram(i)->getName().isNull()
                        ? oneByOne.getProgram(i)->getName().isNull()
                        : bulk.getProgram(i)->getName() == oneByOne.getProgram(i)->getName())
            << i;
        EXPECT_EQ(bulk.getProgram(i)->getParameterValue(0), oneByOne.getProgram(i)->getParameterValue(0)) << i;
        EXPECT_EQ(bulk.getProgram(i)->getBankName(), String("Live")) << i;
    }
    // The index built over the bank has to agree with the bank's own search, both for a name in
    // another case and for a null name.
    EXPECT_EQ(ProgramBank::NameIndex(bulk).indexOf(String("SOLO")), bulk.indexOfProgram(String("Solo")));
    EXPECT_EQ(ProgramBank::NameIndex(bulk).indexOf(String()), -1);
}

// Names of one String hash code, in reverse order: adding them in bulk and sorting fold each name a bounded
// number of times, where a look-up per program compared it with every program before it and a sort lower-cased
// both names of every comparison.
TEST_F(ProgramBankTest, BulkAddingAndSortingFoldEachNameABoundedNumberOfTimes)
{
    // Large enough to separate linear from quadratic work: comparing each of 4000 names with those
    // before it would take about eight million comparisons.
    constexpr int count = 4000;
    const auto names = Ferrox::testing::namesOfOneHashCode(count);
    std::vector<std::unique_ptr<Program>> programs;
    // Reverse order keeps the sort from being handed a list that is already in the order the names
    // were generated.
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        programs.push_back(std::make_unique<Program>(named(name->c_str())));
    // Matches the template's "Default" when case is ignored, so 4001 programs go in beside one
    // already held and the bank ends with 4001.
    programs.push_back(std::make_unique<Program>(named("DEFAULT")));

    ProgramBank bank("Live", descriptor);
    // The counter runs on for the whole thread, so the cost of a step is the difference between
    // readings taken just before and just after it.
    const auto beforeAdd = Ferrox::getNumCaseFoldsOnThisThread();
    (void)bank.addOrReplacePrograms(std::move(programs));
    const auto addFolds = Ferrox::getNumCaseFoldsOnThisThread() - beforeAdd;
    ASSERT_EQ(bank.getNumPrograms(), count + 1) << "DEFAULT replaced the template's Default";

    bank.setCurrentProgramIndex(0);
    // Remembers the object and not its index. After the sort the same address must be current,
    // which also shows that sorting moves programs without making new ones.
    const auto* current = bank.getCurrentProgram();
    const auto beforeSort = Ferrox::getNumCaseFoldsOnThisThread();
    bank.sortPrograms();
    const auto sortFolds = Ferrox::getNumCaseFoldsOnThisThread() - beforeSort;

    // One name held and 4001 added make 4002 names. The limit allows two folds for each, which is
    // 8004.
    EXPECT_LE(addFolds, 2u * (count + 2)) << "one fold per name held and per name added";
    // A sort that folds each name once and compares the results needs at most 4001 folds here.
    EXPECT_LE(sortFolds, std::uint64_t(count + 1)) << "one fold per name";
    EXPECT_EQ(bank.getCurrentProgram(), current);
    // Less-or-equal is enough, since the check is about order. ASSERT stops at the first bad pair
    // instead of reporting thousands.
    for (int i = 1; i < bank.getNumPrograms(); ++i)
        ASSERT_LE(bank.getProgram(i - 1)->getName().compareIgnoreCase(bank.getProgram(i)->getName()), 0) << i;
}

// Removal has two cases. Removing before the current program shifts the index down with it, and
// removing the current program hands the selection to a neighbour.
TEST_F(ProgramBankTest, RemovingProgramsKeepsTheCurrentIndexInsideTheList)
{
    auto bank = bankOf("Live", { "a", "b", "c" });
    bank.removeProgram(0);
    // The current program itself was removed, so index 0 now means "b", which moved into its
    // place.
    EXPECT_EQ(bank.getCurrentProgramIndex(), 0);

    bank = bankOf("Live", { "a", "b", "c" });
    bank.setCurrentProgramIndex(2);
    bank.removeProgram(0);
    // "c" was at 2 and sits at 1 after "a" is gone. An index left at 2 would point past the end of
    // the two remaining programs.
    EXPECT_EQ(bank.getCurrentProgramIndex(), 1);
    EXPECT_EQ(bank.getCurrentProgram()->getName(), String("c"));

    // Takes "c" from the end of the list, so there is no program to move into its place and the
    // selection falls back to "b".
    bank.removeCurrentProgram();
    EXPECT_EQ(bank.getCurrentProgram()->getName(), String("b"));
    // Indices outside the list are ignored and do not remove the nearest program.
    bank.removeProgram(5);
    bank.removeProgram(-1);
    EXPECT_EQ(bank.getNumPrograms(), 1);
    bank.removeCurrentProgram();
    EXPECT_EQ(bank.getCurrentProgramIndex(), -1) << "an empty bank has no current program";
    EXPECT_EQ(bank.getCurrentProgram(), nullptr);
    // Removing from an empty bank has to do nothing, as the current index is -1 at this point.
    bank.removeCurrentProgram();
}

// A refused index returns false and leaves the selection as it was.
TEST_F(ProgramBankTest, RefusesIndicesOutsideTheList)
{
    auto bank = bankOf("Live", { "a", "b" });
    EXPECT_FALSE(bank.setCurrentProgramIndex(2));
    EXPECT_FALSE(bank.setCurrentProgramIndex(-2));
    EXPECT_EQ(bank.getCurrentProgramIndex(), 0);
    // -1 is the one index outside the list that is accepted. It means no program is selected,
    // while -2 is refused like any other bad index.
    EXPECT_TRUE(bank.setCurrentProgramIndex(-1));
    EXPECT_EQ(bank.getCurrentProgram(), nullptr);
    EXPECT_EQ(bank.getProgram(2), nullptr);
}

// The bank's name is also stored in its programs, so a rename has to update both or they would
// disagree when written out.
TEST_F(ProgramBankTest, RenameStampsEveryProgramUnlessReadOnly)
{
    auto bank = bankOf("Live", { "a", "b" });
    bank.rename("Stage");
    EXPECT_EQ(bank.getName(), String("Stage"));
    EXPECT_EQ(bank.getProgram(1)->getBankName(), String("Stage"));
    // A read-only bank ignores the rename without reporting an error, so its name is still "Stage"
    // after the call.
    bank.setReadOnly(true);
    bank.rename("Studio");
    EXPECT_EQ(bank.getName(), String("Stage"));

    const ProgramBank copy(bank);
    EXPECT_EQ(copy.getProgram(0)->getBankName(), String("Stage"));
    // Equality of banks ignores the case of the name and does not look at the programs: the copy
    // holds two and the bank it is compared with holds none.
    EXPECT_TRUE(copy == bankOf("STAGE", {}));
}

//==============================================================================
TEST_F(ProgramBankTest, WritesTheBankObject)
{
    // Checks the text itself and not just that it reads back, because a reader and a writer could
    // share a mistake and still agree with each other.
    auto bank = bankOf("Live", { "a" });
    bank.setMetadata("Cover", Variant("live.png"));
    Variant object;
    bank.writeToJSON(object);
    const auto text = Ferrox::JSON::toString(object).toStdString();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this prefix.
    EXPECT_EQ(text.rfind("{ \"Name\" : \"Live\", " + applicationObject() +
                             ", \"Attributes\" : { \"Read Only\" : false, \"Version\" : 20704 }, "
                             "\"Metadata\" : { \"Cover\" : \"live.png\" }, \"Programs\" : [ { \"Model\"",
                         0),
              0u)
        << text;
    // The closing brace in the searched text shows that the default index is followed by the end
    // of an object.
    EXPECT_NE(text.find("\"Default Program\" : 0 }"), std::string::npos) << text;
}

// Goes through text and not just the Variant, so escaping and number formatting are covered too.
TEST_F(ProgramBankTest, RoundTripsThroughJSONText)
{
    auto bank = bankOf("Live", { "Clean", "Lead" });
    bank.setCurrentProgramIndex(1);
    bank.setMetadata("Cover", Variant("live.png"));
    // A copy is edited and added again. It has the same name, so it replaces index 1, and passing
    // false leaves the selection at 1.
    auto lead = *bank.getProgram(1);
    // 0.125 has an exact binary form, so the value can be compared with EXPECT_EQ after being
    // printed and parsed.
    lead.setValue(2, 0.125f);
    bank.addOrReplaceProgram(lead, false);

    Variant object;
    bank.writeToJSON(object);
    Variant parsed;
    ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::JSON::toString(object), parsed).ok);

    // Starts with another name and one template program. The checks below therefore also show that
    // reading replaces what the bank held instead of adding to it.
    ProgramBank read("Default", descriptor);
    const auto result = read.readFromJSON(parsed, nullptr);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(read.getName(), String("Live"));
    EXPECT_EQ(read.getVersion(), 20704);
    ASSERT_EQ(read.getNumPrograms(), 2);
    EXPECT_EQ(read.getCurrentProgramIndex(), 1);
    EXPECT_EQ(read.getProgram(1)->getName(), String("Lead"));
    EXPECT_EQ(read.getProgram(1)->getParameterValue(2), 0.125f);
    EXPECT_EQ(read.getMetadata().findEntry("Cover")->value.getStringReference(), String("live.png"));
}

// Metadata names of one String hash code (2,048 "Aa"/"BB" names) spread over the buckets, and the bank writes
// them back in the order of its file.
TEST_F(ProgramBankTest, MetadataNamesOfOneHashCodeSpreadAndKeepTheFileOrder)
{
    const auto names = Ferrox::testing::namesOfOneHashCode(2048);
    std::string metadata;
    // Writes the names last to first, giving a file order that differs from the order of the
    // generated list. Entry 0 of the text is names[2047].
    for (std::size_t i = 0; i < names.size(); ++i)
        metadata += (i > 0 ? ", \"" : "\"") + names[names.size() - 1 - i] + "\" : " + std::to_string(i);

    // The document names the application without vendor or version, which is enough for the reader
    // to accept it.
    ProgramBank read("Default", descriptor);
    ASSERT_TRUE(read.readFromJSON(parse(R"({ "Name" : "b", "Application" : { "Name" : "Qorvane Brevant" }, )"
                                        R"("Metadata" : { )" + metadata + " } }"),
                                  nullptr)
                    .ok);
    EXPECT_EQ(read.getMetadata().size(), 2048);
    // If the shared hash code chose the bucket, a single chain would hold all 2048 entries and
    // each look-up would walk it.
    EXPECT_LE(read.getMetadata().getLongestChain(), 12);

    Variant written;
    read.writeToJSON(written);
    const auto& members = written.getObjectReference().getValue("Metadata").getObjectReference();
    ASSERT_EQ(members.size(), 2048);
    // The first member written is the last generated name, as in the text that was read. An order
    // by bucket or by name would fail here.
    EXPECT_EQ(members.getReference(0).name, String(names.back().c_str()));
    EXPECT_EQ(members.getReference(2047).name, String(names.front().c_str()));
}

// Programs of one name, in any case, are all kept in the file's order, and "Default Program" picks among them.
TEST_F(ProgramBankTest, ReadingKeepsEveryProgramOfARepeatedName)
{
    std::string programs;
    const char* programNames[] = { "Lead", "lead", "Clean", "LEAD", "Lead" };
    for (const char* name : programNames)
        programs += std::string(programs.empty() ? "" : ", ") + "{ \"Name\" : \"" + name + "\", \"Parameters\" : [] }";

    // Reading keeps duplicates, unlike addOrReplaceProgram(), which would have reduced these five
    // entries to two. The stored default index would then point at the wrong program or at none.
    ProgramBank read("Default", descriptor);
    ASSERT_TRUE(read.readFromJSON(parse(R"({ "Name" : "b", "Application" : { "Name" : "Qorvane Brevant" }, )"
                                        R"("Default Program" : 3, "Programs" : [ )" + programs + " ] }"),
                                  nullptr)
                    .ok);
    ASSERT_EQ(read.getNumPrograms(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read.getProgram(i)->getName(), String(programNames[i])) << i;
    // Index 3 is "LEAD". Choosing by name instead would have ended at index 0, because the four
    // spellings match each other.
    EXPECT_EQ(read.getCurrentProgram(), read.getProgram(3));
    EXPECT_EQ(read.indexOfProgram("LEAD"), 0);
    EXPECT_EQ(ProgramBank::NameIndex(read).indexOf(String("LEAD")), 0) << "the index finds the first one too";
    EXPECT_EQ(ProgramBank::NameIndex(read).indexOf(String("clean")), 2);

    // Copying must keep duplicates as well, and each copied program must be a new object, as the
    // address check shows.
    const ProgramBank copy(read);
    ASSERT_EQ(copy.getNumPrograms(), 5);
    EXPECT_EQ(copy.getProgram(4)->getName(), String("Lead"));
    EXPECT_NE(copy.getProgram(4), read.getProgram(4));
}

// One bad document and the message it has to produce.
struct BankFailure
{
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits or underscores.
    const char* name;
    std::string json;
    const char* message;
};

// The base fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ProgramBankReaderTest : public ProgramBankTest, public testing::WithParamInterface<BankFailure>
{
};

// The document must parse, because parse() records a failure otherwise. The error under test comes
// from the bank reader and not from the JSON parser.
TEST_P(ProgramBankReaderTest, FailsWithItsMessage)
{
    ProgramBank bank("Default", descriptor);
    const auto result = bank.readFromJSON(parse(GetParam().json), nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String(GetParam().message));
}

// Most rows are valid up to the member they test, so the expected message belongs to that member.
// The row with "qorvane brevant" shows that the application's name is compared with case, unlike
// the names of programs and banks.
INSTANTIATE_TEST_SUITE_P(
    Messages, ProgramBankReaderTest,
    testing::Values(
        BankFailure { "RootIsArray", "[]", "JSON root is not an Object." },
        BankFailure { "NameNotText", R"({ "Name" : 1 })", "Program Bank Name not valid." },
        BankFailure { "NoApplication", R"({ "Name" : "b" })", "Application object not present." },
        BankFailure { "ApplicationNameMissing", R"({ "Name" : "b", "Application" : {} })",
                      "Application name not valid." },
        BankFailure { "ApplicationNameCase", R"({ "Name" : "b", "Application" : { "Name" : "qorvane brevant" } })",
                      "Application name doesn't match." },
        BankFailure { "MetadataText",
                      R"({ "Name" : "b", "Application" : { "Name" : "Qorvane Brevant" }, "Metadata" : "x" })",
                      "Metadata object not valid." },
        BankFailure { "ProgramsObject",
                      R"({ "Name" : "b", "Application" : { "Name" : "Qorvane Brevant" }, "Programs" : {} })",
                      "Error parsing programs array." }),
    [](const testing::TestParamInfo<BankFailure>& row) { return std::string(row.param.name); });

// Every program costs kilobytes however little of it the file spells out: a bank of more programs than a bank
// holds is refused before any is made, and says why.
TEST_F(ProgramBankTest, ABankOfTooManyProgramsIsRefusedWithItsText)
{
    // Builds the list directly, which avoids writing and parsing a very long text.
    Variant entries(Variant::Type::array);
    entries.getArrayReference().ensureStorageAllocated(ProgramBank::maximumPrograms + 1);
    // Running up to and including the maximum adds one entry too many, the smallest list that must
    // be refused. The entries are empty values, so a reader that skipped them one by one would not
    // fail.
    for (int i = 0; i <= ProgramBank::maximumPrograms; ++i)
        entries.getArrayReference().add(Variant());
    auto root = parse(R"({ "Name" : "Huge", )" + applicationObject() + " }");
    root.getObjectReference().setValue("Programs", entries);

    ProgramBank bank("Default", descriptor);
    const auto result = bank.readFromJSON(root, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(String(ProgramBank::tooManyProgramsMessage))) << result.message;
    // A refused document leaves the bank as it was, with its old name and its template program.
    EXPECT_EQ(bank.getName(), String("Default"));
    EXPECT_EQ(bank.getNumPrograms(), 1);
}

// A list that is empty, null or absent is valid and gives an empty bank. The template program must
// not remain as if the file had contained it.
TEST_F(ProgramBankTest, EmptyProgramListHasNoCurrentProgram)
{
    for (const char* programs : { R"("Programs" : [], "Default Program" : 3)", R"("Programs" : null)", "" })
    {
        // The last case is an empty string, recognised by its first character. It gets no comma,
        // which would make the JSON invalid.
        const std::string text = std::string("{ \"Name\" : \"Empty\", ") + applicationObject() +
                                 (programs[0] != 0 ? ", " : "") + programs + " }";
        ProgramBank bank("Default", descriptor);
        ASSERT_TRUE(bank.readFromJSON(parse(text), nullptr).ok) << text;
        EXPECT_EQ(bank.getNumPrograms(), 0) << text;
        EXPECT_EQ(bank.getCurrentProgramIndex(), -1) << text;
        // The bank takes the version from the document's attributes. Without them it is 0 and not
        // the application's 20704.
        EXPECT_EQ(bank.getVersion(), 0) << "no attributes";
    }
}

// A bad default index is corrected and is not an error, so the bank still loads.
TEST_F(ProgramBankTest, DefaultProgramOutsideTheListSelectsTheFirst)
{
    // The list has two programs, so 2 is the first index past the end. The quoted "1" is text, and
    // it selects the first program and not the second.
    for (const char* index : { "7", "-1", "2", "\"1\"" })
    {
        const std::string text = "{ \"Name\" : \"Live\", " + applicationObject() +
                                 R"(, "Programs" : [ { "Name" : "a", "Parameters" : [] },
                                   { "Name" : "b", "Parameters" : [] } ], "Default Program" : )" +
                                 index + " }";
        ProgramBank bank("Default", descriptor);
        ASSERT_TRUE(bank.readFromJSON(parse(text), nullptr).ok);
        EXPECT_EQ(bank.getCurrentProgramIndex(), 0) << index;
    }
}

// Bad entries in an otherwise good list are dropped one at a time, while a bad list makes the
// whole read fail.
TEST_F(ProgramBankTest, SkipsProgramEntriesThatDoNotReadAndStampsTheRest)
{
    const std::string text = "{ \"Name\" : \"Live\", " + applicationObject() +
                             R"(, "Attributes" : { "Read Only" : true, "Version" : 5 }, "Programs" : [
        { "Parameters" : [] }, 4, { "Name" : 3, "Parameters" : [] }, { "Name" : "bad", "Parameters" : {} },
        { "Name" : "Good", "Attributes" : { "Bank" : "Other", "Version" : 99 },
          "Parameters" : [ { "Parameter 1" : 0.75 }, { "Gain" : 0.1 } ] } ], "Default Program" : 0 })";
    // The four entries before "Good" lack a name, are a number, have a number as name, or have an
    // object where the parameter array belongs.
    ProgramBank bank("Default", descriptor);
    ASSERT_TRUE(bank.readFromJSON(parse(text), nullptr).ok);
    ASSERT_EQ(bank.getNumPrograms(), 1);
    const Program* good = bank.getProgram(0);
    EXPECT_EQ(good->getName(), String("Good"));
    // The bank's name and version replace the "Other" and 99 stored in the program itself.
    EXPECT_EQ(good->getBankName(), String("Live"));
    EXPECT_EQ(good->getVersion(), 5);
    EXPECT_EQ(good->getParameterValue(1), 0.75f);
    // "Gain" is not a parameter of the descriptor's template, so its 0.1 is ignored and parameter
    // 0 keeps the default of 0.5.
    EXPECT_EQ(good->getParameterValue(0), 0.5f);
    // The read-only mark is taken from the same document and does not stop that document's
    // programs from being stored.
    EXPECT_TRUE(bank.isReadOnly());
}

//==============================================================================
TEST_F(ProgramBankTest, AggregatorRoundTripsItsBanksAndSelection)
{
    ProgramBankAggregator aggregator(descriptor);
    // Added without being selected, so the stored index of 1 has to come from the second bank and
    // cannot be mistaken for the default of 0.
    aggregator.addOrReplaceProgramBank(bankOf("Factory", { "Clean", "Crunch" }), false);
    aggregator.addOrReplaceProgramBank(bankOf("Live", { "Lead" }), true);

    Variant object;
    aggregator.toJSON(object);
    const auto text = Ferrox::JSON::toString(object);
    EXPECT_TRUE(text.toStdString().ends_with("], \"Default Program Bank\" : 1 }"));

    Variant parsed;
    ASSERT_TRUE(Ferrox::JSON::parse(text, parsed).ok);
    ProgramBankAggregator read(descriptor);
    const auto result = read.fromJSON(parsed);
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(read.getNumProgramBanks(), 2);
    EXPECT_EQ(read.getCurrentProgramBankIndex(), 1);
    EXPECT_EQ(read.getCurrentProgramBank()->getCurrentProgram()->getName(), String("Lead"));
    EXPECT_EQ(read.getProgramBank(0)->getNumPrograms(), 2);
}

// Covers the two documents refused as a whole, then one whose banks are partly unusable, and last
// an empty list.
TEST_F(ProgramBankTest, AggregatorReaderMessagesAndDroppedBanks)
{
    ProgramBankAggregator aggregator(descriptor);
    EXPECT_EQ(aggregator.fromJSON(parse("[]")).message, String("JSON root is not an Object."));
    EXPECT_EQ(aggregator.fromJSON(parse(R"({ "Program Banks" : {} })")).message, String("Program Banks not found."));

    // The rest of a bank object after its name. It starts with a comma so that it can follow
    // different names.
    const std::string bank = ", " + applicationObject() + R"(, "Programs" : [ { "Name" : "p",
        "Parameters" : [ { "Gain" : 0.9 }, { "Parameter 2" : 0.25 } ] } ] })";
    const std::string text = R"({ "Program Banks" : [ { "Name" : "Rock")" + bank + R"(, { "Name" : "rock")" + bank +
                             R"(, { "Name" : "Other", "Application" : { "Name" : "Elsewhere" } }, { "NoName" : 1 } ],
        "Default Program Bank" : 4 })";
    const auto result = aggregator.fromJSON(parse(text));
    ASSERT_TRUE(result.ok) << result.message;
    // Of four entries one remains: "rock" repeats "Rock" when case is ignored, "Other" belongs to
    // another application, and the last has no name.
    ASSERT_EQ(aggregator.getNumProgramBanks(), 1);
    EXPECT_EQ(aggregator.getProgramBank(0)->getName(), String("Rock"));
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0) << "an index past the list selects the first bank";

    const Program* program = aggregator.getProgramBank(0)->getProgram(0);
    EXPECT_EQ(program->getParameterName(0), String("Parameter 0")) << "banks are read on the descriptor's template";
    EXPECT_EQ(program->getParameterValue(0), 0.5f);
    EXPECT_EQ(program->getParameterValue(2), 0.25f);

    // An empty list is valid and replaces the bank loaded before, which leaves nothing to select.
    ASSERT_TRUE(aggregator.fromJSON(parse(R"({ "Program Banks" : [] })")).ok);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), -1);
    EXPECT_EQ(aggregator.getCurrentProgramBank(), nullptr);
}

TEST_F(ProgramBankTest, AggregatorAddsReplacesAndRemovesBanksKeepingTheSelectionValid)
{
    ProgramBankAggregator aggregator(descriptor);
    EXPECT_EQ(aggregator.addOrReplaceProgramBank(bankOf("Factory", { "a" }), false), 0);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0) << "the first bank becomes current";
    aggregator.addOrReplaceProgramBank(bankOf("Live", { "a" }), false);
    aggregator.addOrReplaceProgramBank(bankOf("Studio", { "a" }), false);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);

    // "LIVE" matches "Live", so the bank at index 1 is replaced as a whole: its one program gives
    // way to two and the count stays at 3.
    EXPECT_EQ(aggregator.addOrReplaceProgramBank(bankOf("LIVE", { "x", "y" }), true), 1);
    EXPECT_EQ(aggregator.getNumProgramBanks(), 3);
    EXPECT_EQ(aggregator.getProgramBank(1)->getNumPrograms(), 2);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 1);

    // With three banks, 3 is the first index past the end. The refusal must keep index 1 selected,
    // because the next check depends on it.
    EXPECT_FALSE(aggregator.setCurrentProgramBankIndex(3));
    // Removing the bank in front moves "LIVE" from index 1 to 0, and the selection has to move
    // with it.
    aggregator.removeProgramBank(0);
    EXPECT_EQ(aggregator.getCurrentProgramBank()->getName(), String("LIVE"));
    aggregator.removeProgramBank(1);
    aggregator.removeProgramBank(0);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), -1);

    aggregator.addOrReplaceProgramBank(bankOf("Factory", { "a" }), true);
    aggregator.clearProgramBanks();
    EXPECT_EQ(aggregator.getCurrentProgramBank(), nullptr);
}

// A bank handed over, or moved as the list grows, keeps its program objects: a copy would hold every program of
// a large library twice while it is made.
TEST_F(ProgramBankTest, AggregatorTakesAMovedBanksProgramsWithoutCopyingThem)
{
    ProgramBankAggregator aggregator(descriptor);
    auto live = bankOf("Live", { "a", "b" });
    // The version 7 is a marker. If adding the bank stamped its programs again, they would show
    // 20704.
    live.getProgram(1)->setBank(String("Live"), 7);
    // Addresses are kept because equal names and values could not tell a moved program from a
    // copied one.
    const Program* first = live.getProgram(0);
    const Program* second = live.getProgram(1);
    ASSERT_EQ(aggregator.addOrReplaceProgramBank(std::move(live), true), 0);
    // Forty more banks with different names make the list grow while the first bank is in it,
    // which is when banks are moved.
    for (int i = 0; i < 40; ++i)
        aggregator.addOrReplaceProgramBank(bankOf(("Bank " + std::to_string(i)).c_str(), { "a" }), false);

    // Fetched after the list has grown, since a pointer to a bank taken earlier could refer to its
    // old place.
    const auto* stored = aggregator.getProgramBank(0);
    ASSERT_EQ(stored->getNumPrograms(), 2);
    EXPECT_EQ(stored->getProgram(0), first);
    EXPECT_EQ(stored->getProgram(1), second);
    EXPECT_EQ(stored->getProgram(1)->getVersion(), 7) << "a moved program keeps its own version";
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);
    EXPECT_EQ(aggregator.getNumProgramBanks(), 41);

    auto replacement = bankOf("LIVE", { "x" });
    const Program* replacing = replacement.getProgram(0);
    EXPECT_EQ(aggregator.addOrReplaceProgramBank(std::move(replacement), false), 0);
    EXPECT_EQ(aggregator.getProgramBank(0)->getName(), String("LIVE"));
    // Replacing a bank also takes over the new program objects, and the entry keeps its index.
    EXPECT_EQ(aggregator.getProgramBank(0)->getProgram(0), replacing);
    EXPECT_EQ(aggregator.getNumProgramBanks(), 41);
}

// A bank called "Default" is passed over in the search for the default bank, so a list with no
// other bank gives -1.
TEST_F(ProgramBankTest, DefaultBankIndexSkipsTheBankNamedExactlyDefault)
{
    ProgramBankAggregator aggregator(descriptor);
    aggregator.addOrReplaceProgramBank(bankOf("Default", { "a" }), true);
    EXPECT_EQ(aggregator.getDefaultProgramBankIndex(true), -1);
    aggregator.addOrReplaceProgramBank(bankOf("Live", { "a" }), false);
    // "Live" at index 1 is returned although "Default" is the current bank, so the answer does not
    // depend on the selection.
    EXPECT_EQ(aggregator.getDefaultProgramBankIndex(true), 1);
    EXPECT_EQ(aggregator.getDefaultProgramBankIndex(false), -1);

    ProgramBankAggregator lowerCase(descriptor);
    lowerCase.addOrReplaceProgramBank(bankOf("default", { "a" }), true);
    // The comparison here is exact. "default" counts as an ordinary bank, whereas adding banks
    // treats names that differ only in case as equal.
    EXPECT_EQ(lowerCase.getDefaultProgramBankIndex(true), 0);
}
} // namespace
