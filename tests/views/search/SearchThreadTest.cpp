#include "../../online/ui/OnlineUiFixtures.h"
#include "../exchange/SearchViewsFixture.h"
#include "views/exchange/SearchResultsView.h"
#include "views/search/GlobalSearchComponent.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** Search views deleted on the message thread while their exchange jobs wait in, or run on, the account
    session's pool: the answers are dropped, and the survivors still get theirs. */
class SearchThreadTest : public ::testing::Test, protected SearchViewsFixture
{
protected:
    /** Holds the session's one pool thread until the returned promise is set (or 10 s pass). */
    std::shared_ptr<std::promise<void>> blockPool()
    {
        auto release = std::make_shared<std::promise<void>>();
        auto released = release->get_future().share();
        manager->mLoginManager->getJobPool().addJob([released] { released.wait_for(std::chrono::seconds(10)); });
        return release;
    }
};

TEST_F(SearchThreadTest, SearchViewsDeletedWithTheirJobsQueuedOrRunningAreClean)
{
    answerSearch({ makeItem("amy", "abc 1"), makeItem("bob", "abc 2") }, 30);
    auto release = blockPool();

    auto queued =
        std::make_unique<GlobalSearchComponent>(640, manager.get(), nullptr, nullptr, "GlobalSearchComponent");
    auto survivor =
        std::make_unique<GlobalSearchComponent>(640, manager.get(), nullptr, nullptr, "GlobalSearchComponent");
    auto page = std::make_unique<SearchResultsView>(main.get(), *manager, browser, nullptr);
    queued->performWebSearch("abc");
    page->performWebSearch("abc");
    survivor->performWebSearch("abc");
    queued.reset(); // its job has not started
    release->set_value();
    ASSERT_TRUE(server.waitForRequests(1, 8000));
    page.reset(); // its job may be running
    ASSERT_TRUE(pumpMessagesUntil([&] { return !survivor->isWebSearchInFlight(); }, 8000));
    ASSERT_EQ(survivor->getSectionRows().count("Discover"), 1u);
    EXPECT_EQ(survivor->getSectionRows().at("Discover").size(), 2u);
    ASSERT_TRUE(server.waitForRequests(3, 8000));
    pumpMessagesFor(100); // the dropped answers reach the message thread
}

} // namespace
