#include "online/AutoLoginManager.h"

#include "FakeAccountSection.h"
#include "FakeMarivoBridge.h"
#include "MarivoTestSupport.h"
#include "online/SessionCipher.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace
{
using Ferrox::AutoLoginManager;
using Ferrox::test::jsonReply;
using Ferrox::test::LoopbackHttpServer;
using Ferrox::test::makeToken;

std::int64_t nowSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}

int modeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class UserIdListener : public juce::ActionListener
{
public:
    void actionListenerCallback(const juce::String& message) override
    {
        if (message == AutoLoginManager::userIdChangedMessage)
            ++count;
    }
    int count = 0;
};

class AutoLoginManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
        config = Ferrox::test::makeLoopbackConfig(server);
        config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
        account.script("user@example.org", makeToken("acct", nowSeconds() + 3600));
    }

    void TearDown() override
    {
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
    }

    /** The login reply of the service: a new Marivo token for that user. */
    void scriptLogin(const std::string& userName, bool anonymous, std::int64_t expirySeconds)
    {
        marivoToken = makeToken("marivo-user", expirySeconds);
        auto reply =
            jsonReply(201, "{\"username\":\"" + userName + "\",\"anon\":" + (anonymous ? "true" : "false") + "}");
        reply.headers.push_back({ "Authorization", "Bearer " + marivoToken });
        server.setReply("POST", "/v1/login_v2", reply);
    }

    std::shared_ptr<AutoLoginManager> start()
    {
        bridge = std::make_unique<Ferrox::test::FakeMarivoBridge>(config, account);
        auto manager = AutoLoginManager::getInstance(*bridge);
        manager->addActionListener(&listener);
        return manager;
    }

    void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    std::size_t numLogins() const
    {
        std::size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/v1/login_v2" ? 1 : 0;
        return count;
    }

    std::string sessionPath() const { return config.texts[Ferrox::MarivoClientConfig::sessionFilePath].toStdString(); }

    /** Signs in once and stores the file, then forgets the in-memory sessions as a restart would. */
    void signInAndRestart(bool anonymous)
    {
        scriptLogin("alice", anonymous, nowSeconds() + 3600);
        {
            auto manager = start();
            manager->removeActionListener(&listener);
        }
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
        server.setReply("POST", "/v1/login_v2", jsonReply(500, "{}"));
    }

    LoopbackHttpServer server;
    Ferrox::test::TemporaryFolder folder;
    Ferrox::test::FakeAccountSection account;
    Ferrox::MarivoClientConfig config;
    std::unique_ptr<Ferrox::test::FakeMarivoBridge> bridge;
    std::string marivoToken;
    UserIdListener listener;
};

TEST_F(AutoLoginManagerTest, FirstStartSignsInStoresASealedOwnerOnlyFileAndAnnounces)
{
    scriptLogin("alice", false, nowSeconds() + 3600);
    auto manager = start();
    deliverMessages();

    EXPECT_EQ(numLogins(), 1u);
    EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer " + account.getAccessToken().toStdString());
    EXPECT_EQ(Ferrox::getAccountSession().token.toStdString(), marivoToken);
    EXPECT_EQ(Ferrox::getAccountSession().extraText, "2.7.4 2025.12");
    EXPECT_EQ(Ferrox::getExchangeSession().userName, "alice");
    EXPECT_EQ(Ferrox::getLoggedUserId(), "marivo-user");
    EXPECT_EQ(Ferrox::getLoggedUserEmail(), "user@example.org");
    EXPECT_EQ(account.numListeners(), 1u);

    const auto sealed = readBytes(sessionPath());
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("user@example.org"), std::string::npos);
    EXPECT_EQ(sealed.find(marivoToken), std::string::npos);
    EXPECT_EQ(sealed.find(account.getPassword().toStdString()), std::string::npos);
    EXPECT_EQ(modeOf(sessionPath()), 0600);
    const auto keyStore = Ferrox::UserKeyStore::forCurrentUser();
    EXPECT_EQ(modeOf(keyStore.getFolder() + "/session.key"), 0600);
    EXPECT_EQ(modeOf(keyStore.getFolder()), 0700);

    const auto plain = Ferrox::SessionFile(sessionPath(), keyStore).read();
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, marivoToken + "|user@example.org|2.7.4 2025.12|alice|false");

    manager->removeActionListener(&listener);
    manager.reset();
    EXPECT_EQ(account.numListeners(), 0u);
}

