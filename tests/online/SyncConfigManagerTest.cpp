#include "online/config/SyncConfigManager.h"

#include "online/OnlineTestSupport.h"
#include "online/storage/DbStorage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>

namespace
{
using Ferrox::online::ConfigNamespace;
using Ferrox::online::DbStorage;
using Ferrox::online::ManualClock;
using Ferrox::online::SyncConfigManager;
using nlohmann::json;

constexpr const char* packs = "api_artist_pack_favourites";
constexpr const char* presets = "api_artist_preset_favourites";

/** An account session that answers the sync request from a script and records what was sent. */
class FakeOwner final : public Ferrox::online::SyncConfigOwner
{
public:
    std::string getLoggedUserId() override
    {
        const std::lock_guard guard(mutex);
        return userId;
    }
    std::string getApiId() override { return "api"; }
    std::vector<std::string> getSyncedNamespaces() override { return { "extra" }; }
    std::vector<std::string> getLocalNamespaces() override { return {}; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return broadcaster; }

    std::optional<std::vector<ConfigNamespace>> sendConfigNamespaces(const std::vector<ConfigNamespace>& sent) override
    {
        std::optional<std::vector<ConfigNamespace>> reply;
        {
            const std::lock_guard guard(mutex);
            std::vector<std::string> names;
            for (const auto& record : sent)
                names.push_back(record.getNamespace());
            std::sort(names.begin(), names.end());
            passes.push_back(names);
            reply = answer ? answer(sent) : echo(sent);
        }
        changed.notify_all();
        return reply;
    }

    /** The service's usual answer: the sent namespaces back, as the service stored them. */
    std::vector<ConfigNamespace> echo(const std::vector<ConfigNamespace>& sent)
    {
        std::vector<ConfigNamespace> reply;
        for (const auto& record : sent)
        {
            ConfigNamespace returned(record.getNamespace(), userId, false);
            for (const auto& [key, item] : record.getItems())
                returned.setItem(key, item.value, item.timestamp);
            returned.mDirty = false;
            reply.push_back(returned);
        }
        return reply;
    }

    [[nodiscard]] bool waitForPasses(size_t count)
    {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return passes.size() >= count; });
    }

    [[nodiscard]] size_t passCount()
    {
        const std::lock_guard guard(mutex);
        return passes.size();
    }

    [[nodiscard]] std::vector<std::string> lastPass()
    {
        const std::lock_guard guard(mutex);
        return passes.back();
    }

    void setUserId(std::string id)
    {
        const std::lock_guard guard(mutex);
        userId = std::move(id);
    }

    std::function<std::optional<std::vector<ConfigNamespace>>(const std::vector<ConfigNamespace>&)> answer;

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::string userId = "user-1";
    std::vector<std::vector<std::string>> passes;
    juce::ActionBroadcaster broadcaster;
};

class SyncConfigManagerTest : public testing::Test
{
protected:
    std::unique_ptr<SyncConfigManager> start()
    {
        auto manager = std::make_unique<SyncConfigManager>(owner, storage, clock);
        EXPECT_TRUE(owner.waitForPasses(1)) << "the first pass is due at once";
        EXPECT_TRUE(clock.waitForSleepsBegun(1));
        return manager;
    }

    Ferrox::test::TemporaryFolder folder;
    ManualClock clock;
    ManualClock storageClock { true };
    std::shared_ptr<DbStorage> storage =
        std::make_shared<DbStorage>(folder.child(".dbmv"), Ferrox::test::testDatabaseKey, storageClock);
    FakeOwner owner;
};

TEST_F(SyncConfigManagerTest, FirstPassAtOnceThenAChangeWaitsForTheIntervalOrHalfASecond)
{
    auto manager = start();
    EXPECT_EQ(owner.lastPass(), (std::vector<std::string> { packs, presets, "extra" }));

    // Changed 10 s after the pass: sent once 120 s have passed since it, 110 s after the change.
    clock.step(10000);
    manager->setValue(packs, "pack-a", true);
    clock.step(109000);
    EXPECT_EQ(owner.passCount(), 1u);
    clock.step(1000);
    ASSERT_TRUE(owner.waitForPasses(2));
    EXPECT_EQ(owner.lastPass(), std::vector<std::string> { packs });

    // Changed 200 s after the pass: sent at the next half-second poll.
    clock.step(200000);
    manager->setValue(presets, "preset-b", false);
    EXPECT_EQ(owner.passCount(), 2u);
    clock.step(500);
    ASSERT_TRUE(owner.waitForPasses(3));
    EXPECT_EQ(owner.lastPass(), std::vector<std::string> { presets });
}

