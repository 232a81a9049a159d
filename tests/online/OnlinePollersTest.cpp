#include "online/pollers/OnlinePollers.h"

#include "MarivoTestSupport.h"
#include "online/MarivoClient.h"
#include "online/OnlineTestSupport.h"
#include "online/config/SyncConfigManager.h"
#include "online/storage/DbStorage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::online::ManualClock;
using Ferrox::online::SyncConfigManager;
using Ferrox::test::jsonReply;
using Ferrox::test::LoopbackHttpServer;
using nlohmann::json;

class SignedInOwner final : public Ferrox::online::SyncConfigOwner
{
public:
    std::string getLoggedUserId() override { return "user-1"; }
    std::string getApiId() override { return "api"; }
    std::vector<std::string> getSyncedNamespaces() override { return {}; }
    std::vector<std::string> getLocalNamespaces() override { return {}; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return broadcaster; }
    std::optional<std::vector<Ferrox::online::ConfigNamespace>>
    sendConfigNamespaces(const std::vector<Ferrox::online::ConfigNamespace>&) override
    {
        return std::nullopt;
    }
    juce::ActionBroadcaster broadcaster;
};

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

class OnlinePollersTest : public testing::Test, public Ferrox::online::PollerOwner
{
protected:
    OnlinePollersTest() { broadcaster.addActionListener(&log); }
    ~OnlinePollersTest() override
    {
        pool.removeAllJobs(false, 10000);
        broadcaster.removeActionListener(&log);
    }

    Ferrox::MarivoClient& getPollerClient() override { return client; }
    juce::ThreadPool& getPollerJobPool() override { return pool; }
    juce::ActionBroadcaster& getPollerBroadcaster() override { return broadcaster; }
    void refreshPollerSession() override {}
    SyncConfigManager* getPollerSyncConfig() override { return sync.get(); }

    /** Pumps the message loop until `message` arrived `count` times in all and the pool is idle. */
    bool waitFor(const juce::String& message, int count)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            if (log.count(message) >= count && pool.getNumJobs() == 0)
                return true;
        }
        return false;
    }

    void signIn()
    {
        storage = std::make_shared<Ferrox::online::DbStorage>(folder.child(".dbmv"), Ferrox::test::testDatabaseKey,
                                                              storageClock);
        sync = std::make_unique<SyncConfigManager>(syncOwner, storage, syncClock);
    }

    LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    Ferrox::MarivoClient client { Ferrox::test::makeLoopbackConfig(server) };
    juce::ActionBroadcaster broadcaster;
    MessageLog log;
    ManualClock clock;
    ManualClock syncClock;
    ManualClock storageClock { true };
    SignedInOwner syncOwner;
    std::shared_ptr<Ferrox::online::DbStorage> storage;
    std::unique_ptr<SyncConfigManager> sync;
    juce::ThreadPool pool { 1 };
};

TEST_F(OnlinePollersTest, AnnouncementsFetchOnceThenAnswerFromMemory)
{
    auto reply = jsonReply(200, R"([{"id":"1","notification_type":"downloadable_pack","seen":true,"entity_metadata":{}},
                                   {"id":"2","notification_type":"trace_pack","preset":{}}])");
    reply.delayMs = 200;
    server.setReply("GET", "/v1/user_announcements", reply);
    Ferrox::online::AnnouncementManager announcements(*this, clock);
    EXPECT_FALSE(announcements.isStarted());
    announcements.refreshIfStarted();
    EXPECT_EQ(server.getNumRequests(), 0) << "not started yet";

    announcements.requestNotificationCheck(false);
    announcements.requestNotificationCheck(false); // while in flight: nothing more
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 1));
    EXPECT_EQ(server.getNumRequests(), 1);
    EXPECT_EQ(log.count("NUM_NOTIFICATIONS_UPDATED"), 1);

    announcements.requestNotificationCheck(false);
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 2));
    EXPECT_EQ(server.getNumRequests(), 1) << "answered from memory";
    const auto packs = announcements.getPackAnnouncements();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].id, "1");
    EXPECT_TRUE(packs[0].seen);
}

