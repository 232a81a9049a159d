#include "FeatureCardTestSupport.h"
#include "views/exchange/FeatureCardBase.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

using FeatureCardThreadTest = FeatureCardFixture;

// Cards are destroyed on the message thread while their bookmark, audition and save jobs run on workers and post
// their results by value: results for gone cards are dropped, their saves are still stored, and the cards that
// stay still get their bookmarks.
TEST_F(FeatureCardThreadTest, CardsDestroyedWhileTheirJobsRunAreClean)
{
    constexpr int numCards = 8;
    for (int i = 0; i < numCards; ++i)
        serveStaggeredItemJobs(server, i, "TRACE");

    std::vector<std::unique_ptr<FeatureCardBase>> survivors;
    for (int i = 0; i < numCards; ++i)
    {
        auto preset = makeCardTrace("t" + std::to_string(i));
        preset.name = "Trace " + preset.id;
        const auto item = makeItem(preset);
        {
            FeatureCardBase doomed(*main, *manager, item);
            main->addAndMakeVisible(doomed);
            doomed.mBookmarkWidget->triggerClick();
            doomed.mAuditionWidget->triggerClick();
            pumpMessagesFor(5);
            doomed.initiateSave(nullptr);
            pumpMessagesFor(10);
            doomed.mSaveDialog->getTextEditor("BankName")->setText("Folder", true);
            doomed.mSaveDialog->exitModalState(1);
            pumpMessagesFor((i % 3) * 7);
        }
        survivors.push_back(std::make_unique<FeatureCardBase>(*main, *manager, item));
        main->addAndMakeVisible(*survivors.back());
        survivors.back()->mBookmarkWidget->triggerClick();
    }

    ASSERT_TRUE(
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 20000));
    pumpMessagesFor(50);
    while (findAnswerableAlert() != nullptr)
        answerModalAlert(0);
    int bookmarked = 0;
    for (auto& card : survivors)
        bookmarked += card->getItem().preset->bookmarked ? 1 : 0;
    EXPECT_EQ(bookmarked, numCards);
    EXPECT_EQ(bridge->saved.size(), (size_t)numCards) << "every save was stored without its card";
    survivors.clear();
}

} // namespace
