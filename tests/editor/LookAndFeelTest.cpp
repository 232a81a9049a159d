/*
 * Tests the product's look and feel: the colours of both themes, the images and their names, the
 * fonts, the sizes and some painted pixels. The look and feel and the image provider are shared by
 * the whole process, so a test that changes them affects those that follow; the fixture therefore
 * resets the theme, and the first use of the provider is tested in a child process. Theme changes
 * are announced through the message loop, which the tests have to run before they count callbacks.
 * The sizes are checked on plain functions with worked numbers.
 */
#include "EditorFixtures.h"
#include "support/TableRows.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "framework/PluginProperties.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
// The one shared instance; a change made through it is seen by the other tests of the process.
BrevantLookAndFeel& product()
{
    return BrevantLookAndFeel::getInstance();
}

/** Leaves the product in the dark theme whatever a test did. */
class LookAndFeelTest : public ::testing::Test
{
protected:
    // Resets without notifying, so that no change message is left waiting for the next test.
    void TearDown() override { product().setThemeMode(0, false); }
};

// A colour id and the ARGB value, alpha included, expected from it in the dark and the light
// theme.
struct ColourIdRow
{
    const char* name;
    int id;
    uint32 dark, light;
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base. The theme reset of the fixture stays in force.
class ThemeColourIdTest : public LookAndFeelTest, public ::testing::WithParamInterface<ColourIdRow>
{
};

// Switches to dark and then to light on the same object, so the second check also shows that the
// values of the first theme are replaced.
TEST_P(ThemeColourIdTest, InstallsTheValueOfEachTheme)
{
    const auto& row = GetParam();
    product().setThemeMode(0, false);
    EXPECT_EQ(product().findColour(row.id).getARGB(), row.dark);
    product().setThemeMode(1, false);
    EXPECT_EQ(product().findColour(row.id).getARGB(), row.light);
}

// Many ids have the same value in both themes, and such a row guards against a theme change
// touching them. Transparent colours are compared with their hidden channels: 0x00000000 and
// 0x00ffffff look the same but are different values here.
INSTANTIATE_TEST_SUITE_P(
    ThirtyEightIds, ThemeColourIdTest,
    ::testing::Values(
        ColourIdRow { "WindowBackground", ResizableWindow::backgroundColourId, 0xff000000, 0xff000000 },
        ColourIdRow { "AlertText", AlertWindow::textColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "AlertBackground", AlertWindow::backgroundColourId, 0xff161616, 0xff161616 },
        ColourIdRow { "LabelBackground", Label::backgroundColourId, 0x00000000, 0x00000000 },
        ColourIdRow { "ListText", ListBox::textColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "ListBackground", ListBox::backgroundColourId, 0xff000000, 0xff000000 },
        ColourIdRow { "TableHeaderText", TableHeaderComponent::textColourId, 0xffffffff, 0xff000000 },
        ColourIdRow { "TableHeaderBackground", TableHeaderComponent::backgroundColourId, 0xff2f2f2f, 0xffdddcdc },
        ColourIdRow { "TableHeaderHighlight", TableHeaderComponent::highlightColourId, 0xff6f657b, 0xffaf9dc4 },
        ColourIdRow { "ComboBackground", ComboBox::backgroundColourId, 0x00000000, 0x00ffffff },
        ColourIdRow { "ComboOutline", ComboBox::outlineColourId, 0xff959595, 0xff959595 },
        ColourIdRow { "ComboText", ComboBox::textColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "ComboArrow", ComboBox::arrowColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "PopupBackground", PopupMenu::backgroundColourId, 0xff2f2f2f, 0xffdddcdc },
        ColourIdRow { "PopupHighlight", PopupMenu::highlightedBackgroundColourId, 0xff6f657b, 0xffaf9dc4 },
        ColourIdRow { "PopupText", PopupMenu::textColourId, 0xffffffff, 0xff000000 },
        ColourIdRow { "ButtonColour", TextButton::buttonColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "ButtonOnColour", TextButton::buttonOnColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "ButtonTextOn", TextButton::textColourOnId, 0xff000000, 0xff000000 },
        ColourIdRow { "ButtonTextOff", TextButton::textColourOffId, 0xff000000, 0xff000000 },
        ColourIdRow { "TooltipBackground", TooltipWindow::backgroundColourId, 0xff000000, 0xff000000 },
        ColourIdRow { "TooltipText", TooltipWindow::textColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "TooltipOutline", TooltipWindow::outlineColourId, 0xff000000, 0xff000000 },
        ColourIdRow { "EditorBackground", TextEditor::backgroundColourId, 0x00000000, 0x00ffffff },
        ColourIdRow { "EditorHighlight", TextEditor::highlightColourId, 0xff4c4c4c, 0xff4c4c4c },
        ColourIdRow { "ScrollThumb", ScrollBar::thumbColourId, 0xff959595, 0xff6b6b6b },
        ColourIdRow { "SliderBackground", Slider::backgroundColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "SliderTrack", Slider::trackColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "SliderThumb", Slider::thumbColourId, 0xffc78bd5, 0xffc78bd5 },
        ColourIdRow { "SliderBoxOutline", Slider::textBoxOutlineColourId, 0x00000000, 0x00000000 },
        ColourIdRow { "SliderBoxBackground", Slider::textBoxBackgroundColourId, 0xe0000000, 0xe0000000 },
        ColourIdRow { "SliderBoxHighlight", Slider::textBoxHighlightColourId, 0xe0000000, 0xe0000000 },
        ColourIdRow { "SliderBoxText", Slider::textBoxTextColourId, 0xffffffff, 0xffffffff },
        ColourIdRow { "ProgressForeground", ProgressBar::foregroundColourId, 0xff43fe65, 0xff8216b1 },
        ColourIdRow { "ProgressBackground", ProgressBar::backgroundColourId, 0x33ffffff, 0x33000000 },
        ColourIdRow { "TreeBackground", TreeView::backgroundColourId, 0x00000000, 0x00000000 },
        ColourIdRow { "TreeSelected", TreeView::selectedItemBackgroundColourId, 0xff6f657b, 0xffaf9dc4 },
        ColourIdRow { "AlertOutline", AlertWindow::outlineColourId, 0xff292929, 0xff292929 },
        // Not installed: keeps the V4 dark scheme's value in both themes.
        ColourIdRow { "PopupHighlightedTextUntouched", PopupMenu::highlightedTextColourId, 0xffffffff, 0xffffffff }),
    rowName);

// Holds a pointer to a getter, so that one test body can serve the whole table. The getter's bool
// asks for the dark value whatever the mode is.
struct GetterRow
{
    const char* name;
    const Colour& (BrevantLookAndFeel::*getter)(bool) const;
    uint32 dark, light;
};

class ThemeGetterTest : public LookAndFeelTest, public ::testing::WithParamInterface<GetterRow>
{
};

TEST_P(ThemeGetterTest, FollowsTheModeUnlessForcedDark)
{
    const auto& row = GetParam();
    product().setThemeMode(0, false);
    // The brackets around the member access are needed because a call binds more tightly than the
    // .* operator.
    EXPECT_EQ((product().*row.getter)(false).getARGB(), row.dark);
    EXPECT_EQ((product().*row.getter)(true).getARGB(), row.dark);
    // Only mode 0 is dark. Any other number tried here, even -1, counts as light.
    for (const int lightMode : { 1, 2, -1 })
    {
        product().setThemeMode(lightMode, false);
        EXPECT_EQ((product().*row.getter)(false).getARGB(), row.light) << "mode " << lightMode;
        EXPECT_EQ((product().*row.getter)(true).getARGB(), row.dark) << "mode " << lightMode;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SevenGetters, ThemeGetterTest,
    ::testing::Values(GetterRow { "Background", &BrevantLookAndFeel::getBackgroundColour, 0xff161616, 0xffb6b6b6 },
                      GetterRow { "Accent", &BrevantLookAndFeel::getAccentColour, 0xff43fe65, 0xff8216b1 },
                      GetterRow { "Highlight", &BrevantLookAndFeel::getHighlightColour, 0xff6f657b, 0xffaf9dc4 },
                      GetterRow { "Secondary", &BrevantLookAndFeel::getSecondaryColour, 0xff959595, 0xff6b6b6b },
                      GetterRow { "Panel", &BrevantLookAndFeel::getPanelColour, 0xff2f2f2f, 0xffdddcdc },
                      GetterRow { "Text", &BrevantLookAndFeel::getTextColour, 0xffffffff, 0xff000000 },
                      GetterRow { "Transparent", &BrevantLookAndFeel::getTransparentColour, 0x00000000, 0x00ffffff }),
    rowName);

TEST_F(LookAndFeelTest, FixedColoursAndConstants)
{
    EXPECT_EQ(BrevantLookAndFeel::getBlackColour().getARGB(), 0xff000000u);
    EXPECT_EQ(BrevantLookAndFeel::getSliderThumbColour().getARGB(), 0xffc78bd5u);
    EXPECT_EQ(BrevantLookAndFeel::getPopupMenuItemHeight(), 22);
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::getInactiveIconAlpha(), 0.2f);
    EXPECT_EQ(product().getCurrentColourScheme().getUIColour(LookAndFeel_V4::ColourScheme::widgetBackground).getARGB(),
              0xff1f1f1fu);
}

// The mode word goes between the base name and the extension: "Background" and ".jpg" give
// "BackgroundDarkMode.jpg". Mode 2 gives the light name, as with the colours.
TEST_F(LookAndFeelTest, ThemeFileNamesFollowTheMode)
{
    product().setThemeMode(0, false);
    EXPECT_EQ(product().themeFileName("Background", ".jpg"), "BackgroundDarkMode.jpg");
    EXPECT_EQ(product().themeFileName(
                  "IconSidebar" + BrevantLookAndFeel::sidebarIconWord(SidebarIcon::discover) + "Off", ".png"),
              "IconSidebarDiscoverOffDarkMode.png");
    product().setThemeMode(2, false);
    EXPECT_EQ(product().themeFileName("Background", ".jpg"), "BackgroundLightMode.jpg");
    EXPECT_EQ(product().themeFileName("IconSidebar" + BrevantLookAndFeel::sidebarIconWord(SidebarIcon::update) + "On",
                                      ".png"),
              "IconSidebarUpdateOnLightMode.png");
}

TEST_F(LookAndFeelTest, ThemeImagesComeFromTheArchiveAndAMissingOneIsNull)
{
    Ferrox::test::installTestArchive();
    std::vector<String> requested;
    auto archive = ThemeImageSource::fromArchiveFile(File(BREVANT_TEST_ARCHIVE));
    // Wraps the archive in a provider that notes the requested names. It refers to two locals of
    // this test, so it must be replaced before they go out of scope, which happens further down.
    ThemeImageSource::setProvider(
        [&](const String& name)
        {
            requested.push_back(name);
            return archive(name);
        });

    for (const int mode : { 0, 1 })
    {
        product().setThemeMode(mode, false);
        EXPECT_TRUE(product().getBackgroundImage().isValid());
        EXPECT_TRUE(product().getAmpCabViewNeuralTracer2Image().isValid());
        // The height is 111 times the width, so the image is a strip of 111 square frames. The
        // next two checks ask for heights that divide evenly into 25 and 3 frames.
        EXPECT_EQ(product().getKnobFooterImage().getHeight(), 111 * product().getKnobFooterImage().getWidth());
        EXPECT_EQ(product().getKnobTransposeImage().getHeight() % 25, 0);
        EXPECT_EQ(product().getButtonThreeWayToggleImage().getHeight() % 3, 0);
        // Goes through the sidebar icons by number, 0 to 6, and asks for the off and the on
        // picture.
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_TRUE(product().getSidebarIconOffImage((SidebarIcon)i).isValid());
            EXPECT_TRUE(product().getSidebarIconOnImage((SidebarIcon)i).isValid());
        }
        for (const auto& image :
             { product().getAmpCabViewImage(), product().getAmpCabViewNeuralTracerImage(),
               product().getButtonAmpCabViewSelectorImage(), product().getButtonEqViewSelectorImage(),
               product().getButtonFxViewSelectorImage(), product().getButtonMidiImage(),
               product().getButtonStompsViewSelectorImage(), product().getButtonTunerImage() })
            EXPECT_TRUE(image.isValid());
    }
    // A valid image alone would not show which file was read, so the names are checked too. In the
    // second one the mode word stands in the middle of the name, before "NeuralTracer2".
    EXPECT_NE(std::find(requested.begin(), requested.end(), "BackgroundLightMode.jpg"), requested.end());
    EXPECT_NE(std::find(requested.begin(), requested.end(), "Amp&CabViewDarkModeNeuralTracer2.png"), requested.end());

