/*
 * Exercises a MidiLearnHandler built from a four-parameter program and a bindings file in a
 * temporary folder. Bindings enter by learning from a MIDI event, by reading JSON or by importing
 * a file, and are then looked up by scope, kind, target and number, where scope 0 is the program
 * and scope 1 is global. What reached the disk is checked by building a second handler on the same
 * file. The last test covers the tables that readers hold while edits publish new ones.
 */
#include "framework/MidiLearnHandler.h"

#include "core/JSON.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <utility>
#include <vector>

namespace
{
using Ferrox::MidiBinding;
using Ferrox::MidiBindingChangeListener;
using Ferrox::MidiLearnEvent;
using Ferrox::MidiLearnHandler;
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;
using Ferrox::test::TemporaryFolder;

// A parse error is recorded with EXPECT because ASSERT macros need a function that returns void;
// the test then goes on with whatever the parser left in root.
Variant parse(const char* text)
{
    Variant root;
    EXPECT_TRUE(Ferrox::JSON::parse(text, root).ok) << text;
    return root;
}

/** Gain, Bass, Treble and a parameter that shares its name with an action. */
Program makeProgram()
{
    Program program("Default", 4, "Amp");
    program.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange {});
    program.addParameter(1, "Bass", 0.5f, Ferrox::ParameterRange {});
    program.addParameter(2, "Treble", 0.5f, Ferrox::ParameterRange {});
    // Index 3 carries the same text as the Tap Tempo action, so a binding read by name shows which
    // of the two lookups wins.
    program.addParameter(3, "Tap Tempo", 0.5f, Ferrox::ParameterRange {});
    // storeProgramBindings() writes only to a program that already has this key, so the entry must
    // exist even though its value is still empty.
    program.addMetadata("MIDI Bindings", Variant());
    return program;
}

// The number is passed on unchecked, so a test can build an out-of-range event such as cc(128).
MidiLearnEvent cc(int number, float value = 0.0f)
{
    return { MidiBinding::controlChange, number, value, 0 };
}

MidiLearnEvent pc(int number)
{
    return { MidiBinding::programChange, number, 0.0f, 0 };
}

// Leaves kind and number alone, since learning takes both from the event. The range is not ordered
// either: min 0.8 with max 0.2 stays reversed.
MidiBinding bindingFor(bool global, int target, float min = 0.0f, float max = 1.0f)
{
    MidiBinding binding;
    binding.isGlobal = global;
    binding.target = target;
    binding.min = min;
    binding.max = max;
    return binding;
}

// A null set gives an empty vector, so a missing set can be compared without a crash; otherwise
// the targets keep the order of the set.
std::vector<int> targetsOf(const Ferrox::MidiBindingTable::BindingSet* set)
{
    std::vector<int> targets;
    if (set != nullptr)
        for (const auto& binding : *set)
            targets.push_back(binding.target);
    return targets;
}

class RecordingListener : public MidiBindingChangeListener
{
public:
    void controlChangeBindingChanged(Ferrox::MidiBindingChangeBroadcaster*, const MidiBinding& binding,
                                     Change change) override
    {
        // Copies the values out of the binding, so the record stays valid whatever happens to the
        // binding after the callback.
        changes.push_back({ binding.number, binding.target, change });
    }

    struct Record
    {
        int number;
        int target;
        Change change;
        // Lets a whole vector of records be compared with the expected one in a single check,
        // order and length included.
        bool operator==(const Record&) const = default;
    };
    std::vector<Record> changes;
};

// Gives each test its own folder, file and handler, so bindings saved by one test are not loaded
// by the next.
class MidiLearnHandlerTest : public testing::Test
{
protected:
    MidiLearnHandlerTest()
        : bindingsFile(String(folder.child("GlobalMidiBindings.bvmb")))
    {
    }

    // Arms the handler for one binding with no message to replace, then feeds it the event that
    // completes the learn. An accepted event disarms the handler, so each binding needs its own
    // startLearning() call. A failed ASSERT leaves only this helper, and the calling test carries
    // on.
    void learn(MidiLearnHandler& h, const MidiBinding& binding, const MidiLearnEvent& event)
    {
        h.startLearning(binding, nullptr);
        ASSERT_TRUE(h.processLearnEvent(event, true).has_value());
        EXPECT_FALSE(h.isLearning());
    }

