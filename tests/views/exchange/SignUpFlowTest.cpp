/*
 * Drives the sign-up and monetization flows of the manager against a scripted server by clicking
 * the real forms and alerts. A test scripts the replies, starts a flow with a completion callback,
 * waits for each window by pumping messages and answers it. The callback's flag and the requests
 * the server received then tell which path was taken. Since the flows are asynchronous, a reply
 * has to be scripted before the click that leads to its request, and a window has to be awaited
 * before its widgets are touched. Web pages are recorded by a replaced launcher instead of being
 * opened.
 */
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "editor/BrowserLauncher.h"
#include "views/exchange/ExchangeViewsImpl.h"
#include "views/exchange/MonetizationSignupPopup.h"
#include "views/exchange/MonetizationTermsPopup.h"
#include "views/exchange/UserProfileEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Looks through the direct children of the alert, where JUCE puts custom components, and returns
// the first of the wanted type. A null alert gives null, so the result of findModalAlert() can be
// passed in while no window is up yet.
template <typename Type>
Type* findCustom(juce::AlertWindow* alert)
{
    if (alert == nullptr)
        return nullptr;
    for (auto* child : alert->getChildren())
        if (auto* typed = dynamic_cast<Type*>(child))
            return typed;
    return nullptr;
}

class SignUpFlowTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        ExchangeViewsImpl::install();
        makeManager();
        // The lambda captures this, so it must not stay installed after the test; the former
        // opener is kept for TearDown() to put back.
        previousOpener = BrowserLauncher::setOpener(
            [this](const juce::URL& url)
            {
                // Passing true keeps the query parameters in the text, so the entry can be
                // compared with the whole address the server sent.
                opened.add(url.toString(true));
                return true;
            });
        view = std::make_unique<juce::Component>();
        editor->addAndMakeVisible(*view);
        view->setBounds(0, 0, 600, 500);
    }
    void TearDown() override { BrowserLauncher::setOpener(previousOpener); }

    // Sets the answer to a registration. Status 201 gives a body with the user name plus an
    // Authorization header whose token names user-9 and expires in an hour. Another status gives a
    // body with the detail text, for example 409 with "Username already taken". The detail is
    // pasted into the JSON unescaped, so it must not contain quotes or backslashes.
    void scriptRegistration(int status, const std::string& detail = {})
    {
        auto reply = jsonReply(status, status == 201 ? "{\"username\":\"newbie\"}" : "{\"detail\":\"" + detail + "\"}");
        if (status == 201)
            reply.headers.push_back({ "Authorization", "Bearer " + makeToken("user-9", nowSeconds() + 3600) });
        server.setReply("POST", "/v1/register", reply);
    }

    // An empty argument leaves accumulation_status out of the body altogether, which gives a user
    // without an earnings status; "eligible" adds the field with that value.
    void scriptUser(const std::string& earnings)
    {
        server.setReply(
            "GET", "/v1/user_info",
            jsonReply(200, "{\"name\":\"newbie\",\"bio\":\"\",\"image\":\"\",\"image_url\":\"\"" +
                               (earnings.empty() ? std::string() : ",\"accumulation_status\":\"" + earnings + "\"") +
                               "}"));
    }

    /** Waits for the sign-up form to be the modal window. */
    RegisterWindow* waitForForm()
    {
        // A non-null mSignUpAlert is not enough: the form also exists while an error alert is in
        // front of it. It has to be the modal window and visible before a test may use it. After 8
        // seconds the result is null, so callers assert on it first.
        if (!pumpMessagesUntil(
                [&]
                {
                    return manager->mSignUpAlert != nullptr && findModalAlert() == manager->mSignUpAlert.get() &&
                           manager->mSignUpAlert->isVisible();
                },
                8000))
            return nullptr;
        return manager->mRegisterWindow.get();
    }

    // Checks an alert that has a single button, then dismisses it. The ASSERT macros return from
    // this helper alone, so after a failure here the calling test still goes on.
    void expectAlert(const juce::String& title, const juce::String& message, const juce::String& button)
    {
        const auto alert = waitForModalAlert(8000);
        ASSERT_TRUE(alert.has_value()) << "expected " << message;
        EXPECT_EQ(alert->title, title);
        EXPECT_EQ(alert->message, message);
        EXPECT_EQ(alert->buttons, juce::StringArray { button });
        ASSERT_TRUE(answerModalAlert(0));
    }

    // Polls until the modal alert holds a component of the given type, and returns null after 8
    // seconds. Matching on the type lets the wait pass over an earlier alert that is still modal
    // when the click has just been made.
    template <typename Type>
    Type* waitForCustomAlert()
    {
        Type* found = nullptr;
        pumpMessagesUntil(
            [&]
            {
                found = findCustom<Type>(findModalAlert());
                return found != nullptr;
            },
            8000);
        return found;
    }

    // Parent handed to the flows. It is a child of the editor and is destroyed before it, because
    // members of this class go before those of the base fixture.
    std::unique_ptr<juce::Component> view;
    BrowserLauncher::Opener previousOpener;
    juce::StringArray opened;
};

