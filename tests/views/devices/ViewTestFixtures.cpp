#include "ViewTestFixtures.h"

#include "editor/ThemeImageSource.h"

namespace Ferrox::test
{
ScopedImageProvider::ScopedImageProvider(std::map<juce::String, juce::Image> imagesIn)
    : images(std::move(imagesIn))
{
    ThemeImageSource::setProvider(
        [this](const juce::String& name)
        {
            const auto found = images.find(name);
            return found != images.end() ? found->second : juce::Image();
        });
}

ScopedImageProvider::~ScopedImageProvider()
{
    ThemeImageSource::setProvider({});
}

ScopedArchiveImages::ScopedArchiveImages()
{
    const juce::File archive(BREVANT_TEST_ARCHIVE);
    ThemeImageSource::setProvider(ThemeImageSource::fromArchiveFile(archive));
    ThemeImageSource::setDrawableProvider(ThemeImageSource::drawablesFromArchiveFile(archive));
}

ScopedArchiveImages::~ScopedArchiveImages()
{
    ThemeImageSource::setProvider({});
    ThemeImageSource::setDrawableProvider({});
    // The image cache keys decoded images by the address of their archive bytes, which a later archive may
    // reuse: the cache must not hand this archive's images to the next test.
    juce::ImageCache::releaseUnusedImages();
}

juce::Image numberedStrip(int frames, int width, int frameHeight)
{
    juce::Image strip(juce::Image::ARGB, width, juce::jmax(1, frames * frameHeight), true, juce::SoftwareImageType());
    for (int i = 0; i < frames; ++i)
        strip.clear({ 0, i * frameHeight, width, frameHeight }, juce::Colour((juce::uint8)i, 0, 0, (juce::uint8)255));
    return strip;
}

void clickWithMouse(juce::Button& button)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    auto& component = static_cast<juce::Component&>(button);
    component.mouseDown(mouseEventOn(button, left));
    component.mouseUp(mouseEventOn(button, left));
}
} // namespace Ferrox::test
