/*
 * Checks the user profile header against a loopback HTTP server: what its labels and buttons show,
 * how follow and unfollow change them, and which popups and alerts appear. The fixture builds a
 * main view over a fake bridge, and each test adds profile views to it, clicks their buttons and
 * pumps the message loop until the background jobs are gone. Results are then read from the view's
 * public members, from the server's request log or from the modal component on top. Views hold on
 * to the main view and the manager, so they are torn down first. A last test draws the follow
 * button's look and feel without the fixture.
 */
#include "views/exchange/UserProfileBase.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfilesList.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The base with every child shown, as a profile header would. */
class ProfileView : public UserProfileBase
{
public:
    ProfileView(MarivoUserInfo user, MarivoMainComponent& main, MarivoManager& manager)
        : UserProfileBase(std::move(user), main, manager)
    {
        // The casts give the braced list a single element type; with four different pointer types
        // the list could not be deduced.
        for (juce::Component* child : { (juce::Component*)&mUserNameLabel, (juce::Component*)&mFollowersButton,
                                        (juce::Component*)&mFolloweesButton, (juce::Component*)&mFollowButton })
            addAndMakeVisible(child);
    }
};

// Leaving out the following argument keeps isFollowing empty, which is a state of its own and
// differs from false: the failed follow test checks that it stays empty.
MarivoUserInfo makeUser(const std::string& name, int followers = 5, std::optional<bool> following = std::nullopt,
                        int checkmark = 0)
{
    MarivoUserInfo user;
    user.name = name;
    user.numFollowers = followers;
    user.numFollowees = 3;
    user.isFollowing = following;
    user.userCheckmark = checkmark;
    return user;
}

// Builds the reply body for a follower or followee request. Only the first user gets check mark
// 10, the rest get 0. Names go in unescaped, so they must not contain quotes or backslashes. An
// empty list gives "[]".
std::string usersJson(const std::vector<std::string>& names)
{
    std::string json = "[";
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Appended in two steps: GCC 12 at -O3 warns falsely (stringop-overflow) on a literal + a temporary.
        if (i > 0)
            json += ',';
        json += "{\"name\":\"" + names[i] + "\",\"num_followers\":1,\"num_followees\":2,\"user_checkmark\":" +
                (i == 0 ? "10" : "0") + "}";
    }
    return json + "]";
}

class UserProfileBaseTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        ThemeImageSource::setDrawableProvider(
            ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBounds(0, 0, 800, 600);
        editor->addAndMakeVisible(*main);
    }
    // Ends the modal components from the top down, then pumps so that their dismissal can finish
    // while the views still exist. The views go before the main view they were given at
    // construction, and the drawable provider is cleared last because it is static and would
    // otherwise carry over into other tests.
    void TearDown() override
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        views.clear();
        main.reset();
        pumpMessagesFor(10);
        ThemeImageSource::setDrawableProvider({});
    }

    // The reference stays valid when more views are added, because the vector stores owning
    // pointers and only those move when it grows. It ends with views.clear().
    ProfileView& addView(MarivoUserInfo user)
    {
        auto& view = *views.emplace_back(std::make_unique<ProfileView>(std::move(user), *main, *manager));
        view.setBounds(10, 10, 400, 100);
        main->addAndMakeVisible(view);
        return view;
    }

    // The count of live jobs is 0 before a job starts as well as after it ends, which is why the
    // first pump must come before the wait. The last pump leaves time for messages a finished job
    // may have posted. On a timeout the ASSERT leaves this helper only, and the calling test goes
    // on.
    void waitForJobs()
    {
        pumpMessagesFor(30); // a click is delivered from the message loop: its job starts only then
        ASSERT_TRUE(
            pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
        pumpMessagesFor(30);
    }

    /** The list shown in the modal popup after the jobs, or null. */
    UserProfilesList* listAfterJobs()
    {
        waitForJobs();
        UserProfilesList* list = nullptr;
        // Looks only at the direct children of the topmost modal component, so an earlier popup
        // must be closed before the next list is looked for. The popup holds the list, so the
        // pointer must not be used after the window has closed.
        pumpMessagesUntil(
            [&]
            {
                if (auto* modal = juce::Component::getCurrentlyModalComponent())
                    for (auto* child : modal->getChildren())
                        if (auto* found = dynamic_cast<UserProfilesList*>(child))
                            list = found;
                return list != nullptr;
            },
            3000);
        return list;
    }

    // Returns "METHOD path" strings in the order of the server's log. Searching backwards from
    // position 0 can match only at the start, so this is a prefix test: "/v1/user_actions/follow"
    // also finds "/v1/user_actions/follow/bob".
    std::vector<std::string> requestsTo(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& request : server.requests())
            if (request.path.rfind(prefix, 0) == 0)
                found.push_back(request.method + " " + request.path);
        return found;
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    // Declared after main, so these would be destroyed before it even if TearDown had not cleared
    // them.
    std::vector<std::unique_ptr<ProfileView>> views;
};

