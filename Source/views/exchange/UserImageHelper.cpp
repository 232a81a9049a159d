/*
 * Fetches one picture by key through the shared image cache and paints it clipped to a circle or a
 * rounded rectangle, with a placeholder when there is none. A request is answered either at once
 * inside setImage or later by a broadcast of the key, on which the cache is asked again.
 * mImageLoaded means that the wait is over, not that a picture exists, so the draw methods test
 * mImage as well. Only the broadcast path calls onImageLoaded.
 */
#include "views/exchange/UserImageHelper.h"

#include "content/BrevantResourceLoader.h"

namespace Ferrox
{

namespace
{
/** Corner of the rounded picture over its width (21 of 601 design pixels). */
constexpr float roundedCornerProportion = 21.0f / 601.0f;
/** The placeholder's box over the circle's size (52 of 101 design pixels). */
constexpr float placeholderProportion = 52.0f / 101.0f;
} // namespace

UserImageHelperBase::UserImageHelperBase(MarivoManager& manager)
    : mManager(manager)
    , cache(manager.mImageCache)
{
}

UserImageHelperBase::~UserImageHelperBase()
{
    if (cache != nullptr)
        cache->removeActionListener(this);
}

void UserImageHelperBase::setImage(const std::string& key, const std::string& url)
{
    // A key the cache refuses would never be broadcast: it counts as no picture, like an empty one.
    if (key.empty() || url.empty() || cache == nullptr || !online::ProfileImageCache::isAcceptableKey(key))
    {
        mImageLoaded = true;
        return;
    }
    // Both are stored before the request, because actionListenerCallback compares against the key
    // and repeats the request with the pair.
    mImageKey = key;
    mImageUrl = url;
    if (const auto* image = cache->requestImage(key, url, this, mManager.getImageCacheFolder()))
    {
        mImage = CachedResampledImage::create(*image);
        mImageLoaded = true;
    }
}

void UserImageHelperBase::setImageDirectly(const juce::Image& image)
{
    if (mImageLoaded)
        return;
    mImage = CachedResampledImage::create(image);
    mImageLoaded = true;
}

void UserImageHelperBase::actionListenerCallback(const juce::String& message)
{
    // A stored key also implies a cache, since setImage stores it only past its null check, so the
    // cache is not tested again below.
    if (mImageKey.empty() || message != juce::String::fromUTF8(mImageKey.c_str()))
        return;
    // No listener is passed this time. A null answer leaves mImage as it was and still ends the
    // wait.
    if (const auto* image = cache->requestImage(mImageKey, mImageUrl, nullptr, mManager.getImageCacheFolder()))
        mImage = CachedResampledImage::create(*image);
    mImageLoaded = true;
    onImageLoaded();
    cache->removeActionListener(this);
}

void UserImageHelperBase::drawPlaceholder(juce::Graphics& g, juce::Rectangle<float> area)
{
    if (auto drawable = BrevantResourceLoader::getInstance().getDrawable(placeholderName))
        drawable->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
}

void UserImageHelperBase::drawCircularImage(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour outline)
{
    {
        // The inner block drops the circular clip before the outline is drawn; otherwise the outer
        // half of the stroke would be cut away.
        const juce::Graphics::ScopedSaveState state(g);
        juce::Path circle;
        circle.addEllipse(area);
        g.reduceClipRegion(circle);
        g.setColour(juce::Colour(backgroundColour));
        g.fillRect(area);
        if (mImageLoaded && mImage != nullptr && mImage->isValid())
            mImage->draw(g, area.getSmallestIntegerContainer().toFloat());
        else
            drawPlaceholder(g, area.withSizeKeepingCentre(area.getWidth() * placeholderProportion,
                                                          area.getHeight() * placeholderProportion));
    }
    g.setColour(outline);
    g.drawEllipse(area, 0.75f);
}

juce::Rectangle<float> UserImageHelperBase::fitRoundedArea(juce::Rectangle<float> area, int imageWidth, int imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return area;
    // The longer side of the picture keeps its full length. In a 100 × 100 area a 200 × 100
    // picture gets 100 × 50, and a 100 × 200 one gets 50 × 100.
    if (imageHeight > imageWidth)
        return area.withSizeKeepingCentre(area.getWidth() * (float)imageWidth / (float)imageHeight, area.getHeight());
    return area.withSizeKeepingCentre(area.getWidth(), area.getHeight() * (float)imageHeight / (float)imageWidth);
}

void UserImageHelperBase::drawRoundedImage(juce::Graphics& g, juce::Rectangle<float> area)
{
    // Taken from the full width before the area shrinks, so a narrow picture keeps the same corner
    // radius as a wide one.
    const float corner = area.getWidth() * roundedCornerProportion;
    const bool hasPicture = mImageLoaded && mImage != nullptr && mImage->isValid();
    if (hasPicture)
        area = fitRoundedArea(area, mImage->getWidth(), mImage->getHeight());

    const juce::Graphics::ScopedSaveState state(g);
    juce::Path rounded;
    rounded.addRoundedRectangle(area, corner);
    g.reduceClipRegion(rounded);
    g.setColour(juce::Colour(backgroundColour));
    g.fillRect(area);
    if (hasPicture)
        mImage->draw(g, area.getSmallestIntegerContainer().toFloat());
    else
        drawPlaceholder(g, area);
}

} // namespace Ferrox
