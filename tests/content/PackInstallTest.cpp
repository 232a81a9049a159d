#include "content/BrevantProfilesManager.h"

#include "content/PackFixtures.h"
#include "support/MessagePump.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

using Ferrox::test::FakeAccount;
using Ferrox::test::makeZip;
using Ferrox::test::packBankJson;
using Ferrox::test::writePack;

std::vector<std::pair<juce::String, juce::String>> packEntries(const juce::String& name, int version,
                                                               const juce::StringArray& presets)
{
    return { { name + ".bvt", packBankJson(name, presets) },
             { name + ".bvpn", "image" },
             { name + ".bvi", "Jane;;amp\r\n;;2024-01-01;;" + juce::String(version) },
             { name + ".bvidx", presets[0] + ";" + name + ";a;b;c;d;e;f;g;h;i;j\n" } };
}

using Ferrox::test::pumpUntil;

class PackInstallTest : public ::testing::Test
{
protected:
    PackInstallTest()
        : user(juce::String(folder.child("User")))
        , system(juce::String(folder.child("System")))
    {
        (void)system.createDirectory();
        writePack(user, "Amp Pack", packBankJson("Amp Pack", { "Old" }), true, "Jane;;amp\r\n;;2021;;100");
        manager = std::make_unique<BrevantProfilesManager>(user, system);
        manager->setDownloadTimeoutMs(20000);
    }

    void announce(const juce::String& id, const juce::String& title, int version, const juce::String& path)
    {
        account->announcements.push_back({ id, title, version });
        account->links.set(id, server.getUrl(path));
    }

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

    manager->installAnnouncedPack({ "amp", "Amp Pack", 100 });

    ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; }));
    EXPECT_EQ(server.getNumRequests(), 0);

    account->links.set("amp", server.getUrl("/amp.zip"));
    manager->installAnnouncedPack({ "amp", "Amp Pack", 101 });
    ASSERT_TRUE(pumpUntil([this] { return manager->getNumInstallsRunning() == 0; }));
    EXPECT_EQ(server.getNumRequests(), 1);
    ASSERT_EQ(manager->getNumPacks(), 1);
    const auto* reference = manager->getReference(0);
    EXPECT_EQ(reference->getVersion(), 101);
    EXPECT_EQ(reference->getState(), 2);
    EXPECT_EQ(manager->getIndexState(0), 2);
    EXPECT_EQ(manager->getPackBank(0)->getNumPrograms(), 2);
}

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

TEST_F(PackInstallTest, ReportsHttpErrorsAndLinkErrors)
{
    manager->attachAutoLoginManager(account);
    account->links.set("gone", server.getUrl("/missing.zip"));
    EXPECT_EQ(manager->downloadPack("gone"), "Failed to download pack: 404");
    EXPECT_EQ(manager->downloadPack("unknown"), "Failed to download pack: Invalid response");
}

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
    announce("c", "../Escape", 100, "/a.zip");

    manager->actionListenerCallback("SOMETHING_ELSE");
    manager->attachAutoLoginManager(account); // broadcasts at once
    manager->attachAutoLoginManager(std::make_shared<FakeAccount>());
    EXPECT_EQ(account->checks, 1);
    ASSERT_TRUE(pumpUntil([this] { return manager->getNumPacks() == 3; }));
    EXPECT_EQ(manager->getReference(1)->getName(), "Pack A");
    EXPECT_EQ(manager->getReference(2)->getName(), "Pack B");
    EXPECT_EQ(server.getNumRequests(), 2);
}

} // namespace
