#include "online/storage/DbStorage.h"

#include "online/OnlineTestSupport.h"
#include "online/storage/DbFileLock.h"
#include "support/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using Ferrox::online::DbFileLock;
using Ferrox::online::DbStorage;
using Ferrox::online::ManualClock;
using Ferrox::online::SqliteConnection;
using Ferrox::test::countLinesContaining;
using Ferrox::test::testDatabaseKey;

class DbStorageTest : public testing::Test
{
protected:
    [[nodiscard]] std::vector<std::string> backupFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().find(".dbmv.corrupt-") != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }

    static int countRows(DbStorage& storage, const std::string& table)
    {
        return storage.withConnection(
            [&](SqliteConnection& db)
            {
                auto count = db.prepare("SELECT COUNT(*) FROM " + Ferrox::online::quoteIdentifier(table));
                count.step();
                return count.getInt(0);
            });
    }

    static void insertNamespaceRow(DbStorage& storage, const std::string& name)
    {
        storage.withConnection(
            [&](SqliteConnection& db)
            { db.prepare("INSERT INTO config_namespaces VALUES (?, '{}', 'user', 0)").bind(1, name).run(); });
    }

    Ferrox::test::TemporaryFolder folder;
    const std::string path = folder.child(".dbmv");
    ManualClock clock { true };
};

TEST_F(DbStorageTest, CreatesTheThreeTablesWithTheirExactColumnsOwnerOnly)
{
    {
        DbStorage storage(path, testDatabaseKey, clock);
        storage.withConnection(
            [](SqliteConnection& db)
            {
                EXPECT_EQ(Ferrox::test::describeColumns(db, "extended_report"),
                          (std::vector<std::string> {
                              "mPrimaryId INTEGER 1 1", "mUserEmail TEXT 1 0", "mTotalUsec INTEGER 1 0",
                              "mSamplerate INTEGER 1 0", "mTotalNumSamples INTEGER 1 0",
                              "mPluginInstanceId INTEGER 1 0", "mInitialTstamp INTEGER 1 0",
                              "mLastCallTstamp INTEGER 1 0", "mEntryState INTEGER 1 0", "mUsageEntitiesJson TEXT 1 0",
                              "mUsageSignature TEXT 1 0", "mSystemInformationWrapperType INTEGER 1 0",
                              "mSystemInformationOsType INTEGER 1 0", "mSystemInformationHostType INTEGER 1 0" }));
                EXPECT_EQ(Ferrox::test::describeColumns(db, "config_namespaces"),
                          (std::vector<std::string> { "mNamespace TEXT 1 2", "mItems TEXT 1 0", "mUserId TEXT 1 1",
                                                      "mDirty INTEGER 1 0" }));
                EXPECT_EQ(Ferrox::test::describeColumns(db, "report"),
                          (std::vector<std::string> { "mPrimaryId INTEGER 1 1", "mUserEmail TEXT 1 0",
                                                      "mPackName TEXT 1 0", "mTotalUsec INTEGER 1 0",
                                                      "mSamplerate INTEGER 1 0", "mTotalNumSamples INTEGER 1 0",
                                                      "mPluginInstanceId INTEGER 1 0", "mInitialTstamp INTEGER 1 0",
                                                      "mLastCallTstamp INTEGER 1 0", "mEntryState INTEGER 1 0" }));
                auto autoincrement = db.prepare("SELECT sql FROM sqlite_master WHERE name = 'extended_report'");
                ASSERT_TRUE(autoincrement.step());
                EXPECT_NE(autoincrement.getText(0).find("AUTOINCREMENT"), std::string::npos);
            });
    }
    const auto permissions = std::filesystem::status(path).permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::ifstream raw(path, std::ios::binary);
    std::string header(16, '\0');
    raw.read(header.data(), 16);
    EXPECT_NE(header, std::string("SQLite format 3\0", 16)) << "the file is enciphered";
}

TEST_F(DbStorageTest, RetriesPrintOneLinePerFailureThenSucceed)
{
    int calls = 0;
    testing::internal::CaptureStdout();
    Ferrox::online::runWithRetriesAndExceptionHandling(
        [&]
        {
            if (++calls <= 2)
                throw std::runtime_error("passing fault");
        },
        100, 5, "label-a", clock);
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(countLinesContaining(output, "Exception in runWithRetriesAndExceptionHandling (label-a): passing fault"),
              2);
    EXPECT_EQ(clock.totalSleptMs(), 200);
}

TEST_F(DbStorageTest, RetriesGiveUpAfterTheTriesWithTheLabelledError)
{
    int calls = 0;
    testing::internal::CaptureStdout();
    try
    {
        Ferrox::online::runWithRetriesAndExceptionHandling([&] { ++calls, throw std::runtime_error("always"); }, 1000,
                                                           5, "threadFuncUpload-count", clock);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "runWithRetriesAndExceptionHandling (threadFuncUpload-count) failed");
    }
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(countLinesContaining(output, "(threadFuncUpload-count): always"), 5);
    EXPECT_EQ(clock.totalSleptMs(), 5000) << "the wait follows the last failure too";
}

TEST_F(DbStorageTest, AFileKeyedOtherwiseIsSetAsideAndRebuiltEmpty)
{
    {
        DbStorage storage(path, testDatabaseKey, clock);
        insertNamespaceRow(storage, "kept");
    }
    testing::internal::CaptureStdout();
    {
        DbStorage storage(path, "another key", clock);
        EXPECT_EQ(countRows(storage, "config_namespaces"), 0);
    }
    testing::internal::GetCapturedStdout();

    const auto backups = backupFiles();
    ASSERT_EQ(backups.size(), 1u);
    DbStorage original(backups.front(), testDatabaseKey, clock);
    EXPECT_EQ(countRows(original, "config_namespaces"), 1) << "the old rows are kept aside, not deleted";
}

