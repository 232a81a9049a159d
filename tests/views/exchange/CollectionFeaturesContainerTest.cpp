/*
 * Drives the landing page's eight collections against a loopback HTTP server. One POST request
 * asks for five result pages, and its reply fills the collections, the top artists and the landing
 * items, while the expansion rows take local packs in an order that depends on the day. Requests
 * finish in the background, so a test starts one, calls settle and only then looks at the result.
 * Bookmark changes are the exception: part of their effect shows at once and has to be checked
 * before a reload replaces the tiles. A manual clock controls the day.
 */
#include "views/exchange/CollectionFeaturesContainer.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/DiscoverReplies.h"
#include "../support/FakeArtistPack.h"
#include "../support/PeerMouse.h"
#include "ExchangeTestSupport.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfileItem.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using View = MarivoMainComponent::ExchangeViewType;

constexpr const char* discoverPath = "/v1/presets/multiple_with_discover";
// Milliseconds in a day, 24 * 3600 * 1000. The 64-bit type matters, because 20000 * day would
// overflow an int.
constexpr std::int64_t day = 86400000;

/** Five result pages with 4, 4, 4, 8 and 4 traces, six top creators and nine landing items. */
std::string fullReply()
{
    // Pages carry no collection name of their own that the tests rely on; they are matched by
    // position, so this order must equal the order of the queries. The prefix passed to each page
    // returns in its item ids, as in "latest-1", and shows which page filled a row.
    return discoverReplyJson({ entityPageJson("latest", 4), entityPageJson("following", 4),
                               entityPageJson("trending", 4), entityPageJson("bookmarked", 8),
                               entityPageJson("featured", 4) },
                             6, 9);
}

MarivoEntity entityWithId(const std::string& id, bool bookmarked)
{
    MarivoEntity entity;
    entity.id = id;
    entity.name = "Trace " + id;
    entity.entityType = "entity_type_0";
    entity.userName = "maker";
    entity.bookmarked = bookmarked;
    return entity;
}

class CollectionFeaturesContainerTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    // Replies and local packs are in place before a test sends its first request. Creating the
    // container sends no discover request by itself, which the tests that count requests rely on.
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        server.setReply("POST", discoverPath, jsonReply(200, fullReply()));
        // Reloading a single row uses this other path. Its separate reply lets the tests tell a
        // row reload from a reload of the whole page.
        server.setReply("GET", "/v1/presets", jsonReply(200, entityPageJson("reloaded", 8)));
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(1092, 640);
        editor->setSize(1092, 1100);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
        // Six artist packs are more than the four places of a row and two amp packs are fewer, so
        // both a cut row and a short row get covered. The true flag sends a pack to the amp row.
        for (int i = 0; i < 6; ++i)
            packs.emplace_back("Artist Pack " + std::to_string(i + 1), "artist", false);
        for (int i = 0; i < 2; ++i)
            packs.emplace_back("Amp Pack " + std::to_string(i + 1), "maker", true);
        std::vector<ArtistPackInterface*> list;
        for (auto& pack : packs)
            list.push_back(&pack);
        main->setLocalPacks(list);
        makeContainer();
    }
    void TearDown() override
    {
        // Running requests are finished first, while the container and main can still take their
        // replies. Then modal components are closed and their callbacks pumped, and the container
        // goes before main, to which it holds a reference.
        settle();
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        container.reset();
        main.reset();
    }

    // The callbacks capture the fixture, and the container keeps following the fixture's clock
    // when a test advances it. Both must therefore outlive the container. The height of 1026 is
    // three grid rows of 342.
    void makeContainer()
    {
        container = std::make_unique<CollectionFeaturesContainer>(*main, *manager, browser);
        container->setClock(clock);
        container->onDiscoverItems = [this](const std::vector<DiscoverItemEntity>& items) { landingItems = items; };
        container->onRequestFinished = [this] { ++finished; };
        container->setBounds(0, 0, 1092, 1026);
        main->addAndMakeVisible(*container);
    }

    /** Lets every request finish and its reply arrive. */
    void settle() { settleDiscoverJobs(); }

    // Returns copies of the requests in the order the server lists them. The path is compared as a
    // whole; query parameters are held apart from it in the request's query field.
    std::vector<LoopbackHttpServer::Request> requestsTo(const std::string& path) const
    {
        std::vector<LoopbackHttpServer::Request> found;
        for (auto& request : server.requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }

    // Looks a collection up by its visible title. A title that is not found throws, which
    // GoogleTest reports as a failure of the running test. The reference belongs to the container
    // and ends with it.
    SingleCollectionFeature& collection(const std::string& title)
    {
        for (int k = 0; k < container->getNumCollections(); ++k)
            if (container->getCollection(k).mCollectionTitleLabel.getText() == juce::String(title))
                return container->getCollection(k);
        throw std::runtime_error("no collection " + title);
    }

    // Tiles that are not MarivoItemBase are skipped rather than reported, so the result can be
    // shorter than getNumItems.
    static std::vector<std::string> itemIds(const SingleCollectionFeature& group)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < group.getNumItems(); ++i)
            if (auto* item = dynamic_cast<const MarivoItemBase*>(&group.getItem(i)))
                ids.push_back(item->getEntity().id);
        return ids;
    }

    // Casts to a reference, so a tile of another type throws std::bad_cast, unlike in itemIds,
    // where it is passed over.
    static std::vector<std::string> packNames(const SingleCollectionFeature& group)
    {
        std::vector<std::string> names;
        for (int i = 0; i < group.getNumItems(); ++i)
            names.push_back(dynamic_cast<ArtistPackItemV2&>(group.getItem(i)).getPack().getName());
        return names;
    }

    // Each call sends one more discover request, which tests that count requests must allow for.
    // On return the reply has been handled.
    void loadLanding()
    {
        container->requestItemsUpdate();
        settle();
    }

    BrowserCallRecorder browser;
    std::deque<FakeArtistPack> packs;
    // The time is five hours into day number 20000. Tests can move it forward by an hour and stay
    // within the same day.
    online::ManualClock clock { false, 20000 * day + 5 * 3600 * 1000 };
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<CollectionFeaturesContainer> container;
    std::vector<DiscoverItemEntity> landingItems;
    int finished = 0;
};

