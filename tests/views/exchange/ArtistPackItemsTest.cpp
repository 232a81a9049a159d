/*
 * Tests the tile that stands for an artist pack and the popup with the pack's details, by clicking
 * them and watching what they pass on. A fake pack supplies state and texts, a recorder notes the
 * packs shown in the browser, a counter notes requests to leave the page, and a fake bridge and
 * prepared replies take the place of the online service. Clicks and closing windows take effect
 * through the message queue, so the tests pump messages between an action and its check.
 */
#include "views/exchange/ArtistPackItems.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Also the base of the two parameterised fixtures below, which add a table of cases to the same
// page, pack and recorder.
class ArtistPackItemsTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    // The manager comes first because the page is built on it, and the reply is in place before
    // anything can ask for it.
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        // The profiles the clicks open load their (empty) lists under a progress window.
        server.setReply("GET", "/v1/presets", jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [this] { ++exits; }, "DiscoverBrowserMainComponent");
        main->setBaseSize(1092, 640);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
    }
    void TearDown() override
    {
        // Ending a modal state makes the next modal component current, so the loop ends them all.
        // Their callbacks run later, in the pump, while the tile and the page still exist.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        // The tile goes before the page, which is its parent and was passed to its constructor.
        tile.reset();
        main.reset();
    }

    // Replaces any earlier tile and keeps the proportions 342 to 73, so a width of 684 gives a
    // height of 146. Tests set the pack's fields before they call this.
    ArtistPackItemV2& makeTile(int width = 342)
    {
        tile = std::make_unique<ArtistPackItemV2>(*main, *manager, browser, pack);
        tile->setBounds(10, 20, width, width * 73 / 342);
        main->addAndMakeVisible(*tile);
        return *tile;
    }

    // Declared ahead of the page and the tile, so that it is destroyed after both.
    FakeArtistPack pack;
    BrowserCallRecorder browser;
    int exits = 0;
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<ArtistPackItemV2> tile;
};

// The folder button is expected 24 high although its design is square: at scale 0.5 it reaches
// from 14.5 to 37.5, and the whole pixels that cover this run from 14 to 38.
TEST_F(ArtistPackItemsTest, TileGeometryFollowsTheWidth)
{
    auto& item = makeTile(342);
    EXPECT_FLOAT_EQ(ArtistPackItemV2::insetFor(342), 4.0f);
    EXPECT_NEAR(ArtistPackItemV2::pictureAreaFor(342, 73).getWidth(), 37.65f, 0.01f);
    // Twice the tile gives twice the picture: 2 x 37.65 = 75.3.
    EXPECT_NEAR(ArtistPackItemV2::pictureAreaFor(684, 146).getWidth(), 75.3f, 0.01f);
    // Design (604, 29, 46, 46) at scale 0.5, moved by the inset.
    EXPECT_EQ(item.mFolderButton->getBounds(), juce::Rectangle<int>(302 + 4, 14 + 4, 23, 24));
    EXPECT_EQ(item.mPresetsLabel.getBounds().getCentreX(), item.mFolderButton->getBounds().getCentreX());
    EXPECT_EQ(item.mPresetsLabel.getText(), "12");
    EXPECT_EQ(item.mImageButton.getBounds(), ArtistPackItemV2::pictureAreaFor(342, 73).toNearestInt());
    EXPECT_LT(item.mArtistLabel.getWidth(), item.mNameLabel.getWidth()) << "the author label covers the name only";
    EXPECT_EQ(item.mNameLabel.getText(), "Crunch Pack");
    EXPECT_EQ(item.mInfoLabel.getText(), "12 tones");
}

struct OpenCase
{
    const char* name;
    int state;
    int numPresets;
    // True when a click must show the pack and ask to leave the page, once each; false when
    // neither may happen.
    bool opens;
};

