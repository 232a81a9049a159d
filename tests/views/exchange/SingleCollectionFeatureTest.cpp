/*
 * Checks a titled group of exchange tiles: which tiles show, where they lie at a given scale, and
 * how the empty text, the buttons and the spinner follow its contents. The fixture puts a main
 * component on the editor, makeItems() creates tiles for it, and makeRow() moves them into a new
 * group. The fixture holds one group at a time, so a second makeRow() call ends the life of the
 * first group and of references to it. makeRow() reads the scale of the main component, so a test
 * sets the scale before calling it.
 */
#include "views/exchange/SingleCollectionFeature.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "../support/PeerMouse.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using Items = SingleCollectionFeature::Items;

// The id is what the group matches tiles by; the name is derived from it, so "2" becomes "Trace
// 2".
MarivoEntity makeEntity(const std::string& id, bool bookmarked = false)
{
    MarivoEntity entity;
    entity.id = id;
    entity.name = "Trace " + id;
    entity.userName = "maker";
    entity.entityType = "entity_type_0";
    entity.bookmarked = bookmarked;
    return entity;
}

class SingleCollectionFeatureTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        main = std::make_unique<MarivoMainComponent>(nullptr, *manager, browser, nullptr, [] {},
                                                     "DiscoverBrowserMainComponent");
        main->setBaseSize(1092, 640);
        editor->setSize(1092, 640);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
    }
    void TearDown() override
    {
        // The group is a child of main and was built on it, so it goes first. Both go before the
        // manager, which the base fixture still holds and which main and the tiles were given by
        // reference.
        row.reset();
        main.reset();
    }

    // Ids count up from firstId, so makeItems(2, 10) gives "10" and "11".
    Items makeItems(int count, int firstId = 1)
    {
        Items items;
        for (int i = 0; i < count; ++i)
            items.push_back(
                std::make_unique<MarivoItem>(makeEntity(std::to_string(firstId + i)), *manager, *main));
        return items;
    }

    // A flag that is false passes an empty std::function, which makes the group leave that button
    // out. The size grows with the columns and the scale: three columns at 1.5 give 3 * 342 * 1.5
    // = 1539 pixels by 498.
    SingleCollectionFeature& makeRow(Items items, bool showAll = true, bool openInBrowser = false, int rows = 4,
                                     int columns = 1)
    {
        row = std::make_unique<SingleCollectionFeature>(
            *main, "Latest", rows, columns, std::move(items), 2,
            showAll ? std::function<void()>([this] { ++showAllClicks; }) : std::function<void()>(),
            openInBrowser ? std::function<void()>([this] { ++browserClicks; }) : std::function<void()>(),
            "Nothing here yet!");
        row->setBounds(20, 10, (int)(columns * 342 * main->getScale()), (int)(332 * main->getScale()));
        main->addAndMakeVisible(*row);
        return *row;
    }

    static std::vector<bool> shown(const SingleCollectionFeature& group)
    {
        std::vector<bool> flags;
        for (int i = 0; i < group.getNumItems(); ++i)
            flags.push_back(group.getItem(i).isVisible());
        return flags;
    }

    // The cast is to a reference, so it throws std::bad_cast for a tile that is not an exchange
    // item; the index must not point at a plain component.
    static std::string idAt(const SingleCollectionFeature& group, int index)
    {
        return dynamic_cast<const MarivoItemBase&>(group.getItem(index)).getEntity().id;
    }

    RecordingPackBrowser browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<SingleCollectionFeature> row;
    // Raised by the callbacks that makeRow() passes in. GoogleTest creates a new fixture object
    // for each test, so both counters start at zero.
    int showAllClicks = 0;
    int browserClicks = 0;
};

