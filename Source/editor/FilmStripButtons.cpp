/*
 * Draws buttons from strips of two stacked frames and gives four button classes the same menu
 * handling. Painting turns the button's state into frame 0 or 1, and TwoFrameStrip cuts that frame
 * out and stretches it over the button. Mouse events are tested against the menu trigger first and
 * reach the JUCE base class only when they do not match.
 */
#include "editor/FilmStripButtons.h"

void TwoFrameStrip::set(const juce::Image& newImage)
{
    image = newImage;
    // An invalid image gives zero sizes, which the buttons then take as their own size. The
    // halving drops a remainder: a strip 41 pixels high has 20-pixel frames and its last row is
    // not drawn.
    frameWidth = image.isValid() ? image.getWidth() : 0;
    frameHeight = image.isValid() ? image.getHeight() / 2 : 0;
}

void TwoFrameStrip::draw(juce::Graphics& g, juce::Rectangle<int> area, int frameIndex) const
{
    if (!image.isValid() || frameHeight < 1)
        return;
    // Frame 0 is the upper half. In a strip 80 pixels high, frame 1 reads from row 40 down.
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, frameIndex * frameHeight,
                frameWidth, frameHeight);
}

// The mouse protocol of the configuration menu, the same for every button: the trigger's press and drag are
// swallowed and its release opens the menu; everything else is the button's own.
void FilmStripToggleButton::mouseDown(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::ToggleButton::mouseDown(e);
}

void FilmStripToggleButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::ToggleButton::mouseDrag(e);
}

// JUCE still reports the released mouse button in the modifiers of a mouseUp, so the test used for
// the press also works here.
void FilmStripToggleButton::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        showMenu();
    else
        juce::ToggleButton::mouseUp(e);
}

// The overrides are repeated in each class because each forwards to its own base; a change to the
// protocol has to be made in all four.
void FilmStripKickButton::mouseDown(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::Button::mouseDown(e);
}

void FilmStripKickButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::Button::mouseDrag(e);
}

void FilmStripKickButton::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        showMenu();
    else
        juce::Button::mouseUp(e);
}

void DrawableButtonMidiAware::mouseDown(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::DrawableButton::mouseDown(e);
}

void DrawableButtonMidiAware::mouseDrag(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::DrawableButton::mouseDrag(e);
}

void DrawableButtonMidiAware::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        showMenu();
    else
        juce::DrawableButton::mouseUp(e);
}

void TextButtonMidiAware::mouseDown(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::TextButton::mouseDown(e);
}

void TextButtonMidiAware::mouseDrag(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::TextButton::mouseDrag(e);
}

void TextButtonMidiAware::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        showMenu();
    else
        juce::TextButton::mouseUp(e);
}

FilmStripToggleButton::FilmStripToggleButton(const juce::Image& strip, bool onFirst, const juce::String& componentName)
    : juce::ToggleButton(componentName)
{
    setFilmStrip(strip, onFirst);
}

void FilmStripToggleButton::setFilmStrip(const juce::Image& strip, bool onFirst)
{
    frames.set(strip);
    onFrameFirst = onFirst;
    // This discards the size set by the owner's layout, so a button shown at another size needs
    // its bounds set again afterwards.
    setSize(frames.frameWidth, frames.frameHeight);
    // Needed when the new strip has the same frame size, since setSize then changes nothing and
    // triggers no repaint.
    repaint();
}

void FilmStripToggleButton::paintButton(juce::Graphics& g, bool, bool)
{
    // Hover and press are ignored; only the toggle state changes the picture.
    frames.draw(g, getLocalBounds(), getCurrentFrame());
}

FilmStripKickButton::FilmStripKickButton(const juce::Image& strip, bool onFirst, const juce::String& componentName)
    : juce::Button(componentName)
    , onFrameFirst(onFirst)
{
    frames.set(strip);
    setSize(frames.frameWidth, frames.frameHeight);
}

void FilmStripKickButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // The exclusive or swaps the frames when onFrameFirst is set: held gives 1 ^ 1 = 0, the upper
    // frame, and released gives 0 ^ 1 = 1.
    frames.draw(g, getLocalBounds(), (down ? 1 : 0) ^ (onFrameFirst ? 1 : 0));
}

DrawableButtonMidiAware::DrawableButtonMidiAware(const juce::String& componentName,
                                                 juce::DrawableButton::ButtonStyle style)
    : juce::DrawableButton(componentName, style)
{
}

TextButtonMidiAware::TextButtonMidiAware(const juce::String& componentName)
    : juce::TextButton(componentName)
{
}