// The constructor alone has to size the form and place its children; no manager or parent takes
// part. The buttons are centred with truncation: (350 - 191) / 2 = 79.5 gives x = 79.
TEST(RegisterWindowTest, LaysOutItsFormAtItsOwnSize)
{
    RegisterWindow form;
    EXPECT_EQ(form.getWidth(), 350);
    EXPECT_EQ(form.getHeight(), 340);
    EXPECT_EQ(form.mTitleLabel.getBounds(), juce::Rectangle<int>(20, 5, 309, 13));
    EXPECT_EQ(form.mSubtitleLabel.getBounds(), juce::Rectangle<int>(20, 28, 309, 40));
    EXPECT_EQ(form.mHintLabel.getBounds(), juce::Rectangle<int>(20, 101, 309, 13));
    EXPECT_EQ(form.mUsernameEditor.getBounds(), juce::Rectangle<int>(20, 116, 309, 40));
    EXPECT_EQ(form.mInfoLabel.getBounds(), juce::Rectangle<int>(20, 158, 309, 13));
    EXPECT_EQ(form.mSaveButton.getBounds(), juce::Rectangle<int>(79, 215, 191, 40));
    EXPECT_EQ(form.mCancelButton.getBounds(), juce::Rectangle<int>(79, 263, 191, 40));
    EXPECT_EQ(form.mUsernameEditor.getTextToShowWhenEmpty(), "Create username");
    saveScreenshot(form, "RegisterWindow");
}

// The prefix already ends with a space, so an error text is appended as it stands, and an empty
// one is replaced by the general advice.
TEST(EarningsTextTest, AnEmptyErrorAsksToTryLater)
{
    EXPECT_EQ(MarivoManager::describeFailure("Failed to load Terms of Service. ", {}),
              "Failed to load Terms of Service. Please try again later.");
    EXPECT_EQ(MarivoManager::describeFailure("Failed to enable monetization. ", "Server down"),
              "Failed to enable monetization. Server down");
}

TEST_F(SignUpFlowTest, ANewUserRegistersEditsTheProfileAndTheActionRuns)
{
    // A 404 from the login means there is no such user yet, and this is what makes
    // ensureUserIsLogged() bring up the form instead of running the action.
    scriptLogin(404);
    bool ran = false;
    manager->ensureUserIsLogged(
        *view, [&] { ran = true; }, true);
    auto* form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(manager->mSignUpAlert->getParentComponent(), editor.get()) << "no Discover page: the editor";

    // triggerClick() posts the click to the message queue, so nothing happens until the next wait
    // pumps messages.
    form->mSaveButton.triggerClick(); // empty name
    expectAlert("Error", "Please enter user name", "OK");
    // The form becomes modal again after the error alert is closed, so it is awaited anew before
    // the next click.
    form = waitForForm();
    ASSERT_NE(form, nullptr);

    scriptRegistration(409, "Username already taken");
    form->mUsernameEditor.setText("abc");
    form->mSaveButton.triggerClick();
    expectAlert("Error", "Username already taken", "OK");
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->mUsernameEditor.getText(), "abc") << "the form keeps the name";
    // The error alert has been seen by now, so the refused registration is the last request in the
    // list.
    const auto registrations = server.requests();
    EXPECT_NE(registrations.back().body.find("abc"), std::string::npos) << "sent unchanged";

    // The flow runs from the registration to the profile editor without another stop, so both
    // replies are set before the click. The user has no earnings status, which later lets Skip
    // finish without an offer.
    scriptRegistration(201);
    scriptUser("");
    form->mSaveButton.triggerClick();
    auto* profile = waitForCustomAlert<UserProfileEditor>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(manager->mSignUpAlert, nullptr);
    EXPECT_EQ(manager->mRegisterWindow, nullptr);
    {
        // The session is guarded by its own lock. The block releases it before messages are pumped
        // again, so that code run by the pump can take it.
        const std::lock_guard guard(getExchangeSession().lock);
        EXPECT_EQ(getExchangeSession().userId, "user-9");
        EXPECT_EQ(getExchangeSession().userName, "newbie");
        EXPECT_EQ(getExchangeSession().email, "user@example.org");
    }
    EXPECT_EQ(readAlert(*findModalAlert()).buttons, juce::StringArray({ "Save", "Skip" }));
    EXPECT_FALSE(ran);
    // The 0 is the result value that Skip returns, not its position: in the button list above it
    // comes second.
    ASSERT_TRUE(answerModalAlert(0)); // Skip: not eligible, so the action runs
    ASSERT_TRUE(pumpMessagesUntil([&] { return ran; }));
}

