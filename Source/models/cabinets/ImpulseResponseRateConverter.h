#pragma once

#include "platform/HighQualityResampler.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/**
    Brings an impulse response from the rate it was recorded at to the processing rate: trunc(L x to / from) + 1
    samples through the high-quality converter, scaled by from / to so that the level stays. The converter (its
    filter and buffers take megabytes) is shared by every object of the process that converts the same length
    between the same rates, and kept while one of them holds it; a conversion holds the shared converter's lock.

    Allocates; one object serves one non-audio thread at a time. @messageThread
*/
class ImpulseResponseRateConverter
{
public:
    /** Samples that a conversion of `length` samples yields; `length` itself for equal rates. */
    [[nodiscard]] static int convertedLength(int length, float fromRate, float toRate) noexcept;

    /** The converted IR (a copy for equal rates); empty when a rate is refused or the input is empty. */
    const std::vector<float>& convert(const float* samples, int length, float fromRate, float toRate);

private:
    struct SharedResampler;

    std::shared_ptr<SharedResampler> resampler;
    std::vector<float> converted;
};

} // namespace Ferrox
