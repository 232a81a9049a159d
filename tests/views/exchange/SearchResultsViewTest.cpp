/*
 * Exercises the search results page from typed text to tiles, creator cards and buttons. Two
 * sources feed it: a provider that answers at once with scripted pack rows, and a web search that
 * starts after a delay and is answered by the test server. A test therefore scripts both answers,
 * calls search() for the local part and then deliver() for the web part. The final test builds the
 * page through its factory instead and lets the Discover page drive it.
 */
#include "views/exchange/SearchResultsView.h"
#include "../../editor/SearchRows.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "SearchViewsFixture.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/SingleCollectionFeature.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Passed along with the packs section by both the fixture's provider and the factory test, so the
// two feed the page the same way.
constexpr double packsWeight = 900000000000.0;

/** The results page of a Discover view, with a packs-only provider that answers with scripted rows. */
class SearchResultsViewTest : public ::testing::Test, protected SearchViewsFixture
{
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 8; ++i)
            packs.push_back(std::make_unique<FakeArtistPack>("Pack " + std::to_string(i)));
        std::vector<ArtistPackInterface*> local;
        for (auto& pack : packs)
            local.push_back(pack.get());
        // Main gets plain pointers; the packs vector keeps ownership and, as a fixture member,
        // outlives main, which TearDown resets.
        main->setLocalPacks(local);
        page = std::make_unique<SearchResultsView>(main.get(), *manager, browser, &editor->processor);
        page->setSearchProvider(
            [this](std::string query, SearchSectionCallback onResults)
            {
                // Recording the query here shows how often the local search ran and with what
                // text. The answer is given before the call returns, so a test must fill packRows
                // before it calls search().
                providerQueries.push_back(query);
                onResults("Artist Expansions", packRows, packsWeight);
            });
        page->setBounds(0, 66, 1092, 622);
        main->addAndMakeVisible(*page);
    }

    void TearDown() override
    {
        // One test destroys the page itself, hence the null check. The waits come first so that no
        // answer is still on its way when the page and main are destroyed.
        pumpMessagesUntil([this] { return page == nullptr || !page->isWebSearchInFlight(); }, 5000);
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 8000);
        page.reset();
        main.reset(); // its expansions view refers to the packs
    }

    /** The Discover box's text changed, as the Discover page reports it. */
    void search(const juce::String& text)
    {
        // The false suppresses the change notification, so the refresh calls below are the only
        // ones the page receives.
        main->mSearchBar->setText(text, false);
        // Both calls run the local search, but only the one with true schedules the web search.
        // That is why one search() leads to two provider queries.
        page->refresh(false);
        page->refresh(true);
        page->setResultSectionsShown(text.isNotEmpty());
    }

    /** Fires the delayed search and waits for its answer. */
    void deliver()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // the test still run.
        ASSERT_TRUE(page->isTimerRunning());
        // Called directly so that the tests need not sit through the 500 ms delay.
        page->timerCallback();
        ASSERT_TRUE(pumpMessagesUntil([this] { return !page->isWebSearchInFlight(); }, 8000));
    }

    // Handles both kinds of group: community items give their entity's name and expansion tiles
    // their pack's name. An item of another type is left out, so the list can be shorter than the
    // group.
    static std::vector<std::string> tileNames(SingleCollectionFeature& group)
    {
        std::vector<std::string> names;
        for (int i = 0; i < group.getNumItems(); ++i)
        {
            if (auto* item = dynamic_cast<MarivoItemBase*>(&group.getItem(i)))
                names.push_back(item->getEntity().name);
            else if (auto* tile = dynamic_cast<ArtistPackItemV2*>(&group.getItem(i)))
                names.push_back(tile->getPack().getName());
        }
        return names;
    }

    std::vector<std::string> cardNames()
    {
        std::vector<std::string> names;
        auto& strip = page->getProfileResults();
        for (int i = 0; i < strip.getNumCards(); ++i)
            names.push_back(strip.getCard(i).mNameLabel.getText().toStdString());
        return names;
    }

    // Owns the eight packs, "Pack 1" to "Pack 8"; a row becomes a tile only if it names one of
    // these.
    std::vector<std::unique_ptr<FakeArtistPack>> packs;
    // What the provider will answer next. It stays in place between searches until a test replaces
    // or clears it.
    std::vector<GlobalSearchResultRow> packRows;
    std::vector<std::string> providerQueries;
    std::unique_ptr<SearchResultsView> page;
};

