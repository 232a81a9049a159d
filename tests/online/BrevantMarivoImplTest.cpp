/*
 * Checks the Brevant bridge, which turns traces into entities that can be listed, saved,
 * downloaded, auditioned and uploaded. The bridge works on an in-memory trace library and a host
 * that records its calls, so results are read from those two fakes. Selection and panel refresh
 * reach the host through the message loop, and tests run that loop before looking at them. Two
 * further tests cover the base bridge's defaults and the account section used when there is no
 * account service.
 */
#include "online/BrevantMarivoImpl.h"

#include "FakeAccountSection.h"
#include "FakeMarivoBridge.h"
#include "framework/ApplicationDescriptor.h"
#include "framework/ProgramBank.h"
#include "online/BrevantMarivoProgram.h"
#include "support/TableRows.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
using Ferrox::BrevantMarivoImpl;
using Ferrox::BrevantMarivoProgram;
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;

// The template and makeTrace add all of these with empty text, so a test sets only the values it
// is about.
const char* const traceKeys[] = { "TraceType",         "TraceInstrumentType", "TraceGainType",    "TraceAmplifier",
                                  "TraceCabinet",      "TraceMicrophone",     "TraceStomp",       "TraceNotes",
                                  "TraceUserId",       "TraceUserName",       "TraceMvId",        "TracerAmpTrace",
                                  "TracerStomp1Trace", "TracerStomp2Trace",   "TracerStomp3Trace" };

/** Trace folders in a real ProgramBankAggregator, with the trace manager's folder operations. */
class FakeTraceLibrary : public Ferrox::MarivoTraceLibrary
{
public:
    // Starts with two folders, "Default" and "Mine". Only "Mine" shows up in getFolderNames, which
    // leaves "Default" out.
    FakeTraceLibrary()
        : folders(describe(descriptor))
        , templateProgram("Template", 3, "FullNeuralTraceModel")
    {
        for (const char* key : traceKeys)
            templateProgram.addMetadata(key, String(""));
        folders.addOrReplaceProgramBank(Ferrox::ProgramBank("Default", descriptor), true);
        folders.addOrReplaceProgramBank(Ferrox::ProgramBank("Mine", descriptor), false);
    }

    const Ferrox::ProgramBankAggregator& getTraceFolders() const override { return folders; }
    const Program& getTemplateTraceProgram() const override { return templateProgram; }
    Variant normaliseDownloadedProgram(const Variant& parsed) const override { return parsed; }
    // Only the user id "someone-else" is refused, which lets a test pick the outcome through the
    // id it passes.
    Ferrox::Result checkTraceUploadable(const Program& program, const std::string& userId) const override
    {
        if (userId == "someone-else")
            return Ferrox::Result::failure(String("Cannot upload Trace '") + program.getName() +
                                           String("' - it was originally made by another user."));
        return Ferrox::Result::success();
    }
    // Sorted, so callers get an order that does not depend on when a folder was added.
    juce::StringArray getFolderNames() const override
    {
        juce::StringArray names;
        for (int i = 0; i < folders.getNumProgramBanks(); ++i)
            if (folders.getProgramBank(i)->getName() != String("Default"))
                names.add(static_cast<juce::String>(folders.getProgramBank(i)->getName()));
        names.sort(false);
        return names;
    }
    // The name "Forbidden" stands for a folder that cannot be made. The change kind is recorded
    // before that check, so it is updated on failure too.
    Ferrox::Result createFolder(const String& name, int changeKind) override
    {
        lastChangeKind = changeKind;
        if (name == String("Forbidden"))
            return Ferrox::Result::failure(String("disk says no"));
        folders.addOrReplaceProgramBank(Ferrox::ProgramBank(name, descriptor), false);
        return Ferrox::Result::success();
    }
    // Stores a copy of the program under the requested name. A bad folder index is reported first,
    // then a name already in use, unless overwrite is set; neither failure changes the folder.
    Ferrox::Result saveProgram(const Program& program, const String& name, int folderIndex, bool overwrite,
                               int changeKind) override
    {
        lastChangeKind = changeKind;
        auto* bank = folders.getProgramBank(folderIndex);
        if (bank == nullptr)
            return Ferrox::Result::failure(String("Error while saving the trace"));
        if (!overwrite && bank->containsProgram(name))
            return Ferrox::Result::failure(
                String("A Trace named '") + name + String("' already exists in '") + bank->getName() +
                String("'. Please remove it and try again or choose another name or folder."));
        bank->addOrReplaceProgram(Program(name, program), false);
        return Ferrox::Result::success();
    }

