/*
 * Checks the button's fill colours, the placing of its icon and label, and its handling of clicks.
 * The fixture supplies the main component that each button is constructed with. The tests move
 * from asking for colours, through painting into an image, to sending mouse events through the
 * editor's window.
 */
#include "views/exchange/MonetizationButton.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class MonetizationButtonTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        // No pack browser and an empty exit callback are enough, as these tests never navigate.
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
};

TEST_F(MonetizationButtonTest, TheGreenDarkensWhenHoveredAndMoreWhenPressed)
{
    MonetizationButton button(*main, "Monetize my tones", "Sign up", {});
    EXPECT_EQ(button.getName(), "User Profile Monetization Button");
    EXPECT_EQ(button.getTooltip(), "Sign up");
    EXPECT_EQ(button.mLabel.getText(), "Monetize my tones");
    EXPECT_EQ(button.mLabel.findColour(juce::Label::textColourId), juce::Colour(0xff000000));
    EXPECT_EQ(button.getFillColour(false, false), juce::Colour(0xff00e000));
    // The green channel falls from 0xe0 = 224 to 179 on hover and to 160 on press. Red and blue
    // stay at 0, so the hue is kept.
    EXPECT_EQ(button.getFillColour(true, false), juce::Colour(0, 179, 0));
    EXPECT_EQ(button.getFillColour(false, true), juce::Colour(0, 160, 0));
    EXPECT_EQ(button.getFillColour(true, true), juce::Colour(0, 160, 0)) << "pressed wins";
}

TEST_F(MonetizationButtonTest, TheIconSitsAtTheLeftAndTheLabelAfterIt)
{
    const auto icon = ThemeImageSource::fromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE))("MV_Monetization_Icon.png");
    ASSERT_TRUE(icon.isValid());
    MonetizationButton button(*main, "Monetize my tones", {}, icon);
    button.setSize(120, 21);
    const auto area = button.getIconArea();
    // At a height of 21 the icon is a square of 0.75 * 21 = 15.75, centred vertically: (21 -
    // 15.75) / 2 = 2.625.
    EXPECT_FLOAT_EQ(area.getX(), 2.0f);
    EXPECT_FLOAT_EQ(area.getY(), 2.625f);
    EXPECT_FLOAT_EQ(area.getWidth(), 15.75f);
    EXPECT_FLOAT_EQ(area.getHeight(), 15.75f);
    // The icon ends at 2 + 15.75 = 17.75, and the label starts at the whole number 17. It keeps
    // the full width of 120, so it runs to 137, past the button's edge.
    EXPECT_EQ(button.mLabel.getBounds(), juce::Rectangle<int>(17, 0, 120, 21)) << "clipped by the button";
    EXPECT_NEAR(button.mLabel.getFont().getHeight(), 17.0f * 0.778f, 0.01f);
    // Both start as true, so the checks below can only pass if the label really reports false for
    // itself and its children.
    bool self = true, children = true;
    button.mLabel.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    // The image starts fully transparent, so a pixel with alpha 0 is one that painting left alone.
    juce::Image image(juce::Image::ARGB, 120, 21, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        button.paintButton(g, false, false);
    }
    // paintButton does not draw child components, so no label text can cover the fill at this
    // point.
    EXPECT_EQ(image.getPixelAt(60, 10), juce::Colour(0xff00e000)) << "the pill";
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "rounded ends";
    // x = 6 lies inside the icon area, which spans 2 to 17.75.
    EXPECT_NE(image.getPixelAt(6, 10), juce::Colour(0xff00e000)) << "the icon's coin";
}

TEST_F(MonetizationButtonTest, ClicksOnTheLabelReachTheButton)
{
    MonetizationButton button(*main, "Monetize my tones", {}, {});
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setBounds(10, 10, 200, 30);
    editor->addAndMakeVisible(button);
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    // The point is the label's centre in editor coordinates, so the click has to pass through the
    // label to count.
    const auto p = editor->getLocalPoint(&button.mLabel, button.mLabel.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::getMillisecondCounter();
    using Source = juce::MouseInputSource::InputSourceType;
    // Move, press and release arrive in that order with rising times, as from a real mouse.
    peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now);
    peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 5);
    peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now + 10);
    pumpMessagesFor(20);
    EXPECT_EQ(clicks, 1);
    editor->removeChildComponent(&button);
}

} // namespace