TEST_F(DbStorageTest, ADamagedFileIsSetAsideAndRebuilt)
{
    {
        std::ofstream garbage(path, std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            garbage.put(char(i * 7));
    }
    testing::internal::CaptureStdout();
    DbStorage storage(path, testDatabaseKey, clock);
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countRows(storage, "extended_report"), 0);
    EXPECT_EQ(backupFiles().size(), 1u);
    EXPECT_EQ(countLinesContaining(output, "Moving the database file aside"), 1);
}

TEST_F(DbStorageTest, ABusyFileIsNeverSetAsideAndOpeningGivesUpWithAClearError)
{
    {
        DbStorage storage(path, testDatabaseKey, clock);
        insertNamespaceRow(storage, "kept");
    }
    SqliteConnection holder(path, testDatabaseKey, 0);
    holder.execute("BEGIN EXCLUSIVE TRANSACTION");

    testing::internal::CaptureStdout();
    try
    {
        DbStorage blocked(path, testDatabaseKey, clock, 1000, 10);
        ADD_FAILURE() << "opened a database another connection holds exclusively";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("Could not open the local database"), std::string::npos) << e.what();
    }
    testing::internal::GetCapturedStdout();
    holder.execute("ROLLBACK");

    EXPECT_TRUE(backupFiles().empty());
    DbStorage storage(path, testDatabaseKey, clock);
    EXPECT_EQ(countRows(storage, "config_namespaces"), 1);
}

TEST_F(DbStorageTest, ADifferingTableGetsItsMissingColumnsAndKeepsItsRows)
{
    {
        SqliteConnection db(path, testDatabaseKey, 0);
        db.execute("CREATE TABLE config_namespaces (mNamespace TEXT NOT NULL, mUserId TEXT NOT NULL, "
                   "PRIMARY KEY(mUserId, mNamespace))");
        db.execute("INSERT INTO config_namespaces VALUES ('ns', 'user')");
    }
    DbStorage storage(path, testDatabaseKey, clock);
    EXPECT_EQ(countRows(storage, "config_namespaces"), 1);
    storage.withConnection(
        [](SqliteConnection& db)
        {
            auto row = db.prepare("SELECT mItems, mDirty FROM config_namespaces");
            ASSERT_TRUE(row.step());
            EXPECT_EQ(row.getText(0), "");
            EXPECT_EQ(row.getInt(1), 0);
        });
}

TEST_F(DbStorageTest, ExclusiveTransactionCommitsOnEndAndRollsBackWorkThatRaises)
{
    DbStorage storage(path, testDatabaseKey, clock);
    {
        DbStorage::ExclusiveTransaction transaction(storage);
        EXPECT_TRUE(transaction.hasBegun());
        insertNamespaceRow(storage, "committed");
        transaction.end();
    }
    try
    {
        DbStorage::ExclusiveTransaction transaction(storage);
        insertNamespaceRow(storage, "rolled back");
        throw std::runtime_error("work failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(countRows(storage, "config_namespaces"), 1);

    testing::internal::CaptureStdout();
    storage.closeTransactionIfOpen();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing to close";
}

TEST_F(DbStorageTest, GetInstanceSharesTheLivingStorageAndRebuildsAfterTheLastHolder)
{
    auto first = DbStorage::getInstance(path, testDatabaseKey, clock);
    auto second = DbStorage::getInstance(path, testDatabaseKey, clock);
    EXPECT_EQ(first, second);
    insertNamespaceRow(*first, "ns");
    first.reset();
    second.reset();
    auto third = DbStorage::getInstance(path, testDatabaseKey, clock);
    EXPECT_EQ(countRows(*third, "config_namespaces"), 1);
}

//==============================================================================
constexpr const char* lockChildVariable = "BREVANT_DB_LOCK_CHILD_PATH";

// Run only as the second process of the test below: holds the database's lock until it is killed.
TEST(DbFileLockChildProcess, DISABLED_HoldsTheLockUntilKilled)
{
    const char* databasePath = std::getenv(lockChildVariable);
    if (databasePath == nullptr)
        GTEST_SKIP() << "started without a database path";
    DbFileLock lock;
    lock.acquire(databasePath, 5000);
    std::cout << "LOCK HELD" << std::endl;
    // Bounded: the parent kills this process long before.
    for (int i = 0; i < 600; ++i)
        juce::Thread::sleep(100);
}

TEST_F(DbStorageTest, ASecondProcessFailsToLockUntilTheHolderDies)
{
    const Ferrox::test::ScopedEnvironmentVariable childPath(lockChildVariable, path);
    juce::ChildProcess child;
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE(child.start(juce::StringArray { executable, "--gtest_also_run_disabled_tests",
                                                "--gtest_filter=DbFileLockChildProcess.*" }));
    // One byte at a time: the pipe read blocks until its buffer is full or the child ends.
    std::string output;
    char byte = 0;
    while (output.find("LOCK HELD") == std::string::npos && child.readProcessOutput(&byte, 1) == 1)
        output += byte;
    ASSERT_NE(output.find("LOCK HELD"), std::string::npos) << output;

    try
    {
        DbStorage storage(path, testDatabaseKey, clock, 300);
        ADD_FAILURE() << "opened while another process holds the lock";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Failed to acquire file lock");
    }

    ASSERT_TRUE(child.kill());
    child.waitForProcessToFinish(10000);
    DbFileLock lock;
    EXPECT_NO_THROW(lock.acquire(path, 10000));
    EXPECT_TRUE(lock.isHeld());
    lock.release();
    EXPECT_NO_THROW(DbStorage(path, testDatabaseKey, clock, 1000));
}

} // namespace
