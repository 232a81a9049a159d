/*
 * Checks what a processor does with data that outlives it: favourite packs, program listeners,
 * unsaved programs and traces, and the old banks folder. The favourites tests run a real
 * configuration sync over a temporary database and a fake account, and follow a pack name from the
 * local list into the account once a user is signed in. Several of these objects are shared by the
 * whole process, so the tests take back what they add. Broadcasts and listener calls arrive
 * through the message loop, which has to be pumped before a result can be seen.
 */
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/SetUpBanks.h"

#include "content/PackFixtures.h"
#include "framework/FavoritePackSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"
#include "online/OnlineTestSupport.h"
#include "online/config/SyncConfigManager.h"
#include "online/storage/DbStorage.h"
#include "processor/ProcessorServices.h"

#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using Ferrox::String;

using Ferrox::test::pumpUntil;

using Ferrox::test::pumpFor;

using Ferrox::test::addLoadedPack;

/** The account's side of the configuration sync: the account's user, and no service to reach. */
class AccountSyncOwner final : public Ferrox::online::SyncConfigOwner
{
public:
    explicit AccountSyncOwner(Ferrox::test::FakeAccount& a)
        : account(a)
    {
    }
    std::string getLoggedUserId() override { return account.getLoggedUserId().toStdString(); }
    std::string getApiId() override { return "api"; }
    std::vector<std::string> getSyncedNamespaces() override { return {}; }
    std::vector<std::string> getLocalNamespaces() override { return {}; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return account.getBroadcaster(); }
    std::optional<std::vector<Ferrox::online::ConfigNamespace>>
    sendConfigNamespaces(const std::vector<Ferrox::online::ConfigNamespace>&) override
    {
        // No answer from a service, so the values the tests read back come from the local side of
        // the sync.
        return std::nullopt;
    }

private:
    Ferrox::test::FakeAccount& account;
};

/** The account and the real configuration sync over a database in a temporary folder, made on first use. */
class SyncingOnlineManager : public ProcessorOnlineManager
{
public:
    // `a` is moved into the member first, and `owner` is then built from that member. This depends
    // on `account` being declared before `owner`.
    SyncingOnlineManager(std::shared_ptr<Ferrox::test::FakeAccount> a, std::string databaseFile)
        : account(std::move(a))
        , owner(*account)
        , database(std::move(databaseFile))
    {
    }
    std::shared_ptr<OnlineAccount> getAccount() override { return account; }
    std::uint32_t nextInstanceNumber() override { return 1; }
    void enqueueReport(const Ferrox::online::ExtendedPluginProcReport&) noexcept override {}
    SyncConfigStore* getSyncConfig() override
    {
        // Made on the first call and kept, so a test that never asks for the sync creates no
        // database here. `signIn` looks at the `sync` member directly for the same reason.
        if (sync == nullptr)
        {
            auto storage = std::make_shared<Ferrox::online::DbStorage>(database, Ferrox::test::testDatabaseKey);
            sync = std::make_unique<Ferrox::online::SyncConfigManager>(owner, storage);
        }
        return sync.get();
    }

    std::shared_ptr<Ferrox::test::FakeAccount> account;
    AccountSyncOwner owner;
    std::string database;
    // Declared last and so destroyed first, while the owner it was built with still exists.
    std::unique_ptr<Ferrox::online::SyncConfigManager> sync;
};

/** A processor on an account (signed out unless a test signs in), the pack "Riffs" installed and the local
    favourite packs "Riffs" and "Elsewhere" (not installed). */
class FavouritePacksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        account = std::make_shared<Ferrox::test::FakeAccount>();
        // Signed out before the processor is built. The favourites are added after construction,
        // so a test's own `reloadUserData` call is the first to find them.
        account->userId = {};
        makeProcessor();
        const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), "Riffs",
                                                  Ferrox::test::packBankJson("Riffs", { "Crunch" }));
        addLoadedPack(processor->getProfilesManager(), file);
        (void)favourites().addFavoritePack(String("Riffs"));
        (void)favourites().addFavoritePack(String("Elsewhere"));
    }

    void TearDown() override
    {
        // The processor goes first so that it cannot react to the removals below. The favourites
        // live in global settings and would otherwise leak into the next test.
        processor.reset();
        // A copy of the list, because the loop removes entries from the original while it runs.
        const auto names = favourites().getFavoritePacks();
        for (const auto& name : names)
            (void)favourites().removeFavoritePack(name);
    }

    void makeProcessor()
    {
        // Set for the construction alone and then removed, because the lambda captures this
        // fixture. A second call opens the same database file in the fixture's folder.
        ProcessorServices::setOnlineManagerFactory(
            [this](const ProcessorServices::OnlineManagerContext&)
            {
                auto manager = std::make_unique<SyncingOnlineManager>(account, folder.child("sync.dbmv"));
                online = manager.get();
                return manager;
            });
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        ProcessorServices::setOnlineManagerFactory(nullptr);
    }

    static FavoritePackSettings& favourites() { return *PluginGlobalSettings::getInstance().getFavoritePackSettings(); }

    // Converted to JUCE strings and kept in list order; the tests compare the order too.
    std::vector<juce::String> localFavourites() const
    {
        std::vector<juce::String> names;
        for (const auto& name : favourites().getFavoritePacks())
            names.push_back(name.toJuceString());
        return names;
    }

    /** The pack's favourite flag in the account's configuration (null when never set). */
    nlohmann::json accountFavourite(const char* pack)
    {
        // Creates the sync if nothing has asked for it yet, so looking up a flag can be what opens
        // the database.
        auto* sync = online->getSyncConfig();
        return sync->getValue(sync->getPackFavouritesNamespace(), pack);
    }

    // Changes the user and tells an existing sync directly, without going through the broadcaster.
    // The processor hears nothing of it until a test sends the message itself, which keeps the two
    // steps apart. A sync made later finds the new user id from the start.
    void signIn()
    {
        account->userId = "42";
        if (online != nullptr && online->sync != nullptr)
            online->sync->actionListenerCallback("USER_ID_CHANGED");
    }

    Ferrox::test::TemporaryFolder folder;
    std::shared_ptr<Ferrox::test::FakeAccount> account;
    SyncingOnlineManager* online = nullptr;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

TEST_F(FavouritePacksTest, ASignedInUserGetsTheInstalledFavouritesAndTheOthersStayLocal)
{
    signIn();
    processor->reloadUserData();

    // "Riffs" is installed, so it moves: the account has it as true and the local list loses it.
    // "Elsewhere" is not installed, so it stays local and the account has no value for it, which
    // is null and not false.
    EXPECT_EQ(accountFavourite("Riffs"), nlohmann::json(true));
    EXPECT_TRUE(accountFavourite("Elsewhere").is_null());
    EXPECT_EQ(localFavourites(), std::vector<juce::String> { "Elsewhere" });
    EXPECT_TRUE(PluginGlobalSettings::getInstance().getBackupFile().existsAsFile());
}

TEST_F(FavouritePacksTest, SignedOutItWaitsForTheSignInAndMovesThemThen)
{
    processor->reloadUserData();
    // Signed out, there is no account to move to, so both names have to stay in place.
    EXPECT_EQ(localFavourites(), (std::vector<juce::String> { "Riffs", "Elsewhere" }));

    signIn();
    account->getBroadcaster().sendActionMessage("USER_ID_CHANGED");
    // The broadcaster delivers its message later, on the message loop, so the result has to be
    // waited for. One name left means that "Riffs" has moved.
    ASSERT_TRUE(pumpUntil([this] { return localFavourites().size() == 1; }));
    EXPECT_EQ(accountFavourite("Riffs"), nlohmann::json(true));

    // Signed in now, it listens no more: a later sign-in moves nothing.
    (void)favourites().addFavoritePack(String("Riffs"));
    account->getBroadcaster().sendActionMessage("USER_ID_CHANGED");
    pumpFor(100);
    // "Riffs" was added again behind "Elsewhere", hence the new order. There is no event to wait
    // for when nothing should happen, so the test pumps for a fixed time and then looks.
    EXPECT_EQ(localFavourites(), (std::vector<juce::String> { "Elsewhere", "Riffs" }));
}

