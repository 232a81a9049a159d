/*
 * Turns a fade position into the gain of the incoming signal and blends two blocks with it, the
 * outgoing signal getting one minus that gain. The float and double overloads forward to the same
 * templates, and the curve is chosen anew for each sample.
 */
#include "dsp/processors/CrossfadeCurve.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

namespace
{
// The hyperbolic curves' bend: g(0.5) = 0.1 for curve 1 and 0.9 for curve 2.
template <typename T>
constexpr T bend = T(9);

template <typename T>
T slowStart(T u) noexcept
{
    return u / (bend<T> - (bend<T> - T(1)) * u);
}

template <typename T>
T fastStart(T u) noexcept
{
    return bend<T> * u / ((bend<T> - T(1)) * u + T(1));
}

template <typename T>
T gain(int curve, T t) noexcept
{
    // Only the upper end is held, since a block may run past the end of the fade; callers keep t
    // at 0 or above.
    t = std::min(t, T(1));
    switch (curve)
    {
        case 1:
            return slowStart(t);
        case 2:
            return fastStart(t);
        case 3:
            // Each half stretches t to 0 .. 1 and halves the result: t = 0.75 gives fastStart(0.5)
            // = 0.9, hence 0.5 x 1.9 = 0.95.
            return t < T(0.5) ? T(0.5) * slowStart(T(2) * t) : T(0.5) * (fastStart(T(2) * t - T(1)) + T(1));
        case 4:
            return t < T(0.5) ? T(0.5) * fastStart(T(2) * t) : T(0.5) * (slowStart(T(2) * t - T(1)) + T(1));
        case 5:
            return t <= T(0.5) ? T(0.2) * t : T(1.8) * (t - T(0.5)) + T(0.1);
        case 6:
            return t <= T(0.1) ? T(5) * t : (T(0.4) + T(0.5) * t) / T(0.9);
        case 7:
        {
            // The cap keeps t = 1 on the ninth step; floor(9) would otherwise open a tenth with a
            // gain of 19/18.
            const T k = std::min(std::floor(bend<T> * t), T(8));
            return k / bend<T> + T(1) / (T(2) * bend<T>);
        }
        default:
            return t;
    }
}

template <typename T>
void mix(T* output, const T* other, int numSamples, T step, int curve, T start) noexcept
{
    T t = start;
    for (int i = 0; i < numSamples; ++i)
    {
        const T g = gain(curve, t);
        output[i] = g * other[i] + (T(1) - g) * output[i];
        t += step;
    }
}
} // namespace

float crossfadeGain(int curve, float t) noexcept
{
    return gain(curve, t);
}

double crossfadeGain(int curve, double t) noexcept
{
    return gain(curve, t);
}

void applyCrossfadeCurve(float* output, const float* other, int numSamples, float step, int curve, float start) noexcept
{
    mix(output, other, numSamples, step, curve, start);
}

void applyCrossfadeCurve(double* output, const double* other, int numSamples, double step, int curve,
                         double start) noexcept
{
    mix(output, other, numSamples, step, curve, start);
}

} // namespace Ferrox
