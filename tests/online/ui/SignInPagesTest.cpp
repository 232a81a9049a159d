/*
 * Runs the sign-in page and the device verification page against a scripted account, so no online
 * service is needed. A fixture test puts its answers on `account`, builds a page with show(), acts
 * on the page's children by name and pumps the message loop until something can be observed.
 * Results come back as action messages in `recorder`, as a modal alert or as the state of the
 * controls. The page calls the account from a job while the test pumps, so the answers have to be
 * in place before the click. Addresses meant for the browser are caught in `opened`.
 */
#include "../FakeAccountSection.h"
#include "ScreenshotSupport.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrowserLauncher.h"
#include "online/ui/AccountVerificationComponent.h"
#include "online/ui/LoginComponent.h"
#include "online/ui/OnlineUiSettings.h"
#include "support/ModalAlertDriver.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Opaque red as ARGB, the outline colour expected on a field whose input is refused.
constexpr juce::uint32 red = 0xffff0000;

/** An account section whose sign-in and verification answers are scripted; records what it was given. */
class ScriptedAccount : public FakeAccountSection
{
public:
    // An empty return value stands for success. `verified` is filled in whether or not an error is
    // returned, so a test can script both independently.
    juce::String signIn(const juce::String& email, const juce::String& password, bool& verified) override
    {
        // The wait comes before the lock is taken, so a held sign-in does not block the other
        // calls that need `lock`.
        if (holdSignIn)
            signInReleased.wait();
        const std::lock_guard guard(lock);
        receivedEmail = email;
        receivedPassword = password;
        ++signIns;
        verified = deviceVerified;
        return signInError;
    }
    // Keeps the flag it was called with, so a test can tell which kind of check the page asked
    // for. An empty result means the credentials are accepted.
    juce::String checkCredentials(bool requireVerified) override
    {
        const std::lock_guard guard(lock);
        ++checks;
        lastRequireVerified = requireVerified;
        return credentialError;
    }
    juce::String verifyDevice(const juce::String& code) override
    {
        const std::lock_guard guard(lock);
        receivedCode = code;
        return verifyError;
    }
    // Read without `lock`, which is why `pending` is atomic.
    bool isVerificationPending() override { return pending; }

    // Guards the strings and plain flags while a job uses them. Tests read the received values
    // without it, after a message or the end of the page has shown that the job is done.
    std::mutex lock;
    juce::String receivedEmail, receivedPassword, receivedCode;
    juce::String signInError, credentialError, verifyError;
    bool deviceVerified = true;
    std::atomic<bool> pending { false };
    // When set, a sign-in waits for `signInReleased`, so a test sees the page while the job runs.
    std::atomic<bool> holdSignIn { false };
    // Constructed as a manual-reset event: once signalled it stays signalled, so it makes no
    // difference whether the signal or the wait comes first.
    juce::WaitableEvent signInReleased { true };
    // A sign-in is counted after its wait, so one that is still held does not show up here yet.
    std::atomic<int> signIns { 0 }, checks { 0 };
    // Starts as true so that a test expecting false passes only if checkCredentials() has really
    // overwritten it.
    bool lastRequireVerified = true;
};

// Appends messages in order of arrival and keeps duplicates, so tests can check both their number
// and their sequence.
struct MessageRecorder : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

// Searches direct children only. A child with the right name but another type is skipped and the
// search goes on. It throws instead of returning null, so a missing child fails the test with its
// name in the text. The reference is valid only as long as the parent keeps that child.
template <typename Type>
Type& child(juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            if (auto* typed = dynamic_cast<Type*>(c))
                return *typed;
    throw std::runtime_error(("no child " + name).toStdString());
}

class SignInPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set on the host before a page is added, because a JUCE component without its own look
        // and feel takes the one of its parent.
        host.setLookAndFeel(&lookAndFeel);
        putOnDesktop(host, 600, 500);
        // setOpener() hands back the opener it replaces, which TearDown() puts back.
        previousOpener = BrowserLauncher::setOpener(
            [this](const juce::URL& url)
            {
                // `true` keeps the query parameters in the text, so tests compare the complete
                // address.
                opened.add(url.toString(true));
                return true;
            });
    }
    void TearDown() override
    {
        // A test that stops early can leave an alert open. Closing until none is found keeps it
        // from reaching the next test.
        while (findModalAlert() != nullptr)
            (void)answerModalAlert(0);
        // The installed lambda captures this fixture, so it must be gone before the fixture is.
        BrowserLauncher::setOpener(previousOpener);
        // Delivers what is still queued while the host has its look and feel.
        pumpMessagesFor(10);
        host.setLookAndFeel(nullptr);
    }

    // Script the account first if the page is to pick up its data when shown. The caller owns the
    // page, and a page held in a local variable is destroyed before TearDown() runs, while
    // `account` and `recorder` still exist.
    template <typename Page>
    std::unique_ptr<Page> show()
    {
        auto page = std::make_unique<Page>(account);
        host.addAndMakeVisible(*page);
        page->addActionListener(&recorder);
        return page;
    }

    // Declared ahead of `host`, so it is destroyed after it.
    BrevantLookAndFeel lookAndFeel;
    juce::Component host;
    ScriptedAccount account;
    MessageRecorder recorder;
    juce::StringArray opened;
    BrowserLauncher::Opener previousOpener;
};

