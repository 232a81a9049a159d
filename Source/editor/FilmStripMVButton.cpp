/*
 * Draws a toggle button from a two-frame strip, with a white veil while the mouse is over it. The
 * strip is used through a plain pointer at each paint and is not deleted here, so it must stay
 * alive as long as the button. The setters only store an option and repaint; painting combines the
 * options with the live button state.
 */
#include "editor/FilmStripMVButton.h"

namespace Ferrox
{

FilmStripMVButton::FilmStripMVButton(CachedResampledImage* filmStrip, bool invert, const juce::String& name)
    : juce::ToggleButton(name)
    , mFilmStrip(filmStrip)
    , mInvert(invert)
{
    setName(name);
    if (mFilmStrip != nullptr && mFilmStrip->isValid())
    {
        mFrameWidth = mFilmStrip->getWidth();
        mFrameHeight = mFilmStrip->getHeight() / 2;
    }
    setSize(mFrameWidth, mFrameHeight);
}

void FilmStripMVButton::setHighlightShape(int shape)
{
    mHighlightShape = shape;
    repaint();
}

void FilmStripMVButton::setFollowDownState(bool follow)
{
    mFollowDownState = follow;
    repaint();
}

void FilmStripMVButton::setHoverVeil(bool veil)
{
    mHoverVeil = veil;
    repaint();
}

int FilmStripMVButton::getFrameIndex(bool down) const
{
    // When following the press, the toggle state has no influence on the frame.
    const bool state = mFollowDownState ? down : getToggleState();
    // Comparing two bools for inequality inverts on demand: on with mInvert set gives 0, the upper
    // frame.
    return (state != mInvert) ? 1 : 0;
}

void FilmStripMVButton::mouseExit(const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseExit(e);
    // The veil depends on the mouse position, so it must be painted away once the mouse leaves.
    repaint();
}

void FilmStripMVButton::drawFrame(juce::Graphics& g, bool down)
{
    if (mFilmStrip == nullptr || !mFilmStrip->isValid())
        return;
    mFilmStrip->drawArea(g, { 0, getFrameIndex(down) * mFrameHeight, mFrameWidth, mFrameHeight },
                         getLocalBounds().toFloat());
}

void FilmStripMVButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // A disabled button (or one inside a disabled parent) draws its frame and veil at 0.4 as one layer.
    const bool dimmed = !isEnabled();
    if (dimmed)
        g.beginTransparencyLayer(0.4f);

    drawFrame(g, down);

    if (isMouseOver(false))
    {
        g.setColour(juce::Colours::white.withAlpha(down ? 0.4f : 0.24f));
        // The radius is a sixth of the shorter side in whole pixels: 60 x 25 gives 4.
        if (mHighlightShape == roundedRectHighlight)
            g.fillRoundedRectangle(getLocalBounds().toFloat(), (float)juce::jmin(getWidth() / 6, getHeight() / 6));
        else
            g.fillEllipse(getLocalBounds().reduced(2).toFloat());
    }

    // Must pair with the begin call above; a return added between them would leave the layer open.
    if (dimmed)
        g.endTransparencyLayer();
}

} // namespace Ferrox