TEST_F(UserProfileBaseTest, ChildrenShowTheRecord)
{
    // A count of -1 is shown as it stands, neither clamped to zero nor hidden.
    auto& plain = addView(makeUser("bob", -1));
    EXPECT_EQ(plain.getName(), "User Profile - bob");
    EXPECT_EQ(plain.mUserNameLabel.getName(), "User Name");
    EXPECT_EQ(plain.mUserNameLabel.getText(), "bob");
    EXPECT_EQ(plain.mUserNameLabel.getTooltip(), "bob");
    EXPECT_EQ(plain.mFollowersButton.getButtonText(), "-1 Followers");
    EXPECT_EQ(plain.mFollowersButton.getTooltip(), "-1 Followers");
    EXPECT_EQ(plain.mFolloweesButton.getButtonText(), "3 Following");
    EXPECT_EQ(plain.mFollowButton.getName(), "FollowButton");
    EXPECT_EQ(plain.mFollowButton.getButtonText(), "Follow") << "no is_following";
    EXPECT_FALSE(plain.mFollowButton.getToggleState());

    // Both rows hold a value, so dereferencing the optional below is valid. The empty case is
    // covered by the first view.
    const std::pair<std::optional<bool>, const char*> rows[] = { { false, "Follow" }, { true, "Following" } };
    for (const auto& [following, text] : rows)
    {
        auto& view = addView(makeUser("ann", 0, following));
        EXPECT_EQ(view.mFollowButton.getButtonText(), text);
        EXPECT_EQ(view.mFollowButton.getTooltip(), text);
        EXPECT_EQ(view.mFollowButton.getToggleState(), *following);
    }
}

