/*
 * Checks how popups are placed, presented as modal children of the main component, dismissed and
 * painted. A small test popup reports its own destruction through a flag owned by the fixture, and
 * the tests pump messages until that flag is set, since deletion follows dismissal asynchronously.
 * Mouse clicks go in through the window's peer, so they take JUCE's normal modal routing instead
 * of calling handlers directly. The placement arithmetic is also tested alone, without a window.
 */
#include "views/exchange/PopupMixins.h"
#include "../../editor/XKeySender.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "editor/ExchangeLookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The shape of the Discover bases: a button with an empty virtual closeView. */
class PanelBase : public juce::Button
{
public:
    explicit PanelBase(const juce::String& name)
        : juce::Button(name)
    {
    }
    virtual void closeView() {}

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}
};

class TestPopup : public AdvancedPopupMixin<PanelBase>
{
public:
    explicit TestPopup(bool& deletedFlag)
        : AdvancedPopupMixin<PanelBase>("Popup")
        , deleted(deletedFlag)
    {
        // The flag reference is already bound here, and this setSize runs the resized() below,
        // which places the close button 5 pixels from the right edge: 425 - 30 = 395, plus its
        // width of 25, is 420.
        setSize(425, 156);
        mCloseButton.onClick = [this] { closeView(); };
        addAndMakeVisible(mCloseButton);
    }
    ~TestPopup() override { deleted = true; }
    // Leaving the modal state is all a popup does to close; the deletion that follows comes from
    // the way it was presented.
    void closeView() override { exitModalState(0); }
    void resized() override { mCloseButton.setBounds(getWidth() - 30, 5, 25, 25); }

    // Refers to the fixture's flag because the popup itself is gone by the time a test reads the
    // result.
    bool& deleted;
};

class PopupMixinsTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        makeManager();
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(850, 600);
        // At the origin, coordinates of main's children can be passed to the peer unchanged, which
        // the click tests rely on.
        main->setTopLeftPosition(0, 0);
        editor->addAndMakeVisible(*main);
        beneath.setBounds(10, 10, 100, 30);
        beneath.onClick = [this] { ++beneathClicks; };
        main->addAndMakeVisible(beneath);
        editor->toFront(true);
    }
    void TearDown() override
    {
        // A dismissed popup has already deleted itself, so deleting it again would be a double
        // delete. One that is still open goes before main, its parent; if none was presented, the
        // pointer is null and delete does nothing.
        if (!deleted)
            delete popup;
        main.reset();
        pumpMessagesFor(10);
    }

    // The popup is created with new and owns its own end once dismissed. The fixture remembers
    // only the latest one, so an earlier popup must be gone before the next call.
    TestPopup* present(juce::Point<int> at)
    {
        popup = new TestPopup(deleted);
        presentPopupAt(*popup, popup->mDropShadower, *main, at);
        return popup;
    }

    // Sends a press and then a release at the same point, 10 ms apart. The change in the
    // modifiers, left button and then none, is what makes them a press and a release.
    void clickInPeer(juce::Point<int> position)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto p = position.toFloat();
        const auto now = juce::Time::getMillisecondCounter();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p,
                               juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f,
                               now + 10);
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    juce::TextButton beneath { "beneath" };
    int beneathClicks = 0;
    TestPopup* popup = nullptr;
    bool deleted = false;
};

// The limit is parent size minus popup size minus margin: 1092 - 340 - 8 = 744 across and 640 -
// 124 - 8 = 508 down. A position exactly on the limit stays put, and negative positions are not
// pulled in.
TEST(PopupPlacementTest, PulledInFromTheRightAndBottomOnly)
{
    const juce::Rectangle<int> parent(1092, 640), popup(340, 124);
    const double margin = 8.0;
    struct Row
    {
        juce::Point<int> mouse, expected;
    };
    const Row rows[] = { { { 100, 100 }, { 100, 100 } }, { { 0, 0 }, { 0, 0 } },
                         { { -20, -5 }, { -20, -5 } },   { { 1000, 100 }, { 744, 100 } },
                         { { 100, 600 }, { 100, 508 } }, { { 1092, 640 }, { 744, 508 } },
                         { { 744, 508 }, { 744, 508 } } };
    for (const auto& row : rows)
        EXPECT_EQ(placePopupNearMouse(row.mouse, popup, parent, margin), row.expected) << row.mouse.toString();
    EXPECT_EQ(placePopupNearMouse({ 50, 50 }, { 1200, 124 }, parent, margin).x, 1092 - 1200 - 8)
        << "wider than the page: starts left of it, not shrunk";
}

