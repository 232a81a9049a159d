/*
 * Tests uploading single traces and whole folders through the manager, from the checks before
 * sending to the form data a local server receives. The bridge answers from FakeProgram objects,
 * so a test chooses the owner, the warning, the refusal or a failing serialisation. A test starts
 * an upload, answers the alerts in the order they appear with expectAlert() and reads the requests
 * back through uploads(). A successful upload is also announced to `listener`. The work runs in
 * jobs and on the message loop, so a test that expects nothing gives them time first.
 */
#include "OnlineUiFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** A trace as the bridge hands it over: owner, name, warning and whether it serialises. */
class FakeProgram : public MarivoPluginInterface::ProgramInterface
{
public:
    // An empty owner stands for a trace that belongs to nobody yet, which any user may upload.
    FakeProgram(std::string programName, std::string programOwner = {}, std::optional<std::string> uploadWarning = {})
        : name(std::move(programName))
        , owner(std::move(programOwner))
        , warning(std::move(uploadWarning))
    {
    }
    std::string getOwnerUserId() const override { return owner; }
    // The manager calls this after a successful upload, and a test reads `owner` to see it. The
    // flag is ignored.
    void setOwnerUserId(const std::string& userId, bool) override { owner = userId; }
    std::string getOwnerUserName() const override { return {}; }
    void setOwnerUserName(const std::string&) override {}
    std::string getMarivoId() const override { return {}; }
    void setMarivoId(const std::string&) override {}

    std::string name, owner;
    std::optional<std::string> warning;
    // Set to false to make the bridge's serializeProgram() fail for this trace.
    bool serialises = true;
};

class UploadBridge : public FakeMarivoBridge
{
public:
    using FakeMarivoBridge::FakeMarivoBridge;
    // A cast to a reference throws std::bad_cast for any other kind of program, so a mix-up fails
    // loudly.
    static const FakeProgram& fake(const ProgramInterface& p) { return dynamic_cast<const FakeProgram&>(p); }
    std::string getEntityType(const ProgramInterface&) override { return "entity_type_1"; }
    std::string getProgramName(const ProgramInterface& p) override { return fake(p).name; }
    // The new object has no reference yet. The caller has to take it into a var or a
    // reference-counted pointer, or it is leaked.
    juce::DynamicObject* getProgramMetadata(const ProgramInterface&) override
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("gain", 3);
        return object;
    }
    // The file content is just the bytes of the name. An empty optional means failure, which is
    // different from an empty block.
    std::optional<juce::MemoryBlock> serializeProgram(const ProgramInterface& p) override
    {
        if (!fake(p).serialises)
            return std::nullopt;
        return juce::MemoryBlock(fake(p).name.data(), fake(p).name.size());
    }
    std::optional<std::string> getUploadWarning(const ProgramInterface& p) override { return fake(p).warning; }
    // Records the id even when it refuses, so a test can see for whom the question was asked.
    juce::Result checkUploadEligibility(const ProgramInterface&, const std::string& userId) override
    {
        uploaderIds.push_back(userId);
        return refusal.isEmpty() ? juce::Result::ok() : juce::Result::fail(refusal);
    }
    std::vector<std::string> uploaderIds;
    // Empty means eligible. Any other text refuses each trace with that text.
    juce::String refusal;
};

struct ListListener : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

