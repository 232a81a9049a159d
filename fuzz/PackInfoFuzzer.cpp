// A pack's info and index files as downloaded: the info reads to fields of strict UTF-8, and the index reads
// or fails without touching what the reader does not promise.
#include "FuzzSupport.h"

#include "content/PackFiles.h"
#include "core/CSVReader.h"
#include "core/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto folder = Ferrox::fuzz::freshFolder("pack");
    const auto info = folder.getChildFile("P.bvi");
    const auto index = folder.getChildFile("P.bvidx");
    FERROX_FUZZ_CHECK(Ferrox::fuzz::writeFile(info, data, size));
    FERROX_FUZZ_CHECK(Ferrox::fuzz::writeFile(index, data, size));

    const auto parsed = PackFiles::readPackInfo(info, "P");
    for (const auto* text : { &parsed.artist, &parsed.releaseDate, &parsed.requiredVersion, &parsed.author,
                              &parsed.caption, &parsed.description })
        FERROX_FUZZ_CHECK(Ferrox::isStrictUtf8(text->toRawUTF8(), text->getNumBytesAsUTF8()));

    Ferrox::CSVReader rows(';');
    (void)PackFiles::readPackIndex(index, rows);
    return 0;
}
