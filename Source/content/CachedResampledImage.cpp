#include "content/CachedResampledImage.h"

std::unique_ptr<CachedResampledImage> CachedResampledImage::create(const juce::Image& image)
{
    return std::unique_ptr<CachedResampledImage>(new CachedResampledImage(image));
}

juce::Image CachedResampledImage::getImage(int width, int height)
{
    if (!original.isValid() || width <= 0 || height <= 0)
        return {};
    if (width == original.getWidth() && height == original.getHeight())
        return original;
    if (!resampled.isValid() || resampled.getWidth() != width || resampled.getHeight() != height)
        resampled = original.rescaled(width, height, juce::Graphics::highResamplingQuality);
    return resampled;
}