    // The declaration order matters: the file path is taken from the folder and the handler is
    // built from the file, so each member needs the one above it. Destruction runs the other way,
    // so the handler goes before the folder.
    TemporaryFolder folder;
    Ferrox::File bindingsFile;
    MidiLearnHandler handler { makeProgram(), bindingsFile };
};

//==============================================================================
constexpr const char* noUsableBinding = "JSON does not contain any usable CC or PC binding";

struct ReadRow
{
    const char* name;
    const char* json;
    const char* message; // null for success
    int ccNumbers;       // numbers with CC bindings after a successful read
};

// Joins the fixture to the table of rows, so every row starts with a fresh handler and an empty
// folder.
class MidiBindingsReadTest : public MidiLearnHandlerTest, public testing::WithParamInterface<ReadRow>
{
};

TEST_P(MidiBindingsReadTest, ReadsOrRefusesAScope)
{
    const auto& row = GetParam();
    // Seeds the program scope with CC 9, a number that no row uses. After a refused read it must
    // still be there; after a successful one it must be gone, or the count below would be one too
    // high.
    ASSERT_TRUE(
        handler.readBindingsFromJSON(parse(R"({ "CC" : [ { "9" : "Gain", "Min" : 0, "Max" : 1 } ] })"), true).ok);

    const auto result = handler.readBindingsFromJSON(parse(row.json), true);

    if (row.message == nullptr)
    {
        EXPECT_TRUE(result.ok) << result.message;
        int numbers = 0;
        // Counts numbers, not bindings: the ValidEntriesKept row has three entries on 7, 8 and 7
        // again, which gives 2.
        for (int n = 0; n < 128; ++n)
            numbers += handler.hasCCBinding(n) ? 1 : 0;
        EXPECT_EQ(numbers, row.ccNumbers);
    }
    else
    {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, String(row.message));
        EXPECT_TRUE(handler.hasCCBinding(9)) << "a refused read changes nothing";
    }
}

// A successful read replaces the whole scope, including a kind that the JSON does not mention:
// with only a PC member the seeded CC 9 disappears. An empty list is a valid request to clear,
// while a list whose entries are all unusable is an error. Numbers are read as plain digits, so
// "0007" means 7 but "1e1" is skipped.
INSTANTIATE_TEST_SUITE_P(
    Entries, MidiBindingsReadTest,
    testing::Values(
        ReadRow { "RootNotObject", R"([ 1 ])", "JSON root is not an Object.", 0 },
        ReadRow { "NoScopeMember", R"({ "X" : [] })", "JSON does not contain any CC or PC binding", 0 },
        ReadRow { "CCNotArray", R"({ "CC" : { "7" : "Gain" } })", "CC array not valid.", 0 },
        ReadRow { "PCNotArray", R"({ "PC" : 3 })", "PC array not valid.", 0 },
        // An entry that cannot be used is skipped; when every entry is skipped the read fails and the scope stays.
        ReadRow { "NumberAbove127Skipped", R"({ "CC" : [ { "300" : "Gain", "Min" : 0, "Max" : 1 } ] })",
                  noUsableBinding, 0 },
        ReadRow { "NumberWithLeadingZerosRead", R"({ "CC" : [ { "0007" : "Gain", "Min" : 0, "Max" : 1 } ] })", nullptr,
                  1 },
        ReadRow { "TargetNotTextSkipped", R"({ "CC" : [ { "7" : 3, "Min" : 0, "Max" : 1 } ] })", noUsableBinding, 0 },
        ReadRow { "UnknownTargetSkipped", R"({ "CC" : [ { "7" : "Gian", "Min" : 0, "Max" : 1 } ] })", noUsableBinding,
                  0 },
        ReadRow { "MissingRangeSkipped", R"({ "CC" : [ { "7" : "Gain", "Min" : 0 } ] })", noUsableBinding, 0 },
        ReadRow { "NumberInExponentFormSkipped", R"({ "CC" : [ { "1e1" : "Gain", "Min" : 0, "Max" : 1 } ] })",
                  noUsableBinding, 0 },
        ReadRow { "NonObjectEntriesSkipped", R"({ "CC" : [ 7, [], {} ], "PC" : [ null ] })", noUsableBinding, 0 },
        ReadRow { "SkippedBesideAUsableEntry",
                  R"({ "CC" : [ { "300" : "Gain", "Min" : 0, "Max" : 1 }, { "4" : "Gain", "Min" : 0, "Max" : 1 } ] })",
                  nullptr, 1 },
        ReadRow { "EmptyListEmptiesTheScope", R"({ "CC" : [ ] })", nullptr, 0 },
        ReadRow { "OnlyPCEmptiesCC", R"({ "PC" : [ { "1" : "Gain", "Min" : 0, "Max" : 1 } ] })", nullptr, 0 },
        ReadRow { "ValidEntriesKept",
                  R"({ "CC" : [ { "7" : "Gain", "Min" : 0, "Max" : 1 }, { "8" : "Preset - Next", "Min" : 0, "Max" : 1 },
                               { "7" : "Gain", "Min" : 0.5, "Max" : 1 } ] })",
                  nullptr, 2 }),
    rowName);

