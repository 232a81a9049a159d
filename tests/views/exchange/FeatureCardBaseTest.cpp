/*
 * Drives FeatureCardBase cards from a click to the alert the user sees, against a loopback server
 * and a bridge that records what it is asked to do. A test sets the server's replies, adds cards,
 * triggers a widget or opens the save dialog, and pumps messages until the job windows are gone.
 * Then it compares the alert, the bridge's records, the requests and the toggles of the cards.
 * Clicks, broadcasts and job results arrive through the message queue, so an expectation placed
 * before the pumping would see the old state.
 */
#include "views/exchange/FeatureCardBase.h"
#include "FeatureCardTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Owns the cards of one test, so that they can be destroyed ahead of `main`, or in the middle of a
// test while a job is still running.
class FeatureCardBaseTest : public FeatureCardFixture
{
protected:
    // The order matters: open alerts are answered first, then the cards go, and only then does the
    // base class destroy `main`, on which the cards were built.
    void TearDown() override
    {
        // Loops because answering one alert may bring up another.
        while (findAnswerableAlert() != nullptr)
            answerModalAlert(0);
        cards.clear();
        FeatureCardFixture::TearDown();
    }

    // Adds a card of fixed size to `main`, or to `parent` when a test needs another window. The
    // returned reference survives further calls, because the vector holds pointers and only they
    // move when it grows; `cards.clear()` ends it.
    FeatureCardBase& addCard(std::optional<MarivoEntity> preset, juce::Component* parent = nullptr)
    {
        auto& card = *cards.emplace_back(std::make_unique<FeatureCardBase>(*main, *manager, makeItem(preset)));
        card.setBounds(0, 0, 163, 231);
        (parent != nullptr ? parent : main.get())->addAndMakeVisible(card);
        return card;
    }

    /** Types a folder name into the open dialog and presses Save. */
    void saveAs(FeatureCardBase& card, const juce::String& folderName) { saveIntoFolder(card, folderName); }

    // Cards from earlier rows of a test loop stay in here and keep receiving broadcasts until the
    // vector is cleared.
    std::vector<std::unique_ptr<FeatureCardBase>> cards;
};

TEST_F(FeatureCardBaseTest, WidgetsFollowTheItemAndOnlyAPresetGivesThemActions)
{
    auto preset = makeCardTrace();
    preset.bookmarked = true;
    preset.downloaded = true;
    auto& card = addCard(preset);
    EXPECT_EQ(card.getName(), "Crunch");
    EXPECT_TRUE(card.mDownloadWidget->isVisible());
    EXPECT_TRUE(card.mDownloadWidget->isGreenWhenOn());
    EXPECT_TRUE(card.mDownloadWidget->getToggleState());
    EXPECT_TRUE(card.mBookmarkWidget->getToggleState());
    // isVisible() reads the widget's own flag, so the parent is checked separately: both widgets
    // belong to the card but stay hidden in the base class. The trace details view shows its
    // bookmark widget.
    EXPECT_EQ(card.mBookmarkWidget->getParentComponent(), &card);
    EXPECT_FALSE(card.mBookmarkWidget->isVisible());
    EXPECT_EQ(card.mAuditionWidget->getParentComponent(), &card);
    EXPECT_FALSE(card.mAuditionWidget->isVisible());
    EXPECT_EQ(card.mAuditionWidget->getTooltip(), MarivoItemBase::auditionTooltip);
    EXPECT_TRUE(card.mDownloadWidget->onClick != nullptr);
    EXPECT_TRUE(card.mBookmarkWidget->onClick != nullptr);
    EXPECT_FALSE(card.isTracePack());
    EXPECT_TRUE(addCard(makeCardPack({ "a" })).isTracePack());

    auto& bare = addCard(std::nullopt);
    EXPECT_EQ(bare.getName(), "");
    EXPECT_TRUE(bare.mDownloadWidget->onClick == nullptr);
    EXPECT_TRUE(bare.mBookmarkWidget->onClick == nullptr);
    EXPECT_TRUE(bare.mAuditionWidget->onClick != nullptr);
    // triggerClick() posts a message instead of running the click at once, so the result can be
    // read only after pumping.
    bare.mDownloadWidget->triggerClick();
    pumpMessagesFor(20);
    EXPECT_FALSE(bare.mDownloadWidget->getToggleState()) << "a click never toggles by itself";
    EXPECT_EQ(bare.mSaveDialog, nullptr);
}

