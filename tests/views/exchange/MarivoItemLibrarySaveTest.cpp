// Saving exchange items into trace folders through the product's own bridge: a real MarivoManager over
// BrevantMarivoImpl, whose trace folders are a real trace manager in a temporary folder, and the loopback
// service. What each case leaves is read back from the trace folders and from the disk.
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "ExchangeTestSupport.h"
#include "content/NeuralTraceManager.h"
#include "core/JSON.h"
#include "online/BrevantMarivoImpl.h"
#include "online/BrevantMarivoProgram.h"
#include "online/ui/ProcessorMarivoSeams.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The processor side of the bridge: records what the bridge asks of the processor and its editor. */
class RecordingHost : public MarivoProcessorHost
{
public:
    void loadTraceProgram(const Program&, int, bool) override {}
    // The selection these tests check arrives through loadTraceInEditor while an editor is
    // reported as active. The two empty callbacks leave no record, so a call to them goes
    // unnoticed.
    bool hasActiveEditor() override { return true; }
    void loadTraceInEditor(int folderIndex, int programIndex) override
    {
        selections.push_back({ folderIndex, programIndex });
    }
    void resetDisplayedProgram() override {}

    // Pairs of folder index and program index in the order of the calls, so the size also tells
    // how often a selection was made.
    std::vector<std::pair<int, int>> selections;
};

/** The product's bridge, pointed at the loopback service and the scripted account. */
class LoopbackBrevantBridge : public BrevantMarivoImpl
{
public:
    // The base class gets plain pointers to the host and the library, and the account is kept by
    // reference, so all three have to outlive the bridge. The config is the bridge's own copy.
    LoopbackBrevantBridge(MarivoProcessorHost& host, MarivoTraceLibrary& library, MarivoClientConfig configToUse,
                          AccountSection& accountToUse)
        : BrevantMarivoImpl(&host, &library)
        , config(std::move(configToUse))
        , account(accountToUse)
    {
    }
    MarivoClientConfig getClientConfig() override { return config; }
    AccountSection* getAccount() override { return &account; }

private:
    MarivoClientConfig config;
    AccountSection& account;
};

/** The processor program the trace manager builds its templates from. */
Program makeProcessorProgram()
{
    Program program("Default", 3, "Brevant");
    program.addParameter(0, "Gain", 0.5f, ParameterRange { 0.0f, 1.0f });
    program.addParameter(1, "CabStatus", 1.0f, ParameterRange { 0.0f, 1.0f });
    program.addParameter(2, "Cab2Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    for (const char* key : { "AmpType", "Routing", "ProfileReference", "TraceUserId", "TraceUserName", "TraceType",
                             "TraceUuid", "TracerAmpCabIRMode1", "TracerAmpCabIRMode2" })
        program.addMetadata(key, Variant(String("")));
    // This key starts as an empty Variant, unlike the keys of the loop above, which start as empty
    // strings.
    program.addMetadata("TracerAmpTrace", Variant());
    // Comes last so that the parameters and metadata added above are already there when the
    // defaults are taken.
    program.storeDefaults();
    return program;
}

MarivoEntity makeTrace(const std::string& name = "Crunch")
{
    return makeSavableTrace(name, "entity_type_0");
}

MarivoEntity makePack(const std::vector<std::string>& children)
{
    return makeSavablePack(children, "entity_type_0");
}

// The objects form a chain: the manager owns the bridge, the bridge points at the host and the
// library, and the library refers to the trace manager. SetUp builds the chain from the trace
// manager upwards and TearDown takes it apart the other way round. A case can therefore compare
// the alert the user sees with what the trace manager holds and what lies on disk.
class MarivoItemLibrarySaveTest : public ItemSaveFixture
{
protected:
    void SetUp() override
    {
        traceManager = std::make_unique<NeuralTraceManager>(tracesFolder, juce::File(folder.child("legacy")),
                                                            std::make_shared<OfflineAccount>());
        traceManager->initDefaultBank(makeProcessorProgram());
        traceManager->startRegisterTraces();
        // Registration makes progress while messages are pumped, so the state is polled instead of
        // read once. If the wait fails, the assertion leaves SetUp with no bridge or manager made;
        // gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(pumpMessagesUntil([this] { return traceManager->getRegistrationState() == 2; }));
        traceManager->stopRegisterTraces();
        library = std::make_unique<TraceManagerLibrary>(*traceManager);

        auto bridge = std::make_unique<LoopbackBrevantBridge>(host, *library, config, account);
        // Taken before the move below, which hands the bridge to the manager. The pointer owns
        // nothing and is good until the manager is reset.
        bridgeView = bridge.get();
        manager = std::make_unique<MarivoManager>(std::move(bridge));
        showSavePage();
    }

