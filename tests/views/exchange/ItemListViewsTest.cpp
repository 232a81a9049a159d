/*
 * Feeds pages to the list viewer, either directly through applyPage or as replies of a loopback
 * server, and checks which pages exist, where they sit and which requests scrolling sends. The
 * fixture owns the main component, the list and the expansions view, and drops main last because
 * the other two refer to it. Packs created by a test are locals handed over as raw pointers, so
 * those tests call releaseViews before they end. The parameterised suite reuses the fixture to lay
 * out pack tiles by category.
 */
#include "views/exchange/ItemListViews.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** An installed pack with three presets and a fixed second line. */
class Pack : public FakeArtistPack
{
public:
    Pack(std::string packName, std::string packArtist, bool ampPack)
        : FakeArtistPack(std::move(packName), std::move(packArtist), ampPack)
    {
        // These members are inherited, so they can only be assigned in the body, not in the
        // initialiser list.
        secondLine = "Second line";
        numPresets = 3;
        progress = 0.0;
    }
};

// The item count is independent of the page count, so short or contradictory replies can be made.
// Ids carry page and index, as in "item-2-0", and stay distinct across pages. With an empty
// userType, userInfo stays null, which is a reply without a user.
MarivoEntityPage makePage(int current, int total, int items, const std::string& userType = {})
{
    MarivoEntityPage page;
    page.pageSize = 36;
    page.currentPage = current;
    page.totalPages = total;
    for (int i = 0; i < items; ++i)
    {
        MarivoEntity entity;
        entity.id = "item-" + std::to_string(current) + "-" + std::to_string(i);
        entity.name = "Trace " + std::to_string(i + 1);
        entity.userName = "maker";
        entity.entityType = "preset_type";
        entity.downloadCount = 100 * i;
        page.items.add(entity);
    }
    if (!userType.empty())
    {
        page.userInfo = std::make_shared<MarivoUserInfo>();
        page.userInfo->name = "maker";
        page.userInfo->userType = userType;
    }
    return page;
}

// The reply holds one item whatever the numbers say; the total decides how many pages the list
// creates, and the current number which of them is filled.
std::string pageReply(int current, int total)
{
    return R"({"page_size":36,"current_page":)" + std::to_string(current) + R"(,"total_pages":)"
           + std::to_string(total) + R"(,"items":[{"id":"a","name":"Lead","entity_type":"preset_type"}]})";
}

class ItemListViewsTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(1092, 640);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
        list = std::make_unique<ItemListViewerWithNav>(*main, *manager, &browser);
        list->setBounds(0, 0, 1092, 640);
        main->addAndMakeVisible(*list);
    }
    void TearDown() override
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        list.reset();
        expansions.reset();
        main.reset();
    }

    // For tests whose packs are locals: those die when the test body returns, before TearDown, so
    // the views pointing at them must go first. The resets in TearDown then find empty pointers
    // and do nothing.
    void releaseViews()
    {
        list.reset();
        expansions.reset();
        main.reset();
    }

    // Returns copies in the order of the server's record, so index 1 is the second list request.
    // Requests for other paths are left out and don't disturb the counts.
    std::vector<LoopbackHttpServer::Request> listRequests() const
    {
        std::vector<LoopbackHttpServer::Request> found;
        for (auto& request : server.requests())
            if (request.path == "/v1/presets")
                found.push_back(request);
        return found;
    }

    /** Waits until the list has sent `count` list requests and every reply has arrived. */
    void waitForListRequests(std::size_t count)
    {
        // A request seen by the server is not yet answered, so the workers are awaited next, and
        // the final pumping delivers what they posted. A failing ASSERT leaves only this helper;
        // the calling test carries on.
        ASSERT_TRUE(pumpMessagesUntil([&] { return listRequests().size() >= count; }, 8000));
        ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                      8000));
        pumpMessagesFor(30);
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<ItemListViewerWithNav> list;
    std::unique_ptr<ArtistExpansionsViewV2> expansions;
};

