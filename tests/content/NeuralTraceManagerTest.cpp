/*
 * Runs the trace manager on real files in a temporary folder, with a fake account standing for the
 * user. The usual path is to write trace files, create a manager and give it its default bank,
 * register the files and then look at the banks or at the files rewritten on disk. Registration is
 * started in the background by most tests and awaited; some call the loading methods directly,
 * where a result or a stop request must be seen at once. The manager and the fixture share the
 * account object. Banks are named after folders and traces after files, whatever names the JSON
 * holds.
 */
#include "content/NeuralTraceManager.h"
#include "support/SetUpBanks.h"

#include "content/PackFixtures.h"
#include "core/JSON.h"
#include "framework/StateIds.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
/** The trace banks' writer is the manager's for its life: nothing detaches or replaces it. */
template <typename Manager>
concept BanksWriterCanBeReplaced = requires(Manager& manager)
{
    // The call depends on the template parameter, so if it does not compile the concept is false
    // instead of the build failing. That lets the static_assert below demand that there is no such
    // call.
    manager.setBanksWriter(nullptr);
};
static_assert(!BanksWriterCanBeReplaced<NeuralTraceManager>);

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        // The condition is tested before the deadline, so it is checked at least once even with a
        // timeout of 0.
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::yield();
    }
    return true;
}

/** A processor-like program: a few parameters, cabinet switches and the metadata the trace manager reads. */
Ferrox::Program makeProcessorProgram()
{
    Ferrox::Program program("Default", 3, "Brevant");
    program.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange { 0.0f, 1.0f });
    program.addParameter(1, "CabStatus", 1.0f, Ferrox::ParameterRange { 0.0f, 1.0f });
    program.addParameter(2, "Cab2Status", 1.0f, Ferrox::ParameterRange { 0.0f, 1.0f });
    for (const char* key : { "AmpType", "Routing", "ProfileReference", "TraceUserId", "TraceUserName", "TraceType",
                             "TraceUuid", "TracerAmpCabIRMode1", "TracerAmpCabIRMode2" })
        program.addMetadata(key, Ferrox::Variant(Ferrox::String("")));
    // Null rather than text, because this key takes a whole embedded trace as an object.
    program.addMetadata("TracerAmpTrace", Ferrox::Variant());
    program.storeDefaults();
    return program;
}

juce::String toText(const Ferrox::Program& program)
{
    // Created as an object up front, for the program to write its members into.
    Ferrox::Variant object(Ferrox::Variant::Type::object);
    program.writeToJSON(object);
    return Ferrox::JSON::toString(object).toJuceString();
}

Ferrox::Program readProgram(const juce::File& file)
{
    Ferrox::Variant json;
    // A failed ASSERT returns without a value, which a function with a result does not allow,
    // hence EXPECT. An unreadable file is reported and the test carries on.
    EXPECT_TRUE(Ferrox::JSON::parse(Ferrox::String(file.loadFileAsString()), json).ok);
    return Ferrox::Program(json);
}

class NeuralTraceManagerTest : public ::testing::Test
{
protected:
    NeuralTraceManagerTest()
        : traces(juce::String(folder.child("Brevant/Tracer Traces")))
        , legacy(juce::String(folder.child("Brevant/User Traces")))
    {
        // Ownership tests put in their own id and name before they call makeManager.
        account->userId = "";
        account->userName = "";
    }

    std::unique_ptr<NeuralTraceManager> makeManager()
    {
        // A second call gives a new manager on the same folders, like a restart of the program;
        // two tests use it that way. The templates are read only after initDefaultBank.
        auto manager = std::make_unique<NeuralTraceManager>(traces, legacy, account);
        manager->initDefaultBank(makeProcessorProgram());
        return manager;
    }

    void registerTraces(NeuralTraceManager& manager)
    {
        manager.startRegisterTraces();
        // State 2 means that registration has finished. A failed ASSERT leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(waitUntil([&manager] { return manager.getRegistrationState() == 2; }));
        manager.stopRegisterTraces();
    }

