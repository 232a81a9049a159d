#include "EditorFixtures.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace juce;

namespace
{
class VariantLookAndFeelsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        BrevantLookAndFeel::getInstance().setThemeMode(0, true);
        Ferrox::test::pumpFor(20);
    }
};

TEST_F(VariantLookAndFeelsTest, BoldComboRecoloursAfterAThemeChange)
{
    BrevantBoldComboBoxLookAndFeel combo;
    EXPECT_EQ(combo.findColour(PopupMenu::backgroundColourId).getARGB(), 0xff2f2f2fu);
    EXPECT_EQ(combo.findColour(PopupMenu::highlightedTextColourId).getARGB(), 0xffffffffu);

    BrevantLookAndFeel::getInstance().setThemeMode(1, true);
    // Until the change message is delivered the variant keeps its colours.
    EXPECT_EQ(combo.findColour(PopupMenu::backgroundColourId).getARGB(), 0xff2f2f2fu);
    EXPECT_TRUE(Ferrox::test::pumpUntil(
        [&] { return combo.findColour(PopupMenu::backgroundColourId).getARGB() == 0xffdddcdcu; }));
    EXPECT_EQ(combo.findColour(PopupMenu::textColourId).getARGB(), 0xff000000u);
    EXPECT_EQ(combo.findColour(PopupMenu::highlightedTextColourId).getARGB(), 0xff000000u);
    EXPECT_EQ(combo.findColour(PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffaf9dc4u);
    // The product itself keeps V4's white highlighted popup text.
    EXPECT_EQ(BrevantLookAndFeel::getInstance().findColour(PopupMenu::highlightedTextColourId).getARGB(), 0xffffffffu);
}

TEST_F(VariantLookAndFeelsTest, SharedVariantsSetTheirButtonColours)
{
    EXPECT_EQ(BrevantAltTextButtonLookAndFeel::getInstance().findColour(TextButton::buttonColourId).getARGB(),
              0xff000000u);
    EXPECT_EQ(BrevantBoldAltTextButtonLookAndFeel::getInstance().findColour(TextButton::buttonColourId).getARGB(),
              0xff000000u);
    auto& bold = BrevantBoldTextButtonLookAndFeel::getInstance();
    EXPECT_EQ(bold.findColour(TextButton::buttonColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ(bold.findColour(TextButton::textColourOffId).getARGB(), 0xff000000u);
    EXPECT_EQ(bold.findColour(ComboBox::outlineColourId).getARGB(), 0xff959595u);
}

TEST_F(VariantLookAndFeelsTest, BoldTextButtonFadesDisabledTextToHalf)
{
    TextButton button("WWWW");
    button.setSize(120, 30);
    button.setEnabled(false);
    const Rectangle<int> textArea(30, 8, 60, 14);

    const int productDarkest = Ferrox::test::darkestLuminance(Ferrox::test::paintComponent(button), textArea);
    button.setLookAndFeel(&BrevantBoldTextButtonLookAndFeel::getInstance());
    const int boldDarkest = Ferrox::test::darkestLuminance(Ferrox::test::paintComponent(button), textArea);
    button.setLookAndFeel(nullptr);

    EXPECT_GT(productDarkest, 180); // alpha 0.2 over white
    EXPECT_LT(boldDarkest, 150);    // alpha 0.5 over white
    EXPECT_GT(boldDarkest, 100);
}

TEST_F(VariantLookAndFeelsTest, OutlinedVariantHoverContrastsTheFillSlightly)
{
    TextButton button("x");
    button.setSize(80, 30);
    button.setLookAndFeel(&BrevantAltTextButtonLookAndFeel::getInstance());
    Image image(Image::ARGB, 80, 30, true);
    {
        Graphics g(image);
        g.fillAll(Colours::red);
        BrevantAltTextButtonLookAndFeel::getInstance().drawButtonBackground(g, button, Colours::black, true, false);
    }
    button.setLookAndFeel(nullptr);
    const auto fill = image.getPixelAt(40, 15);
    EXPECT_TRUE(fill.isOpaque());
    EXPECT_NE(fill.getARGB(), Colours::red.getARGB());
    EXPECT_NE(fill.getARGB(), 0xff000000u);
}

TEST_F(VariantLookAndFeelsTest, AltToggleTickBoxIsAsHighAsTheButton)
{
    ToggleButton toggle("Do not show again");
    toggle.setSize(200, 24);
    EXPECT_EQ(BrevantAltToggleButtonLookAndFeel::tickBoxBounds(toggle), Rectangle<float>(4.0f, 0.0f, 24.0f, 24.0f));
    EXPECT_EQ(BrevantAltToggleButtonLookAndFeel::textBounds(toggle).getX(), 34);

    auto& laf = BrevantAltToggleButtonLookAndFeel::getInstance();
    toggle.setLookAndFeel(&laf);
    laf.changeToggleButtonWidthToFitText(toggle);
    const int textWidth = GlyphArrangement::getStringWidthInt(Font(FontOptions(24.0f)), toggle.getButtonText());
    EXPECT_EQ(toggle.getWidth(), textWidth + 38);
    EXPECT_EQ(toggle.getHeight(), 24);

    toggle.setToggleState(true, dontSendNotification);
    const auto painted = Ferrox::test::paintComponent(toggle, Colours::black);
    toggle.setLookAndFeel(nullptr);
    // The tick is drawn inside the box, in V4's tick colour (not black).
    EXPECT_GT(painted.getPixelAt(16, 12).getPerceivedBrightness(), 0.3f);
}

// Runs in a child process, where no look-and-feel exists yet (see VariantsBuildTheProductLookAndFeelFirst).
TEST(VariantFirstUseTest, DISABLED_InChildProcess)
{
    // Started with BREVANT_EDITOR_FRESH_PROCESS, so nothing has built the product look-and-feel yet.
    auto& variant = BrevantBoldComboBoxLookAndFeel::getInstance();
    auto& product = BrevantLookAndFeel::getInstance();
    EXPECT_EQ(product.getThemeMode(), 0);
    EXPECT_EQ(variant.findColour(PopupMenu::backgroundColourId).getARGB(), 0xff2f2f2fu);
}

TEST(VariantFirstUseTest, VariantsBuildTheProductLookAndFeelFirst)
{
    ChildProcess child;
    const auto self = File::getSpecialLocation(File::currentExecutableFile).getFullPathName();
    setenv("BREVANT_EDITOR_FRESH_PROCESS", "1", 1);
    const bool started = child.start(StringArray { self, "--gtest_also_run_disabled_tests",
                                                   "--gtest_filter=VariantFirstUseTest.DISABLED_InChildProcess" });
    unsetenv("BREVANT_EDITOR_FRESH_PROCESS");
    ASSERT_TRUE(started);
    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE(child.waitForProcessToFinish(30000));
    EXPECT_EQ(child.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("1 test")) << output;
}
} // namespace
