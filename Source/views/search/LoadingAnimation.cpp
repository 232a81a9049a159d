/*
 * Plays a vertical film strip by moving a source rectangle down one frame per timer tick. Without
 * a valid image the frame size stays zero and nothing is painted.
 */
#include "views/search/LoadingAnimation.h"

#include "content/BrevantResourceLoader.h"

namespace Ferrox
{

LoadingAnimation::LoadingAnimation()
    : image(CustomImageCache::getImage("Assistant_Responding_Filmstrip.png"))
{
    if (image != nullptr && image->isValid())
    {
        frameWidth = image->getWidth();
        // A strip 96 pixels high gives frames of 32, and paint then reads from y 0, 32 and 64.
        frameHeight = image->getHeight() / frameCount;
    }
    setBaseSize(frameWidth, frameHeight);
    startTimer(frameIntervalMs);
}

LoadingAnimation::~LoadingAnimation()
{
    stopTimer();
}

void LoadingAnimation::timerCallback()
{
    currentFrame = (currentFrame + 1) % frameCount;
    repaint();
}

void LoadingAnimation::paint(juce::Graphics& g)
{
    if (image == nullptr || !image->isValid())
        return;
    image->drawArea(g, { 0, currentFrame * frameHeight, frameWidth, frameHeight }, getLocalBounds().toFloat());
}

} // namespace Ferrox
