/*
 * The tests write small archives in memory with libzip, open them with ZipFile and compare the
 * listed entries and extracted bytes with what went in. For the failure cases they patch single
 * bytes or size fields of a finished archive, finding the records by their signatures, so that the
 * directory still lists the entry but its extraction must fail. The tests that write to disk use a
 * temporary folder and extract into its pack subfolder. They also check what must not appear
 * there: files outside the target, partial results and leftovers.
 */
#include "core/ZipFile.h"
#include "core/MemoryOutputStream.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = Ferrox::HeapBlock<unsigned char>;
using Ferrox::String;
using Ferrox::ZipFile;

struct Member
{
    std::string name;
    std::string contents;
    bool deflate = true;
    std::string comment;
};

/** A zip archive written by libzip; names ending in '/' become folder records. */
Bytes makeArchive(const std::vector<Member>& members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over the source and releases it in zip_close. This extra reference keeps
    // the buffer alive so that the finished bytes can be read back below, and zip_source_free
    // drops it at the end.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);

    for (const auto& m : members)
    {
        zip_int64_t index;
        if (!m.name.empty() && m.name.back() == '/')
        {
            index = zip_dir_add(archive, m.name.c_str(), ZIP_FL_ENC_UTF_8);
        }
        else
        {
            // The source only points at the member's contents, since the last argument leaves
            // ownership with the caller. The bytes are read in zip_close, so members must stay
            // alive and unchanged until then.
            zip_source_t* data = zip_source_buffer(archive, m.contents.data(), m.contents.size(), 0);
            index = zip_file_add(archive, m.name.c_str(), data, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(archive, (zip_uint64_t)index, m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        EXPECT_GE(index, 0) << m.name;
        // A fixed time makes the listed entry time predictable; the listing test expects this same
        // number back.
        zip_file_set_mtime(archive, (zip_uint64_t)index, 1700000000, 0);
        if (!m.comment.empty())
            zip_file_set_comment(archive, (zip_uint64_t)index, m.comment.c_str(), (zip_uint16_t)m.comment.size(), 0);
    }
    // Nothing is written to the target before this call, so reading the buffer any earlier would
    // miss the entries.
    EXPECT_EQ(zip_close(archive), 0);

    zip_source_open(target);
    // Seeking to the end and asking for the position gives the archive's size, which is needed to
    // allocate the block before reading from the start.
    zip_source_seek(target, 0, SEEK_END);
    const auto size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    Bytes bytes(size);
    zip_source_read(target, bytes.getData(), (zip_uint64_t)size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

std::string textOf(const Bytes& bytes)
{
    // The capacity is taken as the text's length, so a block with spare room would add stray bytes
    // to the result.
    return std::string(reinterpret_cast<const char*>(bytes.getData()), (std::size_t)bytes.getCapacity());
}

/** Uncompresses an entry into a fresh block; "<KO>" on failure (and then nothing may have been written). */
std::string contentsOf(ZipFile& zip, int index)
{
    Bytes block;
    // The stream writes into the block and is still alive when the block is read, so the bytes
    // must have arrived, with the block at its exact size, once uncompressEntry returns.
    Ferrox::MemoryOutputStream out(block);
    const auto result = zip.uncompressEntry(index, out);
    if (!result.ok)
    {
        EXPECT_EQ(result.message.toStdString(), "KO");
        EXPECT_EQ(block.getCapacity(), 0) << "a failed extraction writes nothing";
        return "<KO>";
    }
    return textOf(block);
}

/** Offsets of every occurrence of a 4-byte signature. */
std::vector<std::size_t> find(const Bytes& bytes, const char* signature)
{
    std::vector<std::size_t> offsets;
    // The bound is written as a signed sum, so a block of fewer than 4 bytes gives no rounds
    // instead of a wrapped-around limit.
    for (std::int64_t i = 0; i + 4 <= bytes.getCapacity(); ++i)
        if (std::memcmp(bytes.getData() + i, signature, 4) == 0)
            offsets.push_back((std::size_t)i);
    return offsets;
}

/** Offset of the first entry's data, after its local header, name and extra field. */
std::size_t firstDataOffset(const Bytes& bytes)
{
    // Taking the first match without a check means the archive must hold at least one entry.
    const auto header = find(bytes, "PK\x03\x04")[0];
    const auto* p = bytes.getData() + header;
    // A local header has 30 fixed bytes, with the name length at offset 26 and the extra field's
    // length at 28, both little-endian. For a header at 0, the name a.txt and no extra field, the
    // data start at 30 + 5 + 0 = 35.
    return header + 30 + (std::size_t)(p[26] | p[27] << 8) + (std::size_t)(p[28] | p[29] << 8);
}

void putLittle32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    // The lowest byte goes first, as zip stores numbers: 0x3fffffff becomes ff ff ff 3f.
    for (int i = 0; i < 4; ++i)
        bytes.getData()[offset + (std::size_t)i] = (unsigned char)(value >> (8 * i));
}

// 3003 bytes, nearly all alike, so that deflating clearly shrinks them. The different ending shows
// whether the last bytes arrive too.
const std::string longText = std::string(3000, 'x') + "end";

//==============================================================================
TEST(ZipFileTest, ListsEntriesInDirectoryOrderAndExtractsThem)
{
    const Bytes archive = makeArchive({ { "readme.txt", "hello", false, "first" },
                                        { "presets/", "" },
                                        { "presets/clean.json", longText },
                                        { "\xc3\xa9t\xc3\xa9.txt", "summer" } });
    ZipFile zip(archive);
    EXPECT_EQ(zip.getFileName().toStdString(), "IN_MEMORY_FILE");
    ASSERT_EQ(zip.getNumEntries(), 4);

    const char* names[] = { "readme.txt", "presets/", "presets/clean.json", "\xc3\xa9t\xc3\xa9.txt" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(zip.getEntry(i)->name.toStdString(), names[i]);
        EXPECT_EQ(zip.getEntry(i)->index, (std::uint32_t)i);
        EXPECT_EQ(zip.getEntry(i)->owner, &zip);
        EXPECT_EQ(zip.getEntry(i)->time, 1700000000);
    }

    const auto* readme = zip.getEntry(String("readme.txt"));
    ASSERT_NE(readme, nullptr);
    // Method 0 is stored, so both sizes equal the 5 bytes of the text; method 8 below is deflate.
    EXPECT_EQ(readme->method, 0);
    EXPECT_EQ(readme->uncompressedSize, 5u);
    EXPECT_EQ(readme->compressedSize, 5u);
    EXPECT_EQ(readme->comment.toStdString(), "first");
    EXPECT_EQ(readme->crc32, 0x3610a686u);
    EXPECT_EQ(zip.getEntry(String("README.txt")), nullptr) << "names match exactly";

    const auto* clean = zip.getEntry(String("presets/clean.json"));
    EXPECT_EQ(clean->method, 8);
    EXPECT_LT(clean->compressedSize, clean->uncompressedSize);

    EXPECT_EQ(contentsOf(zip, 0), "hello");
    // A folder record extracts successfully to no bytes, unlike the two indices out of range
    // below, which fail.
    EXPECT_EQ(contentsOf(zip, 1), "");
    EXPECT_EQ(contentsOf(zip, 2), longText);
    EXPECT_EQ(contentsOf(zip, 3), "summer");
    EXPECT_EQ(contentsOf(zip, 4), "<KO>");
    EXPECT_EQ(contentsOf(zip, -1), "<KO>");
}

TEST(ZipFileTest, BytesThatAreNoArchiveGiveNoEntries)
{
    const Bytes archive = makeArchive({ { "a.txt", longText } });
    Bytes truncated;
    // An archive without a comment ends in a 22-byte end record. Cutting 10 bytes leaves that
    // record incomplete, so the directory can't be located.
    truncated.replaceWith(archive.getData(), archive.getCapacity() - 10);
    Bytes garbage(500);
    std::memset(garbage.getData(), 'P', 500);

    const Bytes empty;
    for (const Bytes* bytes : std::initializer_list<const Bytes*> { &truncated, &garbage, &empty })
    {
        ZipFile zip(*bytes);
        EXPECT_EQ(zip.getNumEntries(), 0);
        EXPECT_EQ(contentsOf(zip, 0), "<KO>");
    }
}

TEST(ZipFileTest, DamagedDataFailsItsChecksum)
{
    for (bool deflate : { false, true })
    {
        Bytes archive = makeArchive({ { "a.txt", longText, deflate } });
        const auto* local = archive.getData() + find(archive, "PK\x03\x04")[0];
        // Two of the size field's four bytes are enough here, as the data are at most a few
        // thousand bytes long.
        const auto compressedSize = (std::size_t)(local[18] | local[19] << 8);
        // One bit flips in the middle of the data while the headers stay intact. In the stored
        // case an x becomes an X and the length is unchanged, so only the checksum can tell.
        archive.getData()[firstDataOffset(archive) + compressedSize / 2] ^= 0x20;
        ZipFile zip(archive);
        ASSERT_EQ(zip.getNumEntries(), 1);
        EXPECT_EQ(contentsOf(zip, 0), "<KO>") << (deflate ? "deflated" : "stored");
    }
}

TEST(ZipFileTest, SizesThatTheDataCannotHoldAreRefusedBeforeAllocating)
{
    struct Row
    {
        const char* name;
        bool deflate;
        std::uint32_t claimedSize;
    };
    // Only 3003 bytes are stored, so the first row claims too much and the second too little. The
    // third claims about a gigabyte, while deflate can expand data by a factor of only about a
    // thousand.
    for (const Row& row : { Row { "StoredClaimsMore", false, 0xfffffff0u }, Row { "StoredClaimsLess", false, 10 },
                            Row { "DeflateBeyondItsRatio", true, 0x3fffffffu } })
    {
        Bytes archive = makeArchive({ { "a.txt", longText, row.deflate } });
        // The size is in the local header (offset 22) and the central directory (offset 24); change both.
        putLittle32(archive, find(archive, "PK\x03\x04")[0] + 22, row.claimedSize);
        putLittle32(archive, find(archive, "PK\x01\x02")[0] + 24, row.claimedSize);

        ZipFile zip(archive);
        ASSERT_EQ(zip.getNumEntries(), 1) << row.name;
        // Opening the archive reports the claimed size as it stands; the refusal comes when the
        // entry is extracted.
        EXPECT_EQ(zip.getEntry(0)->uncompressedSize, row.claimedSize);
        EXPECT_EQ(contentsOf(zip, 0), "<KO>") << row.name;
    }
}

//==============================================================================
TEST(ZipFileTest, TellsSafeEntryNames)
{
    // Dots are harmless unless a whole path part is two dots, so a single dot and ..name pass. A
    // backslash between ordinary parts passes as well.
    for (const char* safe : { "a.txt", "presets/clean.json", "a/./b", "..name", "dir/", "x\\y.txt" })
        EXPECT_TRUE(ZipFile::isSafeEntryName(String(safe))) << safe;
    // Refused are an empty name, a part of two dots even where the path would end inside the
    // folder, a leading slash or backslash, a drive letter and control characters. Backslashes
    // count as separators when looking for two dots.
    for (const char* unsafe :
         { "", "../x", "a/../../x", "..", "a/..", "/etc/passwd", "\\evil", "C:\\x", "C:x", "a\\..\\x", "Pack\x1c.json",
           "a/b\x1e" })
        EXPECT_FALSE(ZipFile::isSafeEntryName(String(unsafe))) << unsafe;
}

std::string readFile(const std::string& path)
{
    // A file that can't be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ZipFileTest, ExtractsAnArchiveIntoAFolder)
{
    Ferrox::test::TemporaryFolder folder;
    const Bytes archive =
        makeArchive({ { "presets/", "" }, { "presets/clean.json", longText }, { "empty/", "" }, { "top.txt", "top" } });
    ZipFile zip(archive);
    const Ferrox::File target(String(folder.child("pack")));
    const auto result = zip.extractAll(target);
    ASSERT_TRUE(result.ok) << result.message;

    EXPECT_EQ(readFile(folder.child("pack/presets/clean.json")), longText);
    EXPECT_EQ(readFile(folder.child("pack/top.txt")), "top");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "pack/empty"));
}

// Names too long for the system are harmless and said to be too long; no text prints kilobytes of a name.
TEST(ZipFileTest, SaysWhichNamesAreTooLongAndShortensThem)
{
    // This grows to 6000 characters made of one-letter folders, so the path as a whole is too long
    // while no single part is.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
        deep += "d/";
    const struct
    {
        std::string name;
        const char* says;
    } rows[] = {
        { std::string(300, 'n') + ".json", "its name is too long" },
        { deep + "x.json", "its path is too long" },
        { "../" + deep + "x.json", "Unsafe entry name" },
    };
    for (const auto& row : rows)
    {
        Ferrox::test::TemporaryFolder folder;
        // The archive bytes are a temporary that is gone after this statement, so ZipFile has to
        // keep the bytes itself for the extraction below.
        ZipFile zip(makeArchive({ { row.name, "x" } }));
        ASSERT_EQ(zip.getNumEntries(), 1);
        const auto message = zip.extractAll(Ferrox::File(String(folder.child("pack")))).message.toStdString();
        EXPECT_NE(message.find(row.says), std::string::npos) << message.substr(0, 300);
        EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
        // Only the row that climbs out of the folder contains two dots. The others must not be
        // called unsafe, and leaving out the first letter matches either capitalisation.
        if (row.name.find("..") == std::string::npos)
        {
            EXPECT_EQ(message.find("nsafe"), std::string::npos) << message.substr(0, 300);
        }
    }
}

TEST(ZipFileTest, RefusesToWriteOutsideTheTargetFolder)
{
    Ferrox::test::TemporaryFolder folder;
    // The good entry comes first, so finding it missing after extractAll shows that the names are
    // checked before anything is written.
    const Bytes archive = makeArchive({ { "fine.txt", "fine" }, { "../escaped.txt", "bad" } });
    ZipFile zip(archive);
    ASSERT_EQ(zip.getNumEntries(), 2);

    const Ferrox::File target(String(folder.child("pack")));
    const auto all = zip.extractAll(target);
    EXPECT_FALSE(all.ok);
    EXPECT_NE(all.message.toStdString().find("../escaped.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pack/fine.txt")) << "nothing is written from such an archive";

    EXPECT_FALSE(zip.extractEntry(1, target).ok);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "escaped.txt"));
    // One bad entry doesn't spoil the archive for single extraction: the good one can still be
    // taken out by its index.
    EXPECT_TRUE(zip.extractEntry(0, target).ok);
    EXPECT_EQ(readFile(folder.child("pack/fine.txt")), "fine");
}

} // namespace