TEST_F(ItemListViewsTest, FirstReplyMakesEmptyPagesAndFillsItsOwn)
{
    list->applyPage(makePage(1, 4, 36));
    ASSERT_EQ(list->getNumPages(), 4);
    // A filled page is in state 2; a page whose request failed stays in state 1.
    EXPECT_EQ(list->getPage(1)->mLoadState, 2);
    EXPECT_EQ(list->getPage(1)->getNumItems(), 36);
    // 36 items in rows of three make 12 rows of 76, which is 912. Pages still empty reserve the
    // same height, so the scroll range is right before they load.
    EXPECT_EQ(list->getPage(1)->getHeight(), 12 * 76);
    for (int page = 2; page <= 4; ++page)
    {
        EXPECT_EQ(list->getPage(page)->getNumItems(), 0);
        EXPECT_EQ(list->getPage(page)->getY(), (page - 1) * 912) << page;
        EXPECT_EQ(list->getPage(page)->getHeight(), 912);
    }
    // The content ends a little below the last page: 3648 + 11.67 is cut to 3659.
    EXPECT_EQ(list->getContent().getHeight(), (int)(4 * 912 + 11.67));

    // Rows of three from x 12 at steps 349 and 76 (scale 1061 / 1061 within the page).
    auto& page = *list->getPage(1);
    EXPECT_EQ(page.mItems[0]->getBounds(), juce::Rectangle<int>(12, 0, 342, 73));
    EXPECT_EQ(page.mItems[2]->getX(), 12 + 2 * 349);
    // The fourth item wraps to the first column of the second row.
    EXPECT_EQ(page.mItems[3]->getBounds().getTopLeft(), juce::Point<int>(12, 76));
    EXPECT_NE(dynamic_cast<MarivoItem*>(page.mItems[0].get()), nullptr);
    EXPECT_EQ(page.getNumRows(), 12);
    saveScreenshot(*list, "ItemListPage");
}

TEST_F(ItemListViewsTest, ProfileHeaderShiftsThePages)
{
    // Five items need two rows, so this page is 152 high, and page 2 starts at 166 + 152 = 318,
    // right below the real rows and not a full page further down.
    list->applyPage(makePage(1, 2, 5, "member"));
    ASSERT_NE(list->getProfileHeader(), nullptr);
    EXPECT_EQ(list->getProfileHeader()->getBounds(), juce::Rectangle<int>(230, 0, 600, 155));
    EXPECT_EQ(list->getArtistPacksSection(), nullptr) << "only verified artists and administrators have a block";
    EXPECT_EQ(list->getPage(1)->getY(), 166);
    EXPECT_EQ(list->getPage(1)->getHeight(), 2 * 76);
    EXPECT_EQ(list->getPage(2)->getY(), 166 + 2 * 76);

    // A later reply without a user drops the header.
    list->applyPage(makePage(2, 2, 3));
    EXPECT_EQ(list->getProfileHeader(), nullptr);
    EXPECT_EQ(list->getPage(1)->getY(), 0);
}

TEST_F(ItemListViewsTest, ArtistTilesMoveEveryPageOneRowUp)
{
    // Four packs carry the artist name of the page's user and become tiles, the amp pack among
    // them; the fifth belongs to someone else and is left out.
    Pack a("A", "maker", false), b("B", "maker", false), c("C", "maker", true), d("D", "maker", false),
        other("E", "someone", false);
    main->setLocalPacks({ &a, &b, &c, &d, &other });
    list->applyPage(makePage(1, 3, 36, "verified_artist"));
    ASSERT_NE(list->getArtistPacksSection(), nullptr);
    EXPECT_EQ(list->getNumArtistTiles(), 4);
    // Four tiles take two rows, the second holding just one of them. That leaves two cells free,
    // which the first page fills.
    EXPECT_EQ(list->getArtistPacksSection()->getBounds(), juce::Rectangle<int>(0, 166, 1061, 2 * 76));
    // One cell is taken before page 1. As 36 is a multiple of three, each page ends as far into a
    // row as it began, so the same first column holds for all of them.
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(list->getPage(page)->mFirstColumn, 1) << page;
    // The page starts on the block's last row, at 242, overlapping it by one row. With the free
    // first cell it spans 37 cells, hence 13 rows and not 12.
    EXPECT_EQ(list->getPage(1)->getY(), 166 + 2 * 76 - 76);
    EXPECT_EQ(list->getPage(1)->getHeight(), 13 * 76);
    EXPECT_EQ(list->getPage(1)->mItems[0]->getX(), 12 + 349) << "the first item continues the block's last row";
    // Page 2 overlaps the last row of page 1 in the same way: 242 + 988 - 76 = 1154.
    EXPECT_EQ(list->getPage(2)->getY(), 166 + 76 + 13 * 76 - 76);

    // A reply for another page leaves the block alone; a first page of an ordinary user drops it.
    list->applyPage(makePage(2, 3, 36, "member"));
    EXPECT_NE(list->getArtistPacksSection(), nullptr);
    list->applyPage(makePage(1, 3, 36, "admin"));
    EXPECT_NE(list->getArtistPacksSection(), nullptr);
    list->applyPage(makePage(1, 3, 36, "member"));
    EXPECT_EQ(list->getArtistPacksSection(), nullptr);
    EXPECT_EQ(list->getPage(1)->mFirstColumn, 0);
    releaseViews(); // the packs outlive the views
}

