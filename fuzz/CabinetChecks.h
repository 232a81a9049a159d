#pragma once

#include "FuzzSupport.h"

#include "content/BrevantCabinetV2.h"
#include "core/HeapBlock.h"

#include <cmath>

namespace Ferrox::fuzz
{

/** What a cabinet promises once read: a refused one has a reason, an accepted one a grid, a length and a rate
    within the reader's caps, finite render settings, and a handler a cabinet processor can blend from. */
inline void checkCabinet(const juce::MemoryBlock& archiveBytes)
{
    HeapBlock<unsigned char> bytes;
    bytes.replaceWith(static_cast<const unsigned char*>(archiveBytes.getData()),
                      static_cast<std::int64_t>(archiveBytes.getSize()));
    ZipFile archive(bytes);
    const BrevantCabinetV2 cabinet(archive);
    const auto& status = cabinet.getLoadStatus();
    if (!status.ok)
    {
        FERROX_FUZZ_CHECK(!status.message.isEmpty());
        return;
    }
    FERROX_FUZZ_CHECK(status.message == "Not initialized");

    const auto& handler = cabinet.getIRHandler();
    FERROX_FUZZ_CHECK(handler != nullptr);
    const std::int64_t cells =
        std::int64_t(handler->numRadii) * handler->numAngles * handler->numDepths * handler->numFourth;
    FERROX_FUZZ_CHECK(handler->numRadii >= 1 && handler->numAngles >= 1 && handler->numDepths >= 1 &&
                      handler->numFourth >= 1);
    FERROX_FUZZ_CHECK(cells <= BrevantCabinetV2::IRHandler::maximumCells);
    FERROX_FUZZ_CHECK(handler->length >= 1 && handler->length <= BrevantCabinetV2::maxResponseSamples);
    FERROX_FUZZ_CHECK(cells * handler->length <= BrevantCabinetV2::maxTotalSamples);
    FERROX_FUZZ_CHECK(handler->sampleRate >= BrevantCabinetV2::minSampleRateHz &&
                      handler->sampleRate <= BrevantCabinetV2::maxSampleRateHz);
    for (const float distance : { handler->distanceAtDepth0, handler->distanceAtDepth1 })
        FERROX_FUZZ_CHECK(distance >= 0.0f && distance <= BrevantCabinetV2::maxDistanceMetres);
    for (const float level : { handler->radiusLevelCoefficient, handler->depthLevelCoefficient,
                               handler->fourthLevelCoefficient, handler->referenceLevel })
        FERROX_FUZZ_CHECK(std::abs(level) <= BrevantCabinetV2::maxRenderValue);

    // Every stored response is readable over the whole grid length.
    float sum = 0.0f;
    for (const float* response : handler->responses)
        if (response != nullptr)
            sum += response[0] + response[handler->length - 1];
    if (handler->extraFilter != nullptr)
        sum += handler->extraFilter[0] + handler->extraFilter[handler->length - 1];
    (void)sum;

    // The cabinet views blend a response from a usable grid at any microphone position.
    if (handler->isUsable())
    {
        RadialIR4DCabinetProcessor processor(handler, 48000.0f);
        processor.setPosition(0.3f, 0.7f, 0.5f, 0.25f);
        for (const float sample : processor.buildImpulseResponse())
            FERROX_FUZZ_CHECK(!std::isnan(sample));
        (void)processor.getLevelGain();
        (void)processor.getDistanceDelayMs();
    }
}

} // namespace Ferrox::fuzz
