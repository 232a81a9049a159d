/*
 * Draws the interface's widgets and supplies their colours, theme images and fonts. The colour
 * getters choose between a fixed dark and light value; setThemeMode() copies them, with some
 * theme-independent colours, into JUCE's colour ids, which most draw methods read back with
 * findColour(). The image getters build a file name from the theme and fetch it by that name on
 * each call. Static helpers work out shapes and sizes from plain numbers, and the outline code
 * shares a half-pixel inset that keeps one-pixel lines sharp.
 */
#include "editor/BrevantLookAndFeel.h"

#include "editor/BrevantFonts.h"
#include "editor/PopupMenuItemPainter.h"
#include "editor/ThemeImageSource.h"

namespace
{
// One constant pair per getter, created on first use (thread-safe) and never changed.
struct ThemePair
{
    juce::Colour dark, light;
    const juce::Colour& pick(bool lightTheme) const noexcept { return lightTheme ? light : dark; }
};

// The returned reference stays valid for the life of the process, but it names one theme's colour:
// after a theme change, code holding it still has the old colour and must call again.
const juce::Colour& backgroundColour(bool light)
{
    static const ThemePair pair { juce::Colour(22, 22, 22), juce::Colour(182, 182, 182) };
    return pair.pick(light);
}
const juce::Colour& accentColour(bool light)
{
    static const ThemePair pair { juce::Colour(67, 254, 101), juce::Colour(130, 22, 177) };
    return pair.pick(light);
}
const juce::Colour& highlightColour(bool light)
{
    static const ThemePair pair { juce::Colour(111, 101, 123), juce::Colour(175, 157, 196) };
    return pair.pick(light);
}
const juce::Colour& secondaryColour(bool light)
{
    static const ThemePair pair { juce::Colour(149, 149, 149), juce::Colour(107, 107, 107) };
    return pair.pick(light);
}
const juce::Colour& panelColour(bool light)
{
    static const ThemePair pair { juce::Colour(47, 47, 47), juce::Colour(221, 220, 220) };
    return pair.pick(light);
}
const juce::Colour& textColour(bool light)
{
    static const ThemePair pair { juce::Colours::white, juce::Colours::black };
    return pair.pick(light);
}
const juce::Colour& transparentColour(bool light)
{
    // Both are fully transparent and differ in their hidden RGB, which shows once a caller raises
    // the alpha: black for dark, white for light.
    static const ThemePair pair { juce::Colour(0x00000000u), juce::Colour(0x00ffffffu) };
    return pair.pick(light);
}

juce::uint8 alphaByte(float fraction)
{
    // Expects a fraction from 0 to 1, as a larger one would wrap in the cast. 0.88 gives 224 and
    // 0.2 gives 51.
    return static_cast<juce::uint8>(juce::roundToInt(fraction * 255.0f));
}

// Looks at the direct parent alone, so an editor nested deeper inside an alert is drawn in the
// normal rounded style.
bool isInsideAlertWindow(const juce::Component& c)
{
    return dynamic_cast<juce::AlertWindow*>(c.getParentComponent()) != nullptr;
}
} // namespace

BrevantLookAndFeel::BrevantLookAndFeel()
{
    setDefaultSansSerifTypeface(getInterRegularTypeface());
    // Fills the colour ids during construction, so the object can be used for drawing at once.
    setThemeMode(0, true);
}

BrevantLookAndFeel::~BrevantLookAndFeel() = default;

