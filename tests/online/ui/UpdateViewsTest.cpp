/*
 * Tests the software update view and its sidebar entry against a local HTTP server that answers
 * for the version and changelog services. A test scripts both replies, then openView() builds the
 * entry and the view, opens the view while the shared check is still running and waits for the
 * spinner to go. What follows reads the texts, sizes and visible controls for that result. The
 * service address and the browser opener are process-wide, so the fixture replaces them and puts
 * them back. The installer address and the badge text are tested as plain functions without any
 * window.
 */
#include "../MarivoTestSupport.h"
#include "OnlineUiFixtures.h"
#include "ScreenshotSupport.h"
#include "editor/BrowserLauncher.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "online/ui/OnlineUiSettings.h"
#include "online/ui/SoftwareUpdateViewComponent.h"
#include "support/TableRows.h"
#include "views/programs/SoftwareUpdateSidebarComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using online::PluginVersionChecker;
using System = SoftwareUpdateViewComponent::System;

// Used both to script the reply and to count the requests, so the two cannot drift apart.
constexpr const char* versionPath = "/license_service/api/version/4";
constexpr const char* changelogPath = "/license_service/api/version/2/changelog";

class UpdateViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the server's own address replaces it, so that TearDown() can restore it for
        // other tests.
        previousAddress = PluginVersionChecker::getServiceAddress();
        PluginVersionChecker::setServiceAddress(server.baseUrl());
        putOnDesktop(editor, 900, 700);
        previousOpener = BrowserLauncher::setOpener(
            [this](const juce::URL& url)
            {
                opened.add(url.toString(true));
                return true;
            });
    }
    void TearDown() override
    {
        // The components go first and the loop is pumped after them, so whatever they left queued
        // is handled before the address and the opener change back.
        view.reset();
        sidebar.reset();
        pumpMessagesFor(10);
        PluginVersionChecker::setServiceAddress(previousAddress);
        BrowserLauncher::setOpener(previousOpener);
    }

    // Must run before openView(), because building the view already starts the check.
    void scriptReplies(const std::string& versionBody, const std::string& summary)
    {
        auto version = jsonReply(200, versionBody);
        version.delayMs = 1500; // still running when the opened view asks for its own check, even on a busy machine
        server.setReply("GET", versionPath, version);
        // The reference-counted pointer keeps the object alive, and the var made from it below
        // shares it. Writing it out through juce::JSON takes care of escaping the line break in
        // `content`.
        auto notes = juce::DynamicObject::Ptr(new juce::DynamicObject());
        notes->setProperty("lastUpdateSummary", juce::String(summary));
        notes->setProperty("content", "Line one\nLine two");
        server.setReply("GET", changelogPath,
                        jsonReply(200, juce::JSON::toString(juce::var(notes.get())).toStdString()));
    }

    /** Builds the entry and the view (which starts the shared check), opens the view and waits for the result. */
    void openView()
    {
        // The entry is built before the view, so it already exists when the shared result arrives.
        sidebar = std::make_unique<SoftwareUpdateSidebarComponent>();
        sidebar->setSize(196, 48);
        view = std::make_unique<SoftwareUpdateViewComponent>();
        view->setLookAndFeel(&DialogLookAndFeel::getInstance());
        // Keeps the view above the dimmer, which is a child of the same editor.
        view->setAlwaysOnTop(true);
        // Added hidden, so that showModal() is what opens it.
        editor.addChildComponent(*view);
        view->showModal();
        ASSERT_TRUE(pumpMessagesUntil([&] { return view->spinner.isVisible(); })) << "every opening checks";
        EXPECT_FALSE(view->closeButton.isVisible());
        // The longer limit leaves room for the version reply, which is held back by 1500 ms.
        ASSERT_TRUE(pumpMessagesUntil([&] { return !view->spinner.isVisible(); }, 10000));
        // Lets messages posted along with the result be handled before the caller reads the view.
        pumpMessagesFor(20);
    }

    // Counts the version requests only, leaving out the changelog ones. One request after an
    // opening proves that two checks shared it.
    int versionRequests() const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == versionPath ? 1 : 0;
        return count;
    }

    LoopbackHttpServer server;
    FakeEditorHost editor;
    std::unique_ptr<SoftwareUpdateSidebarComponent> sidebar;
    std::unique_ptr<SoftwareUpdateViewComponent> view;
    juce::String previousAddress;
    BrowserLauncher::Opener previousOpener;
    juce::StringArray opened;
};

