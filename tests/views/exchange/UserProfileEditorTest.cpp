/*
 * Drives the profile editor against a loopback server and checks what it shows and what it posts.
 * The fixture prepares a manager, an exchange session and an accepting reply for the profile
 * endpoint; a test then edits the bio or supplies a picture, calls saveChanges and waits for the
 * background job to end. After that the recorded requests are read back and their multipart bodies
 * are taken apart. Edits reach the form through the message loop, so a test has to pump messages
 * until the changed flag is set before it saves.
 */
#include "views/exchange/UserProfileEditor.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The bytes of a multipart part named `field`, or nothing. */
std::optional<std::string> partBytes(const std::string& body, const std::string& field)
{
    // The quotes are part of the search text, so a field whose name merely starts with `field`
    // does not match.
    const auto header = body.find("name=\"" + field + "\"");
    if (header == std::string::npos)
        return std::nullopt;
    const auto start = body.find("\r\n\r\n", header);
    // The blank line that ends the part's headers is four characters long, so the content starts
    // at start + 4 and runs up to the line break before the next boundary. If no blank line was
    // found, start + 4 wraps round to 3; the result of that search is thrown away by the check
    // below.
    const auto end = body.find("\r\n--", start + 4);
    if (start == std::string::npos || end == std::string::npos)
        return std::nullopt;
    return body.substr(start + 4, end - start - 4);
}

class UserProfileEditorTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        makeManager();
        fillExchangeSession(60);
        server.setReply("POST", "/v1/user_info", jsonReply(200, "{}"));
    }
    // The override is static and would outlive the test, so an empty function is put back for
    // whichever test runs next.
    void TearDown() override { UserProfileEditor::setFileChooserOverride({}); }

    // The form becomes a child of the fixture's editor but stays owned by the caller. It is
    // destroyed when the test body ends, and a JUCE component leaves its parent on destruction.
    std::unique_ptr<UserProfileEditor> makeEditor(MarivoUserInfo user = {})
    {
        auto form = std::make_unique<UserProfileEditor>(user, *manager);
        editor->addAndMakeVisible(*form);
        return form;
    }

    std::vector<LoopbackHttpServer::Request> profileUpdates() const
    {
        std::vector<LoopbackHttpServer::Request> found;
        for (const auto& request : server.requests())
            if (request.path == "/v1/user_info")
                found.push_back(request);
        return found;
    }

    // Waits up to ten seconds for the progress jobs to delete themselves, then pumps a little
    // longer so that messages they posted on the way out are handled too.
    void waitForJobs()
    {
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 10000);
        pumpMessagesFor(30);
    }

    /** A 300 × 200 picture: blue outside the centred square, red inside it. */
    juce::File writeWidePicture()
    {
        juce::Image image(juce::Image::RGB, 300, 200, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::blue);
        g.setColour(juce::Colours::red);
        g.fillRect(50, 0, 200, 200);
        const juce::File file(folder.child("wide.png"));
        // The stream is closed when the function returns, which flushes the PNG to disk before the
        // caller opens the file.
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
        return file;
    }
};

TEST_F(UserProfileEditorTest, OpensWithThePlaceholderForAUserWithoutPicture)
{
    MarivoUserInfo user;
    user.bio = "Plays loud.";
    auto form = makeEditor(user);
    EXPECT_EQ(form->getWidth(), 350);
    EXPECT_EQ(form->getHeight(), 285);
    EXPECT_TRUE(form->isImageLoaded());
    // A wait of zero milliseconds can succeed here because the placeholder already counts as a
    // loaded image.
    EXPECT_TRUE(form->waitUntilImageLoaded(0));
    EXPECT_EQ(form->getBioEditor().getText(), "Plays loud.");
    EXPECT_EQ(form->getBioEditor().getBounds(), juce::Rectangle<int>(5, 221, 340, 55));
    // The button is centred: (350 - 80) / 2 = 135.
    EXPECT_EQ(form->getUploadButton().getBounds(), juce::Rectangle<int>(135, 174, 80, 32));
    pumpMessagesFor(30);
    EXPECT_FALSE(form->isBioChanged()) << "the record's bio is not an edit";
    const auto image = saveScreenshot(*form, "UserProfileEditor");
    EXPECT_EQ(image.getPixelAt(175, 119), juce::Colour(UserImageHelperBase::backgroundColour));
}

TEST_F(UserProfileEditorTest, TheWaitForAPictureThatNeverComesIsBounded)
{
    MarivoUserInfo user;
    user.image = "never.png";
    user.imageUrl = server.baseUrl() + "/never.png"; // 404: the cache tells nobody
    auto form = makeEditor(user);
    // No picture ever arrives, so the call has to give up at its 200 ms limit and report false.
    EXPECT_FALSE(form->waitUntilImageLoaded(200));
}