    // The same images were valid a moment ago. Null now shows that the getter asks the current
    // provider again and does not keep an earlier picture.
    ThemeImageSource::setProvider([](const String&) { return Image(); });
    EXPECT_TRUE(product().getBackgroundImage().isNull());
    // An empty provider is allowed and also gives a null image.
    ThemeImageSource::setProvider({});
    EXPECT_TRUE(product().getKnobFooterImage().isNull());
}

// Runs in a child process of its own (see below), where no test has installed a provider before it.
TEST(ThemeImageSourceFirstUseTest, DISABLED_InChildProcess)
{
    // The place where the image source looks on its own when no provider has been set. The test
    // archive is copied there before the first request.
    const auto installed =
        PluginProperties::getInstance().getResourcesFolder().toJuceFile().getChildFile("Brevant.rsc");
    ASSERT_TRUE(installed.getParentDirectory().createDirectory());
    ASSERT_TRUE(File(BREVANT_TEST_ARCHIVE).copyFileTo(installed));

    EXPECT_TRUE(ThemeImageSource::getImage("BackgroundDarkMode.jpg").isValid());
    // Setting an empty provider counts as installing one: the source does not go back to the
    // archive, although the file is still there.
    ThemeImageSource::setProvider({});
    EXPECT_TRUE(ThemeImageSource::getImage("BackgroundDarkMode.jpg").isNull());
}

