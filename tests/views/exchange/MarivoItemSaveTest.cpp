/*
 * Drives the save dialog and the download of exchange items against a bridge that notes each save
 * as text, so order, user, id and selection can be compared as strings. A case sets the server's
 * replies, adds an item, opens the dialog with initiateSave and confirms it with saveAs. It then
 * waits for the alert and checks the bridge, the item's count and the server's requests. Replies
 * have to be set before saveAs, because the download starts from there. The fixture's raw bridge
 * pointer looks into the object the manager owns.
 */
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "ExchangeTestSupport.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

MarivoEntity makeTrace(const std::string& name = "Crunch")
{
    return makeSavableTrace(name, "preset_type");
}

MarivoEntity makePack(const std::vector<std::string>& children)
{
    return makeSavablePack(children, "preset_type");
}

class MarivoItemSaveTest : public ItemSaveFixture
{
protected:
    void SetUp() override
    {
        auto owner = std::make_unique<TraceFolderBridge>(config, account);
        // Taken before ownership moves to the manager; the tests use it to plant existing traces
        // and read what was saved.
        bridge = owner.get();
        manager = std::make_unique<MarivoManager>(std::move(owner));
        showSavePage();
    }
    void TearDown() override { closeSavePage(); }

    /** Serves the address reply for an item and a file per address. */
    void serveFiles(const std::string& itemId, const std::vector<std::string>& files, bool asList)
    {
        serveDownloadFiles(server, "POST", itemId, files, asList);
    }

    TraceFolderBridge* bridge = nullptr;
};

TEST(MarivoItemNameTest, FolderNamesAreLegalAndLoseLeadingDots)
{
    // " . . " and ". .Lead" mix dots and spaces, so stripping one kind and then the other once
    // would not be enough. A name can end up empty, which callers have to handle.
    const std::pair<const char*, const char*> rows[] = {
        { "..Riffs", "Riffs" }, { " . . ", "" }, { "a:b?", "ab" }, { "  Blues  ", "Blues" }, { ". .Lead", "Lead" }
    };
    for (const auto& [typed, expected] : rows)
        EXPECT_EQ(MarivoItemBase::legalItemName(typed), expected) << typed;
}

TEST_F(MarivoItemSaveTest, TheDialogOffersNewOrExistingFolders)
{
    auto& trace = addItem(makeTrace());
    // JUCE delivers triggerClick through the message queue, so the dialog exists only after
    // messages have been pumped.
    trace.mDownloadButton.triggerClick();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return trace.mSaveDialog != nullptr && trace.mSaveDialog->isCurrentlyModal(); }));
    auto& dialog = *trace.mSaveDialog;
    EXPECT_EQ(dialog.getName(), "Download Trace");
    auto* choice = dialog.getComboBoxComponent("BankNameChoice");
    auto* name = dialog.getTextEditor("BankName");
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(choice->getNumItems(), 3);
    EXPECT_EQ(choice->getItemText(0), "Create new");
    EXPECT_EQ(choice->getItemId(2), 3);
    EXPECT_EQ(name->getText(), "") << "a single trace starts empty";
    // Id 3 is the entry at index 2. Choosing it puts "Metal" into the name field and hides the
    // field; id 1, "Create new", shows it again.
    choice->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(name->getText(), "Metal");
    EXPECT_FALSE(name->isVisible());
    choice->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(name->isVisible());
    // Result 0 is Cancel. The dialog is deleted afterwards, so "dialog", "choice" and "name" must
    // not be used past this point.
    dialog.exitModalState(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog == nullptr; })) << "Cancel deletes it";

    auto& pack = addItem(makePack({ "a" }));
    pack.initiateSave(nullptr);
    pumpMessagesFor(20);
    EXPECT_EQ(pack.mSaveDialog->getTextEditor("BankName")->getText(), "Heavy Pack");
}

TEST_F(MarivoItemSaveTest, AnEmptyNameOrAClashBringsTheDialogBack)
{
    bridge->existing.insert("Blues/Crunch");
    auto& trace = addItem(makeTrace());
    trace.initiateSave(nullptr);
    // The typed name consists of dots and spaces and is empty once cleaned, so it is treated like
    // no name at all.
    saveAs(trace, " . . ");
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "Please enter folder name");
    EXPECT_FALSE(trace.mSaveDialog->isVisible());
    answerModalAlert(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog->isCurrentlyModal(); })) << "shown again";

    // Uses the same dialog again, which shows that it still works after being hidden behind an
    // alert. "Blues" together with the item's name gives the planted "Blues/Crunch".
    saveAs(trace, "Blues");
    alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "A Trace named 'Crunch' already exists in 'Blues'.");
    answerModalAlert(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog->isCurrentlyModal(); }));
    EXPECT_TRUE(bridge->saved.empty());
}

TEST_F(MarivoItemSaveTest, ATraceIsSavedCountedAndOffersTheLibrary)
{
    serveFiles("abc", { "TRACE one" }, false);
    auto& tile = addItem(makeTrace());
    auto& popup = addItem(makeTrace());
    // Linked as a details popup is to the tile that opened it: the save runs on the popup, and the
    // loop below expects both to show the new count.
    popup.mLinkedItem = &tile;
    popup.initiateSave(nullptr);
    saveAs(popup, "..Riffs");
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_EQ(alert->message, "Open in My Library?");
    EXPECT_EQ(bridge->saved, std::vector<std::string> { "Riffs/Crunch by maker #abc" }) << "never selected";
    for (auto* item : { &popup, &tile })
    {
        EXPECT_EQ(item->mEntity.downloadCount, 1000);
        // 999 plus this download is 1000, which the label shows as "1.0k".
        EXPECT_EQ(item->mDownloadsLabel.getText(), "1.0k");
        EXPECT_TRUE(item->mDownloadButton.getToggleState());
    }
    answerModalAlert(1);
    EXPECT_EQ(libraryShown, 1);
}