struct EmailRow
{
    const char* name;
    const char* email;
    bool accepted;
};

// isAcceptableEmail() is static, so these cases need neither a page nor the message loop.
class EmailCheckTest : public ::testing::TestWithParam<EmailRow>
{
};

TEST_P(EmailCheckTest, TestsTheAddressAsTyped)
{
    EXPECT_EQ(LoginComponent::isAcceptableEmail(GetParam().email), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, EmailCheckTest,
                         ::testing::Values(EmailRow { "Plain", "user@example.org", true },
                                           EmailRow { "Capitals", "User@Example.ORG", true },
                                           EmailRow { "LeadingBlank", " user@example.org", false },
                                           EmailRow { "TrailingBlank", "user@example.org ", false },
                                           EmailRow { "TwoDotsAfterAt", "user@mail.example.co", true },
                                           EmailRow { "NoDotAfterAt", "user@example", false },
                                           EmailRow { "OnlyDotRightAfterAt", "user@.org", false },
                                           EmailRow { "NoAt", "user.example.org", false },
                                           EmailRow { "Empty", "", false }),
                         rowName);

TEST_F(SignInPagesTest, LoginPageLaysOutItsChildrenAndSpinner)
{
    auto page = show<LoginComponent>();
    EXPECT_EQ(page->getName(), "LoginComponent");
    EXPECT_EQ(page->getBounds().getWidth(), 480);
    EXPECT_EQ(page->getHeight(), 360);
    // Fields and button are centred in the 480 wide page: (480 - 208) / 2 = 136 for the fields and
    // (480 - 128) / 2 = 176 for the button.
    const std::pair<const char*, juce::Rectangle<int>> expected[] = {
        { "labelTitle", { 8, 8, 464, 40 } },           { "labelInstructions", { 8, 56, 464, 32 } },
        { "labelEmailAddress", { 136, 96, 150, 24 } }, { "textEditorEmail", { 136, 120, 208, 32 } },
        { "labelPassword", { 136, 152, 150, 24 } },    { "textEditorPassword", { 136, 176, 208, 32 } },
        { "buttonLogin", { 176, 232, 128, 32 } },
    };
    for (const auto& [name, bounds] : expected)
        EXPECT_EQ(child<juce::Component>(*page, name).getBounds(), bounds) << name;
    EXPECT_EQ(page->getForgottenPasswordLink().getBounds(), juce::Rectangle<int>(136, 280, 206, 20));
    EXPECT_EQ(page->getCreateAccountLink().getBounds(), juce::Rectangle<int>(136, 304, 206, 20));
    // The spinner sits inside the button. The button spans x 176 to 304 with its middle at y 248,
    // and the 16 wide spinner covers x 280 to 296, which leaves 8 pixels to the button's right
    // edge.
    EXPECT_EQ(page->getSpinner().getBounds().getCentre(), juce::Point<int>(288, 248));
    EXPECT_EQ(page->getSpinner().getWidth(), 16);
    EXPECT_FALSE(page->getSpinner().isVisible());
    EXPECT_EQ(child<juce::Label>(*page, "labelTitle").getText(), "Access your account");
    EXPECT_EQ(child<juce::TextEditor>(*page, "textEditorPassword").getPasswordCharacter(), (juce::juce_wchar)0x2022);
    EXPECT_FALSE(child<juce::TextEditor>(*page, "textEditorPassword").isPopupMenuEnabled());
    EXPECT_FLOAT_EQ(child<juce::TextEditor>(*page, "textEditorEmail").getFont().getHeight(), 16.0f);
    saveScreenshot(*page, "LoginComponent");
}

TEST_F(SignInPagesTest, VerificationPageLaysOutItsChildrenAndSpinner)
{
    auto page = show<AccountVerificationComponent>();
    EXPECT_EQ(page->getName(), "AccountVerificationComponent");
    const std::pair<const char*, juce::Rectangle<int>> expected[] = {
        { "labelTitle", { 8, 8, 464, 40 } },
        { "labelInstructions", { 24, 56, 432, 128 } },
        { "labelVerificationCode", { 136, 192, 150, 24 } },
        { "textEditorVerificationCode", { 136, 216, 208, 32 } },
        { "labelVerificationCodeFormat", { 136, 248, 208, 24 } },
        { "buttonVerify", { 176, 280, 128, 32 } },
    };
    for (const auto& [name, bounds] : expected)
        EXPECT_EQ(child<juce::Component>(*page, name).getBounds(), bounds) << name;
    // Same placement as on the sign-in page: 48 pixels right of the button's centre, which is
    // (240, 296) here.
    EXPECT_EQ(page->getSpinner().getBounds().getCentre(), juce::Point<int>(288, 296));
    EXPECT_TRUE(child<juce::Label>(*page, "labelInstructions").getText().contains("click \"Verify\" to register"));
    saveScreenshot(*page, "AccountVerificationComponent");
}

TEST_F(SignInPagesTest, AnEmptyPasswordTurnsOnlyItsFieldRed)
{
    auto page = show<LoginComponent>();
    auto& email = child<juce::TextEditor>(*page, "textEditorEmail");
    auto& password = child<juce::TextEditor>(*page, "textEditorPassword");
    email.setText("user@example.org");
    password.setText({});
    EXPECT_FALSE(page->validateInputs());
    // JUCE draws a focused editor with a different outline colour, so both have to turn red for
    // the mark to show with and without focus.
    EXPECT_EQ(password.findColour(juce::TextEditor::outlineColourId), juce::Colour(red));
    EXPECT_EQ(password.findColour(juce::TextEditor::focusedOutlineColourId), juce::Colour(red));
    EXPECT_NE(email.findColour(juce::TextEditor::outlineColourId), juce::Colour(red));

    // The faults are swapped: the address is now the bad one, so the red left on the password by
    // the first check has to disappear.
    email.setText("user@example");
    password.setText("secret");
    EXPECT_FALSE(page->validateInputs());
    EXPECT_EQ(email.findColour(juce::TextEditor::outlineColourId), juce::Colour(red));
    EXPECT_EQ(password.findColour(juce::TextEditor::outlineColourId),
              lookAndFeel.findColour(juce::TextEditor::outlineColourId))
        << "reset at the next check";
    // The address is still invalid, so this call must stop at the validation.
    page->validateAndAttemptLogin();
    // That no sign-in happens can only be seen by giving a wrongly started job time to reach the
    // account.
    pumpMessagesFor(400);
    EXPECT_EQ(account.signIns, 0);
}

TEST_F(SignInPagesTest, SignInLowerCasesTheAddressAndReportsTheOutcome)
{
    for (const bool verified : { true, false })
    {
        // The recorder is shared by both rounds, and the wait below expects exactly one message.
        recorder.messages.clear();
        account.deviceVerified = verified;
        // Each round needs a new page, because the fields stay disabled after a completed sign-in.
        auto page = show<LoginComponent>();
        child<juce::TextEditor>(*page, "textEditorEmail").setText("User@Example.ORG");
        child<juce::TextEditor>(*page, "textEditorPassword").setText("secret");
        // triggerClick() only posts the click. It takes effect once the loop is pumped.
        child<juce::Button>(*page, "buttonLogin").triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return page->getSpinner().isVisible(); }));
        EXPECT_FALSE(child<juce::Button>(*page, "buttonLogin").isEnabled());
        ASSERT_TRUE(pumpMessagesUntil([&] { return recorder.messages.size() == 1; }));
        EXPECT_EQ(recorder.messages[0], verified ? "LoginSucceeded" : "LoginRequiresVerification");
        EXPECT_FALSE(page->getSpinner().isVisible());
        EXPECT_FALSE(child<juce::TextEditor>(*page, "textEditorEmail").isEnabled()) << "stays disabled when done";
        // Only the address is changed on its way to the account. The password arrives as typed.
        EXPECT_EQ(account.receivedEmail, "user@example.org");
        EXPECT_EQ(account.receivedPassword, "secret");
    }
}

