// Processors built through the online factory that the deliverables install (this executable compiles the same
// installation file): the real account session, usage-report handler and configuration sync, against a loopback
// service.
#include "online/ui/BrevantOnlineManager.h"

#include "content/PackFixtures.h"
#include "framework/FavoritePackSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "online/AutoLoginManager.h"
#include "online/BrevantClientConfig.h"
#include "online/FakeAccountSection.h"
#include "online/FakeMarivoBridge.h"
#include "online/MarivoTestSupport.h"
#include "online/config/SyncConfigManager.h"
#include "online/storage/DbStorage.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using Ferrox::AutoLoginManager;
using Ferrox::BrevantOnlineManager;
using Ferrox::test::jsonReply;
using Ferrox::test::LoopbackHttpServer;
using Ferrox::test::makeToken;

constexpr const char* userEmail = "player@example.org";

using Ferrox::test::pumpUntil;

/** The service of the whole process. The product's client configuration is read once per process, so its
    override file points here before the first processor is made: nothing leaves the machine. */
LoopbackHttpServer& service()
{
    static LoopbackHttpServer server;
    static const bool pointed = []
    {
        const auto file = Ferrox::getMarivoServiceOverrideFile();
        (void)file.getParentDirectory().createDirectory();
        return file.replaceWithText(server.baseUrl());
    }();
    EXPECT_TRUE(pointed);
    return server;
}

BrevantOnlineManager& onlineOf(BrevantProfilerAudioProcessor& processor)
{
    auto* online = dynamic_cast<BrevantOnlineManager*>(&processor.getOnlineManager());
    if (online == nullptr)
        throw std::runtime_error("the processor was not built with the installed online factory");
    return *online;
}

using Ferrox::test::addLoadedPack;

struct MessageRecorder : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

/** Either the product's own path (the bridge's configuration, nobody signed in) or, with signIn(), an account
    session that a test bridge made first on the loopback service, which the processors then join. Every test
    ends by checking that the processors released the session, the report handler and the account. */
class ProcessorOnlineServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
        config = Ferrox::test::makeLoopbackConfig(service());
        config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
        config.texts.set(Ferrox::MarivoClientConfig::databasePath, folder.child("db/.dbmv"));
    }

    void TearDown() override
    {
        std::weak_ptr<AutoLoginManager> session;
        std::weak_ptr<Ferrox::online::ExtendedReportHandler> handler;
        std::weak_ptr<OnlineAccount> account;
        if (!processors.empty())
            if (auto* online = dynamic_cast<BrevantOnlineManager*>(&processors.front()->getOnlineManager()))
            {
                session = online->getMarivoManager()->mLoginManager;
                handler = online->getReportHandler();
                account = online->getAccount();
            }
        processors.clear();
        if (testSession != nullptr)
            session = testSession;
        testSession.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_TRUE(session.expired());
        EXPECT_TRUE(handler.expired());
        EXPECT_TRUE(account.expired());
        auto& favourites = *PluginGlobalSettings::getInstance().getFavoritePackSettings();
        const auto names = favourites.getFavoritePacks();
        for (const auto& name : names)
            (void)favourites.removeFavoritePack(name);
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
    }

    /** Signs the test account in through the loopback service; processors made afterwards join this session. */
    void signIn()
    {
        const auto now = juce::Time::currentTimeMillis() / 1000;
        accountSection.script(userEmail, makeToken("acct", now + 3600));
        auto login = jsonReply(201, "{\"username\":\"player\",\"anon\":false}");
        login.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", now + 3600) });
        service().setReply("POST", "/v1/login_v2", login);
        service().setReply("POST", "/v1/user_config_sync", jsonReply(200, "[]"));
        testSession = AutoLoginManager::getInstance(*bridge());
        ASSERT_EQ(Ferrox::getLoggedUserId(), "marivo-user");
    }

    BrevantProfilerAudioProcessor& makeProcessor()
    {
        processors.push_back(std::make_unique<BrevantProfilerAudioProcessor>());
        return *processors.back();
    }

    Ferrox::test::FakeMarivoBridge* bridge()
    {
        if (testBridge == nullptr)
            testBridge = std::make_unique<Ferrox::test::FakeMarivoBridge>(config, accountSection);
        return testBridge.get();
    }

    /** Request bodies the service received for a path, from the request with index `from` on. */
    std::vector<nlohmann::json> bodiesOf(const std::string& path, size_t from = 0) const
    {
        std::vector<nlohmann::json> bodies;
        const auto requests = service().requests();
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].path == path)
                bodies.push_back(nlohmann::json::parse(requests[i].body));
        return bodies;
    }

    Ferrox::online::ManualClock clock; // outlives the session, whose configuration sync it may drive
    Ferrox::test::TemporaryFolder folder;
    Ferrox::test::FakeAccountSection accountSection;
    Ferrox::MarivoClientConfig config;
    std::unique_ptr<Ferrox::test::FakeMarivoBridge> testBridge;
    std::shared_ptr<AutoLoginManager> testSession;
    std::vector<std::unique_ptr<BrevantProfilerAudioProcessor>> processors;
};

