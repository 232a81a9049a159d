/*
 * Opens the encrypted SQLite database, brings its tables up to date, checks it and serialises the
 * work on it. The constructor runs the whole opening sequence under a file lock; an unreadable
 * file is set aside and replaced by a fresh one, and the constructor throws when the attempts run
 * out. Later work shares one connection behind a recursive mutex, so a method that holds the mutex
 * can call another that takes it. ExclusiveTransaction keeps that mutex for its lifetime and
 * commits or rolls back according to how its scope is left.
 */
#include "online/storage/DbStorage.h"

#include "online/storage/DbFileLock.h"

#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace Ferrox::online
{

namespace
{
/** A failed integrity check: the file is readable but damaged. */
class IntegrityError : public std::runtime_error
{
public:
    IntegrityError()
        : std::runtime_error("Integrity check failed")
    {
    }
};

void restrictToOwner(const std::string& file)
{
    std::error_code ignored;
    // The replace option drops group and other permissions instead of adding to them. Errors go to
    // `ignored`, so a file whose mode cannot be changed does not stop the opening.
    if (std::filesystem::exists(file, ignored))
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
}
} // namespace

void printStorageLine(const std::string& line)
{
    static std::mutex outputMutex;
    const std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

void runWithRetriesAndExceptionHandling(const std::function<void()>& operation, int waitMs, int tries,
                                        const std::string& label, OnlineClock& clock)
{
    // With 5 tries and a wait of 1000 ms, an operation that keeps failing runs five times and
    // sleeps about five seconds in total before the throw. Zero tries throw at once without
    // running it. Anything not derived from std::exception leaves immediately, without a retry.
    for (int attempts = 0; tries == -1 || attempts < tries; ++attempts)
    {
        try
        {
            operation();
            return;
        }
        catch (const std::exception& e)
        {
            printStorageLine("Exception in runWithRetriesAndExceptionHandling (" + label + "): " + e.what());
        }
        clock.sleepMs(waitMs);
    }
    throw std::runtime_error("runWithRetriesAndExceptionHandling (" + label + ") failed");
}

//==============================================================================
const TableSchema& DbStorage::getExtendedReportTable()
{
    // Built once on first use and shared by reference. A column added here reaches existing
    // databases through sync() at their next opening.
    static const TableSchema table { "extended_report",
                                     { { "mPrimaryId", "INTEGER", true },
                                       { "mUserEmail", "TEXT" },
                                       { "mTotalUsec", "INTEGER" },
                                       { "mSamplerate", "INTEGER" },
                                       { "mTotalNumSamples", "INTEGER" },
                                       { "mPluginInstanceId", "INTEGER" },
                                       { "mInitialTstamp", "INTEGER" },
                                       { "mLastCallTstamp", "INTEGER" },
                                       { "mEntryState", "INTEGER" },
                                       { "mUsageEntitiesJson", "TEXT" },
                                       { "mUsageSignature", "TEXT" },
                                       { "mSystemInformationWrapperType", "INTEGER" },
                                       { "mSystemInformationOsType", "INTEGER" },
                                       { "mSystemInformationHostType", "INTEGER" } },
                                     {} };
    return table;
}

const TableSchema& DbStorage::getConfigNamespacesTable()
{
    static const TableSchema table {
        "config_namespaces",
        { { "mNamespace", "TEXT" }, { "mItems", "TEXT" }, { "mUserId", "TEXT" }, { "mDirty", "INTEGER" } },
        { "mUserId", "mNamespace" }
    };
    return table;
}

const TableSchema& DbStorage::getReportTable()
{
    static const TableSchema table { "report",
                                     { { "mPrimaryId", "INTEGER", true },
                                       { "mUserEmail", "TEXT" },
                                       { "mPackName", "TEXT" },
                                       { "mTotalUsec", "INTEGER" },
                                       { "mSamplerate", "INTEGER" },
                                       { "mTotalNumSamples", "INTEGER" },
                                       { "mPluginInstanceId", "INTEGER" },
                                       { "mInitialTstamp", "INTEGER" },
                                       { "mLastCallTstamp", "INTEGER" },
                                       { "mEntryState", "INTEGER" } },
                                     {} };
    return table;
}

//==============================================================================
std::shared_ptr<DbStorage> DbStorage::getInstance(const std::string& path, const std::string& passphrase,
                                                  OnlineClock& clock)
{
    static std::mutex instanceMutex;
    // A weak pointer, so this function does not keep the database open once the last holder lets
    // go.
    static std::weak_ptr<DbStorage> instance;
    // Held while a new storage is built, so two threads asking for the same path at once share one
    // object and one opening check.
    const std::lock_guard lock(instanceMutex);
    // Just the path is compared; the passphrase and clock matter when a storage is built. One
    // storage is remembered at a time, so asking for a second path replaces the first here, while
    // its holders keep theirs.
    if (auto living = instance.lock(); living != nullptr && living->getPath() == path)
        return living;
    auto created = std::make_shared<DbStorage>(path, passphrase, clock);
    instance = created;
    return created;
}

DbStorage::DbStorage(std::string databasePath, std::string key, OnlineClock& clockToUse, int lockTimeoutMs,
                     int busyTimeout)
    : path(std::move(databasePath))
    , passphrase(std::move(key))
    , clock(clockToUse)
    , busyTimeoutMs(busyTimeout)
{
    std::error_code ignored;
    // The lock file sits beside the database, so the folder has to exist before the opening check
    // takes the lock.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    syncSchemaAndCheckIntegrity(lockTimeoutMs);
}

DbStorage::~DbStorage()
{
    const std::lock_guard guard(mutex);
    connection.reset();
}

void DbStorage::openConnection()
{
    // The connection is null at first and after a failed attempt; otherwise the open one is kept.
    if (connection != nullptr)
        return;
    connection = std::make_unique<SqliteConnection>(path, passphrase, busyTimeoutMs);
    // Runs after the open, which may create the file; a file that does not exist is skipped.
    restrictToOwner(path);
}

void DbStorage::setFileAside(const std::string& reason)
{
    // Closed before the rename: an open connection would go on using the moved file, and Windows
    // normally refuses to rename a file that is open.
    connection.reset();
    // For example, "data.db" set aside at 1700000000000 ms becomes
    // "data.db.corrupt-1700000000000".
    const std::string backup = path + ".corrupt-" + std::to_string(clock.wallNowMs());
    printStorageLine(reason + " - Moving the database file aside to " + backup);
    std::error_code error;
    std::filesystem::rename(path, backup, error);
    if (error)
    {
        // The file stays where it was, so the next attempt meets it again until the attempts run
        // out.
        printStorageLine("Failed to remove db file: " + path);
        return;
    }
    // A journal belongs to the file it was written for; it must not be replayed into the fresh one.
    for (const char* suffix : { "-journal", "-wal", "-shm" })
    {
        std::error_code journalError;
        // The side files take the backup's name plus their own suffix, which is how SQLite pairs
        // them with their database.
        if (std::filesystem::exists(path + suffix, journalError))
            std::filesystem::rename(path + suffix, backup + suffix, journalError);
    }
}

void DbStorage::syncSchemaAndCheckIntegrity(int lockTimeoutMs)
{
    const std::lock_guard guard(mutex);
    // A local object, so the lock spans all attempts and is released on return and on throw alike.
    // Another process waiting for it then finds the tables already in line.
    DbFileLock fileLock;
    fileLock.acquire(path, lockTimeoutMs);

    std::string lastError;
    // A damaged file normally costs one extra attempt: the first sets it aside and the second
    // builds and checks a fresh one.
    for (int attempt = 0; attempt < maxOpeningAttempts; ++attempt)
    {
        try
        {
            openConnection();
            for (const auto* table : { &getReportTable(), &getConfigNamespacesTable(), &getExtendedReportTable() })
                table->sync(*connection);
            if (!checkIntegrity())
                throw IntegrityError();
            // Commits whatever is still open, so that no transaction outlasts the opening and
            // blocks other processes.
            closeTransactionIfOpen();
            return;
        }
        catch (const IntegrityError& e)
        {
            lastError = e.what();
            setFileAside(lastError);
        }
        catch (const SqliteError& e)
        {
            lastError = e.what();
            // Moving the file loses its rows for the program, so it is done just for errors that
            // show the file itself cannot be read.
            if (e.meansUnreadableFile())
            {
                setFileAside(lastError);
            }
            else
            {
                // Busy, locked, no permission, full disk: the file may be sound, so it is kept; the next
                // attempt waits for the other process.
                printStorageLine(lastError + " - Keeping the database file, trying again");
                // Dropped so that the next attempt starts from a new connection.
                connection.reset();
                clock.sleepMs(1000);
            }
        }
    }
    connection.reset();
    // Carries the error of the last attempt; earlier ones were printed as they happened.
    throw std::runtime_error("Could not open the local database " + path + ": " + lastError);
}

bool DbStorage::checkIntegrity()
{
    // The opening sequence already holds this mutex when it calls here, which works because the
    // mutex is recursive.
    const std::lock_guard guard(mutex);
    openConnection();
    auto check = connection->prepare("PRAGMA integrity_check");
    std::vector<std::string> rows;
    while (check.step())
        rows.push_back(check.getText(0));
    if (rows.size() == 1 && rows.front() == "ok")
        return true;
    printStorageLine("Integrity check results: " + std::to_string(rows.size()));
    for (const auto& row : rows)
        printStorageLine(row);
    return false;
}

void DbStorage::closeTransactionIfOpen()
{
    const std::lock_guard guard(mutex);
    try
    {
        // Autocommit is off while a transaction is open. The test is needed because SQLite reports
        // an error for a COMMIT without one.
        if (connection != nullptr && !connection->isAutocommit())
            connection->execute("COMMIT");
    }
    catch (const std::exception& e)
    {
        printStorageLine(std::string("Exception in closeTransactionIfOpen: ") + e.what());
    }
}

//==============================================================================
DbStorage::ExclusiveTransaction::ExclusiveTransaction(DbStorage& owner)
    : storage(owner)
    , lock(owner.mutex)
    , uncaughtAtStart(std::uncaught_exceptions())
{
    // The mutex is already held here, so other threads wait during the retries as well. If all
    // five tries fail, the constructor throws and the destructor does not run, but the `lock`
    // member still gives the mutex back.
    runWithRetriesAndExceptionHandling(
        [this]
        {
            storage.openConnection();
            storage.connection->execute("BEGIN EXCLUSIVE TRANSACTION");
            // Set after BEGIN has succeeded, so the destructor never ends a transaction that was
            // not started here.
            begun = true;
        },
        1000, 5, "ExclusiveTransaction-begin_exclusive_transaction", storage.clock);
}

DbStorage::ExclusiveTransaction::~ExclusiveTransaction()
{
    if (!begun)
        return;
    // Comparing counts, not just testing for an exception, keeps this right inside cleanup code.
    // If one exception was already in flight at construction, the count starts at 1: leaving
    // normally still gives 1 and commits, while a new throw gives 2 and rolls back.
    if (std::uncaught_exceptions() > uncaughtAtStart)
    {
        // The work failed half-way: keep the database as it was before the transaction.
        try
        {
            // SQLite rolls back by itself on some errors, such as a full disk, and a second
            // ROLLBACK would then fail.
            if (!storage.connection->isAutocommit())
                storage.connection->execute("ROLLBACK");
        }
        catch (const std::exception& e)
        {
            // Printed and not rethrown, because an exception leaving a destructor during unwinding
            // ends the program.
            printStorageLine(std::string("Exception in ExclusiveTransaction rollback: ") + e.what());
        }
        return;
    }
    storage.closeTransactionIfOpen();
}

void DbStorage::ExclusiveTransaction::end()
{
    if (!begun)
        return;
    storage.closeTransactionIfOpen();
    // Makes the destructor and a second end() do nothing. The mutex stays held until the object is
    // destroyed, so other threads still wait after the commit.
    begun = false;
}

} // namespace Ferrox::online
