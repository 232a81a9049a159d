// The editor's Discover view: the Discover page over the processor's exchange manager, or the offline view when
// there is none. The editor is not on the desktop; the exchange manager runs against the loopback service.
#include "FakeLibraryProcessor.h"
#include "FakePackBrowserProcessor.h"
#include "FakeProgramViewsProcessor.h"
#include "ViewTestFixtures.h"
#include "editor/EditorFixtures.h"
#include "online/ui/OnlineUiFixtures.h"
#include "online/ui/ScreenshotSupport.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/shell/BrevantMainEditor.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/SearchResultsView.h"
#include "views/library/PresetTabsComponent.h"
#include "views/programs/PackBrowserComponent.h"
#include "views/search/MixAssistantPopup.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** A local pack with only a name. */
class NamedPack : public ArtistPackInterface, public ExpansionKindInterface
{
public:
    explicit NamedPack(std::string packName, bool amp = false)
        : name(std::move(packName))
        , ampExpansion(amp)
    {
    }
    std::string getName() const override { return name; }
    juce::Image getCoverImage() const override { return {}; }
    juce::Image getImage() const override { return {}; }
    int getState() const override { return 2; }
    std::string getInfoText1() const override { return "maker"; }
    std::string getInfoText2() const override { return {}; }
    std::string getInfoText3() const override { return {}; }
    int waitUntilLoaded(int) override { return 2; }
    int getNumPresets() const override { return 0; }
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override { return {}; }
    std::string getReleaseDate() const override { return {}; }
    double& getProgress() override { return progress; }
    void reload() override {}
    bool isAmpExpansion() const override { return ampExpansion; }

private:
    std::string name;
    bool ampExpansion;
    double progress = 1.0;
};

/** The search results page a later library provides: records that it was made, and with what. */
struct RecordedSearchPage : juce::Component, DiscoverContentPage
{
    void requestItemsUpdate() override { ++updates; }
    void restartSearch(bool) override { ++restarts; }
    int updates = 0, restarts = 0;
};

class EditorDiscoverTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    EditorDiscoverTest()
    {
        server.setReply("GET", "/v1/presets",
                        jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
    }

    ~EditorDiscoverTest() override
    {
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 10000);
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0), pumpMessagesFor(10);
        discoverEditor.reset();
    }

    BrevantMainEditor& open(bool online, BrevantProcessorInterface* editedProcessor = nullptr,
                            bool ownSearchPage = true)
    {
        EditorServices s;
        s.layout = &processor.getBrowserSettings();
        s.packCount = [this] { return (int)packs.size(); };
        s.allPacks = [this]
        {
            std::vector<ArtistPackInterface*> all;
            for (auto& pack : packs)
                all.push_back(pack.get());
            return all;
        };
        s.packChanges = &packChanges;
        s.packBrowser = packBrowser;
        s.library = library;
        s.programViews = programViews;
        if (online)
        {
            s.marivoManager = &makeManager();
            if (ownSearchPage)
                s.discoverPages.makeSearchResults =
                [this](MarivoMainComponent& main, MarivoManager& m, PresetListBrowserInterface& browser,
                       MarivoPluginInterface::PluginProcessorInterface* processorInterface)
            {
                madeFor = { &main, &m, &browser, processorInterface };
                auto page = std::make_unique<RecordedSearchPage>();
                searchPage = page.get();
                return page;
            };
        }
        discoverEditor = std::make_unique<BrevantMainEditor>(
            editedProcessor != nullptr ? *editedProcessor : processor, std::move(s));
        return *discoverEditor;
    }

    struct MadeWith
    {
        MarivoMainComponent* main = nullptr;
        MarivoManager* manager = nullptr;
        PresetListBrowserInterface* browser = nullptr;
        MarivoPluginInterface::PluginProcessorInterface* processor = nullptr;
    };

    ScopedArchiveImages archive;
    FakeBrevantProcessor processor;
    std::vector<std::unique_ptr<NamedPack>> packs;
    juce::ChangeBroadcaster packChanges;
    std::shared_ptr<FakePackBrowserProcessor> packBrowser = std::make_shared<FakePackBrowserProcessor>();
    std::shared_ptr<FakeLibraryProcessor> library = std::make_shared<FakeLibraryProcessor>();
    std::shared_ptr<FakeProgramViewsProcessor> programViews = std::make_shared<FakeProgramViewsProcessor>();
    MadeWith madeFor;
    RecordedSearchPage* searchPage = nullptr;
    std::unique_ptr<BrevantMainEditor> discoverEditor;
};

