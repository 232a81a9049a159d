/*
 * Tests the records that hold timestamped settings for one user and one namespace, both in memory
 * and in the SQLite table behind them. Merging works item by item: the newer timestamp wins, and
 * records of another user are ignored. Saving first takes in what the table already holds, so two
 * writers on the same file keep each other's items. The dirty flag is followed throughout, since
 * merges can set it as well as clear it.
 */
#include "online/config/ConfigNamespace.h"

#include "online/OnlineTestSupport.h"
#include "online/storage/DbStorage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::online::ConfigNamespace;
using Ferrox::online::DbStorage;
using Ferrox::online::ManualClock;
using Ferrox::online::SqliteConnection;
using nlohmann::json;

class ConfigNamespaceTest : public testing::Test
{
protected:
    // Reads the column with its own query, so a test compares the text really stored and not what
    // a record holds in memory. The "<no row>" result keeps a missing row apart from an empty
    // record, which is "{}".
    std::string storedItems(const std::string& userId, const std::string& name)
    {
        return storage.withConnection(
            [&](SqliteConnection& db)
            {
                auto select = db.prepare("SELECT mItems FROM config_namespaces WHERE mUserId = ? AND mNamespace = ?");
                select.bind(1, userId).bind(2, name);
                return select.step() ? select.getText(0) : std::string("<no row>");
            });
    }

    // The folder and clock come before the storage because the storage is built from them, and
    // they must still exist when it is destroyed.
    Ferrox::test::TemporaryFolder folder;
    ManualClock clock { true };
    DbStorage storage { folder.child(".dbmv"), Ferrox::test::testDatabaseKey, clock };
};

TEST_F(ConfigNamespaceTest, ItemsColumnIsCompactSortedUtf8)
{
    ConfigNamespace record("favourites", "user-1", true);
    record.setItem("b", 1, 20);
    record.setItem("\xc3\xa4", json::array({ 1, "two" }), 5);
    record.setItem("a", "\xc3\xbc \"q\"", 10);
    record.setItem("B", json::object({ { "z", nullptr }, { "y", false } }), 7);
    const std::string expected = "{\"B\":{\"timestamp\":7,\"value\":{\"y\":false,\"z\":null}},"
                                 "\"a\":{\"timestamp\":10,\"value\":\"\xc3\xbc \\\"q\\\"\"},"
                                 "\"b\":{\"timestamp\":20,\"value\":1},"
                                 "\"\xc3\xa4\":{\"timestamp\":5,\"value\":[1,\"two\"]}}";
    EXPECT_EQ(record.itemsToJsonText(), expected);

    ConfigNamespace copy("favourites", "user-1", true);
    copy.itemsFromJsonText(expected);
    EXPECT_EQ(copy.itemsToJsonText(), expected);
    EXPECT_EQ(ConfigNamespace("n", "u", false).itemsToJsonText(), "{}");
}

// Looking up a missing key neither creates the item nor marks the record dirty.
TEST_F(ConfigNamespaceTest, MissingKeyReadsAsNullWithTimestampZero)
{
    const ConfigNamespace record("n", "u", false);
    EXPECT_TRUE(record.getItem("nothing").is_null());
    EXPECT_EQ(record.getItemWithTimestamp("nothing"), std::make_pair(std::int64_t(0), json()));
    EXPECT_FALSE(record.hasItem("nothing"));
    EXPECT_FALSE(record.mDirty);
}

// One merge of a single key. A null expectedValue means that the key must still be absent
// afterwards.
struct MergeCase
{
    const char* name;
    std::int64_t localTimestamp; // 0: no local item
    std::int64_t otherTimestamp;
    bool sameUser;
    const char* expectedValue;
    bool expectDirty;
};

class ConfigNamespaceMergeTest : public testing::TestWithParam<MergeCase>
{
};

TEST_P(ConfigNamespaceMergeTest, NewerTimestampWinsForTheSameUserOnly)
{
    const auto& row = GetParam();
    ConfigNamespace local("n", "user", true);
    if (row.localTimestamp != 0)
        local.setItem("k", "local", row.localTimestamp);
    local.setItem("only-local", true, 1);
    // Cleared after the setup, so the flag checked below can only come from the merge.
    local.mDirty = false;
    ConfigNamespace other("n", row.sameUser ? "user" : "someone else", false);
    other.setItem("k", "other", row.otherTimestamp);

    local.mergeFrom(other);
    EXPECT_EQ(local.getItem("k"), row.expectedValue == nullptr ? json() : json(row.expectedValue));
    EXPECT_EQ(local.mDirty, row.expectDirty);
    // The other record does not have this key, and a merge must not remove items for that reason.
    EXPECT_TRUE(local.hasItem("only-local"));
}

// On a tie, 200 against 200, the local value stays and the record stays clean. At 300 against 200
// the other value is taken and the record becomes dirty, but the same timestamps from another user
// change nothing.
INSTANTIATE_TEST_SUITE_P(Table, ConfigNamespaceMergeTest,
                         testing::Values(MergeCase { "OtherOlder", 200, 100, true, "local", false },
                                         MergeCase { "Equal", 200, 200, true, "local", false },
                                         MergeCase { "OtherNewer", 200, 300, true, "other", true },
                                         MergeCase { "OnlyOther", 0, 100, true, "other", true },
                                         MergeCase { "OtherUserNewer", 200, 300, false, "local", false },
                                         MergeCase { "OtherUserOnly", 0, 100, false, nullptr, false }),
                         [](const testing::TestParamInfo<MergeCase>& row) { return std::string(row.param.name); });

