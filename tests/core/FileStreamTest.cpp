/*
 * Tests the output, input and atomic output streams on real files, mostly in a TemporaryFolder
 * made by each test. Content is prepared and checked with the standard library, so an error in a
 * stream cannot hide behind the same error in its counterpart. Writes may wait in a buffer, and
 * the atomic stream changes its target only on a successful close; the tests therefore close a
 * stream before they read the file back, unless the state before closing is the point.
 */
#include "core/AtomicFileOutputStream.h"
#include "core/DirectoryIterator.h"
#include "core/FileInputStream.h"
#include "core/FileOutputStream.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#endif

namespace
{
using Ferrox::File;

File fileAt(const std::string& path)
{
    return File(Ferrox::String(path));
}

using Ferrox::String;
using Ferrox::test::TemporaryFolder;

// Reads in binary mode so that line ends arrive unchanged. A missing file also gives an empty
// string, so an empty result does not prove that the file exists.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any old content. The temporary stream is destroyed at the end of the statement, so the
// bytes are in the file when this returns.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/** Runs `writeTo` on a fresh file stream and returns the bytes that reached the file. */
template <typename Writer>
std::string writtenBy(Writer&& writeTo, std::int64_t bufferSize = 16384)
{
    TemporaryFolder folder;
    const File file(String(folder.child("out.bin")));
    {
        // The inner block ends the stream's life before the file is read.
        Ferrox::FileOutputStream out(file, bufferSize);
        writeTo(out);
        // Closing explicitly brings a failed final flush to light, which the destructor could not
        // return.
        const auto closed = out.close();
        EXPECT_TRUE(closed.ok) << closed.message;
    }
    return readBytes(folder.child("out.bin"));
}

//==============================================================================
TEST(FileOutputStreamTest, WritesWindowsLineEnds)
{
    struct Row
    {
        const char* text;
        std::string expected;
    };
    // A lone "\n" gains a "\r", but an existing "\r\n" is not doubled, and a lone "\r" stays as it
    // is.
    for (const Row& row : { Row { "a\nb", "a\r\nb" }, Row { "a\r\nb", "a\r\nb" }, Row { "a\rb", "a\rb" },
                            Row { "\n\n", "\r\n\r\n" }, Row { "", "" } })
    {
        // Carries the stream's answer out of the lambda; false at first, so a write that never ran
        // would fail the check.
        bool written = false;
        EXPECT_EQ(writtenBy([&](Ferrox::OutputStream& out) { written = out.writeString(String(row.text)); }),
                  row.expected);
        EXPECT_TRUE(written);
    }
    // This overload takes a C text and converts its line ends, unlike the one with a byte count,
    // which writes raw bytes.
    EXPECT_EQ(writtenBy([](Ferrox::FileOutputStream& out) { out.write("x\ny"); }), "x\r\ny")
        << "a file stream writes C texts as text";
}

TEST(FileOutputStreamTest, WritesUTF16WithAnOptionalByteOrderMark)
{
    // The character outside the 16-bit range must become a surrogate pair: U+1F600 minus 0x10000
    // is 0xF600, which splits into D83D and DE00, stored low byte first.
    const auto bytes =
        writtenBy([](Ferrox::OutputStream& out) { out.writeText(String("a\n\xf0\x9f\x98\x80"), true, true); });
    // The count is given because the text contains zeros: 2 bytes of mark, 2 for the letter, 4 for
    // the line end and 4 for the pair make 12. The literal is split because "a" would otherwise be
    // read as a further hex digit.
    EXPECT_EQ(bytes, std::string("\xff\xfe"
                                 "a\0\r\0\n\0\x3d\xd8\x00\xde",
                                 12));
    // The rule against doubling an existing "\r\n" holds for UTF-16 as well, and without the flag
    // no mark is written.
    EXPECT_EQ(writtenBy([](Ferrox::OutputStream& out) { out.writeText(String("\r\n"), true, false); }),
              std::string("\r\0\n\0", 4));
}

TEST(FileOutputStreamTest, WritesValuesAsText)
{
    const auto bytes = writtenBy(
        [](Ferrox::OutputStream& out)
        {
            // The casts select the overload for each width. A floating-point value gets six
            // decimals, except zero, which is written as "0", and the single char E9 is taken as a
            // code point and comes out as two bytes of UTF-8.
            out << true << " " << 0.5 << " " << 0.0 << " " << (std::int16_t)-3 << " " << (std::uint16_t)65535 << " "
                << std::numeric_limits<std::int64_t>::min() << " " << std::numeric_limits<std::uint64_t>::max() << " "
                << (char)'\xe9' << " " << 2.5f << " " << String("t");
        });
    EXPECT_EQ(bytes, "true 0.500000 0 -3 65535 -9223372036854775808 18446744073709551615 \xc3\xa9 2.500000 t");
}

TEST(FileOutputStreamTest, WritesRawValuesLittleEndian)
{
    const auto bytes = writtenBy(
        [](Ferrox::OutputStream& out)
        {
            // The shift operators write text, while these overloads write the value's own bytes:
            // 0x01020304 becomes 04 03 02 01, and -2 in 16 bits becomes FE FF.
            out.write((std::uint32_t)0x01020304);
            out.write((std::int16_t)-2);
            out.write(true);
            // A wide character takes two bytes in the file, also on platforms where wchar_t is
            // larger.
            out.write(L'A');
        });
    EXPECT_EQ(bytes, std::string("\x04\x03\x02\x01\xfe\xff\x01"
                                 "A\0",
                                 9));
}

// With a buffer of 8 bytes the single characters fill it twice and leave 4 waiting. Those 4 have
// to reach the file before the block of 100, or the order would be wrong.
TEST(FileOutputStreamTest, BuffersSmallWritesAndBypassesLargeOnes)
{
    std::string large(100, 'L');
    const auto bytes = writtenBy(
        [&](Ferrox::OutputStream& out)
        {
            for (int i = 0; i < 20; ++i)
                out.write("s", 1);
            // The position includes bytes that are still in the buffer, so it does not depend on
            // when a flush happens.
            EXPECT_EQ(out.getPosition(), 20);
            out.write(large.data(), (std::int64_t)large.size());
            out.write("e", 1);
            EXPECT_EQ(out.getPosition(), 121);
        },
        8);
    EXPECT_EQ(bytes, std::string(20, 's') + large + "e");
}

TEST(FileOutputStreamTest, AppendsToAnExistingFileUntilTruncated)
{
    TemporaryFolder folder;
    const auto path = folder.child("log.txt");
    writeBytes(path, "old");
    {
        Ferrox::FileOutputStream out(fileAt(path), 16384);
        // Opening an existing file keeps its content and starts at its end, here after the 3 bytes
        // of "old".
        EXPECT_EQ(out.getPosition(), 3);
        out.writeString(String("+new"));
        EXPECT_TRUE(out.close().ok);
    }
    EXPECT_EQ(readBytes(path), "old+new");
    {
        Ferrox::FileOutputStream out(fileAt(path), 16384);
        out.writeString(String("pending"));
        // After this the file is empty and writing starts from the beginning, so neither "old+new"
        // nor "pending" survives.
        EXPECT_TRUE(out.truncate().ok) << "truncation also drops what was still buffered";
        out.writeString(String("only"));
        EXPECT_TRUE(out.close().ok);
    }
    EXPECT_EQ(readBytes(path), "only");
}

TEST(FileOutputStreamTest, SetPositionOverwritesInPlace)
{
    const auto bytes = writtenBy(
        [](Ferrox::OutputStream& out)
        {
            out.write("abcdef", 6);
            // The six bytes may still be in the buffer at this point; they must land at their old
            // position, not at the new one. Overwriting does not shorten the file, so "ef"
            // remains.
            EXPECT_TRUE(out.setPosition(2));
            out.write("XY", 2);
        });
    EXPECT_EQ(bytes, "abXYef");
}

TEST(FileOutputStreamTest, AFileThatCannotBeOpenedRefusesEveryWrite)
{
    TemporaryFolder folder;
    // The parent folder does not exist, so the open fails. The failure stays with the stream, and
    // later calls report it too.
    Ferrox::FileOutputStream out(fileAt(folder.child("missing/out.txt")), 16384);
    EXPECT_FALSE(out.getStatus().ok);
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.write("x", 1)) << "no write may look successful";
    EXPECT_FALSE(out.writeString(String("x")));
    EXPECT_FALSE(out.truncate().ok);
    EXPECT_FALSE(out.close().ok);
}