TEST_F(EditorDiscoverTest, OfflineThePlainViewStandsInForTheDiscoverPage)
{
    auto& e = open(false);
    EXPECT_EQ(e.getMarivoDiscover(), nullptr);
    EXPECT_EQ(&e.getDiscoverComponent(), &e.getDiscoverView());
    EXPECT_EQ(e.getDiscoverView().getParentComponent(), &e);
    e.showDiscoverPage(1);
    EXPECT_TRUE(e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getDiscoverView().homeRequests, 1);
    e.showDiscoverPage(1);
    EXPECT_FALSE(e.getDiscoverView().isVisible());
    EXPECT_EQ(e.getCurrentDeviceView(), (int)BrevantMainEditor::ampIndex);
}

TEST_F(EditorDiscoverTest, OnlineTheDiscoverPageTakesThePlaceOfTheOfflineView)
{
    auto& e = open(true);
    auto* discover = e.getMarivoDiscover();
    ASSERT_NE(discover, nullptr);
    EXPECT_EQ(&e.getDiscoverComponent(), discover);
    EXPECT_EQ(discover->getParentComponent(), &e);
    EXPECT_EQ(e.getDiscoverView().getParentComponent(), nullptr) << "the offline view is not shown";
    EXPECT_EQ(discover->getName(), "DiscoverBrowserMainComponent");
    EXPECT_FALSE(discover->isVisible());
    EXPECT_EQ(discover->getBaseWidth(), 1092);
    EXPECT_EQ(discover->getBaseHeight(), 640);
    const double scale = discover->getScale();
    EXPECT_EQ(discover->getWidth(), (int)(1092 * scale));
    EXPECT_EQ(e.getDiscoverComponent().getBounds(), e.getLibraryTabs().getBounds()) << "the same place as the tabs";
    EXPECT_EQ(findEnclosingEditor(discover), &e) << "its alerts open on the editor";
    EXPECT_EQ(findPluginProcessorInterface(discover), nullptr) << "the fake processor offers no exchange services";

    // The search results page comes from the installation's factory, made over this page, manager and editor.
    EXPECT_EQ(madeFor.main, discover);
    EXPECT_EQ(madeFor.manager, manager.get());
    EXPECT_EQ(madeFor.browser, static_cast<PresetListBrowserInterface*>(&e));
    ASSERT_NE(searchPage, nullptr);
    EXPECT_EQ(discover->mSearchResults.get(), searchPage);
}

TEST_F(EditorDiscoverTest, PagesOpenCloseAndReturnHomeThroughTheDiscoverPage)
{
    auto& e = open(true);
    auto& discover = *e.getMarivoDiscover();
    using View = MarivoMainComponent::ExchangeViewType;

    e.showDiscoverPage(1);
    EXPECT_TRUE(discover.isVisible());
    EXPECT_EQ(discover.getCurrentView(), View::LandingPage);
    EXPECT_EQ(e.getDiscoverPage(), 1);

    discover.showUserProfile("someone");
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
    EXPECT_EQ(discover.getCurrentView(), View::UserProfile);
    e.showDiscoverPage(1);
    EXPECT_TRUE(discover.isVisible()) << "from another view the page returns home";
    EXPECT_EQ(discover.getCurrentView(), View::LandingPage);

    e.showDeviceView(BrevantMainEditor::effectsIndex);
    e.showDiscoverPage(1);
    EXPECT_FALSE(discover.isVisible()) << "on the landing page the same page closes";
    EXPECT_EQ(e.getDiscoverPage(), 0);
    EXPECT_EQ(e.getCurrentDeviceView(), (int)BrevantMainEditor::ampIndex);

    fillExchangeSession(60);
    e.showDiscoverPage(2);
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
    EXPECT_TRUE(discover.isVisible());
    EXPECT_EQ(discover.getCurrentView(), View::OwnProfile);
    EXPECT_EQ(discover.getCurrentUser(), std::optional<std::string>("player"));
    EXPECT_EQ(e.getDiscoverPage(), 2);

    e.showDiscoverPage(0);
    EXPECT_FALSE(discover.isVisible());
    EXPECT_EQ(e.getDiscoverPage(), 0);
}

