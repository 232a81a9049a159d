/*
 * Checks an exchange list tile: where its widgets sit, how it scales with its width, and what
 * hovering and clicking its parts do. The fixture puts the tile into a real main component inside
 * the editor's window, so mouse events travel through the window as a user's would. It holds one
 * tile at a time, and makeTile replaces the previous one. Actions answer through the message
 * queue, so messages are pumped before results are read.
 */
#include "views/exchange/MarivoItem.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/ItemDetailsViews.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** Audition for every type but "entity_type_2", as the product's bridge. */
class TileBridge : public FakeMarivoBridge
{
public:
    using FakeMarivoBridge::FakeMarivoBridge;
    bool isAuditionSupported(std::string entityType) override { return entityType != "entity_type_2"; }
};

// Only a "folder_type" gets children; its four make the "4" on the folder widget. The count of
// 12345 is shown as "12k".
MarivoEntity makeEntity(const std::string& type, bool belongs)
{
    MarivoEntity entity;
    entity.id = "abc";
    entity.name = "Crunch";
    entity.userName = "maker";
    entity.entityType = type;
    entity.belongs = belongs;
    entity.downloadCount = 12345;
    entity.childrenPresets.resize(type == "folder_type" ? 4 : 0);
    return entity;
}

class MarivoItemTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<TileBridge>(config, account));
        fillExchangeSession(60);
        // The profiles the clicks open load their (empty) lists under a progress window.
        server.setReply("GET", "/v1/presets", jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(850, 600);
        editor->addAndMakeVisible(*main);
        editor->toFront(true);
    }
    void TearDown() override
    {
        // Leaving the modal state makes a component stop counting as modal at once, so the loop
        // ends, while its callbacks come later through the queue. They are pumped before the tile
        // and the main component go, and the tile goes first because it refers to the main
        // component.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        tile.reset();
        main.reset();
    }

    // The height follows the width at 150 to 684, so a width of 1368 gives 300. Multiplying before
    // dividing keeps the integer result exact. The assignment destroys the earlier tile, so
    // references from earlier calls become invalid.
    MarivoItem& makeTile(const std::string& type, bool belongs, int width = 684)
    {
        tile = std::make_unique<MarivoItem>(makeEntity(type, belongs), *manager, *main);
        tile->setBounds(10, 20, width, width * 150 / 684);
        main->addAndMakeVisible(*tile);
        return *tile;
    }

    /** Sends a mouse move, or a press and release, through the editor's window at a point of the tile. */
    void mouseAt(juce::Component& target, bool click)
    {
        // The point is the target's centre in the editor's coordinates. A failed assertion in here
        // only leaves this helper; the calling test goes on.
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto p = editor->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        // The display's own pointer goes to the same place: the X server reports it whenever a window appears or
        // takes the focus (the editor's, the progress windows'), and a report from elsewhere would move the mouse
        // off the target between these events and the checks.
        juce::Desktop::setMousePosition(editor->localPointToGlobal(p).roundToInt());
        // One time base for all events, with press and release 5 and 10 ms after the move, keeps
        // them in order. The move comes first so that the target is under the mouse before the
        // press.
        const auto now = juce::Time::getMillisecondCounter();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f,
                               now);
        if (click)
        {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p,
                                   juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 5);
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f,
                                   now + 10);
        }
        // Hover changes, profiles and popups caused by the events may come through the queue, so
        // they are given time before the caller checks.
        pumpMessagesFor(20);
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<MarivoItem> tile;
};

// One tile with its expected layout. Positions are in units of a 684-wide tile and leave out the 8
// unit inset, which the test adds.
struct SlotCase
{
    const char* name;
    const char* type;
    bool belongs;
    int folderX; ///< -1 without folder widget
    int deleteX; ///< where the delete widget is placed (shown only for own items)
    // Shrinks by 56, the distance between two widget slots, for a folder or delete widget: 377
    // with neither, 321 with one, 265 with both.
    int columnWidth;
};

class MarivoItemSlotTest : public MarivoItemTest, public ::testing::WithParamInterface<SlotCase>
{
};

TEST_P(MarivoItemSlotTest, WidgetsFromTheRightAndTheTextColumn)
{
    const auto& row = GetParam();
    auto& item = makeTile(row.type, row.belongs);
    const int origin = 8; // the inset of a 684-wide tile, at scale 1
    EXPECT_EQ(item.mDownloadButton.getBounds(), juce::Rectangle<int>(604 + origin, 29 + origin, 46, 46));
    EXPECT_EQ(item.mBookmarkButton.getX(), 548 + origin);
    EXPECT_EQ(item.mAuditionButton.getX(), 492 + origin) << "the audition slot is kept";
    EXPECT_EQ(item.mFolderButton != nullptr, row.folderX >= 0);
    if (item.mFolderButton != nullptr)
    {
        EXPECT_EQ(item.mFolderButton->getX(), row.folderX + origin);
        EXPECT_EQ(item.mTracesLabel.getBounds().getCentreX(), item.mFolderButton->getBounds().getCentreX());
        EXPECT_EQ(item.mTracesLabel.getText(), "4");
    }
    // The delete widget is placed even on other people's items; whether it is shown is decided by
    // adding it to the tile, checked next.
    EXPECT_EQ(item.mDeleteButton.getX(), row.deleteX + origin);
    EXPECT_EQ(item.mDeleteButton.getParentComponent() == &item, row.belongs);
    EXPECT_EQ(item.getTextColumnWidthUnits(), row.columnWidth);
    EXPECT_EQ(item.mNameLabel.getWidth(), row.columnWidth);
    EXPECT_EQ(item.mDownloadsLabel.getText(), "12k");
    EXPECT_EQ(item.mDownloadsLabel.getBounds().getCentreX(), item.mDownloadButton.getBounds().getCentreX());
}