// The fixture base supplies the server, the editor and the manager. As a base it is destroyed
// after the members declared here.
class UploadsTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        auto ownBridge = std::make_unique<UploadBridge>(config, account);
        // Taken before the move, since ownership passes to the manager. The pointer is good only
        // while the manager lives.
        bridge = ownBridge.get();
        manager = std::make_unique<MarivoManager>(std::move(ownBridge));
        manager->addActionListener(&listener);
        fillExchangeSession(60); // user id "user-1"
        view = std::make_unique<juce::Component>();
        editor->addAndMakeVisible(*view);
        view->setBounds(0, 0, 300, 200);
    }
    // The manager outlives `listener`, so it must not be left with a pointer to it.
    void TearDown() override { manager->removeActionListener(&listener); }

    std::vector<LoopbackHttpServer::Request> uploads() const
    {
        std::vector<LoopbackHttpServer::Request> found;
        // rfind() with position 0 tests for a prefix, so the folder endpoint below the same path
        // is found as well.
        for (const auto& request : server.requests())
            if (request.path.rfind("/v1/presets", 0) == 0)
                found.push_back(request);
        return found;
    }

    /** Waits for the next alert, checks its title and message, and answers it. */
    void expectAlert(const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
                     int answer)
    {
        // The wait is long because an alert may come only after a request has been answered.
        const auto alert = waitForModalAlert(8000);
        ASSERT_TRUE(alert.has_value()) << "expected " << title << ": " << message;
        EXPECT_EQ(alert->title, title);
        EXPECT_EQ(alert->message, message);
        EXPECT_EQ(alert->buttons, buttons);
        EXPECT_EQ(alert->icon, juce::MessageBoxIconType::NoIcon);
        // The alert belongs to the editor and not to the view that was passed in.
        EXPECT_EQ(findAnswerableAlert()->getParentComponent(), editor.get());
        // Comes last because it closes the alert. For two buttons, 1 is the first (Yes, Overwrite)
        // and 0 the second (No, Cancel). A lone OK is answered with 0.
        ASSERT_TRUE(answerModalAlert(answer));
    }

    void waitForJobs()
    {
        // An upload counts as live until its job object is gone. The extra pumping afterwards
        // handles what the job posted at its end.
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 10000);
        pumpMessagesFor(30);
    }

    // Shared ownership lets a test inspect the trace after the upload has finished with it.
    static std::shared_ptr<FakeProgram> program(std::string name, std::string owner = {},
                                                std::optional<std::string> warning = {})
    {
        return std::make_shared<FakeProgram>(std::move(name), std::move(owner), std::move(warning));
    }

    UploadBridge* bridge = nullptr;
    ListListener listener;
    // Kept in a pointer so that a test can close it in the middle of an upload.
    std::unique_ptr<juce::Component> view;
};

TEST_F(UploadsTest, ASingleUploadSendsTheTraceAndAnnouncesTheNewList)
{
    server.setReply("POST", "/v1/presets", jsonReply(201, "{}"));
    auto trace = program("Clean");
    manager->uploadProgramToMarivo(trace, *view, true, std::nullopt);
    expectAlert("Success", "Trace uploaded successfully.", { "OK" }, 0);
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    const auto& body = sent[0].body;
    // The file name is the trace's name with ".ph" added.
    EXPECT_NE(body.find("filename=\"Clean.ph\""), std::string::npos);
    EXPECT_NE(body.find("name=\"hidden\"\r\n\r\ntrue"), std::string::npos);
    EXPECT_NE(body.find("name=\"entity_type\"\r\n\r\nentity_type_1"), std::string::npos);
    // The trace had no owner, and the success assigns it to the signed-in user.
    EXPECT_EQ(trace->owner, "user-1");
    // The announcement arrives through the message loop, so it needs another round of pumping.
    pumpMessagesFor(20);
    EXPECT_EQ(listener.messages, juce::StringArray { "Marivo list needs update" });
}

TEST_F(UploadsTest, AnExistingItemIsOverwrittenWithTheSameRequest)
{
    // A refusal with this text leads to the overwrite question. Another 400, such as "Name too
    // long" in the next test, is shown as a plain error.
    server.setReply("POST", "/v1/presets", jsonReply(400, "{\"detail\":\"Clean already exists for your user\"}"));
    server.setReply("PUT", "/v1/presets", jsonReply(200, "{}"));
    manager->uploadProgramToMarivo(program("Clean"), *view, true, std::nullopt);
    expectAlert("Warning", "Clean already exists for your user", { "Overwrite", "Cancel" }, 1);
    expectAlert("Success", "Trace overwritten successfully.", { "OK" }, 0);
    const auto sent = uploads();
    // The refused POST comes first, then the PUT that repeats it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "PUT");
    EXPECT_NE(sent[1].body.find("name=\"hidden\"\r\n\r\ntrue"), std::string::npos) << "the hidden flag is reused";
    EXPECT_NE(sent[1].body.find("filename=\"Clean.ph\""), std::string::npos);
    pumpMessagesFor(20);
    EXPECT_EQ(listener.messages.size(), 1) << "only after the success";
}

TEST_F(UploadsTest, OtherFailuresShowTheirTextAndAnnounceNothing)
{
    server.setReply("POST", "/v1/presets", jsonReply(400, "{\"detail\":\"Name too long\"}"));
    manager->uploadProgramToMarivo(program("Clean"), *view, false, std::nullopt);
    expectAlert("Error", "Name too long", { "OK" }, 0);
    pumpMessagesFor(20);
    EXPECT_TRUE(listener.messages.isEmpty());
}

