/*
 * Paints dialogs, alerts, popups and their controls in a dark style by overriding JUCE's
 * look-and-feel hooks. The constructor loads the palette into the colour table; the drawing
 * methods then look up many colours by id, through the component being painted where there is one,
 * so a component can override a single id for itself. Some colours, such as button hover text and
 * the alert icon, come straight from the palette functions and ignore such overrides. Button fill
 * and button text are drawn by two separate methods that each work out the hover, pressed and
 * inverted state, so a change to one needs the matching change in the other. Where a shape is not
 * handled here, as with bar sliders or progress bars that are not square, the work goes to
 * LookAndFeel_V4.
 */
#include "editor/DialogLookAndFeel.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/PopupMenuItemPainter.h"

// The palette functions return references to function-local statics, which are built once on first
// use (thread-safe in C++) and stay valid until the process shuts down.
const juce::Colour& getDialogPanelColour()
{
    static const juce::Colour colour(0xff272727u);
    return colour;
}
const juce::Colour& getDialogHighlightColour()
{
    static const juce::Colour colour(0xffffffffu);
    return colour;
}
const juce::Colour& getDialogOutlineColour()
{
    static const juce::Colour colour(0xff959595u);
    return colour;
}
const juce::Colour& getDialogTextColour()
{
    static const juce::Colour colour(0xffffffffu);
    return colour;
}
float getPopupCornerRadius() noexcept
{
    return 4.0f;
}

namespace
{
/** A component property, only when it holds a double (an integer is ignored). */
std::optional<double> doubleProperty(const juce::Component& c, const juce::Identifier& name)
{
    // getVarPointer gives null when the property was never set, so that test has to come before
    // isDouble.
    const auto* value = c.getProperties().getVarPointer(name);
    if (value == nullptr || !value->isDouble())
        return std::nullopt;
    return static_cast<double>(*value);
}

// Insets a rectangle so that a 1-pixel stroke centred on its edge lands on whole pixels inside the
// component. A 100 x 20 box at the origin becomes (0.5, 0.5, 99, 19), and the stroke then covers 0
// to 100 across. The clamp keeps an empty rectangle at size 0 rather than -1.
juce::Rectangle<float> reducedByHalf(juce::Rectangle<int> r)
{
    return { (float)r.getX() + 0.5f, (float)r.getY() + 0.5f, (float)juce::jmax(0, r.getWidth() - 1),
             (float)juce::jmax(0, r.getHeight() - 1) };
}
} // namespace

