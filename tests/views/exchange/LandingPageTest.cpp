/*
 * Opens the Discover page with its real landing page against prepared server replies and checks
 * card layout, offline text, scrolling, hovering and bookmarks. SetUp installs the replies and
 * packs before makeMain builds the page; openLanding then sends the request and settles, after
 * which header and collections hold their content. makeMain may run again for another scale, and
 * references taken from landing() or header() before that are no longer valid. The packs belong to
 * the fixture, because the page keeps only pointers to them.
 */
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/DiscoverReplies.h"
#include "../support/FakeArtistPack.h"
#include "../support/PeerMouse.h"
#include "ExchangeTestSupport.h"
#include "editor/BrevantFonts.h"
#include "views/exchange/DiscoverBrowserFeatureCard.h"
#include "views/exchange/LandingPageViewportWrapper.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using View = MarivoMainComponent::ExchangeViewType;

constexpr const char* discoverPath = "/v1/presets/multiple_with_discover";

// The collections keep fixed sizes, and only the number of releases varies. With zero releases the
// page counts as offline even though the collections still have items.
std::string landingReply(int discoverItems)
{
    return discoverReplyJson({ entityPageJson("latest", 4), entityPageJson("following", 2),
                               entityPageJson("trending", 4), entityPageJson("bookmarked", 3),
                               entityPageJson("featured", 4) },
                             5, discoverItems);
}

// Rounds a scaled rectangle to the smallest whole-pixel one around it. The size comes from the
// rounded edges, not from rounding w: x 37.5 and w 203.75 give left 37 and right ceil(241.25) =
// 242, so 205 wide, where ceil(w) would give 204.
juce::Rectangle<int> outwards(double x, double y, double w, double h)
{
    const int left = (int)std::floor(x);
    const int top = (int)std::floor(y);
    return { left, top, (int)std::ceil(x + w) - left, (int)std::ceil(y + h) - top };
}

/** The Discover page as the editor makes it: no page factories, so its landing page is the real one. */
class LandingPageTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        server.setReply("POST", discoverPath, jsonReply(200, landingReply(9)));
        server.setReply("GET", "/v1/presets",
                        jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
        for (int i = 0; i < 5; ++i)
            packs.emplace_back("Artist Pack " + std::to_string(i + 1), "artist", false);
        for (int i = 0; i < 3; ++i)
            packs.emplace_back("Amp Pack " + std::to_string(i + 1), "amp maker", true);
        editor->setSize(1092, 640);
        makeMain();
    }
    void TearDown() override { closeDiscoverPage(main); }

    void makeMain(double scale = 1.0)
    {
        // The old page goes before the new one is built; plain assignment would destroy it only
        // after the new one had been constructed, leaving both alive for a while.
        main.reset();
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [this] { ++exits; }, "DiscoverBrowserMainComponent");
        std::vector<ArtistPackInterface*> list;
        for (auto& pack : packs)
            list.push_back(&pack);
        main->setLocalPacks(list);
        main->setScale(scale);
        main->setBaseSize(1092, 640);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
    }

    // The cast to a reference throws std::bad_cast if the landing page is of another type, so a
    // wrong page fails the test at once.
    LandingPageViewportWrapper& landing() { return dynamic_cast<LandingPageViewportWrapper&>(*main->mLandingPage); }
    DiscoverBrowserHeaderView& header() { return landing().getPage().getHeaderView(); }

    void settle() { settleDiscoverJobs(); }

    /** Shows the landing page, which requests its content, and waits for the reply. */
    void openLanding()
    {
        main->showLandingPage();
        settle();
    }

    std::size_t landingRequests() const
    {
        std::size_t count = 0;
        for (auto& request : server.requests())
            count += request.path == discoverPath ? 1 : 0;
        return count;
    }

    BrowserCallRecorder browser;
    // A deque keeps its elements in place when it grows at the end, so pointers to the packs hold.
    // Declared before main, it is also destroyed after it.
    std::deque<FakeArtistPack> packs;
    // Raised by the exit callback given to the main component. The callback only counts, so the
    // page stays alive and can be examined after it has asked to close.
    int exits = 0;
    std::unique_ptr<MarivoMainComponent> main;
};