namespace
{
TEST(ZipFileTest, RefusesEntriesBelowALinkThatLeavesTheTargetFolder)
{
    Ferrox::test::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "pack/inner");
    std::filesystem::create_directories(folder.path() / "outside");
    // The link away leads out of the target and near leads to a folder within it, while the entry
    // names themselves look harmless. Only resolving the links on disk can tell them apart.
    std::filesystem::create_directory_symlink(folder.path() / "outside", folder.path() / "pack/away");
    std::filesystem::create_directory_symlink(folder.path() / "pack/inner", folder.path() / "pack/near");
    const Bytes archive = makeArchive({ { "away/x.txt", "bad" }, { "away/new/y.txt", "bad" }, { "near/z.txt", "ok" } });
    ZipFile zip(archive);
    const Ferrox::File target(String(folder.child("pack")));

    EXPECT_FALSE(zip.extractEntry(0, target).ok);
    // The folder new doesn't exist yet, so the check has to look at the existing part of the path
    // before creating folders. The empty outside folder proves that none was made.
    EXPECT_FALSE(zip.extractEntry(1, target).ok);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "outside"));
    EXPECT_TRUE(zip.extractEntry(2, target).ok) << "a link that stays inside is followed";
    EXPECT_EQ(readFile(folder.child("pack/inner/z.txt")), "ok");
    EXPECT_FALSE(zip.extractAll(target).ok);
}

