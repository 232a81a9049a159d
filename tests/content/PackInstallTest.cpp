/*
 * Runs pack downloads and installs from link to installed files. A fake account supplies
 * announcements and links, a loopback server answers with archives built in memory, and the
 * manager or PackInstaller unpacks them into a temporary user folder that already holds version
 * 100 of "Amp Pack". Results are judged by the manager's references and banks, the server's
 * request count and snapshots of the folder's files. Tests that use links attach the account
 * first, and announced installs are awaited with pumpUntil before anything is checked. The restart
 * tests destroy the fixture's manager, prepare the folders, then construct a new one that has to
 * put them in order.
 */
#include "content/BrevantProfilesManager.h"
#include "content/PackInstaller.h"

#include "content/PackFixtures.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

using Ferrox::test::FakeAccount;
using Ferrox::test::makeZip;
using Ferrox::test::packBankJson;
using Ferrox::test::writePack;

// The version is the fourth field of the info text, which is where an installed pack's version is
// read from. The index gets a row for the first preset only, however many the bank holds.
std::vector<std::pair<juce::String, juce::String>> packEntries(const juce::String& name, int version,
                                                               const juce::StringArray& presets)
{
    return { { name + ".bvt", packBankJson(name, presets) },
             { name + ".bvpn", "image" },
             { name + ".bvi", "Jane;;amp\r\n;;2024-01-01;;" + juce::String(version) },
             { name + ".bvidx", presets[0] + ";" + name + ";a;b;c;d;e;f;g;h;i;j\n" } };
}

using Ferrox::test::pumpUntil;

/** Every file below a folder with its contents, by relative path. */
std::map<juce::String, juce::String> snapshot(const juce::File& folder)
{
    // Being ordered maps, two snapshots compare with ==, which catches a missing, added or changed
    // file. Folders aren't recorded, so an empty one left behind has to be checked for separately.
    std::map<juce::String, juce::String> files;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*"))
        files[file.getRelativePathFrom(folder)] = file.loadFileAsString();
    return files;
}

/** A stored (uncompressed) archive of the entries, so a test can damage one entry's data in place. */
juce::MemoryBlock makeStoredZip(const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    // Compression level 0 keeps each text readable in the archive, which is what lets damage()
    // find it.
    juce::ZipFile::Builder builder;
    for (const auto& [name, text] : entries)
        builder.addEntry(new juce::MemoryInputStream(text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0, name,
                         juce::Time(2024, 0, 1, 0, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

/** Flips one byte inside the stored data of the entry whose contents are `text`, breaking its checksum. */
void damage(juce::MemoryBlock& archive, const juce::String& text)
{
    // Takes the first match in the archive, so the text must not occur earlier, for instance
    // inside another entry.
    const std::string bytes(static_cast<const char*>(archive.getData()), archive.getSize());
    const auto at = bytes.find(text.toStdString());
    ASSERT_NE(at, std::string::npos);
    // Changes one bit in the middle of the data and leaves names, sizes and headers alone, so the
    // archive still opens and the fault shows only when that entry is extracted.
    static_cast<char*>(archive.getData())[at + (size_t)text.getNumBytesAsUTF8() / 2] ^= 0x20;
}

class PackInstallTest : public ::testing::Test
{
protected:
    // The old pack is written before the manager is constructed, because the manager finds its
    // packs in the folders as it starts. writePack makes no index file, so an index appearing
    // later came from an archive.
    PackInstallTest()
        : user(juce::String(folder.child("User")))
        , system(juce::String(folder.child("System")))
    {
        (void)system.createDirectory();
        writePack(user, "Amp Pack", packBankJson("Amp Pack", { "Old" }), true, "Jane;;amp\r\n;;2021;;100");
        manager = std::make_unique<BrevantProfilesManager>(user, system);
        manager->setDownloadTimeoutMs(20000);
    }

    // Sets the announcement and its link under one id. It sends nothing itself: the manager reads
    // the announcements when the account broadcasts.
    void announce(const juce::String& id, const juce::String& title, int version, const juce::String& path)
    {
        account->announcements.push_back({ id, title, version });
        account->links.set(id, server.getUrl(path));
    }

    // The order of the members matters. The folder comes first because the constructor derives the
    // user and system paths from it, and the manager comes last so that it is destroyed first,
    // while the server, the account and the files it may be using still exist.
    Ferrox::test::TemporaryFolder folder;
    juce::File user;
    juce::File system;
    Ferrox::test::LoopbackHttpServer server;
    std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
    std::unique_ptr<BrevantProfilesManager> manager;
};

TEST_F(PackInstallTest, WithoutAnAccountFailsAtOnce)
{
    EXPECT_EQ(manager->downloadPack("x"), "Failed to download pack: no online account");
}

TEST_F(PackInstallTest, TheSameVersionDownloadsNothingAndANewerOneReplacesThePack)
{
    server.setReply("/amp.zip", 200, makeZip(packEntries("Amp Pack", 101, { "New A", "New B" })));
    manager->attachAutoLoginManager(account);

    // Version 100 is the one already installed, so this announcement must not reach the server.
    manager->installAnnouncedPack({ "amp", "Amp Pack", 100 });

    ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; }));
    EXPECT_EQ(server.getNumRequests(), 0);

    account->links.set("amp", server.getUrl("/amp.zip"));
    manager->installAnnouncedPack({ "amp", "Amp Pack", 101 });
    ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; }));
    EXPECT_EQ(server.getNumRequests(), 1);
    // Still one pack: the newer version takes the place of the old reference instead of being
    // added beside it.
    ASSERT_EQ(manager->getNumPacks(), 1);
    const auto* reference = manager->getReference(0);
    EXPECT_EQ(reference->getVersion(), 101);
    EXPECT_EQ(reference->getState(), 2);
    EXPECT_EQ(manager->getIndexState(0), 2);
    // The old bank held one program and the new one holds two, so this shows that the bank was
    // reloaded along with the version.
    EXPECT_EQ(manager->getPackBank(0)->getNumPrograms(), 2);
}