TEST_F(UploadsTest, ChecksStopTheUploadBeforeAnythingIsSent)
{
    // The owner "user-2" is not the signed-in "user-1", so the owner check refuses.
    manager->uploadProgramToMarivo(program("Theirs", "user-2"), *view, false, std::nullopt);
    expectAlert("Error", "Cannot upload Trace - it was originally made by another user.", { "OK" }, 0);

    bridge->refusal = "Traces of this kind cannot be shared.";
    manager->uploadProgramToMarivo(program("Mine"), *view, false, std::nullopt);
    expectAlert("Error", "Traces of this kind cannot be shared.", { "OK" }, 0);
    // Cleared so that the next trace gets past the eligibility check and fails at the
    // serialisation.
    bridge->refusal = {};

    auto broken = program("Broken");
    broken->serialises = false;
    manager->uploadProgramToMarivo(broken, *view, false, std::nullopt);
    expectAlert("Error", "Cannot upload file - error during serialization.", { "OK" }, 0);

    // A request sent by mistake would have arrived by the end of this wait.
    waitForJobs();
    EXPECT_TRUE(uploads().empty());
}

TEST_F(UploadsTest, AnImpersonatedUploadAcceptsTheImpersonatedOwner)
{
    server.setReply("POST", "/v1/presets", jsonReply(201, "{}"));
    // The session belongs to "user-1", yet the trace of "artist-7" is accepted, because the owner
    // is compared with the impersonated id.
    manager->uploadProgramToMarivo(program("Theirs", "artist-7"), *view, false, std::string("artist-7"));
    expectAlert("Success", "Trace uploaded successfully.", { "OK" }, 0);
    // The eligibility check is also made for the impersonated user, and exactly once.
    EXPECT_EQ(bridge->uploaderIds, std::vector<std::string> { "artist-7" });
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("name=\"impersonate_user_id\"\r\n\r\nartist-7"), std::string::npos);
}

TEST_F(UploadsTest, AWarningAnsweredNoSendsNothing)
{
    manager->uploadProgramToMarivo(program("Loud", {}, "This trace clips."), *view, false, std::nullopt);
    expectAlert("Warning", "This trace clips.", { "Yes", "No" }, 0);
    waitForJobs();
    EXPECT_TRUE(uploads().empty());
}

TEST_F(UploadsTest, ClosingTheViewDuringTheUploadShowsNothing)
{
    auto slow = jsonReply(201, "{}");
    // Keeps the job running long enough for the view to be closed under it.
    slow.delayMs = 300;
    server.setReply("POST", "/v1/presets", slow);
    manager->uploadProgramToMarivo(program("Clean"), *view, false, std::nullopt);
    // The view must not go before the job exists, or the test would not cover a running upload.
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() > 0; }));
    view.reset();
    // The scripted reply is a success, so without the closed view an alert and a list message
    // would appear by now.
    waitForJobs();
    EXPECT_EQ(uploads().size(), 1u) << "the upload completes";
    EXPECT_EQ(findModalAlert(), nullptr);
    EXPECT_TRUE(listener.messages.isEmpty());
}

TEST_F(UploadsTest, AFolderWithAForeignTraceSendsNothingAndAsksNothing)
{
    // The foreign trace stands between two with warnings. Getting the error first shows that all
    // owners are checked before any warning is asked.
    manager->uploadFolderToMarivo("Pack", { program("A", {}, "wa"), program("B", "user-2"), program("C", {}, "wc") },
                                  *view, false, std::nullopt);
    expectAlert("Error", "Cannot upload Trace - it was originally made by another user.", { "OK" }, 0);
    pumpMessagesFor(50);
    EXPECT_EQ(findModalAlert(), nullptr);
    EXPECT_EQ(manager->mFolderUploadDialog, nullptr);
    EXPECT_TRUE(uploads().empty());
}

TEST_F(UploadsTest, FolderWarningsAreAskedLastFirstAndNoEndsTheFlow)
{
    // The warnings are put from the end of the list: Yes to "C" leads on to "B", and No to "B"
    // ends the flow, so "A" is not asked and no dialog opens.
    manager->uploadFolderToMarivo("Pack", { program("A", {}, "A"), program("B", {}, "B"), program("C", {}, "C") },
                                  *view, false, std::nullopt);
    expectAlert("Warning", "C", { "Yes", "No" }, 1);
    expectAlert("Warning", "B", { "Yes", "No" }, 0);
    pumpMessagesFor(50);
    EXPECT_EQ(findModalAlert(), nullptr);
    EXPECT_EQ(manager->mFolderUploadDialog, nullptr);
}

