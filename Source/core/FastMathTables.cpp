#include "core/FastMathTables.h"

#include <bit>
#include <cmath>

namespace Ferrox
{

namespace
{
FastMathTables buildTables() noexcept
{
    FastMathTables tables;
    const float ln2 = std::log(2.0f);
    for (std::size_t i = 0; i < tables.powerOfTwoMantissas.size(); ++i)
        tables.powerOfTwoMantissas[i] =
            std::bit_cast<std::uint32_t>(std::pow(2.0f, static_cast<float>(i) / 1024.0f)) & 0x7fffffu;
    tables.scale = 1024.0f / ln2;
    tables.step = ln2 / 1024.0f;

    // Point i covers the mantissas b .. b + 2^-11 - 2^-23; its slope spans the 4096 steps of
    // the 12 low bits, measured to the middle of the last one.
    const auto numPoints = tables.logValues.size();
    for (std::size_t i = 0; i < numPoints; ++i)
    {
        const double b = 1.0 + static_cast<double>(i) / 2048.0;
        const double value = std::log(b);
        tables.logValues[i] = static_cast<float>(value);
        tables.logSlopes[i] =
            static_cast<float>((std::log(b + std::ldexp(1.0, -11) - std::ldexp(1.0, -24)) - value) / 4095.5);
    }
    const double lastB = 1.0 + static_cast<double>(numPoints - 1) / 2048.0;
    tables.logSlopes[numPoints - 1] = static_cast<float>(1.0 / (lastB * std::ldexp(1.0, 23)));
    tables.exponentStep = ln2 * std::ldexp(1.0f, -23);
    return tables;
}
} // namespace

const FastMathTables& FastMathTables::get() noexcept
{
    static const FastMathTables tables = buildTables();
    return tables;
}

float logCoshApprox(float x) noexcept
{
    if (std::isnan(x))
        return x;

    const auto& tables = FastMathTables::get();

    // e^a with a = -2x: 2^(k / 1024) from the exponent and the table, then a first-order
    // correction for the remainder a - k ln 2 / 1024.
    float a = -2.0f * x;
    if (std::abs(a) > 88.0f)
        a = a > 0.0f ? 88.0f : -88.0f;
    const int k = static_cast<int>(std::lrint(a * tables.scale));
    const auto powerBits = (static_cast<std::uint32_t>((k >> 10) + 127) << 23) |
                           tables.powerOfTwoMantissas[static_cast<std::size_t>(k & 1023)];
    const float e = (a - static_cast<float>(k) * tables.step + 1.0f) * std::bit_cast<float>(powerBits);

    // ln(1 + e) from the exponent and a linear piece of the mantissa table.
    const auto q = std::bit_cast<std::uint32_t>(e + 1.0f);
    const int exponent = static_cast<int>((q >> 23) & 0xffu) - 127;
    const auto point = static_cast<std::size_t>((q >> 12) & 2047u);
    const auto low = static_cast<float>(q & 4095u);
    const float lnQ = static_cast<float>(exponent) * 8388608.0f * tables.exponentStep + tables.logValues[point] +
                      low * tables.logSlopes[point];
    return lnQ + x - 0.6931472f;
}

} // namespace Ferrox