// Can be called again for each theme change: every id below is overwritten, and those given a
// constant simply receive the same value again.
void BrevantLookAndFeel::setThemeMode(int mode, bool notify)
{
    // Stored before the getters below are called, so they run with the new mode in place. Relaxed
    // order makes this one value atomic but does not publish the colours written after it to other
    // threads.
    themeMode.store(mode, std::memory_order_relaxed);
    // The title bar buttons read this entry back as their background in paintButton().
    getCurrentColourScheme().setUIColour(ColourScheme::widgetBackground, juce::Colour(31, 31, 31));

    using namespace juce;
    const Colour black = Colours::black, white = Colours::white;
    const Colour blackAlpha88 = black.withAlpha(alphaByte(0.88f));

    setColour(ResizableWindow::backgroundColourId, black);
    setColour(AlertWindow::textColourId, white);
    // Forced dark in both themes, because the alert text colour above is white in both.
    setColour(AlertWindow::backgroundColourId, getBackgroundColour(true));
    setColour(Label::backgroundColourId, black.withAlpha((uint8)0));
    setColour(ListBox::textColourId, white);
    setColour(ListBox::backgroundColourId, black);
    setColour(TableHeaderComponent::textColourId, getTextColour());
    setColour(TableHeaderComponent::backgroundColourId, getPanelColour());
    setColour(TableHeaderComponent::highlightColourId, getHighlightColour());
    setColour(ComboBox::backgroundColourId, getTransparentColour());
    // Also the outline of buttons: fillAndOutline() looks up this combo box id for them.
    setColour(ComboBox::outlineColourId, Colour(149, 149, 149));
    setColour(ComboBox::textColourId, white);
    setColour(ComboBox::arrowColourId, white);
    setColour(PopupMenu::backgroundColourId, getPanelColour());
    setColour(PopupMenu::highlightedBackgroundColourId, getHighlightColour());
    setColour(PopupMenu::textColourId, getTextColour());
    // Normal and toggled buttons share one fill, with black text on it; drawButtonBackground()
    // makes the pressed state differ by shifting the colour.
    setColour(TextButton::buttonColourId, white);
    setColour(TextButton::buttonOnColourId, white);
    setColour(TextButton::textColourOnId, black);
    setColour(TextButton::textColourOffId, black);
    setColour(TooltipWindow::backgroundColourId, black);
    setColour(TooltipWindow::textColourId, white);
    setColour(TooltipWindow::outlineColourId, black);
    setColour(TextEditor::backgroundColourId, getTransparentColour());
    setColour(TextEditor::highlightColourId, Colour(76, 76, 76));
    setColour(ScrollBar::thumbColourId, getSecondaryColour());
    setColour(Slider::backgroundColourId, white);
    setColour(Slider::trackColourId, white);
    setColour(Slider::thumbColourId, getSliderThumbColour());
    setColour(Slider::textBoxOutlineColourId, black.withAlpha((uint8)0));
    setColour(Slider::textBoxBackgroundColourId, blackAlpha88);
    setColour(Slider::textBoxHighlightColourId, blackAlpha88);
    setColour(Slider::textBoxTextColourId, white);
    setColour(ProgressBar::foregroundColourId, getAccentColour());
    setColour(ProgressBar::backgroundColourId, getTextColour().withAlpha(alphaByte(0.2f)));
    setColour(TreeView::backgroundColourId, black.withAlpha((uint8)0));
    setColour(TreeView::selectedItemBackgroundColourId, getHighlightColour());
    setColour(AlertWindow::outlineColourId, Colour(41, 41, 41));

    // The message is delivered later from the message loop, so listeners run when the whole set of
    // colours is in place.
    if (notify)
        sendChangeMessage();
}

