/*
 * Drives exchange items through their buttons and checks what reaches the server, the audition
 * bridge, the manager's listeners and the user. Typically a click starts a job on a worker, the
 * fake server gives a scripted reply, and the result returns to the message thread. Tests
 * therefore script replies first, click, pump messages until no job is live, and only then look at
 * the item or an alert. The fixture records messages and owns the items, which have to go before
 * the main component they refer to.
 */
#include "views/exchange/MarivoItemBase.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** A downloaded program that only keeps its owner and exchange id. */
class RecordedProgram : public MarivoPluginInterface::ProgramInterface
{
public:
    std::string getOwnerUserId() const override { return {}; }
    void setOwnerUserId(const std::string&, bool) override {}
    std::string getOwnerUserName() const override { return ownerName; }
    void setOwnerUserName(const std::string& name) override { ownerName = name; }
    std::string getMarivoId() const override { return marivoId; }
    void setMarivoId(const std::string& id) override { marivoId = id; }
    std::string ownerName, marivoId;
};

/** The bridge of the fixture with the product's audition rules: every type but "entity_type_2" can be
    auditioned, the bytes "TRACE" make a program, and auditions are recorded. */
class AuditionBridge : public FakeMarivoBridge
{
public:
    using FakeMarivoBridge::FakeMarivoBridge;
    bool isAuditionSupported(std::string entityType) override { return entityType != "entity_type_2"; }
    std::shared_ptr<ProgramInterface> createProgramFromDownload(const juce::MemoryBlock& data, std::string) override
    {
        if (data.toString() != "TRACE")
            return nullptr;
        // Id and owner name start out empty, so what auditionProgram records was filled in between
        // the download and the audition.
        return std::make_shared<RecordedProgram>();
    }
    juce::Result auditionProgram(ProgramInterface& program, PluginProcessorInterface*) override
    {
        // The cast throws for another program class, so only programs made by
        // createProgramFromDownload may come here. The entry is added before the result is
        // returned, so a failing audition is recorded as well.
        auditioned.push_back(program.getMarivoId() + " by " + dynamic_cast<RecordedProgram&>(program).ownerName);
        return auditionResult;
    }
    std::vector<std::string> auditioned;
    juce::Result auditionResult = juce::Result::ok();
};

/** An item that counts its finished actions. */
class CountingItem : public MarivoItemBase
{
public:
    using MarivoItemBase::MarivoItemBase;
    void onActionFinished() override { ++finished; }
    int finished = 0;
};

// These values return in the expectations: id x gives the name "Trace x", 1234 downloads read
// "1.2k", and the user name ends up in "abc by maker". The belongs flag keeps its default, so
// tests that delete have to set it.
MarivoEntity makeEntity(const std::string& id, const std::string& type = "preset_type")
{
    MarivoEntity entity;
    entity.id = id;
    entity.name = "Trace " + id;
    entity.entityType = type;
    entity.userName = "maker";
    entity.downloadCount = 1234;
    return entity;
}

class MarivoItemBaseTest : public ::testing::Test, protected OnlineUiFixture, private juce::ActionListener
{
protected:
    void SetUp() override
    {
        auto bridgeOwner = std::make_unique<AuditionBridge>(config, account);
        // Taken before the move, since the manager owns the bridge from then on; the pointer is
        // good only while this manager lives.
        bridge = bridgeOwner.get();
        manager = std::make_unique<MarivoManager>(std::move(bridgeOwner));
        manager->addActionListener(this);
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBounds(0, 0, 600, 400);
        editor->addAndMakeVisible(*main);
    }
    // Goes from the inside out: items hold a reference to the main component, and that was built
    // on the manager. The listener is removed because the manager belongs to the base fixture and
    // outlives this class's members. The last pump lets messages already posted run out.
    void TearDown() override
    {
        items.clear();
        main.reset();
        manager->removeActionListener(this);
        pumpMessagesFor(10);
    }
    // Action messages are delivered asynchronously, so a message shows up here only after the test
    // has pumped.
    void actionListenerCallback(const juce::String& message) override { managerMessages.add(message); }

