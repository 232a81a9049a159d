/*
 * Designs the coefficients of one second-order filter. The constructor and every setter store
 * their value and then recompute the whole set from the fields in computeCoefficients(). The
 * running state s1 and s2 is left alone, so retuning does not restart the filter; reset() clears
 * it.
 */
#include "effects/doubler/RBJFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrox
{

template <typename T>
RBJFilter<T>::RBJFilter(int newType, double frequencyHz, double newQ, double newGainDb, double newOutputGainDb,
                        float newSampleRate) noexcept
    : type(newType)
    , frequency(frequencyHz)
    , gainDb(newGainDb)
    , outputGainDb(newOutputGainDb)
    , q(newQ)
    , sampleRate(newSampleRate)
{
    computeCoefficients();
}

template <typename T>
void RBJFilter<T>::setSampleRate(float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    computeCoefficients();
}

template <typename T>
void RBJFilter<T>::setGainDecibels(double newGainDb) noexcept
{
    gainDb = newGainDb;
    computeCoefficients();
}

template <typename T>
void RBJFilter<T>::setOutputGainDecibels(double newOutputGainDb) noexcept
{
    outputGainDb = newOutputGainDb;
    computeCoefficients();
}

template <typename T>
void RBJFilter<T>::setFrequency(double newFrequencyHz) noexcept
{
    frequency = newFrequencyHz;
    computeCoefficients();
}

template <typename T>
void RBJFilter<T>::setEnabled(bool shouldBeEnabled) noexcept
{
    // Values set while the filter is disabled stay in the fields and take effect when it is
    // enabled again.
    enabled = shouldBeEnabled;
    computeCoefficients();
}

template <typename T>
void RBJFilter<T>::computeCoefficients() noexcept
{
    if (!enabled)
    {
        // With only b0 left, the old s1 and s2 drain within two samples, and from then on the
        // output equals the input.
        b0 = T(1);
        b1 = b2 = a1 = a2 = T(0);
        return;
    }

    // In a new filter the coefficients kept here are the pass-through defaults of the members.
    if (type < lowPass || type > allPass)
        return;

    // Square root of the linear gain: shelves and peaks reach a * a, so 12 dB gives a = 1.995 and
    // a top gain of 3.98.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * frequency / static_cast<double>(sampleRate);
    const double cosW = std::cos(w);
    // q must not be 0, and the frequency must stay below half the sample rate: above it sin(w) and
    // alpha turn negative and the poles leave the unit circle.
    double alpha = std::sin(w) / (2.0 * q);
    const double twoSqrtAAlpha = 2.0 * std::sqrt(a) * alpha;
    double n0 = 1.0, n1 = 0.0, n2 = 0.0, d0 = 1.0, d1 = 0.0, d2 = 0.0;

    switch (type)
    {
        case lowPass:
            n0 = n2 = (1.0 - cosW) / 2.0;
            n1 = 1.0 - cosW;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case highPass:
            n0 = n2 = (1.0 + cosW) / 2.0;
            n1 = -(1.0 + cosW);
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case bandPass:
            n0 = alpha, n1 = 0.0, n2 = -alpha;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case notch:
            n0 = 1.0, n1 = -2.0 * cosW, n2 = 1.0;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
        case lowShelf:
            n0 = a * ((a + 1.0) - (a - 1.0) * cosW + twoSqrtAAlpha);
            n1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW);
            n2 = a * ((a + 1.0) - (a - 1.0) * cosW - twoSqrtAAlpha);
            d0 = (a + 1.0) + (a - 1.0) * cosW + twoSqrtAAlpha;
            d1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW);
            d2 = (a + 1.0) + (a - 1.0) * cosW - twoSqrtAAlpha;
            break;
        case highShelf:
            n0 = a * ((a + 1.0) + (a - 1.0) * cosW + twoSqrtAAlpha);
            n1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW);
            n2 = a * ((a + 1.0) + (a - 1.0) * cosW - twoSqrtAAlpha);
            d0 = (a + 1.0) - (a - 1.0) * cosW + twoSqrtAAlpha;
            d1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW);
            d2 = (a + 1.0) - (a - 1.0) * cosW - twoSqrtAAlpha;
            break;
        case peaking:
        case peakingConstantQ:
            // For a boost this cancels the / a in the denominator, so the poles keep the plain
            // alpha; for a cut it cancels the * a in the numerator, so the zeros keep it.
            if (type == peakingConstantQ)
                alpha /= std::min(a, 1.0 / a);
            n0 = 1.0 + alpha * a, n1 = -2.0 * cosW, n2 = 1.0 - alpha * a;
            d0 = 1.0 + alpha / a, d1 = -2.0 * cosW, d2 = 1.0 - alpha / a;
            break;
        default: // all-pass
            // The numerator is the denominator in reverse order, which leaves the magnitude at 1
            // and changes only the phase.
            n0 = 1.0 - alpha, n1 = -2.0 * cosW, n2 = 1.0 + alpha;
            d0 = 1.0 + alpha, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
            break;
    }

    // Output gain scales the numerator only, so the poles do not move. Dividing by d0 makes the
    // leading denominator term 1, as processSample() assumes.
    const double outputGain = std::pow(10.0, outputGainDb / 20.0);
    b0 = static_cast<T>(n0 / d0 * outputGain);
    b1 = static_cast<T>(n1 / d0 * outputGain);
    b2 = static_cast<T>(n2 / d0 * outputGain);
    a1 = static_cast<T>(d1 / d0);
    a2 = static_cast<T>(d2 / d0);
}

template class RBJFilter<double>;

} // namespace Ferrox
