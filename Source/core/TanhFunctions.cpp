/*
 * Computes tanh, its first two antiderivatives and the real dilogarithm. fastTanh hands its whole
 * block to the active kernel set, while logCosh and tanhSecondIntegral widen each float to double
 * and run a scalar formula on it. Both formulas start from e^(-2x) and ln(1 + e^(-2x)), so
 * exponential and logOnePlus determine their accuracy and range. The code here keeps no state
 * between calls.
 */
#include "core/TanhFunctions.h"

#include "core/KernelSets.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ferrox
{

namespace
{
constexpr double ln2 = 0.69314718056;
constexpr double ln4 = 1.38629436112;
constexpr double piSquaredOver6 = 1.6449340668482264;
constexpr double piSquaredOver3 = 3.289868133696453;
constexpr double piSquaredOver24 = 0.4112335167120566;

// Uses ln cosh x = ln(1 + e^(-2x)) + x - ln 2, so cosh x itself is never formed. For large
// positive x the first term fades to 0 and x - ln 2 remains.
double logCoshOf(double x) noexcept
{
    return tanh_detail::softplus(-2.0 * x) + x - ln2;
}

// Horner's rule with coefficients in ascending order; count must be at least 1. For {1, 2, 3} at x
// = 2 the result goes 3, 3 * 2 + 2 = 8, 8 * 2 + 1 = 17.
double evaluatePolynomial(double x, const double* coefficients, int count) noexcept
{
    double result = coefficients[count - 1];
    for (int i = count - 2; i >= 0; --i)
        result = result * x + coefficients[i];
    return result;
}
} // namespace

void fastTanh(const float* input, std::size_t count, float* output) noexcept
{
    kernels::getActiveKernels().fastTanh(input, count, output);
}

void logCosh(const float* input, std::size_t count, double* output) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        output[i] = logCoshOf(static_cast<double>(input[i]));
}

void tanhSecondIntegral(const float* input, std::size_t count, double* output) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        output[i] = tanh_detail::secondIntegral(static_cast<double>(input[i]));
}

double dilogarithm(double x) noexcept
{
    if (x == -1.0)
        return -0.8224670334241132;
    if (x == 0.0)
        return 0.0;
    // Must return before the range tests: the branch for x < 2 would multiply ln 1 = 0 by ln 0 =
    // -infinity and give NaN.
    if (x == 1.0)
        return piSquaredOver6;

    // Each range is mapped into [0, 1/2) by a functional identity: Li2(x) = r + s Li2(y).
    double r = 0.0;
    double s = 1.0;
    double y = x;
    if (x < -1.0)
    {
        const double l = std::log(1.0 - x);
        r = -piSquaredOver6 + l * (0.5 * l - std::log(-x));
        y = 1.0 / (1.0 - x);
    }
    else if (x < 0.0)
    {
        // Landen's identity: x = -0.5 gives y = -0.5 / -1.5 = 1/3. log1p keeps the digits of a
        // small x that 1 - x would round away.
        const double l = std::log1p(-x);
        r = -0.5 * l * l;
        s = -1.0;
        y = x / (x - 1.0);
    }
    else if (x < 0.5)
    {
    }
    else if (x < 1.0)
    {
        r = piSquaredOver6 - std::log(1.0 - x) * std::log(x);
        s = -1.0;
        y = 1.0 - x;
    }
    else if (x < 2.0)
    {
        const double l = std::log(x);
        r = piSquaredOver6 - l * (std::log(1.0 - 1.0 / x) + 0.5 * l);
        y = 1.0 - 1.0 / x;
    }
    else if (x >= 2.0)
    {
        const double l = std::log(x);
        r = piSquaredOver3 - 0.5 * l * l;
        s = -1.0;
        y = 1.0 / x;
    }
    else
    {
        return x; // NaN
    }

    static constexpr double p[] = {
        1.0706105563309305, -4.53535627302014,   7.481965759628641,   -6.051612431513241,
        2.4733515209909815, -0.4693756514375463, 0.03160891044068722, -0.0002463061261464504
    };
    static constexpr double q[] = { 1.0,
                                    -4.535568212185605,
                                    8.179002977324743,
                                    -7.463419085376747,
                                    3.624539250392529,
                                    -0.8993678474004118,
                                    0.098554565816757,
                                    -0.0032116618742475188 };
    // Both polynomials are written in z, the distance from the middle of the reduced range, so
    // their coefficients cannot be used with y directly.
    const double z = y - 0.25;
    return r + s * y * evaluatePolynomial(z, p, 8) / evaluatePolynomial(z, q, 8);
}

