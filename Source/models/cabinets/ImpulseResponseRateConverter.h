#pragma once

#include "platform/HighQualityResampler.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/**
    Brings an impulse response from the rate it was recorded at to the processing rate: trunc(L x to / from) + 1
    samples through the high-quality converter, scaled by from / to so that the level stays. The converter is
    kept between calls while the rates and the longest input stay the same.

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
    std::unique_ptr<HighQualityResampler> resampler;
    int resamplerLength = 0;
    std::vector<float> converted;
};

} // namespace Ferrox
