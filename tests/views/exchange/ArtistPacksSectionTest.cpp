/*
 * Exercises the block of pack tiles that belongs to one artist, first on its own and then as part
 * of the item list view. The fixture builds a main component on a fake bridge, hands the block a
 * mix of matching and foreign packs, and records in a fake browser which packs get opened. The
 * expected positions are laid out for a width of 1061 and scale from there. The packs, the user
 * and the browser are passed by pointer, so the fixture owns them for as long as a block exists.
 */
#include "views/exchange/ArtistPacksSection.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "../support/PeerMouse.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfileComponent.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** Counts the presses that reach it. */
class Backdrop : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

class ArtistPacksSectionTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        server.setReply("GET", "/v1/presets",
                        jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [this] { ++exits; }, "DiscoverBrowserMainComponent");
        main->setBaseSize(1092, 640);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
        // The artist name of a pack is compared with this name. It must stay equal to the "maker"
        // used in makePacks, or no tile is made.
        user.name = "maker";
        user.userType = "verified_artist";
    }
    void TearDown() override
    {
        // exitModalState only marks a component as finished and leaves its callbacks to the
        // message loop. The short pump afterwards lets them run while main still exists.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        // The section was given a raw pointer to main, so it has to go first.
        section.reset();
        main.reset();
    }

    /** `matching` packs of the user among two of other artists. */
    std::vector<ArtistPackInterface*> makePacks(int matching)
    {
        std::vector<ArtistPackInterface*> list;
        packs.emplace_back("Other A", "someone");
        list.push_back(&packs.back());
        for (int i = 0; i < matching; ++i)
        {
            // The last argument alternates, so Pack 2, Pack 4 and so on are made with true. The
            // tests expect a tile for each matching pack, which shows that the flag does not
            // filter here.
            packs.emplace_back("Pack " + std::to_string(i + 1), "maker", i % 2 == 1);
            list.push_back(&packs.back());
        }
        // "maker2" begins with the user's name, so a comparison by prefix would add one tile too
        // many and break the counts.
        packs.emplace_back("Other B", "maker2");
        list.push_back(&packs.back());
        return list;
    }

    // Replaces any earlier section, so a reference from a previous call dangles after the next
    // one. The height is three rows of 76 at the reference width: 1061 gives 228, and 530 gives
    // 120840 / 1061 = 113. Multiplying before dividing keeps the integer division from losing the
    // ratio.
    ArtistPacksSection& makeSection(int matching, int width)
    {
        section = std::make_unique<ArtistPacksSection>(&user, makePacks(matching), main.get(), manager.get(),
                                                       &browser);
        section->setBounds(0, 0, width, width * 3 * 76 / 1061);
        main->addAndMakeVisible(*section);
        return *section;
    }

    RecordingPackBrowser browser;
    // A deque keeps its elements in place when it grows at the end. The pointers handed out by
    // makePacks stay valid through later emplace_back calls, which a vector would not guarantee.
    std::deque<FakeArtistPack> packs;
    MarivoUserInfo user;
    int exits = 0;
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<ArtistPacksSection> section;
};

// Seven tiles in three columns need three rows. Columns start at 12, 361 and 710, a step of 349,
// and rows step by 76. Tile 6 is therefore row 2, column 0, at y = 2 * 76 = 152.
TEST_F(ArtistPacksSectionTest, SevenMatchingPacksMakeThreeRowsOfTiles)
{
    auto& block = makeSection(7, 1061);
    ASSERT_EQ(block.getNumTiles(), 7);
    EXPECT_EQ(block.getNumRows(), 3);
    EXPECT_EQ(block.getTile(0).getPack().getName(), "Pack 1") << "the tiles keep the packs' order";
    EXPECT_EQ(block.getTile(0).getBounds(), juce::Rectangle<int>(12, 0, 342, 73));
    EXPECT_EQ(block.getTile(1).getX(), 361);
    EXPECT_EQ(block.getTile(2).getX(), 710);
    EXPECT_EQ(block.getTile(4).getBounds(), juce::Rectangle<int>(361, 76, 342, 73));
    EXPECT_EQ(block.getTile(6).getBounds().getTopLeft(), juce::Point<int>(12, 152));
    saveScreenshot(block, "ArtistPacksSection", juce::Colours::black);
}