// "NoAuditionType" expects the same numbers as "OthersTrace": a type without audition does not
// hand its slot to the text. In the packs the folder widget takes 436 and pushes delete on to 380.
INSTANTIATE_TEST_SUITE_P(Tiles, MarivoItemSlotTest,
                         ::testing::Values(SlotCase { "OthersTrace", "preset_type", false, -1, 436, 377 },
                                           SlotCase { "OwnTrace", "preset_type", true, -1, 436, 321 },
                                           SlotCase { "OthersPack", "folder_type", false, 436, 380, 321 },
                                           SlotCase { "OwnPack", "folder_type", true, 436, 380, 265 },
                                           SlotCase { "NoAuditionType", "entity_type_2", false, -1, 436, 377 }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MarivoItemTest, GeometryFollowsTheWidth)
{
    auto& item = makeTile("preset_type", false, 684);
    EXPECT_FLOAT_EQ(item.getInnerPanel().getX(), 8.0f);
    EXPECT_FLOAT_EQ(item.getInnerPanel().getWidth(), 684.0f - 16.0f);
    const auto picture = getExchangeUserImageBounds(item.getLocalBounds());
    EXPECT_NEAR(picture.getWidth(), 75.3, 0.05);
    EXPECT_NEAR(picture.getCentreY(), item.getHeight() / 2.0, 0.01);
    EXPECT_EQ(item.mUserImageButton.getBounds(), picture.toNearestInt());
    EXPECT_EQ(item.mAuditionButton.getParentComponent(), &item);

    // "item" is gone after this call. At twice the width everything doubles: 604 becomes 1208, the
    // inset 8 becomes 16 and the size 46 becomes 92.
    auto& wide = makeTile("preset_type", false, 1368);
    EXPECT_EQ(wide.mDownloadButton.getBounds(), juce::Rectangle<int>(1208 + 16, 58 + 16, 92, 92)) << "s = 2";
    saveScreenshot(wide, "MarivoItem");
}

TEST_F(MarivoItemTest, TheAuthorHoversGreenAndOpensTheProfileNotThePopup)
{
    auto& item = makeTile("preset_type", false);
    EXPECT_EQ(item.mAuthorLabel.findColour(juce::Label::textColourId), juce::Colour(0xffaeaeae));
    mouseAt(item.mAuthorLabel, false);
    EXPECT_EQ(item.mAuthorLabel.findColour(juce::Label::textColourId), juce::Colour(0xff00e000));
    // Moving to another widget must take the highlight away; otherwise the next check, that the
    // picture also turns the author's name green, would prove nothing.
    mouseAt(item.mBookmarkButton, false);
    EXPECT_EQ(item.mAuthorLabel.findColour(juce::Label::textColourId), juce::Colour(0xffaeaeae));
    mouseAt(item.mUserImageButton, false);
    EXPECT_EQ(item.mAuthorLabel.findColour(juce::Label::textColourId), juce::Colour(0xff00e000));

    // The profile loads its list under a progress window, which has to be gone before the modal
    // checks, so that a window still found there would be the popup.
    auto listLoaded = [] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; };
    mouseAt(item.mAuthorLabel, true);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("maker"));
    ASSERT_TRUE(pumpMessagesUntil(listLoaded, 8000));
    pumpMessagesFor(20);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);

    // Switches to another user first; with "maker" still open, a click on the picture that did
    // nothing would pass as well.
    main->showUserProfile("nobody");
    ASSERT_TRUE(pumpMessagesUntil(listLoaded, 8000));
    pumpMessagesFor(20);
    mouseAt(item.mUserImageButton, true);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("maker"));
    ASSERT_TRUE(pumpMessagesUntil(listLoaded, 8000));
    pumpMessagesFor(20);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F(MarivoItemTest, ClicksOnTextOrPanelOpenTheDetailsPopup)
{
    // The labels lie on top of the tile, so a click on them has to be passed on to it. The
    // author's label is left out, as it opens the profile.
    auto& item = makeTile("preset_type", false);
    for (juce::Component* target : { (juce::Component*)&item.mNameLabel, (juce::Component*)&item.mTypeLabel,
                                     (juce::Component*)&item.mDownloadsLabel })
    {
        mouseAt(*target, true);
        auto* popup = dynamic_cast<MarivoItemDetailsView*>(juce::Component::getCurrentlyModalComponent());
        ASSERT_NE(popup, nullptr) << target->getName();
        EXPECT_EQ(popup->mLinkedItem, &item);
        // Closed and pumped before the next round, so that the next popup found is a new one and
        // the open one does not block the click.
        popup->closeView();
        pumpMessagesFor(20);
    }

    auto& pack = makeTile("folder_type", false);
    pack.triggerClick();
    pumpMessagesFor(20);
    EXPECT_NE(dynamic_cast<TracePackDetailsView*>(juce::Component::getCurrentlyModalComponent()), nullptr);
    // The first popup is closed before the folder widget is tried; otherwise the last check could
    // find the old popup.
    juce::Component::getCurrentlyModalComponent()->exitModalState(0);
    pumpMessagesFor(20);
    pack.mFolderButton->triggerClick();
    pumpMessagesFor(20);
    EXPECT_NE(dynamic_cast<TracePackDetailsView*>(juce::Component::getCurrentlyModalComponent()), nullptr)
        << "the folder widget opens it too";
}

} // namespace
