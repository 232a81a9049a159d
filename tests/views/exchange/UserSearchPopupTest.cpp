/*
 * Checks the popup that searches for a user by name and keeps one of the matches as the pick. Text
 * is put into the search field, the button starts a background job, and the server's reply fills
 * the list from which a row is picked. The pick is stored apart from the matches, so it survives a
 * later search until it is reset. The tests count the requests that reached the server to tell
 * whether a search was really sent.
 */
#include "views/exchange/UserSearchPopup.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class UserSearchPopupTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        makeManager();
        fillExchangeSession(60);
        popup = std::make_unique<UserSearchPopup>(*manager);
        editor->addAndMakeVisible(*popup);
    }
    // One test has already destroyed the popup by then; resetting an empty pointer does nothing.
    void TearDown() override { popup.reset(); }

    int searches() const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/v1/search_user" ? 1 : 0;
        return count;
    }

    void type(const juce::String& text)
    {
        popup->mSearchEditor.setText(text, true);
        pumpMessagesFor(20); // text changes are delivered asynchronously
    }

    void searchFor(const juce::String& text)
    {
        // The count is taken before the click so that the wait below can see this search arrive.
        // triggerClick merely posts a message, so waiting at once for no live jobs could succeed
        // before the job has been created.
        const int before = searches();
        type(text);
        popup->mSearchButton.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return searches() > before; }));
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
        pumpMessagesFor(30);
    }

    std::unique_ptr<UserSearchPopup> popup;
};

TEST_F(UserSearchPopupTest, TheSearchNeedsThreeCharacters)
{
    type("ab");
    EXPECT_FALSE(popup->mSearchButton.isEnabled());
    // The return key handler is called directly, since it is a second way to start a search and a
    // disabled button does not block it.
    popup->mSearchEditor.onReturnKey();
    pumpMessagesFor(100);
    EXPECT_EQ(searches(), 0);
    type("abc");
    EXPECT_TRUE(popup->mSearchButton.isEnabled());
    type("äöü");
    EXPECT_TRUE(popup->mSearchButton.isEnabled()) << "code points, not bytes";
}

TEST_F(UserSearchPopupTest, MatchesArePickedAndResetClearsThePick)
{
    server.setReply("GET", "/v1/search_user",
                    jsonReply(200, "[{\"name\":\"ana\",\"id\":\"u1\"},{\"name\":\"anabel\",\"id\":\"u2\"}]"));
    searchFor("ana");
    ASSERT_EQ(popup->getNumRows(), 2);
    EXPECT_NE(server.requests().back().query.find("search=ana"), std::string::npos);
    popup->pickRow(1);
    EXPECT_EQ(popup->mNameEditor.getText(), "anabel");
    EXPECT_EQ(popup->getSelectedUserId(), std::optional<std::string>("u2"));
    // With two matches the valid rows are 0 and 1. Row 5 is ignored and the earlier pick stays.
    popup->pickRow(5);
    EXPECT_EQ(popup->getSelectedUserId(), std::optional<std::string>("u2")) << "outside the matches";
    saveScreenshot(*popup, "UserSearchPopup");

    server.setReply("GET", "/v1/search_user", jsonReply(200, "[]"));
    searchFor("zzz");
    EXPECT_EQ(popup->getNumRows(), 0);
    EXPECT_EQ(popup->getSelectedUserId(), std::optional<std::string>("u2")) << "a new search keeps the pick";

    popup->mResetButton.triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(popup->getSelectedUserId(), std::nullopt);
    EXPECT_TRUE(popup->mNameEditor.getText().isEmpty());
}

TEST_F(UserSearchPopupTest, AFailedSearchKeepsTheMatchesAndShowsTheError)
{
    server.setReply("GET", "/v1/search_user", jsonReply(200, "[{\"name\":\"ana\",\"id\":\"u1\"}]"));
    searchFor("ana");
    // The second reply replaces the first for the same path. The first search leaves one match in
    // the list, and the refused one must neither clear it nor change it.
    server.setReply("GET", "/v1/search_user", jsonReply(403, "{\"detail\":\"Staff only\"}"));
    searchFor("bob");
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "Staff only");
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(alert->buttons, juce::StringArray { "OK" });
    EXPECT_EQ(findAnswerableAlert()->getParentComponent(), editor.get());
    EXPECT_EQ(popup->getNumRows(), 1);
    EXPECT_TRUE(answerModalAlert(0));
}

TEST_F(UserSearchPopupTest, AResultForAClosedPopupIsDropped)
{
    auto slow = jsonReply(200, "[{\"name\":\"ana\",\"id\":\"u1\"}]");
    // The delay keeps the job waiting for its reply while the popup is destroyed.
    slow.delayMs = 300;
    server.setReply("GET", "/v1/search_user", slow);
    type("ana");
    popup->mSearchButton.triggerClick();
    // The popup may be destroyed once the job is live; doing so earlier would drop the posted
    // click and no search would be sent.
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() > 0; }));
    popup.reset();
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
    pumpMessagesFor(30);
    // The request did go out, so the absence of an alert shows that its late result was discarded
    // quietly.
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(findAnswerableAlert(), nullptr);
}

TEST_F(UserSearchPopupTest, LaysOutItsRowsInFourteenths)
{
    EXPECT_EQ(popup->getWidth(), 400);
    // A row is 28 high, and the other tops are multiples of it: the list starts at 2 * 28 = 56 and
    // spans six rows (168), the id field is at 11 * 28 = 308 and the toggle at 13 * 28 = 364. In
    // the first row 280 for the field, a gap of 40 and 80 for the button add up to 400.
    EXPECT_EQ(popup->mSearchEditor.getBounds(), juce::Rectangle<int>(0, 0, 280, 28));
    EXPECT_EQ(popup->mSearchButton.getBounds(), juce::Rectangle<int>(320, 0, 80, 28));
    EXPECT_EQ(popup->mUserList.getBounds(), juce::Rectangle<int>(0, 56, 400, 168));
    EXPECT_EQ(popup->mIdEditor.getBounds(), juce::Rectangle<int>(160, 308, 240, 28));
    EXPECT_EQ(popup->mHideTraceToggle.getBounds(), juce::Rectangle<int>(0, 364, 280, 28));
    popup->setHideTraceVisible(false);
    EXPECT_FALSE(popup->mHideTraceToggle.isVisible());
    // Once hidden, the option must also read as not selected.
    EXPECT_FALSE(popup->isHideTraceSelected());
}

} // namespace