    void TearDown() override
    {
        // A save may still run in its own progress window after the test body has ended, and it
        // works with the bridge and the folders. The wait gives it up to ten seconds to finish
        // before anything is destroyed.
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 10000);
        closeSavePage();
        // The bridge goes with the manager, before the library and the trace manager it points into.
        manager.reset();
        library.reset();
        traceManager.reset();
    }

    /** The bytes the service hands out for a trace of that name. */
    std::string traceFile(const std::string& name)
    {
        // Starts from the trace manager's own template and goes through the bridge's serializer,
        // so the served text has the product's format instead of a handwritten one. Only the name
        // and the type are set here; user and id are left for the save to fill in. If serializing
        // fails the result is an empty string, which shows up later as a failed download case.
        Program trace(traceManager->getTraceTemplate());
        trace.setName(String(name.c_str()));
        trace.setMetadata("TraceType", Variant(String("Amp")));
        const auto bytes = bridgeView->serializeProgram(BrevantMarivoProgram(trace));
        return bytes.has_value() ? bytes->toString().toStdString() : std::string();
    }

    /** Serves the address reply for an item ("urls" for a pack, "url" for a trace) and a file per address. */
    void serveFiles(const std::string& itemId, const std::vector<std::string>& files, bool asList)
    {
        // The files are registered first because the reply has to list their addresses.
        serveAddresses(itemId, downloadAddressesJson(serveItemFiles(server, itemId, files), asList));
    }

    void serveAddresses(const std::string& itemId, const std::string& reply)
    {
        // Setting a reply again for the same item replaces the earlier one. The cases rely on this
        // to swap the good addresses of serveFiles for bad or slow ones.
        server.setReply("POST", "/v1/actions/download/" + itemId, jsonReply(200, reply));
    }

    int downloadRequests() const
    {
        // Matches on the path of the address request. The files themselves are served under
        // "/files/", so fetching them does not raise the count.
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path.find("download") != std::string::npos ? 1 : 0;
        return count;
    }

    /** "folder/trace" for every trace of the trace folders but the folders' own default programs. */
    std::vector<std::string> storedTraces() const
    {
        // Reads the trace manager's folders in memory, not the disk; readStored covers the disk. A
        // folder called "Default" is skipped whole, and in the other folders a program called
        // "Default" is skipped, so a test trace must not use that name.
        std::vector<std::string> names;
        const auto& folders = traceManager->getAggregator();
        for (int b = 0; b < folders.getNumProgramBanks(); ++b)
        {
            const auto* bank = folders.getProgramBank(b);
            if (bank->getName() == String("Default"))
                continue;
            for (int p = 0; p < bank->getNumPrograms(); ++p)
                if (bank->getProgram(p)->getName() != String("Default"))
                    names.push_back(bank->getName().toStdString() + "/" + bank->getProgram(p)->getName().toStdString());
        }
        // Sorted so that the expected lists do not depend on the order in which traces were
        // stored. A pack saved as Lead, Rhythm, Clean is therefore expected as Clean, Lead,
        // Rhythm.
        std::sort(names.begin(), names.end());
        return names;
    }

    /** The stored trace's file, as the trace manager wrote it. */
    Program readStored(const std::string& folderName, const std::string& traceName) const
    {
        // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        // After a failure the function still goes on and builds a Program from whatever was
        // parsed.
        Variant json;
        const auto file = tracesFolder.getChildFile(juce::String(folderName + "/" + traceName + ".qrvtrc"));
        EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();
        EXPECT_TRUE(JSON::parse(String(file.loadFileAsString()), json).ok);
        return Program(json);
    }

    // Only names the place inside the fixture's temporary folder; a case that needs the directory
    // to exist beforehand creates it itself.
    juce::File tracesFolder { juce::String(folder.child("Brevant/Tracer Traces")) };
    std::unique_ptr<NeuralTraceManager> traceManager;
    std::unique_ptr<TraceManagerLibrary> library;
    RecordingHost host;
    LoopbackBrevantBridge* bridgeView = nullptr;
};

