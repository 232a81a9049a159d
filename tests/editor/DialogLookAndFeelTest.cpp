/*
 * Pins the look of the dialogs as exact values: colours, fonts, button brightness and window
 * buttons. A parameterised test walks a table of colour ids and expects the same value from
 * DialogLookAndFeel and from getPelivoLookAndFeel. The remaining tests call look-and-feel methods
 * directly or paint into small images and read the pixels. The look-and-feel objects are shared
 * between tests, so properties and sizes are set only on local components.
 */
#include "EditorFixtures.h"
#include "support/TableRows.h"

#include "editor/BrevantFonts.h"
#include "editor/DialogLookAndFeel.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
struct DialogColourRow
{
    // Kept to letters and different in each row, because gtest requires unique test name suffixes
    // made of letters, digits and underscores.
    const char* name;
    int id;
    // Alpha comes first: 0x80ffffff is white at about half opacity and 0x00000000 is fully
    // transparent.
    uint32 argb;
};

class DialogColourTest : public ::testing::TestWithParam<DialogColourRow>
{
};

TEST_P(DialogColourTest, ConstructorInstallsTheValue)
{
    EXPECT_EQ(DialogLookAndFeel::getInstance().findColour(GetParam().id).getARGB(), GetParam().argb);
    // The same row has to hold for both objects, so a colour changed in just one of them fails
    // here.
    EXPECT_EQ(getPelivoLookAndFeel().findColour(GetParam().id).getARGB(), GetParam().argb);
}

// The prefix states the number of rows, 43, so adding or removing a colour means changing the name
// as well.
INSTANTIATE_TEST_SUITE_P(
    FortyThreeIds, DialogColourTest,
    ::testing::Values(DialogColourRow { "WindowBackground", ResizableWindow::backgroundColourId, 0xff272727 },
                      DialogColourRow { "AlertText", AlertWindow::textColourId, 0xffffffff },
                      DialogColourRow { "AlertBackground", AlertWindow::backgroundColourId, 0xff272727 },
                      DialogColourRow { "AlertOutline", AlertWindow::outlineColourId, 0xff202020 },
                      DialogColourRow { "LabelBackground", Label::backgroundColourId, 0x00000000 },
                      DialogColourRow { "LabelText", Label::textColourId, 0xffffffff },
                      DialogColourRow { "ListBackground", ListBox::backgroundColourId, 0xff2f2f2f },
                      DialogColourRow { "ListText", ListBox::textColourId, 0xffffffff },
                      DialogColourRow { "ComboOutline", ComboBox::outlineColourId, 0xff959595 },
                      DialogColourRow { "ComboBackground", ComboBox::backgroundColourId, 0xff2f2f2f },
                      DialogColourRow { "ComboButton", ComboBox::buttonColourId, 0xffcbcbcb },
                      DialogColourRow { "ComboText", ComboBox::textColourId, 0xffffffff },
                      DialogColourRow { "ComboArrow", ComboBox::arrowColourId, 0x80ffffff },
                      DialogColourRow { "PopupBackground", PopupMenu::backgroundColourId, 0xff313131 },
                      DialogColourRow { "PopupHighlight", PopupMenu::highlightedBackgroundColourId, 0xff747474 },
                      DialogColourRow { "PopupText", PopupMenu::textColourId, 0xffffffff },
                      DialogColourRow { "PopupHeader", PopupMenu::headerTextColourId, 0x80ffffff },
                      DialogColourRow { "Caret", CaretComponent::caretColourId, 0xffffffff },
                      DialogColourRow { "Button", TextButton::buttonColourId, 0xffffffff },
                      DialogColourRow { "ButtonOn", TextButton::buttonOnColourId, 0xffffffff },
                      DialogColourRow { "ButtonTextOn", TextButton::textColourOnId, 0xff272727 },
                      DialogColourRow { "ButtonTextOff", TextButton::textColourOffId, 0xff272727 },
                      DialogColourRow { "ToggleText", ToggleButton::textColourId, 0xffffffff },
                      DialogColourRow { "Tick", ToggleButton::tickColourId, 0xffffffff },
                      DialogColourRow { "TickDisabled", ToggleButton::tickDisabledColourId, 0x80ffffff },
                      DialogColourRow { "SliderBackground", Slider::backgroundColourId, 0xff959595 },
                      DialogColourRow { "SliderTrack", Slider::trackColourId, 0xff959595 },
                      DialogColourRow { "SliderThumb", Slider::thumbColourId, 0xffffffff },
                      DialogColourRow { "SliderBoxOutline", Slider::textBoxOutlineColourId, 0xff959595 },
                      DialogColourRow { "SliderBoxBackground", Slider::textBoxBackgroundColourId, 0xff272727 },
                      DialogColourRow { "SliderBoxHighlight", Slider::textBoxHighlightColourId, 0xffffffff },
                      DialogColourRow { "SliderBoxText", Slider::textBoxTextColourId, 0xffffffff },
                      DialogColourRow { "TooltipBackground", TooltipWindow::backgroundColourId, 0xff232323 },
                      DialogColourRow { "TooltipText", TooltipWindow::textColourId, 0xffffffff },
                      DialogColourRow { "TooltipOutline", TooltipWindow::outlineColourId, 0xff202020 },
                      DialogColourRow { "EditorBackground", TextEditor::backgroundColourId, 0xff252525 },
                      DialogColourRow { "EditorHighlight", TextEditor::highlightColourId, 0xff959595 },
                      DialogColourRow { "EditorFocusedOutline", TextEditor::focusedOutlineColourId, 0xffffffff },
                      DialogColourRow { "EditorText", TextEditor::textColourId, 0xffffffff },
                      DialogColourRow { "EditorHighlightedText", TextEditor::highlightedTextColourId, 0xffffffff },
                      DialogColourRow { "ScrollThumb", ScrollBar::thumbColourId, 0xff959595 },
                      DialogColourRow { "ProgressForeground", ProgressBar::foregroundColourId, 0xff43fe65 },
                      DialogColourRow { "ProgressBackground", ProgressBar::backgroundColourId, 0x33ffffff }),
    rowName);