TEST_F(FavouritePacksTest, AnEmptyListNeitherMovesNorListens)
{
    // Called by hand to drop the processor and empty the global list, so the next processor is
    // built with no favourites. The framework calls it once more after the test, which then clears
    // the "Riffs" added below.
    TearDown();
    makeProcessor(); // built with no favourites, signed out

    (void)favourites().addFavoritePack(String("Riffs"));
    signIn();
    account->getBroadcaster().sendActionMessage("USER_ID_CHANGED");
    pumpFor(100);
    EXPECT_EQ(localFavourites(), std::vector<juce::String> { "Riffs" });
    EXPECT_TRUE(accountFavourite("Riffs").is_null());
}

TEST_F(FavouritePacksTest, AProcessorGoneLeavesTheAccountsBroadcaster)
{
    processor->reloadUserData(); // listening, signed out
    processor.reset();
    // `signIn` reads through this pointer unless it is null, so it must not be left pointing at
    // the destroyed manager.
    online = nullptr; // went with the processor
    signIn();
    account->getBroadcaster().sendActionMessage("USER_ID_CHANGED");
    pumpFor(100); // delivery to a destroyed processor would be a use after free (ASan)
    EXPECT_EQ(localFavourites(), (std::vector<juce::String> { "Riffs", "Elsewhere" }));
}

//==============================================================================
// The online factory is handed the processor under construction and its trace manager; one that gives nothing
// leaves the offline stand-in, as does no factory at all.
TEST(OnlineManagerFactoryTest, ReceivesTheProcessorAndItsTraceManagerAndFallsBackToOffline)
{
    const juce::AudioProcessor* seenProcessor = nullptr;
    const void* seenPluginProcessor = nullptr;
    const NeuralTraceManager* seenTraces = nullptr;
    ProcessorServices::setOnlineManagerFactory(
        [&](const ProcessorServices::OnlineManagerContext& context) -> std::unique_ptr<ProcessorOnlineManager>
        {
            // The processor is still being constructed at this point, so the addresses are stored
            // for later and not used.
            seenProcessor = &context.processor;
            seenPluginProcessor = &context.pluginProcessor;
            seenTraces = &context.traceManager;
            return nullptr;
        });
    BrevantProfilerAudioProcessor processor;
    ProcessorServices::setOnlineManagerFactory(nullptr);

    EXPECT_EQ(seenProcessor, &processor);
    // The seen address was stored as `const void*`, which loses its type. The expected one is
    // therefore cast to the same base class first, because a base part may lie at another address
    // than the whole processor.
    EXPECT_EQ(seenPluginProcessor, static_cast<Ferrox::PluginProcessorInterface*>(&processor));
    EXPECT_EQ(seenTraces, &processor.getTraceManager());
    // The pointer form of the cast gives null for any other type, so a wrong manager fails the
    // check without throwing.
    EXPECT_NE(dynamic_cast<OfflineOnlineManager*>(&processor.getOnlineManager()), nullptr);
    EXPECT_EQ(processor.getOnlineManager().getMarivoManager(), nullptr);
    EXPECT_EQ(processor.getOnlineManager().getSyncConfig(), nullptr);

    BrevantProfilerAudioProcessor unfactored;
    EXPECT_NE(dynamic_cast<OfflineOnlineManager*>(&unfactored.getOnlineManager()), nullptr);
}

//==============================================================================
struct RecordingListener : ProgramManager::Listener
{
    void programManagerChanged(int, int, int, int, int) override { ++changes; }
    void programManagerContentChanged() override { ++contentChanges; }
    int changes = 0;
    int contentChanges = 0;
};

TEST(SharedProgramListenersTest, AListenerAddedThroughOneProcessorHearsEveryProcessor)
{
    BrevantProfilerAudioProcessor first, second;
    // There is one list for all processors, which is why adding through one and removing through
    // the other works below.
    EXPECT_EQ(&first.getListeners(), &second.getListeners());

    // Declared after the processors and so destroyed before them, which means it has to be taken
    // off the shared list before the test ends.
    RecordingListener listener;
    first.addListener(&listener);
    // Two kinds of message, one from each processor. The wait ends when each counter is exactly 1,
    // so a message delivered twice would run into the timeout.
    second.postChangeMessage(1, -1, -1, -1, -1, -1);
    first.postChangeMessage(2, 0, 0, -1, -1, -1);
    EXPECT_TRUE(pumpUntil([&] { return listener.contentChanges == 1 && listener.changes == 1; }));

    second.removeListener(&listener);
    // The same message that was counted before, now sent after the removal; the counter has to
    // stay at 1.
    first.postChangeMessage(1, -1, -1, -1, -1, -1);
    pumpFor(50);
    EXPECT_EQ(listener.contentChanges, 1);
}