DialogLookAndFeelBase::DialogLookAndFeelBase()
{
    using namespace juce;
    setDefaultSansSerifTypeface(getInterRegularTypeface());
    // This edits the scheme in place and does not reload the colour ids from it. It therefore
    // reaches code that reads the scheme itself, such as
    // DialogLookAndFeelDocumentWindowButton::paintButton, and leaves the ids set below alone.
    getCurrentColourScheme().setUIColour(ColourScheme::widgetBackground, Colour(0xff000000u));

    const auto& panel = getDialogPanelColour();
    const auto& highlight = getDialogHighlightColour();
    const auto& outline = getDialogOutlineColour();
    const auto& text = getDialogTextColour();
    // The progress bar colours at the end are taken from this instance once, during construction.
    // A later change to its colours does not reach an object that already exists.
    auto& product = BrevantLookAndFeel::getInstance();

    setColour(ResizableWindow::backgroundColourId, panel);
    setColour(ResizableWindow::backgroundColourId, panel);
    setColour(AlertWindow::textColourId, text);
    setColour(AlertWindow::backgroundColourId, panel);
    setColour(AlertWindow::outlineColourId, panel.darker(0.2f));
    setColour(Label::backgroundColourId, Colour(0x00000000u));
    setColour(Label::textColourId, text);
    setColour(ListBox::backgroundColourId, panel.brighter(0.04f));
    setColour(ListBox::textColourId, text);
    setColour(ComboBox::outlineColourId, outline);
    setColour(ComboBox::backgroundColourId, panel.brighter(0.04f));
    // Three-quarters white over the slightly brightened panel: a channel of 39 rises to about 47,
    // then to about 203, a light grey. drawComboBox uses it as the hover fill.
    setColour(ComboBox::buttonColourId, panel.brighter(0.04f).overlaidWith(highlight.withAlpha(0.75f)));
    setColour(ComboBox::textColourId, text);
    setColour(ComboBox::arrowColourId, text.withAlpha(0.5f));
    setColour(PopupMenu::backgroundColourId, panel.brighter(0.05f));
    // Reads back the combo button colour, so it has to come after that colour is set above;
    // earlier, it would pick up the LookAndFeel_V4 default. Darkening by 0.75 divides each channel
    // by 1.75, so about 203 becomes about 116.
    setColour(PopupMenu::highlightedBackgroundColourId, findColour(ComboBox::buttonColourId).darker(0.75f));
    setColour(PopupMenu::textColourId, text);
    setColour(PopupMenu::headerTextColourId, text.withAlpha(0.5f));
    setColour(CaretComponent::caretColourId, highlight);
    setColour(TextButton::buttonColourId, Colour(0xffffffffu));
    setColour(TextButton::buttonOnColourId, Colour(0xffffffffu));
    // Both text colours are the dark panel colour because both button fills above are white.
    // Changing a fill without its text colour can make the label unreadable.
    setColour(TextButton::textColourOnId, panel);
    setColour(TextButton::textColourOffId, panel);
    setColour(ToggleButton::textColourId, text);
    setColour(ToggleButton::tickColourId, text);
    setColour(ToggleButton::tickDisabledColourId, text.withAlpha(0.5f));
    setColour(Slider::backgroundColourId, outline);
    setColour(Slider::trackColourId, outline);
    setColour(Slider::thumbColourId, highlight);
    setColour(Slider::textBoxOutlineColourId, outline);
    setColour(Slider::textBoxBackgroundColourId, panel);
    setColour(Slider::textBoxHighlightColourId, highlight);
    setColour(Slider::textBoxTextColourId, text);
    setColour(TooltipWindow::backgroundColourId, panel.darker(0.1f));
    setColour(TooltipWindow::textColourId, text);
    setColour(TooltipWindow::outlineColourId, panel.darker(0.2f));
    setColour(TextEditor::backgroundColourId, panel.darker(0.04f));
    setColour(TextEditor::highlightColourId, outline);
    setColour(TextEditor::focusedOutlineColourId, highlight);
    setColour(TextEditor::textColourId, text);
    setColour(TextEditor::highlightedTextColourId, text);
    setColour(ScrollBar::thumbColourId, outline);
    setColour(ProgressBar::foregroundColourId, product.getAccentColour(true));
    setColour(ProgressBar::backgroundColourId, product.getTextColour(true).withAlpha(0.2f));
}

// Maps JUCE's default sans-serif name to the Inter faces. Bold is tested first, so a bold italic
// font gets Inter Bold. Fonts with another name fall through to JUCE's own lookup. JUCE resolves
// fonts by name through the default look-and-feel, so this override matters while this object is
// that default; fonts built with makeFont name their typeface directly.
juce::Typeface::Ptr DialogLookAndFeelBase::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        if (font.isBold())
            return getInterBoldTypeface();
        if (font.isItalic())
            return getInterItalicTypeface();
        return getInterRegularTypeface();
    }
    return juce::LookAndFeel::getTypefaceForFont(font);
}

// A missing or non-double property counts as 0, which leaves the panel colour unchanged. With 0.5,
// a channel of 39 becomes 255 - (255 - 39) / 1.5 = 111. The value must not be negative, since
// brighter expects an amount of 0 or more.
juce::Colour DialogLookAndFeelBase::buttonBaseColour(const juce::Component& button)
{
    const auto amount = doubleProperty(button, "MouseOverColorBrightness").value_or(0.0);
    return getDialogPanelColour().brighter((float)amount);
}