TEST_F(FeatureCardBaseTest, TheLoadedTraceMessageTurnsOnOnlyItsCard)
{
    auto& abc = addCard(makeCardTrace("abc"));
    auto& def = addCard(makeCardTrace("def"));
    auto& bare = addCard(std::nullopt);
    // The rows build on each other. The third has a different prefix and must leave `def` on from
    // the second row. The fourth has the right prefix, but its id only begins with "abc"; ids are
    // compared whole, so it matches no card and turns `def` off.
    const std::pair<const char*, std::pair<bool, bool>> rows[] = { { "loadedTraceWithId:abc", { true, false } },
                                                                   { "loadedTraceWithId:def", { false, true } },
                                                                   { "loadedTraceWith:abc", { false, true } },
                                                                   { "loadedTraceWithId:abcd", { false, false } } };
    for (const auto& [message, expected] : rows)
    {
        // Action messages are delivered through the message queue, not during this call.
        main->sendActionMessage(message);
        pumpMessagesFor(20);
        EXPECT_EQ(abc.mAuditionWidget->getToggleState(), expected.first) << message;
        EXPECT_EQ(def.mAuditionWidget->getToggleState(), expected.second) << message;
        EXPECT_FALSE(bare.mAuditionWidget->getToggleState()) << message;
    }
}

TEST_F(FeatureCardBaseTest, AnAuditionLoadsTheTraceAndEveryFailureSaysWhy)
{
    struct Row
    {
        const char* name;
        const char* type;
        const char* reply; ///< the address reply; "FILE" stands for the file's address
        const char* file;  ///< the file's bytes; null: the address serves 404
        // False puts the card into `lonely` instead of `main`.
        bool withProcessor;
        juce::Result audition; ///< what the bridge's audition answers
        const char* message;   ///< the alert's text; empty: no alert, the trace is loaded
    };
    // Each failing row spoils one input and keeps the others good, so its message can be traced to
    // one step: the kind of item, the address reply, the file, its content, the processor or the
    // bridge's answer.
    const Row rows[] = {
        { "auditioned", "preset_type", "{\"url\":\"FILE\"}", "TRACE", true, juce::Result::ok(), "" },
        { "pack", "folder_type", "{\"url\":\"FILE\"}", "TRACE", true, juce::Result::ok(), "Invalid response" },
        { "no address", "preset_type", "{}", "TRACE", true, juce::Result::ok(), "Invalid response" },
        { "not fetched", "preset_type", "{\"url\":\"FILE\"}", nullptr, true, juce::Result::ok(),
          "Error while downloading Trace." },
        { "not a trace", "preset_type", "{\"url\":\"FILE\"}", "JUNK", true, juce::Result::ok(),
          "Error while parsing downloaded Trace." },
        { "no processor", "preset_type", "{\"url\":\"FILE\"}", "TRACE", false, juce::Result::ok(),
          "No plugin processor found to audition the program." },
        { "refused", "preset_type", "{\"url\":\"FILE\"}", "TRACE", true, juce::Result::fail("Busy tracing"),
          "Busy tracing" },
    };
    juce::Component lonely; // a window without an editor: no processor to audition with
    putOnDesktop(lonely, 300, 300);
    for (const auto& row : rows)
    {
        bridge->auditioned.clear();
        bridge->auditionResult = row.audition;
        // The server keeps the requests of earlier rows, so this row's are counted from here.
        const auto mark = server.requests().size();
        const auto fileAddress = server.baseUrl() + "/files/abc";
        server.setReply("/files/abc", row.file != nullptr ? 200 : 404,
                        row.file != nullptr ? juce::MemoryBlock(row.file, std::strlen(row.file)) : juce::MemoryBlock());
        // The file's address contains the server's base URL, known only at run time, so it
        // replaces the word FILE here. The "no address" row has no such word and stays "{}".
        server.setReply("GET", "/v1/actions/download/abc",
                        jsonReply(200, juce::String(row.reply).replace("FILE", fileAddress).toStdString()));
        auto& card = addCard(makeCardTrace("abc", row.type), row.withProcessor ? nullptr : &lonely);
        card.mAuditionWidget->triggerClick();
        const bool expectsAlert = juce::String(row.message).isNotEmpty();
        // That no alert comes can only be shown by waiting, so the successful row waits 300 ms
        // instead of up to 3000.
        const auto alert = alertAfterJobs(0, expectsAlert ? 3000 : 300);
        if (!expectsAlert)
        {
            EXPECT_FALSE(alert.has_value()) << row.name;
            // CardBridge records an audition before it returns `auditionResult`, so a refused one
            // is listed too. The toggle below is what tells success from refusal.
            EXPECT_EQ(bridge->auditioned, std::vector<std::string> { "abc by maker" }) << row.name;
            EXPECT_TRUE(card.mAuditionWidget->getToggleState()) << "the broadcast reached the card";
        }
        else
        {
            ASSERT_TRUE(alert.has_value()) << row.name;
            EXPECT_EQ(alert->title, "Error") << row.name;
            EXPECT_EQ(alert->message, row.message) << row.name;
            EXPECT_EQ(alert->buttons, juce::StringArray { "OK" }) << row.name;
            EXPECT_FALSE(card.mAuditionWidget->getToggleState()) << row.name;
        }
        if (juce::String(row.type) == "folder_type")
        {
            EXPECT_EQ(countRequests("/files/", mark), 0) << "a pack fetches no file";
        }
        // No card has the id "none", so this turns off the cards left over from earlier rows,
        // which all share the id "abc".
        main->sendActionMessage("loadedTraceWithId:none");
        pumpMessagesFor(10);
    }

    // Here the address request itself fails, before a file is involved.
    server.setReply("GET", "/v1/actions/download/abc", jsonReply(500, "{\"message\":\"down for maintenance\"}"));
    addCard(makeCardTrace("abc")).mAuditionWidget->triggerClick();
    const auto failed = alertAfterJobs();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->title, "Error");
    EXPECT_TRUE(failed->message.isNotEmpty()) << "the request's own text";
}

