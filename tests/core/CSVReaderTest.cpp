/*
 * Runs CSVReader on texts held in memory and compares its rows, its returned result and its
 * status. The reader keeps the outcome of the last read in status, which has to match the result
 * that the read returned.
 */
#include "core/CSVReader.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = Ferrox::HeapBlock<unsigned char>;

// Copies the characters without a terminating NUL, so the reader has to go by the block's size.
Bytes bytesOf(const std::string& text)
{
    Bytes bytes;
    bytes.replaceWith(reinterpret_cast<const unsigned char*>(text.data()), (std::int64_t)text.size());
    return bytes;
}

std::vector<std::vector<std::string>> rowsOf(const Ferrox::CSVReader& reader)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : reader.rows)
    {
        rows.emplace_back();
        for (const auto& value : row)
            rows.back().push_back(value.toStdString());
    }
    return rows;
}

// The blank line adds no row, while the separator that ends "4;5;" opens a third, empty value.
TEST(CSVReaderTest, SplitsLinesAtEverySeparator)
{
    Ferrox::CSVReader reader(';');
    // Before the first read the status is not ok, so an unread file cannot pass for an empty one.
    EXPECT_FALSE(reader.status.ok);
    EXPECT_EQ(reader.status.message.toStdString(), "Ready to read");

    const auto result = reader.readFromMemory(bytesOf("a;b;c\r\n1;2;3\r\n\r\n4;5;"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(reader.status.message.toStdString(), "OK");
    EXPECT_EQ(rowsOf(reader),
              (std::vector<std::vector<std::string>> { { "a", "b", "c" }, { "1", "2", "3" }, { "4", "5", "" } }));
}

TEST(CSVReaderTest, TakesValuesAsTheyAre)
{
    Ferrox::CSVReader reader(';');
    ASSERT_TRUE(reader.readFromMemory(bytesOf("\"x;y\"; spaced \nsingle;\xc3\xa9;")).ok);
    EXPECT_EQ(rowsOf(reader),
              (std::vector<std::vector<std::string>> { { "\"x", "y\"", " spaced " }, { "single", "\xc3\xa9", "" } }))
        << "no quoting, no trimming";

    Ferrox::CSVReader oneValue(';');
    ASSERT_TRUE(oneValue.readFromMemory(bytesOf("alone\nagain")).ok);
    EXPECT_EQ(rowsOf(oneValue), (std::vector<std::vector<std::string>> { { "alone" }, { "again" } }));
}

// The second line is reported as 1. The row before it stays available, and "c;d" is not read
// although its width fits.
TEST(CSVReaderTest, StopsAtTheFirstRowOfAnotherWidth)
{
    Ferrox::CSVReader reader(';');
    const auto result = reader.readFromMemory(bytesOf("a;b\nx\nc;d"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message.toStdString(), "Number of values mismatch at line: 1");
    EXPECT_EQ(rowsOf(reader), (std::vector<std::vector<std::string>> { { "a", "b" } }));
    EXPECT_EQ(reader.status.message.toStdString(), result.message.toStdString());
}

} // namespace