    // Fills the descriptor and returns the same object, so it can be completed inside the
    // constructor's initialiser list before the folders are built from it.
    static const Ferrox::ApplicationDescriptor& describe(Ferrox::ApplicationDescriptor& d)
    {
        d.setName("Qorvane Brevant");
        d.setNumber3(3);
        return d;
    }

    // Must stay declared before folders: members are initialised in declaration order, and the
    // folders are constructed from this descriptor.
    Ferrox::ApplicationDescriptor descriptor { 1 };
    Ferrox::ProgramBankAggregator folders;
    Program templateProgram;
    // Written by both createFolder and saveProgram, so after a save into a new folder it holds the
    // kind passed by the later call, the save.
    int lastChangeKind = 0;
};

// Records what the bridge asks of the processor instead of loading anything. The starting values,
// such as -1, -1 for the selection, let a test tell that no call came.
class FakeProcessorHost : public Ferrox::MarivoProcessorHost
{
public:
    void loadTraceProgram(const Program& program, int mode, bool audition) override
    {
        loadedName = program.getName().toStdString();
        loadedMode = mode;
        loadedAudition = audition;
    }
    bool hasActiveEditor() override { return editorOpen; }
    void loadTraceInEditor(int folderIndex, int programIndex) override { selected = { folderIndex, programIndex }; }
    void resetDisplayedProgram() override { ++numResets; }

    bool editorOpen = true;
    std::string loadedName;
    int loadedMode = 0;
    bool loadedAudition = false;
    std::pair<int, int> selected { -1, -1 };
    int numResets = 0;
};

class BrevantMarivoImplTest : public ::testing::Test
{
protected:
    // Builds a trace with every key present but empty. A null traceType leaves the type empty as
    // well.
    static Program makeTrace(const char* name, const char* traceType)
    {
        Program trace(name, 3, "FullNeuralTraceModel");
        for (const char* key : traceKeys)
            trace.addMetadata(key, String(""));
        if (traceType != nullptr)
            trace.setMetadata("TraceType", String(traceType));
        return trace;
    }

    // Gives a whole program as a JSON value, ready to be stored as metadata of another trace.
    // Embedded programs keep their owner under "UserId" and "User", not under the "Trace..." keys
    // of the outer one.
    static Variant embeddedTrace(const char* name, const char* userId)
    {
        Program embedded(name, 2, "FullNeuralTraceModel");
        embedded.addMetadata("UserId", String(userId));
        embedded.addMetadata("User", String(""));
        Variant json;
        embedded.writeToJSON(json);
        return json;
    }

    // Rebuilds the embedded program from the outer trace's metadata, so the check sees what was
    // really written back and not a temporary copy.
    static std::string embeddedMetadata(const BrevantMarivoProgram& program, const char* key, const char* member)
    {
        const Program embedded(program.getProgram().getMetadata(key));
        return embedded.getMetadata(member).toString().toStdString();
    }

    // Runs the message loop for 20 ms so that calls posted to the message thread reach the host.
    void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    FakeTraceLibrary library;
    FakeProcessorHost host;
    // Declared last so that it is destroyed first, while the host and library it points to still
    // exist.
    BrevantMarivoImpl bridge { &host, &library };
};

