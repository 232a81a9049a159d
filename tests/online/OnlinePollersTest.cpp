#include "online/pollers/OnlinePollers.h"

#include "FakeAccountSection.h"
#include "FakeMarivoBridge.h"
#include "MarivoTestSupport.h"
#include "online/AutoLoginManager.h"
#include "online/config/SyncConfigManager.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::AutoLoginManager;
using Ferrox::online::ManualClock;
using Ferrox::online::SyncConfigManager;
using Ferrox::test::jsonReply;
using Ferrox::test::makeToken;
using nlohmann::json;

constexpr const char* announcementsPath = "/v1/user_announcements";
constexpr const char* downloadablePath = "/v1/downloadable_packs";
constexpr const char* popularPath = "/v1/usage_reports/popular";
constexpr const char* broadcastPath = "/v1/product_data_broadcast";

std::int64_t nowSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}

class MessageLog final : public juce::ActionListener
{
public:
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    [[nodiscard]] int count(const juce::String& message) const
    {
        int n = 0;
        for (const auto& m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    juce::StringArray messages;
};

// The pollers as bases of a real account session: its client against a loopback server, its job pool, its
// broadcaster and its configuration sync on a temporary database.
class OnlinePollersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
        config = Ferrox::test::makeLoopbackConfig(server);
        config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
        config.texts.set(Ferrox::MarivoClientConfig::databasePath, folder.child("db/.dbmv"));
        account.script("", "");
    }

    void TearDown() override
    {
        if (manager != nullptr)
            manager->removeActionListener(&log);
        manager.reset();
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
    }

    /** Builds the session, signed in as "marivo-user" or with nobody signed in. With `ownSync` the test builds the
        configuration sync first, on a clock only the test moves; otherwise the pollers build it on first use. */
    void start(bool signedIn, bool ownSync = true)
    {
        if (signedIn)
        {
            account.script("user@example.org", makeToken("acct", nowSeconds() + 3600));
            auto login = jsonReply(201, R"({"username":"alice","anon":false})");
            login.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", nowSeconds() + 3600) });
            server.setReply("POST", "/v1/login_v2", login);
        }
        bridge = std::make_unique<Ferrox::test::FakeMarivoBridge>(config, account);
        manager = AutoLoginManager::getInstance(*bridge, clock);
        manager->addActionListener(&log);
        if (ownSync)
            sync = &manager->getSyncConfigManager(syncClock);
    }

    Ferrox::online::AnnouncementManager& announcements() { return *manager; }
    Ferrox::online::PopularPacksManager& popular() { return *manager; }

    /** Pumps the message loop until `message` arrived `count` times in all and the session's pool is idle. */
    bool waitFor(const juce::String& message, int count)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            if (log.count(message) >= count && manager->getJobPool().getNumJobs() == 0)
                return true;
        }
        return false;
    }

    /** The requests of the pollers' four endpoints, in order, from the `from`-th request on. */
    std::vector<std::string> pollerRequests(std::size_t from = 0) const
    {
        std::vector<std::string> paths;
        const auto all = server.requests();
        for (std::size_t i = from; i < all.size(); ++i)
            for (const auto* path : { announcementsPath, downloadablePath, popularPath, broadcastPath })
                if (all[i].path == path)
                    paths.push_back(all[i].path);
        return paths;
    }

    std::size_t numRequests(const std::string& path) const
    {
        std::size_t n = 0;
        for (const auto& request : server.requests())
            n += request.path == path ? 1 : 0;
        return n;
    }

    Ferrox::test::LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    Ferrox::test::FakeAccountSection account;
    Ferrox::MarivoClientConfig config;
    std::unique_ptr<Ferrox::test::FakeMarivoBridge> bridge;
    MessageLog log;
    ManualClock clock;
    ManualClock syncClock;
    std::shared_ptr<AutoLoginManager> manager;
    SyncConfigManager* sync = nullptr;
};

TEST_F(OnlinePollersTest, AnnouncementsFetchOnceThenAnswerFromMemory)
{
    auto reply = jsonReply(200, R"([{"id":"1","notification_type":"downloadable_pack","seen":true,"entity_metadata":{}},
                                   {"id":"2","notification_type":"trace_pack","preset":{}}])");
    reply.delayMs = 200;
    server.setReply("GET", announcementsPath, reply);
    start(true);
    EXPECT_FALSE(announcements().isStarted());
    announcements().refreshIfStarted();
    EXPECT_EQ(numRequests(announcementsPath), 0u) << "not started yet";

    manager->requestNotificationCheck(false);
    manager->requestNotificationCheck(false); // while in flight: nothing more
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 1));
    ASSERT_EQ(numRequests(announcementsPath), 1u);
    EXPECT_EQ(log.count("NUM_NOTIFICATIONS_UPDATED"), 1);
    EXPECT_TRUE(announcements().isStarted());
    for (const auto& request : server.requests())
    {
        if (request.path == announcementsPath)
        {
            EXPECT_EQ(request.header("authorization"),
                      "Bearer " + Ferrox::getAccountSession().copyToken().toStdString())
                << "sent through the session's client with the account session";
        }
    }

    manager->requestNotificationCheck(false);
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 2));
    EXPECT_EQ(numRequests(announcementsPath), 1u) << "answered from memory";
    const auto packs = manager->getPackAnnouncements();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].id, "1");
    EXPECT_TRUE(packs[0].seen);
}