TEST_F(MarivoItemSaveTest, APackSavesEveryTraceAndSelectsOnlyTheFirstForAProcessor)
{
    serveFiles("pack", { "TRACE a", "TRACE b", "TRACE c" }, true);
    auto& pack = addItem(makePack({ "Lead", " .Rhythm ", "Clean" }));
    FakeProcessorInterface processor;
    pack.initiateSave(&processor);
    saveAs(pack, "Heavy Pack");
    ASSERT_TRUE(nextAlert().has_value());
    // Kept in saving order, not sorted, because the first trace of the pack must be the one marked
    // as selected. The ids c0 to c2 follow the children's positions.
    EXPECT_EQ(bridge->saved,
              (std::vector<std::string> { "Heavy Pack/Lead by maker #c0 selected", "Heavy Pack/Rhythm by maker #c1",
                                          "Heavy Pack/Clean by maker #c2" }));
}

TEST_F(MarivoItemSaveTest, FailuresSayWhatWentWrongAndSaveNothingPartial)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> children;
        std::vector<std::string> files;
        bool badAddress;
        const char* message; ///< the start of the alert's message
        bool counted;
    };
    const Row rows[] = {
        { "too few addresses", { "a", "b", "c" }, { "TRACE a", "TRACE b" }, false, "Invalid response", false },
        { "not a trace", { "a", "b" }, { "TRACE a", "JUNK" }, false, "Error while parsing downloaded Trace.", true },
        { "plain http elsewhere",
          { "a", "b" },
          { "TRACE a", "TRACE b" },
          true,
          "Error while downloading Trace.",
          true },
    };
    for (const auto& row : rows)
    {
        serveFiles("pack", row.files, true);
        // The first address stays good and the second points outside the loopback server over
        // plain http. That nothing is saved shows the first file is held back until the rest is
        // in.
        if (row.badAddress)
            server.setReply(
                "POST", "/v1/actions/download/pack",
                jsonReply(200, "{\"urls\":[\"" + server.baseUrl() + "/files/pack_0\",\"http://example.org/b\"]}"));
        // A new pack for each row, so the count starts at 999 again.
        auto& pack = addItem(makePack(row.children));
        pack.initiateSave(nullptr);
        saveAs(pack, "Pack");
        const auto alert = nextAlert();
        ASSERT_TRUE(alert.has_value()) << row.name;
        EXPECT_EQ(alert->title, "Error") << row.name;
        EXPECT_TRUE(alert->message.startsWith(row.message)) << row.name << ": " << alert->message;
        EXPECT_EQ(pack.mEntity.downloadCount, row.counted ? 1000 : 999) << row.name;
        // The bridge is shared by all rows, so a trace saved by an earlier row would also be
        // caught here.
        EXPECT_TRUE(bridge->saved.empty()) << row.name;
        answerModalAlert(0);
    }
}

TEST_F(MarivoItemSaveTest, AnEmptyPackCountsAndSucceedsWithoutSaving)
{
    // An empty list matches a pack without children, so the reply is valid and the download
    // counts.
    server.setReply("POST", "/v1/actions/download/pack", jsonReply(200, "{\"urls\":[]}"));
    auto& pack = addItem(makePack({}));
    pack.initiateSave(nullptr);
    saveAs(pack, "Empty");
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_EQ(pack.mEntity.downloadCount, 1000);
    EXPECT_TRUE(bridge->saved.empty());
}

TEST_F(MarivoItemSaveTest, AServerNameThatEndsUpEmptyFailsBeforeAnything)
{
    auto& pack = addItem(makePack({ "ok", "../" }));
    pack.initiateSave(nullptr);
    saveAs(pack, "Pack");
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    answerModalAlert(0);
    // Leaves time for a request started by mistake to show up before the server's list is
    // searched.
    pumpMessagesFor(50);
    EXPECT_TRUE(bridge->saved.empty());
    for (const auto& request : server.requests())
        EXPECT_EQ(request.path.find("download"), std::string::npos) << "no address was asked for";
}

TEST_F(MarivoItemSaveTest, TracesAreStoredWhenTheItemIsGoneBeforeTheDownloadEnds)
{
    serveFiles("abc", { "TRACE one" }, false);
    auto slow = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/abc_0\"}");
    // The delay keeps the save waiting for its addresses while the item is destroyed.
    slow.delayMs = 300;
    server.setReply("POST", "/v1/actions/download/abc", slow);
    auto& trace = addItem(makeTrace());
    trace.initiateSave(nullptr);
    saveAs(trace, "Later");
    ASSERT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1);
    // "trace" dangles from here on. The expected text still has the maker and the id, so the save
    // must carry its own copy of them.
    items.clear();
    const auto alert = nextAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_EQ(bridge->saved, std::vector<std::string> { "Later/Crunch by maker #abc" });
}

} // namespace