// One reply of the version service and all that view and entry must show for it. `state` holds the
// checker's numeric result, where 1 equals updateAvailable.
struct StateRow
{
    const char* name;
    const char* versionBody;
    int state;
    int height;
    const char* title;
    const char* message; // null: hidden
    const char* latest;
    bool notesLink;
    const char* updateButton;     // null: hidden
    juce::Point<int> checkCentre; // (0, 0): hidden
    const char* badge;
};

class UpdateStateTest : public UpdateViewsTest, public ::testing::WithParamInterface<StateRow>
{
};

TEST_P(UpdateStateTest, ShowsTheResultOfTheCheck)
{
    const auto& row = GetParam();
    scriptReplies(row.versionBody, "Faster loading.");
    openView();
    EXPECT_EQ(versionRequests(), 1) << "the opening's check joined the running one";
    EXPECT_EQ(view->getUpdateState(), row.state);
    // With an update on offer the height depends on how tall the summary text is drawn, which
    // varies with the font. For 276 the test accepts 268 to 284. The other states have a fixed
    // height.
    const int heightTolerance = row.state == PluginVersionChecker::updateAvailable ? 8 : 0; // 256 + text height
    EXPECT_NEAR(view->getHeight(), row.height, heightTolerance);
    EXPECT_EQ(view->getWidth(), 530);
    EXPECT_EQ(view->getBounds().getCentre(), editor.getLocalBounds().getCentre());
    EXPECT_EQ(view->title.getText(), row.title);
    EXPECT_EQ(view->message.isVisible(), row.message != nullptr);
    if (row.message != nullptr)
    {
        EXPECT_EQ(view->message.getText(), row.message);
    }
    EXPECT_EQ(view->latestValue.getText(), row.latest);
    EXPECT_EQ(view->installedValue.getText(), "2.7.4 2025.12");
    EXPECT_EQ(view->notesLink.isVisible(), row.notesLink);
    EXPECT_EQ(view->updateButton.isVisible(), row.updateButton != nullptr);
    if (row.updateButton != nullptr)
    {
        EXPECT_EQ(view->updateButton.getButtonText(), row.updateButton);
    }
    // A default point is (0, 0), the table's mark for a hidden button.
    EXPECT_EQ(view->checkButton.isVisible(), row.checkCentre != juce::Point<int>());
    if (row.checkCentre != juce::Point<int>())
    {
        EXPECT_EQ(view->checkButton.getBounds().getCentre(), row.checkCentre);
    }
    EXPECT_TRUE(view->closeButton.isVisible());
    EXPECT_FALSE(view->backButton.isVisible());

    // The entry takes over the result on its own, so the test waits for it instead of assuming
    // that it changed together with the view.
    ASSERT_TRUE(pumpMessagesUntil([&] { return sidebar->getUpdateState() == row.state; }));
    EXPECT_EQ(sidebar->getBadge(), row.badge);
    saveScreenshot(*view, juce::String("SoftwareUpdateView_state") + juce::String(row.state));
    if (row.state == PluginVersionChecker::updateAvailable)
    {
        // The provider has to be set before updateIcons(), so that the icons are there for the
        // picture.
        ThemeImageSource::setProvider(ThemeImageSource::fromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
        sidebar->updateIcons();
        saveScreenshot(*sidebar, "SoftwareUpdateSidebar_badged", juce::Colour(0xff111111));
    }
}

// The installed version is 2.7.4, and the parts are compared as numbers: 2.7.10 counts as newer,
// although as text it would sort before 2.7.4. An older release, 2.7.3, makes the installed one a
// beta. The last row is an answer with status 200 but no version in it, which counts as a
// connection error. The check button sits at x 265, half of 530, when it stands alone, and moves
// to 371 beside "Downgrade".
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateStateTest,
    ::testing::Values(
        StateRow { "UpToDate",
                   "{\"version\":\"2.7.4 2025.12\"}",
                   0,
                   252,
                   "No new updates available",
                   "You already have the latest version of Brevant installed.",
                   "2.7.4 2025.12",
                   true,
                   nullptr,
                   { 265, 116 },
                   "" },
        StateRow { "UpdateAvailable",
                   "{\"version\":\"2.7.10 2026.01\"}",
                   1,
                   276,
                   "A new Brevant is available",
                   nullptr,
                   "2.7.10 2026.01",
                   true,
                   "Update for free",
                   {},
                   "Update\navailable!" },
        StateRow { "Beta",
                   "{\"version\":\"2.7.3 2025.10\"}",
                   2,
                   270,
                   "Beta Version",
                   "You have a beta version of Brevant installed.\nClick on \"Downgrade\" to get the latest release "
                   "version.",
                   "2.7.3 2025.10",
                   true,
                   "Downgrade",
                   { 371, 134 },
                   "Beta\nversion" },
        StateRow { "ConnectionError",
                   "{\"latest\":true}",
                   3,
                   234,
                   "Connection Error",
                   "There is an error connecting to the update server.\nPlease check your internet connection and "
                   "try again.",
                   "-",
                   false,
                   nullptr,
                   { 265, 134 },
                   "" }),
    rowName);