TEST_F(ItemListViewsTest, ReplyOutsideThePagesFillsNothing)
{
    // The reply claims page 7 of 2. Two pages are made from the total, and the 36 items are
    // dropped because no page matches their number.
    list->applyPage(makePage(7, 2, 36));
    EXPECT_EQ(list->getNumPages(), 2);
    EXPECT_EQ(list->getPage(1)->getNumItems() + list->getPage(2)->getNumItems(), 0);
    // A total of zero removes the pages that were there.
    list->applyPage(makePage(1, 0, 0));
    EXPECT_EQ(list->getNumPages(), 0);
}

TEST_F(ItemListViewsTest, LoadItemsSendsTheQueryAndPagesFollowTheScroll)
{
    server.setReply("GET", "/v1/presets", jsonReply(200, pageReply(1, 3)));
    // The sort number 10 goes out as desc_hotness, and the two optional values appear in the query
    // because they are set.
    list->loadItems(10, "fuzz", std::string("maker"), std::string("entity_type_3"));
    waitForListRequests(1);
    const auto first = listRequests().front().query;
    EXPECT_NE(first.find("page=1&page-size=36"), std::string::npos) << first;
    EXPECT_NE(first.find("sort=desc_hotness"), std::string::npos) << first;
    EXPECT_NE(first.find("search=fuzz&user_name=maker&entity_type=entity_type_3"), std::string::npos) << first;
    ASSERT_EQ(list->getNumPages(), 3);
    EXPECT_EQ(list->getPage(1)->mLoadState, 2);

    // The bottom edge enters page 3 while page 2 is empty: page 3 first, then page 2.
    server.setReply("GET", "/v1/presets", jsonReply(200, pageReply(3, 3)));
    // The handler is called directly with a visible rectangle. The server's reply is changed
    // before each call, so that it names the page about to be requested.
    list->getViewport().visibleAreaChanged({ 0, 912 + 600, 1080, 400 });
    waitForListRequests(2);
    EXPECT_NE(listRequests()[1].query.find("page=3&"), std::string::npos);
    server.setReply("GET", "/v1/presets", jsonReply(200, pageReply(2, 3)));
    // The same rectangle again: page 3 is filled by now, so this call asks for page 2. One call
    // sends one request.
    list->getViewport().visibleAreaChanged({ 0, 912 + 600, 1080, 400 });
    waitForListRequests(3);
    EXPECT_NE(listRequests()[2].query.find("page=2&"), std::string::npos);
    EXPECT_EQ(list->getPage(2)->mLoadState, 2);
    EXPECT_EQ(list->getPage(3)->mLoadState, 2);

    // Everything in view is loaded: scrolling sends nothing.
    list->getViewport().visibleAreaChanged({ 0, 0, 1080, 400 });
    // A request that must not happen can't be waited for, so the list gets a fixed time in which
    // one would show up.
    pumpMessagesFor(100);
    EXPECT_EQ(listRequests().size(), 3u);
}

TEST_F(ItemListViewsTest, FailedPageStaysEmptyAndIsNotRetried)
{
    server.setReply("GET", "/v1/presets", jsonReply(200, pageReply(1, 3)));
    list->loadItems(5, {}, std::nullopt, std::nullopt);
    waitForListRequests(1);
    // An unset user name is left out of the query altogether, not sent as an empty value.
    EXPECT_EQ(listRequests().front().query.find("user_name"), std::string::npos);

    // Page 1 loaded normally; only the request for page 2 meets the error.
    server.setReply("GET", "/v1/presets", jsonReply(500, R"({"message":"Server is down"})"));
    list->getViewport().visibleAreaChanged({ 0, 900, 1080, 400 });
    waitForListRequests(2);
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->buttons, juce::StringArray("Close"));
    EXPECT_TRUE(answerModalAlert(0));

    // State 1 keeps later scrolling from asking again, which would otherwise raise an alert at
    // each move. The height of a full page is kept, so the pages below don't jump.
    EXPECT_EQ(list->getPage(2)->mLoadState, 1);
    EXPECT_EQ(list->getPage(2)->getHeight(), 912);
    list->getViewport().visibleAreaChanged({ 0, 900, 1080, 400 });
    list->getViewport().visibleAreaChanged({ 0, 1000, 1080, 400 });
    pumpMessagesFor(100);
    EXPECT_EQ(listRequests().size(), 2u);
}

TEST_F(ItemListViewsTest, ReplyAfterTheListIsGoneIsDropped)
{
    auto reply = jsonReply(200, pageReply(1, 2));
    // The delay leaves time to destroy the list while its worker is still waiting for the answer.
    reply.delayMs = 300;
    server.setReply("GET", "/v1/presets", reply);
    list->loadItems(5, {}, std::nullopt, std::nullopt);
    // The list may go only after the request has reached the server; otherwise the test could pass
    // without a reply being on its way.
    ASSERT_TRUE(pumpMessagesUntil([&] { return listRequests().size() == 1; }, 8000));
    list.reset();
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                  8000));
    pumpMessagesFor(50);
    // The late reply must not raise an alert either.
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