namespace tanh_detail
{

double exponential(double x) noexcept
{
    // NaN fails both range tests below and would reach the integer conversion of n, which is
    // undefined for it.
    if (std::isnan(x))
        return x;
    // The two limits keep n within -1022..1022, so the exponent field built below stays within
    // that of normal doubles.
    if (x >= 708.39)
        return std::numeric_limits<double>::infinity();
    if (x <= -708.39)
        return 0.0;

    // x = n ln 2 + r, ln 2 split in two parts so that n ln 2 is exact to double precision.
    const double n = std::nearbyint(x * 1.4426950408889634);
    const double r = x - n * 0.693145751953125 - n * 1.4286068203094173e-06;

    // Taylor coefficients 1 / k! through r^13 / 13!.
    static constexpr auto coefficients = []
    {
        std::array<double, 14> c {};
        double inverseFactorial = 1.0;
        for (int k = 0; k < 14; ++k)
        {
            if (k > 0)
                inverseFactorial /= k;
            c[static_cast<std::size_t>(k)] = inverseFactorial;
        }
        return c;
    }();
    const double series = evaluatePolynomial(r, coefficients.data(), 14);
    // Builds 2^n from its bits. For x = 1, n = 1 and r is about 0.307; the series gives about
    // 1.359, and doubling it gives 2.718.
    const auto exponentBits = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023) << 52;
    return series * std::bit_cast<double>(exponentBits);
}

double logOnePlus(double a) noexcept
{
    const double u = 1.0 + a;
    if (std::isnan(u) || u == std::numeric_limits<double>::infinity())
        return u;
    if (u <= 0.0)
        return u == 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();

    // u = 2^d (1 + f) with 1 + f in [sqrt(1/2), sqrt(2)).
    int exponent = 0;
    // frexp returns a mantissa in [1/2, 1). For a = 3, u = 4 is 0.5 * 2^3; as 0.5 is below
    // sqrt(1/2) it is doubled, so d = 2, f = 0 and the result is 2 ln 2.
    const double mantissa = std::frexp(u, &exponent);
    double f = 0.0;
    int d = 0;
    if (mantissa < 0.70710678118654752440)
    {
        d = exponent - 1;
        f = 2.0 * mantissa - 1.0;
    }
    else
    {
        d = exponent;
        f = mantissa - 1.0;
    }
    if (d == 0)
        f = a; // exact, where 1 + a would have rounded

    static constexpr double p[] = { 7.708387337558854, 17.936867850781983, 14.498922534161093,
                                    4.705791198788817, 0.497494994976747,  1.0187566380458093e-4 };
    static constexpr double q[] = { 23.125162012676533, 71.15447506185639,  82.98752669127767,
                                    45.227914583753225, 11.287358718916746, 1.0 };
    // The rational term stands for what ln(1 + f) has beyond f - f^2 / 2. ln 2 is split so that d
    // times its short leading part is exact and the small second part restores the rest.
    const double f2 = f * f;
    const double dd = static_cast<double>(d);
    return f - 0.5 * f2 + f * f2 * evaluatePolynomial(f, p, 6) / evaluatePolynomial(f, q, 6) + dd * 0.693359375 -
           dd * 2.1219444005469057e-4;
}

double softplus(double y) noexcept
{
    return logOnePlus(exponential(y));
}

double secondIntegral(double x, bool zeroSignAtZero) noexcept
{
    // Li2(y) for y = -e^(-2x) <= 0, mapped into A in [0, 1/2] by the inversion (y < -1) or
    // Landen (-1 < y < 0) identity.
    const double c = -2.0 * x;
    const double t = exponential(c);
    const double u = logOnePlus(t);
    // v picks the identity: -1 for x > 0 (Landen), 1 for x < 0 (inversion). At zero the sign bit
    // decides: x = +0 makes c = -0 and so v = -1, unless zeroSignAtZero sets v to 0.
    double v = std::signbit(c) ? -1.0 : 1.0;
    if (zeroSignAtZero && c == 0.0)
        v = 0.0;
    // w turns the inversion terms on (1) or off (0). With v = 0 it is 1/2, and since c and the A
    // term are then zero, r alone gives -pi^2 / 12.
    const double w = 0.5 * (1.0 + v);
    const double A = v > 0.0 ? 1.0 / (1.0 + t) : t / (1.0 + t);
    const double r = v * u * u * 0.5 - w * (u * c + piSquaredOver6);

    static constexpr double p[] = {
        1.0, -2.6883926818565422, 2.647722269947311, -1.1538559607887415, 0.20886077795020608, -0.010859777134152463
    };
    static constexpr double q[] = { 1.0,
                                    -2.9383926818565635,
                                    3.2712093293018634,
                                    -1.707670217395429,
                                    0.41596017228400606,
                                    -0.039801343754084485,
                                    0.0008274366897446666 };
    const double li2 = r + v * A * evaluatePolynomial(A, p, 6) / evaluatePolynomial(A, q, 7);
    // The last constant makes F2 vanish at 0, where half of Li2(-1) is -pi^2 / 24.
    return 0.5 * (li2 - x * (ln4 - x)) + piSquaredOver24;
}

} // namespace tanh_detail

} // namespace Ferrox