TEST_F(FeatureCardBaseTest, AnAuditionForACardThatIsGoneIsDropped)
{
    // Sets the address reply and the file. The address reply is then replaced by a slow one that
    // points at the same file, /files/abc_0.
    serveFiles("GET", "abc", { "TRACE" }, false);
    auto slow = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/abc_0\"}");
    slow.delayMs = 200;
    server.setReply("GET", "/v1/actions/download/abc", slow);
    addCard(makeCardTrace("abc")).mAuditionWidget->triggerClick();
    // The job must have started before the card goes: with the click still queued, there would be
    // no job whose result could be dropped.
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 1; }));
    cards.clear();
    // Waits for the job to end first, then another 300 ms for an alert that must not come.
    EXPECT_FALSE(alertAfterJobs(0, 300).has_value());
    EXPECT_TRUE(bridge->auditioned.empty());
}

TEST_F(FeatureCardBaseTest, ABookmarkShowsAlongTheChainOfLinkedCards)
{
    server.setReply("POST", "/v1/actions/bookmark/abc", jsonReply(200, "{}"));
    server.setReply("DELETE", "/v1/actions/bookmark/abc", jsonReply(200, "{}"));
    auto& card = addCard(makeCardTrace());
    auto& popup = addCard(makeCardTrace());
    auto& nested = addCard(makeCardTrace());
    // The links run from `nested` to `popup` to `card`, and a change travels only in that
    // direction.
    nested.linkedCard = &popup;
    popup.linkedCard = &card;

    nested.mBookmarkWidget->triggerClick();
    waitForJobs();
    for (auto* c : { &nested, &popup, &card })
    {
        EXPECT_TRUE(c->getItem().preset->bookmarked);
        EXPECT_TRUE(c->mBookmarkWidget->getToggleState());
    }
    EXPECT_EQ(server.requests().back().method, "POST");

    // `popup` was bookmarked through the first click, so its own click now removes the bookmark
    // with a DELETE.
    popup.mBookmarkWidget->triggerClick();
    waitForJobs();
    EXPECT_EQ(server.requests().back().method, "DELETE");
    EXPECT_FALSE(card.mBookmarkWidget->getToggleState()) << "down the chain";
    EXPECT_FALSE(popup.getItem().preset->bookmarked);
    EXPECT_TRUE(nested.getItem().preset->bookmarked) << "not up the chain";

    // The DELETE has left `card` without a bookmark, so its click sends a POST again. When that
    // fails, both the item and the toggle must stay off.
    server.setReply("POST", "/v1/actions/bookmark/abc", jsonReply(500, "{\"message\":\"nope\"}"));
    card.mBookmarkWidget->triggerClick();
    const auto alert = alertAfterJobs();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Item Bookmark Failed");
    EXPECT_EQ(alert->buttons, juce::StringArray { "OK" });
    EXPECT_FALSE(card.getItem().preset->bookmarked);
    EXPECT_FALSE(card.mBookmarkWidget->getToggleState());
}