    /** The requests of one path prefix, as "METHOD path". */
    std::vector<std::string> requestsTo(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& request : server.requests())
            if (request.path.rfind(prefix, 0) == 0)
                found.push_back(request.method + " " + request.path);
        return found;
    }

    // The returned reference stays valid when more items are added, because the vector holds
    // pointers to them; it dangles once items is cleared. Earlier items stay in place, so several
    // with the same id can exist at once.
    CountingItem& addItem(MarivoEntity entity, bool showIdentity = true)
    {
        auto& item =
            *items.emplace_back(std::make_unique<CountingItem>(std::move(entity), *manager, *main, showIdentity));
        item.setBounds(0, 0, 200, 100);
        main->addAndMakeVisible(item);
        return item;
    }

    // Waits for the job count of the whole process, not of one item, then pumps a little longer
    // for results posted at the very end. On a timeout the assertion leaves only this helper, and
    // the calling test goes on with a recorded failure.
    void waitForJobs()
    {
        ASSERT_TRUE(
            pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
        pumpMessagesFor(30);
    }

    /** The alert that follows the jobs, answered with 0; none when none comes within timeoutMs. */
    std::optional<AlertContents> alertAfterJobs(int timeoutMs = 3000)
    {
        waitForJobs();
        auto alert = waitForModalAlert(timeoutMs);
        // Closing the alert here keeps it from being taken for the next one when a test runs
        // several cases; the contents are still returned to the caller.
        if (alert.has_value())
            answerModalAlert(0);
        return alert;
    }

    BrowserCallRecorder browser;
    AuditionBridge* bridge = nullptr;
    std::unique_ptr<MarivoMainComponent> main;
    std::vector<std::unique_ptr<CountingItem>> items;
    juce::StringArray managerMessages;
};

TEST(MarivoItemBaseCountTest, CompactCounts)
{
    // Counts are cut off, not rounded: 1999 reads "1.9k" and 999999 reads "999k". One decimal is
    // kept below ten units, so 9999 gives "9.9k" but 10000 gives "10k".
    const std::pair<int, const char*> rows[] = { { 0, "0" },          { 999, "999" },      { 1000, "1.0k" },
                                                 { 1999, "1.9k" },    { 9999, "9.9k" },    { 10000, "10k" },
                                                 { 12345, "12k" },    { 999999, "999k" },  { 1000000, "1.0M" },
                                                 { 2500000, "2.5M" }, { 9999999, "9.9M" }, { 12345678, "12M" } };
    for (const auto& [count, text] : rows)
        EXPECT_EQ(MarivoItemBase::formatCompactCount(count), text) << count;
}

TEST_F(MarivoItemBaseTest, ChildrenFollowTheItemTypeAndIdentity)
{
    struct Row
    {
        const char* type;
        bool identity;
        bool audition, traces, folder, labels;
    };
    // The bridge would allow auditions for "folder_type", as it refuses only "entity_type_2", so
    // the missing button on folders is the item's own rule. Without identity a folder also loses
    // its trace count and folder button.
    const Row rows[] = { { "preset_type", true, true, false, false, true },
                         { "preset_type", false, true, false, false, false },
                         { "entity_type_2", true, false, false, false, true },
                         { "folder_type", true, false, true, true, true },
                         { "folder_type", false, false, false, false, false } };
    for (const auto& row : rows)
    {
        auto entity = makeEntity("x", row.type);
        entity.childrenPresets.resize(3);
        auto& item = addItem(entity, row.identity);
        const auto label = std::string(row.type) + (row.identity ? " with identity" : " bare");
        EXPECT_EQ(item.mAuditionButton.getParentComponent() == &item, row.audition) << label;
        // Visibility is a flag of the button itself, so it holds even in the rows where the button
        // has no parent.
        EXPECT_TRUE(item.mAuditionButton.isVisible()) << label;
        EXPECT_EQ(item.mTracesLabel.getParentComponent() == &item, row.traces) << label;
        EXPECT_EQ(item.mFolderButton != nullptr, row.folder) << label;
        EXPECT_EQ(item.mAuthorLabel.getParentComponent() == &item, row.labels) << label;
        EXPECT_EQ(item.mDownloadButton.getParentComponent(), &item) << label;
        EXPECT_EQ(item.mDeleteButton.getParentComponent(), nullptr) << "the list tile adds it";
        EXPECT_EQ(item.mDownloadsLabel.getText(), "1.2k");
        EXPECT_EQ(item.mTracesLabel.getText(), "3");
        EXPECT_EQ(item.mAuthorLabel.getText(), "maker");
        EXPECT_EQ(item.mNameLabel.getTooltip(), "Trace x");
        EXPECT_EQ(item.getName(), "Trace x");
        EXPECT_EQ(item.isFolder(), juce::String(row.type) == "folder_type");
    }
}

