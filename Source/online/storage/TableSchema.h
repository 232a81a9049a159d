#pragma once

#include <string>
#include <vector>

namespace Ferrox::online
{

class SqliteConnection;

/** One column of a table the program defines. Every column is NOT NULL. */
struct ColumnDefinition
{
    std::string name;
    std::string type;        ///< "INTEGER" or "TEXT"
    bool primaryKey = false; ///< a single-column key (INTEGER PRIMARY KEY AUTOINCREMENT)
};

/** A table as the program defines it, and the check that brings a stored table in line with it. */
struct TableSchema
{
    std::string name;
    std::vector<ColumnDefinition> columns;
    /** Key columns of a composite primary key, in key order (empty when a column is the key). */
    std::vector<std::string> compositeKey;

    /** The CREATE TABLE statement. */
    [[nodiscard]] std::string createSql() const;

    /** What sync() did to the stored table. */
    enum class SyncResult
    {
        unchanged,
        created,
        columnsAdded,
        /** The stored table could not be extended (a key column was missing, or a stored column would refuse
            our rows): it was renamed to `<name>_previous_<n>` with its rows, and a new table was made. */
        setAsideAndCreated
    };

    /** Compares the stored columns (PRAGMA table_info) with the definition: a missing table is created, missing
        columns are added with a neutral default, and rows are never dropped. Throws SqliteError. */
    SyncResult sync(SqliteConnection& connection) const;
};

} // namespace Ferrox::online
