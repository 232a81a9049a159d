/*
 * Checks the functions that turn pack files into program data: the info text, required-version
 * comparison, sibling file names, the bank JSON and the index rows. Inputs are built in code,
 * either in memory or in a temporary folder, so no manager, account or server takes part. For
 * banks, packJson supplies the text, bytesOf or makeZip wraps it as a plain or zipped pack, and
 * readPackBank fills a bank from templateBank. That bank carries the tracerDescriptor name, which
 * the application name in the JSON has to match for the read to succeed.
 */
#include "content/PackFiles.h"

#include "core/Unicode.h"
#include "framework/AudioApplicationDescriptor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

/** A zip archive holding the given entries (name, text). */
juce::MemoryBlock makeZip(const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    // The builder takes ownership of each stream passed to addEntry, and the stream keeps its own
    // copy of the bytes, so nothing refers to the entry strings when the archive is written later.
    juce::ZipFile::Builder builder;
    for (const auto& [name, text] : entries)
        builder.addEntry(new juce::MemoryInputStream(text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, name,
                         juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf(const juce::String& text)
{
    // The byte count leaves out the terminating zero, so the block ends with the last character of
    // the text, as a file would.
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

const Ferrox::AudioApplicationDescriptor& tracerDescriptor()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for any bank made from it.
    static Ferrox::AudioApplicationDescriptor descriptor = []
    {
        Ferrox::AudioApplicationDescriptor d(1);
        d.setName("Brevant - Tracer");
        d.setVersionString("2.7.4");
        return d;
    }();
    return descriptor;
}

juce::String packJson(const juce::String& applicationName)
{
    // The application name goes in without escaping, so it must hold no quotes or backslashes.
    return "{ \"Name\" : \"Amp Pack\", \"Application\" : { \"Name\" : \"" + applicationName +
           "\" }, \"Attributes\" : { \"Read Only\" : true, \"Version\" : 20704 }, "
           "\"Programs\" : [ { \"Model\" : \"Brevant\", \"Name\" : \"Clean\", \"Parameters\" : [ { \"Gain\" : 0.25 } ] "
           "} ], \"Default Program\" : 0 }";
}

Ferrox::ProgramBank templateBank()
{
    // The program is named differently from the "Clean" program in packJson, so a test can tell a
    // program that was read from the one the bank was made with.
    Ferrox::Program program("Template", 0, "Brevant");
    return Ferrox::ProgramBank("Amp Pack", program, tracerDescriptor());
}

//==============================================================================
struct InfoRow
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* label;
    const char* packName;
    const char* text;
    const char* artist;
    bool ampPack;
    const char* releaseDate;
    int packVersion;
    const char* requiredVersion;
    const char* author;
};

class PackInfoTest : public ::testing::TestWithParam<InfoRow>
{
};

TEST_P(PackInfoTest, ReadsFieldsWithTheirDefaults)
{
    const auto& row = GetParam();
    const auto info = PackFiles::parsePackInfo(juce::String::fromUTF8(row.text), row.packName);
    EXPECT_EQ(info.artist, juce::String(row.artist));
    EXPECT_EQ(info.ampPack, row.ampPack);
    EXPECT_EQ(info.releaseDate, juce::String(row.releaseDate));
    EXPECT_EQ(info.packVersion, row.packVersion);
    EXPECT_EQ(info.requiredVersion, juce::String(row.requiredVersion));
    EXPECT_EQ(info.author, juce::String(row.author));
}

// Fields are split at ";;" and empty pieces are skipped, so ";;Jane;;;;amp\r\n;;2021" still gives
// Jane, amp, 2021. The type counts as an amp pack in either case of letters, but only with its
// line end: plain "amp" gives false. Line breaks inside the author are dropped, making
// "Bob\r\nSmith" into "BobSmith". The pack named exactly "SLDANO SL100" has no type field, so its
// second field is the date; in lower case the same text puts "2019-03-03" in the type's place and
// the date falls back to 2020-01-01.
INSTANTIATE_TEST_SUITE_P(
    PackFiles, PackInfoTest,
    ::testing::Values(InfoRow { "SingleField", "P", "Jane", "Jane", false, "2020-01-01", 100, "2.3.6", "" },
                      InfoRow { "EmptyText", "P", "", "", false, "2020-01-01", 100, "2.3.6", "" },
                      InfoRow { "AmpWithoutLineEnd", "P", "Jane;;amp;;2021", "Jane", false, "2021", 100, "2.3.6", "" },
                      InfoRow { "AmpInCapitals", "P", "Jane;;AMP\r\n;;2021", "Jane", true, "2021", 100, "2.3.6", "" },
                      InfoRow { "RunOfSeparators", "P", ";;Jane;;;;amp\r\n;;2021", "Jane", true, "2021", 100, "2.3.6",
                                "" },
                      InfoRow { "AllFields", "P", "Jane;;x;;2022-05-05;;104;;2.7.0;;Bob\r\nSmith;;Cap;;Desc;;extra",
                                "Jane", false, "2022-05-05", 104, "2.7.0", "BobSmith" },
                      InfoRow { "SldanoHasNoTypeField", "SLDANO SL100", "Jane;;2019-03-03", "Jane", true, "2019-03-03",
                                100, "2.3.6", "" },
                      InfoRow { "OtherCaseIsAnOrdinaryPack", "sldano sl100", "Jane;;2019-03-03", "Jane", false,
                                "2020-01-01", 100, "2.3.6", "" }),
    [](const auto& rowInfo) { return std::string(rowInfo.param.label); });

TEST(PackFilesTest, InfoFilesAreReadAsCheckedText)
{
    const Ferrox::test::TemporaryFolder folder;
    const juce::File file(folder.child("P.bvi"));
    // Writes raw bytes rather than a juce::String, so malformed UTF-8 reaches the file unchanged.
    // Each call replaces the file, so the cases don't affect each other.
    const auto read = [&file](const std::string& bytes)
    {
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        return PackFiles::readPackInfo(file, "P");
    };

    // A lead byte announcing three continuation bytes at the end of the file.
    const auto truncated = read("\xf2;;");
    EXPECT_TRUE(Ferrox::isStrictUtf8(truncated.artist.toRawUTF8(), truncated.artist.getNumBytesAsUTF8()));

    // Holds a lead byte followed by a plain letter, two bytes that never occur in UTF-8, and a
    // three-byte character cut off by the end of the file. The damage must stay within its own
    // fields: the date, version and required version between them still read correctly.
    const auto stray = read("Ja\xc3ne;;amp\r\n;;2021-02-03;;105;;2.8.0;;B\xff\xfe;;Cap\xe2\x82");
    EXPECT_TRUE(stray.ampPack);
    EXPECT_EQ(stray.releaseDate, "2021-02-03");
    EXPECT_EQ(stray.packVersion, 105);
    EXPECT_EQ(stray.requiredVersion, "2.8.0");
    for (const auto& text : { stray.artist, stray.author, stray.caption })
        EXPECT_TRUE(Ferrox::isStrictUtf8(text.toRawUTF8(), text.getNumBytesAsUTF8())) << text;

    // The leading byte order mark must not become part of the artist. The literals are split
    // because "\xa9" followed directly by "a" would be read as one longer hex escape.
    EXPECT_EQ(read("\xef\xbb\xbf"
                   "J\xc3\xa9"
                   "an;;amp\r\n")
                  .artist,
              juce::String::fromUTF8("J\xc3\xa9"
                                     "an"));
    EXPECT_EQ(read(std::string(PackFiles::maxInfoBytes + 1, 'x')).artist, "") << "oversized files read as empty";
    // A missing file gives the same default version as an empty info text.
    EXPECT_EQ(PackFiles::readPackInfo(juce::File(folder.child("absent.bvi")), "P").packVersion, 100);
}

// Each part compares as a number: 2.10.0 is newer than 2.7.4 because 10 exceeds 7, though as text
// "10" would sort before "7". An equal version needs nothing newer, nor does a shorter one that
// matches as far as it goes, such as 2.7 against 2.7.4.
TEST(PackFilesTest, ComparesRequiredVersionsAsDottedNumbers)
{
    EXPECT_FALSE(PackFiles::needsNewerProduct("2.7.4", "2.7.4"));
    EXPECT_TRUE(PackFiles::needsNewerProduct("2.7.5", "2.7.4"));
    EXPECT_TRUE(PackFiles::needsNewerProduct("2.8", "2.7.4"));
    EXPECT_TRUE(PackFiles::needsNewerProduct("2.10.0", "2.7.4"));
    EXPECT_TRUE(PackFiles::needsNewerProduct("10.0", "2.7.4"));
    EXPECT_FALSE(PackFiles::needsNewerProduct("2.3.6", "2.7.4"));
    EXPECT_FALSE(PackFiles::needsNewerProduct("2.7", "2.7.4"));
}

// Only the last extension is removed, so a dot within the pack name survives. The new extension
// may be given with or without its dot.
TEST(PackFilesTest, NamesSiblingsAfterThePackName)
{
    const juce::File pack("/tmp/packs/My.Pack.bvt");
    EXPECT_EQ(PackFiles::getPackName(pack), "My.Pack");
    EXPECT_EQ(PackFiles::getSibling(pack, ".bvidx").getFileName(), "My.Pack.bvidx");
    EXPECT_EQ(PackFiles::getSibling(pack, "bvi").getFileName(), "My.Pack.bvi");
}

TEST(PackFilesTest, ReadsPlainAndOneEntryZipPacksAlike)
{
    for (const auto& bytes :
         { bytesOf(packJson("Brevant - Tracer")), makeZip({ { "a.json", packJson("Brevant - Tracer") } }) })
    {
        // A fresh bank for each form, so the zipped read can't pass on what the plain read left
        // behind.
        auto bank = templateBank();
        const auto result = PackFiles::readPackBank(bytes, bank);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        ASSERT_EQ(bank.getNumPrograms(), 1);
        EXPECT_EQ(bank.getProgram(0)->getName(), Ferrox::String("Clean"));
        EXPECT_TRUE(bank.isReadOnly());
    }
}

TEST(PackFilesTest, RefusesTwoEntryZipsLeadingBytesAndForeignApplications)
{
    auto bank = templateBank();
    const auto twoEntries = makeZip({ { "a.json", packJson("Brevant - Tracer") }, { "b.json", "{}" } });
    EXPECT_FALSE(PackFiles::readPackBank(twoEntries, bank).ok);
    // A leading space is legal JSON, yet the pack is refused: its first byte has to begin the
    // content.
    EXPECT_FALSE(PackFiles::readPackBank(bytesOf(" " + packJson("Brevant - Tracer")), bank).ok);
    EXPECT_FALSE(PackFiles::readPackBank(bytesOf("{ not json"), bank).ok);
    EXPECT_FALSE(PackFiles::readPackBank(juce::MemoryBlock(), bank).ok);
    EXPECT_EQ(PackFiles::readPackBank(bytesOf(packJson("Other")), bank).message.toStdString(),
              "Application name doesn't match.");
}

TEST(PackFilesTest, ReadsIndexesAndRefusesRowsOfDifferentLength)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File indexFile(juce::String(folder.child("P.bvidx")));
    Ferrox::CSVReader index(';');
    EXPECT_EQ(PackFiles::readPackIndex(indexFile, index).message.toStdString(), "index file does not exist");

    // Each row has twelve values, and the blank line between the rows is skipped rather than
    // counted as a row of another length.
    ASSERT_TRUE(indexFile.replaceWithText("Clean;P;a;b;c;d;e;f;g;h;i;j\n\nLead;P;a;b;c;d;e;f;g;h;i;j\n"));
    ASSERT_TRUE(PackFiles::readPackIndex(indexFile, index).ok);
    ASSERT_EQ(index.rows.size(), 2);
    EXPECT_EQ(index.rows[1][0], Ferrox::String("Lead"));

    // Three values, then two: a length that differs between rows fails the whole read.
    ASSERT_TRUE(indexFile.replaceWithText("Clean;P;a\nLead;P\n"));
    const auto failed = PackFiles::readPackIndex(indexFile, index);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.toStdString().starts_with("Number of values mismatch at line: "));
}

} // namespace
