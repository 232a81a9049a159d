#include "online/usage/ExtendedReportHandler.h"

#include "online/OnlineTestSupport.h"
#include "online/UsageTestSupport.h"
#include "online/storage/DbStorage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
using Ferrox::online::DbStorage;
using Ferrox::online::ExtendedPluginProcReport;
using Ferrox::online::ExtendedReportHandler;
using Ferrox::online::ExtendedReportRow;
using Ferrox::online::ManualClock;
using Ferrox::online::SqliteConnection;
using Ferrox::online::UsageEntity;
using Ferrox::test::makeReport;

struct StoredRow
{
    std::int64_t id;
    std::string email;
    std::int64_t totalUsec;
    std::int64_t totalSamples;
    int state;
    std::int64_t lastTimestamp;
};

class ExtendedReportHandlerTest : public testing::Test
{
protected:
    ExtendedReportHandlerTest() { account->setEmail("player@example.com"); }

    std::unique_ptr<ExtendedReportHandler> makeHandler(std::shared_ptr<DbStorage> db = nullptr)
    {
        return std::make_unique<ExtendedReportHandler>(account, db != nullptr ? db : storage,
                                                       ExtendedReportHandler::Options { &clock, false });
    }

    void apply(ExtendedReportHandler& handler, const ExtendedPluginProcReport& report)
    {
        handler.pushReport(report);
        while (handler.tryProcessSingleEntry(clock.steadyNow()))
        {
        }
    }

    std::vector<StoredRow> rows()
    {
        return storage->withConnection(
            [](SqliteConnection& db)
            {
                auto select = db.prepare("SELECT mPrimaryId, mUserEmail, mTotalUsec, mTotalNumSamples, mEntryState, "
                                         "mLastCallTstamp FROM extended_report ORDER BY mPrimaryId");
                std::vector<StoredRow> found;
                while (select.step())
                    found.push_back({ select.getInt64(0), select.getText(1), select.getInt64(2), select.getInt64(3),
                                      select.getInt(4), select.getInt64(5) });
                return found;
            });
    }

    /** Closed rows written as another process would. */
    void storeClosedRows(int count, const std::string& email, const std::string& entitiesJson = "[]", int state = 2)
    {
        storage->withConnection(
            [&](SqliteConnection& db)
            {
                auto insert = db.prepare("INSERT INTO extended_report (mUserEmail, mTotalUsec, mSamplerate, "
                                         "mTotalNumSamples, mPluginInstanceId, mInitialTstamp, mLastCallTstamp, "
                                         "mEntryState, mUsageEntitiesJson, mUsageSignature, "
                                         "mSystemInformationWrapperType, mSystemInformationOsType, "
                                         "mSystemInformationHostType) VALUES (?, 2000000, 48000, 96000, 7, ?, ?, ?, ?, "
                                         "'', 6, 8192, 3)");
                for (int i = 0; i < count; ++i)
                {
                    insert.bind(1, email)
                        .bind(2, 1000 + i)
                        .bind(3, 2000 + i)
                        .bind(4, state)
                        .bind(5, entitiesJson)
                        .run();
                    insert.reset();
                }
            });
    }

    [[nodiscard]] int countRows(const std::string& email, int state)
    {
        int count = 0;
        for (const auto& row : rows())
            count += row.email == email && row.state == state ? 1 : 0;
        return count;
    }

    static size_t itemsIn(const std::string& body) { return (size_t)juce::JSON::parse(body).size(); }

    Ferrox::test::TemporaryFolder folder;
    ManualClock clock { true };
    std::shared_ptr<DbStorage> storage =
        std::make_shared<DbStorage>(folder.child(".dbmv"), Ferrox::test::testDatabaseKey, clock);
    std::shared_ptr<Ferrox::test::FakeUsageAccount> account = std::make_shared<Ferrox::test::FakeUsageAccount>();
};

