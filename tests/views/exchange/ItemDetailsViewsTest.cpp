/*
 * Builds the detail popups for a single trace and for a pack, and checks their cleaned text,
 * counts, sizes and placement. The fixture keeps a raw pointer to the bridge its manager owns, so
 * a test writes infoText there before it constructs a trace view and reads the result from the
 * view's labels and editor. Direct construction gives unscaled sizes, while the show functions
 * give modal popups scaled with the main component. The last test follows a bookmark from the
 * popup through the server to the linked tile.
 */
#include "views/exchange/ItemDetailsViews.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The fixture's bridge with a scripted information text. */
class InfoTextBridge : public FakeMarivoBridge
{
public:
    using FakeMarivoBridge::FakeMarivoBridge;
    // Both arguments are ignored, so any entity gets the same text; left unset, it is the empty
    // string.
    std::string getProgramInfoText(const juce::var&, std::string) override { return infoText; }
    std::string infoText;
};

MarivoEntity makePack(const std::vector<std::string>& names)
{
    MarivoEntity entity;
    entity.id = "pack";
    entity.name = "Heavy Pack";
    entity.userName = "maker";
    entity.entityType = "folder_type";
    // An empty name still adds a child, with the id "id-", which the pack heading's count of
    // unnamed children depends on.
    for (const auto& name : names)
        entity.childrenPresets.push_back({ "id-" + name, name, "preset_type" });
    return entity;
}

MarivoEntity makeTrace()
{
    MarivoEntity entity;
    entity.id = "abc";
    entity.name = "Crunch Trace";
    entity.userName = "maker";
    entity.entityType = "preset_type";
    return entity;
}

class ItemDetailsViewsTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        // The pointer is taken before ownership moves to the manager and stays usable only as long
        // as the manager keeps this bridge.
        auto owner = std::make_unique<InfoTextBridge>(config, account);
        bridge = owner.get();
        manager = std::make_unique<MarivoManager>(std::move(owner));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(850, 700);
        editor->addAndMakeVisible(*main);
    }
    void TearDown() override
    {
        // A loop, because ending one modal component can leave another one below it. The pumping
        // afterwards lets the dismissals finish while main, which the popups refer to, still
        // exists.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        main.reset();
    }

    InfoTextBridge* bridge = nullptr;
    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
};

TEST(ItemDetailsTextTest, KeysWithoutValuesAreDroppedAndLinesCounted)
{
    struct Row
    {
        const char* text;
        const char* cleaned;
        int lines;
    };
    // A line that ends in a key without a value goes as a whole, and each kept line gets a
    // newline: "Notes: a: " disappears although text follows its first colon, and "b" without a
    // colon stays as "b\n".
    const Row rows[] = { { "", "", 0 },
                         { "Amp: \nCab: ", "", 0 },
                         { "Amp: Plexi", "Amp: Plexi\n", 1 },
                         { "Amp: Plexi\nCab: \nMic: 57\n", "Amp: Plexi\nMic: 57\n", 2 },
                         { "Notes: a: \nb", "b\n", 1 } };
    for (const auto& row : rows)
    {
        const auto cleaned = MarivoItemDetailsView::cleanInfoText(row.text);
        EXPECT_EQ(cleaned, row.cleaned) << row.text;
        EXPECT_EQ(MarivoItemDetailsView::countLines(cleaned), row.lines) << row.text;
    }
    // The height follows (35 × lines + 313) / 2 in whole numbers: 156 for none, 174 for one, 331
    // for ten. Forty lines would give 856 but stay at 331, so long lists don't grow the popup
    // further.
    EXPECT_EQ(TracePackDetailsView::baseHeightFor(0), 156);
    EXPECT_EQ(TracePackDetailsView::baseHeightFor(1), 174);
    EXPECT_EQ(TracePackDetailsView::baseHeightFor(10), 331);
    EXPECT_EQ(TracePackDetailsView::baseHeightFor(40), 331);
}

TEST_F(ItemDetailsViewsTest, ATraceWithoutDetailsSaysSoAtTheSmallestSize)
{
    // Text made only of empty keys cleans down to nothing, so it must look the same as no text at
    // all.
    for (const char* text : { "", "Amp: \nCab: \n" })
    {
        bridge->infoText = text;
        MarivoItemDetailsView view(nullptr, *main, makeTrace(), *manager);
        EXPECT_EQ(view.getWidth(), 425) << text;
        EXPECT_EQ(view.getHeight(), 156) << text;
        EXPECT_EQ(view.mHeadingLabel.getText(), "No details available.");
        EXPECT_TRUE(view.mDetailsEditor.isEmpty());
    }
    bridge->infoText = "Amp: Plexi\nCab: \nMic: 57";
    MarivoItemDetailsView view(nullptr, *main, makeTrace(), *manager);
    EXPECT_EQ(view.mHeadingLabel.getText(), "Trace Details:");
    EXPECT_EQ(view.mDetailsEditor.getText(), "Amp: Plexi\nMic: 57\n");
    // Two of the three lines survive the cleaning, so the height is (70 + 313) / 2 = 191; the
    // dropped "Cab" line takes no room.
    EXPECT_EQ(view.getHeight(), (2 * 35 + 313) / 2);
    EXPECT_TRUE(view.mDetailsEditor.isReadOnly());
    EXPECT_FALSE(view.mAuditionButton.isVisible());
    EXPECT_FALSE(view.mAuditionButton.isEnabled());
}

