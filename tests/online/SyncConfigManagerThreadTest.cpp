#include "online/config/SyncConfigManager.h"

#include "online/OnlineTestSupport.h"
#include "online/storage/DbStorage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Ferrox::online::ConfigNamespace;
using Ferrox::online::SyncConfigManager;

/** Answers every pass with what was sent, counting the passes. */
class EchoOwner final : public Ferrox::online::SyncConfigOwner
{
public:
    std::string getLoggedUserId() override { return "user-1"; }
    std::string getApiId() override { return "api"; }
    std::vector<std::string> getSyncedNamespaces() override { return {}; }
    std::vector<std::string> getLocalNamespaces() override { return {}; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return broadcaster; }
    std::optional<std::vector<ConfigNamespace>> sendConfigNamespaces(const std::vector<ConfigNamespace>& sent) override
    {
        ++passes;
        std::vector<ConfigNamespace> reply;
        for (const auto& record : sent)
        {
            ConfigNamespace returned(record.getNamespace(), "user-1", false);
            for (const auto& [key, item] : record.getItems())
                returned.setItem(key, item.value, item.timestamp);
            reply.push_back(returned);
        }
        return reply;
    }

    std::atomic<int> passes { 0 };
    juce::ActionBroadcaster broadcaster;
};

TEST(SyncConfigManagerThreadTest, WritersOnSeveralThreadsWhileTheWorkerMergesKeepEveryValue)
{
    Ferrox::test::TemporaryFolder folder;
    auto storage = std::make_shared<Ferrox::online::DbStorage>(folder.child(".dbmv"), Ferrox::test::testDatabaseKey);
    EchoOwner owner;
    SyncConfigManager manager(owner, storage);
    const auto packs = manager.getPackFavouritesNamespace();

    constexpr int numWriters = 3;
    constexpr int valuesEach = 20;
    std::vector<std::thread> writers;
    for (int w = 0; w < numWriters; ++w)
        writers.emplace_back(
            [&, w]
            {
                for (int i = 0; i < valuesEach; ++i)
                {
                    manager.setValue(packs, "pack-" + std::to_string(w) + "-" + std::to_string(i), true);
                    (void)manager.getAllValues(packs);
                }
            });
    for (auto& writer : writers)
        writer.join();

    EXPECT_GE(owner.passes.load(), 1);
    EXPECT_EQ(manager.getAllValues(packs).size(), size_t(numWriters * valuesEach));
    ConfigNamespace stored(packs, "user-1", true, *storage);
    EXPECT_EQ(stored.getItems().size(), size_t(numWriters * valuesEach));
}

} // namespace