// In this getter and those below, forceDark wins over the theme, for surfaces that stay dark in
// light mode too.
const juce::Colour& BrevantLookAndFeel::getBackgroundColour(bool forceDark) const
{
    return backgroundColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getAccentColour(bool forceDark) const
{
    return accentColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getHighlightColour(bool forceDark) const
{
    return highlightColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getSecondaryColour(bool forceDark) const
{
    return secondaryColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getPanelColour(bool forceDark) const
{
    return panelColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getTextColour(bool forceDark) const
{
    return textColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getTransparentColour(bool forceDark) const
{
    return transparentColour(!forceDark && isLightTheme());
}
const juce::Colour& BrevantLookAndFeel::getBlackColour()
{
    static const juce::Colour colour(0xff000000u);
    return colour;
}
// One fixed colour for both themes, which is why it takes no forceDark argument.
const juce::Colour& BrevantLookAndFeel::getSliderThumbColour()
{
    static const juce::Colour colour(199, 139, 213);
    return colour;
}

//======================================================================================================================
juce::String BrevantLookAndFeel::themeFileName(const juce::String& stem, const juce::String& suffix) const
{
    // The theme word goes between stem and suffix: "Background" with ".jpg" gives
    // "BackgroundLightMode.jpg" or "BackgroundDarkMode.jpg". The image files have to follow this
    // pattern.
    return stem + (isLightTheme() ? "LightMode" : "DarkMode") + suffix;
}

juce::Image BrevantLookAndFeel::themeImage(const juce::String& stem, const juce::String& suffix) const
{
    // No image is kept in this class, so a call after a theme change asks for the other file;
    // components that store the result must fetch it again.
    return ThemeImageSource::getImage(themeFileName(stem, suffix));
}

juce::String BrevantLookAndFeel::sidebarIconWord(SidebarIcon icon)
{
    // Without a default case, compilers can warn when a new icon is not handled. The return after
    // the switch covers values outside the enumeration.
    switch (icon)
    {
        case SidebarIcon::discover:
            return "Discover";
        case SidebarIcon::favorites:
            return "Favorites";
        case SidebarIcon::account:
            return "Account";
        case SidebarIcon::tracer:
            return "Tracer";
        case SidebarIcon::presets:
            return "Presets";
        case SidebarIcon::mixAssistant:
            return "MixAssistant";
        case SidebarIcon::update:
            return "Update";
    }
    return {};
}

juce::Image BrevantLookAndFeel::getAmpCabViewImage() const
{
    return themeImage("Amp&CabView");
}
juce::Image BrevantLookAndFeel::getAmpCabViewNeuralTracerImage() const
{
    // The variant's name is part of the suffix and so follows the theme word:
    // "Amp&CabViewDarkModeNeuralTracer.png".
    return themeImage("Amp&CabView", "NeuralTracer.png");
}
juce::Image BrevantLookAndFeel::getAmpCabViewNeuralTracer2Image() const
{
    return themeImage("Amp&CabView", "NeuralTracer2.png");
}
juce::Image BrevantLookAndFeel::getButtonAmpCabViewSelectorImage() const
{
    return themeImage("ButtonAmpCabViewSelector");
}
juce::Image BrevantLookAndFeel::getBackgroundImage() const
{
    return themeImage("Background", ".jpg");
}
juce::Image BrevantLookAndFeel::getButtonEqViewSelectorImage() const
{
    return themeImage("ButtonEqViewSelector");
}
juce::Image BrevantLookAndFeel::getKnobFooterImage() const
{
    return themeImage("KnobFooter");
}
juce::Image BrevantLookAndFeel::getButtonFxViewSelectorImage() const
{
    return themeImage("ButtonFxViewSelector");
}
juce::Image BrevantLookAndFeel::getButtonMidiImage() const
{
    return themeImage("ButtonMidi");
}
juce::Image BrevantLookAndFeel::getButtonStompsViewSelectorImage() const
{
    return themeImage("ButtonStompsViewSelector");
}
juce::Image BrevantLookAndFeel::getButtonThreeWayToggleImage() const
{
    return themeImage("ButtonThreeWayToggle");
}
juce::Image BrevantLookAndFeel::getKnobTransposeImage() const
{
    return themeImage("KnobTranspose");
}
juce::Image BrevantLookAndFeel::getButtonTunerImage() const
{
    return themeImage("ButtonTuner");
}
juce::Image BrevantLookAndFeel::getSidebarIconOffImage(SidebarIcon icon) const
{
    // The state belongs to the stem and so comes before the theme word: "IconSidebarTracerOff" is
    // followed by "DarkMode" or "LightMode".
    return themeImage("IconSidebar" + sidebarIconWord(icon) + "Off");
}
juce::Image BrevantLookAndFeel::getSidebarIconOnImage(SidebarIcon icon) const
{
    return themeImage("IconSidebar" + sidebarIconWord(icon) + "On");
}

//======================================================================================================================
float BrevantLookAndFeel::pillCornerRadius(int width, int height) noexcept
{
    // Half the shorter side makes the short ends full semicircles. Integer division rounds down
    // first: 100 x 31 gives 15.
    return (float)juce::jmin(width / 2, height / 2);
}

juce::Path BrevantLookAndFeel::comboChevron(int width, int height)
{
    const auto w = (float)width, h = (float)height;
    // The arrow lives in a square as wide as the box is high, at the right end. For 120 x 24 that
    // square starts at 96, and the points are (102, 9.6), (108, 14.4) and (114, 9.6).
    const float left = w - h;
    juce::Path p;
    p.startNewSubPath(left + 0.25f * h, 0.4f * h);
    p.lineTo(left + (float)(height / 2), 0.6f * h);
    p.lineTo(left + 0.75f * h, 0.4f * h);
    return p;
}

int BrevantLookAndFeel::alertIconSize(int boundsHeight, int textAreaHeight, bool extraComponentsOrManyButtons) noexcept
{
    // Grows with the box up to 130. A crowded alert is also limited by its text: bounds 200 high
    // give 130, but with a text area 60 high and extra components the result is 110.
    int size = juce::jmin(130, boundsHeight + 20);
    if (extraComponentsOrManyButtons)
        size = juce::jmin(size, textAreaHeight + 50);
    return size;
}

juce::Path BrevantLookAndFeel::connectedButtonPath(juce::Rectangle<float> b, float corner, bool connectedLeft,
                                                   bool connectedRight)
{
    juce::Path path;
    // The four flags are top left, top right, bottom left and bottom right. A connected side gets
    // square corners, so neighbouring buttons meet without a gap.
    path.addRoundedRectangle(b.getX(), b.getY(), b.getWidth(), b.getHeight(), corner, corner, !connectedLeft,
                             !connectedRight, !connectedLeft, !connectedRight);
    return path;
}

namespace
{
juce::Rectangle<float> reducedByHalf(const juce::Component& c)
{
    auto b = c.getLocalBounds().toFloat();
    // A 1 px stroke is centred on its path, so the half-pixel inset makes it cover whole pixels:
    // 100 x 30 becomes 99 x 29 at (0.5, 0.5). The limit at 0 keeps a component without size from
    // giving a negative rectangle.
    return { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax(0.0f, b.getWidth() - 1.0f),
             juce::jmax(0.0f, b.getHeight() - 1.0f) };
}

void fillAndOutline(juce::Graphics& g, juce::Button& button, juce::Colour fill, float corner)
{
    const auto bounds = reducedByHalf(button);
    const auto outline = button.findColour(juce::ComboBox::outlineColourId);
    // The rounded rectangle calls in the other branch curve all four corners, so a connected
    // button needs a path of its own.
    if (button.isConnectedOnLeft() || button.isConnectedOnRight())
    {
        const auto path = BrevantLookAndFeel::connectedButtonPath(bounds, corner, button.isConnectedOnLeft(),
                                                                  button.isConnectedOnRight());
        g.setColour(fill);
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.setColour(fill);
        g.fillRoundedRectangle(bounds, corner);
        g.setColour(outline);
        g.drawRoundedRectangle(bounds, corner, 1.0f);
    }
}
} // namespace

// Measures single words and not the whole text, because lines can break between words but a word
// wider than the line would be cut or squeezed.
juce::Font BrevantLookAndFeel::fitWordsWithin(const juce::Font& font, const juce::String& text, int width)
{
    float widestWord = 0.0f;
    for (const auto& word : juce::StringArray::fromTokens(text, false))
        widestWord = juce::jmax(widestWord, juce::GlyphArrangement::getStringWidth(font, word));
    // A pixel of room under the exact width: the fitted layout rounds glyph positions.
    const float room = (float)width - 1.0f;
    // At width 81 the room is 80, so a widest word of 100 px turns a 20 px font into a 16 px one.
    // Without room, or with no words, the font comes back unchanged.
    return room > 0.0f && widestWord > room ? font.withHeight(font.getHeight() * room / widestWord) : font;
}

void BrevantLookAndFeel::drawButtonTextLayout(juce::Graphics& g, juce::TextButton& button, const juce::Font& font,
                                              int horizontalIndentBeforeLimit, int maximumLines)
{
    // Buttons of ordinary height get 4 px above and below; a 10 px high one gets 3, so that some
    // height is left for the text.
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const int fontTerm = juce::roundToInt(font.getHeight() * 0.6f);
    // The smaller indent wins. A 100 x 30 button with a 14 px font has a font term of 8 and, from
    // drawButtonText(), a limit of 7, which leaves 86 px for the text.
    const int indent = juce::jmin(fontTerm, horizontalIndentBeforeLimit);
    const int textWidth = button.getWidth() - 2 * indent;
    // The draw call below has a minimum scale of 1, which forbids squeezing glyphs, so a word that
    // is too wide has to be dealt with here by a smaller font.
    g.setFont(fitWordsWithin(font, button.getButtonText(), textWidth));
    if (textWidth > 0)
        g.drawFittedText(button.getButtonText(), indent, yIndent, textWidth, button.getHeight() - 2 * yIndent,
                         juce::Justification::centred, maximumLines, 1.0f);
}

int BrevantLookAndFeel::getDefaultScrollbarWidth()
{
    return 9;
}

void BrevantLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    juce::Colour fill;
    // Pressed and toggled are tested before hover, so they keep their fill under the mouse.
    // Pressing moves the fill towards a contrasting colour by 0.2; toggling alone leaves it
    // unshifted.
    if (down || button.getToggleState())
        fill = button.findColour(juce::TextButton::buttonColourId)
                   .overlaidWith(button.findColour(juce::TextButton::buttonOnColourId)
                                     .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.2f)
                                     .contrasting(down ? 0.2f : 0.0f));
    else if (highlighted)
        fill = juce::Colours::transparentBlack;
    else
        fill = button.findColour(juce::TextButton::buttonColourId);

    fillAndOutline(g, button, fill, pillCornerRadius(button.getWidth(), button.getHeight()));
}

void BrevantLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    // The text takes 40 percent of the button height but at least 14 px, a minimum that applies to
    // buttons less than 35 px high.
    auto font = makeFont(getInterBoldTypeface(), juce::jmax(0.4f * (float)button.getHeight(), 14.0f));
    font.setStyleFlags(juce::Font::plain);

    if (highlighted && !down)
        g.setColour(button.findColour(juce::TextButton::buttonColourId));
    else
        g.setColour(button
                        .findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                        .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.2f));

    const int cornerSize = juce::jmin(button.getWidth(), button.getHeight()) / 2;
    drawButtonTextLayout(g, button, font, cornerSize / 2, 2);
}

void BrevantLookAndFeel::drawDrawableButton(juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    const bool toggleState = button.getToggleState();
    g.fillAll(button.findColour(toggleState ? juce::DrawableButton::backgroundOnColourId
                                            : juce::DrawableButton::backgroundColourId));
    // A caption strip is reserved for one style alone. It takes a quarter of the height, 10 px of
    // 40, and stops growing at 16 px; 0 means that no caption is drawn.
    const int textH = button.getStyle() == juce::DrawableButton::ImageAboveTextLabel
                          ? juce::jmin(16, button.proportionOfHeight(0.25f))
                          : 0;
    if (textH > 0)
    {
        g.setFont((float)textH);
        g.setColour(
            button.findColour(toggleState ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId)
                .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.2f));
        g.drawFittedText(button.getButtonText(), 2, button.getHeight() - textH - 1, button.getWidth() - 4, textH,
                         juce::Justification::centred, 1);
    }
}

void BrevantLookAndFeel::drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                         juce::ImageButton& button)
{
    // The fifth of the opacity marks a disabled button, the same factor as for disabled button
    // text.
    if (!button.isEnabled())
        imageOpacity *= 0.2f;
    const auto overlayAlpha = overlayColour.getFloatAlpha();
    if (image == nullptr)
        return;
    // An opaque overlay would cover the picture completely in the second pass, so drawing the
    // picture first would be wasted.
    if (!overlayColour.isOpaque())
    {
        g.setOpacity(imageOpacity);
        g.drawImage(*image, imageX, imageY, imageW, imageH, 0, 0, image->getWidth(), image->getHeight(), false);
    }
    if (overlayAlpha > 0.0f)
    {
        g.setColour(overlayColour);
        // The final true makes JUCE use the image's alpha as a mask for the current colour, so the
        // tint follows the picture's shape and not its rectangle.
        g.drawImage(*image, imageX, imageY, imageW, imageH, 0, 0, image->getWidth(), image->getHeight(), true);
    }
}

void BrevantLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // An editor placed in an alert is a flat field with a line along its last pixel row. That line
    // is drawn here, together with the background.
    if (isInsideAlertWindow(editor))
    {
        g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
        g.fillRect(0, 0, width, height);
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
        g.drawHorizontalLine(height - 1, 0.0f, (float)width);
        return;
    }
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 4.0f);
}

void BrevantLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // Alert editors already have their bottom line from fillTextEditorBackground(), and a frame
    // would be added on top of it. Disabled editors get no outline at all.
    if (isInsideAlertWindow(editor) || !editor.isEnabled())
        return;
    // The true argument also counts focus held by a child component. A read-only editor keeps the
    // normal outline, as it takes no typing.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(
        editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(reducedByHalf(editor), 4.0f, 1.0f);
}

//======================================================================================================================
namespace
{
// Builds the symbol and its character as one path. Types other than warning and info get "?", so
// the caller has to rule out the type without an icon first.
juce::Path alertIconPath(juce::MessageBoxIconType type, juce::Rectangle<int> iconRect, float iconSize)
{
    juce::Path icon;
    juce::juce_wchar character = 0;
    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        const auto r = iconRect.toFloat();
        icon.addTriangle(r.getX() + r.getWidth() * 0.5f, r.getY(), r.getRight(), r.getBottom(), r.getX(),
                         r.getBottom());
        // Has to happen before the character is added, or the corners of the "!" would be rounded
        // too.
        icon = icon.createPathWithRoundedCorners(5.0f);
        character = '!';
    }
    else
    {
        icon.addEllipse(iconRect.toFloat());
        character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
    }
    juce::GlyphArrangement ga;
    ga.addFittedText(juce::FontOptions(iconSize * 0.9f, juce::Font::bold), juce::String::charToString(character),
                     (float)iconRect.getX(), (float)iconRect.getY(), (float)iconRect.getWidth(),
                     (float)iconRect.getHeight(), juce::Justification::centred, 1);
    ga.createPath(icon);
    // With even-odd filling the character, which lies inside the outer shape, becomes a hole, so
    // the alert's background shows through it without a second colour.
    icon.setUsingNonZeroWinding(false);
    return icon;
}

