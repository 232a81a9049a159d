/*
 * Paints ExchangeWidget into in-memory images and compares single pixels, so the chosen frame, the
 * colour of the square and the disabled look are checked without a window. The two frames of the
 * strip differ in colour: pixel (10, 10) shows which frame was drawn, and pixel (2, 2), inside the
 * strip's transparent border, shows the square behind it. Widgets receive a raw pointer to the
 * strip, so a test declares the strip first and it outlives them.
 */
#include "views/exchange/ExchangeWidget.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;

/** A 20 × 40 strip: the upper (off) frame red, the lower (on) frame blue, each with a transparent 4-pixel
    border so the square behind shows at the edges. */
std::shared_ptr<CachedResampledImage> makeStrip()
{
    // The image starts cleared to transparent; the borders rely on this, since only the two 12 ×
    // 12 squares are filled.
    juce::Image image(juce::Image::ARGB, 20, 40, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::red);
    g.fillRect(4, 4, 12, 12);
    g.setColour(juce::Colours::blue);
    g.fillRect(4, 24, 12, 12);
    return CachedResampledImage::create(image);
}

juce::Image paintWidget(juce::Component& widget)
{
    // An empty widget measures 0 × 0. Raising each side to at least 1 gives a valid image whose
    // pixel (0, 0) can still be read.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, widget.getWidth()), juce::jmax(1, widget.getHeight()), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    widget.paintEntireComponent(g, true);
    return image;
}

TEST(ExchangeWidgetTest, AnInvalidStripGivesAnEmptyWidget)
{
    ExchangeWidget missing(nullptr, true, false, "Download");
    EXPECT_EQ(missing.getBounds(), juce::Rectangle<int>());
    auto invalid = CachedResampledImage::create(juce::Image());
    ExchangeWidget empty(invalid.get(), true, false, "Download");
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getHeight(), 0);
    empty.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(paintWidget(empty).getPixelAt(0, 0).getAlpha(), 0) << "nothing visible";
}

TEST(ExchangeWidgetTest, TheFrameFollowsTheToggleStateOnItsSquare)
{
    auto strip = makeStrip();
    ExchangeWidget bookmark(strip.get(), false, false, "Bookmark");
    EXPECT_EQ(bookmark.getName(), "Bookmark");
    EXPECT_EQ(bookmark.getBounds(), juce::Rectangle<int>(0, 0, 20, 20));

    auto off = paintWidget(bookmark);
    EXPECT_EQ(off.getPixelAt(10, 10), juce::Colours::red);
    EXPECT_EQ(off.getPixelAt(2, 2), juce::Colour(ExchangeWidget::squareColour));

    bookmark.setToggleState(true, juce::dontSendNotification);
    auto on = paintWidget(bookmark);
    EXPECT_EQ(on.getPixelAt(10, 10), juce::Colours::blue);
    EXPECT_EQ(on.getPixelAt(2, 2), juce::Colour(ExchangeWidget::squareColour)) << "not green when on";

    ExchangeWidget inverted(strip.get(), false, true, "Bookmark");
    EXPECT_EQ(paintWidget(inverted).getPixelAt(10, 10), juce::Colours::blue);

    // The toggle is still off here. With inversion, not being down gives frame 1 and being down
    // gives frame 0.
    inverted.setFollowDownState(true);
    EXPECT_EQ(inverted.getFrameIndex(false), 1);
    EXPECT_EQ(inverted.getFrameIndex(true), 0);
}

TEST(ExchangeWidgetTest, ADownloadWidgetIsGreenWhileOnAndNeverWhenDisabled)
{
    auto strip = makeStrip();
    ExchangeWidget download(strip.get(), true, false, "Download");
    EXPECT_EQ(paintWidget(download).getPixelAt(2, 2), juce::Colour(ExchangeWidget::squareColour));
    download.setToggleState(true, juce::dontSendNotification);
    auto on = paintWidget(download);
    EXPECT_EQ(on.getPixelAt(2, 2), juce::Colour(ExchangeWidget::greenColour));
    EXPECT_EQ(on.getPixelAt(10, 10), juce::Colours::blue) << "frame 1 over the green square";
    EXPECT_LT(on.getPixelAt(0, 0).getAlpha(), 64) << "the square leaves 0.8 pixels free";

    download.setEnabled(false);
    auto disabled = paintWidget(download);
    const auto square = disabled.getPixelAt(2, 2);
    // 0.4 × 255 = 102. The colour channels are read back without the alpha factor, and the
    // tolerance of 2 absorbs the rounding of that conversion.
    EXPECT_NEAR(square.getAlpha(), 102, 2) << "drawn at 0.4";
    EXPECT_NEAR(square.getGreen(), square.getRed(), 2) << "grey, not green";
    EXPECT_NEAR(square.getGreen(), 0x33, 2);
}

} // namespace
