#include "editor/ThemeImageSource.h"

#include <map>
#include <memory>

namespace
{
ThemeImageSource::Provider& currentProvider()
{
    static ThemeImageSource::Provider provider;
    return provider;
}
} // namespace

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
    auto entries = std::make_shared<std::map<juce::String, juce::MemoryBlock>>();
    juce::ZipFile zip(archive);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        if (entry == nullptr || stream == nullptr)
            continue;
        juce::MemoryBlock block;
        stream->readIntoMemoryBlock(block);
        (*entries)[entry->filename] = std::move(block);
    }
    return [entries](const juce::String& name) -> juce::Image
    {
        const auto found = entries->find(name);
        if (found == entries->end())
            return {};
        // The cache keys on the block's address, which stays put while the provider lives.
        return juce::ImageCache::getFromMemory(found->second.getData(), static_cast<int>(found->second.getSize()));
    };
}
