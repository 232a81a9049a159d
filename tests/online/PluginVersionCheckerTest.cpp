#include "online/update/PluginVersionChecker.h"

#include "MarivoTestSupport.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::online::PluginVersionChecker;
using Ferrox::test::jsonReply;
using Ferrox::test::LoopbackHttpServer;

constexpr const char* versionPath = "/license_service/api/version/4";
constexpr const char* changelogPath = "/license_service/api/version/2/changelog";

class WakeCounter final : public juce::AsyncUpdater
{
public:
    ~WakeCounter() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { ++wakes; }
    int wakes = 0;
};

class PluginVersionCheckerTest : public testing::Test
{
protected:
    /** Pumps the message loop until the listener has been woken `count` times and the check is over. */
    static bool waitForWakes(const PluginVersionChecker& checker, const WakeCounter& listener, int count)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            if (listener.wakes >= count && !checker.isRefreshing())
                return true;
        }
        return false;
    }

    void scriptChangelog()
    {
        server.setReply("GET", changelogPath,
                        jsonReply(200, "{\"lastUpdateSummary\":\"Faster\",\"content\":\"Everything is faster\"}"));
    }

    LoopbackHttpServer server;
};

struct VersionCase
{
    const char* name;
    const char* reply;
    int expectedState;
};

class PluginVersionCheckerStateTest : public PluginVersionCheckerTest, public testing::WithParamInterface<VersionCase>
{
};

TEST_P(PluginVersionCheckerStateTest, ComparesTheLatestReleaseNaturally)
{
    server.setReply("GET", versionPath, jsonReply(200, GetParam().reply));
    scriptChangelog();
    WakeCounter listener;
    PluginVersionChecker checker(server.baseUrl());
    checker.addListener(&listener);
    ASSERT_TRUE(waitForWakes(checker, listener, 1));
    EXPECT_EQ(checker.getUpdateState(), GetParam().expectedState) << checker.getTexts().latestVersion;
    EXPECT_EQ(checker.getTexts().lastUpdateSummary, "Faster");
    EXPECT_EQ(checker.getTexts().changelogContent, "Everything is faster");
    EXPECT_EQ(server.requests().at(0).header("Content-Type"), "application/json");
    checker.removeListener(&listener);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginVersionCheckerStateTest,
    testing::Values(VersionCase { "Newer", "{\"version\":\"2.7.10 2026.01\"}", PluginVersionChecker::updateAvailable },
                    VersionCase { "Equal", "{\"version\":\"2.7.4 2025.12\"}", PluginVersionChecker::upToDate },
                    VersionCase { "Older", "{\"version\":\"2.7.3 2025.10\"}", PluginVersionChecker::newerThanRelease },
                    VersionCase { "NoVersion", "{\"latest\":true}", PluginVersionChecker::noAnswer }),
    [](const testing::TestParamInfo<VersionCase>& row) { return std::string(row.param.name); });

TEST_F(PluginVersionCheckerTest, OfflineKeepsTheVersionAndShowsTheChangelogError)
{
    for (const juce::String& address : { juce::String("http://127.0.0.1:1"), juce::String("http://updates.invalid") })
    {
        SCOPED_TRACE(address);
        WakeCounter listener;
        PluginVersionChecker checker(address);
        checker.addListener(&listener);
        ASSERT_TRUE(waitForWakes(checker, listener, 1));
        EXPECT_EQ(checker.getTexts().lastUpdateSummary, PluginVersionChecker::changelogErrorText);
        EXPECT_EQ(checker.getTexts().changelogContent, PluginVersionChecker::changelogErrorText);
        EXPECT_EQ(checker.getUpdateState(), PluginVersionChecker::upToDate);
        checker.removeListener(&listener);
    }
}

TEST_F(PluginVersionCheckerTest, ABurstOfRefreshesRunsOneCheckAndWakesEachListenerOnce)
{
    auto slow = jsonReply(200, "{\"version\":\"2.7.10 2026.01\"}");
    slow.delayMs = 300;
    server.setReply("GET", versionPath, slow);
    scriptChangelog();
    WakeCounter first;
    WakeCounter second;
    PluginVersionChecker checker(server.baseUrl());
    checker.addListener(&first);
    checker.addListener(&second);
    checker.asyncRefresh();
    checker.asyncRefresh();
    ASSERT_TRUE(waitForWakes(checker, first, 1));
    ASSERT_TRUE(waitForWakes(checker, second, 1));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(first.wakes, 1);
    EXPECT_EQ(second.wakes, 1);
    EXPECT_EQ(server.getNumRequests(), 2) << "one version and one changelog request";

    WakeCounter late;
    checker.addListener(&late);
    ASSERT_TRUE(waitForWakes(checker, late, 1)) << "a listener added while idle is woken at once";
    EXPECT_EQ(server.getNumRequests(), 2);
    checker.removeListener(&first);
    checker.removeListener(&second);
    checker.removeListener(&late);
}

TEST_F(PluginVersionCheckerTest, GetInstanceSharesTheLivingChecker)
{
    PluginVersionChecker::setServiceAddress(server.baseUrl());
    auto a = PluginVersionChecker::getInstance();
    auto b = PluginVersionChecker::getInstance();
    EXPECT_EQ(a, b);
    a.reset();
    b.reset();
    PluginVersionChecker::setServiceAddress("https://account.qorvane.example");
}

} // namespace