// The provider is process-wide and other tests of this executable install their own; a fresh process shows
// what a first use sees.
TEST(ThemeImageSourceTest, ServesTheArchiveOfTheSharedDataFolderUntilAProviderIsInstalled)
{
    // Starts this same executable again with a filter for the one disabled test above. The first
    // option is needed because gtest otherwise skips tests whose names start with DISABLED_.
    ChildProcess child;
    const auto self = File::getSpecialLocation(File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE(child.start(StringArray { self, "--gtest_also_run_disabled_tests",
                                          "--gtest_filter=ThemeImageSourceFirstUseTest.DISABLED_InChildProcess" }));
    // Reads until the child closes its output, so the wait after it normally has little left to
    // do. The text is also shown when the exit code is not 0.
    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE(child.waitForProcessToFinish(30000));
    EXPECT_EQ(child.getExitCode(), 0u) << output;
    // With a filter that matches nothing gtest still exits with 0, for example after a renaming.
    // The text "1 test" proves that the test really ran.
    EXPECT_TRUE(output.contains("1 test")) << output;
}

// Counts change messages, but only those sent by the product's own instance.
struct CountingListener : ChangeListener
{
    int calls = 0;
    void changeListenerCallback(ChangeBroadcaster* source) override
    {
        if (source == &BrevantLookAndFeel::getInstance())
            ++calls;
    }
};

TEST_F(LookAndFeelTest, NotifyFalseReachesNoListenerAndTwoChangesInOneTurnGiveOneCallback)
{
    CountingListener a, b;
    product().addChangeListener(&a);
    product().addChangeListener(&b);
    Ferrox::test::pumpFor(20); // drain anything pending from earlier tests

    // Counting starts after the queue has been emptied, so the numbers belong to the calls below.
    a.calls = b.calls = 0;
    product().setThemeMode(1, false);
    // Gives an unwanted message time to arrive; without this the count of 0 would prove nothing.
    Ferrox::test::pumpFor(30);
    EXPECT_EQ(a.calls, 0);
    // The colours change even when nobody is told.
    EXPECT_EQ(product().findColour(PopupMenu::textColourId).getARGB(), 0xff000000u);

    // Both changes come before the message loop runs again. A ChangeBroadcaster merges messages
    // that are still waiting, so each listener hears of them once.
    product().setThemeMode(0, true);
    product().setThemeMode(1, true);
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return a.calls > 0 && b.calls > 0; }));
    // Runs on after the first callback, so that a second one would still be counted.
    Ferrox::test::pumpFor(30);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);

    // The broadcaster outlives these local listeners, so they have to be removed before the test
    // returns.
    product().removeChangeListener(&a);
    product().removeChangeListener(&b);
}