// Passing false reads into the global scope, which is why the lookups use scope 1. The range -2 to
// 7 is cut to 0 to 1 for the ordinary binding, but is kept as written for the one marked "Tap",
// whose limits are not normalised values.
TEST_F(MidiLearnHandlerTest, ClampsOrdinaryRangesAndKeepsTapIntervals)
{
    ASSERT_TRUE(handler
                    .readBindingsFromJSON(parse(R"({ "CC" : [ { "7" : "Gain", "Min" : -2, "Max" : 7 },
                                                             { "8" : "Bass", "Min" : -2, "Max" : 7, "Tap" : true } ] })"),
                                          false)
                    .ok);

    const auto* ordinary = handler.findBinding(1, MidiBinding::controlChange, 0, 7);
    const auto* tap = handler.findBinding(1, MidiBinding::controlChange, 1, 8);
    ASSERT_NE(ordinary, nullptr);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(ordinary->min, 0.0f);
    EXPECT_EQ(ordinary->max, 1.0f);
    EXPECT_TRUE(tap->tap);
    EXPECT_EQ(tap->min, -2.0f);
    EXPECT_EQ(tap->max, 7.0f);
    EXPECT_TRUE(tap->isGlobal);
}

TEST_F(MidiLearnHandlerTest, ParameterNameWinsOverActionName)
{
    ASSERT_TRUE(
        handler.readBindingsFromJSON(parse(R"({ "CC" : [ { "5" : "Tap Tempo", "Min" : 0, "Max" : 1 } ] })"), true).ok);
    // Target 3 is the index of the parameter named Tap Tempo; the action would have given
    // MidiBinding::tapTempo instead.
    EXPECT_EQ(targetsOf(&handler.getCCBindings(5)), std::vector<int> { 3 });
}

TEST_F(MidiLearnHandlerTest, WritingAndReadingAScopeRoundTrips)
{
    // The preset action alone does not say which preset to load, so the binding carries bank and
    // preset in its data, which has to survive the round trip too.
    auto withData = bindingFor(false, MidiBinding::presetUserSelected);
    withData.data = parse(R"({ "Bank" : "Factory", "Preset" : "Clean" })");
    learn(handler, bindingFor(false, 0, 0.8f, 0.2f), cc(7));
    learn(handler, withData, cc(9));

    Variant written;
    handler.writeBindingsToJSON(written, true);
    EXPECT_FALSE(written.getObjectReference().contains("PC")) << "no PC bindings, no PC member";

    // Uses a file of its own that does not exist, so everything the second handler holds comes
    // from the JSON passed to it.
    MidiLearnHandler other(makeProgram(), Ferrox::File(String(folder.child("none.bvmb"))));
    ASSERT_TRUE(other.loadProgramBindings(written).ok);
    Variant rewritten;
    other.writeBindingsToJSON(rewritten, true);
    // Comparing the text of both writes covers every written member at once, including the nested
    // preset data.
    EXPECT_EQ(Ferrox::JSON::toString(rewritten), Ferrox::JSON::toString(written));

    // A minimum above the maximum is a legal, inverted range: 0.8 and 0.2 must come back in that
    // order and not be sorted.
    const auto* reversed = other.findBinding(0, MidiBinding::controlChange, 0, 7);
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->min, 0.8f);
    EXPECT_FLOAT_EQ(reversed->max, 0.2f);
}

