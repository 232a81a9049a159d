/*
 * Exercises the auto-login manager under concurrency, with a loopback HTTP server giving scripted
 * replies and a fake account section supplying the credentials. One test overlaps refreshes and
 * sign-in notices and then counts the requests the server recorded; the other releases the last
 * owner while background work is running and queued. The account and exchange sessions are reached
 * through global accessors and outlive a single test, so both tests clear them at the start and
 * end. The manager must be released before the server, account and bridge it works with go out of
 * scope.
 */
#include "online/AutoLoginManager.h"

#include "FakeAccountSection.h"
#include "FakeMarivoBridge.h"
#include "MarivoTestSupport.h"
#include "online/OnlineClock.h"
#include "online/config/SyncConfigManager.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using Ferrox::test::makeToken;

TEST(AutoLoginManagerThreadTest, RefreshFromSeveralThreadsSignsInOneAtATime)
{
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
    Ferrox::test::LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    auto config = Ferrox::test::makeLoopbackConfig(server);
    // The session file goes into the temporary folder, so a sign-in cached by another run cannot
    // change the number of requests.
    config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("session"));
    const auto nowSeconds = juce::Time::currentTimeMillis() / 1000;
    Ferrox::test::FakeAccountSection account;
    account.script("user@example.org", makeToken("acct", nowSeconds + 3600));

    // A Marivo token with less than 3 minutes left: every refresh with false signs in again.
    auto reply = Ferrox::test::jsonReply(201, R"({"username":"alice","anon":false})");
    reply.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", nowSeconds + 60) });
    server.setReply("POST", "/v1/login_v2", reply);

    Ferrox::test::FakeMarivoBridge bridge(config, account);
    auto manager = Ferrox::AutoLoginManager::getInstance(bridge);
    constexpr int numThreads = 4;
    constexpr int refreshesPerThread = 3;
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < refreshesPerThread; ++i)
                    manager->refreshSession(false);
            });
    // Sign-in notices arrive on another thread meanwhile.
    std::thread notices(
        [&]
        {
            // The notices overlap the refreshes on purpose; their number does not appear in the
            // expected request count.
            for (int i = 0; i < 3; ++i)
                account.notify(true);
        });
    // The lambdas capture locals by reference, and destroying a joinable std::thread terminates
    // the process, so every thread is joined before the first check.
    for (auto& thread : threads)
        thread.join();
    notices.join();

    // The refreshes account for 4 * 3 = 12 sign-ins and one more request makes 13. A refresh that
    // skipped its sign-in, or a notice that cost an extra one, would change the total.
    EXPECT_EQ(server.requests().size(), 1u + numThreads * refreshesPerThread);
    EXPECT_EQ(Ferrox::getLoggedUserId(), "marivo-user");
    EXPECT_EQ(Ferrox::getExchangeSession().copyToken(), Ferrox::getAccountSession().copyToken());
    manager.reset();
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
}

// The last owner lets go while a poller's request is in flight and another poller's job waits in the pool: the
// running job finishes (its cache write reaches the database before the sync manager goes), the queued one is
// dropped, and nothing is touched after it is gone.
TEST(AutoLoginManagerThreadTest, DestructionWaitsForTheRunningPollerJobAndDropsTheQueuedOne)
{
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
    Ferrox::test::LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    auto config = Ferrox::test::makeLoopbackConfig(server);
    config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
    config.texts.set(Ferrox::MarivoClientConfig::databasePath, folder.child("db/.dbmv"));
    const auto nowSeconds = juce::Time::currentTimeMillis() / 1000;
    Ferrox::test::FakeAccountSection account;
    account.script("user@example.org", makeToken("acct", nowSeconds + 3600));
    auto login = Ferrox::test::jsonReply(201, R"({"username":"alice","anon":false})");
    login.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", nowSeconds + 3600) });
    server.setReply("POST", "/v1/login_v2", login);
    auto popular = Ferrox::test::jsonReply(200, R"({"packs":["late"]})");
    // The delay holds the reply back long enough for the manager to be released while this request
    // is still open.
    popular.delayMs = 300;
    server.setReply("GET", "/v1/usage_reports/popular", popular);
    server.setReply("GET", "/v1/product_data_broadcast", Ferrox::test::jsonReply(500, "{}"));

    // Searches the requests recorded so far, so it can be asked again while background jobs are
    // still sending.
    const auto sawPath = [&server](const std::string& path)
    {
        for (const auto& request : server.requests())
            if (request.path == path)
                return true;
        return false;
    };

    Ferrox::online::ManualClock clock;      // outlives the first session
    Ferrox::online::ManualClock laterClock; // a stopped sync manager leaves its clock interrupted
    Ferrox::test::FakeMarivoBridge bridge(config, account);
    {
        auto manager = Ferrox::AutoLoginManager::getInstance(bridge, clock);
        (void)manager->getSyncConfigManager(clock);
        // The order matters: the popular-packs job has to occupy the worker first so that the
        // broadcast job is the one left waiting.
        manager->requestPopularPacksCheck(true);
        manager->requestAssistantBroadcastDataCheck(true);
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // Other requests, such as the sign-in, may arrive first. Each pass therefore waits up to
        // 50 ms for one request more than already seen and then looks for the path again, giving
        // up after 10 seconds.
        while (!sawPath("/v1/usage_reports/popular") && juce::Time::getMillisecondCounter() < deadline)
            (void)server.waitForRequests(server.requests().size() + 1, 50);
        // Without this check the manager could be released before the job had started, and the
        // test would no longer cover a running job.
        ASSERT_TRUE(sawPath("/v1/usage_reports/popular"));
        manager.reset(); // the popular-packs reply is still 300 ms away
    }
    EXPECT_FALSE(sawPath("/v1/product_data_broadcast")) << "the queued job was dropped";
    // A listener left behind would let a later account notice call into the destroyed manager.
    EXPECT_EQ(account.numListeners(), 0u);

    // A second manager on the same bridge uses the same database path, so the value read below has
    // to come from what the first one stored.
    auto again = Ferrox::AutoLoginManager::getInstance(bridge, laterClock);
    EXPECT_EQ(again->getSyncConfigManager(laterClock)
                  .getValue(Ferrox::online::SyncConfigManager::localNamespace, "mv_popular_packs"),
              (nlohmann::json { { "packs", { "late" } } }))
        << "the running job stored its reply before the sync manager went";
    again.reset();
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
}

} // namespace