TEST_F(CollectionFeaturesContainerTest, EightCollectionsInTheirOrderWithTheirButtons)
{
    const char* titles[] = { "Artist Expansions", "Amp Expansions", "Latest",     "Top Artists",
                             "Following",         "Trending",       "Bookmarked", "Featured" };
    // This stops the test on a wrong count, since the loop below would otherwise ask for
    // collections that do not exist.
    ASSERT_EQ(container->getNumCollections(), 8);
    for (int k = 0; k < 8; ++k)
    {
        auto& group = container->getCollection(k);
        EXPECT_EQ(group.mCollectionTitleLabel.getText(), titles[k]);
        EXPECT_EQ(group.getMaxItems(), 4);
        EXPECT_EQ(group.getColumns(), 1);
        EXPECT_EQ(group.mOpenInBrowserButton, nullptr);
        EXPECT_EQ(group.mShowAllButton == nullptr, k == 3) << titles[k] << ": only Top Artists has no Show all";
        // The two expansion rows have no id. For the others the id equals the position, from
        // Latest with 2 to Featured with 7.
        EXPECT_EQ(group.getCollectionId(), k < 2 ? std::nullopt : std::optional<int>(k)) << titles[k];
        EXPECT_EQ(group.getNumItems(), 0);
    }
    EXPECT_EQ(collection("Following").mEmptyLabel.getText(),
              "Nothing here yet! Follow your favorite artists\nto stay on top of their newest tones.");
    EXPECT_TRUE(collection("Bookmarked").mEmptyLabel.getText().startsWith("Whoops! Looks like you haven't"));
    EXPECT_EQ(collection("Latest").mEmptyLabel.getText(), "");
}

