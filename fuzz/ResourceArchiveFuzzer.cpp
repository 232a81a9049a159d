// The resource archive ("Brevant.rsc", a zip): every entry it serves is within the loader's caps, and its images
// and drawables come through the checked decoder whatever the entry holds.
#include "FuzzSupport.h"

#include "content/BrevantResourceLoader.h"
#include "core/HeapBlock.h"
#include "core/ZipFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void)juce;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;
    const auto folder = fuzz::freshFolder("resources");
    FERROX_FUZZ_CHECK(fuzz::writeFile(folder.getChildFile("Brevant.rsc"), data, size));

    HeapBlock<unsigned char> bytes;
    bytes.replaceWith(data, static_cast<std::int64_t>(size));
    ZipFile archive(bytes);

    BrevantResourceLoader loader(folder);
    for (int i = 0; i < archive.getNumEntries() && i < 64; ++i)
    {
        const auto name = archive.getEntry(i)->name.toJuceString();
        if (const auto* entry = loader.getEntry("Brevant", name))
            FERROX_FUZZ_CHECK(static_cast<std::int64_t>(entry->getSize()) <= BrevantResourceLoader::maxEntryBytes);
        (void)loader.getImage(name);
        (void)loader.getDrawable(name);
    }
    juce::ImageCache::releaseUnusedImages();
    return 0;
}