TEST_F(SearchResultsViewTest, OneLetterStartsTheDelayedWebSearch)
{
    search("A ");
    // The text arrives trimmed and in lower case, so "A " becomes "a".
    EXPECT_EQ(providerQueries, (std::vector<std::string> { "a", "a" })) << "the local search runs twice";
    EXPECT_TRUE(page->isTimerRunning());
    EXPECT_EQ(page->getTimerInterval(), 500);
    EXPECT_EQ(page->getPendingWebQuery(), "a");
    EXPECT_TRUE(page->getCommunityGroup().isLoading());
    EXPECT_TRUE(page->getProfileResults().mSpinner.isVisible());

    // Stopped first, because a timer still running from search() would hide whether refresh(false)
    // starts one.
    page->stopTimer();
    page->refresh(false);
    EXPECT_FALSE(page->isTimerRunning()) << "only a new search starts the timer";
}

// The server answers in mixed order, while the rows are sorted by creator. Amy's four items come
// first and leave two places for bob, so b3 and cat's c1 fall out, and cat gets no card either.
TEST_F(SearchResultsViewTest, CommunityTilesTakeTheFirstSixItemsInRowOrder)
{
    answerSearch({ makeItem("cat", "c1"), makeItem("bob", "b1"), makeItem("amy", "a1"), makeItem("bob", "b2"),
                   makeItem("amy", "a2"), makeItem("amy", "a3"), makeItem("bob", "b3"), makeItem("amy", "a4") });
    search("tone");
    deliver();
    auto& community = page->getCommunityGroup();
    EXPECT_TRUE(community.isVisible());
    EXPECT_FALSE(community.isLoading());
    EXPECT_EQ(tileNames(community), (std::vector<std::string> { "a1", "a2", "a3", "a4", "b1", "b2" }))
        << "4 of the first creator, then 2 of the second, in page order";
    EXPECT_EQ(cardNames(), (std::vector<std::string> { "amy", "bob" })) << "the same six items";
    EXPECT_TRUE(page->getProfileResults().isVisible());
    EXPECT_FALSE(page->getNoResultsLabel().isVisible());
}

TEST_F(SearchResultsViewTest, SevenCreatorsGiveTilesToTheFirstSixInRowOrder)
{
    std::vector<MarivoEntity> items;
    // Sent in reverse order, so the expected a to f can only come from the page's own sorting.
    // With six places for seven creators, g is the one left out.
    for (const char* creator : { "g", "f", "e", "d", "c", "b", "a" })
        items.push_back(makeItem(creator, std::string("item ") + creator));
    items[6].name = "tone of a"; // a matching name scores 120: first
    answerSearch(items);
    search("tone");
    deliver();
    EXPECT_EQ(tileNames(page->getCommunityGroup()),
              (std::vector<std::string> { "tone of a", "item b", "item c", "item d", "item e", "item f" }));
    EXPECT_EQ(cardNames(), (std::vector<std::string> { "a", "b", "c", "d", "e", "f" }));
}

TEST_F(SearchResultsViewTest, EightMatchingPacksShowTheFirstSixRowsAndUnknownPacksMakeNoTile)
{
    // The lowest score is added first: Pack 8 gets 92 and Pack 1 gets 99. The tiles must follow
    // the scores, not the order of adding, and packs 7 and 8 exceed the limit of six.
    for (int i = 8; i >= 1; --i)
        packRows.push_back(makeRow("Pack " + std::to_string(i), "(Artist Expansions)", 100.0 - i));
    search("pack");
    auto& expansions = page->getExpansionsGroup();
    EXPECT_TRUE(expansions.isVisible());
    EXPECT_EQ(tileNames(expansions),
              (std::vector<std::string> { "Pack 1", "Pack 2", "Pack 3", "Pack 4", "Pack 5", "Pack 6" }));

    packRows = { makeRow("Not Installed", "", 1.0) };
    search("not");
    EXPECT_TRUE(expansions.isVisible()) << "a kept row shows the group, without tiles";
    EXPECT_EQ(expansions.getNumItems(), 0);
    // Runs the web search that is still waiting on its timer, so the test does not end with one
    // pending.
    deliver();
}