TEST(ZipFileTest, ADamagedEntryLeavesTheFileThereAsItWas)
{
    // Bigger than one read piece, so the damage is found after some of the entry was written out.
    std::string big(300000, 0);
    // Varied bytes instead of one repeated value: the low bytes start 0, 247, 238, from 0, 7919
    // and 15838 shifted right by 5.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = (char)((i * 7919) >> 5);
    for (bool deflate : { false, true })
    {
        Ferrox::test::TemporaryFolder folder;
        std::filesystem::create_directories(folder.path() / "pack");
        std::ofstream(folder.path() / "pack/a.bin") << "old";
        Bytes archive = makeArchive({ { "a.bin", big, deflate } });
        // This copy has to be taken before the damage below, and it needs bytes of its own.
        const Bytes intact(archive);
        const auto* local = archive.getData() + find(archive, "PK\x03\x04")[0];
        // A stored size of 300000 is 0x0493e0 and needs the third byte; two bytes alone would give
        // 37856.
        const auto compressedSize = (std::size_t)(local[18] | local[19] << 8 | local[20] << 16);
        archive.getData()[firstDataOffset(archive) + compressedSize - 100] ^= 0x20;

        const Ferrox::File target(String(folder.child("pack")));
        ZipFile damaged(archive);
        EXPECT_FALSE(damaged.extractAll(target).ok);
        // The old text must survive, so the target may be replaced only after the whole entry has
        // passed its checksum.
        EXPECT_EQ(readFile(folder.child("pack/a.bin")), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "pack"), {}), 1)
            << "no temporary file is left";

        ZipFile good(intact);
        // The same target with an intact archive shows that an existing file is replaced when the
        // extraction succeeds.
        ASSERT_TRUE(good.extractAll(target).ok);
        EXPECT_EQ(readFile(folder.child("pack/a.bin")), big);
    }
}
} // namespace