//==============================================================================
struct UnsavedCase
{
    const char* name;
    bool unsaved;
    bool kept;
};

class UnsavedProgramTest : public testing::TestWithParam<UnsavedCase>
{
};

TEST_P(UnsavedProgramTest, SwitchingAwayDropsANewProgramThatWasNeverSaved)
{
    BrevantProfilerAudioProcessor processor;
    // Kept in a variable of its own because `banks` and `bank` below refer to what it holds.
    auto heldBanks = Ferrox::testing::setUpBanks(processor);
    auto& banks = *heldBanks;
    auto* bank = banks.getCurrentProgramBank();
    ASSERT_NE(bank, nullptr);
    const int before = bank->getNumPrograms();
    // At least one program has to exist besides the new one, so that there is something to switch
    // to.
    ASSERT_GE(before, 1);
    // A name and not an index, because dropping a program can shift the positions in the bank.
    const String stayName = bank->getProgram(0)->getName();

    Ferrox::Program fresh(processor.getProgramTemplate());
    fresh.setName(String("Fresh Idea"));
    fresh.setBankName(String("No Such Bank"));
    {
        Ferrox::juce_ext::ProgramWriteScope writer(processor);
        processor.storeProgram(fresh, writer); // filed into the current bank as a new, unsaved entry, made current
    }
    ASSERT_EQ(bank->getNumPrograms(), before + 1);
    // Sets the flag to the row's value, since storing leaves it on. The "Saved" row clears it and
    // so plays a program that has been saved.
    bank->getCurrentProgram()->setUnsaved(GetParam().unsaved);

    const int bankIndex = banks.indexOfProgramBank(bank->getName());
    processor.loadBankProgram(bankIndex, bank->indexOfProgram(stayName));

    EXPECT_EQ(bank->containsProgram(String("Fresh Idea")), GetParam().kept);
    ASSERT_NE(bank->getCurrentProgram(), nullptr);
    EXPECT_EQ(bank->getCurrentProgram()->getName(), stayName);

    // Switching to the new program itself keeps it.
    if (GetParam().kept)
    {
        // The flag is set again, so this program would be dropped on leaving it. The first load
        // comes from the other program, and the second finds it already current: source and target
        // are the same, so it must not be removed.
        bank->getProgram(bank->indexOfProgram(String("Fresh Idea")))->setUnsaved(true);
        processor.loadBankProgram(bankIndex, bank->indexOfProgram(String("Fresh Idea")));
        processor.loadBankProgram(bankIndex, bank->indexOfProgram(String("Fresh Idea")));
        EXPECT_TRUE(bank->containsProgram(String("Fresh Idea")));
    }
}