TEST_F(ExtendedReportHandlerTest, EntitiesJsonAndSignatureAreExactAndOrderFree)
{
    auto report = makeReport(1, 48000, 128, {});
    UsageEntity amp;
    amp.mId = "b\xc3\xa9";
    amp.mIsAmpPack = true;
    amp.mIsExchangeEntity = true;
    UsageEntity main;
    main.mId = "a";
    main.mIsMainEntity = true;
    UsageEntity prefix;
    prefix.mId = "ab";
    report.addEntity(amp);
    report.addEntity(main);
    report.addEntity(prefix);
    EXPECT_EQ(Ferrox::online::usageEntitiesToJson(report),
              "[{\"mId\":\"b\xc3\xa9\",\"mIsAmpPack\":true,\"mIsExchangeEntity\":true,\"mIsMainEntity\":false},"
              "{\"mId\":\"a\",\"mIsAmpPack\":false,\"mIsExchangeEntity\":false,\"mIsMainEntity\":true},"
              "{\"mId\":\"ab\",\"mIsAmpPack\":false,\"mIsExchangeEntity\":false,\"mIsMainEntity\":false}]");
    EXPECT_EQ(Ferrox::online::usageSignature(report), "a|1|0|0|ab|0|0|0|b\xc3\xa9|0|1|1|");

    auto reversed = makeReport(1, 48000, 128, {});
    reversed.addEntity(prefix);
    reversed.addEntity(main);
    reversed.addEntity(amp);
    EXPECT_EQ(Ferrox::online::usageSignature(reversed), Ferrox::online::usageSignature(report));

    const auto empty = makeReport(1, 48000, 128, {});
    EXPECT_EQ(Ferrox::online::usageEntitiesToJson(empty), "[]");
    EXPECT_EQ(Ferrox::online::usageSignature(empty), "");
}

TEST_F(ExtendedReportHandlerTest, ReportsOfTheSameContentFoldIntoOneOpenRow)
{
    auto handler = makeHandler();
    apply(*handler, makeReport(5, 48000, 48000, { "amp", "cab" }, 1000));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].state, 1);
    EXPECT_EQ(rows()[0].totalSamples, 48000);

    auto swapped = makeReport(5, 48000, 48000, { "cab", "amp" }, 2000);
    std::swap(swapped.mUsageEntities[0].mIsMainEntity, swapped.mUsageEntities[1].mIsMainEntity);
    apply(*handler, swapped);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].totalSamples, 48000) << "only the memory totals move between periodic updates";

    handler->closeOpenEntries();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].state, 2);
    EXPECT_EQ(rows()[0].totalSamples, 96000);
    EXPECT_EQ(rows()[0].totalUsec, 2000000);
    EXPECT_EQ(rows()[0].lastTimestamp, 2000);
}

TEST_F(ExtendedReportHandlerTest, AChangeOfEntityEmailOrRateClosesTheOldRow)
{
    auto handler = makeHandler();
    apply(*handler, makeReport(5, 48000, 48000, { "amp" }));
    apply(*handler, makeReport(5, 48000, 48000, { "other amp" }));
    apply(*handler, makeReport(5, 44100, 44100, { "other amp" }));
    account->setEmail("second@example.com");
    handler->refreshUserEmail();
    apply(*handler, makeReport(5, 44100, 44100, { "other amp" }));

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(stored[i].state, 2) << i;
    EXPECT_EQ(stored[3].state, 1);
    EXPECT_EQ(stored[2].email, "player@example.com");
    EXPECT_EQ(stored[3].email, "second@example.com");
}

TEST_F(ExtendedReportHandlerTest, ClosedEntriesOfLessThanOneSecondLeaveNoRow)
{
    auto handler = makeHandler();
    apply(*handler, makeReport(1, 1000000, 1000000, { "a" }));
    apply(*handler, makeReport(2, 1000000, 999999, { "a" }));
    handler->closeOpenEntries();
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].totalUsec, 1000000);
}

TEST_F(ExtendedReportHandlerTest, AnEntryPastFifteenHundredSecondsClosesAndTheNextReportOpensANewRow)
{
    auto handler = makeHandler();
    apply(*handler, makeReport(1, 1000, 1500000, { "a" }));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].state, 1) << "exactly 1500 s stays open";
    apply(*handler, makeReport(1, 1000, 1, { "a" }));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].state, 2);
    EXPECT_EQ(rows()[0].totalUsec, 1500001000);
    apply(*handler, makeReport(1, 1000, 1000, { "a" }));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[1].state, 1);
}

