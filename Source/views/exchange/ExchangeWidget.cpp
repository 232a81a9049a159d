/*
 * Paints an icon button in layers: the coloured square, the film-strip frame, then a white veil
 * while the mouse is over it.
 */
#include "views/exchange/ExchangeWidget.h"

namespace Ferrox
{

ExchangeWidget::ExchangeWidget(CachedResampledImage* filmStrip, bool greenWhenOn, bool invert, const juce::String& name)
    : FilmStripMVButton(filmStrip, invert, name)
    , mGreenWhenOn(greenWhenOn)
{
    setSize(mFrameWidth, mFrameHeight);
}

void ExchangeWidget::paintButton(juce::Graphics& g, bool, bool down)
{
    static const juce::Colour grey(squareColour);
    static const juce::Colour green(greenColour);

    const bool enabled = isEnabled();
    // The layer fades the finished picture as a whole, not each shape by itself. It is closed
    // under the same saved flag, since begin and end must pair up.
    if (!enabled)
        g.beginTransparencyLayer(0.4f);

    g.setColour(enabled && getToggleState() && mGreenWhenOn ? green : grey);
    g.fillRect(getLocalBounds().toFloat().reduced(0.8f));

    drawFrame(g, down);

    if (mHoverVeil && isMouseOver(false))
    {
        g.setColour(juce::Colours::white.withAlpha(down ? 0.4f : 0.24f));
        g.fillRect(getLocalBounds().toFloat().reduced(2.0f));
    }

    if (!enabled)
        g.endTransparencyLayer();
}

} // namespace Ferrox