TEST_F(FeatureCardBaseTest, TheDialogOffersNewOrExistingFolders)
{
    auto& trace = addCard(makeCardTrace());
    trace.mDownloadWidget->triggerClick();
    // The dialog opens only after the queued click has run, and its fields are used once it is
    // modal.
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return trace.mSaveDialog != nullptr && trace.mSaveDialog->isCurrentlyModal(); }));
    pumpMessagesFor(20);
    auto& dialog = *trace.mSaveDialog;
    EXPECT_EQ(dialog.getName(), "Download Trace");
    EXPECT_EQ(dialog.getParentComponent(), editor.get());
    auto* choice = dialog.getComboBoxComponent("BankNameChoice");
    auto* name = dialog.getTextEditor("BankName");
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(choice->getNumItems(), 3);
    EXPECT_EQ(choice->getItemText(0), "Create new");
    EXPECT_EQ(name->getText(), "") << "a single trace starts empty";
    // Item ids start at 1 while getItemText() counts from 0: id 3 is the last of the three entries
    // and id 1 is "Create new". The synchronous notification runs the dialog's handler before the
    // call returns, so no pumping is needed.
    choice->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(name->getText(), "Metal");
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(name->isVisible());
    choice->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(name->getText(), "");
    // The modal result is handled later from the message queue, hence the wait for the pointer to
    // become null.
    dialog.exitModalState(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog == nullptr; })) << "Cancel deletes it";

    auto& pack = addCard(makeCardPack({ "a" }));
    // Opens the dialog directly, without a click and without a processor to select the trace in.
    pack.initiateSave(nullptr);
    pumpMessagesFor(20);
    EXPECT_EQ(pack.mSaveDialog->getTextEditor("BankName")->getText(), "Heavy Pack");
}

TEST_F(FeatureCardBaseTest, EmptyFolderNamesAndClashesBringTheDialogBackWithoutDownloading)
{
    // Entries are written as folder/trace. "Crunch" is the name makeCardTrace() gives, so only the
    // folder "Blues" clashes.
    bridge->existing.insert("Blues/Crunch");
    auto& trace = addCard(makeCardTrace());
    trace.initiateSave(nullptr);
    // The first three names have nothing left once spaces, dots and characters unfit for a folder
    // name are removed. The last is a valid folder name that fails on the trace inside it.
    const std::pair<const char*, const char*> rows[] = { { " . . ", "Please enter folder name" },
                                                         { "", "Please enter folder name" },
                                                         { ":?*|", "Please enter folder name" },
                                                         { "Blues", "A Trace named 'Crunch' already exists." } };
    for (const auto& [typed, message] : rows)
    {
        saveAs(trace, typed);
        const auto alert = waitForModalAlert();
        ASSERT_TRUE(alert.has_value()) << typed;
        EXPECT_EQ(alert->title, "Error");
        EXPECT_EQ(alert->message, message) << typed;
        // The dialog is hidden while the alert shows, not deleted. Once the alert is answered the
        // same dialog turns modal again, and the next row types into it.
        EXPECT_FALSE(trace.mSaveDialog->isVisible()) << typed;
        answerModalAlert(0);
        ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog->isCurrentlyModal(); })) << typed;
    }
    EXPECT_EQ(countRequests("/v1/actions/download"), 0);
}