TEST(UnsavedTraceTest, LoadingABankTraceDropsTheUnsavedCurrentTrace)
{
    BrevantProfilerAudioProcessor processor;
    auto& traces = processor.getTraceManager();
    // The trace manager reaches state 2 some time after construction. The limit of 10000 ms turns
    // a stall into a failed assertion instead of an endless loop.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (traces.getRegistrationState() != 2 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(traces.getRegistrationState(), 2);

    Ferrox::Program slot(traces.getTraceTemplate());
    slot.setMetadata(String("TraceType"), Ferrox::Variant(String("Amp")));
    Ferrox::Variant object;
    slot.writeToJSON(object);
    Ferrox::Program keeper(processor.getProgramTemplate());
    keeper.setName(String("Keeper"));
    keeper.setMetadata(StateIds::TracerAmpTrace, object);
    keeper.setMetadata(StateIds::TraceType, Ferrox::Variant(String("Amp")));
    // A copy of "Keeper" that differs in its name and the unsaved flag, so nothing in the trace
    // data can explain why one goes and the other stays.
    Ferrox::Program fresh(keeper);
    fresh.setName(String("Fresh Trace"));
    fresh.setUnsaved(true);

    Ferrox::ProgramBank bank(String("My Traces"), PluginProperties::getInstance());
    (void)bank.addOrReplaceProgram(keeper, false);
    (void)bank.addOrReplaceProgram(fresh, true);
    // These are the trace manager's banks, not the processor's program banks used in the test
    // above.
    auto heldBanks = Ferrox::testing::setUpBanks(traces);
    auto& banks = *heldBanks;
    (void)banks.addOrReplaceProgramBank(bank, true);
    // Confirms the starting point: the current trace is the unsaved one, which the load below
    // leaves behind.
    ASSERT_TRUE(banks.getCurrentProgramBank()->getCurrentProgram()->isUnsaved());

    processor.loadTraceFromBank(String("My Traces"), String("Keeper"), 4);
    // Looked up again by name after the load, so the check reads the bank as it is now.
    const auto* mine = banks.getProgramBank(banks.indexOfProgramBank(String("My Traces")));
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->containsProgram(String("Fresh Trace")));
    EXPECT_TRUE(mine->containsProgram(String("Keeper")));
}

// The old banks folder is kept whole as "Banks (Legacy)" before it goes; when that copy fails (a link to a file
// that is gone cannot be copied), the old folder stays where it is.
TEST(LegacyBanksTest, TheOldBanksFolderGoesOnlyOnceItIsCopied)
{
    const juce::File banks = PluginProperties::getInstance().getProgramBanksFolder().toJuceFile();
    const juce::File legacy = banks.getSiblingFile("Banks (Legacy)");
    for (const bool copyFails : { false, true })
    {
        SCOPED_TRACE(copyFails ? "the copy fails" : "the copy succeeds");
        ASSERT_TRUE(banks.createDirectory().wasOk());
        // Not a valid bank on purpose, and below it a file in a subfolder: the copy has to take
        // the folder as it is, unreadable and foreign files included.
        ASSERT_TRUE(banks.getChildFile("Live.bank").replaceWithText("{ \"not\": \"a bank\" }"));
        ASSERT_TRUE(banks.getChildFile("Notes").getChildFile("old.txt").create().wasOk());
        if (copyFails)
        {
            // The file the call is made on is the target and the argument is the link, so
            // "Gone.bank" points to a file that does not exist.
            ASSERT_TRUE(banks.getChildFile("nothing").createSymbolicLink(banks.getChildFile("Gone.bank"), true));
        }

        {
            // Construction alone does the move. The block destroys the processor again before the
            // folders are checked.
            BrevantProfilerAudioProcessor processor;
        }

        if (copyFails)
        {
            EXPECT_EQ(banks.getChildFile("Live.bank").loadFileAsString(), "{ \"not\": \"a bank\" }");
            EXPECT_TRUE(banks.getChildFile("Notes").getChildFile("old.txt").existsAsFile());
        }
        else
        {
            EXPECT_FALSE(banks.exists());
            EXPECT_EQ(legacy.getChildFile("Live.bank").loadFileAsString(), "{ \"not\": \"a bank\" }");
            EXPECT_TRUE(legacy.getChildFile("Notes").getChildFile("old.txt").existsAsFile());
        }
        (void)banks.deleteRecursively();
        // Runs after each round so that the next one starts without either folder. The pattern
        // also catches copies with something added to the name.
        for (const auto& copy :
             banks.getParentDirectory().findChildFiles(juce::File::findDirectories, false, "Banks (Legacy)*"))
            (void)copy.deleteRecursively();
    }
}

// The row's name replaces the default number in the test name, which ends in "/Unsaved" or
// "/Saved". The framework accepts letters, digits and underscores there, so a new row needs a name
// without spaces.
INSTANTIATE_TEST_SUITE_P(Programs, UnsavedProgramTest,
                         testing::Values(UnsavedCase { "Unsaved", true, false }, UnsavedCase { "Saved", false, true }),
                         [](const testing::TestParamInfo<UnsavedCase>& row) { return std::string(row.param.name); });
} // namespace
