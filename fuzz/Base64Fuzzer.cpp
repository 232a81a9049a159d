// Base64: decoding never writes outside its buffer, and what decodes encodes to a text of the same length that
// decodes to the same bytes.
#include "FuzzSupport.h"

#include "core/Base64.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    const auto* text = reinterpret_cast<const char*>(data);
    std::int64_t decodedLength = -1;
    const auto decoded = base64Decode(text, static_cast<std::int64_t>(size), decodedLength);

    if (decoded == nullptr)
    {
        FERROX_FUZZ_CHECK(decodedLength == 0);
    }
    else
    {
        FERROX_FUZZ_CHECK(decodedLength >= 0 && decodedLength <= static_cast<std::int64_t>(size));
        // Unused low bits of the last digit may be set ("Zo==" reads as "Zg==" does), so the text need not come
        // back, but its bytes must.
        std::int64_t encodedLength = -1;
        const auto encoded = base64Encode(decoded.get(), decodedLength, base64StandardAlphabet, encodedLength);
        FERROX_FUZZ_CHECK(encoded != nullptr);
        FERROX_FUZZ_CHECK(encodedLength == static_cast<std::int64_t>(size));
        std::int64_t againLength = -1;
        const auto again = base64Decode(encoded.get(), encodedLength, againLength);
        FERROX_FUZZ_CHECK(again != nullptr && againLength == decodedLength);
        FERROX_FUZZ_CHECK(decodedLength == 0 || std::memcmp(again.get(), decoded.get(), (std::size_t)decodedLength) == 0);
    }

    // Any bytes encode, and the text decodes to them.
    std::int64_t encodedLength = -1;
    const auto encoded = base64Encode(data, static_cast<std::int64_t>(size), base64StandardAlphabet, encodedLength);
    FERROX_FUZZ_CHECK(encoded != nullptr);
    std::int64_t roundTripLength = -1;
    const auto roundTrip = base64Decode(encoded.get(), encodedLength, roundTripLength);
    FERROX_FUZZ_CHECK(roundTrip != nullptr && roundTripLength == static_cast<std::int64_t>(size));
    FERROX_FUZZ_CHECK(size == 0 || std::memcmp(roundTrip.get(), data, size) == 0);
    return 0;
}