TEST_F(FeatureCardBaseTest, APackIsStoredInOrderAndOnlyTheFirstTraceTakesTheTarget)
{
    // `true` makes the server answer with a list of addresses, one per file, as a pack needs.
    serveFiles("POST", "pack", { "TRACE a", "TRACE b", "TRACE c" }, true);
    auto& card = addCard(makeCardPack({ "Lead", " ..Rhythm ", "Clean" }));
    auto& popup = addCard(makeCardPack({ "Lead", " ..Rhythm ", "Clean" }));
    auto& further = addCard(makeCardPack({ "Lead", " ..Rhythm ", "Clean" }));
    popup.linkedCard = &card;
    // A save follows one link only, from `popup` to `card`, so `further` must stay unchanged. A
    // bookmark runs down the whole chain.
    card.linkedCard = &further;
    FakeProcessorInterface processor;
    popup.initiateSave(&processor);
    saveAs(popup, "Heavy Pack");
    // Answer 1 presses "Yes", which calls `mOnShowPresets` and so raises `libraryShown` to 1.
    const auto alert = alertAfterJobs(1);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_EQ(alert->message, "Open in My Library?");
    EXPECT_EQ(alert->buttons, (juce::StringArray { "Yes", "No" }));
    EXPECT_EQ(libraryShown, 1);
    // The ids c0 to c2 show that files and children are paired by position. " ..Rhythm " loses its
    // outer spaces and leading dots, and only the first trace carries "selected", as `processor`
    // can show one trace at a time.
    EXPECT_EQ(bridge->saved,
              (std::vector<std::string> { "Heavy Pack/Lead by maker #c0 selected", "Heavy Pack/Rhythm by maker #c1",
                                          "Heavy Pack/Clean by maker #c2" }))
        << "server names are trimmed like typed ones";
    for (auto* c : { &popup, &card })
    {
        EXPECT_TRUE(c->getItem().preset->downloaded);
        EXPECT_TRUE(c->mDownloadWidget->getToggleState());
    }
    EXPECT_FALSE(further.getItem().preset->downloaded) << "only the card the popup came from follows";

    serveFiles("POST", "abc", { "TRACE" }, false);
    auto& trace = addCard(makeCardTrace());
    // The same save started by a click. No processor is passed on this way, so the record has no
    // "selected".
    trace.mDownloadWidget->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return trace.mSaveDialog != nullptr; }));
    saveAs(trace, "Riffs");
    ASSERT_TRUE(alertAfterJobs().has_value());
    EXPECT_EQ(bridge->saved.back(), "Riffs/Crunch by maker #abc") << "the card's own widget gives no target";
}

