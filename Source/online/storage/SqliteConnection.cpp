#include "online/storage/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace Ferrox::online
{

namespace
{
[[noreturn]] void fail(sqlite3* database, int resultCode, const std::string& context)
{
    std::string message = context;
    if (database != nullptr)
        message += std::string(": ") + sqlite3_errmsg(database);
    else
        message += std::string(": ") + sqlite3_errstr(resultCode);
    throw SqliteError(message, resultCode);
}
} // namespace

SqliteError::SqliteError(const std::string& what, int resultCode)
    : std::runtime_error(what)
    , code(resultCode)
{
}

bool SqliteError::meansUnreadableFile() const noexcept
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool SqliteError::meansBusy() const noexcept
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

//==============================================================================
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
    : database(db)
{
    const int result = sqlite3_prepare_v2(database, sql.data(), (int)sql.size(), &statement, nullptr);
    if (result != SQLITE_OK)
        fail(database, result, "prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : database(other.database)
    , statement(std::exchange(other.statement, nullptr))
{
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    const int result = sqlite3_bind_int64(statement, index, (sqlite3_int64)value);
    if (result != SQLITE_OK)
        fail(database, result, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    const int result =
        sqlite3_bind_text64(statement, index, text.data(), (sqlite3_uint64)text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (result != SQLITE_OK)
        fail(database, result, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    fail(database, result, "step");
}

void SqliteStatement::run()
{
    while (step())
    {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

std::int64_t SqliteStatement::getInt64(int column) const
{
    return (std::int64_t)sqlite3_column_int64(statement, column);
}

std::string SqliteStatement::getText(int column) const
{
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), (size_t)size) : std::string();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

//==============================================================================
SqliteConnection::SqliteConnection(const std::string& path, const std::string& passphrase, int busyTimeoutMs)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int opened = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
    if (opened != SQLITE_OK)
    {
        const std::string message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(opened);
        sqlite3_close(database);
        database = nullptr;
        throw SqliteError("open: " + message, opened);
    }
    sqlite3_extended_result_codes(database, 1);
    sqlite3_busy_timeout(database, busyTimeoutMs);

    const int keyed = sqlite3_key_v2(database, "main", passphrase.data(), (int)passphrase.size());
    if (keyed != SQLITE_OK)
    {
        // The cipher library's message never contains the key.
        const std::string message = sqlite3_errmsg(database);
        sqlite3_close(database);
        database = nullptr;
        throw SqliteError("key: " + message, keyed);
    }
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(database);
}

void SqliteConnection::execute(const std::string& sql)
{
    char* error = nullptr;
    const int result = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK)
    {
        const std::string message = error != nullptr ? error : sqlite3_errstr(result);
        sqlite3_free(error);
        throw SqliteError(message, sqlite3_extended_errcode(database));
    }
}

SqliteStatement SqliteConnection::prepare(std::string_view sql)
{
    return SqliteStatement(database, sql);
}

bool SqliteConnection::isAutocommit() const noexcept
{
    return sqlite3_get_autocommit(database) != 0;
}

std::int64_t SqliteConnection::lastInsertRowId() const noexcept
{
    return (std::int64_t)sqlite3_last_insert_rowid(database);
}

int SqliteConnection::changes() const noexcept
{
    return sqlite3_changes(database);
}

std::string quoteIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name)
    {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace Ferrox::online
