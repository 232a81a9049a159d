#include "support/ModalAlertDriver.h"
#include "views/exchange/BrowserHeader.h"
#include "views/exchange/IconTextEditorV2.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using Ferrox::test::pumpMessagesFor;
using Ferrox::test::pumpMessagesUntil;

std::unique_ptr<juce::Drawable> makeCrossIcon()
{
    juce::Path cross;
    cross.addLineSegment({ 0.0f, 0.0f, 10.0f, 10.0f }, 2.0f);
    cross.addLineSegment({ 10.0f, 0.0f, 0.0f, 10.0f }, 2.0f);
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath(cross);
    icon->setFill(juce::Colours::white);
    return icon;
}

int countBrightPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int bright = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            bright += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    return bright;
}

/** A search bar in a window on the desktop (focus needs a peer), white text on black, and a count of searches. */
class DiscoverSearchBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setSize(400, 100);
        window.addToDesktop(0);
        window.setVisible(true);
        window.toFront(true);
        bar = std::make_unique<DiscoverSearchBar>(nullptr, clearIcon.get(), juce::String());
        bar->setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
        bar->setColour(juce::TextEditor::textColourId, juce::Colours::white);
        bar->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        bar->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        bar->setSearchCallback([this] { ++searches; });
        bar->setBounds(0, 0, 200, 30);
        window.addAndMakeVisible(*bar);
        other.setWantsKeyboardFocus(true);
        other.setBounds(0, 50, 50, 20);
        window.addAndMakeVisible(other);
    }
    void TearDown() override
    {
        bar.reset();
        pumpMessagesFor(10);
    }

    void focus(juce::Component& target)
    {
        target.grabKeyboardFocus();
        ASSERT_TRUE(pumpMessagesUntil([&] { return target.hasKeyboardFocus(false); }));
    }

    juce::Image paintBar()
    {
        juce::Image image(juce::Image::ARGB, bar->getWidth(), bar->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        bar->paintEntireComponent(g, true);
        return image;
    }

    std::unique_ptr<juce::Drawable> clearIcon = makeCrossIcon();
    juce::Component window;
    juce::Component other;
    std::unique_ptr<DiscoverSearchBar> bar;
    int searches = 0;
};

TEST_F(DiscoverSearchBarTest, TypingShowsTheClearButtonAndEmptyingHidesIt)
{
    auto* clear = bar->getClearButton();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->getName(), "buttonClear");
    EXPECT_FALSE(clear->isVisible());
    bar->insertTextAtCaret("a");
    pumpMessagesFor(20);
    EXPECT_TRUE(clear->isVisible());
    bar->selectAll();
    bar->deleteBackwards(false);
    pumpMessagesFor(20);
    EXPECT_TRUE(bar->isEmpty());
    EXPECT_FALSE(clear->isVisible());

    focus(other);
    bar->setClearButtonAlwaysShown(false);
    bar->setText("abc", false);
    EXPECT_FALSE(clear->isVisible()) << "only while focused";
    focus(*bar);
    EXPECT_TRUE(clear->isVisible());
    focus(other);
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(DiscoverSearchBarTest, AReadOnlyOrDisabledBarNeverShowsTheClearButton)
{
    bar->setText("abc", false);
    ASSERT_TRUE(bar->getClearButton()->isVisible());
    bar->setReadOnly(true);
    EXPECT_FALSE(bar->getClearButton()->isVisible());
    focus(*bar);
    EXPECT_FALSE(bar->getClearButton()->isVisible());
    bar->setReadOnly(false);
    EXPECT_TRUE(bar->getClearButton()->isVisible());
    bar->setEnabled(false);
    EXPECT_FALSE(bar->getClearButton()->isVisible());
    bar->setText("abcd", false);
    EXPECT_FALSE(bar->getClearButton()->isVisible());
}

TEST_F(DiscoverSearchBarTest, ClearRunsItsCallbackFirstThenOneSearchAndTakesTheFocus)
{
    bar->setText("abc", false);
    focus(other);
    juce::String textSeenByCallback = "unset";
    bar->mClearCallback = [&] { textSeenByCallback = bar->getText(); };
    bar->getClearButton()->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return searches > 0; }));
    pumpMessagesFor(20);
    EXPECT_EQ(textSeenByCallback, "abc");
    EXPECT_TRUE(bar->isEmpty());
    EXPECT_EQ(searches, 1);
    EXPECT_FALSE(bar->getClearButton()->isVisible());
    EXPECT_TRUE(bar->hasKeyboardFocus(false));
}