// The menu order is not the numeric order: entity_type_1 comes first and the pack type last. The
// display name is also separate from the trace type, as "Stomp + Amp + Cab" is shown as "Rig".
TEST_F(BrevantMarivoImplTest, EntityTypesInMenuOrderAndFromTraceType)
{
    const auto types = bridge.getEntityTypes();
    ASSERT_EQ(types.size(), 10u);
    EXPECT_EQ(types.front(), std::make_pair(std::string("entity_type_1"), std::string("Amp + Cab")));
    EXPECT_EQ(types.back(), std::make_pair(std::string("folder_type"), std::string("Trace Pack")));

    const BrevantMarivoProgram rig(makeTrace("R", "Stomp + Amp + Cab"));
    EXPECT_EQ(bridge.getEntityType(rig), "entity_type_4");
    Ferrox::MarivoEntity item;
    item.entityType = "entity_type_4";
    EXPECT_EQ(bridge.getEntityTypeDisplayName(item), "Rig");
    item.entityType = "entity_type_9";
    EXPECT_EQ(bridge.getEntityTypeDisplayName(item), "");
    // A trace without the type key and one with an unknown type both give an empty id. The
    // lower-case "stomp" shows that the match is case-sensitive.
    EXPECT_EQ(bridge.getEntityType(BrevantMarivoProgram(Program("X", 1, "FullNeuralTraceModel"))), "");
    EXPECT_EQ(bridge.getEntityType(BrevantMarivoProgram(makeTrace("L", "stomp"))), "");

    EXPECT_FALSE(bridge.isAuditionSupported("entity_type_2"));
    EXPECT_TRUE(bridge.isAuditionSupported("folder_type"));
}

// One case for the info text: the metadata as JSON text, the entity type it is shown for, and the
// exact text expected, line breaks included.
struct InfoRow
{
    const char* name;
    std::string metadata;
    const char* entityType;
    const char* expected;
};

class BrevantInfoTextTest : public BrevantMarivoImplTest, public ::testing::WithParamInterface<InfoRow>
{
};

TEST_P(BrevantInfoTextTest, BuildsTheLines)
{
    const auto& row = GetParam();
    EXPECT_EQ(bridge.getProgramInfoText(juce::JSON::parse(juce::String(row.metadata)), row.entityType), row.expected);
}

// The seven members besides the trace type, without the outer braces, so a row can put its own
// TraceType in front and close the object itself.
constexpr const char* allMembers = R"("InstrumentType":"Guitar","GainType":"High","Amplifier":"A","Cabinet":"C",)"
                                   R"("Microphone":"M","Stomp":"S","Notes":"N")";

// The entity type decides which members are shown, even when others are present: the Amp row drops
// the stomp and cabinet, and the merged row drops the cabinet and microphone but keeps the stomp.
// Every line but the notes ends in a line break, so text without notes keeps a trailing one. A
// pack shows its notes alone, and metadata that is not an object gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrevantInfoTextTest,
    ::testing::Values(
        InfoRow { "Stomp", "{\"TraceType\":\"Stomp\",\"Amplifier\":\"A\",\"Stomp\":\"S\",\"Notes\":\"N\"}",
                  "entity_type_2", "Type: Stomp\nStomp: S\nNotes: N" },
        InfoRow { "Amp", "{\"TraceType\":\"Amp\",\"Amplifier\":\"A\",\"Stomp\":\"S\",\"Cabinet\":\"C\"}",
                  "entity_type_0", "Type: Amp\nAmplifier: A\n" },
        InfoRow { "MergedAmpCab", (std::string("{\"TraceType\":\"Merged Amp + Cab\",") + allMembers + "}"),
                  "entity_type_6",
                  "Type: Merged Amp + Cab\nInstrument: Guitar\nGain Type: High\nAmplifier: A\nStomp: S\nNotes: N" },
        InfoRow { "Rig", (std::string("{\"TraceType\":\"Stomp + Amp + Cab\",") + allMembers + "}"), "entity_type_4",
                  "Type: Stomp + Amp + Cab\nInstrument: Guitar\nGain Type: High\nAmplifier: A\nCabinet: C\n"
                  "Microphone: M\nStomp: S\nNotes: N" },
        InfoRow { "PackNotesOnly", "{\"TraceType\":\"Amp\",\"Notes\":\"Pack notes\"}", "folder_type", "Pack notes" },
        InfoRow { "NotAnObject", "[1]", "entity_type_0", "" }),
    rowName);