TEST_F(UpdateViewsTest, ALongSummaryIsCappedAtTheEditorHeight)
{
    juce::String longSummary;
    // The sentence has 55 characters with its blank, so this makes 2200, far more than the summary
    // area can show.
    for (int i = 0; i < 40; ++i)
        longSummary << "A much longer release note that wraps over many lines. ";
    scriptReplies("{\"version\":\"2.7.10 2026.01\"}", longSummary.toStdString());
    openView();
    // 256 for the rest of the view plus 120 for the capped summary.
    EXPECT_EQ(view->getHeight(), 376);
    EXPECT_EQ(view->summary.getHeight(), 120);
    saveScreenshot(*view, "SoftwareUpdateView_longSummary");
}

TEST_F(UpdateViewsTest, TheUpdateButtonOpensTheInstallerAndTheLinkShowsTheFullNotes)
{
    scriptReplies("{\"version\":\"2.7.10 2026.01\"}", "Faster loading.");
    // Set before the click, since this address is one of the inputs of the installer address.
    OnlineUiSettings::setProductPageAddress("https://www.example.org/brevant");
    openView();
    view->updateButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return opened.size() == 1; }));
    // The expected text is built for the system the test runs on, so the test holds on each
    // platform. The exact names are covered by InstallerAddressTest.
    EXPECT_EQ(opened[0], SoftwareUpdateViewComponent::makeInstallerAddress(
                             SoftwareUpdateViewComponent::getCurrentSystem(), "2.7.10 2026.01",
                             OnlineUiSettings::getWindowsInstallerAddress(), OnlineUiSettings::getMacInstallerAddress(),
                             "https://www.example.org/brevant"));

    // The link swaps the contents of the same view: the full notes come from `content`, not from
    // the short summary.
    view->notesLink.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return view->fullNotes.isVisible(); }));
    EXPECT_EQ(view->title.getText(), "Changelog");
    EXPECT_EQ(view->fullNotes.getText(), "Line one\nLine two");
    EXPECT_TRUE(view->backButton.isVisible());
    EXPECT_FALSE(view->installedValue.isVisible());
    // 32 pixels are left free at the left, right and bottom and 60 at the top, hence 530 - 64 =
    // 466 for the width and 60 + 32 = 92 off the height.
    EXPECT_EQ(view->fullNotes.getBounds(), juce::Rectangle<int>(32, 60, 530 - 64, view->getHeight() - 92));
    view->backButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !view->fullNotes.isVisible(); }));
    EXPECT_EQ(view->title.getText(), "A new Brevant is available");
}