TEST_F(SignInPagesTest, ASignInErrorShowsAnAlertAndReturnsToIdle)
{
    account.signInError = "Wrong e-mail or password.";
    auto page = show<LoginComponent>();
    child<juce::TextEditor>(*page, "textEditorEmail").setText("user@example.org");
    child<juce::TextEditor>(*page, "textEditorPassword").setText("secret");
    // Calls the return-key handler directly, which must start the same sign-in as the button.
    child<juce::TextEditor>(*page, "textEditorPassword").onReturnKey();
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "Wrong e-mail or password.");
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(alert->buttons, juce::StringArray { "Close" });
    EXPECT_EQ(findModalAlert()->getParentComponent(), page.get());
    EXPECT_TRUE(child<juce::Button>(*page, "buttonLogin").isEnabled());
    EXPECT_FALSE(page->getSpinner().isVisible());
    // `deviceVerified` is still true here, so this also shows that an error wins over the verified
    // flag.
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(SignInPagesTest, ShowingThePageAgainRefillsAndEnablesIt)
{
    // Has to precede show(), because the fields are expected to be filled as soon as the page is
    // up.
    account.script("me@example.org", {});
    auto page = show<LoginComponent>();
    EXPECT_EQ(child<juce::TextEditor>(*page, "textEditorEmail").getText(), "me@example.org");
    EXPECT_EQ(child<juce::TextEditor>(*page, "textEditorPassword").getText(), account.getPassword());
    child<juce::Button>(*page, "buttonLogin").triggerClick();
    // A finished sign-in leaves the page disabled, which gives the later check for an enabled
    // button its meaning.
    ASSERT_TRUE(pumpMessagesUntil([&] { return recorder.messages.size() == 1; }));
    // `false` suppresses the change notification. The typed text must give way to the account's
    // address on the next showing.
    child<juce::TextEditor>(*page, "textEditorEmail").setText("typed@example.org", false);
    page->setVisible(false);
    page->setVisible(true);
    EXPECT_TRUE(child<juce::Button>(*page, "buttonLogin").isEnabled());
    EXPECT_EQ(child<juce::TextEditor>(*page, "textEditorEmail").getText(), "me@example.org");
}