TEST_F(LandingPageTest, TheDiscoverPageShowsTheLandingPageByDefault)
{
    ASSERT_NE(dynamic_cast<LandingPageViewportWrapper*>(main->mLandingPage.get()), nullptr);
    EXPECT_EQ(landing().getBounds(), juce::Rectangle<int>(0, 0, 1092, 640));
    openLanding();
    EXPECT_EQ(main->getCurrentView(), View::LandingPage);
    EXPECT_EQ(landingRequests(), 1u);
    EXPECT_EQ(header().getNumCards(), 6) << "nine items give six cards";
    EXPECT_FALSE(landing().isOffline());
    EXPECT_TRUE(landing().getViewport().isVisible());
    EXPECT_FALSE(landing().mOfflineLabel.isVisible());
    // Collections 0 and 1 are filled from the local packs, collection 2 from the "latest" page of
    // the reply.
    auto& collections = landing().getPage().getCollections();
    EXPECT_EQ(collections.getCollection(2).getNumItems(), 4);
    EXPECT_EQ(collections.getCollection(0).getNumItems(), 4) << "four of the five artist packs";
    EXPECT_EQ(collections.getCollection(1).getNumItems(), 3) << "all three amp packs";
    saveScreenshot(*main, "LandingPage", juce::Colours::black);

    landing().getViewport().setViewPosition(0, 330);
    saveScreenshot(*main, "LandingPageScrolled", juce::Colours::black);
    EXPECT_FLOAT_EQ(main->mHeader.getCurrentAlpha(), 1.0f) << "the header strip follows the landing scroll";
    // The strip's opacity depends on the scroll position: half at 24, and full far down at 330.
    landing().getViewport().setViewPosition(0, 24);
    EXPECT_FLOAT_EQ(main->mHeader.getCurrentAlpha(), 0.5f);
}

TEST_F(LandingPageTest, TheWrapperAndThePageLayOutInUnitsOfTheScale)
{
    // Each scale gets its own page. Expected values are cut, not rounded: the scroll bar is 7.78
    // wide at scale 1 and 11.67 at 1.5, giving 7 and 11.
    for (const double s : { 1.0, 1.5 })
    {
        makeMain(s);
        auto& wrapper = landing();
        // The size is cut to whole design units first and to whole pixels after scaling back, so
        // the viewport can be slightly smaller than its wrapper.
        const int C = (int)(wrapper.getWidth() / s);
        const int D = (int)(wrapper.getHeight() / s);
        EXPECT_EQ(wrapper.getPage().getWidth(), (int)(1092 * s)) << s;
        EXPECT_EQ(wrapper.getPage().getHeight(), (int)(1350 * s)) << s;
        EXPECT_EQ(wrapper.getViewport().getScrollBarThickness(), (int)(10 * 0.778 * s)) << s;
        EXPECT_EQ(wrapper.getViewport().getBounds(), juce::Rectangle<int>(0, 0, (int)(C * s), (int)(D * s))) << s;
        EXPECT_FALSE(wrapper.getViewport().isHorizontalScrollBarShown());

        // The top gap is cut to whole pixels before it is used further: 19 at scale 1 and 29 at
        // 1.5. The collections therefore start at (int)(454.5 + 29) = 483 at the larger scale.
        const int a = (int)(25 * 0.778 * s);
        EXPECT_EQ(header().getBounds(),
                  juce::Rectangle<int>(0, a, wrapper.getPage().getWidth(), wrapper.getPage().getHeight()))
            << s;
        EXPECT_EQ(wrapper.getPage().getCollections().getBounds(),
                  juce::Rectangle<int>(0, (int)(303 * s + a), (int)(1092 * s), (int)(1026 * s)))
            << s;
    }
}

