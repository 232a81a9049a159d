/*
 * Holds one source picture and produces scaled versions of it, or of a part of it, keeping recent
 * results in a short list. draw() and drawArea() turn a logical rectangle into a physical pixel
 * size, fetch that size through getResampledArea() and paint the result without further smoothing.
 * On a cache miss, resample() copies the pixels into tightly packed rows, runs resizeImage() over
 * them and copies the output into a new image.
 */
#include "content/CachedResampledImage.h"

#include "content/LanczosResampler.h"

#include <cstring>
#include <vector>

namespace
{
// Drops the bytes between pixels when pixelStride exceeds channels: with 3 channels and a stride
// of 4, pixel 2 is read at byte 8 and written at byte 6.
void copyRow(unsigned char* packed, const juce::uint8* line, int width, int channels, int pixelStride)
{
    if (pixelStride == channels)
    {
        std::memcpy(packed, line, (size_t)width * (size_t)channels);
        return;
    }
    for (int x = 0; x < width; ++x)
        std::memcpy(packed + (size_t)x * (size_t)channels, line + (size_t)x * (size_t)pixelStride, (size_t)channels);
}

void copyRowOut(juce::uint8* line, const unsigned char* packed, int width, int channels, int pixelStride)
{
    if (pixelStride == channels)
    {
        std::memcpy(line, packed, (size_t)width * (size_t)channels);
        return;
    }
    for (int x = 0; x < width; ++x)
        std::memcpy(line + (size_t)x * (size_t)pixelStride, packed + (size_t)x * (size_t)channels, (size_t)channels);
}
} // namespace

struct CachedResampledImage::Record
{
    struct Entry
    {
        juce::String key;
        juce::Image image;
    };

    juce::Image source;
    std::list<Entry> cache; // most recently used first
    int resamplings = 0;
};

std::shared_ptr<CachedResampledImage> CachedResampledImage::create(const juce::Image& image)
{
    // std::make_shared cannot call the private constructor; a class local to this member function
    // can, and its own constructor is public.
    struct Enabler : CachedResampledImage
    {
        explicit Enabler(const juce::Image& i)
            : CachedResampledImage(i)
        {
        }
    };
    return std::make_shared<Enabler>(image);
}

CachedResampledImage::CachedResampledImage(const juce::Image& image)
    : record(std::make_unique<Record>())
{
    record->source = image;
}

// Defined here because destroying the unique_ptr needs the complete Record, which the header only
// declares.
CachedResampledImage::~CachedResampledImage() = default;

const juce::Image& CachedResampledImage::getImage() const noexcept
{
    return record->source;
}
int CachedResampledImage::getWidth() const noexcept
{
    return record->source.isValid() ? record->source.getWidth() : 0;
}
int CachedResampledImage::getHeight() const noexcept
{
    return record->source.isValid() ? record->source.getHeight() : 0;
}
bool CachedResampledImage::isValid() const noexcept
{
    return record->source.isValid();
}
int CachedResampledImage::getNumResamplings() const noexcept
{
    return record->resamplings;
}

juce::Image CachedResampledImage::getResampled(int width, int height)
{
    return getResampledArea(record->source.getBounds(), width, height);
}

