/*
 * Paints the button off-screen at 23 by 23 and compares single pixels, which pins its colours,
 * their swap and its hover alpha without a window. Shortcut registration is checked on the button
 * itself.
 */
#include "EditorFixtures.h"

#include "editor/CloseButtonX.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
TEST(CloseButtonXTest, PaintsALightDiscWithADarkCrossOrTheReverse)
{
    CloseButtonX button("close", false);
    button.setSize(23, 23);
    auto image = Ferrox::test::paintComponent(button);
    EXPECT_EQ(image.getPixelAt(11, 11).getARGB(), 0xff030303u); // the crossing point
    EXPECT_EQ(image.getPixelAt(11, 4).getARGB(), 0xffe3e3e3u);  // disc between the arms
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);            // outside the disc

    button.setDarkBackground(true);
    image = Ferrox::test::paintComponent(button);
    EXPECT_EQ(image.getPixelAt(11, 11).getARGB(), 0xffe3e3e3u);
    EXPECT_EQ(image.getPixelAt(11, 4).getARGB(), 0xff030303u);

    button.setDarkBackground(false);
    EXPECT_EQ(button.findColour(TextButton::buttonColourId).getARGB(), 0xffe3e3e3u);
    EXPECT_EQ(button.findColour(TextButton::textColourOffId).getARGB(), 0xff030303u);
}

TEST(CloseButtonXTest, DiscIsTranslucentUnderTheMouse)
{
    CloseButtonX button("close", false);
    button.setSize(23, 23);
    Image image(Image::ARGB, 23, 23, true);
    Graphics g(image);
    // Called directly because paintComponent has no way to pass the mouse-over flag. The image
    // starts cleared, so the alpha read below comes from the button alone.
    button.paintButton(g, true, false);
    // 0.7 of 255 is about 178.5, on the edge between two values, so the expectation goes through
    // roundToInt instead of naming a number.
    EXPECT_EQ(image.getPixelAt(11, 4).getAlpha(), (uint8)roundToInt(0.7f * 255.0f));
}

TEST(CloseButtonXTest, EscapeIsAShortcutOnlyWhenAsked)
{
    CloseButtonX escaping("close", true);
    CloseButtonX plain("close", false);
    EXPECT_TRUE(escaping.isRegisteredForShortcut(KeyPress(KeyPress::escapeKey)));
    EXPECT_FALSE(plain.isRegisteredForShortcut(KeyPress(KeyPress::escapeKey)));
}
} // namespace