// The installed "Amp Pack" keeps index 0 and the new pack is added at index 1, already loaded.
TEST_F(PackInstallTest, ANewPackBecomesTheLastReference)
{
    server.setReply("/new.zip", 200, makeZip(packEntries("Fresh", 100, { "One" })));
    manager->attachAutoLoginManager(account);
    account->links.set("new", server.getUrl("/new.zip"));
    manager->installAnnouncedPack({ "new", "Fresh", 100 });
    ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; }));
    ASSERT_EQ(manager->getNumPacks(), 2);
    EXPECT_EQ(manager->getReference(1)->getName(), "Fresh");
    EXPECT_EQ(manager->getReference(1)->getState(), 2);
}

// The server has no reply set for "/missing.zip", which gives the 404. "unknown" has no link, so
// FakeAccount's own error text is passed on behind the same prefix.
TEST_F(PackInstallTest, ReportsHttpErrorsAndLinkErrors)
{
    manager->attachAutoLoginManager(account);
    account->links.set("gone", server.getUrl("/missing.zip"));
    EXPECT_EQ(manager->downloadPack("gone"), "Failed to download pack: 404");
    EXPECT_EQ(manager->downloadPack("unknown"), "Failed to download pack: Invalid response");
}

// The pack's ordinary entries come before the escaping one, yet none of them may appear either:
// one bad name refuses the whole archive. Bytes that aren't a zip at all are reported as an unzip
// failure too.
TEST_F(PackInstallTest, AnArchiveWithAnEscapingNameWritesNothing)
{
    auto entries = packEntries("Evil", 100, { "One" });
    entries.push_back({ "../escaped.txt", "outside" });
    server.setReply("/evil.zip", 200, makeZip(entries));
    server.setReply("/text", 200, juce::MemoryBlock("not a zip", 9));
    manager->attachAutoLoginManager(account);
    account->links.set("evil", server.getUrl("/evil.zip"));
    account->links.set("text", server.getUrl("/text"));

    EXPECT_TRUE(manager->downloadPack("evil").startsWith("Failed to unzip pack: "));
    EXPECT_FALSE(user.getSiblingFile("escaped.txt").exists());
    EXPECT_FALSE(user.getChildFile("Evil.bvt").exists());
    EXPECT_TRUE(manager->downloadPack("text").startsWith("Failed to unzip pack: "));
}