TEST_F(PopupMixinsTest, PresentedScaledOnTopModalWithLookAndFeelAndShadow)
{
    for (const double scale : { 1.0, 1.5, 0.77 })
    {
        // Reset for each scale, because the previous popup set it; otherwise the wait at the end
        // of the loop would succeed at once and TearDown would skip a popup that is still open.
        deleted = false;
        main->setScale(scale);
        auto* shown = present({ 20, 30 });
        // Sizes are truncated, not rounded: at scale 0.77 the width is 261.8, giving 261, and the
        // height 96.1, giving 96.
        EXPECT_EQ(shown->getWidth(), (int)(425 * scale * 0.8)) << scale;
        EXPECT_EQ(shown->getHeight(), (int)(156 * scale * 0.8)) << scale;
        EXPECT_EQ(shown->getParentComponent(), main.get());
        EXPECT_EQ(main->getIndexOfChildComponent(shown), main->getNumChildComponents() - 1);
        EXPECT_TRUE(shown->isCurrentlyModal());
        EXPECT_TRUE(shown->isAlwaysOnTop());
        EXPECT_FALSE(shown->isOpaque());
        EXPECT_EQ(&shown->getLookAndFeel(), getPopupAlertsLookAndFeel());
        EXPECT_NE(shown->mDropShadower, nullptr);
        shown->closeView();
        ASSERT_TRUE(pumpMessagesUntil([&] { return deleted; })) << "deleted when dismissed";
    }
}

TEST_F(PopupMixinsTest, NearTheEdgesAGapOfTenScaledPixelsRemains)
{
    main->setScale(1.25);
    // Only 5 pixels from the corner, so the popup must be moved back on both axes. The gap is 10 *
    // 1.25 * 0.8 = 10.
    auto* shown = present({ main->getWidth() - 5, main->getHeight() - 5 });
    const double gap = 10.0 * 1.25 * 0.8;
    EXPECT_EQ(shown->getRight(), (int)(main->getWidth() - gap));
    EXPECT_EQ(shown->getBottom(), (int)(main->getHeight() - gap));
}

TEST_F(PopupMixinsTest, AClickOutsideClosesWithoutReachingWhatLiesBeneath)
{
    present({ 300, 200 });
    clickInPeer(beneath.getBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return deleted; }));
    // Gives a click that was passed on late the time to arrive before the count is checked.
    pumpMessagesFor(20);
    EXPECT_EQ(beneathClicks, 0);
    clickInPeer(beneath.getBounds().getCentre());
    pumpMessagesFor(20);
    EXPECT_EQ(beneathClicks, 1) << "with the popup gone, clicks arrive again";
}

TEST_F(PopupMixinsTest, AClickInsideKeepsItOpenAndEscapeClosesIt)
{
    auto* shown = present({ 300, 200 });
    clickInPeer(shown->getBounds().getCentre());
    // Dismissal deletes asynchronously, so without this wait the check could pass just because the
    // deletion had not run yet.
    pumpMessagesFor(30);
    EXPECT_FALSE(deleted);
    shown->grabKeyboardFocus();
    // The key goes to the native window and reaches the popup only through keyboard focus, so
    // focus must have arrived first. The argument true also accepts focus on a child of the popup.
    ASSERT_TRUE(pumpMessagesUntil([&] { return shown->hasKeyboardFocus(true); }));
    ASSERT_TRUE(sendKeyToWindow(editor->getPeer()->getNativeHandle(), escapeKeysym()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return deleted; }));
}

TEST_F(PopupMixinsTest, ThePanelIsARoundedAlertBackgroundWithAnOutline)
{
    auto* shown = present({ 0, 0 });
    shown->mCloseButton.setVisible(false);
    // The image starts out cleared to transparent, so an alpha of 0 in the corner means nothing
    // was painted there.
    juce::Image image(juce::Image::ARGB, shown->getWidth(), shown->getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        shown->paintEntireComponent(g, true);
    }
    const auto lookAndFeel = getPopupAlertsLookAndFeel();
    EXPECT_EQ(image.getPixelAt(shown->getWidth() / 2, shown->getHeight() / 2),
              lookAndFeel->findColour(juce::AlertWindow::backgroundColourId).withAlpha(1.0f));
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "rounded corner";
    const auto edge = image.getPixelAt(shown->getWidth() / 2, 0);
    // The tolerance leaves room for an outline pixel that is blended with its surroundings.
    EXPECT_NEAR(edge.getRed(), lookAndFeel->findColour(juce::AlertWindow::outlineColourId).getRed(), 40);
}

} // namespace
