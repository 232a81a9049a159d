/*
 * Drives a MarivoMainComponent against a fake server and a fake bridge, checking the view it
 * shows, the steps in its history and the list queries it sends. The fixture puts the component on
 * an editor, with a stub results page, a plain component in the pack browser's role and a counter
 * for exits. Tests act through the boxes, the search text, navigation calls or the action message,
 * then read the current view, the history or the recorded query strings. Lists load on background
 * threads, so queries are read after pending jobs have settled.
 */
#include "views/exchange/MarivoMainComponent.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "ExchangeTestSupport.h"
#include "views/exchange/ArtistPackItems.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using View = MarivoMainComponent::ExchangeViewType;

// Two fixed types give the filter box known content. With the entry for all types in front it has
// three items: id 1 sends no type, and id 3 is "Pedals" and sends entity_type_3.
class TypedBridge : public FakeMarivoBridge
{
public:
    using FakeMarivoBridge::FakeMarivoBridge;
    std::vector<std::pair<std::string, std::string>> getEntityTypes() override
    {
        return { { "entity_type_0", "Amps" }, { "entity_type_3", "Pedals" } };
    }
};

/** A search results page that counts the page calls. */
class CountingPage : public juce::Component, public DiscoverContentPage
{
public:
    void requestItemsUpdate() override { ++updates; }
    // Keeps the flag of each call in order, so a test can check both how often the search
    // restarted and with which value.
    void restartSearch(bool show) override { restarts.push_back(show); }
    int updates = 0;
    std::vector<bool> restarts;
};

class MarivoMainComponentTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        // The manager must exist before the component, which is built from a dereferenced pointer
        // to it.
        manager = std::make_unique<MarivoManager>(std::make_unique<TypedBridge>(config, account));
        fillExchangeSession(60);
        // A valid but empty page: most tests look at the query that was sent, not at the items
        // that come back.
        server.setReply("GET", "/v1/presets",
                        jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":1,"items":[]})"));
        DiscoverPageFactories factories;
        factories.makeSearchResults = [this](MarivoMainComponent&, MarivoManager&, PresetListBrowserInterface&,
                                             MarivoPluginInterface::PluginProcessorInterface*)
        {
            auto page = std::make_unique<CountingPage>();
            // Ownership moves out with the return value, so only a raw pointer stays here. It is
            // null until the factory runs and must not be used once the component has dropped the
            // page.
            results = page.get();
            return std::unique_ptr<juce::Component>(std::move(page));
        };
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, &packBrowser, [this] { ++exits; }, "DiscoverBrowserMainComponent", factories);
        // The bounds expected in the first test and the size in the screenshot test follow from
        // this size.
        main->setBaseSize(1092, 640);
        editor->addAndMakeVisible(*main);
        // Added without being shown: a test that needs an open pack browser makes it visible
        // itself.
        editor->addChildComponent(packBrowser);
        editor->toFront(true);
    }
    void TearDown() override { closeDiscoverPage(main); }

    /** Lets every list fetch finish. */
    void settle() { settleDiscoverJobs(); }

    // Returns the queries of all preset list requests so far, in order of arrival. Nothing is
    // cleared between calls, so a test compares the count with an earlier one or picks a query by
    // index. Settling first keeps a request still on its way from being missed.
    std::vector<std::string> listQueries()
    {
        settle();
        std::vector<std::string> found;
        for (auto& request : server.requests())
            if (request.path == "/v1/presets")
                found.push_back(request.query);
        return found;
    }

    // A plain substring match, so a part that spans two parameters, such as
    // "sort=desc_bookmarked&search=lead", also fixes their order.
    static bool has(const std::string& query, const std::string& part) { return query.find(part) != std::string::npos; }

    // Oldest step first, so the last entry belongs to the view opened most recently.
    std::vector<View> historyTypes() const
    {
        std::vector<View> types;
        for (auto& step : main->getHistory())
            types.push_back(step.type);
        return types;
    }

    BrowserCallRecorder browser;
    juce::Component packBrowser;
    CountingPage* results = nullptr;
    int exits = 0;
    // Declared last, so it is destroyed before the members above that were handed to it at
    // construction.
    std::unique_ptr<MarivoMainComponent> main;
};