TEST_F(UploadsTest, TheFolderDialogAsksAgainForAMissingDescriptionThenUploads)
{
    server.setReply("POST", "/v1/presets/folders_one_shot", jsonReply(201, "{}"));
    // Only the first trace has a warning, so a single question comes before the dialog.
    manager->uploadFolderToMarivo("Pack", { program("A", {}, "A"), program("B") }, *view, true, std::nullopt);
    expectAlert("Warning", "A", { "Yes", "No" }, 1);

    // Waits for the dialog to exist and also to be the current modal alert, since answering
    // earlier could hit another one.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        { return manager->mFolderUploadDialog != nullptr && findModalAlert() == manager->mFolderUploadDialog.get(); }));
    auto* dialog = manager->mFolderUploadDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Upload Folder");
    EXPECT_EQ(dialog->getParentComponent(), editor.get());
    EXPECT_EQ(dialog->getTextEditorContents("BankName"), "Pack");
    auto* description = manager->mFolderDescriptionEditor.get();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getName(), "Description");
    EXPECT_EQ(description->getHeight(), 70);
    EXPECT_TRUE(description->isMultiLine());
    EXPECT_TRUE(description->getReturnKeyStartsNewLine());
    EXPECT_EQ(description->getTextToShowWhenEmpty(), "Description");

    dialog->getTextEditor("BankName")->setText("My Pack");
    ASSERT_TRUE(answerModalAlert(1)); // Upload with an empty description
    // The dialog is hidden and not destroyed, which is how the typed name survives the error.
    EXPECT_FALSE(dialog->isVisible());
    expectAlert("Error", "Please enter folder description", { "OK" }, 0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return findModalAlert() == manager->mFolderUploadDialog.get(); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->getTextEditorContents("BankName"), "My Pack") << "the typed name stays";

    description->setText("Two clean traces");
    ASSERT_TRUE(answerModalAlert(1));
    // The manager has let go of the dialog, so `dialog` must not be used from here on.
    EXPECT_EQ(manager->mFolderUploadDialog, nullptr);
    expectAlert("Success", "Folder uploaded successfully.", { "OK" }, 0);
    const auto sent = uploads();
    // Both traces travel in one request, as the two file names below confirm.
    ASSERT_EQ(sent.size(), 1u);
    const auto& body = sent[0].body;
    EXPECT_NE(body.find("name=\"name\"\r\n\r\nMy Pack"), std::string::npos);
    EXPECT_NE(body.find("\"Notes\""), std::string::npos);
    EXPECT_NE(body.find("Two clean traces"), std::string::npos);
    EXPECT_NE(body.find("name=\"hidden\"\r\n\r\ntrue"), std::string::npos);
    EXPECT_NE(body.find("filename=\"A.ph\""), std::string::npos);
    EXPECT_NE(body.find("filename=\"B.ph\""), std::string::npos);
    pumpMessagesFor(20);
    EXPECT_EQ(listener.messages, juce::StringArray { "Marivo list needs update" });
}

TEST_F(UploadsTest, AnEmptyFolderNameIsAskedForAndCancelClosesTheDialog)
{
    manager->uploadFolderToMarivo("", { program("A") }, *view, false, std::nullopt);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        { return manager->mFolderUploadDialog != nullptr && findModalAlert() == manager->mFolderUploadDialog.get(); }));
    // Name and description are both empty here, and the error names the folder name, so the name
    // is checked first.
    ASSERT_TRUE(answerModalAlert(1));
    expectAlert("Error", "Please enter folder name", { "OK" }, 0);
    // Once the error is closed, the dialog becomes the modal alert again and can be cancelled.
    ASSERT_TRUE(pumpMessagesUntil([&] { return findModalAlert() == manager->mFolderUploadDialog.get(); }));
    ASSERT_TRUE(answerModalAlert(0));
    pumpMessagesFor(20);
    EXPECT_EQ(manager->mFolderUploadDialog, nullptr);
    // Cancelling has to release the description editor together with the dialog.
    EXPECT_EQ(manager->mFolderDescriptionEditor, nullptr);
    EXPECT_TRUE(uploads().empty());
}

} // namespace