bool alertHasIcon(juce::AlertWindow& alert)
{
    return alert.getAlertType() != juce::MessageBoxIconType::NoIcon;
}
} // namespace

void BrevantLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // The 2 px stroke is centred on the window's edge, so its outer half is clipped. The fill
    // below starts 1 px in and leaves the inner half visible as a 1 px border.
    g.drawRoundedRectangle(alert.getLocalBounds().toFloat(), 8.0f, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced(1);
    g.reduceClipRegion(bounds);
    g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds.toFloat(), 8.0f);

    // Extra components or more than two buttons count as crowded and tie the icon size to the text
    // height.
    const int iconSize = alertIconSize(bounds.getHeight(), textArea.getHeight(),
                                       alert.containsAnyExtraComponents() || alert.getNumButtons() > 2);
    int iconWidth = 0;
    if (alertHasIcon(alert))
    {
        // The negative divisor moves the icon up and left by a tenth of its size: 130 gives -13,
        // so it spans -13 to 117 and the clip region set above cuts off the part outside.
        const juce::Rectangle<int> iconRect(iconSize / -10, iconSize / -10, iconSize, iconSize);
        // Just a little brighter than the background, so the large icon stays readable as a
        // backdrop where text crosses it.
        g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId).brighter(0.1f));
        g.fillPath(alertIconPath(alert.getAlertType(), iconRect, (float)iconSize));
        // The text starts 80 px in, less than the 117 px that a full-size icon reaches, so the two
        // can overlap.
        iconWidth = 80;
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    textLayout.draw(g, juce::Rectangle<int>(bounds.getX() + iconWidth, 30, bounds.getWidth(),
                                            bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                           .toFloat());
}