TEST_F(MarivoMainComponentTest, StartsOnTheExpansionsViewWithBoxesAndAnEmptyHistory)
{
    EXPECT_EQ(main->getCurrentView(), View::ArtistExpansions);
    // The expansions view shown at the start is not a step. History begins with the first
    // navigation, which is why other tests call showLandingPage first.
    EXPECT_TRUE(main->getHistory().empty());
    ASSERT_EQ(main->mSortBox.getNumItems(), 7);
    EXPECT_EQ(main->mSortBox.getItemText(6), "Trending");
    // Ids are not positions: the item at index 6 has id 10. Code that selects a sort must use the
    // id.
    EXPECT_EQ(main->mSortBox.getItemId(6), 10);
    EXPECT_EQ(main->mSortBox.getSelectedId(), 5);
    ASSERT_EQ(main->mFilterBox.getNumItems(), 3);
    EXPECT_EQ(main->mFilterBox.getItemText(2), "Pedals");
    EXPECT_EQ(main->mFilterBox.getItemId(2), 3);
    EXPECT_TRUE(main->mSortBox.getProperties()["DrawSortArrows"]);
    EXPECT_TRUE(main->mFilterBox.getProperties()["DrawChoiceArrows"]);
    // The right edge of 1062 is the base width of 1092 less 30. Both the search bar and the filter
    // box start at 1062 - 213 = 849, and the filter box ends at 849 + 104 = 953.
    EXPECT_EQ(main->mSearchBar->getBounds(), juce::Rectangle<int>(1062 - 213, 9, 213, 24));
    EXPECT_EQ(main->mFilterBox.getBounds(), juce::Rectangle<int>(1062 - 213, 42, 104, 24));
    EXPECT_EQ(main->mItemList->getY(), 72);
    EXPECT_EQ(MarivoManager::getExchangeViews()->findMainComponent(*main->mItemList), main.get())
        << "the sign-up flows find the page";
    // triggerClick only posts the click, so messages must be pumped before the exit counter
    // changes.
    main->mCloseButton->triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(exits, 1);
}

TEST_F(MarivoMainComponentTest, ChoosingTrendingRequestsSortTenWithTheFilter)
{
    main->showLandingPage();
    main->showItemList(5, std::nullopt);
    EXPECT_EQ(main->getCurrentView(), View::ItemList);
    EXPECT_TRUE(main->mSortBox.isVisible() && main->mItemList->isVisible() && main->mBackButton->isVisible());
    // The synchronous notification runs the change handler before the call returns, so the filter
    // is already in place when the sort changes.
    main->mFilterBox.setSelectedId(3, juce::sendNotificationSync);
    main->mSortBox.setSelectedId(10, juce::sendNotificationSync);
    const auto queries = listQueries();
    // One query for opening the list, one for the filter and one for the sort. The third carries
    // both choices, which shows that a new sort keeps the filter.
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_TRUE(has(queries[0], "sort=desc_popularity")) << queries[0];
    EXPECT_FALSE(has(queries[0], "entity_type")) << queries[0];
    EXPECT_TRUE(has(queries[2], "sort=desc_hotness")) << queries[2];
    EXPECT_TRUE(has(queries[2], "entity_type=entity_type_3")) << queries[2];
    EXPECT_EQ(main->mTitleLabel.getText(), "Trending");
    EXPECT_TRUE(main->mTitleLabel.isVisible());
    EXPECT_FALSE(main->mHeader.isVisible());
}

TEST_F(MarivoMainComponentTest, TypingRecordsOneSearchStepAndClearingGoesBackToTheLandingPage)
{
    main->showLandingPage();
    main->mSearchBar->setText("fu", true);
    pumpMessagesFor(20);
    EXPECT_EQ(historyTypes(), (std::vector<View> { View::LandingPage, View::SearchResults }));
    EXPECT_EQ(main->getCurrentView(), View::SearchResults);
    ASSERT_NE(results, nullptr);
    // The first typed text leads to two restarts, with false and then true.
    EXPECT_EQ(results->restarts, (std::vector<bool> { false, true }));
    main->mSearchBar->setText("fuzz", true);
    pumpMessagesFor(20);
    // More typing on the results view reuses its step, so one Back leaves the search however much
    // was typed.
    EXPECT_EQ(historyTypes().size(), 2u);
    // Emptying the text removes the search step instead of adding a landing step on top of it.
    main->mSearchBar->setText({}, true);
    pumpMessagesFor(20);
    EXPECT_EQ(main->getCurrentView(), View::LandingPage);
    EXPECT_EQ(historyTypes(), (std::vector<View> { View::LandingPage }));
    EXPECT_EQ(main->getHistory().front().sortId, 1) << "a fresh landing step";
}