//==============================================================================
TEST_F(MidiLearnHandlerTest, LearningTapTempoTakesTheNumberOverAndMovesTheAction)
{
    // Sets up both kinds of conflict: two global parameter bindings on CC 64, the number about to
    // be taken, and an earlier program binding of the action on PC 3.
    learn(handler, bindingFor(true, 0), cc(64));
    learn(handler, bindingFor(true, 1), cc(64));
    learn(handler, bindingFor(false, MidiBinding::tapTempo), pc(3));

    // One learn has to clear across scopes and kinds. The action owns its number alone, so the
    // global bindings on CC 64 go, and it has a single source, so PC 3 is released.
    learn(handler, bindingFor(false, MidiBinding::tapTempo), cc(64));

    EXPECT_FALSE(handler.findBinding(1, MidiBinding::controlChange, 0, 64)) << "global bindings on CC 64 removed";
    EXPECT_FALSE(handler.findBinding(1, MidiBinding::controlChange, 1, 64));
    EXPECT_FALSE(handler.hasPCBinding(3)) << "the earlier Tap Tempo binding went";
    const auto* tap = handler.findBinding(0, MidiBinding::controlChange, MidiBinding::tapTempo, 64);
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->tap);
}

TEST_F(MidiLearnHandlerTest, RelearningABoundParameterKeepsItAndStillTellsListeners)
{
    RecordingListener listener;
    handler.addListener(&listener);
    learn(handler, bindingFor(false, 2, 0.1f, 0.9f), cc(20));
    // Same target and same number with another range: the existing binding wins, so 0.1 stays and
    // 0.3 is dropped. Listeners still get a second "added", so they hear of every completed learn.
    learn(handler, bindingFor(false, 2, 0.3f, 0.4f), cc(20));

    const auto* binding = handler.findBinding(0, MidiBinding::controlChange, 2, 20);
    ASSERT_NE(binding, nullptr);
    EXPECT_FLOAT_EQ(binding->min, 0.1f);
    EXPECT_EQ(listener.changes,
              (std::vector<RecordingListener::Record> { { 20, 2, MidiBindingChangeListener::added },
                                                        { 20, 2, MidiBindingChangeListener::added } }));
    // The listener is a local while the handler belongs to the fixture and lives longer, so it has
    // to be unregistered before the test returns.
    handler.removeListener(&listener);
}

TEST_F(MidiLearnHandlerTest, RelearningWithAReplacedMessageMovesTheBinding)
{
    learn(handler, bindingFor(false, 1), cc(10));
    // Passed by address as the message to give up. It is a named local, so the pointer stays valid
    // until the learn is finished; learning CC 11 then frees CC 10.
    const auto replaced = cc(10);
    handler.startLearning(bindingFor(false, 1), &replaced);
    ASSERT_TRUE(handler.processLearnEvent(cc(11), true));

    EXPECT_FALSE(handler.hasCCBinding(10));
    EXPECT_NE(handler.findBinding(0, MidiBinding::controlChange, 1, 11), nullptr);
}

TEST_F(MidiLearnHandlerTest, UserSelectedPresetIsBoundOncePerPreset)
{
    auto clean = bindingFor(false, MidiBinding::presetUserSelected);
    clean.data = parse(R"({ "Bank" : "Factory", "Preset" : "Clean" })");
    // Copies the binding and changes only the data, so both share one target and differ just in
    // the preset they name.
    auto lead = clean;
    lead.data = parse(R"({ "Bank" : "Factory", "Preset" : "Lead" })");

    learn(handler, clean, pc(1));
    learn(handler, lead, pc(2));
    // Learning Clean again on PC 5 frees PC 1 but leaves Lead on PC 2. The single-source rule
    // therefore compares the preset data and not the target alone.
    learn(handler, clean, pc(5));

    EXPECT_FALSE(handler.hasPCBinding(1));
    EXPECT_TRUE(handler.hasPCBinding(2));
    EXPECT_TRUE(handler.hasPCBinding(5));
}