// Two calls must return the same object, not just an equal one; that is how the single parsing
// shows.
TEST_F(LookAndFeelTest, TypefacesAreParsedOnceFromTheEmbeddedFonts)
{
    EXPECT_EQ(getInterRegularTypeface().get(), getInterRegularTypeface().get());
    // The list includes getGilroyBoldTypeface(), which is expected to hand out a face named
    // "Inter" like the others.
    for (const auto& face : { getInterRegularTypeface(), getInterBoldTypeface(), getInterItalicTypeface(),
                              getInterSemiBoldTypeface(), getGilroyBoldTypeface() })
    {
        // An ASSERT, because the next line uses the pointer; a missing font ends the test here.
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), "Inter");
    }
    ASSERT_NE(getAlarmClockTypeface(), nullptr);
    EXPECT_TRUE(getAlarmClockTypeface()->getName().startsWith("DSEG7"));
    EXPECT_EQ(getInterBoldTypeface()->getStyle(), "Bold");
    EXPECT_FLOAT_EQ(makeFont(getInterBoldTypeface(), 18.0f).getHeight(), 18.0f);
    EXPECT_FLOAT_EQ(product().getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ(product().getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_EQ(product().getAlertWindowFont().getTypefacePtr(), getInterBoldTypeface());
}

//======================================================================================================================
TEST(LookAndFeelGeometryTest, PillRadiusIsHalfTheSmallerSideInWholePixels)
{
    // The smaller side decides: 100 x 30 gives 15. With 31 the half is 15.5 and is cut to 15.
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::pillCornerRadius(100, 30), 15.0f);
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::pillCornerRadius(101, 31), 15.0f);
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::pillCornerRadius(10, 10), 5.0f);
}