juce::Image CachedResampledImage::getResampledArea(juce::Rectangle<int> area, int w, int h)
{
    if (w == 0 && h == 0)
    {
        w = area.getWidth();
        h = area.getHeight();
    }
    else if (w == 0 && area.getHeight() > 0)
    {
        // For an area of 200 x 100, a request of (0, 50) gives w = 50 / 100 * 200 = 100. If the
        // area has no height, w stays 0 and resample() answers with a null image.
        w = juce::roundToInt((double)h / area.getHeight() * area.getWidth());
    }
    else if (h == 0 && area.getWidth() > 0)
    {
        h = juce::roundToInt((double)w / area.getWidth() * area.getHeight());
    }

    // The clipped image refers to the source's pixels and copies none, so making it before the
    // cache lookup costs little.
    const auto cut = record->source.isValid() ? record->source.getClippedImage(area) : juce::Image();
    if (w == area.getWidth() && h == area.getHeight())
        return cut;

    // Built after the 0 sides are resolved, so (100, 0) and (100, 50) of a 200 x 100 area at the
    // origin share the key "100_50__0_0_200_100".
    const auto key = juce::String(w) + "_" + juce::String(h) + "__" + juce::String(area.getX()) + "_" +
                     juce::String(area.getY()) + "_" + juce::String(area.getWidth()) + "_" +
                     juce::String(area.getHeight());
    auto& cache = record->cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key)
        {
            // Relinks the node at the front without copying it, which keeps the list in the order
            // of use that pop_back() relies on.
            cache.splice(cache.begin(), cache, it);
            return cache.front().image;
        }

    ++record->resamplings;
    // A null result is stored as well, so a size that failed is not tried again while it stays in
    // the list.
    cache.push_front({ key, resample(cut, w, h) });
    if (cache.size() > maximumCachedSizes)
        cache.pop_back();
    return cache.front().image;
}

juce::Image CachedResampledImage::resample(const juce::Image& image, int width, int height)
{
    if (!image.isValid() || width < 1 || height < 1)
        return {};
    int channels = 0;
    switch (image.getFormat())
    {
        case juce::Image::ARGB:
            channels = 4;
            break;
        case juce::Image::RGB:
            channels = 3;
            break;
        case juce::Image::SingleChannel:
            channels = 1;
            break;
        case juce::Image::UnknownFormat:
        default:
            return {};
    }

    // Packed copies: JUCE's rows may be padded. Pixels are copied byte for byte (ARGB stays premultiplied).
    const int sw = image.getWidth(), sh = image.getHeight();
    const auto rowBytes = (size_t)sw * (size_t)channels;
    std::vector<unsigned char> packedSource(rowBytes * (size_t)sh);
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < sh; ++y)
            copyRow(packedSource.data() + (size_t)y * rowBytes, data.getLinePointer(y), sw, channels, data.pixelStride);
    }
    std::vector<unsigned char> packedResult((size_t)width * (size_t)height * (size_t)channels);
    // Strides of 0 tell resizeImage() that neither buffer has padding between its rows.
    resizeImage(packedSource.data(), sw, sh, 0, packedResult.data(), width, height, 0, channels);

    juce::Image result(image.getFormat(), width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData data(result, juce::Image::BitmapData::writeOnly);
    const auto outRowBytes = (size_t)width * (size_t)channels;
    for (int y = 0; y < height; ++y)
        copyRowOut(data.getLinePointer(y), packedResult.data() + (size_t)y * outRowBytes, width, channels,
                   data.pixelStride);
    return result;
}

void CachedResampledImage::draw(juce::Graphics& g, juce::Rectangle<float> destination)
{
    drawArea(g, record->source.getBounds(), destination);
}

void CachedResampledImage::drawArea(juce::Graphics& g, juce::Rectangle<int> sourceArea,
                                    juce::Rectangle<float> destination)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = juce::roundToInt(destination.getWidth() * s);
    const int h = juce::roundToInt(destination.getHeight() * s);
    // Besides skipping empty draws, this keeps a 0 from reaching getResampledArea(), where it
    // would mean a side that follows the aspect ratio.
    if (w < 1 || h < 1)
        return;
    const auto image = getResampledArea(sourceArea, w, h);
    if (!image.isValid())
        return;
    const juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // Scaling by 1 / s undoes the density: at s = 1.5 a 100 x 40 rectangle gets a 150 x 60 image,
    // drawn back at 100 x 40. The translation follows the scale, so it is in logical units.
    g.drawImageTransformed(image,
                           juce::AffineTransform::scale(1.0f / s).translated(destination.getX(), destination.getY()));
}