// Scopes are not merged for a number: while the program binds CC 7 to target 1, the global target
// 0 is hidden completely. It is kept, though, and takes effect again when the program scope is
// cleared. The table seen by readers must give the same answer as the handler.
TEST_F(MidiLearnHandlerTest, ProgramBindingsHideGlobalOnesUntilCleared)
{
    learn(handler, bindingFor(true, 0), cc(7));
    learn(handler, bindingFor(false, 1), cc(7));
    EXPECT_EQ(targetsOf(&handler.getCCBindings(7)), std::vector<int> { 1 });

    {
        const MidiLearnHandler::ReadScope table(handler);
        EXPECT_EQ(targetsOf(table->getEffectiveBindings(MidiBinding::controlChange, 7)), std::vector<int> { 1 });
    }

    handler.clearProgramBindings();
    EXPECT_EQ(targetsOf(&handler.getCCBindings(7)), std::vector<int> { 0 });
}

TEST_F(MidiLearnHandlerTest, LearnIgnoresMessagesWhenNotArmedOrOutOfRange)
{
    EXPECT_FALSE(handler.processLearnEvent(cc(7), true));
    handler.startLearning(bindingFor(false, 0), nullptr);
    // Numbers end at 127, so 128 is refused, as is an event without a kind. Neither uses up the
    // learn: the handler stays armed until a usable event or stopLearning().
    EXPECT_FALSE(handler.processLearnEvent(cc(128), true));
    EXPECT_FALSE(handler.processLearnEvent({ MidiBinding::noKind, 7, 0.0f, 0 }, true));
    EXPECT_TRUE(handler.isLearning());
    handler.stopLearning();
    EXPECT_FALSE(handler.processLearnEvent(cc(7), true));
}

//==============================================================================
TEST_F(MidiLearnHandlerTest, GlobalLearnsAreSavedAndReadBackByTheNextHandler)
{
    learn(handler, bindingFor(true, 2, 0.25f, 0.75f), cc(30));
    learn(handler, bindingFor(false, 1), cc(31));
    EXPECT_TRUE(handler.getLastGlobalSaveResult().ok);
    ASSERT_TRUE(bindingsFile.existsAsFile());

    // The file is read during construction, so this handler sees only what the first one had saved
    // by then.
    MidiLearnHandler next(makeProgram(), bindingsFile);
    const auto* binding = next.findBinding(1, MidiBinding::controlChange, 2, 30);
    ASSERT_NE(binding, nullptr);
    EXPECT_FLOAT_EQ(binding->max, 0.75f);
    EXPECT_FALSE(next.hasCCBinding(31)) << "program bindings stay out of the global file";
}

TEST_F(MidiLearnHandlerTest, ProgramLearnOfAnActionSavesTheGlobalBindingsItRemoves)
{
    learn(handler, bindingFor(true, 0), cc(40));
    // The program binding itself is not written to the global file, but learning an action also
    // removes the global binding on CC 40. That removal must be saved, or the next handler would
    // load the binding again.
    learn(handler, bindingFor(false, MidiBinding::presetNext), cc(40));

    MidiLearnHandler next(makeProgram(), bindingsFile);
    EXPECT_FALSE(next.hasCCBinding(40));
}