TEST_F(SignInPagesTest, ClosingThePageDuringSignInDropsTheOutcome)
{
    account.signInError = "Should never be shown";
    // Keeps the job inside signIn() until the spinner has been seen.
    account.holdSignIn = true;
    auto page = show<LoginComponent>();
    child<juce::TextEditor>(*page, "textEditorEmail").setText("user@example.org");
    child<juce::TextEditor>(*page, "textEditorPassword").setText("secret");
    page->validateAndAttemptLogin();
    // The result is stored and asserted after the signal. Asserting at once could leave the test
    // with the job still blocked, and destroying the page would then wait for it without end.
    const bool spinning = pumpMessagesUntil([&] { return page->getSpinner().isVisible(); });
    account.signInReleased.signal();
    ASSERT_TRUE(spinning);
    page.reset(); // waits for the running job, whose outcome is still to be delivered
    // Shows that the sign-in ran through, so the missing alert is not due to a job that did
    // nothing.
    EXPECT_EQ(account.signIns, 1);
    // Gives the queued outcome its chance to arrive after the page is gone.
    pumpMessagesFor(100);
    EXPECT_EQ(findModalAlert(), nullptr);
}

TEST_F(SignInPagesTest, LinksOpenTheAccountPagesInTheBrowser)
{
    // The address ends in a slash, and the results show that it is not doubled when the path is
    // appended. In the first one the slash inside the query value is escaped, while the fragment
    // follows unescaped.
    OnlineUiSettings::setAccountPagesAddress("https://account.example.org/");
    auto page = show<LoginComponent>();
    page->getForgottenPasswordLink().triggerClick();
    page->getCreateAccountLink().triggerClick();
    pumpMessagesFor(20);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], "https://account.example.org/account/login?return_url=%2Faccount#recover");
    EXPECT_EQ(opened[1], "https://account.example.org/account/register");
}