// A clash needs both the folder and the name to exist, so an unknown folder passes.
TEST_F(BrevantMarivoImplTest, NameClashUsesTheFullText)
{
    BrevantMarivoProgram trace(makeTrace("Crunch", "Amp"));
    ASSERT_TRUE(bridge.saveEntityToFolder(trace, "Mine", "Crunch", "entity_type_0", false).wasOk());
    EXPECT_TRUE(bridge.checkNameClash("Nowhere", "Crunch", "entity_type_0").wasOk());
    EXPECT_TRUE(bridge.checkNameClash("Mine", "Other", "entity_type_0").wasOk());
    EXPECT_EQ(bridge.checkNameClash("Mine", "Crunch", "entity_type_0").getErrorMessage(),
              "A Trace named 'Crunch' already exists in 'Mine'. Please remove it and try again or choose another name "
              "or folder.");
    // The folder and name here do clash, so this result shows that the entity type is checked
    // first.
    EXPECT_EQ(bridge.checkNameClash("Mine", "Crunch", "preset").getErrorMessage(), "Invalid entity type");
    EXPECT_EQ(bridge.getFolderNames("entity_type_0"), juce::StringArray({ "Mine" }));
    EXPECT_TRUE(bridge.getFolderNames("bogus").isEmpty());
}

// Saving creates a missing folder on the way. The editor's selection moves only if the last
// argument is true.
TEST_F(BrevantMarivoImplTest, SavesIntoANewFolderAndSelectsOnlyWhenAsked)
{
    BrevantMarivoProgram trace(makeTrace("Lead", "Amp"));
    ASSERT_TRUE(bridge.saveEntityToFolder(trace, "Downloads", "Lead", "entity_type_0", false).wasOk());
    const int folderIndex = library.folders.indexOfProgramBank(String("Downloads"));
    ASSERT_GE(folderIndex, 0);
    EXPECT_TRUE(library.folders.getProgramBank(folderIndex)->containsProgram(String("Lead")));
    EXPECT_EQ(library.lastChangeKind, 3);
    // The loop runs before the check because a selection still waiting in the queue would
    // otherwise go unnoticed.
    deliverMessages();
    EXPECT_EQ(host.selected, std::make_pair(-1, -1));

    ASSERT_TRUE(bridge.saveEntityToFolder(trace, "Downloads", "Lead 2", "entity_type_0", true).wasOk());
    deliverMessages();
    const int programIndex = library.folders.getProgramBank(folderIndex)->indexOfProgram(String("lead 2"));
    EXPECT_EQ(host.selected, std::make_pair(folderIndex, programIndex));

    // The same name again fails with the save's own text; a folder that cannot be made fails with the fixed text.
    EXPECT_TRUE(bridge.saveEntityToFolder(trace, "Downloads", "Lead", "entity_type_0", false)
                    .getErrorMessage()
                    .contains("already exists"));
    // The library's own "disk says no" is replaced by the fixed text, unlike a failed save, whose
    // message is passed on.
    EXPECT_EQ(bridge.saveEntityToFolder(trace, "Forbidden", "Lead", "entity_type_0", false).getErrorMessage(),
              "Cannot create folder. Please try a different folder.");
    EXPECT_EQ(bridge.saveEntityToFolder(trace, "Mine", "Lead", "x", false).getErrorMessage(), "Invalid entity type");
}

// Folder and program names may come from the server, so path separators must not reach the
// library.
TEST_F(BrevantMarivoImplTest, ServerNamesAreMadeSafeBeforeClashCheckAndSave)
{
    BrevantMarivoProgram trace(makeTrace("T", "Amp"));
    ASSERT_TRUE(bridge.saveEntityToFolder(trace, "../../etc", "a/b:c", "entity_type_0", false).wasOk());
    const auto safeFolder = BrevantMarivoImpl::makeSafeName("../../etc");
    const auto safeName = BrevantMarivoImpl::makeSafeName("a/b:c");
    EXPECT_FALSE(safeFolder.toStdString().find('/') != std::string::npos);
    EXPECT_FALSE(safeName.toStdString().find('/') != std::string::npos);
    const auto* bank = library.folders.getProgramBank(library.folders.indexOfProgramBank(safeFolder));
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->containsProgram(safeName));
    // The clash check has to clean names exactly as the save does. With the raw names it would
    // look for a folder that does not exist and report no clash.
    EXPECT_FALSE(bridge.checkNameClash("../../etc", "a/b:c", "entity_type_0").wasOk());
}

