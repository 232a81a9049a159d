/*
 * Drives the full profile page through its public controls and checks what it shows, what it
 * uploads and what it restores. A loopback server answers the requests, while a replaced file
 * chooser and a replaced browser opener stand in for the desktop. A typical test adds a page,
 * clicks into edit mode, changes the bio or picture, then saves or discards, and reads the result
 * from the page, the request log or the modal alert. Clicks and jobs finish through the message
 * loop, so it has to be pumped between steps. The overrides are static and must be undone after
 * each test.
 */
#include "views/exchange/UserProfileComponent.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "editor/BrowserLauncher.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfileEditor.h"
#include "views/exchange/UserProfilesList.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The bytes of a multipart part named `field`, or nothing. */
std::optional<std::string> partBytes(const std::string& body, const std::string& field)
{
    // Finds the part by its name attribute, skips the blank line that ends the part's headers (4
    // bytes) and reads up to the next line break followed by two dashes. The result may be binary,
    // such as a JPEG, and std::string keeps embedded zero bytes.
    const auto header = body.find("name=\"" + field + "\"");
    if (header == std::string::npos)
        return std::nullopt;
    const auto start = body.find("\r\n\r\n", header);
    // If no blank line was found, start is npos and start + 4 wraps to 3. The search then runs on
    // a valid position, and the check below rejects the result.
    const auto end = body.find("\r\n--", start + 4);
    if (start == std::string::npos || end == std::string::npos)
        return std::nullopt;
    return body.substr(start + 4, end - start - 4);
}

MarivoUserInfo makeUser(const std::string& name, std::optional<int> status = std::nullopt, bool dashboard = false)
{
    MarivoUserInfo user;
    user.name = name;
    user.bio = "old bio";
    user.showDashboard = dashboard;
    // The cast takes any number, so a test can pass a status such as 7 that the page does not
    // recognise. Without a value the record's own default stays.
    if (status.has_value())
        user.earningsStatus = static_cast<MarivoEarningsStatus>(*status);
    return user;
}

class UserProfileComponentTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        ThemeImageSource::setDrawableProvider(
            ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBounds(0, 0, 800, 600);
        editor->addAndMakeVisible(*main);
        // The replacement records the URL and reports success, so no real browser starts. It
        // captures this fixture, so TearDown has to put the previous opener back before the
        // fixture is gone.
        previousOpener = BrowserLauncher::setOpener(
            [this](const juce::URL& url)
            {
                // Passing true keeps the query parameters in the text, so a link ending in "?t=1"
                // can be compared whole.
                opened.add(url.toString(true));
                return true;
            });
    }
    // Popups are dismissed first, then the pages go before the main view they refer to. The
    // opener, the file chooser override and the drawable provider are static, so leaving one set
    // would affect the tests that follow.
    void TearDown() override
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        pages.clear();
        main.reset();
        BrowserLauncher::setOpener(previousOpener);
        UserProfileComponent::setFileChooserOverride({});
        ThemeImageSource::setDrawableProvider({});
        pumpMessagesFor(10);
    }

    // The pixel positions checked in the editing test belong to this size of 600 by 155. The
    // reference stays valid as pages are added, since the vector holds owning pointers.
    UserProfileComponent& addPage(MarivoUserInfo user)
    {
        auto& page = *pages.emplace_back(std::make_unique<UserProfileComponent>(std::move(user), *main, *manager));
        page.setBounds(0, 0, 600, 155);
        main->addAndMakeVisible(page);
        return page;
    }

    static void click(juce::Button& button)
    {
        button.triggerClick(); // delivered from the message loop
        pumpMessagesFor(20);
    }

    // The number of live jobs is also 0 before a job has started, which is why click() pumps the
    // loop first. The closing pump leaves time for messages that a finished job may have posted.
    void waitForJobs()
    {
        ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                      10000));
        pumpMessagesFor(30);
    }

    // Matches the exact path and not the method, so an empty result proves that no request of any
    // kind reached the profile endpoint.
    std::vector<LoopbackHttpServer::Request> profileUpdates() const
    {
        std::vector<LoopbackHttpServer::Request> found;
        for (const auto& request : server.requests())
            if (request.path == "/v1/user_info")
                found.push_back(request);
        return found;
    }

    /** A picture file: `outside` beyond the centred square, `inside` within it. */
    juce::File writePicture(const juce::String& name, int width, int height, juce::Colour inside, juce::Colour outside)
    {
        juce::Image image(juce::Image::RGB, width, height, true);
        {
            juce::Graphics g(image);
            g.fillAll(outside);
            // The square takes the shorter side and is centred: 300 by 200 gives a side of 200
            // starting at x 50, y 0. For a square picture it covers everything and the outside
            // colour disappears.
            const int side = juce::jmin(width, height);
            g.setColour(inside);
            g.fillRect((width - side) / 2, (height - side) / 2, side, side);
        }
        const auto file = juce::File(folder.child(name.toStdString()));
        // JUCE opens an existing file for appending, so each picture in a test needs a name of its
        // own. The stream flushes when it is destroyed on return.
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return file;
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::vector<std::unique_ptr<UserProfileComponent>> pages;
    BrowserLauncher::Opener previousOpener;
    juce::StringArray opened;
};