// One category with the number of tiles and rows it should give. Rows count partly filled ones, so
// five tiles make two.
struct ExpansionCase
{
    const char* name;
    int category;
    int tiles;
    int rows;
};

class ExpansionsViewTest : public ItemListViewsTest, public ::testing::WithParamInterface<ExpansionCase>
{
};

TEST_P(ExpansionsViewTest, AmpPacksStartTheirOwnRowInTheFullView)
{
    std::vector<std::unique_ptr<Pack>> packs;
    for (const char* name : { "A1", "A2", "A3", "A4", "A5" })
        packs.push_back(std::make_unique<Pack>(name, "artist", false));
    for (const char* name : { "M1", "M2", "M3", "M4" })
        packs.push_back(std::make_unique<Pack>(name, "amps", true));
    std::vector<ArtistPackInterface*> pointers;
    // The packs are handed over backwards, M4 first and A1 last, so A1 can only come out in front
    // by sorting.
    for (auto it = packs.rbegin(); it != packs.rend(); ++it)
        pointers.push_back(it->get());
    main->setLocalPacks(pointers);
    ASSERT_EQ(main->getArtistPacks().front()->getName(), "A1") << "sorted by name";

    expansions = std::make_unique<ArtistExpansionsViewV2>(*main, *manager, browser);
    // The view is first filled with all nine packs and then switched. Tiles left over from the
    // first refresh would make the later counts too high, also when the category stays the same.
    expansions->mCategory = 2;
    expansions->setBounds(0, 0, 1092, 500);
    main->addAndMakeVisible(*expansions);
    expansions->refresh();
    expansions->mCategory = GetParam().category;
    expansions->refresh();

    auto& viewer = expansions->mViewer;
    EXPECT_TRUE(viewer.isExpansionsMode());
    ASSERT_EQ(viewer.getNumItems(), GetParam().tiles);
    EXPECT_EQ(viewer.getNumRows(), GetParam().rows);
    EXPECT_EQ(viewer.getHeight(), (int)(GetParam().rows * 76 * (1092.0 / 1092.0)));
    EXPECT_NE(dynamic_cast<ArtistPackItemV2*>(viewer.mItems[0].get()), nullptr);
    if (GetParam().category == 2)
    {
        // Five artist packs leave one cell empty in the second row. The shift of 1 skips it, so
        // item 5, the first amp pack, lands in cell 6, the start of the third row, and item 8 in
        // cell 9, the start of the fourth.
        EXPECT_EQ(viewer.mSectionShift, 1);
        EXPECT_EQ(viewer.mItems[4]->getBounds().getTopLeft(), juce::Point<int>(12 + 349, 76));
        EXPECT_EQ(viewer.mItems[5]->getBounds().getTopLeft(), juce::Point<int>(12, 2 * 76)) << "amp row";
        EXPECT_EQ(viewer.mItems[7]->getX(), 12 + 2 * 349);
        EXPECT_EQ(viewer.mItems[8]->getBounds().getTopLeft(), juce::Point<int>(12, 3 * 76));
        saveScreenshot(*expansions, "ArtistExpansionsView");
    }
    else
        EXPECT_EQ(viewer.mSectionShift, 0);
    EXPECT_EQ(expansions->mShowAllButton->getBounds(), juce::Rectangle<int>(939, 0, 120, 19));
    releaseViews(); // the packs outlive the tiles
}

// Each entry gives name, category, tiles and rows. The name becomes the end of the test's name, so
// it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Categories, ExpansionsViewTest,
                         ::testing::Values(ExpansionCase { "All", 2, 9, 4 }, ExpansionCase { "Artist", 0, 5, 2 },
                                           ExpansionCase { "Amp", 1, 4, 2 }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ItemListViewsTest, LocalPacksAreReplacedNotAppended)
{
    Pack a("b-pack", "x", false), b("a-pack", "x", true), c("C-pack", "x", false);
    main->setLocalPacks({ &a, &b, &c });
    // The same packs a second time: a list that appended would now hold six entries.
    main->setLocalPacks({ &a, &b, &c });
    // Capital C sorts before lower-case a in byte order, so "C-pack" comes first, then "a-pack"
    // and "b-pack". The two filtered lists below keep this order.
    EXPECT_EQ(main->getAllPacks(), (std::vector<ArtistPackInterface*> { &c, &b, &a })) << "byte-wise: capitals first";
    EXPECT_EQ(main->getArtistPacks(), (std::vector<ArtistPackInterface*> { &c, &a }));
    EXPECT_EQ(main->getAmpPacks(), (std::vector<ArtistPackInterface*> { &b }));
    releaseViews();
}

} // namespace