TEST_F(EditorDiscoverTest, TheCloseButtonAndOpenInMyLibraryLeaveTheDiscoverPage)
{
    auto& e = open(true);
    auto& discover = *e.getMarivoDiscover();
    e.showDeviceView(BrevantMainEditor::effectsIndex);
    e.showDiscoverPage(1);
    discover.mCloseButton->triggerClick();
    pumpMessagesFor(20);
    EXPECT_FALSE(discover.isVisible());
    EXPECT_EQ(e.getDiscoverPage(), 0);
    EXPECT_EQ(e.getCurrentDeviceView(), (int)BrevantMainEditor::ampIndex);

    e.showDiscoverPage(1);
    ASSERT_TRUE(discover.mOnShowPresets);
    discover.mOnShowPresets();
    EXPECT_FALSE(discover.isVisible());
    EXPECT_EQ(e.getDiscoverPage(), 0);
    EXPECT_TRUE(e.getLibraryTabs().isVisible());
    EXPECT_EQ(e.getLibraryTabs().getCurrentTabIndex(), 1) << "My Traces";
}

TEST_F(EditorDiscoverTest, TheLocalPacksFollowTheProfilesManager)
{
    packs.push_back(std::make_unique<NamedPack>("Zeta"));
    packs.push_back(std::make_unique<NamedPack>("Amp One", true));
    auto& e = open(true);
    auto& discover = *e.getMarivoDiscover();
    ASSERT_EQ(discover.getAllPacks().size(), 2u);
    EXPECT_EQ(discover.getAllPacks()[0]->getName(), "Amp One");
    EXPECT_EQ(discover.getAmpPacks().size(), 1u);

    packs.push_back(std::make_unique<NamedPack>("Alpha"));
    packChanges.sendSynchronousChangeMessage();
    ASSERT_EQ(discover.getAllPacks().size(), 3u);
    EXPECT_EQ(discover.getAllPacks()[0]->getName(), "Alpha");
    EXPECT_EQ(discover.getArtistPacks().size(), 2u);
}

TEST_F(EditorDiscoverTest, ThePackBrowserTakesTheDiscoverSearchText)
{
    auto& e = open(true);
    auto& discover = *e.getMarivoDiscover();
    e.showDiscoverPage(1);
    discover.mSearchBar->setText("crunch", false);
    e.showPackBrowserWithSearch(std::string("ignored"));
    EXPECT_FALSE(discover.isVisible());
    EXPECT_TRUE(e.isPackBrowserShown());
    EXPECT_EQ(e.getPackBrowserView().getSearchText(), "crunch");
}

TEST_F(EditorDiscoverTest, EditorScreenshotsOfTheDiscoverPageOfflineAndOnFakeData)
{
    {
        auto& e = open(false);
        e.showDiscoverPage(1);
        saveScreenshot(e, "EditorDiscoverOffline");
        discoverEditor.reset();
    }
    fillExchangeSession(60); // signed in: the list asks for no sign-in
    auto& e = open(true);
    auto& discover = *e.getMarivoDiscover();
    e.showDiscoverPage(1);
    discover.showItemList(5, std::nullopt);
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
    discover.mItemList->applyPage(
        []
        {
            MarivoEntityPage page;
            page.pageSize = 36;
            page.currentPage = 1;
            page.totalPages = 3;
            for (int i = 0; i < 36; ++i)
            {
                MarivoEntity entity;
                entity.id = "t" + std::to_string(i);
                entity.name = i % 5 == 0 ? "Pack " + std::to_string(i / 5 + 1) : "Tone " + std::to_string(i + 1);
                entity.userName = i % 3 == 0 ? "maker" : "player";
                entity.entityType = i % 5 == 0 ? "folder_type" : "entity_type_0";
                entity.downloadCount = 41 * i * i;
                if (i % 5 == 0)
                    entity.childrenPresets.resize(3);
                page.items.add(entity);
            }
            return page;
        }());
    const auto image = saveScreenshot(e, "EditorDiscoverOnline");
    EXPECT_EQ(image.getWidth(), e.getWidth());
}