TEST_F(LandingPageTest, TheHeaderPlacesUpToSixCards)
{
    // Nothing has been requested yet, as SetUp only builds the page, so the header is still in its
    // loading state.
    EXPECT_EQ(header().mTitleLabel.getText(), "New releases");
    EXPECT_TRUE(header().mTitleLabel.isAlwaysOnTop());
    EXPECT_EQ(header().mTitleLabel.getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ(header().mLoadingLabel.getText(), "Loading...");
    EXPECT_TRUE(header().mLoadingLabel.isVisible());
    EXPECT_EQ(header().mLoadingLabel.findColour(juce::Label::textColourId), juce::Colours::white.withAlpha(0.7f));
    EXPECT_EQ(header().getContentWidth(), 1032);
    saveScreenshot(*main, "LandingPageLoading", juce::Colours::black);

    // Cards are 163 wide with a gap of 10, so each starts 173 after the one before: 30 + 5 × 173 =
    // 895.
    const int xs[] = { 30, 203, 376, 549, 722, 895 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DiscoverBrowserHeaderView::getCardX(i), xs[i]) << i;

    for (const double s : { 1.0, 1.25 })
    {
        makeMain(s);
        openLanding();
        ASSERT_EQ(header().getNumCards(), 6);
        EXPECT_FALSE(header().mLoadingLabel.isVisible());
        for (int i = 0; i < 6; ++i)
        {
            // The expected edges are rounded outwards after scaling, so at 1.25 neighbouring cards
            // may differ in width by a pixel.
            EXPECT_EQ(header().getCard(i).getBounds(), outwards(xs[i] * s, 54 * s, 163 * s, 231 * s)) << i << " " << s;
            EXPECT_TRUE(header().getCard(i).isVisible());
        }
        EXPECT_EQ(header().mTitleLabel.getBounds(),
                  outwards(38 * s * 0.778, 32 * s * 0.778, 200 * s * 0.778, 28 * s * 0.778))
            << s;
        // The font height equals the unrounded height of the label, 28 × 0.778 = 21.784, times the
        // scale.
        EXPECT_NEAR(header().mTitleLabel.getFont().getHeight(), 21.784 * s, 0.01);
        EXPECT_EQ(header().mLoadingLabel.getBounds(), outwards(0, 162 * s, (int)(main->getWidth() / s) * s, 14 * s))
            << s;
    }

    // A later list replaces every card; "Loading..." does not come back.
    std::vector<DiscoverItemEntity> two(2);
    two[0].title = "Alpha";
    two[1].title = "Beta";
    // Setting items directly needs no request. Two entries after six show that old cards are
    // removed and not merely refilled.
    header().setItems(two);
    EXPECT_EQ(header().getNumCards(), 2);
    EXPECT_EQ(header().getCard(1).mTitleLabel.getText(), "Beta");
    EXPECT_FALSE(header().mLoadingLabel.isVisible());
}

TEST_F(LandingPageTest, NoReleasesReplaceThePageByTheOfflineText)
{
    // The request itself succeeds; the empty release list alone switches the page to the offline
    // text.
    server.setReply("POST", discoverPath, jsonReply(200, landingReply(0)));
    openLanding();
    auto& wrapper = landing();
    EXPECT_TRUE(wrapper.isOffline());
    EXPECT_FALSE(wrapper.getViewport().isVisible());
    ASSERT_TRUE(wrapper.mOfflineLabel.isVisible());
    EXPECT_EQ(wrapper.mOfflineLabel.getText(),
              "Whoops! Discover requires internet access.\nClick here to load your expansions.");
    EXPECT_EQ(wrapper.mOfflineLabel.findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
    // L = trunc((640 - 27.23) × 0.5 - 13.615) = 292.
    EXPECT_EQ(wrapper.mOfflineLabel.getBounds(), juce::Rectangle<int>(0, 292, 1092, 27));
    EXPECT_EQ(wrapper.mOfflineLabel.getNormalFont().getTypefacePtr(), getInterSemiBoldTypeface());
    EXPECT_EQ(wrapper.mOfflineLabel.getPressedFont().getTypefacePtr(), getInterBoldTypeface());
    EXPECT_NEAR(wrapper.mOfflineLabel.getNormalFont().getHeight(), 14 * 0.778, 0.01);
    saveScreenshot(*main, "LandingPageOffline", juce::Colours::black);

    // The next refresh that brings releases shows the page again.
    server.setReply("POST", discoverPath, jsonReply(200, landingReply(3)));
    main->goBack(); // nowhere to go: the landing page again, which refreshes
    settle();
    EXPECT_EQ(landingRequests(), 2u);
    EXPECT_FALSE(wrapper.isOffline());
    EXPECT_TRUE(wrapper.getViewport().isVisible());
    EXPECT_FALSE(wrapper.mOfflineLabel.isVisible());
    EXPECT_EQ(header().getNumCards(), 3);
}

TEST_F(LandingPageTest, AFailedRequestAlertsAndShowsTheOfflineText)
{
    server.setReply("POST", discoverPath, jsonReply(503, "{}"));
    // Called without openLanding, so that the alert can be met and closed before the test settles.
    main->showLandingPage();
    const auto alert = waitForModalAlert(8000);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->buttons, juce::StringArray("Close"));
    EXPECT_TRUE(clickModalAlertButton("Close"));
    settle();
    EXPECT_TRUE(landing().isOffline());
    EXPECT_TRUE(landing().mOfflineLabel.isVisible());
}

TEST_F(LandingPageTest, WithoutASignInTheAlertIsFollowedByTheOfflineTextNotAnEndlessLoad)
{
    // An empty e-mail leads to the request to log in. With an e-mail but no renewed token, the
    // sign-in is tried and fails.
    const struct
    {
        const char* name;
        juce::String email;
        const char* alert;
    } cases[] = {
        { "no account", {}, "Please log-in through the account section first." },
        { "a failed sign-in", "user@example.org", "Sign-in failed" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The expired session forces the account to be asked; a valid one would let the request go
        // out.
        fillExchangeSession(0); // expired
        account.script(c.email, "token");
        account.setRenewedToken({});
        // The first case leaves its page showing the offline text, so the second needs a new one
        // for its checks to prove anything.
        makeMain();
        main->showLandingPage();
        const auto alert = waitForModalAlert(8000);
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->message, c.alert);
        ASSERT_FALSE(alert->buttons.isEmpty());
        EXPECT_TRUE(clickModalAlertButton(alert->buttons[0]));
        settle();
        // The job ends before it reaches the server, so the offline text has to appear without any
        // reply. The count covers both cases, since the server is the same.
        EXPECT_EQ(landingRequests(), 0u);
        EXPECT_TRUE(landing().isOffline());
        EXPECT_TRUE(landing().mOfflineLabel.isVisible());
        EXPECT_FALSE(landing().getViewport().isVisible()) << "\"Loading...\" is not left showing";
    }
}

TEST_F(LandingPageTest, TheOfflineTextHoversPressesAndLeavesForThePackBrowser)
{
    server.setReply("POST", discoverPath, jsonReply(200, landingReply(0)));
    openLanding();
    auto& label = landing().mOfflineLabel;
    PeerMouse mouse(*editor);
    mouse.moveTo(label);
    // Underline and weight change independently: hovering underlines, pressing makes the text
    // bold.
    EXPECT_TRUE(label.getFont().isUnderlined());
    mouse.press(label);
    EXPECT_EQ(label.getFont().getTypefacePtr(), getInterBoldTypeface());
    // Releasing over the label is the click. The weight returns to semi-bold, but the underline
    // stays until the pointer leaves.
    mouse.release(label);
    EXPECT_EQ(label.getFont().getTypefacePtr(), getInterSemiBoldTypeface());
    EXPECT_TRUE(label.getFont().isUnderlined());
    EXPECT_EQ(exits, 1) << "Discover closes";
    ASSERT_EQ(browser.searches.size(), 1u) << "then the pack browser opens";
    // The pack browser is opened without a search text.
    EXPECT_EQ(browser.searches.front(), std::nullopt);
    mouse.moveTo(*editor, juce::Point<int>(5, 5));
    EXPECT_FALSE(label.getFont().isUnderlined());
}

TEST_F(LandingPageTest, ABookmarkChangeReachesTheBookmarkedCollection)
{
    openLanding();
    auto& bookmarked = landing().getPage().getCollections().getCollection(6);
    ASSERT_EQ(bookmarked.getNumItems(), 3);
    auto& latest = landing().getPage().getCollections().getCollection(2);
    auto& tile = dynamic_cast<MarivoItemBase&>(latest.getItem(0));
    // A copy is changed, so the tile shows the bookmark only if refreshBookmarkedItems hands it
    // on.
    MarivoEntity changed = tile.getEntity();
    changed.bookmarked = true;
    main->refreshBookmarkedItems(changed);
    // Checked before settling, because the change also starts a reload, and its reply again brings
    // three bookmarked items. The new entry goes to the front at once, without waiting for the
    // server.
    ASSERT_EQ(bookmarked.getNumItems(), 4);
    EXPECT_EQ(dynamic_cast<MarivoItemBase&>(bookmarked.getItem(0)).getEntity().id, "latest-1");
    EXPECT_TRUE(tile.mBookmarkButton.getToggleState());
    settle();
    EXPECT_EQ(landingRequests(), 2u) << "the page reloads";

    // Away from the landing page a bookmark change reaches nothing.
    main->showItemList(3, std::nullopt);
    // Lets the item list finish its own request first. That one goes to another path and doesn't
    // count as a landing request.
    settle();
    main->refreshBookmarkedItems(changed);
    settle();
    EXPECT_EQ(landingRequests(), 2u);
}

TEST_F(LandingPageTest, ClicksBetweenTheCardsReachNoCardAndCardsTakeTheirOwn)
{
    openLanding();
    auto& card = header().getCard(0);
    PeerMouse mouse(*editor);
    mouse.moveTo(card);
    EXPECT_TRUE(card.mCardListener.hovered);
    // The first card ends at 30 + 163 = 193 and the second starts at 203, so x 200 falls into the
    // gap; y 100 is within the height of the cards, which start at 54.
    mouse.moveTo(header(), juce::Point<int>(200, 100)); // between the first two cards
    EXPECT_FALSE(card.mCardListener.hovered);
    EXPECT_EQ(main->getCurrentView(), View::LandingPage);
    mouse.moveTo(header().getCard(1));
    EXPECT_TRUE(header().getCard(1).mCardListener.hovered);
}

} // namespace
