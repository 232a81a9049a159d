#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "ExchangeTestSupport.h"
#include "views/exchange/ItemDetailsViews.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class MarivoItemBaseThreadTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    /** Moves the mouse onto the middle of a component through the editor's window (the display's pointer too, so
        that the X server's own reports agree), with a press and release when click is set. */
    void mouseAt(juce::Component& target, bool click)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto p = editor->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        mouseAtEditorPoint(p, click);
    }

    void mouseAtEditorPoint(juce::Point<float> p, bool click)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        juce::Desktop::setMousePosition(editor->localPointToGlobal(p).roundToInt());
        const auto now = juce::Time::getMillisecondCounter();
        using Source = juce::MouseInputSource::InputSourceType;
        peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now);
        if (click)
        {
            peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 5);
            peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now + 10);
        }
        pumpMessagesFor(2);
    }
};

// Items are destroyed on the message thread while their bookmark, audition and save jobs run on workers and post
// their results; results for gone items are dropped, and survivors still get theirs.
TEST_F(MarivoItemBaseThreadTest, ItemsDestroyedWhileTheirRequestsRunAreClean)
{
    makeManager();
    fillExchangeSession(60);
    BrowserCallRecorder browser;
    MarivoMainComponent main(nullptr, *manager, browser, nullptr, {}, "DiscoverBrowserMainComponent");
    main.setBounds(0, 0, 400, 300);
    editor->addAndMakeVisible(main);

    constexpr int numItems = 8;
    for (int i = 0; i < numItems; ++i)
        serveStaggeredItemJobs(server, i, "x");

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

// Mouse events reach tiles and their details popups while the jobs those clicks started run on workers: hovers,
// clicks on the author, panel and widgets, clicks outside the popup. Then the tile and the popup go while the
// popup's save job runs: the job's result is dropped for them and nothing it posts touches them.
TEST_F(MarivoItemBaseThreadTest, MouseEventsReachTilesAndPopupsWhileTheirJobsRun)
{
    makeManager();
    fillExchangeSession(60);
    BrowserCallRecorder browser;
    MarivoMainComponent main(nullptr, *manager, browser, nullptr, {}, "DiscoverBrowserMainComponent");
    main.setBaseSize(850, 600);
    editor->addAndMakeVisible(main);
    editor->toFront(true);
    server.setReply("GET", "/v1/presets",
                    jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));

    constexpr int numTiles = 4;
    int popupsThatSaved = 0;
    for (int i = 0; i < numTiles; ++i)
    {
        const auto id = "m" + std::to_string(i);
        auto bookmark = jsonReply(200, "{}");
        bookmark.delayMs = 20 + i * 5;
        server.setReply("POST", "/v1/actions/bookmark/" + id, bookmark);
        server.setReply(juce::String("/files/" + id), 200, juce::MemoryBlock("x", 1));
        auto save = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/" + id + "\"}");
        save.delayMs = 40;
        server.setReply("POST", "/v1/actions/download/" + id, save);
    }

    for (int i = 0; i < numTiles; ++i)
    {
        MarivoEntity entity;
        entity.id = "m" + std::to_string(i);
        entity.name = "Trace " + entity.id;
        entity.userName = "maker";
        entity.entityType = "preset_type";
        auto tile = std::make_unique<MarivoItem>(entity, *manager, main);
        tile->setBounds(10, 20, 684, 150);
        main.addAndMakeVisible(*tile);

        // The tile's bookmark job runs while the mouse moves and clicks over the tile.
        mouseAt(tile->mBookmarkButton, true);
        for (juce::Component* part : { (juce::Component*)&tile->mAuthorLabel, (juce::Component*)&tile->mUserImageButton,
                                       (juce::Component*)&tile->mNameLabel, (juce::Component*)tile.get() })
            mouseAt(*part, i % 2 == 0);
        ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                      20000));

        // The popup's bookmark job runs while the mouse goes over it and clicks outside it.
        tile->openDetails();
        pumpMessagesFor(10);
        // The modal manager deletes the popup once it closes, which any event or message may do (a click that
        // lands outside it, wherever it was placed near the mouse): every use re-checks it.
        juce::Component::SafePointer<MarivoItemDetailsView> popup(
            dynamic_cast<MarivoItemDetailsView*>(juce::Component::getCurrentlyModalComponent()));
        ASSERT_NE(popup, nullptr);
        mouseAt(popup->mBookmarkButton, true);
        for (int part = 0; part < 3 && popup != nullptr; ++part)
            mouseAt(part == 0   ? (juce::Component&)popup->mNameLabel
                    : part == 1 ? (juce::Component&)popup->mDetailsEditor
                                : (juce::Component&)*popup,
                    false);
        mouseAtEditorPoint({ 880.0f, 680.0f }, true);

        // The popup's save job starts; the tile, then (for every other one) the popup, go while it runs.
        ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                      20000));
        if (popup == nullptr)
            continue; // the click outside closed it
        popup->initiateSave(nullptr);
        pumpMessagesFor(10);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->mSaveDialog, nullptr);
        ++popupsThatSaved;
        popup->mSaveDialog->getTextEditor("BankName")->setText("Folder", true);
        popup->mSaveDialog->exitModalState(1);
        pumpMessagesFor(5);
        tile.reset();
        mouseAtEditorPoint({ 100.0f, 100.0f }, true);
        if (i % 2 == 1 && popup != nullptr)
            popup->closeView();
        ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                      20000));
        pumpMessagesFor(20);
        while (findAnswerableAlert() != nullptr)
            answerModalAlert(0);
        if (popup != nullptr)
        {
            EXPECT_EQ(popup->mEntity.downloadCount, 1) << "the popup that stayed counts its download";
            popup->closeView();
        }
        pumpMessagesFor(10);
    }
    EXPECT_GT(popupsThatSaved, 1) << "the clicks outside came while the bookmark job held the screen";
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0), pumpMessagesFor(10);
}

} // namespace
