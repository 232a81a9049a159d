#include "online/storage/TableSchema.h"

#include "online/storage/SqliteConnection.h"

#include <algorithm>

namespace Ferrox::online
{

namespace
{
struct StoredColumn
{
    std::string name;
    bool notNull = false;
    bool hasDefault = false;
};

std::vector<StoredColumn> readStoredColumns(SqliteConnection& connection, const std::string& table)
{
    // table_info takes the table as a pragma argument, which cannot be bound; the name is our own constant.
    auto info = connection.prepare("PRAGMA table_info(" + quoteIdentifier(table) + ")");
    std::vector<StoredColumn> columns;
    while (info.step())
        columns.push_back({ info.getText(1), info.getInt(3) != 0, !info.isNull(4) });
    return columns;
}

bool tableExists(SqliteConnection& connection, const std::string& table)
{
    auto select = connection.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    select.bind(1, table);
    return select.step();
}
} // namespace

std::string TableSchema::createSql() const
{
    std::string sql = "CREATE TABLE " + quoteIdentifier(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto& column = columns[i];
        sql += (i > 0 ? ", " : "") + quoteIdentifier(column.name) + " " + column.type;
        if (column.primaryKey)
            sql += " PRIMARY KEY AUTOINCREMENT";
        sql += " NOT NULL";
    }
    if (!compositeKey.empty())
    {
        sql += ", PRIMARY KEY(";
        for (size_t i = 0; i < compositeKey.size(); ++i)
            sql += (i > 0 ? ", " : "") + quoteIdentifier(compositeKey[i]);
        sql += ")";
    }
    return sql + ")";
}

TableSchema::SyncResult TableSchema::sync(SqliteConnection& connection) const
{
    if (!tableExists(connection, name))
    {
        connection.execute(createSql());
        return SyncResult::created;
    }

    const auto stored = readStoredColumns(connection, name);
    const auto isStored = [&](const std::string& column)
    { return std::any_of(stored.begin(), stored.end(), [&](const StoredColumn& c) { return c.name == column; }); };
    const auto isDefined = [&](const std::string& column) {
        return std::any_of(columns.begin(), columns.end(), [&](const ColumnDefinition& c) { return c.name == column; });
    };

    bool mustSetAside = false;
    for (const auto& column : columns)
    {
        const bool isKey =
            column.primaryKey || std::find(compositeKey.begin(), compositeKey.end(), column.name) != compositeKey.end();
        if (isKey && !isStored(column.name))
            mustSetAside = true; // a key column cannot be added to a table
    }
    for (const auto& column : stored)
        if (!isDefined(column.name) && column.notNull && !column.hasDefault)
            mustSetAside = true; // our inserts would fail on it

    if (mustSetAside)
    {
        int suffix = 1;
        while (tableExists(connection, name + "_previous_" + std::to_string(suffix)))
            ++suffix;
        connection.execute("ALTER TABLE " + quoteIdentifier(name) + " RENAME TO " +
                           quoteIdentifier(name + "_previous_" + std::to_string(suffix)));
        connection.execute(createSql());
        return SyncResult::setAsideAndCreated;
    }

    bool added = false;
    for (const auto& column : columns)
    {
        if (isStored(column.name))
            continue;
        const std::string neutral = column.type == "TEXT" ? "''" : "0";
        connection.execute("ALTER TABLE " + quoteIdentifier(name) + " ADD COLUMN " + quoteIdentifier(column.name) +
                           " " + column.type + " NOT NULL DEFAULT " + neutral);
        added = true;
    }
    return added ? SyncResult::columnsAdded : SyncResult::unchanged;
}

} // namespace Ferrox::online
