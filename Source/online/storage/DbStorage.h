#pragma once

#include "online/OnlineClock.h"
#include "online/storage/SqliteConnection.h"
#include "online/storage/TableSchema.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Ferrox
{
class AutoLoginManager;
}

namespace Ferrox::online
{

/** Prints one line of storage diagnostics to standard output (whole lines, never interleaved). Callers never
    pass e-mail addresses, tokens or keys. @anyThread */
void printStorageLine(const std::string& line);

/** Runs `operation` until it returns normally, at most `tries` times (-1: without limit).

    Each failure prints "Exception in runWithRetriesAndExceptionHandling (<label>): <error>" to standard output
    and waits `waitMs` on `clock` (the wait follows the last failure too). When the tries are used up it throws
    std::runtime_error("runWithRetriesAndExceptionHandling (<label>) failed"). @anyThread
*/
void runWithRetriesAndExceptionHandling(const std::function<void()>& operation, int waitMs, int tries,
                                        const std::string& label, OnlineClock& clock = OnlineClock::system());

/** The product's local encrypted database, shared by every process of the machine.

    It holds the usage entries ("extended_report"), the configuration namespaces ("config_namespaces") and the
    unused "report" table. One object serves every thread of the process: all work on its one connection is
    serialised by a recursive mutex, which an ExclusiveTransaction holds for its whole life, so no thread's
    statement ever lands inside another thread's transaction. Across processes the lock file guards the
    opening check and exclusive transactions guard multi-step work.

    Opening (the constructor): under the lock file, the stored tables are brought in line with the definitions
    (missing tables created, missing columns added, rows kept) and SQLite's integrity check runs. A file that
    is confirmed unreadable (another key, not a database, corrupt, or a failed integrity check) is renamed
    aside as "<path>.corrupt-<ms since 1970>" and a fresh database is made; a busy or locked file is never set
    aside. After a bounded number of attempts the constructor throws std::runtime_error.

    The database file is made readable and writable by its owner only.
*/
class DbStorage
{
public:
    /** The living storage of `path`, or a new one (the opening check runs). Guarded by a process-wide mutex;
        the storage lives while somebody holds it. Throws what the constructor throws. */
    [[nodiscard]] static std::shared_ptr<DbStorage> getInstance(const std::string& path, const std::string& passphrase,
                                                                OnlineClock& clock = OnlineClock::system());

    /** The storage of the account session: the database path of its client configuration, keyed with the
        user's random "local_database" key from the key store (hex text). Throws std::runtime_error when the key
        store cannot give a key, and what the constructor throws. */
    [[nodiscard]] static std::shared_ptr<DbStorage> getInstance(const std::shared_ptr<AutoLoginManager>& manager);
    [[nodiscard]] static std::shared_ptr<DbStorage> getInstance(AutoLoginManager& manager);

    /** Opens, checks and, when needed, rebuilds the database at `path`. Prefer getInstance(). */
    DbStorage(std::string path, std::string passphrase, OnlineClock& clock = OnlineClock::system(),
              int lockTimeoutMs = defaultLockTimeoutMs, int busyTimeoutMs = defaultBusyTimeoutMs);
    ~DbStorage();
    DbStorage(const DbStorage&) = delete;
    DbStorage& operator=(const DbStorage&) = delete;

    static constexpr int defaultLockTimeoutMs = 20000;
    /** How long a statement waits for another process's transaction before failing with SQLITE_BUSY. */
    static constexpr int defaultBusyTimeoutMs = 10000;
    /** Opening attempts (each may set a damaged file aside) before the constructor gives up. */
    static constexpr int maxOpeningAttempts = 4;

    /** A scoped exclusive transaction on the storage's connection.

        Beginning retries through runWithRetriesAndExceptionHandling (1000 ms, 5 tries,
        "ExclusiveTransaction-begin_exclusive_transaction") and throws its error. end() commits. When the
        scope is left by an exception the work is rolled back; a scope left normally without end() commits.
        The storage's mutex is held from construction to destruction.
    */
    class ExclusiveTransaction
    {
    public:
        explicit ExclusiveTransaction(DbStorage& storage);
        ~ExclusiveTransaction();
        ExclusiveTransaction(const ExclusiveTransaction&) = delete;
        ExclusiveTransaction& operator=(const ExclusiveTransaction&) = delete;

        /** Commits (through closeTransactionIfOpen). */
        void end();

        [[nodiscard]] bool hasBegun() const noexcept { return begun; }

    private:
        DbStorage& storage;
        std::unique_lock<std::recursive_mutex> lock;
        int uncaughtAtStart;
        bool begun = false;
    };

    /** Commits when a transaction is open on the connection; prints and swallows a failure
        ("Exception in closeTransactionIfOpen: <error>"). Nothing when none is open. */
    void closeTransactionIfOpen();

    /** SQLite's integrity check: true only for exactly one row "ok"; otherwise prints
        "Integrity check results: <rows>" and each row, and returns false. */
    [[nodiscard]] bool checkIntegrity();

    /** Runs `work` with the connection, holding the storage's mutex. Use prepared statements with bound values.
        @code
        storage.withConnection ([&] (SqliteConnection& db) { db.prepare ("DELETE FROM ...").bind (1, id).run(); });
        @endcode */
    template <typename Work>
    decltype(auto) withConnection(Work&& work)
    {
        const std::lock_guard guard(mutex);
        return work(*connection);
    }

    [[nodiscard]] const std::string& getPath() const noexcept { return path; }
    [[nodiscard]] OnlineClock& getClock() const noexcept { return clock; }

    /** The table definitions, columns in stored order. */
    [[nodiscard]] static const TableSchema& getExtendedReportTable();
    [[nodiscard]] static const TableSchema& getConfigNamespacesTable();
    [[nodiscard]] static const TableSchema& getReportTable();

private:
    void syncSchemaAndCheckIntegrity(int lockTimeoutMs);
    void openConnection();
    void setFileAside(const std::string& reason);

    const std::string path;
    const std::string passphrase;
    OnlineClock& clock;
    const int busyTimeoutMs;
    std::recursive_mutex mutex;
    std::unique_ptr<SqliteConnection> connection;
};

} // namespace Ferrox::online