// Uses WithParamInterface because ArtistPackItemsTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class ArtistPackOpenTest : public ArtistPackItemsTest, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(ArtistPackOpenTest, TileClickOpensOnlyLoadedPacksWithPresets)
{
    pack.state = GetParam().state;
    pack.numPresets = GetParam().numPresets;
    makeTile().triggerClick();
    // The cases that expect nothing need this wait as well: without it they would pass before the
    // click had been handled.
    pumpMessagesFor(20);
    EXPECT_EQ(exits, GetParam().opens ? 1 : 0);
    EXPECT_EQ(browser.shownPacks.size(), GetParam().opens ? 1u : 0u);
    if (GetParam().opens)
    {
        EXPECT_EQ(browser.shownPacks.front(), "Crunch Pack");
    }
    // None of the states in the table may raise an alert; the one that does has its own test
    // below.
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(States, ArtistPackOpenTest,
                         ::testing::Values(OpenCase { "Loaded", ArtistPackInterface::loaded, 12, true },
                                           OpenCase { "LoadedEmpty", ArtistPackInterface::loaded, 0, false },
                                           OpenCase { "Loading", ArtistPackInterface::loading, 12, false },
                                           OpenCase { "NotLoaded", ArtistPackInterface::notLoaded, 12, false },
                                           OpenCase { "Failed", ArtistPackInterface::failed, 12, false },
                                           OpenCase { "Newer", ArtistPackInterface::needsNewerApplication, 12,
                                                      false }),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ArtistPackItemsTest, MissingInfoFileOffersAReloadThatNeedsTheTile)
{
    pack.state = ArtistPackInterface::failedWithoutInfo;
    makeTile().triggerClick();
    pumpMessagesFor(20);
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Warning");
    // A result of 1 accepts the reload and 0 declines it. The alert reports its result through the
    // message queue, hence the pump before the counts are read.
    alert->exitModalState(1);
    pumpMessagesFor(20);
    EXPECT_EQ(pack.reloads, 1);
    EXPECT_EQ(browser.shownPacks.size(), 1u);
    // Unlike a click on a loaded pack, the reload shows the pack without leaving the page.
    EXPECT_EQ(exits, 0);

    // "Yes" after the tile is gone does nothing.
    tile->triggerClick();
    pumpMessagesFor(20);
    alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    // The alert is still open when its tile is destroyed, so the answer has to find out that the
    // tile is gone. Both counts then stay at the 1 they reached in the first part.
    tile.reset();
    alert->exitModalState(1);
    pumpMessagesFor(20);
    EXPECT_EQ(pack.reloads, 1);
    EXPECT_EQ(browser.shownPacks.size(), 1u);

    // "No" leaves everything unchanged.
    makeTile().triggerClick();
    pumpMessagesFor(20);
    alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    alert->exitModalState(0);
    pumpMessagesFor(20);
    // Still the one reload from the first part, as the pack is shared by all three.
    EXPECT_EQ(pack.reloads, 1);
}

TEST_F(ArtistPackItemsTest, AuthorHoverAndProfileClicks)
{
    auto& item = makeTile(684);
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    // Sends the mouse through the window's peer, so the component under the pointer is found by
    // hit testing, as with a real mouse, and overlapping parts compete for it. The target's centre
    // is converted to the editor's coordinates, which the peer expects. A click is a press 5 ms
    // and a release 10 ms after the move.
    auto moveTo = [&](juce::Component& target, bool click)
    {
        const auto p = editor->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        const auto now = juce::Time::getMillisecondCounter();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f,
                               now);
        if (click)
        {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p,
                                   juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 5);
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f,
                                   now + 10);
        }
        pumpMessagesFor(20);
    };

    // Pointing at the picture lights up the author's name, and moving on to the pack's name turns
    // it back to grey.
    moveTo(item.mImageButton, false);
    EXPECT_EQ(item.mArtistLabel.findColour(juce::Label::textColourId), juce::Colour(0xff00e000));
    moveTo(item.mNameLabel, false);
    EXPECT_EQ(item.mArtistLabel.findColour(juce::Label::textColourId), juce::Colour(0xffaeaeae));

    moveTo(item.mArtistLabel, true);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("maker"));
    // The profile's lists have to finish loading before the second tile is clicked.
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                  8000));
    pumpMessagesFor(20);
    EXPECT_EQ(exits, 0) << "the author click does not open the pack";

    // A different author shows that the second click worked: with "maker" again, the current user
    // would be the same either way.
    pack.artist = "other";
    auto& second = makeTile(684);
    moveTo(second.mImageButton, true);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("other"));
    EXPECT_TRUE(browser.shownPacks.empty());
}