#if defined(__linux__)
TEST(FileOutputStreamTest, AFailedFlushIsAFailure)
{
    // /dev/full accepts the open and refuses every byte, like a full disk.
    Ferrox::FileOutputStream out(File("/dev/full"), 16384);
    ASSERT_TRUE(out.getStatus().ok) << out.getStatus().message;
    // Success here means no more than that the bytes were accepted into the buffer, so a caller
    // who needs to know that they were stored must check close.
    EXPECT_TRUE(out.writeString(String("buffered"))) << "the bytes only wait in the buffer";

    const auto closed = out.close();
    EXPECT_FALSE(closed.ok);
    EXPECT_NE(closed.message.toStdString().find("No space left on device"), std::string::npos) << closed.message;
    // The error stays readable after closing, for callers that ask the stream and not the result.
    EXPECT_FALSE(out.getStatus().ok);
}
#endif

//==============================================================================
TEST(FileInputStreamTest, ReadsLinesEndedByAnyLineEnd)
{
    TemporaryFolder folder;
    // The count of 10 includes the literal's closing NUL, which must not show up in the last line.
    // The "\r\n" counts as one line end, whereas "\n\n" encloses an empty line.
    writeBytes(folder.child("lines.txt"), std::string("x\r\ny\rz\n\nw", 10));
    Ferrox::FileInputStream in(fileAt(folder.child("lines.txt")));
    ASSERT_TRUE(in.getStatus().ok);

    std::vector<std::string> lines;
    while (!in.isExhausted())
        lines.push_back(in.readNextLine().toStdString());
    EXPECT_EQ(lines, (std::vector<std::string> { "x", "y", "z", "", "w" }));

    // A NUL ends a line as well, so the text after it comes as the next line and is not lost.
    writeBytes(folder.child("nul.txt"), std::string("ab\0cd\n", 6));
    Ferrox::FileInputStream withNul(fileAt(folder.child("nul.txt")));
    EXPECT_EQ(withNul.readNextLine().toStdString(), "ab");
    EXPECT_EQ(withNul.readNextLine().toStdString(), "cd");
}