TEST_F(MarivoItemBaseTest, TheLoadedTraceMessageTurnsOnOnlyItsItem)
{
    auto& abc = addItem(makeEntity("abc"));
    auto& def = addItem(makeEntity("def"));
    // The rows build on each other. "something else" has to leave the state of the row before it,
    // while an empty or unknown id turns both items off. The id "abcd" guards against matching
    // "abc" by its beginning.
    const std::pair<const char*, std::pair<bool, bool>> rows[] = { { "loadedTraceWithId:abc", { true, false } },
                                                                   { "loadedTraceWithId:def", { false, true } },
                                                                   { "something else", { false, true } },
                                                                   { "loadedTraceWithId:", { false, false } },
                                                                   { "loadedTraceWithId:abcd", { false, false } } };
    for (const auto& [message, expected] : rows)
    {
        main->sendActionMessage(message);
        pumpMessagesFor(20);
        EXPECT_EQ(abc.mAuditionButton.getToggleState(), expected.first) << message;
        EXPECT_EQ(def.mAuditionButton.getToggleState(), expected.second) << message;
    }
}

TEST_F(MarivoItemBaseTest, ABookmarkIsSentAndShowsAlongTheLinkedItems)
{
    server.setReply("POST", "/v1/actions/bookmark/abc", jsonReply(200, "{}"));
    server.setReply("DELETE", "/v1/actions/bookmark/abc", jsonReply(200, "{}"));
    auto& tile = addItem(makeEntity("abc"));
    auto& popup = addItem(makeEntity("abc"));
    // Only the popup knows the tile, so the change has to travel from the popup that was clicked
    // to the item it links to.
    popup.mLinkedItem = &tile;

    popup.mBookmarkButton.triggerClick();
    waitForJobs();
    EXPECT_TRUE(popup.mEntity.bookmarked);
    EXPECT_TRUE(popup.mBookmarkButton.getToggleState());
    EXPECT_TRUE(tile.mEntity.bookmarked) << "the tile that opened the popup";
    EXPECT_TRUE(tile.mBookmarkButton.getToggleState());
    // Exactly one request: the tile takes over the new flag without sending its own.
    EXPECT_EQ(requestsTo("/v1/actions/bookmark"), std::vector<std::string> { "POST /v1/actions/bookmark/abc" });

    // The flag is now set, so the same button sends the opposite request, DELETE instead of POST.
    popup.mBookmarkButton.triggerClick();
    waitForJobs();
    EXPECT_EQ(requestsTo("/v1/actions/bookmark").back(), "DELETE /v1/actions/bookmark/abc");
    EXPECT_FALSE(tile.mBookmarkButton.getToggleState());
}

TEST_F(MarivoItemBaseTest, AFailedBookmarkKeepsTheFlagAndSaysSo)
{
    server.setReply("POST", "/v1/actions/bookmark/abc", jsonReply(500, "{\"message\":\"nope\"}"));
    auto& item = addItem(makeEntity("abc"));
    item.mBookmarkButton.triggerClick();
    const auto alert = alertAfterJobs();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Item Bookmark Failed");
    EXPECT_EQ(alert->buttons, juce::StringArray { "OK" });
    // The flag changes only after the service has agreed, so there is nothing to roll back here.
    EXPECT_FALSE(item.mEntity.bookmarked);
    EXPECT_FALSE(item.mBookmarkButton.getToggleState());
}

TEST_F(MarivoItemBaseTest, DeletingAsksFirstAndOnlyForOwnItems)
{
    server.setReply("DELETE", "/v1/presets/abc", jsonReply(200, "{}"));
    auto& other = addItem(makeEntity("abc"));
    other.mDeleteButton.triggerClick();
    pumpMessagesFor(50);
    EXPECT_EQ(findAnswerableAlert(), nullptr) << "not the user's item";

    auto entity = makeEntity("abc");
    entity.belongs = true;
    auto& own = addItem(entity);
    own.mDeleteButton.triggerClick();
    auto question = waitForModalAlert();
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->title, "Warning");
    EXPECT_EQ(question->message, "Are you sure you want to delete item from Discover?");
    EXPECT_EQ(question->buttons, (juce::StringArray { "Yes", "No" }));
    // Answer 0 stands for "No" and 1, used below, for "Yes", although "Yes" is the first button.
    answerModalAlert(0);
    pumpMessagesFor(50);
    EXPECT_TRUE(requestsTo("/v1/presets").empty());

    own.mDeleteButton.triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    answerModalAlert(1);
    waitForJobs();
    EXPECT_EQ(requestsTo("/v1/presets/abc"), std::vector<std::string> { "DELETE /v1/presets/abc" });
    // One, not two: the declined question does not count as a finished action.
    EXPECT_EQ(own.finished, 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return managerMessages.contains("Marivo list needs update"); }));
}

