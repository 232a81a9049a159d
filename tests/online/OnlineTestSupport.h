#pragma once

#include "online/storage/SqliteConnection.h"

#include <string>
#include <vector>

namespace Ferrox::test
{

/** The key the online tests key their databases with (a random key stands in for it in the product). */
inline const std::string testDatabaseKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

/** The rows of "PRAGMA table_info" as "name TYPE notnull pk" texts. */
[[nodiscard]] std::vector<std::string> describeColumns(Ferrox::online::SqliteConnection& connection,
                                                       const std::string& table);

/** Standard-output lines of a captured text that contain `part`. */
[[nodiscard]] int countLinesContaining(const std::string& output, const std::string& part);

} // namespace Ferrox::test