// Each section decides for itself whether to show: no web items hides the community tiles and the
// creator cards, but one pack row is enough to keep the empty-result text away.
TEST_F(SearchResultsViewTest, AnEmptyWebAnswerHidesTheCommunityButNotTheExpansions)
{
    packRows = { makeRow("Pack 3", "(Artist Expansions)", 1.0) };
    answerSearch({});
    search("pack");
    deliver();
    EXPECT_TRUE(page->getExpansionsGroup().isVisible());
    EXPECT_FALSE(page->getCommunityGroup().isVisible());
    EXPECT_FALSE(page->getProfileResults().isVisible());
    EXPECT_FALSE(page->getNoResultsLabel().isVisible());
}

// The pack rows stay empty here, so the outcome depends on the web answer alone. An empty result
// and a server error must end in the same state, with the search no longer in flight.
TEST_F(SearchResultsViewTest, NothingFoundOrAFailedSearchShowsTheEmptyResultText)
{
    for (const int status : { 200, 500 })
    {
        if (status == 200)
            answerSearch({});
        else
            server.setReply("GET", "/v1/presets", jsonReply(500, "{}"));
        // The texts differ so that the second pass is a new search and not a repeat of the first.
        search(status == 200 ? "zzz" : "zzzz");
        deliver();
        EXPECT_FALSE(page->isWebSearchInFlight()) << status;
        EXPECT_FALSE(page->getExpansionsGroup().isVisible()) << status;
        EXPECT_FALSE(page->getCommunityGroup().isVisible()) << status;
        EXPECT_TRUE(page->getNoResultsLabel().isVisible()) << status;
        EXPECT_EQ(page->getNoResultsLabel().getText(), "No search results found.");
    }
    EXPECT_EQ(searchQueries().size(), 2u) << "the failed search does not block the next";
}

TEST_F(SearchResultsViewTest, GroupButtonsOpenTheExpansionsTheBrowserOrTheList)
{
    packRows = { makeRow("Pack 1", "(Artist Expansions)", 1.0) };
    answerSearch({ makeItem("amy", "crunch") });
    search("Crunch");
    deliver();

    auto& expansions = page->getExpansionsGroup();
    ASSERT_NE(expansions.mOpenInBrowserButton, nullptr);
    expansions.mOpenInBrowserButton->onClick();
    ASSERT_EQ(browser.searches.size(), 1u);
    // The browser gets the lower-case query, not the text "Crunch" as typed.
    EXPECT_EQ(browser.searches[0], std::optional<std::string>("crunch"));

    expansions.mShowAllButton->onClick();
    EXPECT_EQ(main->getCurrentView(), MarivoMainComponent::ExchangeViewType::ArtistExpansions);
    EXPECT_EQ(main->mArtistExpansionsView->mCategory, 2) << "all expansions";

    auto& community = page->getCommunityGroup();
    // Only the expansions group offers the browser button; the community group has none, so code
    // that uses it must check for null.
    EXPECT_EQ(community.mOpenInBrowserButton, nullptr);
    community.mShowAllButton->onClick();
    EXPECT_EQ(main->getCurrentView(), MarivoMainComponent::ExchangeViewType::ItemList);
    // The first query came from deliver(); the second is sent by the item list that the button
    // opened. It must carry the same search text and ask for the newest first.
    ASSERT_TRUE(pumpMessagesUntil([this] { return searchQueries().size() == 2; }, 8000));
    const auto list = searchQueries().back();
    EXPECT_NE(list.find("search=crunch"), std::string::npos) << list;
    EXPECT_NE(list.find("sort=desc_datetime"), std::string::npos) << list;
}

TEST_F(SearchResultsViewTest, LayoutCentresTheGroupsAboveTheCreatorCards)
{
    packRows = { makeRow("Pack 1", "(Artist Expansions)", 1.0) };
    answerSearch({ makeItem("amy", "pack lead") });
    search("pack");
    deliver();
    // Centred across: (1092 - 1026) / 2 = 33. The community group starts at 180, directly below
    // the expansions group's height of 180.
    EXPECT_EQ(page->getExpansionsGroup().getBounds(), juce::Rectangle<int>(33, 0, 1026, 180));
    EXPECT_EQ(page->getCommunityGroup().getBounds(), juce::Rectangle<int>(33, 180, 1026, 180));
    EXPECT_EQ(page->getProfileResults().getBounds(), juce::Rectangle<int>(0, 355, 1092, 280));
    EXPECT_EQ(page->getNoResultsLabel().getBounds(), juce::Rectangle<int>(0, 240, 1092, 22));

    packRows.clear();
    search("zzz"); // no expansions: the community moves up
    // Hands the page a Discover row directly, before any web answer, so that the community group
    // shows while the expansions group is hidden. It then takes the top position, y = 0.
    page->setSectionResults("Discover", { makeRow("amy", "(Discover)", 100.0, { "x" }) }, 0.0);
    EXPECT_EQ(page->getCommunityGroup().getBounds(), juce::Rectangle<int>(33, 0, 1026, 180));
    deliver();
}