// Four rows of one column give 4 places, so the tiles at index 4 and 5 stay in the list but are
// hidden.
TEST_F(SingleCollectionFeatureTest, FourByOneShowsTheFirstFourOfSix)
{
    auto& group = makeRow(makeItems(6));
    EXPECT_EQ(group.getMaxItems(), 4);
    EXPECT_EQ(group.getCollectionId(), std::optional<int>(2));
    ASSERT_EQ(group.getNumItems(), 6);
    EXPECT_EQ(shown(group), (std::vector<bool> { true, true, true, true, false, false }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(group.getItem(i).getParentComponent(), &group) << "hidden tiles are children too";
    EXPECT_FALSE(group.mEmptyLabel.isVisible());
    ASSERT_NE(group.mShowAllButton, nullptr);
    EXPECT_TRUE(group.mShowAllButton->isVisible());
    EXPECT_EQ(group.mOpenInBrowserButton, nullptr);
    EXPECT_FALSE(group.isLoading());
    EXPECT_EQ(group.mCollectionTitleLabel.getText(), "Latest");
    EXPECT_EQ(group.mCollectionTitleLabel.getName(), "Latest");
    saveScreenshot(group, "SingleCollectionFeature", juce::Colours::black);
}

TEST_F(SingleCollectionFeatureTest, LayoutFollowsTheDiscoverScale)
{
    for (const double scale : { 1.0, 1.5 })
    {
        main->setScale(scale);
        auto& group = makeRow(makeItems(3), true, true, 2, 3);
        // Truncates in the same way as the layout under test: at 1.5 a tile height of 73 units is
        // 109.5 and becomes 109 pixels. Rounding to the nearest pixel here would make the
        // comparison fail.
        const auto px = [scale](double units) { return (int)(units * scale); };
        EXPECT_EQ(group.mCollectionTitleLabel.getBounds(), juce::Rectangle<int>(px(3), 0, px(342), px(28))) << scale;
        EXPECT_NEAR(group.mCollectionTitleLabel.getFont().getHeight(), 27 * 0.778 * scale, 0.01);
        EXPECT_EQ(group.getItem(0).getBounds(), juce::Rectangle<int>(0, px(28), px(342), px(73))) << scale;
        // The third tile starts after two columns, 2 * 342 = 684 units, in a group that is 3 * 342
        // = 1026 units wide.
        EXPECT_EQ(group.getItem(2).getBounds(), juce::Rectangle<int>(px(684), px(28), px(342), px(73))) << scale;
        // Buttons are rounded outwards: (1026 - 63, 6, 60, 19) and (1026 - 167, 6, 101, 19).
        EXPECT_EQ(group.mShowAllButton->getBounds(),
                  juce::Rectangle<int>(px(963), px(6), (int)std::ceil(1023 * scale) - px(963),
                                       (int)std::ceil(25 * scale) - px(6)))
            << scale;
        EXPECT_EQ(group.mOpenInBrowserButton->getX(), px(859));
        EXPECT_EQ(group.mOpenInBrowserButton->getWidth(), (int)std::ceil(960 * scale) - px(859));
    }
    // A wider grid starts new rows after each full one.
    main->setScale(1.0);
    // With three columns, index 3 is the first tile of the second row. Rows are 76 units apart,
    // that is 73 for the tile and 3 for the gap, below the 28 of the title.
    auto& grid = makeRow(makeItems(5), true, false, 2, 3);
    EXPECT_EQ(grid.getItem(3).getBounds().getTopLeft(), juce::Point<int>(0, 28 + 76));
    EXPECT_EQ(grid.getItem(4).getBounds().getTopLeft(), juce::Point<int>(342, 28 + 76));
}

// The new tile takes index 0 and the others move down by one. Tile "4" goes from index 3 to 4,
// beyond the four places, and is hidden rather than deleted.
TEST_F(SingleCollectionFeatureTest, InsertingAtTheFrontHidesThePushedOutTile)
{
    auto& group = makeRow(makeItems(4));
    group.insertItem(std::make_unique<MarivoItem>(makeEntity("new"), *manager, *main));
    ASSERT_EQ(group.getNumItems(), 5);
    EXPECT_EQ(idAt(group, 0), "new");
    EXPECT_EQ(idAt(group, 4), "4");
    EXPECT_EQ(shown(group), (std::vector<bool> { true, true, true, true, false }));
    EXPECT_EQ(group.getItem(0).getY(), 28) << "laid out again";
    EXPECT_EQ(group.getItem(1).getY(), 28 + 76);
}

TEST_F(SingleCollectionFeatureTest, RemovingTheLastTileShowsTheEmptyText)
{
    Items items = makeItems(2);
    items.push_back(std::make_unique<juce::Component>()); // not an exchange item: never matched by id
    auto& group = makeRow(std::move(items));
    // The list is now 1, 1, 2 and the plain component, so removing id "1" must take out two tiles
    // and leave two.
    group.insertItem(std::make_unique<MarivoItem>(makeEntity("1"), *manager, *main));

    group.removeItemsWithId(makeEntity("1"));
    ASSERT_EQ(group.getNumItems(), 2) << "every tile of that id goes";
    EXPECT_EQ(idAt(group, 0), "2");
    EXPECT_TRUE(group.mShowAllButton->isVisible());

    group.removeItemsWithId(makeEntity("2"));
    ASSERT_EQ(group.getNumItems(), 1);
    // The plain component is still there and cannot be removed by id, so the group is emptied by
    // setting an empty list.
    group.setItems({});
    EXPECT_EQ(group.getNumItems(), 0);
    EXPECT_TRUE(group.mEmptyLabel.isVisible());
    EXPECT_FALSE(group.mShowAllButton->isVisible());
    EXPECT_EQ(group.mEmptyLabel.getWidth(), (int)(0.9 * group.getWidth()));
    // The label's width is truncated, so its centre may be off by one pixel.
    EXPECT_NEAR(group.mEmptyLabel.getBounds().getCentreX(), group.getWidth() / 2, 1);
    EXPECT_FALSE(group.mEmptyLabel.isEnabled()) << "drawn dimmed";

    // Here the removal itself empties the group, which has to bring up the empty text without a
    // call to setItems(). The former group no longer exists from this line on.
    auto& single = makeRow(makeItems(1));
    single.removeItemsWithId(makeEntity("1"));
    EXPECT_TRUE(single.mEmptyLabel.isVisible());
    EXPECT_FALSE(single.mShowAllButton->isVisible());
    saveScreenshot(single, "SingleCollectionFeatureEmpty", juce::Colours::black);
}

TEST_F(SingleCollectionFeatureTest, WithoutACallbackThereIsNoButton)
{
    auto& group = makeRow(makeItems(2), false, false);
    EXPECT_EQ(group.mShowAllButton, nullptr);
    EXPECT_EQ(group.mOpenInBrowserButton, nullptr);
    // Emptying the group normally hides the Show all button, so this also has to work when that
    // button is null.
    group.setItems({});
    EXPECT_TRUE(group.mEmptyLabel.isVisible());
}

// clearItems() takes the tiles away but does not settle the empty state: the text stays hidden and
// the button visible. setItems({}) does settle it, swapping the two.
TEST_F(SingleCollectionFeatureTest, ClearingKeepsTheOtherChildrenAsTheyWere)
{
    auto& group = makeRow(makeItems(3));
    group.clearItems();
    EXPECT_EQ(group.getNumItems(), 0);
    EXPECT_EQ(group.getNumChildComponents(), 4) << "title, empty text, Show all and spinner remain";
    EXPECT_FALSE(group.mEmptyLabel.isVisible());
    EXPECT_TRUE(group.mShowAllButton->isVisible());
    group.setItems({});
    EXPECT_TRUE(group.mEmptyLabel.isVisible());
    EXPECT_FALSE(group.mShowAllButton->isVisible());
}

TEST_F(SingleCollectionFeatureTest, SpinnerShowsWhileLoadingAndSetItemsHidesIt)
{
    auto& group = makeRow(makeItems(1));
    group.setLoading(true);
    EXPECT_TRUE(group.isLoading());
    EXPECT_TRUE(group.mSpinner.isAlwaysOnTop());
    EXPECT_EQ(group.mSpinner.getWidth(), 34);
    EXPECT_EQ(group.mSpinner.getBounds().getCentre(), group.getLocalBounds().getCentre());
    group.setLoading(false);
    EXPECT_FALSE(group.isLoading());
    group.setLoading(true);
    // The group is still loading at this point; setting items ends that without a call to
    // setLoading(false).
    group.setItems(makeItems(2, 10));
    EXPECT_FALSE(group.isLoading());
}

// Two tiles share id "2", at index 1 and 3, and both have to change. The entity passed in carries
// the new state, so the same call also clears a bookmark.
TEST_F(SingleCollectionFeatureTest, BookmarkStateReachesOnlyItemsOfThatId)
{
    Items items = makeItems(3);
    items.push_back(std::make_unique<MarivoItem>(makeEntity("2"), *manager, *main));
    auto& group = makeRow(std::move(items));
    group.updateBookmarkState(makeEntity("2", true));
    for (int i = 0; i < group.getNumItems(); ++i)
    {
        const auto& item = dynamic_cast<const MarivoItemBase&>(group.getItem(i));
        const bool match = item.getEntity().id == "2";
        EXPECT_EQ(item.getEntity().bookmarked, match) << i;
        EXPECT_EQ(item.mBookmarkButton.getToggleState(), match) << i;
    }
    group.updateBookmarkState(makeEntity("2", false));
    EXPECT_FALSE(dynamic_cast<const MarivoItemBase&>(group.getItem(1)).getEntity().bookmarked);
}

// The clicks are made with a mouse on the editor instead of triggerClick(), so the buttons have to
// be where they can be hit. The last check shows that the second click did not run the first
// callback again.
TEST_F(SingleCollectionFeatureTest, ButtonsRunTheirCallbacksOnAClick)
{
    auto& group = makeRow(makeItems(1), true, true);
    PeerMouse mouse(*editor);
    mouse.click(*group.mShowAllButton);
    EXPECT_EQ(showAllClicks, 1);
    mouse.click(*group.mOpenInBrowserButton);
    EXPECT_EQ(browserClicks, 1);
    EXPECT_EQ(showAllClicks, 1);
}

} // namespace
