/*
 * Paints buttons, combo boxes and toggles in styles that differ from the product's main
 * look-and-feel. The theme-following variants listen to BrevantLookAndFeel, and a change message
 * from it ends in the subclass's applyColours(), which rewrites that variant's colour table.
 * Painting reads colours back through findColour(), so a colour set on a component wins over the
 * variant's. The outlined variants share the file-local helpers, the pill button paints itself,
 * and the combo box hands its painting to the product's look-and-feel. The toggle variant stands
 * apart: its two static bounds functions fix the layout that its painting uses.
 */
#include "editor/BrevantVariantLookAndFeels.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"

// Only registers. applyColours() is still pure virtual while this constructor runs, so each
// concrete constructor makes the first call itself.
ThemeFollowingLookAndFeel::ThemeFollowingLookAndFeel()
{
    BrevantLookAndFeel::getInstance().addChangeListener(this);
}

ThemeFollowingLookAndFeel::~ThemeFollowingLookAndFeel()
{
    // Shared variants go at program exit, possibly after the message manager: only touch the broadcaster's
    // listener list while one exists, and under its lock.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        const juce::MessageManagerLock lock;
        BrevantLookAndFeel::getInstance().removeChangeListener(this);
    }
}

// May run once for several theme changes, because JUCE merges pending change messages;
// applyColours() therefore has to work from the current state. Setting colours on a look-and-feel
// only stores them, so this repaints nothing by itself.
void ThemeFollowingLookAndFeel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &BrevantLookAndFeel::getInstance())
        applyColours();
}

namespace
{
/** The outlined face of the three "alt" variants. */
void drawOutlinedBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool highlighted,
                            bool down)
{
    // The focus test also counts focus held by a child component. Saturation has no effect on
    // black or grey, so focus shows only on tinted backgrounds.
    auto colour = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.2f);
    // Pressed is tested before hovered because a pressed button is normally under the mouse as
    // well. contrasting() blends in white on dark colours and black on light ones: enabled black
    // becomes a grey of about 51 when pressed.
    if (down)
        colour = colour.contrasting(0.2f);
    else if (highlighted)
        colour = colour.contrasting(0.05f);

    auto b = button.getLocalBounds().toFloat();
    // A 1-pixel stroke is centred on its path, so the half-pixel inset puts it on whole pixels:
    // 100 x 20 becomes (0.5, 0.5, 99, 19). The jmax calls keep the size from going negative on an
    // empty button.
    b = { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax(0.0f, b.getWidth() - 1.0f),
          juce::jmax(0.0f, b.getHeight() - 1.0f) };
    constexpr float corner = 4.0f;
    const auto outline = button.findColour(juce::ComboBox::outlineColourId);
    // Only left and right connections change the shape; top and bottom ones are not looked at.
    if (button.isConnectedOnLeft() || button.isConnectedOnRight())
    {
        const auto path =
            BrevantLookAndFeel::connectedButtonPath(b, corner, button.isConnectedOnLeft(), button.isConnectedOnRight());
        g.setColour(colour);
        g.fillPath(path);
        // The outline goes on after the fill because half of its width lies inside the path and
        // would otherwise be covered.
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.setColour(colour);
        g.fillRoundedRectangle(b, corner);
        g.setColour(outline);
        g.drawRoundedRectangle(b, corner, 1.0f);
    }
}

// Sets only the current colour of g, so callers run it before laying out the text. The factor
// multiplies the alpha of a disabled button and is ignored for an enabled one.
void setTextColour(juce::Graphics& g, juce::TextButton& button, float disabledFactor)
{
    g.setColour(
        button
            .findColour(button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha(button.isEnabled() ? 1.0f : disabledFactor));
}

// Integer division rounds down: a 100 x 30 button gets 30 / 4 = 7 pixels.
int quarterIndent(const juce::TextButton& b)
{
    return juce::jmin(b.getWidth(), b.getHeight()) / 4;
}

// setStyleFlags() replaces the style as a whole, so bold, italic and underline are all off
// afterwards.
juce::Font plainFont(const juce::Typeface::Ptr& face, float height)
{
    auto font = makeFont(face, height);
    font.setStyleFlags(juce::Font::plain);
    return font;
}
} // namespace

