/*
 * Fills the strip with black at an alpha worked out from the landing viewport's scroll position at
 * each paint.
 */
#include "views/exchange/BrowserHeader.h"

namespace Ferrox
{

BrowserHeader::BrowserHeader()
{
    setOpaque(false);
}

void BrowserHeader::setLandingViewport(juce::Viewport* viewport)
{
    mLandingViewport = viewport;
    repaint();
}

void BrowserHeader::setFadeDistance(int pixels)
{
    mFadeDistance = pixels;
    repaint();
}

float BrowserHeader::getCurrentAlpha() const
{
    const int position = mLandingViewport != nullptr ? mLandingViewport->getViewPositionY() : 0;
    // This branch keeps a distance of 0 out of the division below. With a distance of 48, position
    // 12 gives 0.25 and 48 or more gives 1.
    if (mFadeDistance <= 0)
        return position > 0 ? 1.0f : 0.0f;
    return (float)juce::jlimit(0, mFadeDistance, position) / (float)mFadeDistance;
}

void BrowserHeader::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black.withAlpha(getCurrentAlpha()));
    g.fillRect(getLocalBounds());
}

} // namespace Ferrox
