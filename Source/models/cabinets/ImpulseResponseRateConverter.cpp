/*
 * Resamples impulse responses into a buffer owned by the object, borrowing a converter shared
 * across the process. The result is a reference to that buffer, so the next convert call
 * overwrites it, and the input must not point into it.
 */
#include "models/cabinets/ImpulseResponseRateConverter.h"

#include "platform/SharedWhileHeld.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <tuple>

namespace Ferrox
{

struct ImpulseResponseRateConverter::SharedResampler
{
    SharedResampler(float fromRate, float toRate, int maxLength)
        : resampler(double(fromRate), double(toRate), maxLength)
        , length(maxLength)
    {
    }

    // Serialises the objects that share this resampler.
    std::mutex lock;
    HighQualityResampler resampler;
    const int length;
};

int ImpulseResponseRateConverter::convertedLength(int length, float fromRate, float toRate) noexcept
{
    // Written as negated comparisons so that a NaN rate is refused too.
    if (length < 1 || !(fromRate > 0.0f) || !(toRate > 0.0f))
        return 0;
    if (fromRate == toRate)
        return length;
    // For example, 2048 samples from 44100 to 48000 Hz give trunc(2229.1) + 1 = 2230.
    const double n = std::trunc(double(length) * (double(toRate) / double(fromRate))) + 1.0;
    // The bound keeps the cast to int defined.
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

    // The length must match exactly; a shorter input also fetches another converter.
    if (resampler == nullptr || resampler->resampler.getSourceRate() != double(fromRate) ||
        resampler->resampler.getDestinationRate() != double(toRate) || resampler->length != length)
    {
        resampler = nullptr; // lets the registry drop a converter that no other object holds
        resampler =
            sharedWhileHeld<SharedResampler>(std::tuple(fromRate, toRate, length), [&]
                                             { return std::make_shared<SharedResampler>(fromRate, toRate, length); });
    }

    bool done = false;
    {
        const std::scoped_lock guard(resampler->lock);
        done = resampler->resampler.oneshot(samples, length, converted.data(), count);
    }
    if (!done)
    {
        converted.clear();
        return converted;
    }

    // From 44100 to 48000 Hz this is 0.91875. It touches only this object's buffer, so the lock is
    // already released.
    const float scale = fromRate / toRate;
    for (auto& s : converted)
        s *= scale;
    return converted;
}

} // namespace Ferrox