// Pins the threshold from both sides: 9 gives no drawable and 10 gives one. The drawable is then
// rendered to prove it was recoloured.
TEST_F(UserProfileBaseTest, TheCheckMarkStartsAtTenInBlue)
{
    EXPECT_EQ(addView(makeUser("nine", 0, {}, 9)).mCheckmark, nullptr);
    auto& verified = addView(makeUser("ten", 0, {}, 10));
    ASSERT_NE(verified.mCheckmark, nullptr);

    // A software image keeps its pixels in memory, so the result does not depend on the platform's
    // native renderer.
    juce::Image image(juce::Image::ARGB, 48, 48, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        verified.mCheckmark->drawWithin(g, { 0.0f, 0.0f, 48.0f, 48.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    int blue = 0, dark = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            // Only fully opaque pixels count. Antialiased edges have a lower alpha and may not
            // compare equal to the mark's colour, so they would be miscounted as dark.
            if (pixel.getAlpha() == 255)
                (pixel == juce::Colour(UserProfileBase::checkmarkColour) ? blue : dark) += 1;
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(dark, 0) << "no black left";

    // The provider is emptied before the next view is built, so even a user at level 10 gets no
    // mark, and the view must cope with the null drawable.
    ThemeImageSource::setDrawableProvider({});
    EXPECT_EQ(addView(makeUser("gone", 0, {}, 10)).mCheckmark, nullptr) << "an archive without the mark";
}

// Two views hold separate records of the same user. Following through one takes its count from 5
// to 6 and unfollowing brings it back to 5, while the other keeps showing 5 and "Follow".
TEST_F(UserProfileBaseTest, FollowAndUnfollowChangeOnlyThisViewsCount)
{
    server.setReply("POST", "/v1/user_actions/follow/bob", jsonReply(200, "{}"));
    server.setReply("DELETE", "/v1/user_actions/follow/bob", jsonReply(200, "{}"));
    auto& view = addView(makeUser("bob", 5));
    auto& other = addView(makeUser("bob", 5));

    view.mFollowButton.triggerClick();
    waitForJobs();
    // Comparing the whole list, not just its last entry, also proves that one click sent exactly
    // one request.
    EXPECT_EQ(requestsTo("/v1/user_actions/follow"), std::vector<std::string> { "POST /v1/user_actions/follow/bob" });
    EXPECT_EQ(view.mUser.isFollowing, std::optional<bool>(true));
    EXPECT_EQ(view.mFollowButton.getButtonText(), "Following");
    EXPECT_EQ(view.mFollowButton.getTooltip(), "Following");
    EXPECT_TRUE(view.mFollowButton.getToggleState());
    EXPECT_EQ(view.mFollowersButton.getButtonText(), "6 Followers");
    EXPECT_EQ(view.mFollowersButton.getTooltip(), "6 Followers");
    EXPECT_EQ(view.mFolloweesButton.getButtonText(), "3 Following") << "untouched";
    EXPECT_EQ(other.mFollowersButton.getButtonText(), "5 Followers") << "the other view keeps its own count";
    EXPECT_EQ(other.mFollowButton.getButtonText(), "Follow");

    view.mFollowButton.triggerClick();
    waitForJobs();
    // The log still holds the earlier POST, so only the last entry belongs to this click.
    EXPECT_EQ(requestsTo("/v1/user_actions/follow").back(), "DELETE /v1/user_actions/follow/bob");
    EXPECT_EQ(view.mFollowButton.getButtonText(), "Follow");
    EXPECT_FALSE(view.mFollowButton.getToggleState());
    EXPECT_EQ(view.mFollowersButton.getButtonText(), "5 Followers");
}

// The count is adjusted locally by one without a floor: 0 followers with isFollowing true becomes
// -1 after the unfollow.
TEST_F(UserProfileBaseTest, AnUnfollowFromZeroShowsMinusOne)
{
    server.setReply("DELETE", "/v1/user_actions/follow/bob", jsonReply(200, "{}"));
    auto& view = addView(makeUser("bob", 0, true));
    view.mFollowButton.triggerClick();
    waitForJobs();
    EXPECT_EQ(view.mFollowersButton.getButtonText(), "-1 Followers");
    EXPECT_EQ(view.mFollowButton.getButtonText(), "Follow");
}

TEST_F(UserProfileBaseTest, AFailedFollowSaysSoAndChangesNothing)
{
    server.setReply("POST", "/v1/user_actions/follow/bob", jsonReply(400, "{\"detail\":\"server says no\"}"));
    auto& view = addView(makeUser("bob", 5));
    view.mFollowButton.triggerClick();
    waitForJobs();
    const auto alert = waitForModalAlert(3000);
    ASSERT_TRUE(alert.has_value());
    answerModalAlert(0);
    EXPECT_EQ(alert->title, "User Follow Action Failed");
    EXPECT_TRUE(alert->message.contains("server says no")) << alert->message;
    EXPECT_EQ(alert->buttons, juce::StringArray { "OK" });
    EXPECT_EQ(view.mFollowButton.getButtonText(), "Follow");
    // The record must stay empty, not become false, since nothing was learned from the refused
    // request.
    EXPECT_FALSE(view.mUser.isFollowing.has_value());
    EXPECT_EQ(view.mFollowersButton.getButtonText(), "5 Followers");
}

TEST_F(UserProfileBaseTest, AViewClosedDuringTheRequestDropsTheResult)
{
    server.setReply("POST", "/v1/user_actions/follow/bob", jsonReply(500, "{\"message\":\"late\"}"));
    auto& view = addView(makeUser("bob", 5));
    view.mFollowButton.triggerClick();
    views.clear();
    waitForJobs();
    EXPECT_FALSE(waitForModalAlert(300).has_value());
}

TEST_F(UserProfileBaseTest, TheCountButtonsOpenTheirListsOverTheMainView)
{
    server.setReply("GET", "/v1/user_following/followers/bob", jsonReply(200, "[]"));
    server.setReply("GET", "/v1/user_following/followees/bob", jsonReply(200, usersJson({ "a", "b", "c" })));
    auto& view = addView(makeUser("bob"));

    view.mFollowersButton.triggerClick();
    auto* empty = listAfterJobs();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mTitleLabel.getText(), "Followers");
    // An empty reply still opens the popup, with no rows and a content height of 0.
    EXPECT_TRUE(empty->mRows.empty());
    EXPECT_EQ(empty->mContent.getHeight(), 0);
    EXPECT_EQ(empty->getParentComponent()->getParentComponent(), main.get());
    // A safe pointer turns null when its component is deleted, so it can tell that the close
    // button destroyed the window. A raw pointer would dangle.
    juce::Component::SafePointer<juce::Component> window(empty->getParentComponent());
    empty->mCloseButton->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return window == nullptr; }));

    view.mFolloweesButton.triggerClick();
    auto* list = listAfterJobs();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mTitleLabel.getText(), "Following");
    ASSERT_EQ(list->mRows.size(), 3u);
    EXPECT_EQ(list->mRows[0]->mUser.name, "a");
    EXPECT_EQ(list->mRows[2]->mUser.name, "c");
}