// Walks through the earnings states and expects at most one of the four controls. The dashboard
// flag matters only without a status or with status 0; an unknown status shows nothing even with
// the flag set, and neither does another user's page with status 3.
TEST_F(UserProfileComponentTest, TheEarningsStatusPicksOneControl)
{
    struct Row
    {
        const char* label;
        const char* name;
        std::optional<int> status;
        bool dashboard;
        const char* shown; // "" for none
    };
    const Row rows[] = { { "no status, no dashboard", "player", std::nullopt, false, "" },
                         { "no status, dashboard", "player", std::nullopt, true, "Dashboard" },
                         { "non-eligible, dashboard", "player", 0, true, "Dashboard" },
                         { "eligible", "player", 1, false, "User Profile Monetization Button" },
                         { "pending", "player", 2, false, "Pending" },
                         { "enabled", "player", 3, false, "My dashboard" },
                         { "suspended", "player", 4, false, "Suspended" },
                         { "unknown", "player", 7, true, "" },
                         { "another user", "other", 3, true, "" } };
    for (const auto& row : rows)
    {
        auto& page = addPage(makeUser(row.name, row.status, row.dashboard));
        juce::StringArray shown;
        // A control counts only if it is a child of this page and its own visible flag is set.
        // Showing two would join their names with a comma and fail the comparison.
        for (auto* control : std::initializer_list<juce::Component*> { &page.mDashboardButton, &page.mEarningsButton,
                                                                       &page.mMyDashboardButton, &page.mStatusLabel })
            if (control->getParentComponent() == &page && control->isVisible())
                shown.add(control == &page.mStatusLabel ? page.mStatusLabel.getText() : control->getName());
        EXPECT_EQ(shown.joinIntoString(","), row.shown) << row.label;
        const bool own = juce::String(row.name) == "player";
        EXPECT_EQ(page.mEditButton.getParentComponent() == &page, own) << row.label;
        EXPECT_EQ(page.mFollowButton.getParentComponent() == &page, !own) << row.label;
        // Comparing an empty optional with a number gives false, so rows without a status skip
        // these checks.
        if (row.status == 2)
        {
            EXPECT_FALSE(page.mStatusLabel.isEnabled());
            EXPECT_EQ(page.mStatusLabel.getTooltip(), "Your request is pending approval");
        }
        if (row.status == 1)
        {
            EXPECT_TRUE(page.mEarningsButton.getTooltip().contains("payouts.\n\nSigning up")) << row.label;
        }
    }
}