TEST_F(MarivoMainComponentTest, BackFromAProfileRequestsTheListWithAllTypesAndNoSearch)
{
    main->showLandingPage();
    // Sort id 9 becomes desc_bookmarked in the query, and the text goes along as the search
    // parameter.
    main->showItemList(9, std::string("lead"));
    main->mFilterBox.setSelectedId(2, juce::sendNotificationSync);
    main->showUserProfile("other");
    EXPECT_EQ(main->getCurrentView(), View::UserProfile);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("other"));
    auto queries = listQueries();
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_TRUE(has(queries[0], "sort=desc_bookmarked&search=lead")) << queries[0];
    // The filter's list and the profile's list load on threads of their own: either may reach the server first.
    const auto profile = std::find_if(queries.begin() + 1, queries.end(),
                                      [](const std::string& query) { return has(query, "user_name=other"); });
    ASSERT_NE(profile, queries.end()) << queries[1] << "\n" << queries[2];
    EXPECT_TRUE(has(*profile, "sort=desc_datetime")) << *profile;
    EXPECT_FALSE(has(*profile, "search=")) << *profile;

    // Back restores the view and its sort but not its filter or search: the fourth query has
    // desc_bookmarked alone, and the filter box returns to id 1. The search bar still shows
    // "lead", so its text and the query differ here on purpose of this check.
    main->goBack();
    queries = listQueries();
    ASSERT_EQ(queries.size(), 4u);
    EXPECT_TRUE(has(queries[3], "sort=desc_bookmarked")) << queries[3];
    EXPECT_FALSE(has(queries[3], "search=")) << queries[3];
    EXPECT_FALSE(has(queries[3], "entity_type")) << queries[3];
    EXPECT_FALSE(has(queries[3], "user_name")) << queries[3];
    EXPECT_EQ(main->getCurrentView(), View::ItemList);
    EXPECT_EQ(main->mFilterBox.getSelectedId(), 1);
    EXPECT_EQ(main->mSearchBar->getText(), "lead") << "back from another user's profile keeps the text";
    EXPECT_FALSE(main->getCurrentUser().has_value());
}

TEST_F(MarivoMainComponentTest, TheOwnProfileLeavesExactlyTwoSteps)
{
    main->showLandingPage();
    main->showItemList(3, std::nullopt);
    main->showUserProfile("other");
    main->requestMyProfileScreen();
    // Before the call the history held landing page, list and the other user's profile. Opening
    // the own profile cuts it to the landing page plus itself, so Back skips the list.
    EXPECT_EQ(historyTypes(), (std::vector<View> { View::LandingPage, View::OwnProfile }));
    EXPECT_EQ(main->getCurrentView(), View::OwnProfile);
    EXPECT_TRUE(has(listQueries().back(), "user_name=player"));
    main->goBack();
    EXPECT_EQ(main->getCurrentView(), View::LandingPage);
}

TEST_F(MarivoMainComponentTest, TheOpenPackBrowserKeepsTheViewExceptForTheOwnProfile)
{
    main->showLandingPage();
    main->showItemList(5, std::nullopt);
    packBrowser.setVisible(true);
    // With the pack browser open, asking for another user's profile just closes it and leaves the
    // list in place. The logged-in user's name below closes it and also changes the view.
    main->showUserProfile("other");
    EXPECT_EQ(main->getCurrentView(), View::ItemList);
    EXPECT_FALSE(packBrowser.isVisible());
    packBrowser.setVisible(true);
    main->showUserProfile(getLoggedUserName());
    EXPECT_EQ(main->getCurrentView(), View::OwnProfile);
    EXPECT_FALSE(packBrowser.isVisible());
}

