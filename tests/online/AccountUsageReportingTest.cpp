#include "online/usage/AccountUsageReporting.h"

#include "FakeAccountSection.h"
#include "FakeMarivoBridge.h"
#include "MarivoTestSupport.h"
#include "online/AutoLoginManager.h"
#include "online/OnlineClock.h"
#include "online/config/SyncConfigManager.h"
#include "online/storage/DbStorage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using Ferrox::test::jsonReply;
using Ferrox::test::makeToken;

std::int64_t nowSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}

// The handler on the signed-in account session: the session's database with the key store's key, its e-mail,
// and its client's usage endpoint.
TEST(AccountUsageReportingTest, SendsThroughTheAccountSessionOnItsKeyedDatabase)
{
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
    Ferrox::test::LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    auto config = Ferrox::test::makeLoopbackConfig(server);
    config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
    config.texts.set(Ferrox::MarivoClientConfig::databasePath, folder.child("db/.dbmv"));
    Ferrox::test::FakeAccountSection account;
    account.script("user@example.org", makeToken("acct", nowSeconds() + 3600));
    auto login = jsonReply(201, "{\"username\":\"alice\",\"anon\":false}");
    login.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", nowSeconds() + 3600) });
    server.setReply("POST", "/v1/login_v2", login);
    server.setReply("POST", "/v1/usage_reports/extended_report", jsonReply(200, "{}"));

    Ferrox::test::FakeMarivoBridge bridge(config, account);
    auto manager = Ferrox::AutoLoginManager::getInstance(bridge);
    ASSERT_EQ(Ferrox::getLoggedUserEmail(), "user@example.org");
    {
        Ferrox::online::AccountUsageReporting reporting(manager);
        EXPECT_EQ(reporting.getLoggedUserEmail(), "user@example.org");
        EXPECT_EQ(reporting.postUsageReports("[]"), "");
        bool sawRequest = false;
        for (const auto& request : server.requests())
            sawRequest = sawRequest || request.path == "/v1/usage_reports/extended_report";
        EXPECT_TRUE(sawRequest);

        server.setReply("POST", "/v1/usage_reports/extended_report", jsonReply(500, "{}"));
        EXPECT_NE(reporting.postUsageReports("[]"), "");

        Ferrox::test::LoopbackHttpServer::Reply cut;
        cut.raw = "HTTP/1.1 200 OK\r\nContent-Len"; // closed inside the header block
        server.setReply("POST", "/v1/usage_reports/extended_report", cut);
        EXPECT_NE(reporting.postUsageReports("[]"), "");
    }

    auto storage = Ferrox::online::DbStorage::getInstance(manager);
    EXPECT_EQ(storage->getPath(), folder.child("db/.dbmv"));
    EXPECT_TRUE(std::filesystem::exists(folder.child("db/.dbmv")));
    storage.reset();
    manager.reset();
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
}

// The configuration sync on the signed-in account session: passes go through its client to the sync endpoint and
// the reply merges into the session user's namespaces.
TEST(AccountSyncConfigTest, PassSendsTheLocalChangeAndMergesTheReply)
{
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
    Ferrox::test::LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    auto config = Ferrox::test::makeLoopbackConfig(server);
    config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
    config.texts.set(Ferrox::MarivoClientConfig::databasePath, folder.child("db/.dbmv"));
    Ferrox::test::FakeAccountSection account;
    account.script("user@example.org", makeToken("acct", nowSeconds() + 3600));
    auto login = jsonReply(201, "{\"username\":\"alice\",\"anon\":false}");
    login.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", nowSeconds() + 3600) });
    server.setReply("POST", "/v1/login_v2", login);
    server.setReply("POST", "/v1/user_config_sync", jsonReply(200, "[]"));

    auto syncRequests = [&server]
    {
        std::vector<nlohmann::json> bodies;
        for (const auto& request : server.requests())
            if (request.path == "/v1/user_config_sync")
                bodies.push_back(nlohmann::json::parse(request.body));
        return bodies;
    };

    Ferrox::online::ManualClock clock; // outlives the session, which owns the sync worker
    Ferrox::test::FakeMarivoBridge bridge(config, account);
    auto manager = Ferrox::AutoLoginManager::getInstance(bridge);
    ASSERT_EQ(Ferrox::getLoggedUserId(), "marivo-user");
    {
        auto& sync = manager->getSyncConfigManager(clock);
        EXPECT_EQ(&manager->getSyncConfigManager(), &sync);
        const auto packs = sync.getPackFavouritesNamespace();
        const auto presets = sync.getPresetFavouritesNamespace();
        ASSERT_TRUE(clock.waitForSleepsBegun(1)) << "the first pass is due at once";
        ASSERT_EQ(syncRequests().size(), 1u);
        EXPECT_EQ(syncRequests()[0].size(), 2u) << "both favourites namespaces, nothing local";

        sync.setValue(packs, "pack-a", true);
        const auto changedAt = clock.wallNowMs();
        server.setReply("POST", "/v1/user_config_sync",
                        jsonReply(200, "[{\"name\":\"" + packs +
                                           "\",\"items\":{\"pack-a\":{\"value\":false,\"timestamp\":1}}},"
                                           "{\"name\":\"" +
                                           presets +
                                           "\",\"items\":{\"p\":{\"value\":true,\"timestamp\":1800000000000}}}]"));
        clock.step(Ferrox::online::SyncConfigManager::syncIntervalMs);

        const auto bodies = syncRequests();
        ASSERT_EQ(bodies.size(), 2u);
        const auto expected = nlohmann::json::parse("[{\"name\":\"" + packs +
                                                    "\",\"items\":{\"pack-a\":{\"value\":true,\"timestamp\":" +
                                                    std::to_string(changedAt) + "}}}]");
        EXPECT_EQ(bodies[1], expected) << "only the changed namespace";
        EXPECT_EQ(sync.getValue(packs, "pack-a"), true) << "an older reply item keeps ours";
        EXPECT_EQ(sync.getItem(presets, "p"), std::make_pair(std::int64_t { 1800000000000 }, nlohmann::json(true)));
    }
    manager.reset();
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
}

} // namespace