TEST_F(MarivoItemLibrarySaveTest, TypedFolderNamesBecomeFoldersOnDisk)
{
    struct Row
    {
        const char* typed;
        const char* folder;
    };
    const Row rows[] = { { "..Riffs", "Riffs" }, { "Bl:ues?", "Blues" }, { "  . .Lead  ", "Lead" } };
    for (const auto& row : rows)
    {
        // The trace has the same name and id in each round, so only the typed folder keeps the
        // three saves apart. A wrongly cleaned folder name would show both in readStored and in
        // the final list.
        serveFiles("abc", { traceFile("Crunch") }, false);
        auto& trace = addItem(makeTrace());
        trace.initiateSave(nullptr);
        saveAs(trace, row.typed);
        const auto alert = nextAlert();
        ASSERT_TRUE(alert.has_value()) << row.typed;
        EXPECT_EQ(alert->title, "Download successful!") << row.typed;
        // Answer 0 turns down the offer to open the library, which is why libraryShown is still 0
        // at the end.
        answerModalAlert(0);
        const auto stored = readStored(row.folder, "Crunch");
        // traceFile sets neither of these values, so finding them in the file shows that the save
        // added the maker and the item's id.
        EXPECT_EQ(stored.getMetadata("TraceUserName").toString(), String("maker")) << row.typed;
        EXPECT_EQ(stored.getMetadata("TraceMvId").toString(), String("abc")) << row.typed;
    }
    EXPECT_EQ(storedTraces(), (std::vector<std::string> { "Blues/Crunch", "Lead/Crunch", "Riffs/Crunch" }));
    EXPECT_TRUE(host.selections.empty()) << "the item's own button never selects";
    EXPECT_EQ(libraryShown, 0);
}

TEST_F(MarivoItemLibrarySaveTest, AnExistingFolderIsOfferedAndItsClashesBringTheDialogBack)
{
    // The folder and a trace of the same name as the item are stored before the dialog opens, so
    // the folder is there to be offered and the clash is real.
    ASSERT_TRUE(traceManager->createFolder("Blues", 3).wasOk());
    Program existing(traceManager->getTraceTemplate());
    ASSERT_TRUE(
        traceManager
            ->saveProgram(existing, "Crunch", traceManager->getAggregator().indexOfProgramBank("Blues"), false, 3)
            .wasOk());

    auto& trace = addItem(makeTrace());
    trace.initiateSave(nullptr);
    pumpMessagesFor(20);
    auto* choice = trace.mSaveDialog->getComboBoxComponent("BankNameChoice");
    ASSERT_EQ(choice->getNumItems(), 2);
    EXPECT_EQ(choice->getItemText(1), "Blues");
    // Ids start at 1, so id 2 is the entry at index 1, "Blues". The synchronous notification makes
    // the dialog react before the next line checks that the name field is hidden.
    choice->setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FALSE(trace.mSaveDialog->getTextEditor("BankName")->isVisible());
    // Confirms the dialog directly, as saveAs would type a folder name and this case is about the
    // chosen one.
    trace.mSaveDialog->exitModalState(1);
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message,
              "A Trace named 'Crunch' already exists in 'Blues'. Please remove it and try again or choose another "
              "name or folder.");
    answerModalAlert(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog->isCurrentlyModal(); })) << "shown again";
    EXPECT_EQ(downloadRequests(), 0) << "nothing was asked of the service";
    EXPECT_EQ(storedTraces(), std::vector<std::string> { "Blues/Crunch" });
}

