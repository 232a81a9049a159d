/*
 * Checks the popup that lists users as rows, both as a bare component and inside a modal alert
 * over the main component. The layout tests build the list directly and compare its bounds at two
 * scales. The interaction tests show it in an alert, send native key or mouse input and watch a
 * safe pointer to the alert to learn whether the popup is still open. Opening a profile is seen
 * through the main component's current user, while following is a background job that must leave
 * the popup in place.
 */
#include "views/exchange/UserProfilesList.h"
#include "../../editor/XKeySender.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Each pair gives a name and a checkmark value; other fields keep their defaults. The order of the
// pairs is the order of the users, which the tests rely on when they index the rows.
juce::Array<MarivoUserInfo> makeUsers(const std::vector<std::pair<std::string, int>>& namesAndMarks)
{
    juce::Array<MarivoUserInfo> users;
    for (const auto& [name, mark] : namesAndMarks)
    {
        MarivoUserInfo user;
        user.name = name;
        user.userCheckmark = mark;
        users.add(user);
    }
    return users;
}

class UserProfilesListTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        // The drawable provider is shared static state. It is set before any component is built,
        // and TearDown clears it after the main component is gone, so nothing is left without its
        // images while it still exists.
        ThemeImageSource::setDrawableProvider(
            ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBounds(0, 0, 800, 600);
        editor->addAndMakeVisible(*main);
    }
    void TearDown() override
    {
        // Popups that a test left open are ended first and given time to finish, because their
        // lists were built with a reference to the main component that is destroyed next.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        main.reset();
        pumpMessagesFor(10);
        ThemeImageSource::setDrawableProvider({});
    }

    /** Shows a list in a modal child alert of the main view, as the profile views do. */
    UserProfilesList& showList(const juce::Array<MarivoUserInfo>& users)
    {
        auto* alert =
            makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, {}, {}, main.get(), &getPelivoLookAndFeel());
        auto* list = new UserProfilesList("Followers", users, *main, *manager);
        alert->addCustomComponent(list);
        showAlertWindowAsync(alert, nullptr, false, list, 0);
        // The safe pointer turns null when the alert is deleted, which is how the tests notice
        // that the popup has closed.
        window = alert;
        pumpMessagesFor(20);
        return *list;
    }

    void clickAt(juce::Component& target)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        // Events enter at the editor's peer, so the centre of the target is converted to editor
        // coordinates. The hit test then decides which component receives the click.
        const auto p = editor->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        const auto now = juce::Time::getMillisecondCounter();
        using Source = juce::MouseInputSource::InputSourceType;
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now);
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 5);
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now + 10);
        pumpMessagesFor(20);
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    juce::Component::SafePointer<juce::Component> window;
};

TEST_F(UserProfilesListTest, ContentHeightFollowsTheRowsAndTheScale)
{
    struct Row
    {
        int rows, width, contentHeight;
    };
    // Rows are 60 high with gaps of 10 between them and none after the last: three rows need 3 *
    // 60 + 2 * 10 = 200, one needs 60 and none needs 0. At twice the width the same three rows
    // need 400.
    for (const auto& row : { Row { 0, 384, 0 }, Row { 1, 384, 60 }, Row { 3, 384, 200 }, Row { 3, 768, 400 } })
    {
        std::vector<std::pair<std::string, int>> names;
        for (int i = 0; i < row.rows; ++i)
            names.push_back({ "user" + std::to_string(i), 0 });
        UserProfilesList list("Followers", makeUsers(names), *main, *manager);
        EXPECT_EQ(list.getWidth(), 384);
        EXPECT_EQ(list.getHeight(), 456);
        // The scale is a whole number here: 384 gives 1 and 768 gives 2. The expected bounds below
        // are the unscaled sizes multiplied by it.
        const int s = row.width / 384;
        list.setSize(row.width, 456 * s);
        const auto label = std::to_string(row.rows) + " rows at " + std::to_string(row.width);
        EXPECT_EQ(list.mContent.getHeight(), row.contentHeight) << label;
        EXPECT_EQ(list.mTitleLabel.getBounds(), juce::Rectangle<int>(23 * s, 0, row.width - 46 * s, 23 * s)) << label;
        EXPECT_EQ(list.mCloseButton->getBounds(), juce::Rectangle<int>(row.width - 23 * s, 0, 23 * s, 23 * s));
        // The viewport starts below the top 46 units and leaves 30 free at the bottom, so it is
        // 380 high at scale 1 and 760 at scale 2.
        EXPECT_EQ(list.mViewport.getBounds(), juce::Rectangle<int>(0, 46 * s, row.width, (456 - 46 - 30) * s));
        EXPECT_EQ(list.mContent.getWidth(), row.width - 8 * s);
        // Row tops are 70 units apart. The third row starts at 140 and ends at 200, which is
        // exactly the content height expected for three rows.
        for (int j = 0; j < row.rows; ++j)
            EXPECT_EQ(list.mRows[(size_t)j]->getBounds(),
                      juce::Rectangle<int>(0, 70 * j * s, row.width - 8 * s, 60 * s))
                << label << " row " << j;
    }
}