//======================================================================================================================
void BrevantAltTextButtonLookAndFeel::applyColours()
{
    // TextButton passes this colour as the background while it is untoggled and buttonOnColourId
    // while toggled; the latter keeps its LookAndFeel_V4 default here. Black does not depend on
    // the theme, so later calls store the same value again.
    setColour(juce::TextButton::buttonColourId, juce::Colours::black);
}
void BrevantAltTextButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour& c,
                                                           bool highlighted, bool down)
{
    drawOutlinedBackground(g, b, c, highlighted, down);
}
void BrevantAltTextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    setTextColour(g, b, 0.2f);
    // The 14-point floor holds up to a height of 35: a height of 30 would give 12 and is raised to
    // 14, while 50 gives 20.
    BrevantLookAndFeel::drawButtonTextLayout(
        g, b, plainFont(getInterRegularTypeface(), juce::jmax(0.4f * (float)b.getHeight(), 14.0f)), quarterIndent(b),
        2);
}

void BrevantAltLargeTextButtonLookAndFeel::applyColours()
{
    setColour(juce::TextButton::buttonColourId, juce::Colours::black);
}
void BrevantAltLargeTextButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                                const juce::Colour& c, bool highlighted, bool down)
{
    drawOutlinedBackground(g, b, c, highlighted, down);
}
void BrevantAltLargeTextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    setTextColour(g, b, 0.2f);
    // There is no minimum size here, so the text keeps shrinking with the button: a height of 40
    // gives 30, and 12 gives 9.
    BrevantLookAndFeel::drawButtonTextLayout(g, b, plainFont(getInterRegularTypeface(), 0.75f * (float)b.getHeight()),
                                             quarterIndent(b), 1);
}

void BrevantBoldAltTextButtonLookAndFeel::applyColours()
{
    setColour(juce::TextButton::buttonColourId, juce::Colours::black);
}
void BrevantBoldAltTextButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                               const juce::Colour& c, bool highlighted, bool down)
{
    drawOutlinedBackground(g, b, c, highlighted, down);
}
void BrevantBoldAltTextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    setTextColour(g, b, 0.2f);
    // Follows the size rule of the regular-weight variant but leaves out plainFont(), whose plain
    // style would work against the bold face.
    BrevantLookAndFeel::drawButtonTextLayout(
        g, b, makeFont(getInterBoldTypeface(), juce::jmax(0.4f * (float)b.getHeight(), 14.0f)), quarterIndent(b), 2);
}

//======================================================================================================================
void BrevantBoldTextButtonLookAndFeel::applyColours()
{
    // The on colour equals the normal one, so toggling alone leaves the fill white; pressing is
    // what darkens it.
    setColour(juce::TextButton::buttonColourId, juce::Colours::white);
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::white);
    setColour(juce::ComboBox::outlineColourId, juce::Colour(149, 149, 149));
    setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    setColour(juce::TextButton::textColourOffId, juce::Colours::black);
}

// The background colour handed in is ignored, since the fill is worked out from the button's own
// colours below.
void BrevantBoldTextButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                            const juce::Colour&, bool highlighted, bool down)
{
    juce::Colour fill;
    // Pressed or toggled comes before hovered. On white, contrasting(0.2) blends in 20% black,
    // giving a grey of about 204 for an enabled button, and contrasting(0) changes nothing. An
    // untoggled button that is merely hovered gets no fill, so whatever lies behind it shows
    // inside the outline.
    if (down || button.getToggleState())
        fill = button.findColour(juce::TextButton::buttonColourId)
                   .overlaidWith(button.findColour(juce::TextButton::buttonOnColourId)
                                     .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f)
                                     .contrasting(down ? 0.2f : 0.0f));
    else if (highlighted)
        fill = juce::Colours::transparentBlack;
    else
        fill = button.findColour(juce::TextButton::buttonColourId);

    auto b = button.getLocalBounds().toFloat();
    b = { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax(0.0f, b.getWidth() - 1.0f),
          juce::jmax(0.0f, b.getHeight() - 1.0f) };
    const float corner = BrevantLookAndFeel::pillCornerRadius(button.getWidth(), button.getHeight());
    const auto outline = button.findColour(juce::ComboBox::outlineColourId);
    // Unlike drawOutlinedBackground(), unconnected buttons take this path too, with both flags
    // false.
    const auto path =
        BrevantLookAndFeel::connectedButtonPath(b, corner, button.isConnectedOnLeft(), button.isConnectedOnRight());
    g.setColour(fill);
    g.fillPath(path);
    g.setColour(outline);
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

void BrevantBoldTextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool highlighted,
                                                      bool down)
{
    if (highlighted && !down)
        g.setColour(b.findColour(juce::TextButton::buttonColourId));
    else
        setTextColour(g, b, 0.5f);
    // Halving twice with rounding down gives the same indent as quarterIndent(): a shorter side of
    // 30 gives 15, then 7.
    const int corner = (int)((float)juce::jmin(b.getWidth(), b.getHeight()) * 0.5f);
    BrevantLookAndFeel::drawButtonTextLayout(g, b, makeFont(getInterBoldTypeface(), 0.4f * (float)b.getHeight()),
                                             corner / 2, 2);
}