// Constructing a record with a storage already writes its row, which is why the column reads "{}"
// before anything has been set.
TEST_F(ConfigNamespaceTest, NewRecordStartsWithTheStoredItemsAndIsDirtyEitherWay)
{
    ConfigNamespace fresh("ns", "user", true, storage);
    EXPECT_TRUE(fresh.getItems().empty());
    EXPECT_TRUE(fresh.mDirty);
    EXPECT_EQ(storedItems("user", "ns"), "{}");

    fresh.setItemAndSave(storage, "pack", true, 1000);
    ConfigNamespace loaded("ns", "user", true, storage);
    EXPECT_EQ(loaded.getItemWithTimestamp("pack"), std::make_pair(std::int64_t(1000), json(true)));
    EXPECT_TRUE(loaded.mDirty);
    EXPECT_TRUE(ConfigNamespace("ns", "another user", true, storage).getItems().empty());
}

// At the last save, mine still has "shared" at 100 while the row holds it at 200. The save merges
// the row in first, so the value from 200 wins and "their-own" is picked up, instead of both being
// overwritten by the older copy.
TEST_F(ConfigNamespaceTest, AnotherProcessNewerItemSurvivesASave)
{
    // A second storage on the same file has its own connection, as another process would.
    DbStorage otherProcess(storage.getPath(), Ferrox::test::testDatabaseKey, clock);
    ConfigNamespace mine("ns", "user", true, storage);
    ConfigNamespace theirs("ns", "user", true, otherProcess);
    mine.setItemAndSave(storage, "shared", "mine", 100);
    theirs.setItemAndSave(otherProcess, "shared", "theirs", 200);
    theirs.setItemAndSave(otherProcess, "their-own", 1, 200);

    mine.setItemAndSave(storage, "mine-only", 2, 150);
    EXPECT_EQ(mine.getItem("shared"), "theirs");
    EXPECT_EQ(mine.getItem("their-own"), 1);
    // After the save, memory and table hold the same merged text.
    EXPECT_EQ(storedItems("user", "ns"), mine.itemsToJsonText());
    EXPECT_NE(storedItems("user", "ns").find("mine-only"), std::string::npos);
}

// A record of another user is dropped even with a newer timestamp, 900 against 500, and leaves the
// dirty flag set. An older reply for the same user also changes no value, but it does clear the
// flag.
TEST_F(ConfigNamespaceTest, MergeAndSaveIgnoresAnotherUserAndCleansOnOlderReply)
{
    ConfigNamespace local("ns", "user", true, storage);
    local.setItemAndSave(storage, "k", "local", 500);
    ASSERT_TRUE(local.mDirty);

    ConfigNamespace foreign("ns", "intruder", false);
    foreign.setItem("k", "foreign", 900);
    local.mergeAndSave(storage, foreign);
    EXPECT_TRUE(local.mDirty);
    EXPECT_EQ(local.getItem("k"), "local");

    ConfigNamespace older("ns", "user", false);
    older.setItem("k", "older", 100);
    local.mergeAndSave(storage, older);
    EXPECT_FALSE(local.mDirty);
    EXPECT_EQ(local.getItem("k"), "local");
}

// The user, namespace and item key all contain quotes and SQL, so the round trip works only if
// they reach the database as data and not as part of a statement.
TEST_F(ConfigNamespaceTest, QuotesAndSqlInNamesRoundTrip)
{
    const std::string name = "ns\"'; DROP TABLE config_namespaces; --";
    const std::string user = "o'brien\"; DELETE FROM extended_report; --";
    ConfigNamespace record(name, user, true, storage);
    record.setItemAndSave(storage, "key '; DROP TABLE report; --", "v'\"", 10);

    ConfigNamespace loaded(name, user, true, storage);
    EXPECT_EQ(loaded.getItem("key '; DROP TABLE report; --"), "v'\"");
    EXPECT_EQ(storedItems(user, name), record.itemsToJsonText());
}

// The three texts fail in different ways: not JSON, JSON that is not an object, and an item
// without a timestamp.
TEST_F(ConfigNamespaceTest, UnreadableStoredItemsCountAsEmptyAndAreReplaced)
{
    for (const char* stored : { "not json", "[1,2]", "{\"k\":{\"value\":1}}" })
    {
        SCOPED_TRACE(stored);
        // The statement names no columns, so its values must follow the table's column order:
        // namespace, items, user and a final number.
        storage.withConnection(
            [&](SqliteConnection& db)
            { db.prepare("REPLACE INTO config_namespaces VALUES ('ns', ?, 'user', 0)").bind(1, stored).run(); });
        // Captures whatever the constructor prints about the bad text, to keep it out of the test
        // log.
        testing::internal::CaptureStdout();
        ConfigNamespace record("ns", "user", true, storage);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(record.getItems().empty());
        // The constructor has already replaced the bad text, so the next load starts from a valid
        // empty record.
        EXPECT_EQ(storedItems("user", "ns"), "{}");
    }
}

} // namespace