TEST_F(OnlinePollersTest, AFailedFetchStillNotifiesAndLeavesAnEmptyList)
{
    server.setReply("GET", announcementsPath, jsonReply(500, "{}"));
    server.setReply("GET", downloadablePath, jsonReply(500, "{}"));
    start(false);
    manager->requestNotificationCheck(false);
    manager->requestDownloadableContentCheck(false);
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 1));
    ASSERT_TRUE(waitFor("DOWNLOADABLE_CONTENT_UPDATED", 1));
    EXPECT_TRUE(manager->getPackAnnouncements().empty());
    EXPECT_TRUE(manager->getDownloadablePacks().empty());
    manager->requestNotificationCheck(false);
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 2));
    EXPECT_EQ(pollerRequests().size(), 2u) << "the empty result repeats until a forced check";
}

TEST_F(OnlinePollersTest, PopularPacksStayFreshForSevenDaysInTheSessionsSync)
{
    server.setReply("GET", popularPath, jsonReply(200, R"({"packs":["p"]})"));
    start(true);
    ASSERT_TRUE(sync->hasNamespace(SyncConfigManager::localNamespace));
    sync->setValue(SyncConfigManager::localNamespace, "mv_popular_packs", json { { "packs", json::array() } });

    clock.advanceMs(6LL * 24 * 3600 * 1000);
    manager->requestPopularPacksCheck(false);
    ASSERT_TRUE(waitFor("POPULAR_PACKS_UPDATED", 1));
    EXPECT_EQ(numRequests(popularPath), 0u);

    clock.advanceMs(2LL * 24 * 3600 * 1000);
    manager->requestPopularPacksCheck(false);
    ASSERT_TRUE(waitFor("POPULAR_PACKS_UPDATED", 2));
    EXPECT_EQ(numRequests(popularPath), 1u);
    EXPECT_EQ(sync->getValue(SyncConfigManager::localNamespace, "mv_popular_packs"), (json { { "packs", { "p" } } }));
}

TEST_F(OnlinePollersTest, BroadcastDataFreshUpToItsExpiryAndErrorsKeptUntilASuccess)
{
    start(true);
    const auto nowSeconds = clock.wallNowMs() / 1000;
    const auto store = [&](std::int64_t ageSeconds)
    {
        Ferrox::ProductDataBroadcast record { "assistant", json { { "model", "m" } }, nowSeconds - ageSeconds, 100 };
        sync->setValue(SyncConfigManager::localNamespace, "mv_assistant_broadcast_data",
                       Ferrox::online::ProductDataBroadcastManager::toStoredForm(record));
    };

    store(100);
    manager->requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 1));
    EXPECT_EQ(numRequests(broadcastPath), 0u) << "100 s old with 100 s to live is fresh";
    EXPECT_EQ(manager->getAssistantBroadcastData(), (json { { "model", "m" } }));

    store(101);
    server.setReply("GET", broadcastPath, jsonReply(503, "{}"));
    manager->requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 2));
    EXPECT_EQ(numRequests(broadcastPath), 1u);
    const auto failed = manager->getAssistantBroadcastData();
    ASSERT_TRUE(failed.contains("error"));
    EXPECT_FALSE(failed["error"].get<std::string>().empty());
    EXPECT_FALSE(manager->getCachedAssistantData().has_value()) << "null stored after the failure";

    server.setReply("GET", broadcastPath,
                    jsonReply(200, R"({"namespace":"assistant","value":{"model":"n"},"last_modified":)" +
                                       std::to_string(nowSeconds) + R"(,"expire_in_seconds":60})"));
    manager->requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 3));
    EXPECT_EQ(numRequests(broadcastPath), 2u) << "the null cache fetches even without force";
    EXPECT_EQ(manager->getAssistantBroadcastData(), (json { { "model", "n" } }));
}

TEST_F(OnlinePollersTest, WithNobodySignedInTheCachesAreAbsent)
{
    server.setReply("GET", broadcastPath, jsonReply(500, "{}"));
    server.setReply("GET", popularPath, jsonReply(200, R"({"packs":[]})"));
    start(false, false);
    EXPECT_EQ(manager->getAssistantBroadcastData(), (json { { "error", "Could not find configuration data" } }));
    manager->requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 1));
    manager->requestPopularPacksCheck(false);
    ASSERT_TRUE(waitFor("POPULAR_PACKS_UPDATED", 1));
    manager->requestPopularPacksCheck(false);
    ASSERT_TRUE(waitFor("POPULAR_PACKS_UPDATED", 2));
    EXPECT_EQ(numRequests(broadcastPath), 1u);
    EXPECT_EQ(numRequests(popularPath), 2u) << "nothing was cached";
    EXPECT_FALSE(manager->getSyncConfigManager().hasNamespace(SyncConfigManager::localNamespace));
}

TEST_F(OnlinePollersTest, ASignInRefreshesOnlyTheStartedPollersInOrder)
{
    server.setReply("GET", announcementsPath, jsonReply(200, "[]"));
    server.setReply("GET", downloadablePath, jsonReply(200, "[]"));
    server.setReply("GET", broadcastPath, jsonReply(500, "{}"));
    start(true);
    account.notify(true);
    EXPECT_EQ(manager->getJobPool().getNumJobs(), 0) << "nothing started yet";

    // Started in another order than the refresh's; popular packs never started.
    manager->requestAssistantBroadcastDataCheck(false);
    manager->requestNotificationCheck(false);
    manager->requestDownloadableContentCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 1));
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 1));
    ASSERT_TRUE(waitFor("DOWNLOADABLE_CONTENT_UPDATED", 1));
    const auto before = server.requests().size();

    account.notify(true);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 2));
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 2));
    ASSERT_TRUE(waitFor("DOWNLOADABLE_CONTENT_UPDATED", 2));
    EXPECT_EQ(pollerRequests(before),
              (std::vector<std::string> { downloadablePath, announcementsPath, broadcastPath }));
    EXPECT_FALSE(popular().isStarted());
    EXPECT_EQ(log.count("POPULAR_PACKS_UPDATED"), 0);
}

} // namespace