//======================================================================================================================
void BrevantBoldComboBoxLookAndFeel::applyColours()
{
    // The colours are copied, not looked up later, so they go stale until this runs again. The
    // product must hold its new colours by the time the change message arrives.
    const auto& product = BrevantLookAndFeel::getInstance();
    for (const int id : std::initializer_list<int> {
             juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::textColourId,
             juce::ComboBox::arrowColourId, juce::PopupMenu::backgroundColourId,
             juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::textColourId })
        setColour(id, product.findColour(id));
    setColour(juce::PopupMenu::highlightedTextColourId, product.findColour(juce::PopupMenu::textColourId));
}

void BrevantBoldComboBoxLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown,
                                                  int buttonX, int buttonY, int buttonW, int buttonH,
                                                  juce::ComboBox& box)
{
    // Colours looked up through the box resolve against the look-and-feel set on the box, not the
    // one called here, which is why applyColours() has to mirror the product's values.
    BrevantLookAndFeel::getInstance().drawComboBox(g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH,
                                                   box);
}

void BrevantBoldComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label spans the whole box less a 1-pixel border, including the arrow's area, so the text
    // is centred on the full width. A 120 x 24 box gives a 118 x 22 label with a 14.4 font; the
    // cap of 16 takes over from a height of 27.
    label.setBounds(1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont(makeFont(getInterBoldTypeface(), juce::jmin(0.6f * (float)box.getHeight(), 16.0f)));
    label.setJustificationType(juce::Justification::centred);
    // A minimum scale of 1 forbids squeezing the glyphs, so text that is too long is shortened
    // instead of condensed.
    label.setMinimumHorizontalScale(1.0f);
}

//======================================================================================================================
juce::Rectangle<float> BrevantAltToggleButtonLookAndFeel::tickBoxBounds(const juce::ToggleButton& button)
{
    const auto h = (float)button.getHeight();
    return { 4.0f, 0.0f, h, h };
}

juce::Rectangle<int> BrevantAltToggleButtonLookAndFeel::textBounds(const juce::ToggleButton& button)
{
    const int h = button.getHeight();
    // Leaves 2 pixels free at the right edge. A 100 x 20 button has its box from 4 to 24 and its
    // text from 30 to 98, so the width is 68. Buttons narrower than height + 12 get 0, not a
    // negative width.
    const int width = juce::jmax(0, juce::jmax(0, button.getWidth() - h - 10) - 2);
    return { h + 10, 0, width, h };
}

void BrevantAltToggleButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                                         bool highlighted, bool down)
{
    const auto box = tickBoxBounds(button);
    drawTickBox(g, button, box.getX(), box.getY(), box.getWidth(), box.getHeight(), button.getToggleState(),
                button.isEnabled(), highlighted, down);
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont((float)button.getHeight());
    // setOpacity() replaces the alpha of the current colour, so it must follow setColour(), which
    // would reset it. The tick box is already painted and does not fade.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawFittedText(button.getButtonText(), textBounds(button), juce::Justification::centredLeft, 1);
}

void BrevantAltToggleButtonLookAndFeel::changeToggleButtonWidthToFitText(juce::ToggleButton& button)
{
    const auto font = juce::Font(juce::FontOptions((float)button.getHeight()));
    const int textWidth = juce::GlyphArrangement::getStringWidthInt(font, button.getButtonText());
    // Leaves the text 2 pixels more than it measures: 60 pixels of text at height 20 gives a width
    // of 94, of which textBounds() keeps 62.
    button.setSize(textWidth + button.getHeight() + 14, button.getHeight());
}

// The enabled, hovered and pressed flags are ignored, so the box looks the same in those states.
// The outline uses the disabled tick colour whether ticked or not.
void BrevantAltToggleButtonLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y,
                                                    float w, float h, bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box(x, y, w, h);
    g.setColour(component.findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle(box, 4.0f, 1.0f);
    if (ticked)
    {
        const auto tick = getTickShape(0.75f);
        g.setColour(component.findColour(juce::ToggleButton::tickColourId));
        // The tick is stretched to fill the box less 15% on each side, without keeping its
        // proportions: a 20-pixel box gives a 14 x 14 tick. This rescaling makes the height passed
        // to getTickShape() irrelevant to the final size.
        g.fillPath(tick, tick.getTransformToScaleToFit(box.reduced(0.15f * w, 0.15f * h), false));
    }
}
