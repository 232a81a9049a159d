// The ';'-separated index reader: every row it keeps has as many values as the first.
#include "FuzzSupport.h"

#include "core/CSVReader.h"
#include "core/HeapBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    HeapBlock<unsigned char> bytes;
    bytes.replaceWith(data, static_cast<std::int64_t>(size));

    CSVReader reader(';');
    (void)reader.readFromMemory(bytes);

    for (const auto& row : reader.rows)
        FERROX_FUZZ_CHECK(row.size() == reader.rows.getReference(0).size());
    return 0;
}
