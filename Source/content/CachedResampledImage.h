#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** An image with its last resampled copy: views that draw one image at a few sizes ask for the size they
    need, and only a new size resamples again. A null image stays null at every size. @messageThread */
class CachedResampledImage
{
public:
    [[nodiscard]] static std::unique_ptr<CachedResampledImage> create(const juce::Image& image);

    [[nodiscard]] const juce::Image& getImage() const noexcept { return original; }
    /** The image at `width` x `height` pixels (high-quality resampling), the original for its own size. */
    [[nodiscard]] juce::Image getImage(int width, int height);

private:
    explicit CachedResampledImage(const juce::Image& image)
        : original(image)
    {
    }

    juce::Image original;
    juce::Image resampled;
};