TEST_F(UserProfileEditorTest, SaveWithoutAnEditSendsNothing)
{
    auto form = makeEditor();
    form->saveChanges();
    EXPECT_EQ(MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances(), 0);
    pumpMessagesFor(100);
    EXPECT_TRUE(profileUpdates().empty());
}

TEST_F(UserProfileEditorTest, ABioAloneSendsNoPicture)
{
    auto form = makeEditor();
    form->getBioEditor().setText("New bio", true);
    // The text change is delivered by the message loop. Saving before the flag is set would look
    // like a save without an edit.
    ASSERT_TRUE(pumpMessagesUntil([&] { return form->isBioChanged(); }));
    form->saveChanges();
    waitForJobs();
    const auto sent = profileUpdates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(partBytes(sent[0].body, "bio"), "New bio");
    EXPECT_FALSE(partBytes(sent[0].body, "profile_pic").has_value());
    EXPECT_EQ(findAnswerableAlert(), nullptr);
}

TEST_F(UserProfileEditorTest, AWidePictureIsCroppedToItsCentreAndSentAs180PixelJpeg)
{
    // The shorter side gives the size and the longer one is cut equally at both ends: (300 - 200)
    // / 2 = 50. With 101 by 300 the margin is 99.5, which is rounded down to 99.
    EXPECT_EQ(UserProfileEditor::getCentredSquare(300, 200), juce::Rectangle<int>(50, 0, 200, 200));
    EXPECT_EQ(UserProfileEditor::getCentredSquare(101, 300), juce::Rectangle<int>(0, 99, 101, 101));

    auto form = makeEditor();
    const auto file = writeWidePicture();
    UserProfileEditor::setFileChooserOverride([file] { return file; });
    form->getUploadButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return form->isImageChanged(); }));
    auto* picture = form->getCachedImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 200);
    EXPECT_EQ(picture->getHeight(), 200);
    EXPECT_EQ(picture->getImage().getPixelAt(0, 100), juce::Colours::red) << "crop starts at x 50";
    // Both edge columns are red: column 199 of the crop is column 249 of the source, the last one
    // inside the red square that spans 50 to 249.
    EXPECT_EQ(picture->getImage().getPixelAt(199, 100), juce::Colours::red);

    form->saveChanges();
    waitForJobs();
    const auto sent = profileUpdates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(partBytes(sent[0].body, "bio").has_value());
    const auto jpeg = partBytes(sent[0].body, "profile_pic");
    ASSERT_TRUE(jpeg.has_value());
    juce::MemoryInputStream stream(jpeg->data(), jpeg->size(), false);
    juce::JPEGImageFormat format;
    ASSERT_TRUE(format.canUnderstand(stream));
    // canUnderstand reads from the stream to recognise the format, so decoding has to start again
    // from the first byte.
    stream.setPosition(0);
    const auto decoded = format.decodeImage(stream);
    EXPECT_EQ(decoded.getWidth(), 180);
    EXPECT_EQ(decoded.getHeight(), 180);
    // JPEG is lossy, so the colour is compared with limits and not exactly. The point lies near
    // the left edge, where blue would show if the crop had been skipped.
    EXPECT_GT(decoded.getPixelAt(5, 90).getRed(), 200);
    EXPECT_LT(decoded.getPixelAt(5, 90).getBlue(), 60);
}

TEST_F(UserProfileEditorTest, UnreadableOrMissingPicturesChangeNothing)
{
    auto form = makeEditor();
    const juce::File text(folder.child("notes.png"));
    (void)text.replaceWithText("not a picture");
    form->handleChosenFile(text);
    form->handleChosenFile(juce::File(folder.child("missing.png")));
    // An empty file stands for a chooser that was closed without a choice.
    form->handleChosenFile({});
    EXPECT_FALSE(form->isImageChanged());
    EXPECT_EQ(form->getCachedImage(), nullptr);
}

TEST_F(UserProfileEditorTest, AFailedUploadShowsTheErrorOnTheEditor)
{
    server.setReply("POST", "/v1/user_info", jsonReply(400, "{\"detail\":\"Bio too long\"}"));
    auto form = makeEditor();
    form->getBioEditor().setText("x", true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return form->isBioChanged(); }));
    form->saveChanges();
    const auto alert = waitForModalAlert(8000);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "Bio too long");
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(alert->buttons, juce::StringArray { "Close" });
    // The alert is a child of the editor and not a desktop window of its own.
    EXPECT_EQ(findAnswerableAlert()->getParentComponent(), editor.get());
    EXPECT_TRUE(answerModalAlert(0));
}

} // namespace
