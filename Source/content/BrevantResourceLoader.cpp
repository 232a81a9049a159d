/*
 * Reads zip archives of resources into memory and hands out their entries as raw bytes, images or
 * drawables. A request goes through getSharedEntry(), which has loadArchive() fill the archive map
 * if needed and then looks the entry up. CustomImageCache takes that path once per image name and
 * keeps the resulting CachedResampledImage in a map of its own. The loader's mutex covers the
 * archive map; the image map has no lock.
 */
#include "content/BrevantResourceLoader.h"

#include "framework/CheckedImageDecoder.h"
#include "framework/PluginProperties.h"

namespace
{
const juce::String productArchive { "Brevant" };
} // namespace

BrevantResourceLoader& BrevantResourceLoader::getInstance()
{
    static BrevantResourceLoader loader(PluginProperties::getInstance().getResourcesFolder().toJuceFile());
    return loader;
}

BrevantResourceLoader::BrevantResourceLoader(const juce::File& resourcesFolder)
    : folder(resourcesFolder)
{
}

void BrevantResourceLoader::loadArchive(const juce::String& name)
{
    const std::scoped_lock scoped(lock);
    if (archives.count(name) != 0)
        return;

    // The slot is made before any check, so a refused name or an absent file leaves an empty
    // archive behind and the early return above answers the next request.
    Archive& archive = archives[name];
    // A name from a caller stays one file name inside the resources folder.
    if (name.isEmpty() || name.containsAnyOf("/\\") || name == "..")
        return;
    const juce::File file = folder.getChildFile(name + ".rsc");
    if (!file.existsAsFile())
        return;

    juce::ZipFile zip(file);
    std::int64_t total = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        // Only entries read in full count towards total, and one that would pass the limit is
        // skipped without ending the loop: with 500 MiB held, a 20 MiB entry is left out but a
        // later 10 MiB one still fits.
        if (entry == nullptr || entry->uncompressedSize > maxEntryBytes ||
            total + entry->uncompressedSize > maxArchiveBytes)
            continue;
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        if (stream == nullptr)
            continue;
        auto block = std::make_shared<juce::MemoryBlock>((size_t)entry->uncompressedSize, true);
        if (stream->read(block->getData(), (int)block->getSize()) != (int)block->getSize())
            continue;
        total += entry->uncompressedSize;
        archive[entry->filename] = std::move(block);
    }
}

const juce::MemoryBlock* BrevantResourceLoader::getEntry(const juce::String& archiveName, const juce::String& entryName)
{
    // The temporary shared pointer dies here, but the archive map holds another reference and
    // nothing is erased from it.
    return getSharedEntry(archiveName, entryName).get();
}

std::shared_ptr<const juce::MemoryBlock> BrevantResourceLoader::getSharedEntry(const juce::String& archiveName,
                                                                               const juce::String& entryName)
{
    // loadArchive() takes the same non-recursive mutex, so it has to return before this method
    // locks it.
    loadArchive(archiveName);
    const std::scoped_lock scoped(lock);
    const auto& archive = archives[archiveName];
    const auto found = archive.find(entryName);
    return found != archive.end() ? found->second : nullptr;
}

juce::Image BrevantResourceLoader::getImage(const juce::String& entryName)
{
    auto block = getSharedEntry(productArchive, entryName);
    return block != nullptr ? Ferrox::CheckedImageDecoder::decodeCachedWhenRead(std::move(block), entryName)
                            : juce::Image();
}

std::unique_ptr<juce::Drawable> BrevantResourceLoader::getDrawable(const juce::String& entryName)
{
    const auto* block = getEntry(productArchive, entryName);
    return block != nullptr ? Ferrox::CheckedImageDecoder::decodeDrawable(block->getData(), block->getSize(), entryName)
                            : nullptr;
}

const juce::AffineTransform& BrevantResourceLoader::getHalfScaleTransform()
{
    static const juce::AffineTransform half = juce::AffineTransform::scale(0.5f);
    return half;
}

//==============================================================================
CustomImageCache* CustomImageCache::instance = nullptr;

CustomImageCache::~CustomImageCache()
{
    // A later getImage() then builds a new cache instead of following a dangling pointer.
    instance = nullptr;
}

CachedResampledImage* CustomImageCache::getImage(const std::string& name)
{
    static std::mutex creation;
    {
        // Guards only the creation of the instance; the lookup in the images map runs outside it.
        const std::scoped_lock scoped(creation);
        if (instance == nullptr)
            instance = new CustomImageCache();
    }
    return instance->getImage(name, BrevantResourceLoader::getInstance());
}

CachedResampledImage* CustomImageCache::getImage(const std::string& name, BrevantResourceLoader& loader)
{
    if (const auto found = images.find(name); found != images.end())
        return found->second.get();
    auto cached = CachedResampledImage::create(loader.getImage(juce::String::fromUTF8(name.c_str())));
    return images.emplace(name, std::move(cached)).first->second.get();
}