// Checks both directions of the exchange: what the single request asks for, and where each part of
// the reply ends up.
TEST_F(CollectionFeaturesContainerTest, OneRequestCarriesTheQueryKindsAndFillsEveryCollection)
{
    loadLanding();
    const auto sent = requestsTo(discoverPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    const auto body = juce::JSON::parse(juce::String(sent[0].body));
    // The array belongs to body, so body must stay alive while queries is used. getArray gives
    // null when the property is missing or is not an array.
    const auto* queries = body["preset_requests"].getArray();
    ASSERT_NE(queries, nullptr);
    ASSERT_EQ(queries->size(), 5) << "Top Artists and the expansions ask nothing of the list";
    struct Expected
    {
        const char* sort;
        int pageSize;
        bool followed;
        bool featured;
    };
    // The rows stand in the order Latest, Following, Trending, Bookmarked, Featured. Three of them
    // share the sort by date and differ only in the followed and featured flags, so a swapped flag
    // would load the wrong row without any error.
    const Expected expected[] = { { "desc_datetime", 4, false, false },
                                  { "desc_datetime", 4, true, false },
                                  { "desc_hotness", 4, false, false },
                                  { "desc_bookmarked", 8, false, false },
                                  { "desc_datetime", 4, false, true } };
    for (int i = 0; i < 5; ++i)
    {
        const auto& query = queries->getReference(i);
        EXPECT_EQ(query["sort"].toString(), expected[i].sort) << i;
        EXPECT_EQ((int)query["page_size"], expected[i].pageSize) << i;
        EXPECT_EQ((int)query["page"], 1) << i;
        EXPECT_EQ((bool)query["from_followed_users"], expected[i].followed) << i;
        EXPECT_EQ((bool)query["featured"], expected[i].featured) << i;
        // The fields must be absent, not merely empty.
        EXPECT_FALSE(query.hasProperty("search")) << i;
        EXPECT_FALSE(query.hasProperty("user_name")) << i;
    }

    EXPECT_EQ(itemIds(collection("Latest")),
              (std::vector<std::string> { "latest-1", "latest-2", "latest-3", "latest-4" }));
    EXPECT_EQ(itemIds(collection("Featured")).front(), "featured-1");
    auto& bookmarked = collection("Bookmarked");
    EXPECT_EQ(bookmarked.getNumItems(), 8) << "asks for 8";
    // All eight bookmarked items become tiles, but only four of them are visible. The hidden ones
    // still count in getNumItems.
    int shownTiles = 0;
    for (int i = 0; i < bookmarked.getNumItems(); ++i)
        shownTiles += bookmarked.getItem(i).isVisible() ? 1 : 0;
    EXPECT_EQ(shownTiles, 4) << "shows 4";

    auto& artists = collection("Top Artists");
    ASSERT_EQ(artists.getNumItems(), 4) << "6 creators, at most 4 tiles";
    EXPECT_EQ(dynamic_cast<UserProfileItem&>(artists.getItem(3)).mUser.name, "artist4");

    EXPECT_EQ(landingItems.size(), 9u) << "the row of new releases takes all items; it keeps six";
    EXPECT_EQ(finished, 1);
    saveScreenshot(*container, "CollectionFeaturesContainer", juce::Colours::black);
}

// The reply has two pages for five queries, and the second page is empty. Latest gets its two
// items, Following gets none, and the collections without a page must show their empty label
// instead of reading past the end of the reply.
TEST_F(CollectionFeaturesContainerTest, FewerPagesLeaveTheLaterCollectionsEmpty)
{
    server.setReply(
        "POST", discoverPath,
        jsonReply(200, discoverReplyJson({ entityPageJson("latest", 2), entityPageJson("following", 0) }, 0, 0)));
    loadLanding();
    EXPECT_EQ(collection("Latest").getNumItems(), 2);
    for (const char* title : { "Following", "Trending", "Bookmarked", "Featured", "Top Artists" })
    {
        EXPECT_EQ(collection(title).getNumItems(), 0) << title;
        EXPECT_TRUE(collection(title).mEmptyLabel.isVisible()) << title;
    }
    EXPECT_TRUE(landingItems.empty()) << "an empty list of landing items is not handed on";
    EXPECT_EQ(finished, 1);
}

TEST_F(CollectionFeaturesContainerTest, AnErrorReplyAlertsAndKeepsTheRows)
{
    loadLanding();
    // Ids and the address of the first tile are both kept. Equal ids alone would also pass if the
    // row had been rebuilt with the same content.
    const auto latest = itemIds(collection("Latest"));
    const auto* firstTile = &collection("Latest").getItem(0);
    server.setReply("POST", discoverPath, jsonReply(500, R"({"message":"down"})"));
    container->requestItemsUpdate();
    // The alert appears only after the failed reply has come back, so the test waits up to eight
    // seconds for it before it presses Close.
    const auto alert = waitForModalAlert(8000);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_FALSE(alert->message.isEmpty());
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(alert->buttons, juce::StringArray("Close"));
    EXPECT_TRUE(clickModalAlertButton("Close"));
    settle();
    EXPECT_EQ(itemIds(collection("Latest")), latest);
    EXPECT_EQ(&collection("Latest").getItem(0), firstTile) << "the tiles were not rebuilt";
    EXPECT_EQ(finished, 2) << "the page re-checks its content after a failure too";
}

// The local packs are known since SetUp and need nothing from the server, yet both expansion rows
// stay empty when the very first reply is an error.
TEST_F(CollectionFeaturesContainerTest, ExpansionsAreFilledOnlyFromASuccessfulReply)
{
    server.setReply("POST", discoverPath, jsonReply(500, "{}"));
    container->requestItemsUpdate();
    ASSERT_TRUE(waitForModalAlert(8000).has_value());
    EXPECT_TRUE(clickModalAlertButton("Close"));
    settle();
    EXPECT_EQ(collection("Artist Expansions").getNumItems(), 0);
    EXPECT_EQ(collection("Amp Expansions").getNumItems(), 0);
}

TEST_F(CollectionFeaturesContainerTest, TheDayShuffleHoldsForADayAndChangesWithIt)
{
    const std::int64_t start = 20000 * day;
    const auto order = CollectionFeaturesContainer::shuffleForDay(6, start);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int> { 0, 1, 2, 3, 4, 5 }));
    // The last millisecond of the same day, just before the day number changes.
    EXPECT_EQ(CollectionFeaturesContainer::shuffleForDay(6, start + day - 1), order) << "same day, same order";
    bool changed = false;
    // Six packs have 720 possible orders, so one particular day could repeat the first order by
    // chance. One difference within three days is enough.
    for (int d = 1; d <= 3; ++d)
        changed = changed || CollectionFeaturesContainer::shuffleForDay(6, start + d * day) != order;
    EXPECT_TRUE(changed) << "a later day number gives another order";
    EXPECT_TRUE(CollectionFeaturesContainer::shuffleForDay(0, start).empty());
    EXPECT_EQ(CollectionFeaturesContainer::shuffleForDay(1, start), std::vector<int> { 0 });

    // The artist row shows 4 of the 6 packs in the day's order; the amp row both of its 2, shuffled too.
    loadLanding();
    const auto today = CollectionFeaturesContainer::shuffleForDay(6, clock.wallNowMs());
    std::vector<std::string> expected;
    // The shuffle yields indices from 0, while the pack names count from 1. An index of 0 thus
    // stands for "Artist Pack 1".
    for (int i = 0; i < 4; ++i)
        expected.push_back("Artist Pack " + std::to_string(today[(std::size_t)i] + 1));
    EXPECT_EQ(packNames(collection("Artist Expansions")), expected);
    const auto ampOrder = CollectionFeaturesContainer::shuffleForDay(2, clock.wallNowMs());
    EXPECT_EQ(packNames(collection("Amp Expansions")),
              (std::vector<std::string> { "Amp Pack " + std::to_string(ampOrder[0] + 1),
                                          "Amp Pack " + std::to_string(ampOrder[1] + 1) }));

    // Moves from five to six hours into the day. The reload builds the row again and has to arrive
    // at the same order.
    clock.advanceMs(3600 * 1000);
    loadLanding();
    EXPECT_EQ(packNames(collection("Artist Expansions")), expected) << "an hour later, the same day";

    int days = 1;
    while (CollectionFeaturesContainer::shuffleForDay(6, clock.wallNowMs() + days * day) == today)
        ++days;
    clock.advanceMs(days * day);
    loadLanding();
    EXPECT_NE(packNames(collection("Artist Expansions")), expected);
}

