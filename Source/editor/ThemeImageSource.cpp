#include "editor/ThemeImageSource.h"

#include "content/BrevantResourceLoader.h"
#include "framework/CheckedImageDecoder.h"

#include <memory>

namespace
{
// Until another provider is installed, the product's resource loader (the archive in the shared data folder)
// serves both kinds.
ThemeImageSource::Provider& currentProvider()
{
    static ThemeImageSource::Provider provider = [](const juce::String& name)
    { return BrevantResourceLoader::getInstance().getImage(name); };
    return provider;
}
ThemeImageSource::DrawableProvider& currentDrawableProvider()
{
    static ThemeImageSource::DrawableProvider provider = [](const juce::String& name)
    { return BrevantResourceLoader::getInstance().getDrawable(name); };
    return provider;
}
} // namespace

void ThemeImageSource::setDrawableProvider(DrawableProvider provider)
{
    currentDrawableProvider() = std::move(provider);
}

std::unique_ptr<juce::Drawable> ThemeImageSource::getDrawable(const juce::String& entryName)
{
    const auto& provider = currentDrawableProvider();
    return provider ? provider(entryName) : nullptr;
}

ThemeImageSource::DrawableProvider ThemeImageSource::drawablesFromArchiveFile(const juce::File& archive)
{
    auto loader = std::make_shared<BrevantResourceLoader>(archive.getParentDirectory());
    const auto archiveName = archive.getFileNameWithoutExtension();
    return [loader, archiveName](const juce::String& name) -> std::unique_ptr<juce::Drawable>
    {
        const auto* block = loader->getEntry(archiveName, name);
        if (block == nullptr)
            return nullptr;
        return Ferrox::CheckedImageDecoder::decodeDrawable(block->getData(), block->getSize(),
                                                           archiveName + "/" + name);
    };
}

void ThemeImageSource::setProvider(Provider provider)
{
    currentProvider() = std::move(provider);
}

juce::Image ThemeImageSource::getImage(const juce::String& entryName)
{
    const auto& provider = currentProvider();
    return provider ? provider(entryName) : juce::Image();
}

ThemeImageSource::Provider ThemeImageSource::fromArchiveFile(const juce::File& archive)
{
    // Read through the content library's resource loader, with its size caps; its entries stay put while the
    // provider lives or an image holds them, which the image cache's address keys rely on.
    auto loader = std::make_shared<BrevantResourceLoader>(archive.getParentDirectory());
    const auto archiveName = archive.getFileNameWithoutExtension();
    return [loader, archiveName](const juce::String& name) -> juce::Image
    {
        auto block = loader->getSharedEntry(archiveName, name);
        if (block == nullptr)
            return {};
        return Ferrox::CheckedImageDecoder::decodeCachedWhenRead(std::move(block), archiveName + "/" + name);
    };
}