// Entering edit mode moves the followers button from 315 to 322 and the dashboard button from 408
// to 415, 7 pixels each, the same amount by which the discard button grows.
TEST_F(UserProfileComponentTest, EditingShiftsTheCountsAndWidensDiscard)
{
    auto& page = addPage(makeUser("player", std::nullopt, true));
    EXPECT_EQ(page.mFollowersButton.getX(), 315);
    EXPECT_EQ(page.mDashboardButton.getX(), 408);
    EXPECT_FALSE(page.mSaveButton.isVisible());

    click(page.mEditButton);
    EXPECT_TRUE(page.isEditing());
    EXPECT_EQ(page.mFollowersButton.getX(), 322);
    EXPECT_EQ(page.mFolloweesButton.getX(), 415);
    EXPECT_EQ(page.mDashboardButton.getX(), 415);
    EXPECT_EQ(page.mDiscardButton.getBounds(), juce::Rectangle<int>(268, 129, 51, 21)) << "43.568 + 7 rounded out";
    EXPECT_FALSE(page.mEditButton.isVisible());
    EXPECT_TRUE(page.mSaveButton.isVisible());
    EXPECT_TRUE(page.mChangeButton.isVisible());
    EXPECT_FALSE(page.mBioEditor.isReadOnly());
    EXPECT_EQ(page.mBioEditor.findColour(juce::TextEditor::outlineColourId), getProfileOutlineColour());
    EXPECT_EQ(page.mChangeButton.getBounds(), juce::Rectangle<int>(109, 32, 85, 85));
}

TEST_F(UserProfileComponentTest, ASaveWithoutChangesSendsNothing)
{
    auto& page = addPage(makeUser("player"));
    click(page.mEditButton);
    click(page.mSaveButton);
    // There is no job to wait for when nothing changed, so this gives an unwanted request time to
    // show up in the log before the check.
    pumpMessagesFor(50);
    EXPECT_FALSE(page.isEditing());
    EXPECT_TRUE(profileUpdates().empty());
    EXPECT_TRUE(page.mBioEditor.isReadOnly());
}

// Follows one picture through the whole path: a 300 by 200 file is cropped to its centred 200
// pixel square for display, then scaled to 170 by 170 and sent as a JPEG next to the new bio.
TEST_F(UserProfileComponentTest, TheSquareCropIsUploadedAsA170PixelJpeg)
{
    server.setReply("POST", "/v1/user_info", jsonReply(200, "{}"));
    auto& page = addPage(makeUser("player"));
    const auto file = writePicture("wide.png", 300, 200, juce::Colours::red, juce::Colours::blue);
    UserProfileComponent::setFileChooserOverride([file] { return file; });
    click(page.mEditButton);
    click(page.mChangeButton);
    ASSERT_NE(page.getCachedImage(), nullptr);
    EXPECT_EQ(page.getCachedImage()->getWidth(), 200);
    // The leftmost pixel of the crop tells where it starts: a crop from x 0 would be blue here,
    // one from x 50 is red.
    EXPECT_EQ(page.getCachedImage()->getImage().getPixelAt(0, 100), juce::Colours::red) << "crop starts at x 50";
    page.mBioEditor.setText("new bio", true);
    // A text editor reports its change through the message loop, so this delivers it before the
    // save.
    pumpMessagesFor(20);

    click(page.mSaveButton);
    waitForJobs();
    const auto sent = profileUpdates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(partBytes(sent[0].body, "bio"), std::optional<std::string>("new bio"));
    const auto jpeg = partBytes(sent[0].body, "profile_pic");
    ASSERT_TRUE(jpeg.has_value());
    juce::MemoryInputStream stream(jpeg->data(), jpeg->size(), false);
    juce::JPEGImageFormat format;
    ASSERT_TRUE(format.canUnderstand(stream));
    // Recognising the format reads from the stream, so it must be rewound before decoding.
    stream.setPosition(0);
    const auto decoded = format.decodeImage(stream);
    EXPECT_EQ(decoded.getWidth(), 170);
    EXPECT_EQ(decoded.getHeight(), 170);
    // JPEG is lossy, so the red channel is compared with a limit and not an exact colour. The
    // point lies near the left edge, where an uncropped picture would be blue.
    EXPECT_GT(decoded.getPixelAt(5, 85).getRed(), 200);
    EXPECT_FALSE(page.isEditing());
    EXPECT_EQ(page.mUser.bio, "new bio") << "a later discard returns to the saved bio";
}