// Chooses one fill, then draws it with a 1-pixel outline. Pressed or toggled wins over hover, and
// hover wins over resting. The colour JUCE passes in is ignored; the fill is looked up from the
// button by id instead.
void DialogLookAndFeelBase::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool isMouseOver, bool isButtonDown)
{
    const auto base = buttonBaseColour(button);
    const auto buttonColour = button.findColour(juce::TextButton::buttonColourId);
    const float enabledFactor = button.isEnabled() ? 1.0f : 0.5f;
    // The two modes swap the same pair of colours: normally the button rests in its own colour and
    // turns dark under the mouse, and inverted it does the opposite.
    const auto resting = invertButtonColours ? base : buttonColour;
    const auto hover = invertButtonColours ? buttonColour : base;

    juce::Colour colour;
    // With factor 0 the darker and contrasting calls change nothing, so a toggled button that is
    // not held down keeps the plain overlay. For a normal enabled button in the default white,
    // toggled stays white, and holding it down mixes in 20% black for a grey of about 204.
    if (isButtonDown || button.getToggleState())
        colour = invertButtonColours
                     ? base.overlaidWith(base.withMultipliedAlpha(enabledFactor).darker(isButtonDown ? 0.2f : 0.0f))
                     : buttonColour.overlaidWith(button.findColour(juce::TextButton::buttonOnColourId)
                                                     .withMultipliedAlpha(enabledFactor)
                                                     .contrasting(isButtonDown ? 0.2f : 0.0f));
    else if (isMouseOver)
        colour = hover;
    else
        colour = resting;

    // The half-pixel inset keeps the 1-pixel outline, which is centred on this rectangle's edge,
    // within the button.
    auto bounds = button.getLocalBounds().toFloat().reduced(0.5f);
    // Half the button's smaller side (a 10 x 10 button has corner 5), not of the inset rectangle.
    const float corner = (float) juce::jmin(button.getWidth(), button.getHeight()) / 2.0f;
    // Buttons share the combo box outline id, so recolouring combo outlines in this look-and-feel
    // also recolours button outlines.
    const auto outline = button.findColour(juce::ComboBox::outlineColourId);
    // Joins to the left or right switch to a path built for that side. Joins above or below are
    // not checked, so such buttons keep all four round corners.
    if (button.isConnectedOnLeft() || button.isConnectedOnRight())
    {
        const auto path = BrevantLookAndFeel::connectedButtonPath(bounds, corner, button.isConnectedOnLeft(),
                                                                  button.isConnectedOnRight());
        g.setColour(colour);
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.setColour(colour);
        g.fillRoundedRectangle(bounds, corner);
        g.setColour(outline);
        g.drawRoundedRectangle(bounds, corner, 1.0f);
    }
}

// With the property set, the size scales freely with the button: height 30 and value 0.8 give
// 14.4. Without it the size is capped at 14, so height 30 gives 14 (not 18) and height 20 gives
// 12.
juce::Font DialogLookAndFeelBase::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    if (const auto p = doubleProperty(button, "TextButtonFontProportion"))
        return makeFont(getInterBoldTypeface(), (float)buttonHeight * (float)*p * 0.6f);
    return makeFont(getInterBoldTypeface(), juce::jmin((float)buttonHeight * 0.6f, 14.0f));
}

void DialogLookAndFeelBase::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isMouseOver,
                                           bool isButtonDown)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    // On a button that is not toggled, hover swaps the fill in drawButtonBackground, so the text
    // swaps too: white on the dark base, or panel-dark on the button colour when inverted. Holding
    // the button down ends the hover case, because the fill then returns to the resting side of
    // the pair.
    if (isMouseOver && !isButtonDown)
        g.setColour(invertButtonColours ? getDialogPanelColour() : getDialogTextColour());
    else if (invertButtonColours)
        g.setColour(juce::Colours::white);
    else
        g.setColour(button
                        .findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                        .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));

    // Margins shrink with the button. For a 100 x 30 button and a font height of 14, the vertical
    // indent is min(4, 9) = 4 and the side indent is min(30 / 4, 8) = 7, which leaves 86 pixels
    // for up to two lines.
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const int sideIndent = juce::jmin(juce::jmin(button.getWidth(), button.getHeight()) / 4, fontHeight);
    const int textWidth = button.getWidth() - 2 * sideIndent;
    // The side indent is at most a quarter of the smaller side, so at least half the width remains
    // and this test fails just for a button of zero width.
    if (textWidth > 0)
        g.drawFittedText(button.getButtonText(), sideIndent, yIndent, textWidth, button.getHeight() - 2 * yIndent,
                         juce::Justification::centred, 2);
}