TEST_F(CollectionFeaturesContainerTest, TheGridHasThreeColumnsAtThePitch)
{
    for (const double scale : { 1.0, 1.25 })
    {
        main->setScale(scale);
        // JUCE calls resized by itself only when the size changes. The direct call makes sure the
        // layout uses the new scale.
        container->resized();
        for (int k = 0; k < 8; ++k)
        {
            // left = trunc((1092 - 10 - 1026) × 0.45) = 25, pitch = 5 + 342.
            const double x = (25 + (k % 3) * 347) * scale;
            const double y = (k / 3) * 342 * scale;
            // The near edges are rounded down and the far edges up, so a cell never gets smaller
            // than its exact area. For k = 4 at 1.25, x is 372 * 1.25 = 465 and y is 427.5. The
            // far edges are 892.5 and 842.5, which gives (465, 427, 428, 416).
            const auto expected = juce::Rectangle<int>((int)std::floor(x), (int)std::floor(y),
                                                       (int)std::ceil(x + 342 * scale) - (int)std::floor(x),
                                                       (int)std::ceil(y + 332 * scale) - (int)std::floor(y));
            EXPECT_EQ(container->getCollection(k).getBounds(), expected) << k << " at " << scale;
        }
    }
}

TEST_F(CollectionFeaturesContainerTest, BookmarkingPutsTheItemFirstAndReloads)
{
    loadLanding();
    // loadLanding has already sent a request, so the reload is measured against this count.
    const auto before = requestsTo(discoverPath).size();
    auto& bookmarked = collection("Bookmarked");
    bookmarked.setItems({}); // four tiles, as after a page of four
    // insertItem puts a tile at the front, so counting down leaves the row in the order b-1 to
    // b-4.
    for (int i = 4; i >= 1; --i)
        bookmarked.insertItem(
            std::make_unique<MarivoItem>(entityWithId("b-" + std::to_string(i), true), *manager, *main));
    container->updateBookmarkedItem(entityWithId("latest-2", true));
    ASSERT_EQ(bookmarked.getNumItems(), 5);
    EXPECT_EQ(itemIds(bookmarked).front(), "latest-2");
    // The row now reads latest-2, b-1, b-2, b-3, b-4. Index 4 is b-4, which held the last visible
    // place until now.
    EXPECT_FALSE(bookmarked.getItem(4).isVisible()) << "the fourth is pushed out of view";
    auto& latest = collection("Latest");
    // Checked before settle, because the reload brings new items from the server and would hide
    // whether this local update took place.
    EXPECT_TRUE(dynamic_cast<MarivoItemBase&>(latest.getItem(1)).getEntity().bookmarked)
        << "the other collections show the new state";
    EXPECT_TRUE(dynamic_cast<MarivoItemBase&>(latest.getItem(1)).mBookmarkButton.getToggleState());
    settle();
    EXPECT_EQ(requestsTo(discoverPath).size(), before + 1) << "the whole page reloads";
    EXPECT_TRUE(requestsTo("/v1/presets").empty());
}