TEST(LookAndFeelGeometryTest, ComboChevronOfATwentyFourPixelBox)
{
    // The expected points follow from the height of 24. Measured from the right edge they lie at
    // 18, 12 and 6 pixels, and vertically at 0.4 * 24 = 9.6 for the ends and 0.6 * 24 = 14.4 for
    // the tip.
    const auto chevron = BrevantLookAndFeel::comboChevron(100, 24);
    Path::Iterator it(chevron);
    std::vector<Point<float>> points;
    while (it.next())
        points.emplace_back(it.x1, it.y1);
    // Exactly three elements: a start and two lines. Closing the path would add a fourth. The
    // ASSERT protects the indexing below.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].x, 100 - 18.0f);
    EXPECT_FLOAT_EQ(points[1].x, 100 - 12.0f);
    EXPECT_FLOAT_EQ(points[2].x, 100 - 6.0f);
    EXPECT_NEAR(points[0].y, 9.6f, 1e-5);
    EXPECT_NEAR(points[1].y, 14.4f, 1e-5);
    EXPECT_NEAR(points[2].y, 9.6f, 1e-5);
    EXPECT_NEAR(0.075f * 24.0f, 1.8f, 1e-6);
}

// The cross size is the height of a horizontal slider and the width of a vertical one, so 200 x 10
// and 10 x 200 give the same thumb radius of 8. The track is a quarter of it, 5 for 20 and 2.5 for
// 10, but no more than 6: a size of 100 would give 25.
TEST(LookAndFeelGeometryTest, SliderThumbAndTrackFollowTheCrossSize)
{
    Slider slider(Slider::LinearHorizontal, Slider::NoTextBox);
    slider.setSize(200, 20);
    EXPECT_EQ(BrevantLookAndFeel::getInstance().getSliderThumbRadius(slider), 12);
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::linearSliderTrackWidth(20), 5.0f);
    slider.setSize(200, 10);
    EXPECT_EQ(BrevantLookAndFeel::getInstance().getSliderThumbRadius(slider), 8);
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::linearSliderTrackWidth(10), 2.5f);
    slider.setSliderStyle(Slider::LinearVertical);
    slider.setSize(10, 200);
    EXPECT_EQ(BrevantLookAndFeel::getInstance().getSliderThumbRadius(slider), 8);
    EXPECT_FLOAT_EQ(BrevantLookAndFeel::linearSliderTrackWidth(100), 6.0f);
}

// The expected sizes are the smallest of 130, the first argument plus 20 and, with the flag set,
// the second plus 50. So 80 gives 100, 200 with the flag gives 40 + 50 = 90, and 50 gives 70
// either way.
TEST(LookAndFeelGeometryTest, AlertIconSize)
{
    EXPECT_EQ(BrevantLookAndFeel::alertIconSize(200, 40, false), 130);
    EXPECT_EQ(BrevantLookAndFeel::alertIconSize(80, 40, false), 100);
    EXPECT_EQ(BrevantLookAndFeel::alertIconSize(200, 40, true), 90); // three buttons, 40-pixel text area
    EXPECT_EQ(BrevantLookAndFeel::alertIconSize(50, 40, true), 70);
}