TEST_F(FeatureCardBaseTest, DownloadedTurnsOnOnlyWhenEveryTraceIsStored)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> files; ///< one per child; "404" is a missing file
        const char* failingName;
        int addresses; ///< addresses the reply lists
        const char* message;
        std::vector<std::string> stored;
    };
    // The pack has two children. One or three addresses are refused before a file is fetched. In
    // the next two rows the first file is good, yet nothing is stored, so all files are fetched
    // and parsed before the first is written. When storing "b" fails, "a" stays stored but the
    // pack does not count as downloaded.
    const Row rows[] = {
        { "fewer addresses", { "TRACE a", "TRACE b" }, "", 1, "Invalid response", {} },
        { "more addresses", { "TRACE a", "TRACE b" }, "", 3, "Invalid response", {} },
        { "a file missing", { "TRACE a", "404" }, "", 2, "Error while downloading Trace.", {} },
        { "not a trace", { "TRACE a", "JUNK" }, "", 2, "Error while parsing downloaded Trace.", {} },
        { "storing fails", { "TRACE a", "TRACE b" }, "b", 2, "disk says no", { "P/a by maker #c0" } },
    };
    for (const auto& row : rows)
    {
        // Clears what the previous row left, so that no row meets a clash or an old record.
        bridge->saved.clear();
        bridge->existing.clear();
        bridge->failingName = row.failingName;
        const auto mark = server.requests().size();
        std::string addresses;
        for (int i = 0; i < row.addresses; ++i)
        {
            const auto path = "/files/pack_" + std::to_string(i);
            // An address beyond the row's files still serves a valid trace, so "more addresses"
            // can fail only because of the count.
            const auto bytes = i < (int)row.files.size() ? row.files[(size_t)i] : std::string("TRACE x");
            server.setReply(juce::String(path), bytes == "404" ? 404 : 200,
                            juce::MemoryBlock(bytes.data(), bytes.size()));
            if (i > 0)
                addresses += ',';
            addresses += '"' + server.baseUrl() + path + '"';
        }
        // With two addresses the reply has the form {"urls":["…/files/pack_0","…/files/pack_1"]}.
        server.setReply("POST", "/v1/actions/download/pack", jsonReply(200, "{\"urls\":[" + addresses + "]}"));
        auto& card = addCard(makeCardPack({ "a", "b" }));
        card.initiateSave(nullptr);
        saveAs(card, "P");
        const auto alert = alertAfterJobs();
        ASSERT_TRUE(alert.has_value()) << row.name;
        EXPECT_EQ(alert->title, "Error") << row.name;
        EXPECT_EQ(alert->message, row.message) << row.name;
        EXPECT_EQ(bridge->saved, row.stored) << row.name;
        EXPECT_FALSE(card.getItem().preset->downloaded) << row.name;
        EXPECT_FALSE(card.mDownloadWidget->getToggleState()) << row.name;
        // True for the two rows with a wrong number of addresses.
        if (juce::String(row.message) == "Invalid response")
        {
            EXPECT_EQ(countRequests("/files/", mark), 0) << row.name << ": nothing fetched";
        }
    }
}

TEST_F(FeatureCardBaseTest, AServerNameThatEndsUpEmptyStopsBeforeTheDownload)
{
    // "../" has nothing left after cleaning. One such child stops the whole pack, although "ok"
    // could be stored.
    auto& pack = addCard(makeCardPack({ "ok", "../" }));
    pack.initiateSave(nullptr);
    saveAs(pack, "Pack");
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    answerModalAlert(0);
    pumpMessagesFor(50);
    // A bad folder name brings the dialog back, but here typing another folder would not change
    // the child's name, so the save ends and the dialog is deleted.
    EXPECT_EQ(pack.mSaveDialog, nullptr);
    EXPECT_EQ(countRequests("/v1/actions/download"), 0);
}

TEST_F(FeatureCardBaseTest, TracesAreStoredWhenTheCardAndItsEditorAreGone)
{
    serveFiles("POST", "abc", { "TRACE" }, false);
    auto slow = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/abc_0\"}");
    // Holds the job in its address request while the card and the editor are destroyed below.
    slow.delayMs = 300;
    server.setReply("POST", "/v1/actions/download/abc", slow);

    auto otherEditor = std::make_unique<FakeEditorHost>();
    putOnDesktop(*otherEditor, 400, 400);
    auto& card = addCard(makeCardTrace(), otherEditor.get());
    // The target processor is a member of `otherEditor` and dies with it, so the job may not use
    // it afterwards.
    card.initiateSave(&otherEditor->processor);
    saveAs(card, "Later");
    ASSERT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 1);
    // The card is a child of `otherEditor` and goes first; the job has to finish with neither of
    // them.
    cards.clear();
    otherEditor.reset();
    waitForJobs();
    EXPECT_EQ(bridge->saved, std::vector<std::string> { "Later/Crunch by maker #abc" })
        << "stored, without selecting through the editor that is gone";
    EXPECT_EQ(findAnswerableAlert(), nullptr) << "no alert without its editor";
}

} // namespace