TEST_F(UpdateViewsTest, TheDimmerCoversTheEditorWhileTheViewIsOpen)
{
    scriptReplies("{\"version\":\"2.7.4 2025.12\"}", "");
    openView();
    auto& dimmer = view->getDimmer();
    EXPECT_EQ(dimmer.getParentComponent(), &editor);
    EXPECT_EQ(dimmer.getBounds(), editor.getLocalBounds());
    // JUCE paints children in index order, so the lower index lies behind.
    EXPECT_LT(editor.getIndexOfChildComponent(&dimmer), editor.getIndexOfChildComponent(view.get()))
        << "the always-on-top view stays above the dimmer";
    const auto dimmed = paintComponentImage(dimmer);
    // Black at about half opacity (0x80 of 0xff), so the editor still shows through.
    EXPECT_EQ(dimmed.getPixelAt(5, 5), juce::Colour(0x80000000));

    view->closeButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !view->isVisible(); }));
    EXPECT_FALSE(view->isCurrentlyModal());
    // Closing takes the dimmer out of the editor altogether. Hiding it would not be enough for
    // this check.
    EXPECT_EQ(dimmer.getParentComponent(), nullptr);
}

// `expected` is either the installer file for the system or the product page as the fallback.
struct InstallerRow
{
    const char* name;
    System system;
    const char* version;
    const char* expected;
};

class InstallerAddressTest : public ::testing::TestWithParam<InstallerRow>
{
};

// The product page passed in contains a blank, so the fallback rows also show that it is encoded
// as a plus sign.
TEST_P(InstallerAddressTest, IsAPureFunctionOfTheSystem)
{
    const auto& row = GetParam();
    EXPECT_EQ(SoftwareUpdateViewComponent::makeInstallerAddress(row.system, row.version, "https://dl.example.org/win",
                                                                "https://dl.example.org/mac",
                                                                "https://www.example.org/brevant page"),
              row.expected);
}

// The blank in the version becomes an underscore: "2.8.0 2026.02" gives "v2.8.0_2026.02". A
// version with a slash or question mark would alter the path or start a query, so it leads to the
// product page, as does an empty version. A system without an installer of its own gets the
// product page even for a good version.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallerAddressTest,
    ::testing::Values(
        InstallerRow { "Windows", System::windows, "2.8.0 2026.02",
                       "https://dl.example.org/win/Brevant_PC_Installer_v2.8.0_2026.02.exe" },
        InstallerRow { "MacOS", System::macOS, "2.8.0 2026.02",
                       "https://dl.example.org/mac/Brevant_Universal_Mac_Installer_v2.8.0_2026.02.pkg" },
        InstallerRow { "OtherSystem", System::other, "2.8.0 2026.02", "https://www.example.org/brevant+page" },
        InstallerRow { "PathInVersion", System::windows, "2.8.0/../../evil", "https://www.example.org/brevant+page" },
        InstallerRow { "QueryInVersion", System::macOS, "2.8?x=1", "https://www.example.org/brevant+page" },
        InstallerRow { "EmptyVersion", System::windows, "", "https://www.example.org/brevant+page" }),
    rowName);

// Needs no component, because getBadgeText() is static. States 0 and 3 both give no badge, so a
// failed check looks the same in the sidebar as being up to date.
TEST(UpdateBadgeTest, IsEmptyWhenUpToDateOrWithoutAnswer)
{
    EXPECT_EQ(SoftwareUpdateSidebarComponent::getBadgeText(0), "");
    EXPECT_EQ(SoftwareUpdateSidebarComponent::getBadgeText(1), "Update\navailable!");
    EXPECT_EQ(SoftwareUpdateSidebarComponent::getBadgeText(2), "Beta\nversion");
    EXPECT_EQ(SoftwareUpdateSidebarComponent::getBadgeText(3), "");
}

} // namespace