void DialogLookAndFeelBase::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Editors placed directly in an AlertWindow get no outline, and neither do disabled ones.
    if (dynamic_cast<juce::AlertWindow*>(editor.getParentComponent()) != nullptr || !editor.isEnabled())
        return;
    // A read-only editor can hold the focus, for example to let text be copied, yet keeps the
    // normal outline colour.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(
        editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 4.0f, 1.0f);
}

juce::AlertWindow* DialogLookAndFeelBase::createAlertWindow(const juce::String& title, const juce::String& message,
                                                            const juce::String& button1, const juce::String& button2,
                                                            const juce::String& button3,
                                                            juce::MessageBoxIconType iconType, int numButtons,
                                                            juce::Component* associatedComponent)
{
    auto* window = LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, iconType, numButtons,
                                                     associatedComponent);
    // The window is tied to this object so that later painting and metrics go through the same
    // instance, including overrides in a derived class such as the 35-pixel buttons of
    // PopupAlertsLookAndFeel. This look-and-feel must therefore outlive the window, which is
    // handed to the caller as a raw pointer.
    window->setLookAndFeel(this);
    return window;
}

void DialogLookAndFeelBase::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                         const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // The 2-pixel stroke is centred on the component's edge, so its outer half is cut off and 1
    // pixel shows. It must be drawn before the clip region is reduced below, which excludes
    // exactly that pixel.
    g.drawRoundedRectangle(alert.getLocalBounds().toFloat(), 8.0f, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced(1);
    // From here on nothing can paint over the border, which matters because the icon is placed
    // partly outside the box.
    g.reduceClipRegion(bounds);
    g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds.toFloat(), 8.0f);

    const int iconSize = BrevantLookAndFeel::alertIconSize(
        bounds.getHeight(), textArea.getHeight(), alert.containsAnyExtraComponents() || alert.getNumButtons() > 2);
    // The negative divisor moves the icon up and left by a tenth of its size, so an 80-pixel icon
    // starts at (-8, -8) and its edges are cut by the clip.
    const juce::Rectangle<int> iconRect(iconSize / -10, iconSize / -10, iconSize, iconSize);
    const auto type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::juce_wchar character = '?';
        const auto r = iconRect.toFloat();
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle(r.getCentreX(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getBottom());
            // Rounding happens before the character joins the path, so the triangle's corners are
            // softened while the glyph outline stays as it is.
            icon = icon.createPathWithRoundedCorners(5.0f);
            character = '!';
        }
        else
        {
            icon.addEllipse(r);
            character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        }
        juce::GlyphArrangement ga;
        ga.addFittedText(juce::FontOptions((float)iconSize * 0.9f, juce::Font::bold),
                         juce::String::charToString(character), r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                         juce::Justification::centred, 1);
        ga.createPath(icon);
        // Shape and character now sit in one path. Even-odd filling turns the character into a
        // hole through which the box background shows; with non-zero winding it could vanish into
        // the solid shape.
        icon.setUsingNonZeroWinding(false);
        g.setColour(getDialogPanelColour().brighter(0.15f));
        g.fillPath(icon);
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    const int layoutWidth = (int)textLayout.getWidth();
    // Centres the text by its own width and starts it 30 pixels down. In a 402 x 202 alert, bounds
    // is 400 x 200 at (1, 1), so a layout 300 wide starts at 1 + 200 - 150 = 51. With 35-pixel
    // buttons the height is 200 - 35 - 20 = 145. The button height is a virtual call, so a derived
    // class shifts this limit too.
    textLayout.draw(g, juce::Rectangle<int>(bounds.getX() + bounds.getWidth() / 2 - (int)(textLayout.getWidth() * 0.5f),
                                            30, layoutWidth, bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                           .toFloat());
}