// Four tiles fill the visible places. Removing a bookmark from such a row leaves the tile alone at
// first and asks the server for the row again, with a single GET.
TEST_F(CollectionFeaturesContainerTest, UnbookmarkingFromAFullRowReloadsThatRow)
{
    loadLanding();
    auto& bookmarked = collection("Bookmarked");
    bookmarked.setItems({});
    for (int i = 4; i >= 1; --i)
        bookmarked.insertItem(
            std::make_unique<MarivoItem>(entityWithId("b-" + std::to_string(i), true), *manager, *main));
    container->updateBookmarkedItem(entityWithId("b-2", false));
    EXPECT_EQ(bookmarked.getNumItems(), 4) << "the tile stays until the row reloads";
    settle();
    const auto reloads = requestsTo("/v1/presets");
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_NE(reloads[0].query.find("sort=desc_bookmarked"), std::string::npos) << reloads[0].query;
    // The GET query spells its parameter page-size, while the JSON body of the discover request
    // uses page_size.
    EXPECT_NE(reloads[0].query.find("page-size=8"), std::string::npos) << reloads[0].query;
    EXPECT_NE(reloads[0].query.find("page=1"), std::string::npos) << reloads[0].query;
}

// With three tiles the row is not full, so the tile is removed locally and no row request follows.
// Taking b-2 from the middle also shows that the remaining tiles keep their order.
TEST_F(CollectionFeaturesContainerTest, UnbookmarkingFromAShortRowRemovesTheTileAtOnce)
{
    loadLanding();
    auto& bookmarked = collection("Bookmarked");
    bookmarked.setItems({});
    for (int i = 3; i >= 1; --i)
        bookmarked.insertItem(
            std::make_unique<MarivoItem>(entityWithId("b-" + std::to_string(i), true), *manager, *main));
    container->updateBookmarkedItem(entityWithId("b-2", false));
    EXPECT_EQ(itemIds(bookmarked), (std::vector<std::string> { "b-1", "b-3" }));
    settle();
    EXPECT_TRUE(requestsTo("/v1/presets").empty());
}

TEST_F(CollectionFeaturesContainerTest, AReplyAfterTheContainerIsGoneIsDropped)
{
    container->requestItemsUpdate();
    // Waiting until the server has the request ensures that a reply is really on its way when the
    // container is destroyed. Without it the test could pass because nothing was ever sent.
    ASSERT_TRUE(server.waitForRequests(1, 8000));
    container.reset();
    settle();
    // The finish callback captures the fixture and would have counted here if the late reply had
    // still reached it.
    EXPECT_EQ(finished, 0);
}

TEST_F(CollectionFeaturesContainerTest, ShowAllOpensTheListOrTheExpansions)
{
    loadLanding();
    PeerMouse mouse(*editor);
    mouse.click(*collection("Trending").mShowAllButton);
    EXPECT_EQ(main->getCurrentView(), View::ItemList);
    EXPECT_EQ(main->mSortBox.getSelectedId(), 10);
    // Opening the list may start requests of its own. They are finished before the next click
    // changes the view again.
    settle();

    mouse.click(*collection("Amp Expansions").mShowAllButton);
    EXPECT_EQ(main->getCurrentView(), View::ArtistExpansions);
    EXPECT_EQ(main->mArtistExpansionsView->mCategory, 1);
    settle();
}

} // namespace