// Enters the flow at the profile step with a session already filled in, so neither a login nor a
// registration is scripted. Skip leaves the profile unsaved but does not skip the earnings check
// that follows.
TEST_F(SignUpFlowTest, SkippingTheProfileStillLeadsToTheOfferOfAnEligibleUser)
{
    fillExchangeSession(60);
    scriptUser("eligible");
    bool ran = false;
    manager->requestUserInfoEditForSignUp(*view, [&] { ran = true; });
    ASSERT_NE(waitForCustomAlert<UserProfileEditor>(), nullptr);
    ASSERT_TRUE(answerModalAlert(0)); // Skip
    auto* offer = waitForCustomAlert<MonetizationSignupPopup>();
    ASSERT_NE(offer, nullptr);
    offer->mNoThanksButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return ran; })) << "declining the offer goes on with the action";
    EXPECT_EQ(findModalAlert(), nullptr);
    // The terms are requested after the Start button, so a declined offer must leave no such
    // request behind.
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/v1/eula");
}

TEST_F(SignUpFlowTest, CancelEndsTheSignUpWithoutTheAction)
{
    scriptLogin(404);
    bool ran = false;
    manager->ensureUserIsLogged(
        *view, [&] { ran = true; }, true);
    auto* form = waitForForm();
    ASSERT_NE(form, nullptr);
    form->mCancelButton.triggerClick();
    // Waits for the form to go first. The extra 50 ms after it give a late callback or a further
    // window time to turn up before their absence is checked.
    ASSERT_TRUE(pumpMessagesUntil([&] { return manager->mSignUpAlert == nullptr; }));
    pumpMessagesFor(50);
    EXPECT_FALSE(ran);
    EXPECT_EQ(findModalAlert(), nullptr);
}

TEST_F(SignUpFlowTest, DeletingTheParentRemovesTheForm)
{
    scriptLogin(404);
    manager->ensureUserIsLogged(
        *view, [] {}, true);
    ASSERT_NE(waitForForm(), nullptr);
    juce::Component::SafePointer<juce::AlertWindow> alert(manager->mSignUpAlert.get());
    // The alert is a child of the editor, so this removes its parent while the form is still
    // modal. The manager has to clear both pointers within this call, as no messages are pumped
    // before the two checks. The view survives, since JUCE detaches children rather than deleting
    // them.
    editor.reset();
    EXPECT_EQ(manager->mSignUpAlert, nullptr);
    EXPECT_EQ(manager->mRegisterWindow, nullptr);
    pumpMessagesFor(50);
    EXPECT_EQ(findModalAlert(), nullptr);
}

// A 409 hands the form back for another name, whereas a 500 ends the sign-up: the form is already
// gone while the error alert is showing, and the action does not run after it is closed.
TEST_F(SignUpFlowTest, AnotherRegistrationFailureEndsTheSignUp)
{
    scriptLogin(404);
    scriptRegistration(500);
    bool ran = false;
    manager->ensureUserIsLogged(
        *view, [&] { ran = true; }, true);
    auto* form = waitForForm();
    ASSERT_NE(form, nullptr);
    form->mUsernameEditor.setText("someone");
    form->mSaveButton.triggerClick();
    const auto alert = waitForModalAlert(8000);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(manager->mSignUpAlert, nullptr);
    ASSERT_TRUE(answerModalAlert(0));
    pumpMessagesFor(50);
    EXPECT_FALSE(ran);
}

TEST_F(SignUpFlowTest, UsersWhoAreNotEligibleGetNoOffer)
{
    // No status and an already enabled one both leave nothing to offer. The completion runs inside
    // the call, so it is checked before any messages are pumped.
    for (const auto status : { std::optional<MarivoEarningsStatus>(), std::optional(MarivoEarningsStatus::enabled) })
    {
        MarivoUserInfo user;
        user.earningsStatus = status;
        bool completed = false;
        manager->showMonetizationSignupIfEligible(*view, user, [&] { completed = true; });
        EXPECT_TRUE(completed) << "at once";
    }
    pumpMessagesFor(30);
    EXPECT_EQ(findModalAlert(), nullptr);
}

// An address for the server to return, and whether it is expected to reach the launcher.
struct EarningsCase
{
    const char* url;
    bool opens;
};