juce::Font DialogLookAndFeelBase::getAlertWindowTitleFont()
{
    return makeFont(getInterBoldTypeface(), 18.0f);
}
juce::Font DialogLookAndFeelBase::getAlertWindowMessageFont()
{
    return makeFont(getInterRegularTypeface(), 16.0f);
}
juce::Font DialogLookAndFeelBase::getAlertWindowFont()
{
    return makeFont(getInterRegularTypeface(), 14.0f);
}

void DialogLookAndFeelBase::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // Fills the whole clip area with square corners and no outline, which is why the width and
    // height are not needed.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void DialogLookAndFeelBase::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // Item drawing lives in PopupMenuItemPainter; this override supplies itself, the options and
    // the unchanged arguments.
    PopupMenuItemPainter::paint(*this, { false, PopupMenuItemPainter::SubMenuMark::textArrow }, g, area, isSeparator,
                                isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon,
                                textColourToUse);
}

void DialogLookAndFeelBase::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       const juce::String& sectionName)
{
    auto font = getPopupMenuFont().boldened();
    // Set after getPopupMenuFont, so headers stay at 16 even if a derived class returns a menu
    // font of another size.
    font.setHeight(16.0f);
    g.setFont(font);
    g.setColour(findColour(juce::PopupMenu::headerTextColourId));
    // The text starts 12 pixels in and ends 4 pixels before the right edge (12 + width - 16). It
    // sits at the bottom of the upper 80% of the row, so a 30-pixel row leaves 6 pixels free below
    // it.
    g.drawFittedText(sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                     (int)((float)area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font DialogLookAndFeelBase::getPopupMenuFont()
{
    return makeFont(getInterRegularTypeface(), 16.0f);
}

void DialogLookAndFeelBase::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    // Passing true counts child components as well. The text label covers much of the box, and
    // without this the hover fill would disappear while the mouse is over the text.
    const bool over = box.isMouseOver(true);
    g.setColour(box.findColour(over ? juce::ComboBox::buttonColourId : juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 4.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(reducedByHalf({ 0, 0, width, height }), 4.0f, 1.0f);

    // The arrow sits in a fixed 20-pixel strip at the right, and the button rectangle JUCE passes
    // in is ignored. For a 100 x 30 box the strokes run (83, 13), (87, 18), (91, 13).
    const float x0 = (float)(width - 20);
    const float cy = (float)(height / 2);
    juce::Path arrow;
    arrow.startNewSubPath(x0 + 3.0f, cy - 2.0f);
    arrow.lineTo(x0 + 7.0f, cy + 3.0f);
    arrow.lineTo(x0 + 11.0f, cy - 2.0f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.5f));
    g.strokePath(arrow, juce::PathStrokeType(2.0f));
}

void DialogLookAndFeelBase::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The 20 pixels on the right keep text off the arrow strip of drawComboBox, and the same
    // margin on the left keeps centred text in the middle of the box. Change both methods together
    // if the strip width changes.
    label.setBounds(20, 1, box.getWidth() - 40, box.getHeight() - 2);
    auto font = makeFont(getInterRegularTypeface(), juce::jmin(16.0f, (float)box.getHeight() * 0.6f));
    font.setStyleFlags(juce::Font::plain);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
}

// Replaces the label's typeface with Inter, keeping the font's height and whether it is bold. The
// text is skipped during editing because the label's editor component shows it then.
void DialogLookAndFeelBase::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.setColour(label.findColour(juce::Label::backgroundColourId));
    g.fillRoundedRectangle(label.getLocalBounds().toFloat(), 4.0f);
    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto labelFont = getLabelFont(label);
        // This matches the style name "bold" as a whole, ignoring case, so a style such as "Bold
        // Italic" is drawn in Inter Regular.
        const bool bold = labelFont.getTypefaceStyle().equalsIgnoreCase("bold");
        const auto font = makeFont(bold ? getInterBoldTypeface() : getInterRegularTypeface(), labelFont.getHeight());
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        g.setFont(font);
        const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // Allows as many whole lines as fit: an area 40 high with a font height of 16 gives 2. The
        // minimum of 1 still lets a label shorter than its font draw one line.
        g.drawFittedText(label.getText(), area, label.getJustificationType(),
                         juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())),
                         label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRoundedRectangle(reducedByHalf(label.getLocalBounds()), 4.0f, 1.0f);
}

