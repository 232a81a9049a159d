/*
 * Tears landing pages down at varying moments of their server requests. Six pages are built one
 * after another on the same main component, each reloads and is destroyed within milliseconds, and
 * a last page then loads to the end. The pages share the fake server, the manager and the count of
 * live jobs, so the last one also has to cope with jobs left by the others.
 */
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/DiscoverReplies.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/LandingPageViewportWrapper.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class LandingPageThreadTest : public ::testing::Test, protected OnlineUiFixture
{
};

// Landing pages are destroyed on the message thread while their landing and bookmarked requests run on workers
// and post their replies; replies for gone pages are dropped, and the surviving page still gets its content.
TEST_F(LandingPageThreadTest, PagesDestroyedWhileTheirRequestsRunAreClean)
{
    makeManager();
    fillExchangeSession(60);
    BrowserCallRecorder browser;
    MarivoMainComponent main(nullptr, *manager, browser, nullptr, {}, "DiscoverBrowserMainComponent");
    main.setBaseSize(1092, 640);
    editor->addAndMakeVisible(main);

    auto bookmarked = jsonReply(200, entityPageJson("bookmarked", 8));
    // Longer than the longest pump below, 14 ms, so this reply tends to come after its page has
    // gone.
    bookmarked.delayMs = 15;
    server.setReply("GET", "/v1/presets", bookmarked);

    for (int i = 0; i < 6; ++i)
    {
        auto landing = jsonReply(
            200, discoverReplyJson({ entityPageJson("latest", 4), entityPageJson("f", 1), entityPageJson("t", 2),
                                     entityPageJson("b", 4), entityPageJson("featured", 3) },
                                   5, 7));
        // Delays of 0, 10 and 20 ms meet pumps of 0, 7 and 14 ms, so the page ends at different
        // stages of the request.
        landing.delayMs = (i % 3) * 10;
        server.setReply("POST", "/v1/presets/multiple_with_discover", landing);
        {
            LandingPageViewportWrapper doomed(main, *manager, browser);
            main.addAndMakeVisible(doomed);
            doomed.requestItemsUpdate();
            MarivoEntity entity;
            entity.id = "b-" + std::to_string(i);
            // Rounds 0 to 3 name one of the tiles b-0 to b-3 added below; in rounds 4 and 5 no
            // tile has the id.
            entity.bookmarked = false;
            doomed.getPage().getCollections().getCollection(6).setItems({});
            for (int k = 0; k < 4; ++k)
            {
                MarivoEntity tile;
                tile.id = "b-" + std::to_string(k);
                tile.bookmarked = true;
                doomed.getPage().getCollections().getCollection(6).insertItem(
                    std::make_unique<MarivoItem>(tile, *manager, main));
            }
            doomed.updateBookmarkedItem(entity); // a full reload and a reload of "Bookmarked"
            pumpMessagesFor((i % 3) * 7);
        }
    }

    LandingPageViewportWrapper survivor(main, *manager, browser);
    main.addAndMakeVisible(survivor);
    survivor.requestItemsUpdate();
    // The count includes jobs of destroyed pages; without this wait the checks could read a
    // half-loaded page.
    ASSERT_TRUE(
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 20000));
    pumpMessagesFor(50);
    EXPECT_EQ(survivor.getPage().getHeaderView().getNumCards(), 6);
    EXPECT_FALSE(survivor.isOffline());
    EXPECT_EQ(survivor.getPage().getCollections().getCollection(2).getNumItems(), 4);
}

} // namespace