TEST_F(MarivoItemBaseTest, AFailedDeleteLeavesTheItem)
{
    server.setReply("DELETE", "/v1/presets/abc", jsonReply(500, "{}"));
    auto entity = makeEntity("abc");
    entity.belongs = true;
    auto& own = addItem(entity);
    own.mDeleteButton.triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    answerModalAlert(1);
    // This is the second alert. The question has to be answered first, since the request, and with
    // it the failure, only follows a "Yes".
    const auto alert = alertAfterJobs();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Item Delete Failed");
    EXPECT_EQ(own.finished, 0);
    // Gives an unwanted update message time to arrive; without the pump the next check could pass
    // too early.
    pumpMessagesFor(30);
    EXPECT_FALSE(managerMessages.contains("Marivo list needs update"));
}

TEST_F(MarivoItemBaseTest, AnAuditionLoadsTheTraceAndTurnsOnItsItemOnly)
{
    // An audition takes two steps: this reply only names the address, and the bytes are then
    // fetched from there.
    server.setReply("GET", "/v1/actions/download/abc",
                    jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/abc.trace\"}"));
    server.setReply("/files/abc.trace", 200, juce::MemoryBlock("TRACE", 5));
    auto& abc = addItem(makeEntity("abc"));
    auto& def = addItem(makeEntity("def"));
    // Starts switched on, so that the check below proves it was turned off by the other item's
    // audition.
    def.mAuditionButton.setToggleState(true, juce::dontSendNotification);

    abc.mAuditionButton.triggerClick();
    waitForJobs();
    EXPECT_EQ(findAnswerableAlert(), nullptr);
    EXPECT_EQ(bridge->auditioned, std::vector<std::string> { "abc by maker" });
    // The toggle may follow the end of the job by a few messages, hence the wait instead of a
    // direct check.
    ASSERT_TRUE(pumpMessagesUntil([&] { return abc.mAuditionButton.getToggleState(); }));
    EXPECT_FALSE(def.mAuditionButton.getToggleState());
    EXPECT_EQ(requestsTo("/v1/actions/download"), std::vector<std::string> { "GET /v1/actions/download/abc" })
        << "the audition does not count a download";
}

TEST_F(MarivoItemBaseTest, AuditionFailuresEachSayWhatWentWrong)
{
    struct Row
    {
        const char* name;
        const char* type;
        std::string reply; ///< the download address reply
        const char* bytes;
        const char* message;
    };
    const std::string local = server.baseUrl() + "/files/t";
    // Each row breaks one step and leaves the others intact: the item type, the address, the
    // download or the parsing. The folder row has a good address and good bytes, so only its type
    // can cause the error.
    const Row rows[] = {
        { "folder", "folder_type", "{\"url\":\"" + local + "\"}", "TRACE", "Invalid response" },
        { "no address", "preset_type", "{\"url\":\"\"}", "TRACE", "Invalid response" },
        { "plain http elsewhere", "preset_type", "{\"url\":\"http://example.org/t\"}", "TRACE",
          "Error while downloading Trace." },
        { "not a trace", "preset_type", "{\"url\":\"" + local + "\"}", "JUNK",
          "Error while parsing downloaded Trace." },
    };
    for (const auto& row : rows)
    {
        server.setReply("GET", "/v1/actions/download/abc", jsonReply(200, row.reply));
        // The length leaves out the terminating zero, so the bridge sees exactly the characters it
        // compares.
        server.setReply("/files/t", 200, juce::MemoryBlock(row.bytes, strlen(row.bytes)));
        auto& item = addItem(makeEntity("abc", row.type));
        item.mAuditionButton.triggerClick();
        const auto alert = alertAfterJobs();
        ASSERT_TRUE(alert.has_value()) << row.name;
        EXPECT_EQ(alert->title, "Error") << row.name;
        EXPECT_EQ(alert->message, row.message) << row.name;
        EXPECT_TRUE(bridge->auditioned.empty()) << row.name;
    }

    server.setReply("GET", "/v1/actions/download/abc", jsonReply(200, "{\"url\":\"" + local + "\"}"));
    server.setReply("/files/t", 200, juce::MemoryBlock("TRACE", 5));
    // Here the program is built and handed to the bridge, and the bridge's own text has to reach
    // the user. The auditioned list is not checked, because the bridge records an attempt before
    // it fails.
    bridge->auditionResult = juce::Result::fail("The processor is busy");
    auto& item = addItem(makeEntity("abc"));
    item.mAuditionButton.triggerClick();
    const auto alert = alertAfterJobs();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "The processor is busy");
    EXPECT_FALSE(item.mAuditionButton.getToggleState());
}

