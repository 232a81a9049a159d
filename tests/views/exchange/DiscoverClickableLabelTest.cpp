#include "views/exchange/DiscoverClickableLabel.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/PeerMouse.h"
#include "editor/BrevantFonts.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class DiscoverClickableLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        putOnDesktop(window, 400, 200);
        label.setText("Click here to load your expansions.", juce::dontSendNotification);
        label.setNormalFont(makeFont(getInterSemiBoldTypeface(), 14.0f));
        label.setPressedFont(makeFont(getInterBoldTypeface(), 14.0f));
        label.setOnClick([this] { ++clicks; });
        label.setBounds(50, 50, 300, 30);
        outside.setBounds(0, 150, 400, 50);
        window.addAndMakeVisible(label);
        window.addAndMakeVisible(outside);
    }

    [[nodiscard]] bool isBold() const { return label.getFont().getTypefacePtr() == getInterBoldTypeface(); }

    juce::Component window;
    juce::Component outside;
    DiscoverClickableLabel label;
    int clicks = 0;
};

TEST_F(DiscoverClickableLabelTest, HoverUnderlinesPressEmboldensReleaseClicks)
{
    EXPECT_FALSE(label.getFont().isUnderlined());
    PeerMouse mouse(window);

    mouse.moveTo(label);
    EXPECT_TRUE(label.isHovered());
    EXPECT_TRUE(label.getFont().isUnderlined());
    EXPECT_FALSE(isBold());

    mouse.press(label);
    EXPECT_TRUE(isBold()) << "pressed shows the pressed font";
    EXPECT_TRUE(label.getFont().isUnderlined());
    EXPECT_EQ(clicks, 0) << "the click runs on release";

    mouse.release(label);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(isBold());
    EXPECT_TRUE(label.getFont().isUnderlined());

    mouse.moveTo(outside);
    EXPECT_FALSE(label.isHovered());
    EXPECT_FALSE(label.getFont().isUnderlined());
    EXPECT_EQ(clicks, 1);

    mouse.click(label);
    EXPECT_EQ(clicks, 2) << "one callback per press and release";
}

TEST_F(DiscoverClickableLabelTest, AReleaseWithoutHoverRunsNothing)
{
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &label, &label, juce::Time::getCurrentTime(), {},
                                 juce::Time::getCurrentTime(), 1, false);
    label.mouseDown(event);
    EXPECT_FALSE(isBold());
    label.mouseUp(event);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(label.getFont().isUnderlined());

    // Without a callback a hovered click only changes the font.
    label.setOnClick({});
    label.mouseEnter(event);
    label.mouseUp(event);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(label.getFont().isUnderlined());
}

TEST_F(DiscoverClickableLabelTest, ACallbackThatDeletesTheLabelIsSafe)
{
    auto doomed = std::make_unique<DiscoverClickableLabel>();
    doomed->setBounds(50, 100, 100, 20);
    window.addAndMakeVisible(*doomed);
    doomed->setOnClick([&] { doomed.reset(); });
    PeerMouse mouse(window);
    mouse.click(*doomed);
    EXPECT_EQ(doomed, nullptr);
}

} // namespace
