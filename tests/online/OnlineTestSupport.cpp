#include "online/OnlineTestSupport.h"

#include <sstream>

namespace Ferrox::test
{

std::vector<std::string> describeColumns(Ferrox::online::SqliteConnection& connection, const std::string& table)
{
    auto info = connection.prepare("PRAGMA table_info(" + Ferrox::online::quoteIdentifier(table) + ")");
    std::vector<std::string> columns;
    while (info.step())
        columns.push_back(info.getText(1) + " " + info.getText(2) + " " + std::to_string(info.getInt(3)) + " " +
                          std::to_string(info.getInt(5)));
    return columns;
}

int countLinesContaining(const std::string& output, const std::string& part)
{
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace Ferrox::test
