#include "online/AutoLoginManager.h"

#include "FakeAccountSection.h"
#include "FakeMarivoBridge.h"
#include "MarivoTestSupport.h"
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
            for (int i = 0; i < 3; ++i)
                account.notify(true);
        });
    for (auto& thread : threads)
        thread.join();
    notices.join();

    EXPECT_EQ(server.requests().size(), 1u + numThreads * refreshesPerThread);
    EXPECT_EQ(Ferrox::getLoggedUserId(), "marivo-user");
    EXPECT_EQ(Ferrox::getExchangeSession().copyToken(), Ferrox::getAccountSession().copyToken());
    manager.reset();
    Ferrox::getAccountSession().clear();
    Ferrox::getExchangeSession().clear();
}

} // namespace