TEST(FileInputStreamTest, ReadsTextUpToTheFirstNulAndClampsPositions)
{
    TemporaryFolder folder;
    writeBytes(folder.child("data.bin"), std::string("123ab\0c", 7));
    Ferrox::FileInputStream in(fileAt(folder.child("data.bin")));
    EXPECT_EQ(in.getTotalLength(), 7);

    EXPECT_TRUE(in.setPosition(3));
    // Ten bytes are requested, but the text ends at the NUL after "ab".
    EXPECT_EQ(in.readString(10).toStdString(), "ab");
    EXPECT_TRUE(in.setPosition(4));
    EXPECT_EQ(in.readEntireStreamAsString().toStdString(), "b");

    // A position outside the file is moved to the nearest end, -5 to 0 and 107 to 7, and the call
    // still reports success.
    EXPECT_TRUE(in.setPosition(-5));
    EXPECT_EQ(in.getPosition(), 0);
    EXPECT_EQ(in.readString(3).toStdString(), "123");
    EXPECT_TRUE(in.setPosition(7 + 100));
    EXPECT_EQ(in.getPosition(), 7);
    EXPECT_TRUE(in.isExhausted());
    char byte = 0;
    // Reading at the end gives a count of 0, not a negative error value.
    EXPECT_EQ(in.read(&byte, 1), 0);
}

TEST(FileInputStreamTest, ChecksTheRemainingTextWithoutMoving)
{
    TemporaryFolder folder;
    // A NUL between other bytes makes the text invalid, while one at the very end, as in the
    // second file, is accepted.
    writeBytes(folder.child("bad.json"), std::string("\x7b\x00\x7d", 3));
    writeBytes(folder.child("good.json"), std::string("\x7b\x7d\x00", 3));

    Ferrox::FileInputStream bad(fileAt(folder.child("bad.json")));
    EXPECT_FALSE(bad.isRemainingTextValidUTF8());
    // The check has to read ahead, so it must put the position back; a caller can then parse from
    // the same place.
    EXPECT_EQ(bad.getPosition(), 0);

    Ferrox::FileInputStream good(fileAt(folder.child("good.json")));
    // Starting past the first byte shows that the check covers the remaining text and restores
    // this position, not the start of the file.
    EXPECT_TRUE(good.setPosition(1));
    EXPECT_TRUE(good.isRemainingTextValidUTF8());
    EXPECT_EQ(good.getPosition(), 1);
}