TEST_F(ItemDetailsViewsTest, APackListsItsTracesIgnoringCase)
{
    TracePackDetailsView view(nullptr, *main, makePack({ "b", "A", "c" }), *manager);
    // The names are joined without a newline after the last one, unlike the cleaned text of a
    // trace.
    EXPECT_EQ(view.mDetailsEditor.getText(), "A\nb\nc");
    EXPECT_EQ(view.mHeadingLabel.getText(), "Pack Items (3):");
    EXPECT_EQ(view.mItemCount, 3);
    ASSERT_NE(view.mFolderButton, nullptr);
    EXPECT_FALSE(view.mFolderButton->isVisible());

    TracePackDetailsView unnamed(nullptr, *main, makePack({ "", "x" }), *manager);
    EXPECT_EQ(unnamed.mHeadingLabel.getText(), "Pack Items (2):") << "children without names count";

    std::vector<std::string> forty;
    // Far more names than fit under the height limit, to show that the view itself respects it and
    // not just baseHeightFor.
    for (int i = 0; i < 40; ++i)
        forty.push_back("Trace " + std::to_string(i));
    TracePackDetailsView big(nullptr, *main, makePack(forty), *manager);
    EXPECT_EQ(big.getWidth(), 425);
    EXPECT_EQ(big.getHeight(), 331);
}

TEST_F(ItemDetailsViewsTest, PopupsArePresentedScaledAndLaidOutInDesignUnits)
{
    main->setScale(1.25);
    auto* pack = showTracePackDetails(nullptr, makePack({ "b", "A", "c" }), *main, *manager);
    ASSERT_NE(pack, nullptr);
    // Popups take 0.8 of the main scale, so 1.25 gives a factor of 1 here: 425 wide and, for three
    // names, 209 high.
    EXPECT_EQ(pack->getWidth(), (int)(425 * 1.25 * 0.8));
    EXPECT_EQ(pack->getHeight(), (int)(TracePackDetailsView::baseHeightFor(3) * 1.25 * 0.8));
    EXPECT_TRUE(pack->isCurrentlyModal());
    // Children are placed on a grid 850 units wide, so x is 0.5 here. Edges round outwards: the
    // close button runs from floor(405) to ceil(419.5), which is 405 to 420, and from floor(6.5) =
    // 6 down to 21, making it 15 by 15.
    const float x = (float)pack->getWidth() / 850.0f;
    EXPECT_EQ(pack->mCloseButton.getBounds(), juce::Rectangle<int>((int)std::floor(810 * x), (int)std::floor(13 * x),
                                                                   (int)std::ceil(839 * x) - (int)std::floor(810 * x),
                                                                   (int)std::ceil(42 * x) - (int)std::floor(13 * x)));
    EXPECT_EQ(pack->mAuthorLabel.getX(), (int)std::floor(305 * x));
    EXPECT_GT(pack->mNameLabel.getY(), pack->mAuthorLabel.getBottom());
    EXPECT_GT(pack->mHeadingLabel.getY(), pack->mNameLabel.getBottom());
    EXPECT_GT(pack->mDetailsEditor.getY(), pack->mHeadingLabel.getBottom());
    EXPECT_TRUE(pack->mDownloadsLabel.getBounds().isEmpty());
    EXPECT_TRUE(pack->mTracesLabel.getBounds().isEmpty());
    saveScreenshot(*pack, "TracePackDetailsView");
    pack->closeView();
    pumpMessagesFor(20);

    bridge->infoText = "Amp: Plexi\nCab: 4x12\nMic: 57";
    auto* trace = showMarivoItemDetails(nullptr, makeTrace(), *main, *manager);
    // The halving is done in whole numbers before the scale is applied: 418 / 2 = 209. This popup
    // is left open for TearDown to dismiss.
    EXPECT_EQ(trace->getHeight(), (int)((3 * 35 + 313) / 2 * 1.25 * 0.8));
    saveScreenshot(*trace, "MarivoItemDetailsView");
}

TEST_F(ItemDetailsViewsTest, ABookmarkMadeInThePopupShowsOnItsTile)
{
    server.setReply("POST", "/v1/actions/bookmark/abc", jsonReply(200, "{}"));
    MarivoItemBase tile(makeTrace(), *manager, *main, true);
    main->addAndMakeVisible(tile);
    auto* popup = showMarivoItemDetails(&tile, makeTrace(), *main, *manager);
    EXPECT_EQ(popup->mLinkedItem, &tile);
    popup->mBookmarkButton.triggerClick();
    // The end of the worker doesn't mean that the tile has its result, which arrives through the
    // message loop, hence the second wait.
    ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return tile.mBookmarkButton.getToggleState(); }));
    EXPECT_TRUE(tile.mEntity.bookmarked);
    EXPECT_TRUE(popup->mBookmarkButton.getToggleState());
    // The popup holds a pointer to the tile, a local that is gone before TearDown runs, so the
    // popup has to be closed here.
    popup->closeView();
    pumpMessagesFor(20);
}

} // namespace