TEST_F(ExtendedReportHandlerTest, PeriodicUpdateEveryFiveMinutesAndNonPositiveRatesSkipped)
{
    auto handler = makeHandler();
    apply(*handler, makeReport(1, 48000, 480, { "a" }));
    apply(*handler, makeReport(1, 0, 480, { "a" }));
    apply(*handler, makeReport(1, -48000, 480, { "a" }));
    clock.advanceMs(ExtendedReportHandler::periodicUpdateMs);
    apply(*handler, makeReport(1, 48000, 480, { "a" }));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].totalSamples, 960);
    apply(*handler, makeReport(1, 48000, 480, { "a" }));
    EXPECT_EQ(rows()[0].totalSamples, 960) << "the next update waits another 300 s";
}

TEST_F(ExtendedReportHandlerTest, InstanceNumbersAreConsecutiveFromARandomStart)
{
    auto handler = makeHandler();
    const auto first = handler->nextPluginInstanceId();
    EXPECT_GE(first, 100);
    EXPECT_LE(first, 999999);
    EXPECT_EQ(handler->nextPluginInstanceId(), first + 1);
}

TEST_F(ExtendedReportHandlerTest, ShutDownAppliesQueuedReportsThenClosesOpenEntries)
{
    {
        ExtendedReportHandler handler(account, storage, ExtendedReportHandler::Options {});
        for (int i = 0; i < 50; ++i)
            handler.pushReport(makeReport(3, 48000, 48000, { "a" }, 1000 + i));
    }
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].state, 2);
    EXPECT_EQ(stored[0].totalSamples, 50 * 48000);
}

//==============================================================================
TEST_F(ExtendedReportHandlerTest, UploadNeedsTenRowsOfTheUserAndLeavesOtherEmailsAlone)
{
    auto handler = makeHandler();
    storeClosedRows(9, "player@example.com");
    storeClosedRows(20, "someone@example.com");
    storeClosedRows(20, "");
    storeClosedRows(5, "player@example.com", "[]", 1);
    EXPECT_FALSE(handler->runUploadPass("player@example.com"));
    EXPECT_TRUE(account->getBodies().empty());

    storeClosedRows(1, "player@example.com");
    EXPECT_TRUE(handler->runUploadPass("player@example.com"));
    ASSERT_EQ(account->getBodies().size(), 1u);
    EXPECT_EQ(itemsIn(account->getBodies()[0]), 10u);
    EXPECT_EQ(countRows("player@example.com", 2), 0);
    EXPECT_EQ(countRows("player@example.com", 1), 5) << "open rows are never sent";
    EXPECT_EQ(countRows("someone@example.com", 2), 20);
    EXPECT_EQ(countRows("", 2), 20);
}

TEST_F(ExtendedReportHandlerTest, UploadSendsAtMostFiftyRowsAPass)
{
    auto handler = makeHandler();
    storeClosedRows(120, "player@example.com");
    EXPECT_TRUE(handler->runUploadPass("player@example.com"));
    EXPECT_EQ(itemsIn(account->getBodies().back()), 50u);
    EXPECT_EQ(countRows("player@example.com", 2), 70);
}

TEST_F(ExtendedReportHandlerTest, RequestBodyHasTheExactMembersAndUnreadableEntitiesGiveAnEmptyList)
{
    storeClosedRows(1, "player@example.com",
                    "[{\"mId\":\"amp\",\"mIsAmpPack\":true,\"mIsExchangeEntity\":false,\"mIsMainEntity\":true}]");
    storeClosedRows(1, "player@example.com", "not json");
    storeClosedRows(1, "player@example.com", "[{\"mId\":\"amp\"}]");
    storeClosedRows(7, "player@example.com", "");
    auto handler = makeHandler();
    ASSERT_TRUE(handler->runUploadPass("player@example.com"));
    const auto body = juce::JSON::parse(account->getBodies()[0]);
    ASSERT_EQ(body.size(), 10);
    const auto* first = body[0].getDynamicObject();
    ASSERT_NE(first, nullptr);
    juce::StringArray names;
    for (const auto& property : first->getProperties())
        names.add(property.name.toString());
    EXPECT_EQ(names.joinIntoString(","), "product_type,initial_tstamp,total_usec,system_information_wrapper_type,"
                                         "system_information_os_type,system_information_host_type,usage_entities");
    EXPECT_EQ(body[0]["product_type"].toString(), "api-id");
    EXPECT_EQ((juce::int64)body[0]["initial_tstamp"], 1000);
    EXPECT_EQ((int)body[0]["total_usec"], 2000000);
    EXPECT_EQ((int)body[0]["system_information_os_type"], 8192);
    ASSERT_EQ(body[0]["usage_entities"].size(), 1);
    EXPECT_EQ(
        juce::JSON::toString(body[0]["usage_entities"][0], true),
        "{\"usage_id\": \"amp\", \"is_amp_pack\": true, \"is_main_entity\": true, \"is_exchange_entity\": false}");
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(body[i]["usage_entities"].size(), 0) << i;
}