TEST(FileInputStreamTest, AMissingFileReadsNothingAndSaysWhy)
{
    TemporaryFolder folder;
    Ferrox::FileInputStream in(fileAt(folder.child("missing.txt")));
    EXPECT_FALSE(in.getStatus().ok);
    EXPECT_NE(in.getStatus().message.toStdString().find("No such file"), std::string::npos);
    // A loop that reads until the stream is exhausted therefore ends at once on a missing file.
    EXPECT_TRUE(in.isExhausted());
    EXPECT_EQ(in.readNextLine().toStdString(), "");
}

//==============================================================================
std::vector<std::string> namesIn(const TemporaryFolder& folder)
{
    // Goes through the project's own iterator and skips the entries for the folder itself and its
    // parent. The order is whatever the iterator gives, so callers compare folders that should
    // hold a single file.
    std::vector<std::string> names;
    Ferrox::DirectoryIterator it(fileAt(folder.path().string()));
    while (it.hasNext())
        if (auto name = it.next().getFileName(true).toStdString(); name != "." && name != "..")
            names.push_back(name);
    return names;
}

/** The names in a folder, sorted. */
std::vector<std::string> sortedNamesIn(const std::string& folder)
{
    // Uses the standard iterator, which leaves out "." and ".." by itself. Sorting is needed
    // because its order is unspecified.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileOutputStreamTest, ReplacesTheWholeFileOnClose)
{
    TemporaryFolder folder;
    const auto path = folder.child("Settings.json");
    // The old text is longer on purpose: if the new one were written over it in place, a tail of
    // the old would remain.
    writeBytes(path, "old settings that are longer than the new ones");

    Ferrox::AtomicFileOutputStream out(fileAt(path));
    ASSERT_TRUE(out.getStatus().ok) << out.getStatus().message;
    out.writeString(String("{\n}"));
    EXPECT_EQ(readBytes(path), "old settings that are longer than the new ones") << "nothing changes before close";

    const auto closed = out.close();
    EXPECT_TRUE(closed.ok) << closed.message;
    // Line ends are converted here just as in the plain file stream.
    EXPECT_EQ(readBytes(path), "{\r\n}");
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "Settings.json" }) << "no temporary file is left";
}

TEST(AtomicFileOutputStreamTest, DestroyingWithoutCloseLeavesTheTargetAlone)
{
    TemporaryFolder folder;
    const auto path = folder.child("bank.json");
    writeBytes(path, "kept");
    {
        Ferrox::AtomicFileOutputStream out(fileAt(path));
        // Without a close the save counts as abandoned, so the destructor must drop these bytes
        // and remove the temporary.
        out.writeString(String("half a ba"));
    }
    EXPECT_EQ(readBytes(path), "kept");
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "bank.json" });
}

TEST(AtomicFileOutputStreamTest, RefusesTargetsItCannotReplace)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "folder");
    // A folder cannot be replaced by a file, so the first write already fails, and close repeats
    // the failure.
    Ferrox::AtomicFileOutputStream onFolder(fileAt(folder.child("folder")));
    EXPECT_FALSE(onFolder.write("x", 1));
    EXPECT_FALSE(onFolder.close().ok);

    // The temporary has no folder to be created in, and the stream does not make the missing one.
    Ferrox::AtomicFileOutputStream inMissingFolder(fileAt(folder.child("missing/x.json")));
    EXPECT_FALSE(inMissingFolder.close().ok);
}