TEST_F(MidiLearnHandlerTest, RemovalReturnsTheBindingAndRewritesTheFile)
{
    RecordingListener listener;
    learn(handler, bindingFor(true, 0), cc(50));
    // Registered after the learn, so the removal is the only change that can be recorded.
    handler.addListener(&listener);

    // CC 50 is bound, but to target 0. Number and target must both match; otherwise nothing is
    // removed and no listener is called.
    EXPECT_EQ(handler.removeGlobalBinding(1, cc(50)).target, -1) << "absent target gives the default record";
    EXPECT_TRUE(listener.changes.empty());

    EXPECT_EQ(handler.removeGlobalBinding(0, cc(50)).target, 0);
    EXPECT_EQ(listener.changes.size(), 1u);
    EXPECT_FALSE(handler.hasCCBinding(50));
    // A temporary handler reads the file again, which shows that the removal reached the disk and
    // not just memory.
    EXPECT_FALSE(MidiLearnHandler(makeProgram(), bindingsFile).hasCCBinding(50));
    handler.removeListener(&listener);
}

TEST_F(MidiLearnHandlerTest, RangeSettersEditTheFirstBindingOfATarget)
{
    learn(handler, bindingFor(true, 0), cc(60));
    // The setters name only the target, not a message. Each changes one end of the range and
    // leaves the other: from 0 to 1, the first call gives 0 to 0.5 and the second 0.1 to 0.5.
    handler.setGlobalBindingMaximum(0, 0.5f);
    handler.setGlobalBindingMinimum(0, 0.1f);

    const MidiLearnHandler next(makeProgram(), bindingsFile);
    const auto* binding = next.findBinding(1, MidiBinding::controlChange, 0, 60);
    ASSERT_NE(binding, nullptr);
    EXPECT_FLOAT_EQ(binding->min, 0.1f);
    EXPECT_FLOAT_EQ(binding->max, 0.5f);
}

TEST_F(MidiLearnHandlerTest, ImportReportsMissingAndInvalidFiles)
{
    const Ferrox::File missing(String(folder.child("missing.bvmb")));
    // A missing file gets its own message with the full path, distinct from the one for a file
    // that exists but cannot be parsed.
    EXPECT_EQ(handler.importBindingsFile(missing).message, String("File does not exist: ") + missing.getFullPathName());

    const Ferrox::File garbage(String(folder.child("garbage.bvmb")));
    juce::File(garbage.getFullPathName().toJuceString()).replaceWithText("{ not json");
    EXPECT_EQ(handler.importBindingsFile(garbage).message,
              String("The selected file doesn't contain valid MIDI bindings data"));
}

// The JSON text ends at the first NUL, so zeros past it (a sparse file) make a file of any size that imports when
// it is read; one byte over the cap is refused for its size, not as invalid data.
TEST_F(MidiLearnHandlerTest, ImportRefusesAFileAboveTheCapUnreadNamingItsSize)
{
    for (const auto bytes : { MidiLearnHandler::maxBindingsFileBytes, MidiLearnHandler::maxBindingsFileBytes + 1 })
    {
        // Both rounds use the same name; writing the short text first resets the file before it is
        // grown to the new size.
        const Ferrox::File file(String(folder.child("large.bvmb")));
        juce::File(file.getFullPathName().toJuceString())
            .replaceWithText(R"({ "CC" : [ { "7" : "Gain", "Min" : 0, "Max" : 1 } ] })");
        std::filesystem::resize_file(folder.child("large.bvmb"), static_cast<std::uintmax_t>(bytes));
        const auto result = handler.importBindingsFile(file);
        // The cap is inclusive: 4194304 bytes import, 4194305 do not.
        EXPECT_EQ(result.ok, bytes == MidiLearnHandler::maxBindingsFileBytes) << bytes;
        if (!result.ok)
        {
            EXPECT_EQ(result.message, String("The selected file is too large for MIDI bindings: 4194305 bytes, "
                                             "over the limit of 4194304 bytes"));
        }
    }
}

