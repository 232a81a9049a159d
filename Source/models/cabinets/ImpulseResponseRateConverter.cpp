#include "models/cabinets/ImpulseResponseRateConverter.h"

#include <cmath>
#include <limits>

namespace Ferrox
{

int ImpulseResponseRateConverter::convertedLength(int length, float fromRate, float toRate) noexcept
{
    if (length < 1 || !(fromRate > 0.0f) || !(toRate > 0.0f))
        return 0;
    if (fromRate == toRate)
        return length;
    const double n = std::trunc(double(length) * (double(toRate) / double(fromRate))) + 1.0;
    return n < double(std::numeric_limits<int>::max() / 2) ? int(n) : 0;
}

const std::vector<float>& ImpulseResponseRateConverter::convert(const float* samples, int length, float fromRate,
                                                                float toRate)
{
    const int count = convertedLength(length, fromRate, toRate);
    converted.assign(std::size_t(count), 0.0f);
    if (count == 0)
        return converted;

    if (fromRate == toRate)
    {
        std::copy(samples, samples + length, converted.begin());
        return converted;
    }

    if (resampler == nullptr || resampler->getSourceRate() != double(fromRate) ||
        resampler->getDestinationRate() != double(toRate) || resamplerLength < length)
    {
        resampler = std::make_unique<HighQualityResampler>(double(fromRate), double(toRate), length);
        resamplerLength = length;
    }

    if (!resampler->oneshot(samples, length, converted.data(), count))
    {
        converted.clear();
        return converted;
    }

    const float scale = fromRate / toRate;
    for (auto& s : converted)
        s *= scale;
    return converted;
}

} // namespace Ferrox
