#include "OnlineUiFixtures.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

enum class Session
{
    valid,
    expiresInTwoMinutes,
    emptyEmail,
    none
};

struct GateRow
{
    const char* name;
    Session session;
    bool signedInAccount;
    bool credentialsWork;
    int loginStatus;
    bool allowSignUp;
    // expectations
    bool actionRunsAtOnce;
    bool actionRunsLater;
    const char* alertMessage; // null: no alert
    bool signUpStarted;
    int loginRequests;
};

class EnsureUserIsLoggedTest : public ::testing::TestWithParam<GateRow>, protected OnlineUiFixture
{
};

TEST_P(EnsureUserIsLoggedTest, RunsTheActionOrExplainsWhyNot)
{
    const auto& row = GetParam();
    if (!row.signedInAccount)
        account.script({}, {});
    if (!row.credentialsWork)
        account.setRenewedToken({});
    scriptLogin(row.loginStatus);
    auto& mm = makeManager();
    const auto requestsBefore = server.getNumRequests();
    switch (row.session)
    {
        case Session::valid:
            fillExchangeSession(10);
            break;
        case Session::expiresInTwoMinutes:
            fillExchangeSession(2);
            break;
        case Session::emptyEmail:
            fillExchangeSession(60, {});
            break;
        case Session::none:
            break;
    }

    juce::Component view;
    editor->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 300);
    int actions = 0;
    bool signUp = false;
    mm.setSignUpStarter(
        [&](juce::Component& c, std::function<void()> continuation)
        {
            EXPECT_EQ(&c, &view);
            EXPECT_TRUE(continuation != nullptr);
            signUp = true;
        });

    int refusals = 0;
    mm.ensureUserIsLogged(
        view, [&] { ++actions; }, row.allowSignUp, [&] { ++refusals; });
    EXPECT_EQ(actions, row.actionRunsAtOnce ? 1 : 0) << "before returning";

    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 10000);
    pumpMessagesFor(30);
    EXPECT_EQ(actions, row.actionRunsAtOnce || row.actionRunsLater ? 1 : 0);
    // The caller hears of every end without the action, so that it does not wait for good.
    EXPECT_EQ(refusals, actions == 0 && !row.signUpStarted ? 1 : 0);
    EXPECT_EQ(signUp, row.signUpStarted);
    EXPECT_EQ(server.getNumRequests() - requestsBefore, row.loginRequests);

    auto* alert = findModalAlert();
    if (row.alertMessage == nullptr)
    {
        EXPECT_EQ(alert, nullptr);
        return;
    }
    ASSERT_NE(alert, nullptr);
    const auto contents = readAlert(*alert);
    EXPECT_EQ(contents.title, "Error");
    EXPECT_EQ(contents.message, row.alertMessage);
    EXPECT_EQ(contents.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(contents.buttons, juce::StringArray { "OK" });
    EXPECT_EQ(alert->getParentComponent(), editor.get());
    EXPECT_TRUE(answerModalAlert(0));
}

// Rows: name, session, account, credentials, login status, sign-up allowed, | at once, later, alert, sign-up,
// login requests.
INSTANTIATE_TEST_SUITE_P(
    Table, EnsureUserIsLoggedTest,
    ::testing::Values(
        GateRow { "ValidSession", Session::valid, true, true, 201, true, true, false, nullptr, false, 0 },
        GateRow { "TwoMinutesLeftSignsIn", Session::expiresInTwoMinutes, true, true, 201, true, false, true, nullptr,
                  false, 1 },
        GateRow { "EmptyEmailSignsIn", Session::emptyEmail, true, true, 201, false, false, true, nullptr, false, 1 },
        GateRow { "NoAccount", Session::none, false, true, 201, true, false, false,
                  "Please log-in through the account section first.", false, 0 },
        GateRow { "CredentialCheckFails", Session::none, true, false, 201, true, false, false, "Sign-in failed", false,
                  0 },
        GateRow { "UnknownUserStartsSignUp", Session::none, true, true, 404, true, false, false, nullptr, true, 1 },
        GateRow { "UnknownUserWithoutSignUp", Session::none, true, true, 404, false, false, false, nullptr, false, 1 },
        GateRow { "ServerError", Session::none, true, true, 500, true, false, false, "Unexpected error occurred.",
                  false, 1 }),
    rowName);