TEST_F(MarivoMainComponentTest, ListUpdateMessageCountsOnlyWhileThePageIsVisible)
{
    main->showLandingPage();
    main->showItemList(5, std::nullopt);
    // Taken after settling, so the fetch from opening the list is part of the baseline and not
    // mistaken for an update.
    const auto before = listQueries().size();
    main->setVisible(false);
    main->actionListenerCallback("Marivo list needs update");
    EXPECT_EQ(listQueries().size(), before);
    main->setVisible(true);
    // One extra letter is enough for the message to be ignored: the text must match in full, not
    // just at its start. The unchanged count also shows that becoming visible sends no query of
    // its own.
    main->actionListenerCallback("Marivo list needs updates");
    EXPECT_EQ(listQueries().size(), before);
    main->actionListenerCallback("Marivo list needs update");
    EXPECT_EQ(listQueries().size(), before + 1);
}

TEST_F(MarivoMainComponentTest, WithNoHistoryBackAndListUpdatesGoToTheLandingPage)
{
    main->goBack();
    EXPECT_EQ(main->getCurrentView(), View::LandingPage);
    EXPECT_EQ(historyTypes(), (std::vector<View> { View::LandingPage }));

    // A second component with no history, no pack browser and no page factories. It has to be made
    // visible, since a hidden page ignores the message.
    auto fresh = std::make_unique<MarivoMainComponent>(nullptr, *manager, browser, nullptr, [] {}, "Fresh");
    fresh->setVisible(true);
    fresh->actionListenerCallback("Marivo list needs update");
    EXPECT_EQ(fresh->getCurrentView(), View::LandingPage);
    // Falling back to the landing page sends no list query, unlike a refresh of an open list.
    EXPECT_TRUE(listQueries().empty());
}

TEST_F(MarivoMainComponentTest, ExpansionsStepsRememberTheirCategoryAndTitle)
{
    main->showLandingPage();
    main->mArtistExpansionsView->mCategory = 1;
    main->showArtistExpansions(true);
    EXPECT_EQ(main->mTitleLabel.getText(), "Amp Expansions");
    EXPECT_TRUE(main->mTitleLabel.isVisible());
    main->showItemList(5, std::nullopt);
    // Changing the live category after the step was recorded proves that Back takes 1 from the
    // history and does not simply keep what the view holds.
    main->mArtistExpansionsView->mCategory = 2;
    main->goBack();
    EXPECT_EQ(main->getCurrentView(), View::ArtistExpansions);
    EXPECT_EQ(main->mArtistExpansionsView->mCategory, 1);
    EXPECT_TRUE(main->mArtistExpansionsView->isVisible());
    EXPECT_FALSE(main->mItemList->isVisible());
}

TEST_F(MarivoMainComponentTest, DiscoverPageScreenshot)
{
    main->showLandingPage();
    main->showItemList(5, std::nullopt);
    // The server's empty page must have come in before the items are applied by hand, or it could
    // replace them.
    settle();
    main->mItemList->applyPage([]
    {
        MarivoEntityPage page;
        page.pageSize = 36;
        page.currentPage = 1;
        page.totalPages = 2;
        for (int i = 0; i < 36; ++i)
        {
            MarivoEntity entity;
            // Built as juce::String: GCC 12 at -O3 warns falsely (stringop-overflow) on "t" + std::to_string(i).
            entity.id = ("t" + juce::String(i)).toStdString();
            entity.name = ("Tone " + juce::String(i + 1)).toStdString();
            entity.userName = "maker";
            entity.entityType = "entity_type_0";
            // Counts run from 0 through 37 and 148 up to 37 * 35 * 35 = 45325, so the picture
            // shows numbers of one to five digits.
            entity.downloadCount = 37 * i * i;
            page.items.add(entity);
        }
        return page;
    }());
    EXPECT_EQ(main->getWidth(), 1092);
    EXPECT_EQ(main->getHeight(), 640);
    const auto image = saveScreenshot(*main, "DiscoverPage");

    // The empty, unfocused search box shows its hint: light text pixels over the box's dark fill.
    const auto box = main->mSearchBar->getBounds().reduced(0, 4).withTrimmedLeft(12).withTrimmedRight(20);
    EXPECT_EQ(main->mSearchBar->getPlaceholderText(), "Search artists, expansions, genres, presets...");
    // The sampled area is 213 - 12 - 20 = 181 wide and 24 - 8 = 16 high. More than 40 light pixels
    // out of 2896 is a low bar that does not depend on exact glyph shapes.
    int lightPixels = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            lightPixels += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(lightPixels, 40) << "the hint is drawn";
}

} // namespace