// The second pick must not overwrite the remembered avatar with the first one. Comparing pointers
// shows that discard brings back the very same image object, or null if there was none.
TEST_F(UserProfileComponentTest, DiscardAfterTwoPicksShowsTheAvatarFromBeforeTheEdit)
{
    auto& page = addPage(makeUser("player"));
    const auto first = writePicture("first.png", 40, 40, juce::Colours::red, juce::Colours::red);
    const auto second = writePicture("second.png", 40, 40, juce::Colours::green, juce::Colours::green);
    const auto* before = page.getCachedImage();
    click(page.mEditButton);
    for (const auto& file : { first, second })
    {
        UserProfileComponent::setFileChooserOverride([file] { return file; });
        click(page.mChangeButton);
    }
    ASSERT_NE(page.getCachedImage(), nullptr);
    EXPECT_EQ(page.getCachedImage()->getImage().getPixelAt(5, 5), juce::Colours::green);
    page.mBioEditor.setText("typed", true);
    click(page.mDiscardButton);
    EXPECT_EQ(page.getCachedImage(), before);
    EXPECT_EQ(page.mBioEditor.getText(), "old bio");
    EXPECT_FALSE(page.isEditing());
}

TEST_F(UserProfileComponentTest, OversizedOrUnreadablePicturesChangeNothing)
{
    auto& page = addPage(makeUser("player"));
    click(page.mEditButton);
    const auto junk = juce::File(folder.child("junk.png"));
    ASSERT_TRUE(junk.replaceWithText("not a picture"));
    const auto huge = juce::File(folder.child("huge.png"));
    {
        juce::FileOutputStream out(huge);
        // One byte above the limit is the smallest file that counts as oversized.
        out.writeRepeatedByte(0, (size_t)UserProfileEditor::maxPictureFileBytes + 1);
    }
    for (const auto& file : { junk, huge, juce::File(folder.child("missing.png")) })
    {
        UserProfileComponent::setFileChooserOverride([file] { return file; });
        click(page.mChangeButton);
        // No pick in this loop may succeed, so the flag stays false throughout and a failure names
        // the file that first set it.
        EXPECT_FALSE(page.mImageChanged) << file.getFileName();
    }
}

// A refused save ends edit mode as a successful one does, but the bio in both editor and record
// and the avatar go back to their values from before the edit. The server's detail text is shown
// as the whole message.
TEST_F(UserProfileComponentTest, AFailedSaveSaysSoAndRestoresBioAndAvatar)
{
    server.setReply("POST", "/v1/user_info", jsonReply(400, "{\"detail\":\"bio refused\"}"));
    auto& page = addPage(makeUser("player"));
    const auto* before = page.getCachedImage();
    const auto file = writePicture("pic.png", 40, 40, juce::Colours::red, juce::Colours::red);
    UserProfileComponent::setFileChooserOverride([file] { return file; });
    click(page.mEditButton);
    click(page.mChangeButton);
    page.mBioEditor.setText("rejected", true);
    pumpMessagesFor(20);
    click(page.mSaveButton);
    waitForJobs();
    const auto alert = waitForModalAlert(3000);
    ASSERT_TRUE(alert.has_value());
    answerModalAlert(0);
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "bio refused");
    EXPECT_EQ(alert->buttons, juce::StringArray { "Close" });
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(page.mBioEditor.getText(), "old bio");
    EXPECT_EQ(page.mUser.bio, "old bio");
    EXPECT_EQ(page.getCachedImage(), before);
    EXPECT_FALSE(page.isEditing());
}