TEST_F(SyncConfigManagerTest, RepliesOlderNewerAndOmittedMergeItemByItem)
{
    {
        ConfigNamespace stored(packs, "user-1", true, *storage);
        stored.setItemAndSave(*storage, "k", "local", 500);
        ConfigNamespace storedPresets(presets, "user-1", true, *storage);
        storedPresets.setItemAndSave(*storage, "k", "local", 500);
    }
    owner.answer = [&](const std::vector<ConfigNamespace>&)
    {
        ConfigNamespace older(packs, "user-1", false);
        older.setItem("k", "server-older", 400);
        ConfigNamespace newer(presets, "user-1", false);
        newer.setItem("k", "server-newer", 600);
        return std::optional(std::vector<ConfigNamespace> { older, newer });
    };
    auto manager = start();
    EXPECT_EQ(manager->getValue(packs, "k"), "local");
    EXPECT_EQ(manager->getItem(presets, "k"), std::make_pair(std::int64_t(600), json("server-newer")));

    // Only the namespace that took a newer item is dirty again; the omitted "extra" was marked clean.
    owner.answer = nullptr;
    clock.step(SyncConfigManager::syncIntervalMs);
    ASSERT_TRUE(owner.waitForPasses(2));
    EXPECT_EQ(owner.lastPass(), std::vector<std::string> { presets });

    ConfigNamespace reloaded(presets, "user-1", true, *storage);
    EXPECT_EQ(reloaded.getItem("k"), "server-newer") << "the merge was saved";
}

TEST_F(SyncConfigManagerTest, FailedPassKeepsEverythingDirtyForTheNextInterval)
{
    owner.answer = [](const std::vector<ConfigNamespace>&) { return std::optional<std::vector<ConfigNamespace>>(); };
    auto manager = start();
    owner.answer = nullptr;
    clock.step(SyncConfigManager::syncIntervalMs - 500);
    EXPECT_EQ(owner.passCount(), 1u);
    clock.step(500);
    ASSERT_TRUE(owner.waitForPasses(2));
    EXPECT_EQ(owner.lastPass(), (std::vector<std::string> { packs, presets, "extra" }));
}

TEST_F(SyncConfigManagerTest, SignOutEmptiesEverythingUntilTheNextSignIn)
{
    auto manager = start();
    manager->setValue(packs, "pack-a", true);
    owner.setUserId("");
    owner.getActionBroadcaster().sendActionMessage("USER_ID_CHANGED");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

    EXPECT_FALSE(manager->hasNamespace(packs));
    EXPECT_TRUE(manager->getValue(packs, "pack-a").is_null());
    EXPECT_TRUE(manager->getAllValues(packs).empty());
    manager->setValue(packs, "pack-b", true);
    clock.step(SyncConfigManager::syncIntervalMs * 2);
    EXPECT_EQ(owner.passCount(), 1u) << "nothing to send while signed out";

    owner.setUserId("user-1");
    manager->actionListenerCallback("USER_ID_CHANGED");
    EXPECT_EQ(manager->getValue(packs, "pack-a"), true) << "the stored row comes back";
    EXPECT_FALSE(manager->hasValue(packs, "pack-b"));
    EXPECT_TRUE(manager->hasNamespace(SyncConfigManager::localNamespace));
}

TEST_F(SyncConfigManagerTest, ReplyOfAnotherUserIsIgnored)
{
    owner.answer = [](const std::vector<ConfigNamespace>&)
    {
        ConfigNamespace foreign(packs, "user-2", false);
        foreign.setItem("k", "foreign", 900);
        return std::optional(std::vector<ConfigNamespace> { foreign });
    };
    auto manager = start();
    EXPECT_FALSE(manager->hasValue(packs, "k"));
}

} // namespace