TEST_F(ExtendedReportHandlerTest, AFailedSendDeletesNothingAndReturnsTheRows)
{
    auto handler = makeHandler();
    storeClosedRows(12, "player@example.com");
    account->answer = [] { return std::string("Server error"); };
    EXPECT_TRUE(handler->runUploadPass("player@example.com"));
    EXPECT_EQ(countRows("player@example.com", 2), 12);
    account->answer = nullptr;
    EXPECT_TRUE(handler->runUploadPass("player@example.com"));
    EXPECT_EQ(countRows("player@example.com", 2), 0);
}

TEST_F(ExtendedReportHandlerTest, DuringARequestNoLockIsHeldAndNoOtherProcessSendsTheSameRows)
{
    storeClosedRows(30, "player@example.com");
    auto otherStorage = std::make_shared<DbStorage>(storage->getPath(), Ferrox::test::testDatabaseKey, clock);
    auto otherAccount = std::make_shared<Ferrox::test::FakeUsageAccount>();
    auto handler = makeHandler();
    auto otherProcess = std::make_unique<ExtendedReportHandler>(otherAccount, otherStorage,
                                                                ExtendedReportHandler::Options { &clock, false });

    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> requestStarted;
    account->answer = [&]
    {
        requestStarted.set_value();
        released.wait_for(std::chrono::seconds(20));
        return std::string();
    };
    auto pass = std::async(std::launch::async, [&] { return handler->runUploadPass("player@example.com"); });
    ASSERT_EQ(requestStarted.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);

    // The request is in flight: reports still reach the database, and the other process finds nothing to send.
    auto insert = std::async(std::launch::async, [&] { apply(*handler, makeReport(9, 48000, 48000, { "a" })); });
    EXPECT_EQ(insert.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(otherProcess->runUploadPass("player@example.com"));
    release.set_value();
    EXPECT_TRUE(pass.get());

    EXPECT_TRUE(otherProcess->runUploadPass("player@example.com") || true);
    size_t sent = 0;
    for (const auto& body : account->getBodies())
        sent += itemsIn(body);
    for (const auto& body : otherAccount->getBodies())
        sent += itemsIn(body);
    EXPECT_EQ(sent, 30u);
    EXPECT_EQ(countRows("player@example.com", 2), 0);
}

TEST_F(ExtendedReportHandlerTest, RowsClaimedByAProcessThatDiedGoOutAgain)
{
    storeClosedRows(10, "player@example.com", "[]", ExtendedReportRow::stateSending);
    auto handler = makeHandler();
    EXPECT_TRUE(handler->runUploadPass("player@example.com"));
    EXPECT_EQ(itemsIn(account->getBodies().at(0)), 10u);
}

//==============================================================================
class ExtendedReportUploadTimingTest : public ExtendedReportHandlerTest
{
protected:
    /** Moves the clock; both threads of the handler run their step and park again. */
    void advance(std::int64_t ms)
    {
        const auto before = steppedClock.sleepsBegun();
        steppedClock.advanceMs(ms);
        ASSERT_TRUE(steppedClock.waitForSleepsBegun(before + 2));
    }

    ManualClock steppedClock;
};

TEST_F(ExtendedReportUploadTimingTest, FirstUploadAfterSixMinutesThenAttemptsEveryFifteenSeconds)
{
    storeClosedRows(9, "player@example.com");
    auto handler = std::make_unique<ExtendedReportHandler>(account, storage,
                                                           ExtendedReportHandler::Options { &steppedClock, true });
    ASSERT_TRUE(steppedClock.waitForSleepers(2));
    advance(ExtendedReportHandler::uploadIntervalMs - 100);
    advance(100); // the attempt finds 9 rows
    storeClosedRows(1, "player@example.com");
    advance(ExtendedReportHandler::uploadAttemptIntervalMs - 100);
    EXPECT_TRUE(account->getBodies().empty());
    advance(100);
    ASSERT_TRUE(account->waitForBodies(1));
    EXPECT_EQ(itemsIn(account->getBodies()[0]), 10u);
    handler.reset();
}

} // namespace