/** A processor that also offers the exchange services the mix assistant's suggestions use. */
struct ExchangeProcessor : FakeBrevantProcessor, MarivoPluginInterface::PluginProcessorInterface
{
    bool isPresetAvailable(const std::string&, const std::string&) override { return false; }
    bool isPackAvailable(const std::string&) override { return false; }
    void selectPackPreset(const std::string&, const std::string&, int) override {}
};

TEST_F(EditorDiscoverTest, TheMixAssistantIsThePopupOnlineAndAStandInOffline)
{
    {
        auto& offline = open(false);
        EXPECT_EQ(dynamic_cast<MixAssistantPopup*>(&offline.getMixAssistant()), nullptr);
        EXPECT_EQ(offline.getMixAssistant().getName(), "MixAssistantPopup");
        discoverEditor.reset();
    }
    ExchangeProcessor exchangeProcessor;
    auto& e = open(true, &exchangeProcessor);
    auto* popup = dynamic_cast<MixAssistantPopup*>(&e.getMixAssistant());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParentComponent(), &e);
    EXPECT_TRUE(popup->isAlwaysOnTop());
    EXPECT_EQ(popup->getBaseWidth(), 900);
    EXPECT_EQ(popup->getBaseHeight(), 720);
    const double scale = popup->getScale();
    EXPECT_EQ(popup->getX(), (int)(204 * scale));
    EXPECT_EQ(popup->getY(), (int)(61 * scale));

    EXPECT_FALSE(popup->isVisible());
    e.toggleMixAssistant();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(e.getModalOverlay().isVisible()) << "the popup shows the overlay with itself";
    e.toggleMixAssistant();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(e.getModalOverlay().isVisible());
    discoverEditor.reset();
}

TEST_F(EditorDiscoverTest, TheQuickSearchFindsTheLocalSectionsOfflineAndSearchesDiscoverOnline)
{
    programViews->addPackEntry("Blues Pack", "Warm Drive", "blues pack warm drive");
    const auto typeInto = [](GlobalSearchComponent& search, const juce::String& text)
    {
        search.getTextBox().setText(text, false);
        search.textEditorTextChanged(search.getTextBox());
    };
    {
        auto& offline = open(false);
        auto& search = offline.getQuickSearch();
        EXPECT_EQ(search.getName(), "GlobalSearchComponent");
        EXPECT_EQ(search.getParentComponent(), &offline);
        EXPECT_TRUE(search.isVisible());
        EXPECT_EQ(search.marivoMainComponent, nullptr);
        EXPECT_FLOAT_EQ(search.textBoxWidthProportion, 0.375f);
        EXPECT_FLOAT_EQ(search.textBoxXProportion, 0.625f);
        EXPECT_EQ(search.boxHeight, 34);
        EXPECT_EQ(search.getX(), (int)(652 * search.getScale()));
        EXPECT_EQ(search.getY(), (int)(38 * search.getScale()));

        typeInto(search, "warm");
        const auto& sections = search.getSectionRows();
        ASSERT_EQ(sections.count("Artist Expansions"), 1u);
        ASSERT_EQ(sections.at("Artist Expansions").size(), 1u);
        EXPECT_EQ(sections.count("My Presets"), 1u);
        EXPECT_EQ(sections.count("My Traces"), 1u);
        EXPECT_FALSE(search.isTimerRunning()) << "offline nothing is searched on the exchange";
        discoverEditor.reset();
    }
    auto& e = open(true, nullptr, false);
    auto& search = e.getQuickSearch();
    ASSERT_NE(e.getMarivoDiscover(), nullptr);
    EXPECT_EQ(search.marivoMainComponent, e.getMarivoDiscover());
    EXPECT_NE(dynamic_cast<SearchResultsView*>(e.getMarivoDiscover()->mSearchResults.get()), nullptr)
        << "without a factory the editor makes the results page over its own local search";
    typeInto(search, "warm");
    EXPECT_TRUE(search.isTimerRunning()) << "online the exchange is searched after the pause";
    search.closeResults();
    discoverEditor.reset();
}

} // namespace