TEST_F(ProcessorOnlineServicesTest, TwoProcessorsShareTheRealAccountSessionAndReportHandler)
{
    auto& first = makeProcessor();
    auto& second = makeProcessor();
    auto& firstOnline = onlineOf(first);
    auto& secondOnline = onlineOf(second);

    ASSERT_NE(firstOnline.getMarivoManager(), nullptr);
    const auto session = firstOnline.getMarivoManager()->mLoginManager;
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(secondOnline.getMarivoManager()->mLoginManager, session);
    EXPECT_NE(firstOnline.getMarivoManager(), secondOnline.getMarivoManager()) << "one exchange bridge each";

    // One account object over that session, nobody signed in with the product's own account section.
    auto account = std::dynamic_pointer_cast<Ferrox::AutoLoginOnlineAccount>(first.getOnlineManager().getAccount());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(second.getOnlineManager().getAccount(), account);
    EXPECT_EQ(account->getSession(), session);
    EXPECT_TRUE(account->getLoggedUserId().isEmpty());

    EXPECT_EQ(firstOnline.getReportHandler(), secondOnline.getReportHandler());
    EXPECT_EQ(firstOnline.getReportHandler(), firstOnline.getMarivoManager()->getExtendedReportHandler());
    EXPECT_NE(firstOnline.nextInstanceNumber(), secondOnline.nextInstanceNumber());
    EXPECT_EQ(first.getOnlineManager().getSyncConfig(), &session->getSyncConfigManager());

    // The session's broadcasts reach the listeners of the account, as the processor's own listening needs.
    MessageRecorder recorder;
    account->getBroadcaster().addActionListener(&recorder);
    session->sendActionMessage(AutoLoginManager::userIdChangedMessage);
    EXPECT_TRUE(pumpUntil([&] { return recorder.messages.contains("USER_ID_CHANGED"); }))
        << recorder.messages.joinIntoString(", ");
    account->getBroadcaster().removeActionListener(&recorder);
}

TEST_F(ProcessorOnlineServicesTest, BlocksEnqueueUsageRecordsThatReachTheHandlerWithoutAllocating)
{
    signIn();
    auto& processor = makeProcessor();
    EXPECT_EQ(processor.getOnlineManager().getAccount()->getLoggedUserEmail(), userEmail);
    constexpr int blockSize = 512;
    processor.setPlayConfigDetails(2, 2, 48000.0, blockSize);
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    std::int64_t allocations = 0;
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        Ferrox::test::AllocationCounter counter;
        processor.processBlock(buffer, midi);
        allocations += counter.getNumAllocations();
    }
    EXPECT_EQ(allocations, 0);

    // The handler's thread folds the records into the session database: one open entry of this processor.
    auto storage = Ferrox::online::DbStorage::getInstance(testSession);
    struct Row
    {
        std::string email;
        int sampleRate = 0;
        std::int64_t numSamples = 0;
    };
    const auto rows = [&]
    {
        return storage->withConnection(
            [](Ferrox::online::SqliteConnection& db)
            {
                auto select = db.prepare("SELECT mUserEmail, mSamplerate, mTotalNumSamples FROM extended_report");
                std::vector<Row> found;
                while (select.step())
                    found.push_back({ select.getText(0), select.getInt(1), select.getInt64(2) });
                return found;
            });
    };
    ASSERT_TRUE(pumpUntil([&] { return !rows().empty(); }));
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].email, userEmail);
    EXPECT_EQ(stored[0].sampleRate, 48000);
    EXPECT_GE(stored[0].numSamples, blockSize);
    processor.releaseResources();
}

TEST_F(ProcessorOnlineServicesTest, ReloadUserDataMovesInstalledFavouritePacksThroughTheAccountSync)
{
    signIn();
    auto& sync = testSession->getSyncConfigManager(clock); // the processor then finds this sync, on this clock
    ASSERT_TRUE(clock.waitForSleepsBegun(1)) << "the first pass is due at once";
    const auto firstRequest = service().requests().size();

    auto& processor = makeProcessor();
    ASSERT_EQ(processor.getOnlineManager().getSyncConfig(), &sync);
    const auto pack = Ferrox::test::writePack(juce::File(folder.child("packs")), "Riffs",
                                              Ferrox::test::packBankJson("Riffs", { "Crunch" }));
    addLoadedPack(processor.getProfilesManager(), pack);
    auto& favourites = *PluginGlobalSettings::getInstance().getFavoritePackSettings();
    (void)favourites.addFavoritePack(Ferrox::String("Riffs"));
    (void)favourites.addFavoritePack(Ferrox::String("Elsewhere")); // not installed: stays local

    processor.reloadUserData();

    const auto packs = sync.getPackFavouritesNamespace();
    EXPECT_EQ(sync.getValue(packs, "Riffs"), nlohmann::json(true));
    EXPECT_TRUE(sync.getValue(packs, "Elsewhere").is_null());
    std::vector<juce::String> local;
    for (const auto& name : favourites.getFavoritePacks())
        local.push_back(name.toJuceString());
    EXPECT_EQ(local, std::vector<juce::String> { "Elsewhere" });

    // The next pass sends the change to the service.
    clock.step(Ferrox::online::SyncConfigManager::syncIntervalMs);
    const auto bodies = bodiesOf("/v1/user_config_sync", firstRequest);
    ASSERT_EQ(bodies.size(), 1u);
    bool sent = false;
    for (const auto& nameSpace : bodies[0])
        if (nameSpace.value("name", "") == packs)
            sent = nameSpace.at("items").at("Riffs").at("value") == true;
    EXPECT_TRUE(sent) << bodies[0].dump();
}

} // namespace

namespace
{
// A session whose local database cannot be opened (its folder is a file) leaves the processor offline instead of
// failing its construction.
TEST_F(ProcessorOnlineServicesTest, AnUnopenableSessionDatabaseLeavesTheProcessorOffline)
{
    ASSERT_TRUE(juce::File(folder.child("blocked")).replaceWithText("a file, not a folder"));
    config.texts.set(Ferrox::MarivoClientConfig::databasePath, folder.child("blocked/.dbmv"));
    signIn();

    auto& processor = makeProcessor();
    EXPECT_NE(dynamic_cast<OfflineOnlineManager*>(&processor.getOnlineManager()), nullptr);
    EXPECT_EQ(processor.getOnlineManager().getMarivoManager(), nullptr);
}
} // namespace