    /** A legacy trace file (model null) owned by `userId`. */
    juce::String legacyTraceText(const NeuralTraceManager& manager, const juce::String& name,
                                 const juce::String& userId)
    {
        Ferrox::Program trace(manager.getTraceTemplate());
        trace.setName(Ferrox::String(name));
        // The legacy layout says "UserId" where the full layout says "TraceUserId". Registration
        // has to carry the value over, and the registering test checks that with the id "7".
        trace.setMetadata("UserId", Ferrox::Variant(Ferrox::String(userId)));
        trace.setMetadata("TraceType", Ferrox::Variant(Ferrox::String("Amp")));
        trace.setMetadata("TraceData", Ferrox::Variant(Ferrox::String("abc")));
        return toText(trace);
    }

    Ferrox::test::TemporaryFolder folder;
    juce::File traces;
    juce::File legacy;
    std::shared_ptr<Ferrox::test::FakeAccount> account = std::make_shared<Ferrox::test::FakeAccount>();
};

TEST_F(NeuralTraceManagerTest, TemplatesHaveTheTraceLayout)
{
    auto manager = makeManager();
    const auto& trace = manager->getTraceTemplate();
    EXPECT_EQ(trace.getNumParameters(), 15);
    EXPECT_EQ(trace.getParameterName(14), Ferrox::String("CabLPFFrequency"));
    // Index 14 is the last of the 15 parameters.
    EXPECT_FLOAT_EQ(trace.getParameterDefaultValue(14), 1.0f);
    EXPECT_EQ(trace.getMetadataMap().size(), 23);
    EXPECT_TRUE(trace.getModel().isNull());
    EXPECT_EQ(manager->getFullTemplate().getModel(), Ferrox::String("FullNeuralTraceModel"));
    // The full template sets this itself: the processor program above leaves the amp type blank.
    EXPECT_EQ(manager->getFullTemplate().getMetadata(StateIds::AmpType).getStringReference(), StateIds::TracerAmp);
}

TEST_F(NeuralTraceManagerTest, RegistersTraceFilesByFolderAndFileName)
{
    auto manager = makeManager();
    Ferrox::Program full(manager->getFullTemplate());
    // Differs from the file name on purpose: the trace must turn up as "Crunch".
    full.setName("Another Name");
    traces.getChildFile("Bank 10/Crunch.qrvtrc").create();
    traces.getChildFile("Bank 10/Crunch.qrvtrc").replaceWithText(toText(full));
    // The extension in capitals does not match, so this file is passed over although its content
    // is valid.
    traces.getChildFile("Bank 10/Loud.QRVTRC").create();
    traces.getChildFile("Bank 10/Loud.QRVTRC").replaceWithText(toText(full));
    // A file that does not parse is skipped and does not stop the rest of the folder from loading.
    traces.getChildFile("Bank 10/Broken.qrvtrc").replaceWithText("not json");
    traces.getChildFile("Bank 9/Legacy.qrvtrc").create();
    traces.getChildFile("Bank 9/Legacy.qrvtrc").replaceWithText(legacyTraceText(*manager, "Old Name", "7"));
    // Same content as the valid trace, but in a folder whose name starts with a dot, which must
    // not become a bank.
    traces.getChildFile(".hidden/Crunch.qrvtrc").create();
    traces.getChildFile(".hidden/Crunch.qrvtrc").replaceWithText(toText(full));

    registerTraces(*manager);
    // Numbers in names count as numbers: plain text order would put "Bank 10" first.
    EXPECT_EQ(manager->getFolderNames(), juce::StringArray({ "Bank 9", "Bank 10" }));

    auto& banks = manager->getAggregator();
    const auto* bank10 = banks.getProgramBank(banks.indexOfProgramBank("Bank 10"));
    ASSERT_NE(bank10, nullptr);
    ASSERT_EQ(bank10->getNumPrograms(), 2); // its default program and Crunch
    EXPECT_GE(bank10->indexOfProgram("Crunch"), 0);

    const auto* bank9 = banks.getProgramBank(banks.indexOfProgramBank("Bank 9"));
    const auto* upgraded = bank9->getProgram(bank9->indexOfProgram("Legacy"));
    ASSERT_NE(upgraded, nullptr);
    // The legacy trace has been wrapped: a full program now carries the old one as an object under
    // its amp trace key, with the old trace data unchanged.
    EXPECT_EQ(upgraded->getModel(), Ferrox::String("FullNeuralTraceModel"));
    EXPECT_EQ(upgraded->getMetadata("TraceUserId").getStringReference(), Ferrox::String("7"));
    const auto& embedded = upgraded->getMetadata(StateIds::TracerAmpTrace);
    ASSERT_TRUE(embedded.isObject());
    EXPECT_EQ(Ferrox::Program(embedded).getMetadata("TraceData").getStringReference(), Ferrox::String("abc"));
}

