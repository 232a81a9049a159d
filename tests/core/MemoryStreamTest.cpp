/*
 * Exercises byte streams over a heap block and the helpers that move whole files to and from such
 * blocks. Text is turned into a block, passed through a stream or a file, and turned back for
 * comparison. The block's capacity serves as its exact content length throughout, so a block that
 * grew by more than was written would fail these checks.
 */
#include "core/MemoryInputStream.h"
#include "core/MemoryOutputStream.h"
#include "core/WholeFile.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
using Bytes = Ferrox::HeapBlock<unsigned char>;
using Ferrox::String;

Bytes bytesOf(const std::string& text)
{
    Bytes bytes;
    bytes.replaceWith(reinterpret_cast<const unsigned char*>(text.data()), (std::int64_t)text.size());
    return bytes;
}

std::string textOf(const Bytes& bytes)
{
    // The length is passed explicitly, so zero bytes inside the block survive the comparison.
    return std::string(reinterpret_cast<const char*>(bytes.getData()), (std::size_t)bytes.getCapacity());
}

TEST(MemoryOutputStreamTest, GrowsTheBlockAndKeepsThePosition)
{
    Bytes block;
    Ferrox::MemoryOutputStream out(block);
    EXPECT_TRUE(out.write("abc", 3));
    EXPECT_TRUE(out.write("de", 2));
    EXPECT_EQ(textOf(block), "abcde");
    EXPECT_EQ(out.getPosition(), 5);

    EXPECT_FALSE(out.setPosition(-1));
    EXPECT_TRUE(out.setPosition(1));
    EXPECT_TRUE(out.write("X", 1));
    EXPECT_EQ(textOf(block), "aXcde");

    // The content is 5 bytes long, so a write at 7 leaves bytes 5 and 6 to be filled and ends at
    // length 8. Moving the position past the end is allowed; a negative one is refused.
    EXPECT_TRUE(out.setPosition(7));
    EXPECT_TRUE(out.write("z", 1));
    EXPECT_EQ(textOf(block), std::string("aXcde\0\0z", 8)) << "the gap is zero bytes";

    EXPECT_TRUE(out.write("raw\n", 4)) << "C texts go out as raw bytes here";
    EXPECT_TRUE(out.close().ok);
}

TEST(MemoryInputStreamTest, ReadsLinesAndClampsPositions)
{
    const Bytes block = bytesOf(std::string("x\r\ny\rz\n\nw", 10));
    Ferrox::MemoryInputStream in(block);
    std::vector<std::string> lines;
    while (!in.isExhausted())
        lines.push_back(in.readNextLine().toStdString());
    EXPECT_EQ(lines, (std::vector<std::string> { "x", "y", "z", "", "w" }));

    EXPECT_TRUE(in.setPosition(-5));
    EXPECT_EQ(in.getPosition(), 0);
    // Unlike the output stream, the input stream accepts positions outside its data and moves them
    // to the nearest end.
    EXPECT_TRUE(in.setPosition(block.getCapacity() + 100));
    EXPECT_EQ(in.getPosition(), block.getCapacity());
    EXPECT_TRUE(in.isExhausted());
}

TEST(MemoryInputStreamTest, ReadsIntoAMemoryBlockInChunks)
{
    const Bytes source = bytesOf("0123456789abcdefghij");
    // From position 2 there are 18 bytes left: 1 and 3 divide that evenly, 7 leaves a rest, 20 and
    // 64 exceed it. A chunk of 0 must still deliver everything. The "++" shows that reading
    // appends to the block.
    for (int chunk : { 1, 3, 7, 20, 64, 0 })
    {
        Ferrox::MemoryInputStream in(source);
        ASSERT_TRUE(in.setPosition(2));
        Bytes block = bytesOf("++");
        EXPECT_TRUE(in.readIntoMemoryBlock(block, chunk));
        EXPECT_EQ(textOf(block), "++23456789abcdefghij") << "chunk " << chunk;
    }
}

//==============================================================================
TEST(WholeFileTest, MovesBytesBetweenFilesAndBlocks)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File file(folder.child("data.bin"));

    Bytes block;
    Ferrox::toMemoryBlock(juce::String::fromUTF8("h\xc3\xa9llo"), block);
    // The accented letter takes two bytes in UTF-8, so five characters become 6 bytes with no
    // terminator.
    EXPECT_EQ(block.getCapacity(), 6);
    EXPECT_EQ(Ferrox::writeMemoryBlockToFile(file, block, true), juce::String());
    EXPECT_EQ(Ferrox::writeMemoryBlockToFile(file, bytesOf("!"), false), juce::String()) << "appends";

    Bytes read;
    ASSERT_TRUE(Ferrox::readFileToMemoryBlock(file, read));
    EXPECT_EQ(Ferrox::toJuceString(read), juce::String::fromUTF8("h\xc3\xa9llo!"));

    EXPECT_EQ(Ferrox::writeMemoryBlockToFile(file, bytesOf("new"), true), juce::String());
    ASSERT_TRUE(Ferrox::readFileToMemoryBlock(file, read));
    EXPECT_EQ(textOf(read), "new");

    // This path treats the regular file data.bin as a folder, so the write has to fail.
    const juce::File unwritable(folder.child("data.bin/inside"));
    EXPECT_EQ(Ferrox::writeMemoryBlockToFile(unwritable, block, true),
              "Error writing file: " + unwritable.getFullPathName());
    EXPECT_FALSE(Ferrox::readFileToMemoryBlock(juce::File(folder.child("missing")), read));
    // The block held "new" before, so a failed read must also empty it.
    EXPECT_EQ(read.getCapacity(), 0);
}

TEST(WholeFileTest, ReplacesTextFilesWithWindowsLineEnds)
{
    Ferrox::test::TemporaryFolder folder;
    const Ferrox::File target(String(folder.child("new/folder/Settings.json")));
    const auto result = Ferrox::replaceFileWithText(target, String("{\n  \"a\": 1\n}"));
    ASSERT_TRUE(result.ok) << result.message;

    std::ifstream in(folder.child("new/folder/Settings.json"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\r\n  \"a\": 1\r\n}");
}

TEST(WholeFileTest, MakesAnonymousTemporaryFilesFromMemory)
{
    std::FILE* file = Ferrox::createTemporaryFileFromMemory("abc", 3);
    ASSERT_NE(file, nullptr);
    char buffer[4] = {};
    // Asking for 4 bytes and getting 3 shows that the file is positioned at its start and ends
    // after the data. The zeroed fourth byte of the buffer then terminates the text.
    EXPECT_EQ(std::fread(buffer, 1, 4, file), 3u);
    EXPECT_STREQ(buffer, "abc");
    std::fclose(file);
}

} // namespace