// Serialises a trace and reads it back as a download. The metadata given out drops the "Trace"
// prefix from names such as TraceAmplifier, but TraceType keeps its full name.
TEST_F(BrevantMarivoImplTest, DownloadBecomesAProgramThroughTheTemplate)
{
    auto trace = makeTrace("Shared Crunch", "Stomp + Amp");
    trace.setMetadata("TraceAmplifier", String("Plexi"));
    const auto bytes = bridge.serializeProgram(BrevantMarivoProgram(trace));
    ASSERT_TRUE(bytes.has_value());
    const auto program = bridge.createProgramFromDownload(*bytes, "entity_type_3");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(bridge.getProgramName(*program), "Shared Crunch");
    const juce::var metadata(bridge.getProgramMetadata(*program));
    EXPECT_EQ(metadata["TraceType"].toString(), "Stomp + Amp");
    EXPECT_EQ(metadata["Amplifier"].toString(), "Plexi");

    // Each failure gives a null program: an unknown type with good bytes, an empty object, broken
    // JSON and an empty block. The explicit lengths keep the terminating zero out of the data.
    EXPECT_EQ(bridge.createProgramFromDownload(*bytes, "entity_type_x"), nullptr);
    EXPECT_EQ(bridge.createProgramFromDownload(juce::MemoryBlock(" {}", 3), "entity_type_0"), nullptr);
    EXPECT_EQ(bridge.createProgramFromDownload(juce::MemoryBlock("{oops", 5), "entity_type_0"), nullptr);
    EXPECT_EQ(bridge.createProgramFromDownload({}, "entity_type_0"), nullptr);
}

// Covers one case per slot: an unowned trace, one named "Default", one that already has an owner,
// and a value that is not a program. The outer trace is itself called "Default", so it stays
// unstamped while its embedded traces are still visited.
TEST_F(BrevantMarivoImplTest, StampingKeepsDefaultAndReachesEmbeddedTraces)
{
    auto trace = makeTrace("Default", "Rig");
    trace.setMetadata("TracerAmpTrace", embeddedTrace("Amp Trace", ""));
    trace.setMetadata("TracerStomp1Trace", embeddedTrace("Default", ""));
    trace.setMetadata("TracerStomp2Trace", embeddedTrace("Fuzz", "first-owner"));
    trace.setMetadata("TracerStomp3Trace", String("not an object"));
    BrevantMarivoProgram program(trace);

    program.setOwnerUserId("me", false);
    program.setOwnerUserName("my-name");
    EXPECT_EQ(program.getOwnerUserId(), "");
    EXPECT_EQ(program.getOwnerUserName(), "");
    EXPECT_EQ(embeddedMetadata(program, "TracerAmpTrace", "UserId"), "me");
    EXPECT_EQ(embeddedMetadata(program, "TracerAmpTrace", "User"), "my-name");
    EXPECT_EQ(embeddedMetadata(program, "TracerStomp1Trace", "UserId"), "");
    // Without overwrite, an existing owner id is kept, so "first-owner" survives.
    EXPECT_EQ(embeddedMetadata(program, "TracerStomp2Trace", "UserId"), "first-owner");
    EXPECT_EQ(program.getProgram().getMetadata("TracerStomp3Trace").toString(), String("not an object"));

    // With overwrite set, the owner id of the embedded trace is replaced as well.
    program.setOwnerUserId("staff-target", true);
    EXPECT_EQ(embeddedMetadata(program, "TracerStomp2Trace", "UserId"), "staff-target");
    EXPECT_EQ(program.getMarivoId(), "");
    program.setMarivoId("mv-1");
    EXPECT_EQ(program.getMarivoId(), "mv-1");
}

// The id and the name follow different rules: the id is kept once set unless overwrite is true,
// while a later name replaces the earlier one.
TEST_F(BrevantMarivoImplTest, OwnerIdIsWrittenOnceUnlessOverwritten)
{
    auto trace = makeTrace("Crunch", "Amp");
    BrevantMarivoProgram program(trace);
    program.setOwnerUserId("first", false);
    program.setOwnerUserId("second", false);
    EXPECT_EQ(program.getOwnerUserId(), "first");
    program.setOwnerUserId("third", true);
    EXPECT_EQ(program.getOwnerUserId(), "third");
    program.setOwnerUserName("a");
    program.setOwnerUserName("b");
    EXPECT_EQ(program.getOwnerUserName(), "b");
    // The adapter owns a copy: the original is untouched.
    EXPECT_EQ(trace.getMetadata("TraceUserId").toString(), String(""));
}