TEST(DialogLookAndFeelTest, PaletteAndSchemeIgnoreTheProductTheme)
{
    // The test environment normally makes the product look-and-feel the default, and these
    // functions still have to return their own fixed values.
    EXPECT_EQ(getDialogPanelColour().getARGB(), 0xff272727u);
    EXPECT_EQ(getDialogHighlightColour().getARGB(), 0xffffffffu);
    EXPECT_EQ(getDialogOutlineColour().getARGB(), 0xff959595u);
    EXPECT_EQ(getDialogTextColour().getARGB(), 0xffffffffu);
    EXPECT_FLOAT_EQ(getPopupCornerRadius(), 4.0f);
    // The colour scheme is separate from the colour ids: its widget background is black, while the
    // window background id in the table is 0xff272727. Drawing code gets a different answer
    // depending on which one it asks.
    EXPECT_EQ(DialogLookAndFeel::getInstance()
                  .getCurrentColourScheme()
                  .getUIColour(LookAndFeel_V4::ColourScheme::widgetBackground)
                  .getARGB(),
              0xff000000u);
}

TEST(DialogLookAndFeelTest, MouseOverBrightnessIsReadOnlyAsADouble)
{
    TextButton button;
    // Without the property the base colour is the plain dialog panel colour.
    EXPECT_EQ(DialogLookAndFeelBase::buttonBaseColour(button).getARGB(), 0xff272727u);
    button.getProperties().set("MouseOverColorBrightness", 1); // an integer: ignored
    EXPECT_EQ(DialogLookAndFeelBase::buttonBaseColour(button).getARGB(), 0xff272727u);
    // juce::var keeps the type it was given, so the 1 above was stored as an int and this value as
    // a double. Callers have to write a floating-point literal for the setting to count.
    button.getProperties().set("MouseOverColorBrightness", 0.5);
    // brighter(0.5f) shrinks the distance to white to 1 / 1.5 of what it was. For 0x27, which is
    // 39, the distance of 216 becomes 144, so each channel ends near 111.
    EXPECT_EQ(DialogLookAndFeelBase::buttonBaseColour(button), getDialogPanelColour().brighter(0.5f));
}

TEST(DialogLookAndFeelTest, TextButtonFontHeights)
{
    auto& laf = DialogLookAndFeel::getInstance();
    TextButton button;
    // The figures in this test fit a base of 0.6 times the button height. A height of 20 gives 12,
    // while 40 would give 24 but comes out as 14 when no proportion is set.
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 40).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 20).getHeight(), 12.0f);
    button.getProperties().set("TextButtonFontProportion", 0.622);
    // With a proportion the result is 0.622 * 24 = 14.928, so the 14 seen above does not limit it.
    // The tolerance allows for float rounding.
    EXPECT_NEAR(laf.getTextButtonFont(button, 40).getHeight(), 14.928f, 1e-3);
    // Stored as an int, so it is ignored like the integer brightness: the height falls back to 14
    // and does not become 24.
    button.getProperties().set("TextButtonFontProportion", 1);
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 40).getHeight(), 14.0f);
    // Compares pointers, so the font has to use the very typeface object that getInterBoldTypeface
    // returns, not an equal copy.
    EXPECT_EQ(laf.getTextButtonFont(button, 40).getTypefacePtr(), getInterBoldTypeface());
}