TEST_F(MarivoItemLibrarySaveTest, APackStoresTrimmedNamesAndSelectsOnlyTheFirstForAProcessor)
{
    // The files are named a, b and c while the children are Lead, Rhythm and Clean. The stored
    // names below therefore show that a trace is named after the pack's entry, not after the name
    // inside its file.
    serveFiles("pack", { traceFile("a"), traceFile("b"), traceFile("c") }, true);
    auto& pack = addItem(makePack({ "Lead", " .Rhythm ", "Clean" }));
    FakeProcessorInterface processor;
    // Passing a processor is what makes this save select a trace; the cases that pass nullptr
    // expect no selection.
    pack.initiateSave(&processor);
    pumpMessagesFor(20);
    EXPECT_EQ(pack.mSaveDialog->getTextEditor("BankName")->getText(), "Heavy Pack") << "a pack starts named";
    saveAs(pack, "Heavy Pack");
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    answerModalAlert(1);
    EXPECT_EQ(libraryShown, 1);
    EXPECT_EQ(storedTraces(),
              (std::vector<std::string> { "Heavy Pack/Clean", "Heavy Pack/Lead", "Heavy Pack/Rhythm" }));
    // Rhythm is the second child and carries the id c1, so files, names and ids were matched by
    // position.
    EXPECT_EQ(readStored("Heavy Pack", "Rhythm").getMetadata("TraceMvId").toString(), String("c1"));
    EXPECT_EQ(readStored("Heavy Pack", "Clean").getMetadata("TraceUserName").toString(), String("maker"));

    pumpMessagesFor(20); // the selection is posted
    const auto& folders = traceManager->getAggregator();
    const int bank = folders.indexOfProgramBank("Heavy Pack");
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0].first, bank);
    // The program index is looked up by name, since the folder can also hold its own default
    // program and Lead need not be at 0.
    EXPECT_EQ(host.selections[0].second, folders.getProgramBank(bank)->indexOfProgram("Lead"));
    EXPECT_EQ(pack.mEntity.downloadCount, 1000);
}

TEST_F(MarivoItemLibrarySaveTest, FailuresStoreNothingPartialAndSayWhy)
{
    // One row is one way for a pack save to fail. The flag "counted" separates failures before the
    // download is counted from later ones, and "stored" lists what may remain in the folders.
    struct Row
    {
        const char* name;
        std::vector<std::string> children;
        std::vector<const char*> files;     ///< file names served; "JUNK" is not a trace
        std::vector<const char*> addresses; ///< replaces the served addresses when not empty ("*" a served one)
        const char* message;                ///< the start of the alert's message
        bool counted;
        std::vector<std::string> stored;
    };
    // The first row has three children but two addresses and is refused before the count goes up.
    // The three after it fail on the second file, yet the good first file is not stored either, so
    // saving starts after all files have arrived and parsed. In the last row both files are good:
    // the first is stored as "Pack/a" and the second then clashes with it.
    const Row rows[] = {
        { "too few addresses", { "a", "b", "c" }, { "a", "b" }, {}, "Invalid response", false, {} },
        { "not a trace", { "a", "b" }, { "a", "JUNK" }, {}, "Error while parsing downloaded Trace.", true, {} },
        { "plain http elsewhere is refused",
          { "a", "b" },
          { "a", "b" },
          { "*", "http://example.org/b" },
          "Error while downloading Trace.\nRefused download address: http://example.org/b",
          true,
          {} },
        { "a missing file",
          { "a", "b" },
          { "a", "b" },
          { "*", "/files/none" },
          "Error while downloading Trace.",
          true,
          {} },
        { "a name twice saves the first",
          { "a", "a" },
          { "a", "b" },
          {},
          "A Trace named 'a' already exists",
          true,
          { "Pack/a" } },
    };
    for (const auto& row : rows)
    {
        std::vector<std::string> files;
        // The junk text is JSON without its closing brace, so it cannot be parsed at all.
        for (const char* file : row.files)
            files.push_back(std::string(file) == "JUNK" ? std::string("{\"not\":\"a trace\"") : traceFile(file));
        serveFiles("pack", files, true);
        if (!row.addresses.empty())
        {
            std::string list;
            for (size_t i = 0; i < row.addresses.size(); ++i)
            {
                // A "*" becomes the address already served for that position, a leading slash is
                // completed with the loopback server's base, and anything else is used as it
                // stands. For { "*", "/files/none" } the list holds base/files/pack_0 and
                // base/files/none. An entry must not be empty, because front() is called on it.
                std::string address = row.addresses[i];
                if (address == "*")
                    address = server.baseUrl() + "/files/pack_" + std::to_string(i);
                else if (address.front() == '/')
                    address = server.baseUrl() + address;
                if (i > 0)
                    list += ',';
                list += '"' + address + '"';
            }
            serveAddresses("pack", "{\"urls\":[" + list + "]}");
        }
        auto& pack = addItem(makePack(row.children));
        pack.initiateSave(nullptr);
        saveAs(pack, "Pack");
        const auto alert = nextAlert();
        ASSERT_TRUE(alert.has_value()) << row.name;
        EXPECT_EQ(alert->title, "Error") << row.name;
        // Compares the start only, as the alert may add details such as the refused address.
        EXPECT_TRUE(alert->message.startsWith(row.message)) << row.name << ": " << alert->message;
        EXPECT_EQ(pack.mEntity.downloadCount, row.counted ? 1000 : 999) << row.name;
        EXPECT_EQ(storedTraces(), row.stored) << row.name;
        answerModalAlert(0);
        // A failed save may or may not have left the folder, so it is looked for first. Without
        // the removal, the trace stored by one row could clash with or be listed in another.
        if (traceManager->getAggregator().containsProgramBank("Pack"))
        {
            ASSERT_TRUE(traceManager->deleteFolder(traceManager->getAggregator().indexOfProgramBank("Pack")).wasOk());
        }
    }
}