int BrevantLookAndFeel::getAlertWindowButtonHeight()
{
    // drawAlertBox() subtracts this height from the text area as well, so a change here moves
    // both.
    return 35;
}
juce::Font BrevantLookAndFeel::getAlertWindowTitleFont()
{
    return makeFont(getInterBoldTypeface(), 18.0f);
}
juce::Font BrevantLookAndFeel::getAlertWindowMessageFont()
{
    return makeFont(getInterRegularTypeface(), 16.0f);
}
juce::Font BrevantLookAndFeel::getAlertWindowFont()
{
    return makeFont(getInterBoldTypeface(), 14.0f);
}

//======================================================================================================================
void BrevantLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // The item's own arguments go through unchanged; this class adds itself and the options that
    // select the row chevron for sub-menus.
    PopupMenuItemPainter::paint(*this, { true, PopupMenuItemPainter::SubMenuMark::rowChevron }, g, area, isSeparator,
                                isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon,
                                textColourToUse);
}

void BrevantLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 4.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(0.5f, 0.5f, (float)juce::jmax(0, width - 1), (float)juce::jmax(0, height - 1), 4.0f, 1.0f);
    // withAlpha() replaces the colour's own alpha, so a transparency set on the arrow colour has
    // no effect here.
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    // The line thickness follows the height, 1.8 px for a box 24 px high, so the arrow keeps its
    // look at other sizes.
    g.strokePath(comboChevron(width, height), juce::PathStrokeType(0.075f * (float)height));
}

void BrevantLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // A box 24 px high gets a 14.4 px font; from about 27 px on the font stays at 16.
    auto font = makeFont(getInterRegularTypeface(), juce::jmin(0.6f * (float)box.getHeight(), 16.0f));
    font.setStyleFlags(juce::Font::plain);
    // The label covers the whole box except a 1 px edge, the arrow's square included, so the text
    // is centred on the box and not on the space beside the arrow.
    label.setBounds(1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    label.setMinimumHorizontalScale(1.0f);
}

void BrevantLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.setColour(label.findColour(juce::Label::backgroundColourId));
    g.fillRoundedRectangle(label.getLocalBounds().toFloat(), 4.0f);

    // During editing the text editor shows the text, so drawing it here too would double it.
    // Besides drawing, the branches leave behind the colour used for the outline at the end.
    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.2f;
        const auto font = getLabelFont(label);
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        g.setFont(font);
        const auto textArea = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // Allows as many lines as fit in full, and at least one: an area 50 px high with a 16 px
        // font gives 3.
        g.drawFittedText(label.getText(), textArea, label.getJustificationType(),
                         juce::jmax(1, (int)((float)textArea.getHeight() / font.getHeight())),
                         label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    // Uses the colour set last. For a disabled label that is being edited neither branch sets one,
    // so the outline takes the background colour.
    g.drawRoundedRectangle(reducedByHalf(label), 4.0f, 1.0f);
}

void BrevantLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider)
{
    // Bars and sliders with two or three thumbs go to the JUCE drawing, because the code below
    // knows one thumb and one filled stretch.
    if (slider.isBar() || slider.isTwoValue() || slider.isThreeValue())
    {
        LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    const bool horizontal = slider.isHorizontal();
    const float trackWidth = linearSliderTrackWidth(horizontal ? height : width);
    // The start is the low end of the range: the left for a horizontal slider, the bottom for a
    // vertical one, as y grows downwards.
    const juce::Point<float> start = horizontal
                                         ? juce::Point<float>((float)x, (float)y + 0.5f * (float)height)
                                         : juce::Point<float>((float)x + 0.5f * (float)width, (float)(y + height));
    const juce::Point<float> end =
        horizontal ? juce::Point<float>((float)(x + width), start.y) : juce::Point<float>(start.x, (float)y);
    const juce::PathStrokeType stroke(trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.startNewSubPath(start);
    background.lineTo(end);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.strokePath(background, stroke);

    // sliderPos is already a pixel coordinate along the track, so it is used without any scaling.
    const juce::Point<float> thumb = horizontal ? juce::Point<float>(sliderPos, (float)y + 0.5f * (float)height)
                                                : juce::Point<float>((float)x + 0.5f * (float)width, sliderPos);
    juce::Path value;
    value.startNewSubPath(start);
    // The filled part is drawn over the full track with the same stroke, from the low end to the
    // thumb, and so covers it exactly there.
    value.lineTo(thumb);
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.strokePath(value, stroke);

    const auto t = (float)getSliderThumbRadius(slider);
    // The value serves as the full width of the ellipse: 12 gives a thumb 12 px across, with an
    // outline of 1.2 px.
    const auto thumbRect = juce::Rectangle<float>(t, t).withCentre(thumb);
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillEllipse(thumbRect);
    g.setColour(getBlackColour());
    g.drawEllipse(thumbRect, 0.1f * t);
}

int BrevantLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    // Measured across the track and cut to a whole number: 10 px gives 8, and from 15 px on the
    // result stays at 12.
    return juce::jmin(12, (int)((float)(slider.isHorizontal() ? slider.getHeight() : slider.getWidth()) * 0.85f));
}

//======================================================================================================================
bool makeDocumentWindowButtonShapes(int buttonType, juce::String& name, juce::Path& normal, juce::Path& toggled)
{
    // The thickness is relative to shapes drawn in a unit square. paintButton() scales a shape to
    // fit, so its proportions matter and its units do not.
    constexpr float thickness = 0.15f;
    // Emptied first because the line segments below are added to whatever a path already holds.
    // For an unknown type the name is left untouched and the result is false.
    normal.clear();
    toggled.clear();
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        name = "close";
        normal.addLineSegment({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
        normal.addLineSegment({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
        toggled = normal;
        return true;
    }
    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        name = "minimise";
        normal.addLineSegment({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        toggled = normal;
        return true;
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        name = "maximise";
        normal.addLineSegment({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
        normal.addLineSegment({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        // The toggled picture is two overlapping windows: an open line for the one behind and a
        // rectangle from 45 to 145 for the one in front.
        juce::Path open;
        open.startNewSubPath(45.0f, 100.0f);
        open.lineTo(0.0f, 100.0f);
        open.lineTo(0.0f, 0.0f);
        open.lineTo(100.0f, 0.0f);
        open.lineTo(100.0f, 45.0f);
        open.addRectangle(45.0f, 45.0f, 100.0f, 100.0f);
        // The button fills its shapes and does not stroke them, so the outline is turned into a
        // fillable path here. Coordinates up to 145 are fine next to the unit-sized shapes, as
        // both are scaled to fit.
        juce::PathStrokeType(30.0f).createStrokedPath(toggled, open);
        return true;
    }
    return false;
}

juce::Button* BrevantLookAndFeel::createDocumentWindowButton(int buttonType)
{
    juce::String name;
    juce::Path normal, toggled;
    // A null result means that there is no button for this type.
    if (!makeDocumentWindowButtonShapes(buttonType, name, normal, toggled))
        return nullptr;
    // Handed over as a raw pointer: JUCE's document window takes ownership of the button it asks
    // for.
    return new BrevantLookAndFeelDocumentWindowButton(name, juce::Colours::white, normal, toggled);
}

BrevantLookAndFeelDocumentWindowButton::BrevantLookAndFeelDocumentWindowButton(const juce::String& name, juce::Colour c,
                                                                               juce::Path normal, juce::Path toggled)
    : juce::Button(name)
    , colour(c)
    , normalShape(std::move(normal))
    , toggledShape(std::move(toggled))
{
}

void BrevantLookAndFeelDocumentWindowButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // This grey is the fallback for a button outside a resizable window, or in one whose look is
    // not derived from LookAndFeel_V4.
    auto background = juce::Colour(0xff808080u);
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*>(&window->getLookAndFeel()))
            background = v4->getCurrentColourScheme().getUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    g.fillAll(background);

    g.setColour(!isEnabled() || down ? colour.withAlpha(0.6f) : colour);
    // Hovering swaps the colours: the button is filled with the symbol's colour, and the symbol is
    // then drawn in the background colour.
    if (highlighted)
    {
        g.fillAll();
        g.setColour(background);
    }
    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto side = (float)getHeight();
    // The symbol is fitted into a centred square as high as the button, so a wide button does not
    // stretch it. At 30 px the inset is 9 on each side, which leaves 12 px.
    const auto square = juce::Rectangle<float>(side, side).withCentre(getLocalBounds().toFloat().getCentre());
    g.fillPath(shape, shape.getTransformToScaleToFit(square.reduced(side * 0.3f), true));
}

//======================================================================================================================
void BrevantLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> bounds(width, height);
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRect(bounds);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRect(bounds.toFloat().reduced(0.5f), 1.0f);

    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, juce::Font(juce::FontOptions(13.0f, juce::Font::bold)),
             findColour(juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    // Wraps at 400 px into lines of similar length, so a long tip does not end in one short word.
    layout.createLayoutWithBalancedLineLengths(s, 400.0f);
    layout.draw(g, bounds.toFloat());
}

void BrevantLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                               const juce::String& columnName, int, int width, int height,
                                               bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const auto highlight = header.findColour(juce::TableHeaderComponent::highlightColourId);
    // The pressed state is tested first, since the mouse is normally over the column while it is
    // pressed.
    if (isMouseDown)
        g.fillAll(highlight);
    else if (isMouseOver)
        g.fillAll(highlight.withMultipliedAlpha(0.625f));

    // Keeps 4 px free on each side; the limit at 0 covers columns narrower than 8 px.
    juce::Rectangle<int> area(4, 0, juce::jmax(0, width - 8), height);
    g.setColour(header.findColour(juce::TableHeaderComponent::textColourId));
    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        juce::Path sortArrow;
        // y grows downwards, so the tip at -0.8 points up for a forward sort and the one at 0.8
        // points down for a backward sort.
        sortArrow.addTriangle(0.0f, 0.0f, 0.5f,
                              (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f, 1.0f,
                              0.0f);
        // Taking the strip out of the area keeps the title from running under the arrow. A header
        // 24 px high gives a 12 px strip, reduced to 8 x 20, in which the arrow keeps its
        // proportions.
        const auto strip = area.removeFromRight(juce::jmin(area.getWidth(), height / 2)).reduced(2).toFloat();
        g.fillPath(sortArrow, sortArrow.getTransformToScaleToFit(strip, true));
    }
    g.setFont(makeFont(getInterBoldTypeface(), (float)height * 0.75f));
    g.drawFittedText(columnName, area, juce::Justification::centredLeft, 1, 1.0f);
}

void BrevantLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image& cachedImage)
{
    // Blurring a shadow is costly, so it is drawn once into the caller's image and reused while
    // that image stays valid. The caller has to reset the image when the box changes shape.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g2(cachedImage);
        juce::DropShadow(juce::Colours::black.withAlpha(0.7f), 8, { 0, 2 }).drawForPath(g2, path);
    }
    // Sets full opacity for the image drawn next; its colour plays no part, because the image is
    // not used as a mask.
    g.setColour(juce::Colours::black);
    g.drawImageAt(cachedImage, 0, 0);
    // The body is slightly transparent, so it is drawn after the shadow, and the outline goes last
    // to stay on top. Both colours are fixed and do not follow the theme.
    g.setColour(juce::Colour(22, 22, 22).withAlpha(0.8f));
    g.fillPath(path);
    g.setColour(juce::Colour(149, 149, 149).withAlpha(0.8f));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}
