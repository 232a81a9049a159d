#pragma once

#include <juce_graphics/juce_graphics.h>

#include <list>
#include <memory>

/** A picture resampled with a Lanczos-3 filter once per drawn pixel size, so that later paints at that size
    draw pixel for pixel.

    Keeps the few most recently used (size, area) results (least recently used dropped first), so a resize drag
    does not keep every intermediate size while a repeated size still hits. Always held through a shared
    pointer made by create(). @messageThread (no lock around the cache) */
class CachedResampledImage
{
public:
    /** Results kept per picture. */
    static constexpr size_t maximumCachedSizes = 4;

    [[nodiscard]] static std::shared_ptr<CachedResampledImage> create(const juce::Image& image);
    virtual ~CachedResampledImage();

    [[nodiscard]] const juce::Image& getImage() const noexcept;
    [[nodiscard]] int getWidth() const noexcept;
    [[nodiscard]] int getHeight() const noexcept;
    [[nodiscard]] bool isValid() const noexcept;

    /** The whole picture at width x height; a 0 side follows the aspect ratio, (0, 0) the picture's own size. */
    [[nodiscard]] juce::Image getResampled(int width, int height);
    /** Part of the picture at width x height (same 0 rules, relative to the area). The area at its own size is
        returned uncached; other results come from the cache (shared pixels, not copies). */
    [[nodiscard]] juce::Image getResampledArea(juce::Rectangle<int> area, int width, int height);

    /** Draws the picture into a rectangle in logical pixels at the context's physical pixel density. */
    void draw(juce::Graphics& g, juce::Rectangle<float> destination);
    void drawArea(juce::Graphics& g, juce::Rectangle<int> sourceArea, juce::Rectangle<float> destination);

    /** How many resamplings this object has done (a cache miss each). */
    [[nodiscard]] int getNumResamplings() const noexcept;

    /** Resamples an image to width x height: ARGB (premultiplied, byte for byte), RGB or single channel keep
        their format; any other format gives a null image. */
    [[nodiscard]] static juce::Image resample(const juce::Image& image, int width, int height);

private:
    explicit CachedResampledImage(const juce::Image& image);
    struct Record;
    std::unique_ptr<Record> record;
};