TEST_F(AutoLoginManagerTest, RestartRestoresBothSessionsWithoutSigningIn)
{
    signInAndRestart(false);
    auto manager = start();
    EXPECT_EQ(numLogins(), 1u);
    EXPECT_EQ(Ferrox::getAccountSession().token.toStdString(), marivoToken);
    EXPECT_EQ(Ferrox::getExchangeSession().token.toStdString(), marivoToken);
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, AnonymousSignInRestoresOnlyTheAccountSession)
{
    signInAndRestart(true);
    const auto plain = Ferrox::SessionFile(sessionPath(), Ferrox::UserKeyStore::forCurrentUser()).read();
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(juce::String(*plain).endsWith("|true"));
    auto manager = start();
    EXPECT_EQ(Ferrox::getAccountSession().token.toStdString(), marivoToken);
    EXPECT_TRUE(Ferrox::getExchangeSession().token.isEmpty());
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, SignedOutAccountSectionClearsTheStoredSession)
{
    signInAndRestart(false);
    account.script("", "");
    auto manager = start();
    deliverMessages();
    EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
    EXPECT_FALSE(juce::File(sessionPath()).exists());
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, DamagedOrForeignFileReadsAsSignedOutAndIsReplaced)
{
    signInAndRestart(false);
    auto sealed = readBytes(sessionPath());
    sealed[sealed.size() / 2] = static_cast<char>(sealed[sealed.size() / 2] ^ 0x01);
    writeBytes(sessionPath(), sealed);
    EXPECT_FALSE(Ferrox::SessionFile(sessionPath(), Ferrox::UserKeyStore::forCurrentUser()).read().has_value());

    // With no readable session the manager signs in again; this sign-in fails, so nothing is signed in and the
    // damaged file is gone.
    auto manager = start();
    EXPECT_EQ(numLogins(), 2u);
    EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
    EXPECT_FALSE(juce::File(sessionPath()).exists());

    // The next successful sign-in stores a fresh, readable file.
    scriptLogin("alice", false, nowSeconds() + 3600);
    manager->refreshSession(false);
    EXPECT_TRUE(Ferrox::SessionFile(sessionPath(), Ferrox::UserKeyStore::forCurrentUser()).read().has_value());
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, StoredSessionWithStrayBytesIsNotRestored)
{
    server.setReply("POST", "/v1/login_v2", jsonReply(500, "{}"));
    const Ferrox::SessionFile file(sessionPath(), Ferrox::UserKeyStore::forCurrentUser());
    const auto token = makeToken("acct", nowSeconds() + 3600);
    for (const std::string& stored : { std::string("a\xAE"
                                                   "b\xAE"
                                                   "c|e@x|v|n|false"),
                                       token + "|e\xF2;;|v|n|false", token + "\x80|e@x|v|n|false" })
    {
        ASSERT_TRUE(file.write(stored));
        auto manager = start();
        EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
        EXPECT_TRUE(Ferrox::getExchangeSession().token.isEmpty());
        manager->removeActionListener(&listener);
    }
}

TEST_F(AutoLoginManagerTest, FileSealedUnderAnotherKeyDoesNotOpen)
{
    const Ferrox::test::TemporaryFolder otherKeys;
    const Ferrox::SessionFile mine(sessionPath(), Ferrox::UserKeyStore(folder.child("keys-a")));
    ASSERT_TRUE(mine.write("t|e|v|n|false"));
    EXPECT_EQ(mine.read().value_or(""), "t|e|v|n|false");
    EXPECT_FALSE(Ferrox::SessionFile(sessionPath(), Ferrox::UserKeyStore(otherKeys.child("keys"))).read().has_value());

    // Truncated, empty or of another version: nothing.
    const auto sealed = readBytes(sessionPath());
    for (const auto& damaged : { sealed.substr(0, 20), std::string(), "\x02" + sealed.substr(1) })
    {
        writeBytes(sessionPath(), damaged);
        EXPECT_FALSE(mine.read().has_value());
    }
}