TEST(DialogLookAndFeelTest, FontsAndTypefaceChoice)
{
    auto& laf = DialogLookAndFeel::getInstance();
    EXPECT_FLOAT_EQ(laf.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ(laf.getAlertWindowMessageFont().getHeight(), 16.0f);
    // Both objects share the colour table, but not the fonts: the alert font is regular here and
    // bold in the other one.
    EXPECT_EQ(laf.getAlertWindowFont().getTypefacePtr(), getInterRegularTypeface());
    EXPECT_EQ(getPelivoLookAndFeel().getAlertWindowFont().getTypefacePtr(), getInterBoldTypeface());
    EXPECT_EQ(getPelivoLookAndFeel().getAlertWindowButtonHeight(), 35);
    EXPECT_FLOAT_EQ(laf.getPopupMenuFont().getHeight(), 16.0f);

    // The style flags of the requested font select the typeface: bold, italic, or regular when
    // neither is set. Bold and italic together are not covered.
    EXPECT_EQ(laf.getTypefaceForFont(Font(FontOptions(12.0f, Font::bold))), getInterBoldTypeface());
    EXPECT_EQ(laf.getTypefaceForFont(Font(FontOptions(12.0f, Font::italic))), getInterItalicTypeface());
    EXPECT_EQ(laf.getTypefaceForFont(Font(FontOptions(12.0f))), getInterRegularTypeface());
}

TEST(DialogLookAndFeelTest, WindowButtonsAndUnknownType)
{
    auto& laf = DialogLookAndFeel::getInstance();
    // The look-and-feel hands over a new button that the caller has to delete, hence the
    // unique_ptr.
    std::unique_ptr<Button> close(laf.createDocumentWindowButton(DocumentWindow::closeButton));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), "close");
    // An unknown type gives null, so callers have to check before using the result.
    EXPECT_EQ(laf.createDocumentWindowButton(1234), nullptr);

    // Under the mouse the button is filled white and its white glyph drawn over it.
    close->setSize(20, 20);
    Image image(Image::ARGB, 20, 20, true);
    {
        // The inner block destroys the Graphics before the pixels are read, so no drawing can
        // still be pending on the image.
        Graphics g(image);
        // The cast is unchecked and relies on createDocumentWindowButton returning this class. It
        // gives access to paintButton, so the mouse-over state can be passed in without a real
        // mouse.
        static_cast<DialogLookAndFeelDocumentWindowButton&>(*close).paintButton(g, true, false);
    }
    EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), 0xffffffffu);
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), 0xffffffffu);
}

TEST(DialogLookAndFeelTest, SquareProgressBarDrawsItsTextInWhite)
{
    // ProgressBar keeps a reference to this variable, so it is declared first and outlives the
    // bar. A value outside 0 to 1 makes the bar indeterminate.
    double progress = -1.0;
    ProgressBar bar(progress);
    bar.setLookAndFeel(&DialogLookAndFeel::getInstance());
    bar.setSize(30, 30);
    bar.setTextToDisplay("88");
    const auto square = Ferrox::test::paintComponent(bar, Colours::black);
    int whitePixels = 0;
    // Only the middle of the 30 by 30 image is searched, x from 8 to 21 and y from 10 to 19, where
    // the text falls.
    for (int y = 10; y < 20; ++y)
        for (int x = 8; x < 22; ++x)
        {
            const auto c = square.getPixelAt(x, y);
            // All three channels must be high, which keeps the progress colour out of the count:
            // 0xff43fe65 has a green of 254 but a red of only 67.
            whitePixels += c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200 ? 1 : 0;
        }
    // The threshold is low because small glyphs are mostly antialiased edges with few fully white
    // pixels.
    EXPECT_GT(whitePixels, 5);
    EXPECT_EQ(bar.getResolvedStyle(), ProgressBar::Style::circular);
    bar.setSize(200, 20);
    // The style is worked out from the current shape: equal sides resolved to circular, and the
    // same bar at 200 by 20 becomes linear.
    EXPECT_EQ(bar.getResolvedStyle(), ProgressBar::Style::linear);
    bar.setLookAndFeel(nullptr);
}
} // namespace