// There is nothing to compare at the end; the test passes if the late answer finds no page and
// does no harm.
TEST_F(SearchResultsViewTest, AnswersForAPageThatIsGoneAreDropped)
{
    answerSearch({ makeItem("amy", "late") }, 200);
    search("late");
    page->timerCallback();
    // Destroyed right after the search has started, so the background job outlives the page that
    // asked for it.
    page.reset();
    // Confirms that the request really went out; otherwise the test would pass without any answer
    // to drop.
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    pumpMessagesFor(400); // lets the job's answer reach the message thread
}

TEST(SearchResultsPageFactoryTest, TheDiscoverPageMakesAndDrivesTheResultsPage)
{
    // The fixture is a local struct because this test is a plain TEST. A failed ASSERT returns
    // from run(), whose locals are then destroyed in reverse order, so the Discover component
    // still goes before the pack and the counters its callbacks refer to.
    struct Fixture : SearchViewsFixture
    {
        void run()
        {
            std::vector<std::string> queries;
            int shown = 0;
            DiscoverPageFactories factories;
            // Takes two callbacks: the provider for the local search, and one that brings the
            // Discover view to the front.
            factories.makeSearchResults = makeSearchResultsPageFactory(
                [&](std::string query, SearchSectionCallback onResults)
                {
                    queries.push_back(query);
                    onResults("Artist Expansions", { makeRow("Crunch Pack", "(Artist Expansions)", 1.0) }, packsWeight);
                },
                [&] { ++shown; });
            answerSearch({ makeItem("amy", "crunch 1"), makeItem("bob", "crunch 2") });
            FakeArtistPack pack("Crunch Pack", "The Crunch Band");
            auto discover = std::make_unique<MarivoMainComponent>(
                nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent", factories);
            discover->setBaseSize(1092, 640);
            editor->addAndMakeVisible(*discover);
            discover->setLocalPacks({ &pack });
            // The factory's product is stored under a base type; the cast proves that the real
            // results page was made and not a placeholder.
            auto* page = dynamic_cast<SearchResultsView*>(discover->mSearchResults.get());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->getDiscoverView(), discover.get());

            // With true the change is announced, so the Discover page itself must switch views,
            // refresh the results and start the timer, which the fixture's search() otherwise does
            // by hand.
            discover->mSearchBar->setText("crunch", true);
            ASSERT_TRUE(pumpMessagesUntil([&] { return page->isTimerRunning(); }, 2000));
            EXPECT_EQ(discover->getCurrentView(), MarivoMainComponent::ExchangeViewType::SearchResults);
            // At least two, because both refreshes run the local search.
            ASSERT_GE(queries.size(), 2u);
            EXPECT_EQ(queries.back(), "crunch");
            page->timerCallback();
            ASSERT_TRUE(pumpMessagesUntil([&] { return !page->isWebSearchInFlight(); }, 8000));
            EXPECT_EQ(page->getCommunityGroup().getNumItems(), 2);
            EXPECT_EQ(page->getExpansionsGroup().getNumItems(), 1);

            discover->setBounds(0, 0, 1092, 640);
            const auto image = saveScreenshot(*discover, "DiscoverSearchResults", juce::Colours::black);
            EXPECT_EQ(image.getWidth(), 1092);

            // Runs the row's action as a global search would when the row is picked.
            page->getSectionRows().at("Discover")[0].action();
            EXPECT_EQ(shown, 1) << "a creator row shows the Discover view";

            // Windows opened by that action must close and their threads end before the component
            // they belong to is destroyed.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState(0);
            pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 8000);
            discover.reset(); // before the pack
        }
    } fixture;
    fixture.run();
}

} // namespace
