#include "views/exchange/CustomViewport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace Ferrox;

/** A list of numPages pages, 1092 wide, that records its page requests and marks them requested. */
class FakePagedList : public CustomViewport::Owner
{
public:
    int getListWidth() const override { return width; }
    bool showsProfileHeader() const override { return header; }
    PageNavigator& getPageNavigator() override { return navigator; }
    int getNumPages() const override { return numPages; }
    int getPageLoadState(int page) const override
    {
        EXPECT_GE(page, 1);
        EXPECT_LE(page, numPages);
        const auto found = states.find(page);
        return found == states.end() ? 0 : found->second;
    }
    void requestItemsUpdate(int page) override
    {
        requests.push_back(page);
        states[page] = 1;
    }

    /** The page the navigator shows as current (its toggled button), 0 when none is on. */
    int currentPage() const
    {
        for (auto& button : navigator.getButtons())
            if (button->getToggleState())
                return button->getButtonText().getIntValue();
        return 0;
    }

    int width = 1092;
    bool header = false;
    int numPages = 4;
    std::map<int, int> states;
    std::vector<int> requests;
    PageNavigator navigator { [](int) {}, "PageNavigator" };
};

class CustomViewportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content.setSize(1092, 166 + 4 * 912);
        viewport.setViewedComponent(&content, false);
        viewport.setSize(1092, 300);
        viewport.setPagingEnabled(true);
    }
    void TearDown() override { viewport.setViewedComponent(nullptr, false); }

    /** The page at the top of the view for a view starting at y (the view is 300 high). */
    int topPageAt(int y)
    {
        viewport.visibleAreaChanged({ 0, y, 1092, 300 });
        return list.currentPage();
    }

    FakePagedList list;
    CustomViewport viewport { list, "CustomViewport" };
    juce::Component content;
};

TEST_F(CustomViewportTest, ThePageChangesAfterTheHeaderAndOnePageHeight)
{
    list.header = true;
    for (const int y : { 0, 165, 166, 1077 })
        EXPECT_EQ(topPageAt(y), 1) << y;
    EXPECT_EQ(topPageAt(1078), 2);
    EXPECT_EQ(topPageAt(1078 + 912), 3);

    list.header = false;
    EXPECT_EQ(topPageAt(911), 1);
    EXPECT_EQ(topPageAt(912), 2);

    list.width = 546; // pages are half as high
    EXPECT_EQ(topPageAt(455), 1);
    EXPECT_EQ(topPageAt(456), 2);
}

TEST_F(CustomViewportTest, TheBottomPageIsRequestedFirstAndEachPageOnce)
{
    viewport.setViewPosition(0, 0);
    viewport.visibleAreaChanged({ 0, 0, 1092, 300 });
    EXPECT_EQ(list.requests, std::vector<int> { 1 });

    // The view's bottom reaches page 2 while its top is still on page 1.
    viewport.visibleAreaChanged({ 0, 700, 1092, 300 });
    EXPECT_EQ(list.requests, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(list.currentPage(), 1);

    // Both pages requested: only the navigator follows.
    viewport.visibleAreaChanged({ 0, 800, 1092, 300 });
    viewport.visibleAreaChanged({ 0, 1000, 1092, 300 });
    EXPECT_EQ(list.requests, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(list.currentPage(), 2);

    // Page 3 was jumped over and is requested when the top comes back to it.
    list.states[4] = 1;
    viewport.visibleAreaChanged({ 0, 3 * 912 + 10, 1092, 300 });
    viewport.visibleAreaChanged({ 0, 2 * 912 + 10, 1092, 300 });
    EXPECT_EQ(list.requests, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(CustomViewportTest, PagesOutsideTheListAreNeverLookedUp)
{
    list.numPages = 1;
    viewport.visibleAreaChanged({ 0, 800, 1092, 300 }); // the bottom is on a page 2 that does not exist
    EXPECT_EQ(list.requests, std::vector<int> { 1 });
    list.numPages = 0;
    list.requests.clear();
    viewport.visibleAreaChanged({ 0, 3000, 1092, 300 });
    EXPECT_TRUE(list.requests.empty());
    list.width = 0; // no width, no pages: nothing is divided by zero
    viewport.visibleAreaChanged({ 0, 3000, 1092, 300 });
    EXPECT_TRUE(list.requests.empty());
}

TEST_F(CustomViewportTest, WithPagingDisabledScrollingChangesNothing)
{
    viewport.setPagingEnabled(false);
    viewport.setViewPosition(0, 2000);
    viewport.visibleAreaChanged({ 0, 2000, 1092, 300 });
    EXPECT_TRUE(list.requests.empty());
    EXPECT_TRUE(list.navigator.getButtons().empty());
    viewport.setPagingEnabled(true);
    viewport.setViewPosition(0, 1000);
    EXPECT_EQ(list.currentPage(), 2) << "a real scroll reaches the override";
}

} // namespace
