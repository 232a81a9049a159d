/*
 * Unpacks the embedded 16-bit microphone responses into one flat float array and builds cabinet
 * handlers from it. The array is filled on the first request and then shared, with each response
 * at its index times irLength.
 */
#include "models/cabinets/BuiltInMicrophoneSet.h"

#include "core/Base64.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ferrox::BuiltInMicrophoneSet
{

namespace
{
std::vector<float> decodeAll()
{
    std::vector<float> samples(std::size_t(numResponses) * std::size_t(irLength), 0.0f);
    for (int i = 0; i < numResponses; ++i)
    {
        const auto& encoded = Data::responses[i];
        std::int64_t numBytes = 0;
        const auto bytes = Base64::decode(encoded.base64, std::int64_t(std::strlen(encoded.base64)), numBytes);
        // The smallest of the three limits wins, so neither the decoded bytes nor the response's
        // slot is overrun; an odd last byte is dropped and samples not written stay zero.
        const int count = std::min({ encoded.numSamples, irLength, int(numBytes / 2) });
        float* response = samples.data() + std::size_t(i) * std::size_t(irLength);
        for (int n = 0; n < count; ++n)
        {
            std::int16_t value = 0;
            std::memcpy(&value, bytes.get() + 2 * n, 2); // little-endian, as the generator writes them
            response[n] = float(value) * encoded.scale;
        }
    }
    return samples;
}
} // namespace

const float* getResponses()
{
    // Initialisation of a local static is thread-safe: concurrent first callers wait until
    // decoding ends.
    static const std::vector<float> samples = decodeAll();
    return samples.data();
}

std::shared_ptr<const RadialIR3DCabinetProcessor::IRHandler> makeHandler()
{
    auto handler =
        std::make_shared<RadialIR3DCabinetProcessor::IRHandler>(numRadii, numAngles, numDepths, irLength, irSampleRate);
    const float* responses = getResponses();
    for (int r = 0; r < numRadii; ++r)
        for (int a = 0; a < (r == 0 ? 1 : numAngles); ++a)
            for (int z = 0; z < numDepths; ++z)
                handler->setResponse(responses + std::size_t(responseIndex(r, a, z)) * std::size_t(irLength), r, a, z);
    return handler;
}

} // namespace Ferrox::BuiltInMicrophoneSet