TEST_F(ArtistPackItemsTest, FolderOpensTheDetailsPopup)
{
    // Long enough to wrap, since the check for absent scrollbars would mean little with a single
    // short line.
    pack.description = "A long description of the pack that goes on and on about the tones, the amps and the "
                       "cabinets, so that it wraps over several lines of the popup's editor.";
    auto& item = makeTile(684);
    item.mFolderButton->triggerClick();
    pumpMessagesFor(20);
    auto* popup = dynamic_cast<ArtistPackDetailsView*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mOpenedFrom, &item);
    EXPECT_EQ(popup->mDescriptionEditor.getText(), juce::String(pack.description));
    EXPECT_FALSE(popup->mDescriptionEditor.areScrollbarsShown());
    EXPECT_TRUE(popup->mDescriptionEditor.isMultiLine());
    saveScreenshot(*popup, "ArtistPackDetailsView");
    EXPECT_TRUE(exits == 0 && browser.shownPacks.empty());
}

struct KindCase
{
    const char* name;
    bool amp;
    const char* kind;
};

class ArtistPackKindTest : public ArtistPackItemsTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(ArtistPackKindTest, PopupShowsTheKindAndKeepsItsSize)
{
    pack.amp = GetParam().amp;
    // Built directly, without showArtistPackDetails, so its size is the unscaled 425 x 213.
    ArtistPackDetailsView popup(nullptr, *main, *manager, browser, pack);
    EXPECT_EQ(popup.getWidth(), 425);
    EXPECT_EQ(popup.getHeight(), 213);
    EXPECT_EQ(popup.mKindLabel.getText(), GetParam().kind);
    EXPECT_EQ(popup.mKindLabel.getName(), "Name");
    EXPECT_EQ(popup.mAuthorLabel.getName(), "Author");
    EXPECT_EQ(popup.mAuthorLabel.getText(), "maker");
    EXPECT_EQ(popup.mDescriptionHeading.getText(), "Description:");
    EXPECT_TRUE(popup.mDescriptionEditor.getText().isEmpty());
    // The popup has members of the same names as the tile's, but here these three are hidden or
    // given no area.
    EXPECT_FALSE(popup.mFolderButton->isVisible());
    EXPECT_FALSE(popup.mInfoLabel.isVisible());
    EXPECT_TRUE(popup.mNameLabel.getBounds().isEmpty());
    // The right edge is at 405 + 15 = 420, which leaves 5 pixels to the popup's border.
    EXPECT_EQ(popup.mCloseButton.getBounds(), juce::Rectangle<int>(405, 6, 15, 15));
    EXPECT_GT(popup.mDescriptionEditor.getY(), popup.mDescriptionHeading.getBottom());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArtistPackKindTest,
                         ::testing::Values(KindCase { "Amp", true, "Amp Expansion" },
                                           KindCase { "Artist", false, "Artist Expansion" }),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ArtistPackItemsTest, PresentedPopupIsScaledAndClosesByItsButton)
{
    auto* popup = showArtistPackDetails(nullptr, *main, *manager, browser, pack);
    ASSERT_NE(popup, nullptr);
    // The popup follows the page's scale: 340 pixels wide at a scale of 1, with any fraction cut
    // off.
    EXPECT_EQ(popup->getWidth(), (int)(425 * main->getScale() * 0.8));
    // Closing deletes the popup, which would leave the plain pointer dangling; a SafePointer turns
    // null instead and can still be checked.
    juce::Component::SafePointer<juce::Component> alive(popup);
    popup->mCloseButton.triggerClick();
    pumpMessagesFor(40);
    EXPECT_EQ(alive, nullptr);
}

TEST(PelivoDiscoverBrowserButtonLookAndFeelTest, SharedWhileHeldAndTileColours)
{
    auto first = PelivoDiscoverBrowserButtonLookAndFeel::getInstance();
    auto second = PelivoDiscoverBrowserButtonLookAndFeel::getInstance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->findColour(juce::TextButton::buttonColourId), juce::Colour(getDiscoverTileColour()));
    EXPECT_EQ(first->findColour(juce::TextButton::textColourOffId), juce::Colours::white);
    // The weak pointer watches the object without keeping it alive. It could not expire below if
    // getInstance held a lasting reference of its own, so the callers' pointers alone decide how
    // long the object lives.
    std::weak_ptr<PelivoDiscoverBrowserButtonLookAndFeel> weak = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_NE(PelivoDiscoverBrowserButtonLookAndFeel::getInstance(), nullptr);
}

} // namespace