TEST_F(MarivoItemLibrarySaveTest, AFolderThatCannotBeMadeFailsWithTheBridgesText)
{
    ASSERT_TRUE(tracesFolder.createDirectory().wasOk());
    // A plain file with the folder's name makes creating the directory fail, whatever rights the
    // test runs with.
    ASSERT_TRUE(tracesFolder.getChildFile("Taken").replaceWithText("a file where the folder would go"));
    serveFiles("abc", { traceFile("Crunch") }, false);
    auto& trace = addItem(makeTrace());
    trace.initiateSave(nullptr);
    saveAs(trace, "Taken");
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "Cannot create folder. Please try a different folder.");
    // The folder is made after the addresses came in, so the count has already gone from 999 to
    // 1000 when the save fails.
    EXPECT_EQ(trace.mEntity.downloadCount, 1000) << "the download counts";
    EXPECT_TRUE(storedTraces().empty());
}

TEST_F(MarivoItemLibrarySaveTest, AnEmptyPackSucceedsWithoutStoringAnything)
{
    // No addresses for no children is a matching number, so this is a success that still counts,
    // not an "Invalid response".
    serveAddresses("pack", "{\"urls\":[]}");
    auto& pack = addItem(makePack({}));
    pack.initiateSave(nullptr);
    saveAs(pack, "Empty");
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_EQ(pack.mEntity.downloadCount, 1000);
    EXPECT_TRUE(storedTraces().empty());
}

TEST_F(MarivoItemLibrarySaveTest, AServerNameThatEndsUpEmptyFailsBeforeTheService)
{
    // Nothing is left of the second name once illegal characters, dots and spaces are gone. One
    // such child stops the whole pack, including the good "ok".
    auto& pack = addItem(makePack({ "ok", " ../ " }));
    pack.initiateSave(nullptr);
    saveAs(pack, "Pack");
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    answerModalAlert(0);
    // Gives a request that was wrongly started time to reach the server; checking at once could
    // pass too early.
    pumpMessagesFor(50);
    EXPECT_EQ(downloadRequests(), 0);
    EXPECT_TRUE(storedTraces().empty());
    EXPECT_EQ(pack.mEntity.downloadCount, 999);
}

TEST_F(MarivoItemLibrarySaveTest, TracesAreStoredWhenTheItemIsGoneBeforeTheDownloadEnds)
{
    serveFiles("abc", { traceFile("Crunch") }, false);
    // Same address as serveFiles set up, but sent 300 ms late, so the item can be destroyed while
    // the save is waiting for the reply.
    auto slow = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/abc_0\"}");
    slow.delayMs = 300;
    server.setReply("POST", "/v1/actions/download/abc", slow);
    auto& trace = addItem(makeTrace());
    trace.initiateSave(nullptr);
    saveAs(trace, "Later");
    // Makes sure the save is really under way; otherwise clearing the items would test nothing.
    ASSERT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1);
    // Destroys the item, so the reference "trace" must not be used from here on. The id and names
    // checked below must have been kept by the save itself.
    items.clear();
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_EQ(storedTraces(), std::vector<std::string> { "Later/Crunch" });
    EXPECT_EQ(readStored("Later", "Crunch").getMetadata("TraceMvId").toString(), String("abc"));
}

} // namespace