#if !defined(_WIN32)
TEST(AtomicFileOutputStreamTest, AFullDiskLeavesTheOldFileIntact)
{
    TemporaryFolder folder;
    const auto path = folder.child("preset.bvup");
    const std::string original(100, 'o');
    writeBytes(path, original);

    // A file-size limit makes every write past 4 KiB fail, as a full disk would.
    struct rlimit oldLimit
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // By default this signal ends the process. While it is ignored, a write past the limit returns
    // an error that the stream can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    Ferrox::Result closed = Ferrox::Result::success();
    {
        Ferrox::AtomicFileOutputStream out(fileAt(path), 1024);
        // The 20000 bytes exceed both the 1024-byte buffer and the 4096-byte limit, so some writes
        // succeed before one fails. The target must survive a save that breaks off halfway.
        out.writeString(String(std::string(20000, 'n')));
        closed = out.close();
    }

    // The limit and the signal handler apply to the whole process, so both are restored before the
    // checks and do not reach later tests.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "preset.bvup" });
    const auto message = closed.message.toStdString();
    EXPECT_NE(message.find(path), std::string::npos) << "the text names the target: " << message;
    EXPECT_EQ(message.find(".tmp"), std::string::npos) << "and never the hidden temporary: " << message;
}

TEST(AtomicFileOutputStreamTest, AReplacedFileKeepsItsMode)
{
    TemporaryFolder folder;
    const auto path = folder.child("Factory.bvup");
    writeBytes(path, "old");
    // These bits are 0640. A new file under the common umask of 022 would get 0644, so a match
    // shows that the mode was carried over from the old file.
    const auto mode =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
    std::filesystem::permissions(path, mode);

    Ferrox::AtomicFileOutputStream out(fileAt(path));
    out.writeString(String("new"));
    ASSERT_TRUE(out.close().ok);
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, mode);
}

// A writable folder would let the rename replace a file its owner made read-only (even for the superuser, who
// may write anything): the save is refused with the text a read-only folder gives, and nothing changes.
TEST(AtomicFileOutputStreamTest, AReadOnlyFileIsRefusedAsAReadOnlyFolderIs)
{
    TemporaryFolder folder;
    const auto path = folder.child("Lead.bvup");
    writeBytes(path, "kept");
    const auto readOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    std::filesystem::permissions(path, readOnly);

    Ferrox::AtomicFileOutputStream out(fileAt(path));
    // The refusal comes with the first write, before the caller has produced a whole file for
    // nothing.
    EXPECT_FALSE(out.write("new", 3));
    const auto closed = out.close();

    EXPECT_FALSE(closed.ok);
    // The error code outlives the close, so a caller can classify the failure without reading the
    // message.
    EXPECT_EQ(Ferrox::platform::classifyError(out.getErrorCode()), Ferrox::platform::ErrorKind::readOnly);
    // What FileOutputStream says of a temporary that a read-only folder refuses, with the target's name.
    EXPECT_EQ(closed.message, String(Ferrox::platform::describeError(out.getErrorCode())) + " (open " +
                                  Ferrox::abbreviateForMessage(String(path)) + ")");
    EXPECT_EQ(readBytes(path), "kept");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, readOnly);
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "Lead.bvup" });
}

// A preset that is a link (to a library kept elsewhere, through a second link) is written where the link
// leads; the links stay links and the temporary never lands beside them.
TEST(AtomicFileOutputStreamTest, ASaveThroughALinkReplacesTheFileItNames)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "presets");
    std::filesystem::create_directories(folder.path() / "library");
    const auto real = folder.child("library/Lead.bvup");
    writeBytes(real, "old");
    // A relative link is resolved from the folder that contains it, so "../library" starts at
    // "presets" and not at the current folder.
    std::filesystem::create_symlink("../library/Lead.bvup", folder.path() / "presets/Middle.bvup");
    // This link is absolute and leads to the first one, so the save has to follow two steps and
    // handle both forms.
    std::filesystem::create_symlink(folder.path() / "presets/Middle.bvup", folder.path() / "presets/Lead.bvup");

    Ferrox::AtomicFileOutputStream out(fileAt(folder.child("presets/Lead.bvup")));
    out.writeString(String("new"));
    const auto closed = out.close();

    ASSERT_TRUE(closed.ok) << closed.message;
    EXPECT_EQ(readBytes(real), "new");
    // Renaming the temporary onto the link's own path would have turned the link into a plain file
    // and left the library untouched.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "presets/Lead.bvup"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "presets/Middle.bvup"));
    EXPECT_EQ(readBytes(folder.child("presets/Lead.bvup")), "new");
    EXPECT_EQ(sortedNamesIn(folder.child("presets")), (std::vector<std::string> { "Lead.bvup", "Middle.bvup" }));
    EXPECT_EQ(sortedNamesIn(folder.child("library")), std::vector<std::string> { "Lead.bvup" });
}