TEST_F(ArtistPacksSectionTest, TilesScaleWithTheWidthAndTruncate)
{
    auto& block = makeSection(4, 530);
    // The ratio is about 0.4995, which tells truncation from rounding: a width of 342 becomes
    // 170.8 and must give 170, and the left edge 12 becomes 5.99 and must give 5.
    const double x = 530 / 1061.0;
    EXPECT_EQ(block.getTile(1).getBounds(),
              juce::Rectangle<int>((int)(361 * x), 0, (int)(342 * x), (int)(73 * x)));
    EXPECT_EQ(block.getTile(3).getBounds().getTopLeft(), juce::Point<int>((int)(12 * x), (int)(76 * x)));
}

TEST_F(ArtistPacksSectionTest, NoMatchingPackGivesAnEmptyBlock)
{
    auto& block = makeSection(0, 1061);
    EXPECT_EQ(block.getNumTiles(), 0);
    EXPECT_EQ(block.getNumRows(), 0);
    // The point (20, 20) would lie inside the first tile if there were one, so an empty block must
    // let it through.
    EXPECT_FALSE(block.hitTest(20, 20));

    // Without a browser to open packs in, the block makes no tile either.
    ArtistPacksSection blind(&user, makePacks(3), main.get(), manager.get(), nullptr);
    EXPECT_EQ(blind.getNumRows(), 0);
}

TEST_F(ArtistPacksSectionTest, OnlyTheTilesTakeClicks)
{
    Backdrop behind;
    behind.setBounds(0, 0, 1061, 300);
    main->addAndMakeVisible(behind);
    auto& block = makeSection(4, 1061);
    // The block has to lie above the backdrop. Otherwise the backdrop would receive the presses
    // whatever hitTest answers.
    block.toFront(false);

    EXPECT_TRUE(block.hitTest(12, 0)) << "left and top edges are inside";
    EXPECT_FALSE(block.hitTest(354, 10)) << "the right edge is outside";
    EXPECT_FALSE(block.hitTest(20, 73)) << "the bottom edge is outside";

    PeerMouse mouse(*editor);
    // The first tile covers x from 12 to 353 and the second starts at 361, so 357 hits neither.
    // hitTest returns false there, and JUCE offers the press to the sibling behind.
    mouse.click(block, juce::Point<int>(357, 30)); // between the first two tiles
    EXPECT_EQ(behind.presses, 1);
    mouse.click(block, juce::Point<int>(20, 74)); // between the rows
    EXPECT_EQ(behind.presses, 2);
    EXPECT_TRUE(browser.shownPacks.empty());

    mouse.click(block.getTile(1));
    EXPECT_EQ(behind.presses, 2) << "a tile takes its own click";
    ASSERT_EQ(browser.shownPacks.size(), 1u);
    EXPECT_EQ(browser.shownPacks.front(), "Pack 2");
    section.reset();
}

TEST_F(ArtistPacksSectionTest, TheListMakesTheProfileHeaderAndTheArtistBlock)
{
    // The packs are set before the list is created and the page applied, so they are there when
    // the list builds its artist block.
    main->setLocalPacks(makePacks(4));
    auto list = std::make_unique<ItemListViewerWithNav>(*main, *manager, &browser);
    list->setBounds(0, 0, 1092, 640);
    main->addAndMakeVisible(*list);

    MarivoEntityPage page;
    page.pageSize = 36;
    page.currentPage = 1;
    page.totalPages = 1;
    // The page carries no items, only user info. That is enough for the list to build both the
    // header and the artist block.
    page.userInfo = std::make_shared<MarivoUserInfo>(user);
    list->applyPage(page);

    auto* header = dynamic_cast<UserProfileComponent*>(list->getProfileHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getBounds(), juce::Rectangle<int>(230, 0, 600, 155));
    auto* block = dynamic_cast<ArtistPacksSection*>(list->getArtistPacksSection());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getNumTiles(), 4);
    EXPECT_EQ(list->getNumArtistTiles(), 4);
    // Four tiles fill two rows, which gives the height of 152. The block starts at 166, 11 below
    // the bottom of the 155 high header.
    EXPECT_EQ(block->getBounds(), juce::Rectangle<int>(0, 166, 1061, 2 * 76));
    EXPECT_EQ(block->getTile(3).getBounds(), juce::Rectangle<int>(12, 76, 342, 73));
    list.reset();
}

} // namespace