TEST_F(UserProfileBaseTest, AFailedListSaysSo)
{
    server.setReply("GET", "/v1/user_following/followers/bob", jsonReply(404, "{\"detail\":\"who\"}"));
    auto& view = addView(makeUser("bob"));
    view.mFollowersButton.triggerClick();
    waitForJobs();
    const auto alert = waitForModalAlert(3000);
    ASSERT_TRUE(alert.has_value());
    answerModalAlert(0);
    EXPECT_EQ(alert->title, "User Following Data Action Failed");
    EXPECT_TRUE(alert->message.contains("who")) << alert->message;
}

// The base colour 0xc8ff0000 has alpha 0xc8, which is 200. An enabled button keeps it, hovering
// lowers it to 170 (85 percent) and disabling to 100 (half). The tolerance of 1 absorbs rounding.
TEST(PelivoUserProfileFollowBtnLookAndFeelTest, PillsFadeWhenDisabledOrHovered)
{
    auto lookAndFeel = getPelivoUserProfileFollowBtnLookAndFeel();
    EXPECT_EQ(getPelivoUserProfileFollowBtnLookAndFeel(), lookAndFeel) << "one instance while held";
    EXPECT_EQ(lookAndFeel->findColour(juce::TextButton::buttonColourId), juce::Colour(0xffffffff));
    EXPECT_EQ(lookAndFeel->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xff222222));
    EXPECT_EQ(lookAndFeel->findColour(juce::TextButton::textColourOffId), juce::Colour(0xff272727));
    EXPECT_EQ(lookAndFeel->findColour(juce::TextButton::textColourOnId), juce::Colour(0xffffffff));

    juce::TextButton button;
    button.setSize(100, 32);
    struct Row
    {
        bool enabled, hovered;
        int alpha;
    };
    for (const auto& row : { Row { true, false, 200 }, Row { true, true, 170 }, Row { false, true, 100 } })
    {
        button.setEnabled(row.enabled);
        juce::Image image(juce::Image::ARGB, 100, 32, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            // The last argument is the pressed state. It is true for each row, so the first row
            // also shows that pressing alone does not fade the button.
            lookAndFeel->drawButtonBackground(g, button, juce::Colour(0xc8ff0000), row.hovered, true);
        }
        EXPECT_NEAR(image.getPixelAt(50, 16).getAlpha(), row.alpha, 1) << row.enabled << row.hovered;
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "rounded corner";
    }
}

} // namespace