TEST_F(PackInstallTest, BroadcastsPostOneInstallPerAnnouncement)
{
    server.setReply("/a.zip", 200, makeZip(packEntries("Pack A", 100, { "x" })));
    server.setReply("/b.zip", 200, makeZip(packEntries("Pack B", 100, { "y" })));
    announce("a", "Pack A", 100, "/a.zip");
    announce("b", "Pack B", 100, "/b.zip");
    // The link leads to a good archive, so only the title can stop this install. If it went ahead,
    // the server would count a third request.
    announce("c", "../Escape", 100, "/a.zip");

    manager->actionListenerCallback("SOMETHING_ELSE");
    manager->attachAutoLoginManager(account); // broadcasts at once
    // A second account must not set off another check on the first one, whose counter stays at 1.
    manager->attachAutoLoginManager(std::make_shared<FakeAccount>());
    EXPECT_EQ(account->checks, 1);
    // Three packs are the one already installed plus A and B, which are added in the order they
    // were announced.
    ASSERT_TRUE(pumpUntil([this] { return manager->getNumPacks() == 3; }));
    EXPECT_EQ(manager->getReference(1)->getName(), "Pack A");
    EXPECT_EQ(manager->getReference(2)->getName(), "Pack B");
    EXPECT_EQ(server.getNumRequests(), 2);
}

//==============================================================================
/** A pack at version 100 is installed; each archive of version 101 opens but fails a check. */
TEST_F(PackInstallTest, AnArchiveThatFailsAnyCheckLeavesTheInstalledPackAsItWas)
{
    const juce::String newBank = packBankJson("Amp Pack", { "New A", "New B" });
    const juce::String index = "New A;Amp Pack;a;b;c;d;e;f;g;h;i;j\n";
    // Only the bank text varies, so each archive differs from a good one in a single respect.
    auto entries = [&](const juce::String& bank)
    {
        return std::vector<std::pair<juce::String, juce::String>> { { "Amp Pack.bvt", bank },
                                                                    { "Amp Pack.bvpn", "new image" },
                                                                    { "Amp Pack.bvi", "Jane;;amp\r\n;;2024;;101" },
                                                                    { "Amp Pack.bvidx", index } };
    };
    struct Row
    {
        const char* name;
        juce::MemoryBlock archive;
    };
    std::vector<Row> rows;
    rows.push_back({ "LastEntryFailsItsChecksum", makeStoredZip(entries(newBank)) });
    // The index is the last entry, so extraction fails after the other files have already been
    // unpacked.
    damage(rows.back().archive, index);
    rows.push_back({ "PackFileFailsItsChecksum", makeStoredZip(entries(newBank)) });
    damage(rows.back().archive, newBank);
    // The checksums are right here; the bank fails to read because "Programs" is a number instead
    // of a list.
    rows.push_back({ "PackFileDoesNotRead", makeStoredZip(entries("{ \"Name\" : \"Amp Pack\", \"Programs\" : 7 }")) });
    rows.push_back({ "NoPackFile", makeStoredZip({ { "Amp Pack.bvi", "Jane;;amp\r\n;;2024;;101" } }) });

    manager->attachAutoLoginManager(account);
    const auto before = snapshot(user);
    int requests = 0;
    for (const auto& row : rows)
    {
        server.setReply("/amp.zip", 200, row.archive);
        account->links.set("amp", server.getUrl("/amp.zip"));
        manager->installAnnouncedPack({ "amp", "Amp Pack", 101 });
        ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; })) << row.name;
        // A failed install isn't remembered as done: the same announcement downloads again for
        // each row, so the count goes 1, 2, 3, 4.
        EXPECT_EQ(server.getNumRequests(), ++requests) << row.name << ": every announcement tries again";
        EXPECT_EQ(snapshot(user), before) << row.name;
        // The snapshot lists only files, so these two checks catch empty working folders left
        // behind.
        EXPECT_FALSE(PackInstaller::getStagingFolder(user).exists()) << row.name;
        EXPECT_FALSE(PackInstaller::getCommitFolder(user).exists()) << row.name;
        EXPECT_EQ(manager->getReference(0)->getVersion(), 100) << row.name;
        EXPECT_EQ(manager->getPackBank(0)->getProgram(0)->getName().toStdString(), "Old") << row.name;
    }

    // The same entries without damage now install, which shows that the layout was acceptable and
    // that earlier failures don't block a later try.
    server.setReply("/amp.zip", 200, makeStoredZip(entries(newBank)));
    manager->installAnnouncedPack({ "amp", "Amp Pack", 101 });
    ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; }));
    EXPECT_EQ(manager->getReference(0)->getVersion(), 101);
    EXPECT_EQ(user.getChildFile("Amp Pack.bvidx").loadFileAsString(), index);
}