struct CodeRow
{
    const char* name;
    const char* code;
    // Whether the code is expected to pass the length check and reach the account.
    bool starts;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class VerificationCodeTest : public SignInPagesTest, public ::testing::WithParamInterface<CodeRow>
{
};

TEST_P(VerificationCodeTest, OnlySixCharactersStartTheCheck)
{
    auto page = show<AccountVerificationComponent>();
    auto& field = child<juce::TextEditor>(*page, "textEditorVerificationCode");
    field.setText(GetParam().code);
    child<juce::Button>(*page, "buttonVerify").triggerClick();
    pumpMessagesFor(30);
    // An accepted code gives a white outline, a refused one a red outline.
    EXPECT_EQ(field.findColour(juce::TextEditor::outlineColourId),
              GetParam().starts ? juce::Colours::white : juce::Colour(red));
    if (GetParam().starts)
    {
        // With no errors scripted, a started check sends three messages: blocking started,
        // succeeded, blocking ended.
        ASSERT_TRUE(pumpMessagesUntil([&] { return recorder.messages.size() == 3; }));
        EXPECT_EQ(account.checks, 1);
        // The page must not ask for a verified device here, since verification is what it is about
        // to do.
        EXPECT_FALSE(account.lastRequireVerified);
        EXPECT_EQ(account.receivedCode, juce::String(GetParam().code).trim());
    }
    else
    {
        // Time for a wrongly started check to show itself before its absence is asserted.
        pumpMessagesFor(400);
        EXPECT_TRUE(recorder.messages.isEmpty());
        EXPECT_EQ(account.checks, 0);
    }
}

// Five and seven characters enclose the accepted length. The two six-character rows show that
// letters and digits are equally accepted.
INSTANTIATE_TEST_SUITE_P(Table, VerificationCodeTest,
                         ::testing::Values(CodeRow { "Five", "abcde", false }, CodeRow { "Seven", "abcdefg", false },
                                           CodeRow { "Empty", "", false }, CodeRow { "SixLetters", "abcdef", true },
                                           CodeRow { "SixDigits", "123456", true }),
                         rowName);

// The first three values after the name are scripted into the account, the rest is what the page
// must do with them. `messages` is the complete sequence, so an extra message fails the test too.
struct OutcomeRow
{
    const char* name;
    const char* credentialError;
    const char* verifyError;
    bool pending;
    std::vector<const char*> messages;
    const char* alertMessage; // null: none
};

class VerificationOutcomeTest : public SignInPagesTest, public ::testing::WithParamInterface<OutcomeRow>
{
};

TEST_P(VerificationOutcomeTest, SendsItsMessagesInOrder)
{
    const auto& row = GetParam();
    account.credentialError = row.credentialError;
    account.verifyError = row.verifyError;
    account.pending = row.pending;
    auto page = show<AccountVerificationComponent>();
    child<juce::TextEditor>(*page, "textEditorVerificationCode").setText("abcdef");
    child<juce::Button>(*page, "buttonVerify").triggerClick();
    // The blocking-ended message is the last one in each row, so its arrival marks the end of the
    // sequence.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return recorder.messages.contains(AccountVerificationComponent::blockingEndedMessage); }));
    // A stray message after the last one would arrive now and break the comparison.
    pumpMessagesFor(30);
    juce::StringArray expected;
    for (const auto* message : row.messages)
        expected.add(message);
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(account.receivedCode, "abcdef") << "both calls are made";
    if (row.alertMessage == nullptr)
    {
        EXPECT_EQ(findModalAlert(), nullptr);
        // After a success the page stays disabled. After an error it goes back to idle, as checked
        // at the end.
        EXPECT_FALSE(child<juce::Button>(*page, "buttonVerify").isEnabled());
        return;
    }
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, row.alertMessage);
    EXPECT_EQ(alert->buttons, juce::StringArray { "Close" });
    EXPECT_TRUE(child<juce::Button>(*page, "buttonVerify").isEnabled());
}

// With `pending` true, a refused code sends no result message between start and end, and the alert
// shows the verification error. In the last row both calls fail and nothing is pending: the page
// reports the expired session, and the alert shows the credential error, not "Wrong code".
INSTANTIATE_TEST_SUITE_P(
    Table, VerificationOutcomeTest,
    ::testing::Values(OutcomeRow { "Accepted",
                                   "",
                                   "",
                                   false,
                                   { "CommonActionMessageBlockingProcessStarted", "VerificationSucceeded",
                                     "CommonActionMessageBlockingProcessEnded" },
                                   nullptr },
                      OutcomeRow {
                          "RefusedWhilePending",
                          "",
                          "Wrong code",
                          true,
                          { "CommonActionMessageBlockingProcessStarted", "CommonActionMessageBlockingProcessEnded" },
                          "Wrong code" },
                      OutcomeRow { "RefusedAndExpired",
                                   "Session expired",
                                   "Wrong code",
                                   false,
                                   { "CommonActionMessageBlockingProcessStarted", "VerificationSessionExpired",
                                     "CommonActionMessageBlockingProcessEnded" },
                                   "Session expired" }),
    rowName);

} // namespace