TEST_F(NeuralTraceManagerTest, AFolderHoldsOneTracePerNameIgnoringCaseInNameOrder)
{
    auto manager = makeManager();
    const auto write = [&](const juce::String& fileName, int version)
    {
        Ferrox::Program trace(manager->getFullTemplate());
        // The version serves as a tag that tells which file a program came from. The bank name is
        // wrong on purpose and must give way to the folder's.
        trace.setBank("Elsewhere", version);
        (void)traces.getChildFile("Mixed/" + fileName + ".qrvtrc").create();
        (void)traces.getChildFile("Mixed/" + fileName + ".qrvtrc").replaceWithText(toText(trace));
    };
    write("b", 3);
    write("B", 3); // the same trace as "b" ignoring case: one of the two is kept
    write("c", 5);
    write("A", 4);
    write("default", 7); // replaces the folder's template
    // Loads on the calling thread, so there is nothing to wait for. The bank named by the third
    // argument is the current one afterwards.
    ASSERT_TRUE(manager->loadTraceBanks(traces, ".qrvtrc", "Mixed", manager->getFullTemplate()));

    const auto* bank = manager->getAggregator().getCurrentProgramBank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getName(), Ferrox::String("Mixed"));
    // Five files give four programs: "b" and "B" count once, and "default" takes the template's
    // place instead of adding to it.
    ASSERT_EQ(bank->getNumPrograms(), 4);
    const char* const expectedNames[] = { "a", "b", "c", "default" };
    const int expectedVersions[] = { 4, 3, 5, 7 };
    for (int i = 0; i < 4; ++i)
    {
        // Compared in lower case because either "b" or "B" may be the one kept.
        EXPECT_EQ(bank->getProgram(i)->getName().toLowerCase(), Ferrox::String(expectedNames[i])) << i;
        EXPECT_EQ(bank->getProgram(i)->getBankName(), Ferrox::String("Mixed"));
        EXPECT_EQ(bank->getProgram(i)->getVersion(), expectedVersions[i]) << i;
    }
    // Sorting moves that program behind the others, so the current index has to follow it to 3.
    EXPECT_EQ(bank->getCurrentProgramIndex(), 3) << "the program that took the template's place stays current";
}

TEST_F(NeuralTraceManagerTest, FindingEarlierTracesCostsABoundedNumberOfProbesPerFile)
{
    // Owned traces: the load alone is measured, no file is rewritten.
    account->userId = "42";
    account->userName = "Jane";
    auto manager = makeManager();
    Ferrox::Program trace(manager->getFullTemplate());
    trace.setMetadata("TraceUserId", Ferrox::Variant(Ferrox::String("42")));
    trace.setMetadata("TraceUserName", Ferrox::Variant(Ferrox::String("Jane")));
    const juce::String text = toText(trace);
    ASSERT_TRUE(traces.getChildFile("Many").createDirectory());
    constexpr int numNames = 1000;
    int numFiles = 0;
    for (int i = 0; i < numNames; ++i)
    {
        const juce::String name = "Trace " + juce::String(i);
        for (const auto& fileName : { name, name.toUpperCase() })
        {
            // Every third name, from 0 to 999, also gets a file in capitals: 334 extra, 1334 files
            // in all where the file system tells case apart.
            if (fileName != name && i % 3 != 0)
                continue;
            ASSERT_TRUE(traces.getChildFile("Many/" + fileName + ".qrvtrc").replaceWithText(text));
            ++numFiles;
        }
    }
    ASSERT_TRUE(manager->loadTraceBanks(traces, ".qrvtrc", "Many", manager->getFullTemplate()));

    // The variants in capitals merge with their originals, which leaves 1000 traces and the
    // folder's default program.
    EXPECT_EQ(manager->getAggregator().getCurrentProgramBank()->getNumPrograms(), numNames + 1);
    // A look-up per file among all earlier names would make about numFiles² / 2 comparisons.
    EXPECT_LE(manager->getLastLoadNameProbes(), 2 * numFiles);
}