TEST_F(PackInstallTest, RefusesTheGuardedTransportsRefusals)
{
    manager->attachAutoLoginManager(account);
    const juce::File outside(juce::String(folder.child("outside.zip")));
    const auto local = makeZip(packEntries("Local", 100, { "x" }));
    // The file holds a valid pack, so if the link were followed, "Local.bvt" would end up in the
    // user folder.
    ASSERT_TRUE(outside.replaceWithData(local.getData(), local.getSize()));
    account->links.set("file", juce::URL(outside).toString(false));
    account->links.set("plain", "http://example.com/pack.zip");
    server.setReply("/moved", 302, juce::MemoryBlock());
    account->links.set("moved", server.getUrl("/moved"));

    EXPECT_EQ(manager->downloadPack("file"), "Failed to download pack: the link is not allowed");
    EXPECT_EQ(manager->downloadPack("plain"), "Failed to download pack: the link is not allowed");
    EXPECT_EQ(manager->downloadPack("moved"), "Failed to download pack: 302") << "redirects are not followed";
    EXPECT_FALSE(user.getChildFile("Local.bvt").exists());
}

/** The new files are staged and committed; the renames stop after `renamed` of them, as a crash would. */
class PackInstallCrashTest : public PackInstallTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PackInstallCrashTest, AnInstallCutShortEndsAsTheWholeNewPackAtTheNextStart)
{
    // The manager has to be gone before the files change beneath it, since the install is called
    // directly here and a new manager is started afterwards.
    manager.reset();
    const auto entries = packEntries("Amp Pack", 101, { "New A", "New B" });
    const juce::File archive(juce::String(folder.child("new.zip")));
    const auto bytes = makeZip(entries);
    ASSERT_TRUE(archive.replaceWithData(bytes.getData(), bytes.getSize()));

    int renamesLeft = GetParam();
    // Renames for real until the count runs out. With 2, the first two calls see 2 and 1 and
    // rename; the third sees 0 and returns false with its file still staged, which makes the
    // install report failure.
    auto crashingRename = [&](const juce::File& staged, const juce::File& target)
    { return renamesLeft-- > 0 && PackInstaller::renameOver(staged, target); };
    const auto noCheck = [](const juce::File&) { return Ferrox::Result::success(); };
    EXPECT_TRUE(
        PackInstaller::install(archive, user, 1 << 20, noCheck, crashingRename).startsWith("Failed to install pack: "));

    // Constructing the manager finishes the interrupted install, before it lists the packs.
    BrevantProfilesManager restarted(user, system);
    EXPECT_FALSE(PackInstaller::getCommitFolder(user).exists());
    std::map<juce::String, juce::String> expected;
    for (const auto& [name, text] : entries)
        expected[name] = text;
    // Compares every file with the archive's entries, so a mix of old and new files fails, as does
    // any leftover.
    EXPECT_EQ(snapshot(user), expected);
    ASSERT_EQ(restarted.getNumPacks(), 1);
    EXPECT_EQ(restarted.getReference(0)->getVersion(), 101);
    EXPECT_EQ(restarted.getPackBank(0)->getNumPrograms(), 2);
}

// The archive has four files, so each value stops short of the end: 0 leaves all of them still to
// be moved, 3 leaves one.
INSTANTIATE_TEST_SUITE_P(RenamesDone, PackInstallCrashTest, ::testing::Values(0, 1, 2, 3));

