/*
 * Fills arrays with window shapes for spectral analysis. generateWindow hands the two
 * Blackman-Harris shapes to generateCosineSumWindow and evaluates the others sample by sample,
 * with besselI0 supplying the Kaiser curve. generateScaledWindow builds on it to place a shorter
 * or longer window in a fixed-length output with a matching gain. No state is kept between calls.
 */
#include "dsp/fft/WindowFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Ferrox
{

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double kaiserTolerance = 1.0e-15;
} // namespace

void generateCosineSumWindow(double* values, int n, double a0, double a1, double a2, double a3) noexcept
{
    if (n <= 0)
        return;

    // A single sample would make the step below divide by zero. The sum is the value the formula
    // reaches at its centre, where the cosines are -1, 1 and -1.
    if (n == 1)
    {
        values[0] = a0 + a1 + a2 + a3;
        return;
    }

    const double x = 2.0 * pi / double(n - 1);
    // Each value is computed once and mirrored, which makes the symmetry exact. For n = 5 the
    // index 2 is its own mirror and is written twice with the same value.
    for (int i = 0; i <= (n - 1) / 2; ++i)
    {
        const double t = x * double(i);
        const double v = a0 - a1 * std::cos(t) + a2 * std::cos(2.0 * t) - a3 * std::cos(3.0 * t);
        values[i] = v;
        values[n - 1 - i] = v;
    }
}

double besselI0(double x, double tolerance) noexcept
{
    const double halfX = 0.5 * x;
    double sum = 1.0;
    double factor = 1.0; // (x/2)^k / k!
    for (int k = 1; k < 1000; ++k)
    {
        // Building the factor step by step avoids separate powers and factorials that could
        // overflow. For x = 2 the terms after the leading 1 are 1, 0.25 and 0.0278.
        factor *= halfX / double(k);
        const double term = factor * factor;
        sum += term;
        // The tolerance is absolute. A NaN argument never meets it, and then the bound on k ends
        // the loop.
        if (term <= tolerance)
            break;
    }
    return sum;
}

void generateWindow(double* values, int n, int type, double p) noexcept
{
    if (n <= 0 || type < 0 || type > 15)
        return;

    const double m = double(n - 1);
    const double nn = double(n);
    const double centre = 0.5 * m;

    if (type == blackmanHarris3Window)
        return generateCosineSumWindow(values, n, 0.42323, 0.49755, 0.07922, 0.0);
    if (type == blackmanHarris4Window)
        return generateCosineSumWindow(values, n, 0.35875, 0.48829, 0.14128, 0.01168);

    // Computed once per window; it is the reciprocal of the centre value, so the Kaiser peak is 1.
    const double kaiserNorm = type == kaiserWindow ? 1.0 / besselI0(pi * p, kaiserTolerance) : 0.0;

    for (int index = 0; index < n; ++index)
    {
        const double i = double(index);
        double v = 0.0;
        switch (type)
        {
            case bartlettWindow:
                v = 1.0 - std::abs(i - centre) * 2.0 / m;
                break;
            case bartlettHannWindow:
                v = 0.62 - 0.48 * std::abs(i / m - 0.5) - 0.38 * std::cos(2.0 * pi * i / m);
                break;
            case blackmanWindow:
                v = 0.42 - 0.5 * std::cos(2.0 * pi * i / m) + 0.08 * std::cos(4.0 * pi * i / m);
                break;
            case cosineWindow:
                v = std::cos(pi * i / m - 0.5 * pi);
                break;
            case flatTopWindow:
            {
                const double x = 2.0 * pi * i / m;
                v = 1.0 - 1.93 * std::cos(x) + 1.29 * std::cos(2.0 * x) - 0.388 * std::cos(3.0 * x) +
                    0.028 * std::cos(4.0 * x);
                break;
            }
            case gaussianWindow:
            {
                const double r = (i - centre) / (nn * p);
                v = std::exp(-2.0 * r * r);
                break;
            }
            case hammingWindow:
                v = 0.54 - 0.46 * std::cos(2.0 * pi * i / m);
                break;
            case normalisedHammingWindow:
                // Dividing by n rather than n - 1 makes the cosine sum to zero over the window, so
                // for n above 1 the values add up to (25/46) / 0.54, about 1.0064.
                v = (25.0 / 46.0 - 21.0 / 46.0 * std::cos(2.0 * pi * i / nn)) / (0.54 * nn);
                break;
            case hannWindow:
                v = 0.5 * (1.0 - std::cos(2.0 * pi * i / m));
                break;
            case kaiserWindow:
            {
                const double r = (i - centre) / centre;
                // At the edges r is -1 or 1, the root is 0 and the value is kaiserNorm itself.
                v = besselI0(pi * p * std::sqrt(std::max(0.0, 1.0 - r * r)), kaiserTolerance) * kaiserNorm;
                break;
            }
            case lanczosWindow:
            {
                const double t = (2.0 * i / m - 1.0) * pi;
                // The centre of an odd length gives t = 0, where the quotient would be 0 / 0; its
                // limit is 1.
                v = t == 0.0 ? 1.0 : std::sin(t) / t;
                break;
            }
            case rectangularWindow:
                v = 1.0;
                break;
            case triangularWindow:
                // Unlike the Bartlett shape the ends stay above zero: n = 4 gives 0.25, 0.75,
                // 0.75, 0.25.
                v = 2.0 / nn * (0.5 * nn - std::abs(i - centre));
                break;
            case welchWindow:
            {
                const double r = (2.0 * i - m) / (m + 2.0);
                v = 1.0 - r * r;
                break;
            }
            default:
                break;
        }
        values[index] = v;
    }
}

void generateScaledWindow(double* output, int n, float fraction, int type, double parameter)
{
    if (n <= 0)
        return;

    // The short path writes only m samples, so the margins depend on this fill.
    std::fill(output, output + n, 0.0);
    // Truncates: n = 1024 with fraction 0.5 gives m = 512, offset 256 and a gain of about 1.414.
    const int m = int(float(n) * fraction);
    const double gain = double(std::sqrt(1.0f / fraction));

    // Decided on the lengths, not on the rounded offset: a window one sample longer than the output has
    // offset 0 and must still take the temporary path.
    if (m <= n)
    {
        const int offset = (n - m) / 2;
        generateWindow(output + offset, m, type, parameter);
        for (int i = offset; i < offset + m; ++i)
            output[i] *= gain;
        return;
    }

    // For n = 1024 and fraction 2, samples 512 to 1535 of the 2048 are kept.
    const int start = (m - n) / 2;
    std::vector<double> longer(size_t(m), 0.0);
    generateWindow(longer.data(), m, type, parameter);
    for (int i = 0; i < n; ++i)
        output[i] = longer[size_t(start + i)] * gain;
}

} // namespace Ferrox