TEST_F(NeuralTraceManagerTest, ALoadAskedToStopBetweenFilesPublishesNothing)
{
    auto manager = makeManager();
    Ferrox::Program trace(manager->getFullTemplate());
    constexpr int numFiles = 40;
    ASSERT_TRUE(traces.getChildFile("Bank").createDirectory());
    for (int i = 0; i < numFiles; ++i)
        ASSERT_TRUE(traces.getChildFile("Bank/T" + juce::String(i) + ".qrvtrc").replaceWithText(toText(trace)));

    // The callback is the stop request: true means stop. This one only counts and lets the load
    // run to its end.
    int asked = 0;
    const auto countAsks = [&asked]
    {
        ++asked;
        return false;
    };
    ASSERT_TRUE(manager->loadTraceBanks(traces, ".qrvtrc", "Default", manager->getFullTemplate(), countAsks));
    EXPECT_GE(asked, numFiles) << "asked before every file";

    auto fresh = makeManager();
    int left = numFiles / 2;
    // Starting from 20, the callback says no twenty times and yes at the 21st call, so the load is
    // halfway through 40 files when it has to give up.
    EXPECT_FALSE(fresh->loadTraceBanks(traces, ".qrvtrc", "Default", fresh->getFullTemplate(),
                                       [&left] { return --left < 0; }));
    // The files read before the stop must not appear as a partly filled bank.
    EXPECT_TRUE(fresh->getFolderNames().isEmpty());

    // Stopped registration can run again later, and then registers everything.
    fresh->registerUserTraces([] { return true; });
    // A stop sets the state back to 0, not 2; otherwise the second call would take the work as
    // done.
    EXPECT_EQ(fresh->getRegistrationState(), 0);
    fresh->registerUserTraces();
    EXPECT_EQ(fresh->getRegistrationState(), 2);
    EXPECT_EQ(fresh->getAggregator().getProgramBank(fresh->getAggregator().indexOfProgramBank("Bank"))->getNumPrograms(),
              numFiles + 1);
}

TEST_F(NeuralTraceManagerTest, SelectionsDuringRegistrationApplyAfterIt)
{
    auto manager = makeManager();
    traces.getChildFile("Mine").createDirectory();
    // Names that no bank has yet are accepted before registration and leave the current bank
    // alone. They are still unknown after it, so Default stays current.
    manager->selectProgramBank(juce::String("Nowhere"), false);
    manager->selectProgram(juce::String("Nothing"), false);
    EXPECT_EQ(manager->getAggregator().getCurrentProgramBank()->getName(), Ferrox::String("Default"));

    registerTraces(*manager);
    EXPECT_EQ(manager->getAggregator().getCurrentProgramBank()->getName(), Ferrox::String("Default"));
    // Once registration is done a selection takes effect at once, and the name matches whatever
    // its case. "Mine" is an empty folder and still has a bank.
    manager->selectProgramBank(juce::String("mine"), false);
    EXPECT_EQ(manager->getAggregator().getCurrentProgramBank()->getName(), Ferrox::String("Mine"));
}

TEST_F(NeuralTraceManagerTest, MigratesTheLegacyFolderOnce)
{
    // Both files are empty; this test is only about where the folders end up.
    legacy.getChildFile("Old Bank/A.qrvtrc").create();
    traces.getChildFile("Current/B.qrvtrc").create();
    {
        // The scope destroys the first manager before the folders are checked and before a second
        // one starts on them.
        auto manager = makeManager();
        registerTraces(*manager);
        // The registration that moves the folder also lists its banks.
        EXPECT_GE(manager->getAggregator().indexOfProgramBank("Old Bank"), 0);
    }
    EXPECT_TRUE(traces.getChildFile("Old Bank").isDirectory());
    EXPECT_FALSE(legacy.exists());
    // Both earlier trees are kept as siblings: the replaced traces under "(Old)" and the legacy
    // ones under "(Legacy)".
    EXPECT_TRUE(traces.getSiblingFile("Tracer Traces (Old)/Current").isDirectory());
    EXPECT_TRUE(traces.getSiblingFile("User Traces (Legacy)/Old Bank").isDirectory());

    // An older folder that reappears (say its delete had failed) never replaces the current traces again.
    legacy.getChildFile("Stale/C.qrvtrc").create();
    traces.getChildFile("New/D.qrvtrc").create();
    auto manager = makeManager();
    registerTraces(*manager);
    EXPECT_TRUE(traces.getChildFile("New").isDirectory());
    EXPECT_FALSE(traces.getChildFile("Stale").exists());
}