TEST_F(OnlinePollersTest, AFailedFetchStillNotifiesAndLeavesAnEmptyList)
{
    server.setReply("GET", "/v1/user_announcements", jsonReply(500, "{}"));
    server.setReply("GET", "/v1/downloadable_packs", jsonReply(500, "{}"));
    Ferrox::online::AnnouncementManager announcements(*this, clock);
    Ferrox::online::DownloadableContentManager content(*this, clock);
    announcements.requestNotificationCheck(false);
    content.requestDownloadableContentCheck(false);
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 1));
    ASSERT_TRUE(waitFor("DOWNLOADABLE_CONTENT_UPDATED", 1));
    EXPECT_TRUE(announcements.getPackAnnouncements().empty());
    EXPECT_TRUE(content.getDownloadablePacks().empty());
    announcements.requestNotificationCheck(false);
    ASSERT_TRUE(waitFor("NUM_NOTIFICATIONS_UPDATED", 2));
    EXPECT_EQ(server.getNumRequests(), 2) << "the empty result repeats until a forced check";
}

TEST_F(OnlinePollersTest, PopularPacksStayFreshForSevenDays)
{
    signIn();
    server.setReply("GET", "/v1/usage_reports/popular", jsonReply(200, R"({"packs":["p"]})"));
    sync->setValue(SyncConfigManager::localNamespace, "mv_popular_packs", json { { "packs", json::array() } });
    Ferrox::online::PopularPacksManager popular(*this, clock);

    clock.advanceMs(6LL * 24 * 3600 * 1000);
    popular.requestPopularPacksCheck(false);
    ASSERT_TRUE(waitFor("POPULAR_PACKS_UPDATED", 1));
    EXPECT_EQ(server.getNumRequests(), 0);

    clock.advanceMs(2LL * 24 * 3600 * 1000);
    popular.requestPopularPacksCheck(false);
    ASSERT_TRUE(waitFor("POPULAR_PACKS_UPDATED", 2));
    EXPECT_EQ(server.getNumRequests(), 1);
    EXPECT_EQ(sync->getValue(SyncConfigManager::localNamespace, "mv_popular_packs"), (json { { "packs", { "p" } } }));
}

TEST_F(OnlinePollersTest, BroadcastDataFreshUpToItsExpiryAndErrorsKeptUntilASuccess)
{
    signIn();
    Ferrox::online::ProductDataBroadcastManager broadcast(*this, clock);
    const auto nowSeconds = clock.wallNowMs() / 1000;
    const auto store = [&](std::int64_t ageSeconds)
    {
        Ferrox::ProductDataBroadcast record { "assistant", json { { "model", "m" } }, nowSeconds - ageSeconds, 100 };
        sync->setValue(SyncConfigManager::localNamespace, "mv_assistant_broadcast_data",
                       Ferrox::online::ProductDataBroadcastManager::toStoredForm(record));
    };

    store(100);
    broadcast.requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 1));
    EXPECT_EQ(server.getNumRequests(), 0) << "100 s old with 100 s to live is fresh";
    EXPECT_EQ(broadcast.getAssistantBroadcastData(), (json { { "model", "m" } }));

    store(101);
    server.setReply("GET", "/v1/product_data_broadcast", jsonReply(503, "{}"));
    broadcast.requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 2));
    EXPECT_EQ(server.getNumRequests(), 1);
    const auto failed = broadcast.getAssistantBroadcastData();
    ASSERT_TRUE(failed.contains("error"));
    EXPECT_FALSE(failed["error"].get<std::string>().empty());
    EXPECT_FALSE(broadcast.getCachedAssistantData().has_value()) << "null stored after the failure";

    server.setReply("GET", "/v1/product_data_broadcast",
                    jsonReply(200, R"({"namespace":"assistant","value":{"model":"n"},"last_modified":)" +
                                       std::to_string(nowSeconds) + R"(,"expire_in_seconds":60})"));
    broadcast.requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 3));
    EXPECT_EQ(server.getNumRequests(), 2) << "the null cache fetches even without force";
    EXPECT_EQ(broadcast.getAssistantBroadcastData(), (json { { "model", "n" } }));
}

TEST_F(OnlinePollersTest, WithNobodySignedInTheCachesAreAbsent)
{
    server.setReply("GET", "/v1/product_data_broadcast", jsonReply(500, "{}"));
    Ferrox::online::ProductDataBroadcastManager broadcast(*this, clock);
    EXPECT_EQ(broadcast.getAssistantBroadcastData(), (json { { "error", "Could not find configuration data" } }));
    broadcast.requestAssistantBroadcastDataCheck(false);
    ASSERT_TRUE(waitFor("ASSISTANT_BROADCAST_DATA_UPDATED", 1));
    EXPECT_EQ(server.getNumRequests(), 1);
}

} // namespace
