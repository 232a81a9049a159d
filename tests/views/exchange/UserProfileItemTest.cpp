/*
 * Checks the tile that presents one user: its layout, its follow toggle and the way a click on it
 * opens the profile. Each tile is built on a real main component, so opening a profile can be
 * observed through the main component's current user. Clicks are sent as raw mouse events to the
 * editor's native peer, which makes them pass through the normal hit testing between the tile, its
 * labels and its toggle. A follow runs as a background job, so its effect is read after the jobs
 * have ended.
 */
#include "views/exchange/UserProfileItem.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

MarivoUserInfo makeUser(const std::string& name, int followers = 4)
{
    MarivoUserInfo user;
    user.name = name;
    user.numFollowers = followers;
    user.presetCount = 17;
    return user;
}

class UserProfileItemTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        // The manager gets a fake bridge here in place of the fixture's usual one. It must exist
        // before the main component and the tiles, which are constructed with references to it.
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBounds(0, 0, 800, 600);
        editor->addAndMakeVisible(*main);
    }
    void TearDown() override
    {
        // Ending a modal state takes a component off the active modal stack at once, so the loop
        // moves on to the next one. The callbacks run later, in the pump below, while the tiles
        // and the main component still exist.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        // The tiles were constructed with a reference to the main component, so they go first.
        tiles.clear();
        main.reset();
        pumpMessagesFor(10);
    }

    // The tile is held through a unique_ptr, so the returned reference stays valid when more tiles
    // are added and the vector reallocates.
    UserProfileItem& addTile(MarivoUserInfo user)
    {
        auto& tile = *tiles.emplace_back(std::make_unique<UserProfileItem>(*main, *manager, std::move(user)));
        tile.setBounds(0, 0, 684, 150);
        main->addAndMakeVisible(tile);
        return tile;
    }

    void clickAt(juce::Component& target, std::optional<juce::Point<int>> point = std::nullopt)
    {
        // The point is relative to the target, but the peer expects editor coordinates. Without a
        // point the centre of the target is used.
        const auto p = editor->getLocalPoint(&target, point.value_or(target.getLocalBounds().getCentre())).toFloat();
        using Source = juce::MouseInputSource::InputSourceType;
        auto* peer = editor->getPeer();
        // Later than the double-click interval after any earlier click, so each click is a first one.
        eventTime = juce::jmax(eventTime + 1000, juce::Time::getMillisecondCounter());
        // A click is a move, a press and a release, each with its own time. If the clock reads
        // 5000 on the first click, the events carry 5000, 5005 and 5010, and the next click cannot
        // start before 6010.
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, eventTime);
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, eventTime + 5);
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, eventTime + 10);
        eventTime += 10;
        pumpMessagesFor(30);
    }

    void waitForJobs()
    {
        // The ASSERT macros return from the enclosing function without a value, so a helper that
        // uses them must return void.
        ASSERT_TRUE(
            pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
        pumpMessagesFor(30);
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::vector<std::unique_ptr<UserProfileItem>> tiles;
    juce::uint32 eventTime = 0;
};

TEST_F(UserProfileItemTest, A684TileIsInsetByEight)
{
    auto& tile = addTile(makeUser("maker"));
    EXPECT_EQ(tile.mAuthorLabel.getText(), "maker");
    EXPECT_EQ(tile.mFollowersLabel.getText(), "4 Followers");
    EXPECT_EQ(tile.mPresetsLabel.getText(), "17 Presets");
    EXPECT_EQ(tile.mFollowersLabel.findColour(juce::Label::textColourId), juce::Colour(0xffaeaeae));
    EXPECT_EQ(tile.mFollowToggle.getBounds(), juce::Rectangle<int>(612, 50, 46, 46));
    // The three labels are stacked at a step of 35 pixels: 30, 65 and 100.
    EXPECT_EQ(tile.mAuthorLabel.getY(), 30);
    EXPECT_EQ(tile.mFollowersLabel.getY(), 65);
    EXPECT_EQ(tile.mPresetsLabel.getY(), 100);
    EXPECT_EQ(tile.mFollowersLabel.getX(), 123);
    EXPECT_EQ(tile.mAuthorLabel.getHeight(), 24);
    EXPECT_LT(tile.mAuthorLabel.getWidth(), 200) << "fitted to the name";
    EXPECT_EQ(UserProfileItem::getFillColour(true), juce::Colour(0xff1e1e1e));
    saveScreenshot(tile, "UserProfileItem");
}

TEST_F(UserProfileItemTest, AClickOpensTheProfileButTheToggleOnlyFollows)
{
    server.setReply("POST", "/v1/user_actions/follow/maker", jsonReply(200, "{}"));
    auto& tile = addTile(makeUser("maker"));
    clickAt(tile.mFollowToggle);
    waitForJobs();
    EXPECT_TRUE(tile.mFollowToggle.getToggleState());
    EXPECT_EQ(tile.mFollowToggle.getTooltip(), "Following");
    // The reply body is an empty object, so the fifth follower cannot have been read from it.
    EXPECT_EQ(tile.mFollowersLabel.getText(), "5 Followers");
    // The click on the toggle must not fall through to the tile, which would have opened the
    // profile.
    EXPECT_FALSE(main->getCurrentUser().has_value());

    clickAt(tile.mPresetsLabel, juce::Point<int>(20, 10)); // the label lets the click through
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getCurrentUser().has_value(); }));
    EXPECT_EQ(*main->getCurrentUser(), "maker");
}

TEST_F(UserProfileItemTest, AFailedFollowLeavesTheToggleAsItWas)
{
    server.setReply("POST", "/v1/user_actions/follow/maker", jsonReply(400, "{\"detail\":\"nope\"}"));
    auto& tile = addTile(makeUser("maker"));
    clickAt(tile.mFollowToggle);
    waitForJobs();
    const auto alert = waitForModalAlert(3000);
    ASSERT_TRUE(alert.has_value());
    // The alert is dismissed before the checks, which read the captured description and not the
    // window.
    answerModalAlert(0);
    EXPECT_EQ(alert->title, "User Follow Action Failed");
    EXPECT_EQ(alert->message, "nope");
    EXPECT_FALSE(tile.mFollowToggle.getToggleState());
    EXPECT_EQ(tile.mFollowersLabel.getText(), "4 Followers");
}

} // namespace