TEST_F(NeuralTraceManagerTest, StampsTheOwnerAndANewIdentity)
{
    account->userId = "42";
    account->userName = "Jane";
    auto manager = makeManager();
    Ferrox::Program unowned(manager->getFullTemplate());
    unowned.setName("Unowned");
    // The embedded trace has ownership fields of its own, so it is included to show that both
    // levels are stamped.
    Ferrox::Variant embeddedJson(Ferrox::Variant::Type::object);
    Ferrox::Program(manager->getTraceTemplate()).writeToJSON(embeddedJson);
    unowned.setMetadata(StateIds::TracerAmpTrace, embeddedJson);
    traces.getChildFile("Mine/Unowned.qrvtrc").create();
    traces.getChildFile("Mine/Unowned.qrvtrc").replaceWithText(toText(unowned));
    registerTraces(*manager);

    // Read back from disk: claiming a trace rewrites its file, not only the program in the bank.
    // The outer program uses "TraceUserId", the embedded one "UserId".
    const auto claimed = readProgram(traces.getChildFile("Mine/Unowned.qrvtrc"));
    EXPECT_EQ(claimed.getMetadata("TraceUserId").getStringReference(), Ferrox::String("42"));
    EXPECT_EQ(claimed.getMetadata("TraceUserName").getStringReference(), Ferrox::String("Jane"));
    const Ferrox::Program embedded(claimed.getMetadata(StateIds::TracerAmpTrace));
    EXPECT_EQ(embedded.getMetadata("UserId").getStringReference(), Ferrox::String("42"));
    EXPECT_EQ(embedded.getMetadata("PluginSavedWith").getStringReference(), Ferrox::String("Qorvane Brevant"));

    auto heldBanks = Ferrox::testing::setUpBanks(*manager);

    // `banks` refers into heldBanks, which therefore has to stay in scope for the rest of the
    // test.
    auto& banks = *heldBanks;
    const int mine = banks.indexOfProgramBank("Mine");
    const auto* source = banks.getProgramBank(mine)->getProgram(banks.getProgramBank(mine)->indexOfProgram("Unowned"));
    ASSERT_TRUE(manager->saveProgram(*source, "Copy", mine, false, 0).wasOk());
    const auto saved = readProgram(traces.getChildFile("Mine/Copy.qrvtrc"));
    const auto uuid = saved.getMetadata("TraceUuid").getStringReference().toJuceString();
    // A new identity is 32 lower-case hex digits without dashes, and the saved program and its
    // embedded trace must hold the same one.
    EXPECT_EQ(uuid.length(), 32);
    EXPECT_TRUE(uuid.containsOnly("0123456789abcdef"));
    EXPECT_EQ(
        Ferrox::Program(saved.getMetadata(StateIds::TracerAmpTrace)).getMetadata("TraceUuid").getStringReference(),
        Ferrox::String(uuid));
}

TEST_F(NeuralTraceManagerTest, ChecksWhetherATraceMayBeUploaded)
{
    auto manager = makeManager();
    Ferrox::Program program(manager->getFullTemplate());
    program.setName("T");
    EXPECT_TRUE(manager->checkTraceUploadable(program, "42").wasOk());

    // From here each step adds a fault and keeps the earlier ones, so the message shows which
    // check comes first: program type, then amp type, then owner, then external cabinets. One
    // external cabinet of the two is enough.
    program.setMetadata(StateIds::TracerAmpCabIRMode2, Ferrox::Variant(StateIds::TracerAmpCabIRModeExternal));
    EXPECT_EQ(manager->checkTraceUploadable(program, "42").getErrorMessage(),
              "Cannot upload Trace 'T' - it contains one or more external cabinet IRs.");
    program.setMetadata("TraceUserId", Ferrox::Variant(Ferrox::String("7")));
    EXPECT_EQ(manager->checkTraceUploadable(program, "42").getErrorMessage(),
              "Cannot upload Trace 'T' - it was originally made by another user.");
    program.setMetadata(StateIds::AmpType, Ferrox::Variant(StateIds::BrevantAmp));
    EXPECT_EQ(manager->checkTraceUploadable(program, "42").getErrorMessage(),
              "Cannot upload Trace 'T' - incorrect amp type.");
    program.setModel("Other");
    EXPECT_EQ(manager->checkTraceUploadable(program, "42").getErrorMessage(),
              "Cannot upload Trace 'T' - incorrect program type.");
}