class MarivoManagerTest : public ::testing::Test, protected OnlineUiFixture
{
};

TEST_F(MarivoManagerTest, SignInOfADeletedViewFillsTheSessionButRunsNothing)
{
    auto reply = jsonReply(201, "{\"username\":\"player\"}");
    reply.headers.push_back({ "Authorization", "Bearer " + makeToken("user-1", nowSeconds() + 3600) });
    reply.delayMs = 300;
    server.setReply("POST", "/v1/login", reply);
    auto& mm = makeManager();

    auto view = std::make_unique<juce::Component>();
    editor->addAndMakeVisible(*view);
    view->setBounds(0, 0, 400, 300);
    bool ran = false;
    mm.ensureUserIsLogged(
        *view, [&] { ran = true; }, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return view->getNumChildComponents() > 0; })) << "Authenticating";
    view.reset();

    ASSERT_TRUE(
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 10000));
    pumpMessagesFor(30);
    EXPECT_FALSE(ran);
    EXPECT_EQ(findModalAlert(), nullptr);
    const std::lock_guard guard(getExchangeSession().lock);
    EXPECT_EQ(getExchangeSession().userId, "user-1");
    EXPECT_EQ(getExchangeSession().email, "user@example.org");
    EXPECT_EQ(getExchangeSession().userName, "player");
}

TEST_F(MarivoManagerTest, TheProgressWindowIsTitledAuthenticating)
{
    auto reply = jsonReply(404, "{}");
    reply.delayMs = 300;
    server.setReply("POST", "/v1/login", reply);
    auto& mm = makeManager();
    mm.ensureUserIsLogged(
        *editor, [] {}, false);
    ASSERT_TRUE(pumpMessagesUntil([] { return findModalAlert() != nullptr; }));
    EXPECT_EQ(findModalAlert()->getName(), "Authenticating");
}

TEST_F(MarivoManagerTest, TwoManagersShareOneImageCacheUntilBothAreGone)
{
    auto first = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
    auto second = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
    EXPECT_EQ(first->mImageCache, second->mImageCache);
    std::weak_ptr<online::ProfileImageCache> shared = first->mImageCache;
    first.reset();
    EXPECT_FALSE(shared.expired());
    second.reset();
    EXPECT_TRUE(shared.expired());
    auto third = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
    EXPECT_NE(third->mImageCache, nullptr);
    EXPECT_EQ(third->mAccount, &account);
}

TEST_F(MarivoManagerTest, ReportHandlerIsFetchedOnceAndKept)
{
    auto& mm = makeManager();
    EXPECT_EQ(mm.mReportHandler, nullptr);
    const auto handler = mm.getExtendedReportHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(mm.getExtendedReportHandler(), handler);
}

struct NameRow
{
    const char* name;
    const char* exchangeName;
    const char* accountName;
    const char* expected;
};

class LoggedUserNameTest : public ::testing::TestWithParam<NameRow>
{
protected:
    void TearDown() override
    {
        getAccountSession().clear();
        getExchangeSession().clear();
    }
};

TEST_P(LoggedUserNameTest, SkipsEmptyNamesAndNamesWithHash)
{
    const auto& row = GetParam();
    {
        const std::lock_guard a(getExchangeSession().lock);
        getExchangeSession().userName = row.exchangeName;
    }
    {
        const std::lock_guard b(getAccountSession().lock);
        getAccountSession().userName = row.accountName;
    }
    EXPECT_EQ(getLoggedUserName(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LoggedUserNameTest,
                         ::testing::Values(NameRow { "ExchangeName", "ana", "bob", "ana" },
                                           NameRow { "HashInExchangeName", "ana#12", "bob", "bob" },
                                           NameRow { "EmptyExchangeName", "", "bob", "bob" },
                                           NameRow { "BothWithHash", "a#1", "b#2", "" },
                                           NameRow { "BothEmpty", "", "", "" }),
                         rowName);

} // namespace
