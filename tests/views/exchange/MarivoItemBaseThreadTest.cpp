#include "../../online/ui/OnlineUiFixtures.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class NoBrowser : public PresetListBrowserInterface
{
public:
    void hidePackBrowser() override {}
    void showPackBrowserForPack(std::string,
                                std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>) override
    {
    }
    void showPackBrowserWithSearch(std::optional<std::string>) override {}
    void libraryTabShown(int) override {}
};

class MarivoItemBaseThreadTest : public ::testing::Test, protected OnlineUiFixture
{
};

// Items are destroyed on the message thread while their bookmark, audition and save jobs run on workers and post
// their results; results for gone items are dropped, and survivors still get theirs.
TEST_F(MarivoItemBaseThreadTest, ItemsDestroyedWhileTheirRequestsRunAreClean)
{
    makeManager();
    fillExchangeSession(60);
    NoBrowser browser;
    MarivoMainComponent main(nullptr, *manager, browser, nullptr, {}, "DiscoverBrowserMainComponent");
    main.setBounds(0, 0, 400, 300);
    editor->addAndMakeVisible(main);

    constexpr int numItems = 8;
    for (int i = 0; i < numItems; ++i)
    {
        const auto id = "t" + std::to_string(i);
        auto bookmark = jsonReply(200, "{}");
        bookmark.delayMs = (i % 4) * 10;
        server.setReply("POST", "/v1/actions/bookmark/" + id, bookmark);
        auto download = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/" + id + "\"}");
        download.delayMs = (i % 3) * 10;
        server.setReply("GET", "/v1/actions/download/" + id, download);
        server.setReply(juce::String("/files/" + id), 200, juce::MemoryBlock("x", 1));
        auto save = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/" + id + "\"}");
        save.delayMs = (i % 2) * 15;
        server.setReply("POST", "/v1/actions/download/" + id, save);
    }

    std::vector<std::unique_ptr<MarivoItemBase>> survivors;
    for (int i = 0; i < numItems; ++i)
    {
        MarivoEntity entity;
        entity.id = "t" + std::to_string(i);
        entity.name = "Trace " + entity.id;
        entity.entityType = "preset_type";
        {
            MarivoItemBase doomed(entity, *manager, main, true);
            main.addAndMakeVisible(doomed);
            doomed.mBookmarkButton.triggerClick();
            doomed.startAudition();
            doomed.initiateSave(nullptr);
            pumpMessagesFor(10);
            doomed.mSaveDialog->getTextEditor("BankName")->setText("Folder", true);
            doomed.mSaveDialog->exitModalState(1);
            pumpMessagesFor((i % 3) * 7);
        }
        survivors.push_back(std::make_unique<MarivoItemBase>(entity, *manager, main, true));
        main.addAndMakeVisible(*survivors.back());
        survivors.back()->mBookmarkButton.triggerClick();
    }

    ASSERT_TRUE(
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 20000));
    pumpMessagesFor(50);
    while (findAnswerableAlert() != nullptr)
        answerModalAlert(0);
    int bookmarked = 0;
    for (auto& item : survivors)
        bookmarked += item->mEntity.bookmarked ? 1 : 0;
    EXPECT_EQ(bookmarked, numItems);
    survivors.clear();
}

} // namespace