// A killed save leaves a temporary of either name: the usual one, or the spare one it took while another save
// held the usual. A later save removes both once they are a minute old, and nothing that is not its own.
TEST(AtomicFileOutputStreamTest, ALaterSaveRemovesLeftoverTemporariesOfEitherName)
{
    TemporaryFolder folder;
    const auto path = folder.child("bank.json");
    writeBytes(path, "old");
    const auto plant = [&folder](const char* name, std::chrono::minutes age)
    {
        writeBytes(folder.child(name), "half");
        // Sets the time after the content, because writing would reset it to the present.
        std::filesystem::last_write_time(folder.child(name), std::filesystem::file_time_type::clock::now() - age);
    };
    // Of the five, the first two are old and carry this file's names, so they go. The third has a
    // fitting name but is fresh, the fourth has 4 digits where the spare name has 16, and the
    // fifth belongs to another file.
    plant(".bank.json.tmp", std::chrono::minutes(5));
    plant(".bank.json.0123456789abcdef.tmp", std::chrono::minutes(5));
    plant(".bank.json.fedcba9876543210.tmp", std::chrono::minutes(0));
    plant(".bank.json.0123.tmp", std::chrono::minutes(5));
    plant(".other.json.0123456789abcdef.tmp", std::chrono::minutes(5));

    Ferrox::AtomicFileOutputStream out(fileAt(path));
    out.writeString(String("new"));
    ASSERT_TRUE(out.close().ok);

    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(sortedNamesIn(folder.path().string()),
              (std::vector<std::string> { ".bank.json.0123.tmp", ".bank.json.fedcba9876543210.tmp",
                                          ".other.json.0123456789abcdef.tmp", "bank.json" }))
        << "a recent spare may be a running save; the others are not this file's";
}

// A save killed midway leaves its temporary; the next save of that file removes it, unless it is recent or a
// writer still holds it.
TEST(AtomicFileOutputStreamTest, TheNextSaveRemovesTheTemporaryAKilledSaveLeft)
{
    TemporaryFolder folder;
    const auto path = folder.child("bank.json");
    const auto leftover = folder.child(".bank.json.tmp");
    const auto age = [&leftover](std::chrono::minutes minutes)
    {
        std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - minutes);
    };

    // The first leftover has just been written, so it could belong to a save still in progress.
    // The new save must succeed without touching it.
    writeBytes(leftover, std::string(4096, 'x'));
    {
        Ferrox::AtomicFileOutputStream out(fileAt(path));
        out.writeString(String("fresh leftover: may be a running save"));
        ASSERT_TRUE(out.close().ok);
    }
    EXPECT_TRUE(std::filesystem::exists(leftover));

    // From here on the age alone would allow removal, which leaves the lock as the one reason to
    // keep the file.
    age(std::chrono::minutes(5));
    {
        Ferrox::platform::NativeFile writer;
        ASSERT_EQ(writer.open(leftover.c_str(), Ferrox::platform::NativeFile::Mode::write), 0);
        // Stands in for a running save by holding the lock through a separate file object. It
        // stays held until the block ends, so the check below sees the leftover while it is still
        // locked.
        ASSERT_EQ(writer.tryLock(), 0);
        Ferrox::AtomicFileOutputStream out(fileAt(path));
        out.writeString(String("locked leftover: a running save"));
        ASSERT_TRUE(out.close().ok);
        EXPECT_TRUE(std::filesystem::exists(leftover));
    }

    // The writer went out of scope with the block above. The leftover is now both old and
    // unlocked, so this save has to remove it.
    age(std::chrono::minutes(5));
    Ferrox::AtomicFileOutputStream out(fileAt(path));
    out.writeString(String("last"));
    ASSERT_TRUE(out.close().ok);
    EXPECT_EQ(readBytes(path), "last");
    EXPECT_EQ(namesIn(folder), std::vector<std::string> { "bank.json" });
}
#endif

} // namespace