TEST_F(AutoLoginManagerTest, SealingUsesAFreshNonceEachTime)
{
    const Ferrox::UserKeyStore::Key key {};
    const auto a = Ferrox::SessionCipher::seal(key, "same text");
    const auto b = Ferrox::SessionCipher::seal(key, "same text");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(Ferrox::SessionCipher::open(key, *a).value_or(""), "same text");
}

TEST_F(AutoLoginManagerTest, AnotherProductVersionSignsInAgain)
{
    signInAndRestart(false);
    scriptLogin("alice", false, nowSeconds() + 3600);
    config.texts.set(Ferrox::MarivoClientConfig::productVersion, "2.8.0 2026.02");
    auto manager = start();
    EXPECT_EQ(numLogins(), 2u);
    EXPECT_EQ(Ferrox::getAccountSession().extraText, "2.8.0 2026.02");
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, ExpiringTokenIsKeptAtStartAndRenewedByTheNextJob)
{
    scriptLogin("alice", false, nowSeconds() + 60);
    {
        auto first = start();
        first->removeActionListener(&listener);
    }
    Ferrox::getAccountSession().clear();
    auto manager = start();
    EXPECT_EQ(numLogins(), 1u);
    EXPECT_FALSE(Ferrox::getAccountSession().token.isEmpty());

    scriptLogin("alice", false, nowSeconds() + 3600);
    manager->refreshSession(false);
    EXPECT_EQ(numLogins(), 2u);
    EXPECT_EQ(Ferrox::getAccountSession().token.toStdString(), marivoToken);
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, TwoFieldFileRestoresWithoutUserNameAndSignsInAgain)
{
    ASSERT_TRUE(Ferrox::SessionFile(sessionPath(), Ferrox::UserKeyStore::forCurrentUser())
                    .write(makeToken("old", nowSeconds() + 3600) + "|user@example.org"));
    scriptLogin("alice", false, nowSeconds() + 3600);
    auto manager = start();
    EXPECT_EQ(numLogins(), 1u);
    EXPECT_EQ(Ferrox::getAccountSession().userName, "alice");
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, AccessTokenNearExpiryIsRenewedFirstAndAnUnverifiedDeviceStopsTheSignIn)
{
    scriptLogin("alice", false, nowSeconds() + 3600);
    account.script("user@example.org", makeToken("acct", nowSeconds() + 4 * 60));
    account.setRenewedToken(makeToken("acct", nowSeconds() + 3600).c_str());
    {
        auto manager = start();
        EXPECT_EQ(account.numChecks.load(), 1);
        EXPECT_EQ(account.numListeners(), 1u);
        EXPECT_EQ(numLogins(), 1u);
        EXPECT_EQ(server.requests().back().header("authorization"), "Bearer " + account.getAccessToken().toStdString());
        manager->removeActionListener(&listener);
    }

    Ferrox::getAccountSession().clear();
    juce::File(sessionPath()).deleteFile();
    account.script("user@example.org", makeToken("acct", nowSeconds() + 4 * 60));
    account.setVerificationPending(true);
    auto manager = start();
    EXPECT_EQ(account.numChecks.load(), 2);
    EXPECT_EQ(numLogins(), 1u);
    EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, SignOutNoticeClearsBothSessionsAndTheFileAndAnnounces)
{
    scriptLogin("alice", false, nowSeconds() + 3600);
    auto manager = start();
    ASSERT_FALSE(Ferrox::getExchangeSession().token.isEmpty());
    account.script("", "");
    account.notify(false);
    deliverMessages();
    EXPECT_EQ(listener.count, 1);
    EXPECT_TRUE(Ferrox::getExchangeSession().token.isEmpty());
    EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
    EXPECT_FALSE(juce::File(sessionPath()).exists());
    manager->removeActionListener(&listener);
}

TEST_F(AutoLoginManagerTest, OneInstanceWhileHeld)
{
    scriptLogin("alice", false, nowSeconds() + 3600);
    auto first = start();
    Ferrox::test::FakeAccountSection other;
    Ferrox::test::FakeMarivoBridge otherBridge(config, other);
    auto second = AutoLoginManager::getInstance(otherBridge);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(other.numListeners(), 0u);
    first->removeActionListener(&listener);
}

} // namespace
