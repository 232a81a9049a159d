#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Ferrox::online
{

/** A number read from outside (a reply, a stored document) as a whole number of the signed type T: a fraction is
    truncated toward zero. False, leaving `result` as it is, for anything that is not a number, not finite, or
    outside T's range, so no out-of-range value reaches a conversion. */
template <typename T>
[[nodiscard]] bool toWholeNumber(double number, T& result)
{
    static_assert(std::is_signed_v<T> && std::is_integral_v<T>);
    // -min is a power of two, so both bounds are exact doubles.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    if (!std::isfinite(number) || !(number >= lowest && number < -lowest))
        return false;
    result = static_cast<T>(number);
    return true;
}

template <typename T>
[[nodiscard]] bool toWholeNumber(const nlohmann::json& value, T& result)
{
    if (value.is_number_float())
        return toWholeNumber(value.get<double>(), result);
    if (value.is_number_unsigned())
    {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return false;
        result = static_cast<T>(number);
        return true;
    }
    if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            return false;
        result = static_cast<T>(number);
        return true;
    }
    return false;
}

template <typename T>
[[nodiscard]] bool toWholeNumber(const juce::var& value, T& result)
{
    if (value.isInt() || value.isInt64())
    {
        const auto number = static_cast<juce::int64>(value);
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            return false;
        result = static_cast<T>(number);
        return true;
    }
    if (value.isDouble())
        return toWholeNumber(static_cast<double>(value), result);
    return false;
}

} // namespace Ferrox::online