// The load mode follows from the trace type: "Stomp" gives 1 and "Amp + Cab" gives 4. Loading
// happens within the call, but the panel refresh arrives through the message loop.
TEST_F(BrevantMarivoImplTest, AuditionLoadsWithTheModeOfItsTypeAndRefreshesThePanel)
{
    BrevantMarivoProgram stomp(makeTrace("Fuzz", "Stomp"));
    ASSERT_TRUE(bridge.auditionProgram(stomp, nullptr).wasOk());
    EXPECT_EQ(host.loadedMode, 1);
    EXPECT_TRUE(host.loadedAudition);
    BrevantMarivoProgram amp(makeTrace("Plexi", "Amp + Cab"));
    ASSERT_TRUE(bridge.auditionProgram(amp, nullptr).wasOk());
    EXPECT_EQ(host.loadedMode, 4);
    deliverMessages();
    // Both auditions were made before the loop ran, and each still causes its own refresh.
    EXPECT_EQ(host.numResets, 2);

    // Without an open editor the audition still succeeds, but there is no panel to refresh and the
    // count stays at 2.
    host.editorOpen = false;
    ASSERT_TRUE(bridge.auditionProgram(amp, nullptr).wasOk());
    deliverMessages();
    EXPECT_EQ(host.numResets, 2);
}

TEST_F(BrevantMarivoImplTest, UploadEligibilityAndMetadataComeFromTheTrace)
{
    auto trace = makeTrace("Crunch", "Amp");
    trace.setMetadata("TraceNotes", String("warm"));
    const BrevantMarivoProgram program(trace);
    EXPECT_TRUE(bridge.checkUploadEligibility(program, "me").wasOk());
    EXPECT_EQ(bridge.checkUploadEligibility(program, "someone-else").getErrorMessage(),
              "Cannot upload Trace 'Crunch' - it was originally made by another user.");
    const juce::var metadata(bridge.getProgramMetadata(program));
    EXPECT_EQ(metadata["Notes"].toString(), "warm");
    // Eight is TraceType plus the seven names in allMembers, so any further member let into the
    // upload metadata would fail here.
    EXPECT_EQ(metadata.getDynamicObject()->getProperties().size(), 8);
}

// Auditioning is refused with a message, while the upload check passes and gives no warning. A
// bridge therefore has to opt in to auditions and opt out of uploads.
TEST(MarivoPluginInterfaceTest, DefaultsOfTheBaseInterface)
{
    Ferrox::test::FakeAccountSection account;
    Ferrox::test::FakeMarivoBridge bridge(Ferrox::MarivoClientConfig {}, account);
    BrevantMarivoProgram program(Program("P", 1, "FullNeuralTraceModel"));
    EXPECT_EQ(bridge.auditionProgram(program, nullptr).getErrorMessage(),
              "Auditioning not supported for this program type");
    EXPECT_FALSE(bridge.isAuditionSupported("entity_type_0"));
    EXPECT_TRUE(bridge.getEntityTypes().empty());
    EXPECT_TRUE(bridge.checkUploadEligibility(program, "u").wasOk());
    EXPECT_FALSE(bridge.getUploadWarning(program).has_value());
    auto shared = std::make_shared<BrevantMarivoProgram>(Program("P", 1, "M"));
    // The same pointer comes back, so by default no copy is made for the upload.
    EXPECT_EQ(bridge.prepareProgramForUpload(shared), shared);
    EXPECT_FALSE(bridge.getEntityImage({}).isValid());
}

TEST(UnavailableAccountSectionTest, SaysNoAccountServiceIsAvailable)
{
    Ferrox::UnavailableAccountSection account;
    // Starts as true so that the check below proves signIn wrote false instead of leaving the flag
    // alone.
    bool verified = true;
    EXPECT_EQ(account.signIn("a@b.c", "secret", verified), "The account service is not available.");
    EXPECT_FALSE(verified);
    EXPECT_TRUE(account.getEmail().isEmpty());
    EXPECT_TRUE(account.getAccessToken().isEmpty());
    EXPECT_FALSE(account.checkCredentials(true).isEmpty());
}

} // namespace
