#include "core/SampleConversion.h"

#include <cstdint>

namespace Ferrox
{
namespace
{
template <typename A, typename B>
bool overlaps(const A* a, int numA, const B* b, int numB) noexcept
{
    const auto aStart = reinterpret_cast<std::uintptr_t>(a);
    const auto bStart = reinterpret_cast<std::uintptr_t>(b);
    return aStart < bStart + sizeof(B) * static_cast<std::size_t>(numB) &&
           bStart < aStart + sizeof(A) * static_cast<std::size_t>(numA);
}

// Distinct restrict-qualified pointers let the compiler vectorise the loop.
template <typename To, typename From>
void convertDisjoint(To* __restrict destination, const From* __restrict source, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = static_cast<To>(source[i]);
}

template <typename To, typename From>
void convert(To* destination, const From* source, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (numSamples >= 8 && !overlaps(destination, numSamples, source, numSamples))
    {
        convertDisjoint(destination, source, numSamples);
        return;
    }

    // Overlapping ranges (a buffer reused in place): a widening conversion runs backwards and a narrowing one
    // forwards, so that with a shared start address every source sample is read before a write reaches it.
    if constexpr (sizeof(To) > sizeof(From))
    {
        for (int i = numSamples; --i >= 0;)
            destination[i] = static_cast<To>(source[i]);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            destination[i] = static_cast<To>(source[i]);
    }
}
} // namespace

void convertFloatToDouble(double* destination, const float* source, int numSamples) noexcept
{
    convert(destination, source, numSamples);
}

void convertDoubleToFloat(float* destination, const double* source, int numSamples) noexcept
{
    convert(destination, source, numSamples);
}

void convertSamples(double* destination, const float* source, int numSamples) noexcept
{
    convert(destination, source, numSamples);
}

void convertSamples(float* destination, const double* source, int numSamples) noexcept
{
    convert(destination, source, numSamples);
}

} // namespace Ferrox