TEST_F(SignUpFlowTest, AcceptingTheOfferAndTermsEnablesEarningsAndOpensOnlyHttpsPages)
{
    fillExchangeSession(60);
    server.setReply(
        "GET", "/v1/eula",
        jsonReply(200, "{\"id\":\"7\",\"name\":\"ce_artist_agreement\",\"contents\":\"# Terms\\n\\nBe nice.\"}"));
    // The address comes from the server, so its scheme decides whether it is opened. The script
    // address and the empty one go through the same windows to the completion, but leave the
    // recorder empty.
    for (const auto& [url, opens] : { EarningsCase { "https://pay.example.org/setup", true },
                                      EarningsCase { "javascript:alert(1)", false }, EarningsCase { "", false } })
    {
        SCOPED_TRACE(url);
        // The three passes share one fixture, so the page recorded in the first would otherwise be
        // counted again in the second.
        opened.clear();
        server.setReply("POST", "/v1/users/enable_monetization",
                        jsonReply(200, std::string("{\"url\":\"") + url + "\"}"));
        MarivoUserInfo user;
        user.earningsStatus = MarivoEarningsStatus::eligible;
        bool completed = false;
        manager->showMonetizationSignupIfEligible(*view, user, [&] { completed = true; });
        EXPECT_FALSE(completed);
        auto* offer = waitForCustomAlert<MonetizationSignupPopup>();
        ASSERT_NE(offer, nullptr);
        offer->mStartButton.triggerClick();
        auto* terms = waitForCustomAlert<MonetizationTermsPopup>();
        ASSERT_NE(terms, nullptr);
        // The terms must be the newest request here. In the second and third pass this also shows
        // that they are fetched again, because the pass before ended with the POST.
        EXPECT_NE(server.requests().back().query.find("name=ce_artist_agreement"), std::string::npos);
        terms->mScrollButton.triggerClick();
        // The Accept button is not there from the start; it shows up after scrolling, so the click
        // has to wait for it.
        ASSERT_TRUE(pumpMessagesUntil([&] { return terms->mAcceptButton.isVisible(); }));
        terms->mAcceptButton.triggerClick();
        const auto success = waitForModalAlert(8000);
        ASSERT_TRUE(success.has_value());
        EXPECT_EQ(success->title, "Success");
        EXPECT_EQ(success->icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_TRUE(success->message.startsWith("Monetization is enabled! A secure web browser\nwindow will open"));
        EXPECT_EQ(success->buttons, juce::StringArray { "Proceed" });
        ASSERT_TRUE(answerModalAlert(0));
        ASSERT_TRUE(pumpMessagesUntil([&] { return completed; }));
        EXPECT_EQ(opened.size(), opens ? 1 : 0);
        if (opens)
        {
            EXPECT_EQ(opened[0], url);
        }
    }
}

// Closing the terms counts as declining: the caller's action still goes on, and the absence of the
// POST shows that nothing was enabled.
TEST_F(SignUpFlowTest, DecliningTheTermsRunsTheCompletionAndEnablesNothing)
{
    fillExchangeSession(60);
    server.setReply("GET", "/v1/eula", jsonReply(200, "{\"contents\":\"Terms.\"}"));
    MarivoUserInfo user;
    user.earningsStatus = MarivoEarningsStatus::eligible;
    bool completed = false;
    manager->showMonetizationSignupIfEligible(*view, user, [&] { completed = true; });
    auto* offer = waitForCustomAlert<MonetizationSignupPopup>();
    ASSERT_NE(offer, nullptr);
    offer->mStartButton.triggerClick();
    auto* terms = waitForCustomAlert<MonetizationTermsPopup>();
    ASSERT_NE(terms, nullptr);
    terms->mCloseButton->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return completed; }));
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/v1/users/enable_monetization");
}

// Here the completion is not run, unlike after declining. The alert joins the fixed prefix with
// the detail of the 503 body, which gives "Failed to load Terms of Service. Maintenance".
TEST_F(SignUpFlowTest, TermsThatCannotBeLoadedEndTheFlow)
{
    fillExchangeSession(60);
    server.setReply("GET", "/v1/eula", jsonReply(503, "{\"detail\":\"Maintenance\"}"));
    MarivoUserInfo user;
    user.earningsStatus = MarivoEarningsStatus::eligible;
    bool completed = false;
    manager->showMonetizationSignupIfEligible(*view, user, [&] { completed = true; });
    auto* offer = waitForCustomAlert<MonetizationSignupPopup>();
    ASSERT_NE(offer, nullptr);
    offer->mStartButton.triggerClick();
    const auto alert = waitForModalAlert(8000);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "Failed to load Terms of Service. Maintenance");
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::WarningIcon);
    ASSERT_TRUE(answerModalAlert(0));
    pumpMessagesFor(50);
    EXPECT_FALSE(completed);
}

} // namespace