TEST_F(UserProfilesListTest, RowsShowNameFollowAndAMarkRightAfterTheName)
{
    // The values 10 and 9 lie on either side of the limit for a mark: the first two rows get one
    // and the third has a null mCheckmark.
    UserProfilesList list("Following", makeUsers({ { "al", 10 }, { "a much longer name", 10 }, { "plain", 9 } }), *main,
                          *manager);
    EXPECT_EQ(list.mTitleLabel.getName(), "Following");
    EXPECT_EQ(list.mCloseButton->getName(), "Close User Profiles List");
    auto& shortRow = *list.mRows[0];
    auto& longRow = *list.mRows[1];
    EXPECT_EQ(shortRow.mUserNameLabel.getParentComponent(), &shortRow);
    EXPECT_EQ(shortRow.mFollowButton.getParentComponent(), &shortRow);
    EXPECT_EQ(shortRow.mFollowersButton.getParentComponent(), nullptr) << "counts are not shown in a row";
    EXPECT_EQ(shortRow.mFolloweesButton.getParentComponent(), nullptr);
    ASSERT_NE(shortRow.mCheckmark, nullptr);
    EXPECT_EQ(shortRow.mCheckmark->getParentComponent(), &shortRow);
    EXPECT_EQ(list.mRows[2]->mCheckmark, nullptr);
    EXPECT_EQ(shortRow.mUserNameLabel.getBounds(), juce::Rectangle<int>(77, 21, 195, 24));
    EXPECT_EQ(shortRow.mFollowButton.getBounds(), juce::Rectangle<int>(274, 19, 100, 32));

    const auto font = shortRow.mUserNameLabel.getFont();
    const auto shortWidth = juce::GlyphArrangement::getStringWidth(font, "al");
    const auto longWidth = juce::GlyphArrangement::getStringWidth(font, "a much longer name");
    const auto shortMark = shortRow.mCheckmark->getBoundsInParent();
    const auto longMark = longRow.mCheckmark->getBoundsInParent();
    // The mark must not overlap the name. The text width is cut to whole pixels, and one pixel is
    // allowed for rounding.
    EXPECT_GE(shortMark.getX(), 88 + (int)shortWidth - 1);
    // Comparing the distance between the two marks with the difference of the text widths cancels
    // any fixed offset, so the check does not depend on the font that is installed.
    EXPECT_NEAR(longMark.getX() - shortMark.getX(), (int)longWidth - (int)shortWidth, 1);
    EXPECT_EQ(shortMark.getY(), longMark.getY());
}

TEST_F(UserProfilesListTest, EscapeClosesThePopup)
{
    auto& list = showList(makeUsers({ { "a", 0 } }));
    ASSERT_NE(window, nullptr);
    list.grabKeyboardFocus();
    // The key goes to the native window and reaches whatever has the keyboard focus, so the focus
    // has to be inside the list before it is sent.
    ASSERT_TRUE(pumpMessagesUntil([&] { return list.hasKeyboardFocus(true); }));
    ASSERT_TRUE(sendKeyToWindow(editor->getPeer()->getNativeHandle(), escapeKeysym()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return window == nullptr; }));
}

TEST_F(UserProfilesListTest, ClickingARowOpensItsProfileButTheFollowButtonOnlyFollows)
{
    server.setReply("POST", "/v1/user_actions/follow/ann", jsonReply(200, "{}"));
    auto& list = showList(makeUsers({ { "ann", 0 }, { "ben", 0 } }));
    auto& ann = *list.mRows[0];

    clickAt(ann.mFollowButton);
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
    pumpMessagesFor(30);
    ASSERT_NE(window, nullptr) << "the popup stays open";
    EXPECT_EQ(ann.mFollowButton.getButtonText(), "Following");
    // makeUsers sets no follower count, so the 1 comes from the follow that has just finished.
    EXPECT_EQ(ann.mUser.numFollowers, 1);
    EXPECT_FALSE(main->getCurrentUser().has_value());

    // The click lands on the name label and still has to count as a click on the row. The popup
    // closes and the profile of the second user opens; both happen through messages, so each is
    // awaited.
    clickAt(list.mRows[1]->mUserNameLabel);
    ASSERT_TRUE(pumpMessagesUntil([&] { return window == nullptr; }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getCurrentUser().has_value(); }));
    EXPECT_EQ(*main->getCurrentUser(), "ben");
}

} // namespace