void DialogLookAndFeelBase::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                             juce::Slider& slider)
{
    // Bars and sliders with two or three values are left to JUCE, so the code below can assume a
    // single thumb placed by sliderPos.
    if (slider.isBar() || slider.isTwoValue() || slider.isThreeValue())
    {
        LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    const bool horizontal = slider.isHorizontal();
    const float track = BrevantLookAndFeel::linearSliderTrackWidth(horizontal ? height : width);
    // The track starts at the low end of the range: the left for a horizontal slider, the bottom
    // for a vertical one, since y grows downwards. The value line then runs from there to the
    // thumb.
    const juce::Point<float> start = horizontal
                                         ? juce::Point<float>((float)x, (float)y + 0.5f * (float)height)
                                         : juce::Point<float>((float)x + 0.5f * (float)width, (float)(y + height));
    const juce::Point<float> end =
        horizontal ? juce::Point<float>((float)(x + width), start.y) : juce::Point<float>(start.x, (float)y);
    const juce::Point<float> thumb =
        horizontal ? juce::Point<float>(sliderPos, start.y) : juce::Point<float>(start.x, sliderPos);
    const juce::PathStrokeType stroke(track, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path background, value;
    background.startNewSubPath(start);
    background.lineTo(end);
    value.startNewSubPath(start);
    value.lineTo(thumb);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.strokePath(background, stroke);
    // The constructor gives track and background the same colour, so the filled part stands out
    // just where a slider or derived style sets its own trackColourId.
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.strokePath(value, stroke);
    // The radius from JUCE is used as the full width of the circle: a value of 12 draws a thumb 12
    // pixels wide with a ring 1.2 pixels thick.
    const auto d = (float)getSliderThumbRadius(slider);
    const auto circle = juce::Rectangle<float>(d, d).withCentre(thumb);
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillEllipse(circle);
    g.setColour(getDialogTextColour());
    g.drawEllipse(circle, 0.1f * d);
}

// Returns null for a button type that makeDocumentWindowButtonShapes rejects. Otherwise the new
// button belongs to the caller, normally the DocumentWindow that asked for it.
juce::Button* DialogLookAndFeelBase::createDocumentWindowButton(int buttonType)
{
    juce::String name;
    juce::Path normal, toggled;
    if (!makeDocumentWindowButtonShapes(buttonType, name, normal, toggled))
        return nullptr;
    return new DialogLookAndFeelDocumentWindowButton(name, juce::Colours::white, getDialogHighlightColour(), normal,
                                                     toggled);
}

void DialogLookAndFeelBase::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 4.0f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle(reducedByHalf({ 0, 0, width, height }), 4.0f, 1.0f);
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, juce::Font(juce::FontOptions(13.0f, juce::Font::bold)),
             findColour(juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    // getTooltipBounds is not overridden here, so JUCE sizes the tooltip window from its own
    // measurement of the text. The font size and the 400-pixel limit must stay in step with that
    // measurement, or text may no longer fit.
    layout.createLayoutWithBalancedLineLengths(s, 400.0f);
    layout.draw(g, juce::Rectangle<float>((float)width, (float)height));
}

void DialogLookAndFeelBase::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                                  const juce::String& columnName, int, int width, int height,
                                                  bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const auto highlight = header.findColour(juce::TableHeaderComponent::highlightColourId);
    if (isMouseDown)
        g.fillAll(highlight);
    else if (isMouseOver)
        g.fillAll(highlight.withMultipliedAlpha(0.625f));
    juce::Rectangle<int> area(4, 0, juce::jmax(0, width - 8), juce::jmax(0, height));
    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        juce::Path arrow;
        // y grows downwards, so the tip at -0.8 points up for a forwards sort and the tip at 0.8
        // points down for a backwards one.
        arrow.addTriangle(0.0f, 0.0f, 0.5f,
                          (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour(juce::Colour(0x99000000u));
        // removeFromRight also shrinks area, so this has to run before the column name is drawn or
        // the two would overlap. With a 100 x 24 header, the area is 92 wide, the arrow takes 12
        // and the text keeps 80.
        g.fillPath(arrow, arrow.getTransformToScaleToFit(area.removeFromRight(height / 2).reduced(2).toFloat(), true));
    }
    g.setColour(header.findColour(juce::TableHeaderComponent::textColourId));
    g.setFont(juce::Font(juce::FontOptions((float)height * 0.75f, juce::Font::bold)));
    g.drawFittedText(columnName, area, juce::Justification::centredLeft, 1);
}

void DialogLookAndFeelBase::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                            double progress, const juce::String& textToShow)
{
    if (width != height)
    {
        LookAndFeel_V4::drawProgressBar(g, bar, width, height, progress, textToShow);
        return;
    }
    // A square bar gets an empty text here so that LookAndFeel_V4 draws just the bar; the text is
    // then added once, in Inter at size 12.
    LookAndFeel_V4::drawProgressBar(g, bar, width, height, progress, {});
    if (textToShow.isNotEmpty())
    {
        g.setColour(getDialogTextColour());
        g.setFont(makeFont(getInterRegularTypeface(), 12.0f));
        g.drawText(textToShow, bar.getLocalBounds().reduced(2), juce::Justification::centred, false);
    }
}

//======================================================================================================================
DialogLookAndFeel& DialogLookAndFeel::getInstance()
{
    // Built on the first call, which also creates the BrevantLookAndFeel instance if needed,
    // because the constructor reads colours from it.
    static DialogLookAndFeel instance;
    return instance;
}

// drawAlertBox also calls this to limit the height of the message text, so a larger value leaves
// less room for the message.
int PopupAlertsLookAndFeel::getAlertWindowButtonHeight()
{
    return 35;
}
juce::Font PopupAlertsLookAndFeel::getAlertWindowFont()
{
    return makeFont(getInterBoldTypeface(), 14.0f);
}

// This is a different object from DialogLookAndFeel::getInstance(), so colours or
// invertButtonColours set on one do not affect the other.
PopupAlertsLookAndFeel& getPelivoLookAndFeel()
{
    return PopupAlertsLookAndFeel::getInstance();
}

//======================================================================================================================
DialogLookAndFeelDocumentWindowButton::DialogLookAndFeelDocumentWindowButton(const juce::String& name,
                                                                             juce::Colour glyph, juce::Colour hover,
                                                                             juce::Path normal, juce::Path toggled)
    : juce::Button(name)
    , glyphColour(glyph)
    , hoverColour(hover)
    , normalShape(std::move(normal))
    , toggledShape(std::move(toggled))
{
}

void DialogLookAndFeelDocumentWindowButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // The grey is a fallback for a button outside a ResizableWindow, or in one whose look-and-feel
    // does not derive from LookAndFeel_V4. Under the dialog style the scheme lookup gives the
    // black set in the DialogLookAndFeelBase constructor.
    auto background = juce::Colour(0xff808080u);
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*>(&window->getLookAndFeel()))
            background = v4->getCurrentColourScheme().getUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    g.fillAll(background);
    if (isMouseOver)
    {
        // The 60% alpha lets the background show through, so the fill has to be painted after it.
        // White over black gives a grey of about 153 while pressed or disabled.
        g.setColour(isButtonDown || !isEnabled() ? hoverColour.withAlpha(0.6f) : hoverColour);
        g.fillAll();
    }
    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto side = (float)getHeight();
    // The glyph is fitted into a centred square based on the height, so a wide button does not
    // stretch it. A 40 x 30 button has a square of 30, and cutting 9 from each side leaves a 12 x
    // 12 area for the shape, which keeps its proportions.
    const auto square = juce::Rectangle<float>(side, side).withCentre(getLocalBounds().toFloat().getCentre());
    g.setColour(glyphColour);
    g.fillPath(shape, shape.getTransformToScaleToFit(square.reduced(side * 0.3f), true));
}