TEST_F(NeuralTraceManagerTest, MapsMergedTraceTypes)
{
    EXPECT_EQ(NeuralTraceManager::toMergedTraceType("Stomp + Amp"), "Merged Stomp + Amp");
    EXPECT_EQ(NeuralTraceManager::fromMergedTraceType("Merged Amp + Cab"), "Amp + Cab");
    // A type that has no counterpart comes back unchanged.
    EXPECT_EQ(NeuralTraceManager::toMergedTraceType("Other"), "Other");
    EXPECT_TRUE(NeuralTraceManager::isMergedTraceType("Merged Amp"));
    EXPECT_FALSE(NeuralTraceManager::isMergedTraceType("Amp"));
    // A stomp alone has no merged form.
    EXPECT_EQ(NeuralTraceManager::toMergedTraceType("Stomp"), "Stomp");
    // The prefix alone does not make a type merged; the whole name has to be a known one.
    EXPECT_FALSE(NeuralTraceManager::isMergedTraceType("Merged Stomp"));
}

TEST_F(NeuralTraceManagerTest, LooksUpTheToneStackOfATrace)
{
    auto manager = makeManager();
    Ferrox::Program trace(manager->getTraceTemplate());
    // A trace that names no tone stack gets the generic entry, so callers always have a model to
    // use.
    EXPECT_EQ(NeuralTraceManager::lookupTonestackModel(trace).displayName, "Generic Amp");

    trace.setMetadata("TonestackModel", Ferrox::Variant(Ferrox::String("TonestackModelOrangeRockerverbClean")));
    const auto& rockerverb = NeuralTraceManager::lookupTonestackModel(trace);
    EXPECT_EQ(rockerverb.index, 14);
    EXPECT_EQ(rockerverb.toneControls, 1);

    trace.setMetadata("TonestackModel", Ferrox::Variant(Ferrox::String("TonestackModelUnknown")));
    EXPECT_EQ(NeuralTraceManager::lookupTonestackModel(trace).traceValue, "TonestackModelGenericAmp");
    // A number where text is expected must not break the lookup; it too ends at the generic entry,
    // index 0.
    trace.setMetadata("TonestackModel", Ferrox::Variant(3));
    EXPECT_EQ(NeuralTraceManager::lookupTonestackModel(trace).index, 0);
    // The key can also be looked up directly, without a trace.
    EXPECT_EQ(NeuralTraceManager::lookupTonestackModelByKey("TonestackModelIbanezTS9").displayName, "TS9");
}

TEST_F(NeuralTraceManagerTest, DeletingTheCurrentTraceSelectsDefault)
{
    auto manager = makeManager();
    registerTraces(*manager);
    ASSERT_TRUE(manager->createFolder("Mine", 0).wasOk());
    auto heldBanks = Ferrox::testing::setUpBanks(*manager);
    auto& banks = *heldBanks;
    const int mine = banks.indexOfProgramBank("Mine");
    ASSERT_TRUE(manager->saveProgram(manager->getFullTemplate(), "A", mine, false, 0).wasOk());
    // `true` makes the saved trace's bank the current one, which the next check confirms; "A" was
    // saved without it.
    ASSERT_TRUE(manager->saveProgram(manager->getFullTemplate(), "B", mine, true, 0).wasOk());
    ASSERT_EQ(banks.getCurrentProgramBankIndex(), mine);
    // Looked up after both saves, since adding a program can shift the positions.
    const int b = banks.getProgramBank(mine)->indexOfProgram("B");
    banks.getProgramBank(mine)->setCurrentProgramIndex(b);
    ASSERT_TRUE(manager->deleteProgram(mine, b).wasOk());
    // The selection goes to the default program, not to "A", which is still in the bank.
    EXPECT_EQ(banks.getCurrentProgramBank()->getCurrentProgram()->getName(), Ferrox::String("Default"));
}

} // namespace
