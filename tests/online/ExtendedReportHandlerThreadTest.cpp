#include "online/usage/ExtendedReportHandler.h"

#include "online/OnlineTestSupport.h"
#include "online/UsageTestSupport.h"
#include "online/storage/DbStorage.h"
#include "support/AllocationCounter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Ferrox::online::DbStorage;
using Ferrox::online::ExtendedReportHandler;
using Ferrox::online::SqliteConnection;
using Ferrox::test::makeReport;

class ExtendedReportHandlerThreadTest : public testing::Test
{
protected:
    std::int64_t storedSamples()
    {
        return storage->withConnection(
            [](SqliteConnection& db)
            {
                auto sum = db.prepare("SELECT COALESCE(SUM(mTotalNumSamples), 0) FROM extended_report");
                sum.step();
                return sum.getInt64(0);
            });
    }

    Ferrox::test::TemporaryFolder folder;
    std::shared_ptr<DbStorage> storage =
        std::make_shared<DbStorage>(folder.child(".dbmv"), Ferrox::test::testDatabaseKey);
    std::shared_ptr<Ferrox::test::FakeUsageAccount> account = std::make_shared<Ferrox::test::FakeUsageAccount>();
};

TEST_F(ExtendedReportHandlerThreadTest, PushReportAllocatesNothingOnANewThread)
{
    ExtendedReportHandler handler(account, storage, ExtendedReportHandler::Options { nullptr, false });
    const auto report = makeReport(42, 48000, 128, { "amp", "cabinet", "stomp" });
    std::int64_t allocations = -1;
    std::thread audio(
        [&]
        {
            Ferrox::test::AllocationCounter counter;
            for (int i = 0; i < 100; ++i)
                handler.pushReport(report);
            allocations = counter.getNumAllocations();
        });
    audio.join();
    EXPECT_EQ(allocations, 0);
    int applied = 0;
    while (handler.tryProcessSingleEntry(std::chrono::steady_clock::now()))
        ++applied;
    EXPECT_EQ(applied, 100);
}

TEST_F(ExtendedReportHandlerThreadTest, PushesFromSeveralAudioThreadsWhileBothThreadsRunAllCount)
{
    constexpr int numProducers = 4;
    constexpr int reportsEach = 200; // all fit in the queue even if the insert thread never ran
    {
        ExtendedReportHandler handler(account, storage, ExtendedReportHandler::Options {});
        std::atomic<bool> pushing { true };
        std::thread accountChanges(
            [&]
            {
                for (int i = 0; i < 20 && pushing.load(); ++i)
                {
                    account->setEmail(i % 2 == 0 ? "a@example.com" : "b@example.com");
                    handler.refreshUserEmail();
                    std::this_thread::yield();
                }
            });
        std::vector<std::thread> producers;
        for (int p = 0; p < numProducers; ++p)
            producers.emplace_back(
                [&, p]
                {
                    for (int i = 0; i < reportsEach; ++i)
                        handler.pushReport(makeReport(p + 1, 48000, 48000, { "amp" }, i));
                });
        for (auto& producer : producers)
            producer.join();
        pushing = false;
        accountChanges.join();
    }
    EXPECT_EQ(storedSamples(), std::int64_t(numProducers) * reportsEach * 48000);
}

} // namespace
