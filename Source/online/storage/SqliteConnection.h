#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Ferrox::online
{

/** A failed SQLite call: the library's message and its primary result code (SQLITE_BUSY, SQLITE_CORRUPT...). */
class SqliteError : public std::runtime_error
{
public:
    SqliteError(const std::string& what, int resultCode);

    [[nodiscard]] int getResultCode() const noexcept { return code; }

    /** True when the file is not a database for this key, or is damaged: the cases that justify replacing it. */
    [[nodiscard]] bool meansUnreadableFile() const noexcept;

    /** True when another connection holds the file (never a reason to replace it). */
    [[nodiscard]] bool meansBusy() const noexcept;

private:
    int code;
};

/** One prepared statement. Values are always bound, never spliced into the SQL text.

    Parameters are 1-based as in SQLite, columns 0-based. step() returns true while a row is available.
    @code
    auto select = connection.prepare ("SELECT \"mItems\" FROM \"config_namespaces\" WHERE \"mUserId\" = ?");
    select.bind (1, userId);
    while (select.step())
        use (select.getText (0));
    @endcode
*/
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, int value) { return bind(index, (std::int64_t)value); }
    SqliteStatement& bind(int index, bool value) { return bind(index, (std::int64_t)(value ? 1 : 0)); }
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    SqliteStatement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }

    /** Runs to the next row; false when done. Throws SqliteError on failure. */
    bool step();

    /** Runs a statement that returns no rows. */
    void run();

    /** Clears the result so the statement can run again with new bindings. */
    void reset();

    [[nodiscard]] std::int64_t getInt64(int column) const;
    [[nodiscard]] int getInt(int column) const { return (int)getInt64(column); }
    [[nodiscard]] std::string getText(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    sqlite3* database;
    sqlite3_stmt* statement = nullptr;
};

/** An open, keyed connection to one database file.

    Opening keys the connection with the passphrase (the cipher library's default scheme) and gives it a busy
    time-out, so a connection that meets another process's transaction waits instead of failing at once. The
    first read after keying proves the key: a file written with another key fails there with SQLITE_NOTADB.
    One thread at a time uses a connection; its owner serialises access.
*/
class SqliteConnection
{
public:
    /** Opens (creating when missing) and keys. Throws SqliteError. */
    SqliteConnection(const std::string& path, const std::string& passphrase, int busyTimeoutMs);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    /** Runs SQL with no parameters and no result rows (schema statements, BEGIN, COMMIT). */
    void execute(const std::string& sql);

    [[nodiscard]] SqliteStatement prepare(std::string_view sql);

    /** True unless a transaction is open on this connection. */
    [[nodiscard]] bool isAutocommit() const noexcept;

    [[nodiscard]] std::int64_t lastInsertRowId() const noexcept;

    /** Rows changed by the last INSERT, UPDATE or DELETE. */
    [[nodiscard]] int changes() const noexcept;

    [[nodiscard]] sqlite3* getHandle() const noexcept { return database; }

private:
    sqlite3* database = nullptr;
};

/** Quotes an identifier for SQL ("a""b"); identifiers come from the program's own tables only. */
[[nodiscard]] std::string quoteIdentifier(std::string_view name);

} // namespace Ferrox::online