TEST_F(PackInstallTest, AStagingFolderLeftBeforeTheCommitIsRemovedAndTheOldPackStays)
{
    manager.reset();
    const auto before = snapshot(user);
    const juce::File staging = PackInstaller::getStagingFolder(user);
    // The staged pack looks complete, but without a commit folder nothing says that staging
    // finished, so the next start discards it. An install cut short after the commit is completed
    // instead.
    writePack(staging, "Amp Pack", packBankJson("Amp Pack", { "New" }), true, "Jane;;amp\r\n;;2024;;101");

    BrevantProfilesManager restarted(user, system);
    EXPECT_FALSE(staging.exists());
    EXPECT_EQ(snapshot(user), before);
    EXPECT_EQ(restarted.getReference(0)->getVersion(), 100);
}

//==============================================================================
/** An archive that fails to install, and the refusal it must give: the entry that failed and why, in words. */
struct RefusedArchiveRow
{
    const char* name;
    std::vector<std::pair<juce::String, juce::String>> entries;
    // Breaks the checksum of the last entry only, so that entry must be the one named in the
    // expected text.
    bool damageLastEntry;
    const char* expected;
};

class PackInstallRefusalTest : public ::testing::TestWithParam<RefusedArchiveRow>
{
};

TEST_P(PackInstallRefusalTest, NamesTheEntryAndTheReasonWithoutThePathsOfItsFolders)
{
    const auto& row = GetParam();
    Ferrox::test::TemporaryFolder folder;
    const juce::File packs(juce::String(folder.child("User")));
    ASSERT_TRUE(packs.createDirectory());
    auto bytes = makeStoredZip(row.entries);
    if (row.damageLastEntry)
        damage(bytes, row.entries.back().second);
    const juce::File archive(juce::String(folder.child("download.zip")));
    ASSERT_TRUE(archive.replaceWithData(bytes.getData(), bytes.getSize()));
    const auto noCheck = [](const juce::File&) { return Ferrox::Result::success(); };

    // The limit of 1 << 20 is 1048576 bytes, and noCheck accepts any pack file, so the small "{}"
    // banks aren't what causes a refusal.
    const auto refusal = PackInstaller::install(archive, packs, 1 << 20, noCheck);

    EXPECT_EQ(refusal, juce::String(row.expected));
    // The message may name an entry of the archive but not where on the disk it was being
    // unpacked.
    EXPECT_FALSE(refusal.contains(folder.path().string())) << refusal;
    EXPECT_FALSE(PackInstaller::getStagingFolder(packs).exists());
}

// The order of the entries makes the clashes: "dirlink" is written as a file before an entry needs
// it as a folder, and "Extra/" is made as a folder before a file wants its name. The limit applies
// to the unpacked size of all entries together: 2 bytes for "{}" plus 1048577 gives 1048579, over
// 1048576.
INSTANTIATE_TEST_SUITE_P(
    Archives, PackInstallRefusalTest,
    ::testing::Values(
        RefusedArchiveRow { "AFileWhereAFolderGoes",
                            { { "P.bvt", "{}" }, { "dirlink", "a file" }, { "dirlink/inner.txt", "x" } },
                            false,
                            "Failed to unzip pack: Cannot extract \"dirlink/inner.txt\": a file of that name stands "
                            "where its folder goes" },
        RefusedArchiveRow { "AFolderWhereAFileGoes",
                            { { "P.bvt", "{}" }, { "Extra/", "" }, { "Extra", "a file" } },
                            false,
                            "Failed to unzip pack: Cannot extract \"Extra\": a folder of that name is in its place" },
        RefusedArchiveRow { "ADamagedEntry",
                            { { "P.bvt", "{}" }, { "P.bvi", "Jane;;amp\r\n;;2024;;101" } },
                            true,
                            "Failed to unzip pack: Cannot extract \"P.bvi\": its data is damaged" },
        RefusedArchiveRow { "AnArchiveOverTheLimit",
                            { { "P.bvt", "{}" }, { "P.bin", juce::String::repeatedString("x", (1 << 20) + 1) } },
                            false,
                            "Failed to unzip pack: the archive expands to 1048579 bytes, over the limit of 1048576 "
                            "bytes" }),
    rowName);

} // namespace