// Only the https link reaches the opener, with its query intact. Plain http and file links come
// back in a successful reply too, yet must open nothing, so the scheme check is made on the
// client. Status 3 makes the page show the button that is clicked here.
TEST_F(UserProfileComponentTest, TheDashboardOpensOnlyAnHttpsMagicLink)
{
    auto& page = addPage(makeUser("player", 3));
    const std::pair<const char*, int> rows[] = { { "https://dash.example.org/m?t=1", 1 },
                                                 { "http://dash.example.org/m", 0 },
                                                 { "file:///etc/passwd", 0 } };
    for (const auto& [link, opens] : rows)
    {
        // Emptied for each row so that the size counts the openings of this row alone.
        opened.clear();
        server.setReply("POST", "/v1/magic_link", jsonReply(200, std::string("{\"url\":\"") + link + "\"}"));
        click(page.mMyDashboardButton);
        waitForJobs();
        EXPECT_EQ(opened.size(), opens) << link;
        if (opens == 1)
        {
            EXPECT_EQ(opened[0], link);
        }
    }

    // A refused request is different from an unsuitable link: it raises an alert with the server's
    // detail text.
    server.setReply("POST", "/v1/magic_link", jsonReply(403, "{\"detail\":\"no link\"}"));
    click(page.mMyDashboardButton);
    waitForJobs();
    const auto alert = waitForModalAlert(3000);
    ASSERT_TRUE(alert.has_value());
    answerModalAlert(0);
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "no link");
}

// Renders the own page in edit mode, another user's page and a follower list to images. It holds
// no expectations of its own, so the pictures have to be looked at.
TEST_F(UserProfileComponentTest, Screenshots)
{
    auto own = makeUser("player", 1);
    own.numFollowers = 12;
    own.numFollowees = 4;
    own.userCheckmark = 10;
    auto& ownPage = addPage(own);
    ownPage.setBounds(0, 0, 600, 155);
    click(ownPage.mEditButton);
    saveScreenshot(ownPage, "UserProfileOwnEditing");
    auto other = makeUser("someone else", 3);
    other.isFollowing = true;
    auto& otherPage = addPage(other);
    saveScreenshot(otherPage, "UserProfileOtherUser");

    juce::Array<MarivoUserInfo> users;
    for (const auto* name : { "ann", "a verified creator", "ben" })
    {
        MarivoUserInfo user;
        user.name = name;
        // Only "a verified creator" starts with "a v"; "ann" does not, so the list shows a name
        // with the check mark between two without it. Only "ben" is marked as followed.
        user.userCheckmark = juce::String(name).startsWith("a v") ? 10 : 0;
        user.isFollowing = juce::String(name) == "ben";
        users.add(user);
    }
    // The list lives on the stack and is given the main view, so it is destroyed at the end of the
    // test, before TearDown releases that view.
    UserProfilesList list("Followers", users, *main, *manager);
    saveScreenshot(list, "UserProfilesListFollowers");
}

} // namespace

namespace
{
TEST_F(UserProfileComponentTest, AfterTheEarningsSignUpTheOwnPageComesBackSignedIn)
{
    // A user who needs no offer: the sign-up ends at once. The session ended meanwhile, so the own page signs in
    // again before it shows.
    server.setReply("GET", "/v1/presets",
                    jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
    auto& page = addPage(makeUser("player", 3));
    // SetUp filled the session, so it has to be emptied here for the scripted login to be needed
    // when the own page returns.
    getExchangeSession().clear();
    scriptLogin(201, "player");
    page.mEarningsButton.triggerClick();
    waitForJobs();
    // The view type alone would not show who is signed in, so the user's name is checked as well.
    EXPECT_EQ(main->getCurrentView(), MarivoMainComponent::ExchangeViewType::OwnProfile);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("player"));
}
} // namespace