TEST_F(DiscoverSearchBarTest, ReturnSearchesWithoutChangingTheText)
{
    bar->setText("metal", false);
    focus(*bar);
    EXPECT_TRUE(bar->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return searches > 0; }));
    pumpMessagesFor(20);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(bar->getText(), "metal");

    // Return runs whatever the text-change action holds at the time of the key press.
    int replaced = 0;
    bar->onTextChange = [&] { ++replaced; };
    EXPECT_TRUE(bar->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return replaced > 0; }));
    EXPECT_EQ(searches, 1);
}

struct LayoutCase
{
    const char* name;
    int width, height;
    juce::Rectangle<int> clearButton;
    int rightBorder;
    float fontHeight;
};

class DiscoverSearchBarLayoutTest : public DiscoverSearchBarTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(DiscoverSearchBarLayoutTest, ClearButtonBorderAndFontFollowTheSize)
{
    const auto& row = GetParam();
    bar->setSize(row.width, row.height);
    EXPECT_EQ(bar->getClearButton()->getBounds(), row.clearButton);
    EXPECT_EQ(bar->getClearButtonArea(), row.clearButton.toFloat());
    EXPECT_EQ(bar->getRightBorder(), row.rightBorder);
    EXPECT_EQ(bar->getBorder().getRight(), row.rightBorder);
    EXPECT_EQ(bar->getBorder().getLeft(), 12) << "10 and the search bar's 2";
    EXPECT_FLOAT_EQ(bar->getFont().getHeight(), row.fontHeight);
    EXPECT_FALSE(bar->getBusyIndicator().isVisible());
    EXPECT_EQ(bar->getBusyIndicator().getBounds(), row.clearButton);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DiscoverSearchBarLayoutTest,
                         ::testing::Values(LayoutCase { "w200h30", 200, 30, { 180, 7, 15, 15 }, 25, 18.0f },
                                           LayoutCase { "w200h20", 200, 20, { 185, 5, 10, 10 }, 20, 12.0f },
                                           LayoutCase { "w400h60", 400, 60, { 360, 15, 30, 30 }, 50, 18.0f }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DiscoverSearchBarTest, PlaceholderShowsOnlyWhileEmptyAndUnfocusedFromTenPixelsIn)
{
    bar->setPlaceholder("Search artists, expansions, genres, presets...", juce::Colours::white);
    focus(other);
    const auto unfocused = paintBar();
    EXPECT_EQ(countBrightPixels(unfocused, { 0, 0, 10, 30 }), 0);
    const int placeholderPixels = countBrightPixels(unfocused, { 10, 0, 190, 30 });
    EXPECT_GT(placeholderPixels, 50);

    focus(*bar);
    EXPECT_LT(countBrightPixels(paintBar(), { 10, 0, 190, 30 }), placeholderPixels / 3) << "the caret only";

    focus(other);
    bar->setText("x", false);
    EXPECT_LT(countBrightPixels(paintBar(), { 10, 0, 170, 30 }), placeholderPixels / 3) << "one letter";
}

TEST_F(DiscoverSearchBarTest, TheClearIconIsPaintedOverItsButtonOnlyWhileShown)
{
    const juce::Rectangle<int> clearArea { 180, 7, 15, 15 };
    EXPECT_EQ(countBrightPixels(paintBar(), clearArea), 0);
    bar->setText("abc", false);
    EXPECT_GT(countBrightPixels(paintBar(), clearArea), 10);
    bar->setClearIcon(nullptr);
    EXPECT_EQ(bar->getClearButton(), nullptr);
    EXPECT_EQ(bar->getRightBorder(), 0);
}

TEST(BrowserHeaderTest, DarkensWithTheLandingPageScrollOverTheFadeDistance)
{
    juce::Viewport viewport;
    juce::Component content;
    content.setSize(300, 2000);
    viewport.setViewedComponent(&content, false);
    viewport.setSize(300, 200);

    BrowserHeader header;
    header.setSize(300, 40);
    header.setFadeDistance(48);
    auto alphaAt = [&](int position)
    {
        viewport.setViewPosition(0, position);
        juce::Image image(juce::Image::ARGB, 300, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        header.paintEntireComponent(g, true);
        return image.getPixelAt(150, 20).getAlpha();
    };
    EXPECT_EQ(alphaAt(0), 0) << "no viewport yet";
    header.setLandingViewport(&viewport);
    EXPECT_EQ(alphaAt(0), 0);
    EXPECT_NEAR(alphaAt(24), 128, 1);
    EXPECT_EQ(alphaAt(48), 255);
    EXPECT_EQ(alphaAt(500), 255);
    viewport.setViewPosition(0, 12);
    EXPECT_FLOAT_EQ(header.getCurrentAlpha(), 0.25f);
    viewport.setViewedComponent(nullptr, false);
}

} // namespace
