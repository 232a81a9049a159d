// The JSON reader and writer: whatever parses writes to text that parses to an equal value and writes the
// same text again.
#include "FuzzSupport.h"

#include "core/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    Variant parsed;

    if (!JSON::parse(fuzz::rawText(data, size), parsed).ok || parsed.isNull())
        return 0;

    const auto written = JSON::toString(parsed);
    Variant reread;
    FERROX_FUZZ_CHECK(JSON::parse(written, reread).ok);

    // What was read is what was written: texts and names byte for byte, numbers as their written form.
    FERROX_FUZZ_CHECK(fuzz::sameValue(parsed, reread, true));

    // The first write may turn values into their written form (a tiny double into the int 0); from then on
    // text and value are fixed.
    const auto rewritten = JSON::toString(reread);
    FERROX_FUZZ_CHECK(rewritten == written);
    Variant third;
    FERROX_FUZZ_CHECK(JSON::parse(rewritten, third).ok);
    FERROX_FUZZ_CHECK(fuzz::sameValue(third, reread));
    return 0;
}