TEST_F(MarivoItemBaseTest, AnItemDestroyedWhileItsRequestRunsIsLeftAlone)
{
    auto slow = jsonReply(500, "{}");
    slow.delayMs = 300;
    server.setReply("POST", "/v1/actions/bookmark/abc", slow);
    auto& item = addItem(makeEntity("abc"));
    item.mBookmarkButton.triggerClick();
    // Waits until the server has seen the request, so the item is destroyed during the 300 ms
    // delay and not before the job began.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !requestsTo("/v1/actions/bookmark").empty(); }));
    items.clear(); // the page dropped its tiles while the request ran
    const auto alert = alertAfterJobs();
    ASSERT_TRUE(alert.has_value()) << "the editor is still there to show the failure";
    EXPECT_EQ(alert->title, "Item Bookmark Failed");

    slow = jsonReply(200, "{}");
    slow.delayMs = 300;
    server.setReply("POST", "/v1/actions/bookmark/abc", slow);
    auto& again = addItem(makeEntity("abc"));
    again.mBookmarkButton.triggerClick();
    // The server still lists the first request, so the second one has arrived when there are two.
    ASSERT_TRUE(pumpMessagesUntil([&] { return requestsTo("/v1/actions/bookmark").size() == 2; }));
    items.clear();
    // A success has nobody left to tell, so no alert may come; 500 ms limits the wait for one.
    EXPECT_FALSE(alertAfterJobs(500).has_value());
}

TEST_F(MarivoItemBaseTest, ItemActionsNeverOfferTheSignUp)
{
    // SetUp filled a session; without clearing it the actions would never need to log in.
    getExchangeSession().clear();
    scriptLogin(404); // an account the service does not know: only a sign-up could make a session
    int signUps = 0;
    manager->setSignUpStarter([&](juce::Component&, std::function<void()>) { ++signUps; });
    auto entity = makeEntity("abc");
    entity.belongs = true;
    auto& item = addItem(entity);
    auto settle = [&]
    {
        waitForJobs();
        pumpMessagesFor(50);
        // Clears failure alerts left by an action but stops at "Warning", the delete question,
        // because answering that with 0 would decline it.
        while (findAnswerableAlert() != nullptr && readAlert(*findAnswerableAlert()).title != "Warning")
            answerModalAlert(0);
    };

    item.mBookmarkButton.triggerClick();
    settle();
    item.mAuditionButton.triggerClick();
    settle();
    item.mDeleteButton.triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    answerModalAlert(1);
    settle();
    item.initiateSave(nullptr);
    pumpMessagesFor(20);
    // Saving needs a folder name and a dialog closed with 1 before it goes on, so the test fills
    // in both by hand.
    item.mSaveDialog->getTextEditor("BankName")->setText("Folder", true);
    item.mSaveDialog->exitModalState(1);
    settle();

    EXPECT_EQ(signUps, 0);
    // Shows that a login was really tried, so the zero above does not just mean that nothing
    // happened.
    EXPECT_FALSE(requestsTo("/v1/login").empty()) << "each action asked for a session";
    // Without a session no item request may go out, neither for bookmarks and downloads nor for
    // the delete.
    EXPECT_TRUE(requestsTo("/v1/actions").empty());
    EXPECT_TRUE(requestsTo("/v1/presets").empty());
}

} // namespace
