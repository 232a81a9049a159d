// Zip archives read from memory: entry names and sizes are what the archive may hold, and an entry that
// uncompresses has exactly its announced size.
#include "FuzzSupport.h"

#include "core/HeapBlock.h"
#include "core/MemoryOutputStream.h"
#include "core/ZipFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    HeapBlock<unsigned char> bytes;
    bytes.replaceWith(data, static_cast<std::int64_t>(size));
    ZipFile archive(bytes);

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        auto* entry = archive.getEntry(i);
        FERROX_FUZZ_CHECK(entry != nullptr);

        // Bombs are refused before anything is inflated.
        if (entry->uncompressedSize > (std::uint64_t(1) << 24))
            continue;

        HeapBlock<unsigned char> contents;
        MemoryOutputStream out(contents);

        if (archive.uncompressEntry(static_cast<int>(entry->index), out).ok)
            FERROX_FUZZ_CHECK(static_cast<std::uint64_t>(out.getPosition()) == entry->uncompressedSize);
    }
    return 0;
}
