/*
 * Puts the pack manager under load from several threads at once and checks where it ends up.
 * Loader threads, the load-all thread, requested loads, added files and a pack installed from a
 * local HTTP server overlap, so the interleaving differs from run to run. The assertions therefore
 * look at results that hold for every order, such as final states and counts, and the background
 * work is stopped or joined before those are read.
 */
#include "content/BrevantProfilesManager.h"

#include "content/PackFixtures.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using Ferrox::test::packBankJson;
using Ferrox::test::writePack;

class BrevantProfilesManagerThreadTest : public ::testing::Test
{
protected:
    BrevantProfilesManagerThreadTest()
        : user(juce::String(folder.child("User")))
        , system(juce::String(folder.child("System")))
    {
        (void)system.createDirectory();
        juce::StringArray presets;
        // Forty presets make each load longer, which gives the threads more time to overlap, and
        // provide a count that a lost or doubled merge would change.
        for (int i = 0; i < 40; ++i)
            presets.add("Preset " + juce::String(i));
        for (const char* name : { "A", "B", "C" })
            writePack(user, name, packBankJson(name, presets));
    }

    // Declared first because the two paths below are built from it.
    Ferrox::test::TemporaryFolder folder;
    juce::File user;
    juce::File system;
};

TEST_F(BrevantProfilesManagerThreadTest, OnePackLoadedFromManyThreadsLoadsOnce)
{
    // Constructed without waiting for the index thread, so that thread may still be running when
    // the loaders start.
    BrevantProfilesManager manager(user, system);
    std::vector<std::thread> loaders;
    std::atomic<int> okCount { 0 };
    for (int t = 0; t < 4; ++t)
        loaders.emplace_back(
            [&manager, &okCount]
            {
                // A loader that finds the pack being loaded by another gets "KO" and asks again.
                bool ok = manager.loadPack(1).ok;
                // The retry limit turns a pack that never loads into a failed count instead of a
                // hanging test.
                for (int attempt = 0; attempt < 1000000 && !ok; ++attempt)
                {
                    std::this_thread::yield();
                    ok = manager.loadPack(1).ok;
                }
                if (!ok)
                    return;
                // Counted only after success, so a thread that gave up leaves the total below 4.
                ++okCount;
                (void)manager.getPackBank(1)->getNumPrograms();
                (void)manager.getSearchCandidates();
            });
    // Two further routes to the same pack compete with the four loaders.
    manager.startLoadAllProfilePacks();
    (void)manager.requestPackLoad(1);
    // All loaders must have ended before the counter and the manager are read, and they hold
    // references to both.
    for (auto& loader : loaders)
        loader.join();
    manager.stopLoadAllProfilePacks();

    EXPECT_EQ(okCount.load(), 4);
    EXPECT_EQ(manager.getReference(1)->getState(), 2);
    EXPECT_EQ(manager.getPackBank(1)->getNumPrograms(), 40);
    // One candidate per preset and one for the pack, whoever loaded it.
    int ofPackB = 0;
    for (const auto& candidate : manager.getSearchCandidates())
        ofPackB += candidate.packName == "B" ? 1 : 0;
    // 40 presets plus the entry for the pack. If two threads had both merged their load, the total
    // would be higher.
    EXPECT_EQ(ofPackB, 41);
}

TEST_F(BrevantProfilesManagerThreadTest, AddingAPackWhileLoadAllRunsIsSafe)
{
    BrevantProfilesManager manager(user, system);
    manager.startLoadAllProfilePacks();
    // Written after the scan, so the manager learns of it only through addPackFile.
    writePack(user, "D", packBankJson("D", { "x" }));
    EXPECT_EQ(manager.addPackFile(user.getChildFile("D.bvt"), false), "");
    // Replaces a pack that the load-all thread may be reading at this very moment.
    EXPECT_EQ(manager.addPackFile(user.getChildFile("A.bvt"), true), "");
    (void)manager.loadPackIndex(3);
    // Asking for every bank loads whatever load-all has not reached, so the check below does not
    // depend on how far it got. The packs are then 4: the original three and D.
    for (int i = 0; i < manager.getNumPacks(); ++i)
        (void)manager.getPackBank(i);
    manager.stopLoadAllProfilePacks();
    EXPECT_EQ(manager.getNumPacks(), 4);
    for (int i = 0; i < manager.getNumPacks(); ++i)
        EXPECT_EQ(manager.getReference(i)->getState(), 2) << i;
}

TEST_F(BrevantProfilesManagerThreadTest, InstallingWhileLoadAllRunsIsSafe)
{
    Ferrox::test::LoopbackHttpServer server;
    // The archive holds a bank with a single preset, so the installed pack can be told from the
    // local one with forty.
    server.setReply("/b.zip", 200,
                    Ferrox::test::makeZip({ { "B.bvt", packBankJson("B", { "New" }) },
                                            { "B.bvpn", "image" },
                                            { "B.bvi", "Jane;;amp\r\n;;2024;;101" } }));
    auto account = std::make_shared<Ferrox::test::FakeAccount>();
    // The key is the first field of the announcement below, and the download address is looked up
    // under it.
    account->links.set("b", server.getUrl("/b.zip"));

    BrevantProfilesManager manager(user, system);
    manager.attachAutoLoginManager(account);
    manager.startLoadAllProfilePacks();
    (void)manager.requestPackLoad(1);
    manager.installAnnouncedPack({ "b", "B", 101 });
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // The dispatch loop has to run on this thread for the installation to complete. It is pumped
    // in slices of 5 ms, for at most 20 seconds, and ends early once no install is running.
    while (manager.getNumInstallsRunning() > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ASSERT_EQ(manager.getNumInstallsRunning(), 0);
    manager.stopLoadAllProfilePacks();

    const int b = manager.indexOfPack("B");
    // B was at index 1; the installed pack is appended after the old entry is dropped, giving A,
    // C, B.
    ASSERT_EQ(b, 2);
    EXPECT_EQ(manager.getReference(b)->getVersion(), 101);
    // One preset instead of forty shows that the new bank is served even if the old one had
    // already been loaded.
    EXPECT_EQ(manager.getPackBank(b)->getNumPrograms(), 1);
}

} // namespace