TEST(LookAndFeelGeometryTest, WindowButtonsAndUnknownTypes)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const auto& [type, name] :
         { std::pair { DocumentWindow::closeButton, "close" }, std::pair { DocumentWindow::minimiseButton, "minimise" },
           std::pair { DocumentWindow::maximiseButton, "maximise" } })
    {
        // The look and feel returns a new button that the caller owns, so it is put into a
        // unique_ptr at once.
        std::unique_ptr<Button> button(laf.createDocumentWindowButton(type));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getName(), name);
    }
    // Numbers that stand for no known button give null, so a caller has to check the result.
    EXPECT_EQ(laf.createDocumentWindowButton(0), nullptr);
    EXPECT_EQ(laf.createDocumentWindowButton(99), nullptr);
    EXPECT_EQ(laf.getDefaultScrollbarWidth(), 9);
    EXPECT_EQ(laf.getAlertWindowButtonHeight(), 35);
}

TEST(LookAndFeelPaintTest, ButtonTextAndHoverAsPainted)
{
    TextButton button("WWWW");
    button.setSize(120, 30);
    // Lies well inside the pill, away from its round ends and its edge, so a dark pixel found here
    // can only come from the text.
    const auto textArea = Rectangle<int>(30, 8, 60, 14);

    // Enabled: black text on the white pill.
    EXPECT_LT(Ferrox::test::darkestLuminance(Ferrox::test::paintComponent(button), textArea), 40);

    // Disabled: the text fades to alpha 0.2 (about 204 on white); the untoggled fill stays white.
    button.setEnabled(false);
    const auto disabled = Ferrox::test::paintComponent(button);
    EXPECT_GT(Ferrox::test::darkestLuminance(disabled, textArea), 180);
    // The point (60, 4) is above the text area, so it shows the fill alone.
    EXPECT_EQ(disabled.getPixelAt(60, 4).getARGB(), 0xffffffffu);

    // Hovered: the fill disappears, so the background shows through.
    button.setEnabled(true);
    Image hovered(Image::ARGB, 120, 30, true);
    {
        Graphics g(hovered);
        g.fillAll(Colours::red);
        // Draws just the background, with the highlighted flag passed in, so no mouse is needed.
        // The red laid down before must still be there afterwards.
        BrevantLookAndFeel::getInstance().drawButtonBackground(g, button, Colours::white, true, false);
    }
    EXPECT_EQ(hovered.getPixelAt(60, 4).getARGB(), Colours::red.getARGB());
}
} // namespace

namespace
{
TEST(ButtonTextFitTest, AWordWiderThanTheButtonIsMadeSmallerNotCut)
{
    // The effects rack's TAP at the Small editor size (0.75): 14-pixel Inter Bold (the text's smallest height) in
    // the 23 pixels its 31 x 19 button leaves inside the indents.
    const auto font = makeFont(getInterBoldTypeface(), 14.0f);
    // A precondition of the test: if the font were narrower, the word would fit with room to spare
    // and the case would not arise.
    ASSERT_GT(GlyphArrangement::getStringWidth(font, "TAP"), 22.0f) << "under a pixel to spare: the layout cut it";
    const auto fitted = BrevantLookAndFeel::fitWordsWithin(font, "TAP", 23);
    // The word must end up a whole pixel narrower than the 23 available; the 0.01 allows for
    // rounding.
    EXPECT_LE(GlyphArrangement::getStringWidth(fitted, "TAP"), 22.01f);
    // The font may shrink only as far as needed, so a collapse to a tiny size would fail here.
    EXPECT_GT(fitted.getHeight(), 8.0f);

    // Text that fits, and several words that each fit (they may go on two lines), keep the font.
    EXPECT_EQ(BrevantLookAndFeel::fitWordsWithin(font, "TAP", 60).getHeight(), 14.0f);
    // The width limit applies to single words, not to the whole text, because a line break between
    // them can make room.
    EXPECT_EQ(BrevantLookAndFeel::fitWordsWithin(font, "Start Tracing", 60).getHeight(), 14.0f);
    EXPECT_EQ(BrevantLookAndFeel::fitWordsWithin(font, "TAP", 0).getHeight(), 14.0f) << "no room: nothing drawn";
}
} // namespace