// A file with no usable entry must not wipe the global bindings; a partly usable one reports what it skipped.
TEST_F(MidiLearnHandlerTest, ImportOfNoUsableBindingKeepsTheGlobalScope)
{
    learn(handler, bindingFor(true, 0), cc(7));
    const auto importText = [this](const char* name, const char* text)
    {
        const Ferrox::File file(String(folder.child(name)));
        juce::File(file.getFullPathName().toJuceString()).replaceWithText(text);
        // Starts at -1, which no count can be, so a count that was never written would not pass
        // for zero.
        int skipped = -1;
        const auto result = handler.importBindingsFile(file, &skipped);
        return std::make_pair(result, skipped);
    };

    // Import is stricter than readBindingsFromJSON(): there an empty list clears the scope, while
    // here it is refused like a list of unusable entries and the global CC 7 stays.
    for (const auto* text : { R"({ "CC" : [ { "7" : "Gian", "Min" : 0, "Max" : 1 } ] })", R"({ "CC" : [ ] })" })
    {
        const auto [result, skipped] = importText("unusable.bvmb", text);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_EQ(result.message, String("The selected file doesn't contain valid MIDI bindings data"));
        EXPECT_NE(handler.findBinding(1, MidiBinding::controlChange, 0, 7), nullptr) << text;
    }

    const auto [result, skipped] = importText(
        "partly.bvmb", R"({ "CC" : [ { "7" : "Gian", "Min" : 0, "Max" : 1 }, { "9" : "Bass", "Min" : 0, "Max" : 1 } ],
                            "PC" : [ 3 ] })");
    EXPECT_TRUE(result.ok) << result.message;
    // The two skipped entries are "Gian", which names no target, and the bare 3 in the PC list. CC
    // 9 is usable, so the import succeeds and replaces the scope, and the old CC 7 goes.
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(handler.findBinding(1, MidiBinding::controlChange, 0, 7), nullptr);
    EXPECT_NE(handler.findBinding(1, MidiBinding::controlChange, 1, 9), nullptr);
}

TEST_F(MidiLearnHandlerTest, ExportFailureNamesThePathAndTheLikelyCause)
{
    // A regular file stands where the target's parent folder should be, so the write fails
    // whatever rights the user has.
    const Ferrox::File blocked(String(folder.child("plain-file")));
    juce::File(blocked.getFullPathName().toJuceString()).replaceWithText("x");
    const auto target = blocked.getChildFile("bindings.bvmb");

    const auto result = handler.exportGlobalBindings(target);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(String("Error writing file: ") + target.getFullPathName()));
    EXPECT_TRUE(result.message.contains("\nCheck your user permission"));
}

TEST_F(MidiLearnHandlerTest, StoresProgramBindingsOnlyInProgramsThatDeclareTheKey)
{
    learn(handler, bindingFor(false, 1), cc(12));
    auto declares = makeProgram();
    // This program has no "MIDI Bindings" entry. Storing must report false and must not add the
    // key.
    Program lacks("Other", 2, "Amp");

    EXPECT_TRUE(handler.storeProgramBindings(declares));
    EXPECT_FALSE(handler.storeProgramBindings(lacks));
    EXPECT_TRUE(declares.getMetadata("MIDI Bindings").getObjectReference().contains("CC"));
    EXPECT_FALSE(lacks.hasMetadata("MIDI Bindings"));
}

//==============================================================================
TEST_F(MidiLearnHandlerTest, AReaderKeepsItsTableWhileEditsArePublished)
{
    learn(handler, bindingFor(false, 0), cc(1));
    {
        // The scope holds on to the table that was current when it was opened. The clear and the
        // learn that follow publish newer ones, yet this reader still finds CC 1 and no CC 2.
        const MidiLearnHandler::ReadScope table(handler);
        handler.clearProgramBindings(); // publishes while the table is read
        learn(handler, bindingFor(false, 2), cc(2));
        EXPECT_EQ(targetsOf(table->getEffectiveBindings(MidiBinding::controlChange, 1)), std::vector<int> { 0 });
        EXPECT_EQ(table->getEffectiveBindings(MidiBinding::controlChange, 2), nullptr);
    }
    // Called after the scope has closed, when no reader here uses the old table any longer.
    handler.collectRetiredTables();

    const MidiLearnHandler::ReadScope table(handler);
    // A number without bindings gives a null pointer, so readers have to check before they use the
    // set.
    EXPECT_EQ(table->getEffectiveBindings(MidiBinding::controlChange, 1), nullptr);
    EXPECT_EQ(targetsOf(table->getEffectiveBindings(MidiBinding::controlChange, 2)), std::vector<int> { 2 });
}
} // namespace
