/*
 * Builds a Butterworth filter from second-order sections: the constructor creates them, and
 * design() then fills in their analog form and has each one discretised. The sections must exist
 * before design() runs, because it indexes them by order / 2.
 */
#include "effects/modulation/ButterworthCascade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrox
{

// Integer division rounds the order up to an even number: 3 becomes 4, 4 stays 4, and 0 becomes
// the minimum of 2.
template <typename T>
ButterworthCascade<T>::ButterworthCascade(int newOrder, int newType, float newCutoffHz, float newSampleRate)
    : sampleRate(newSampleRate)
    , order(std::max(2, (newOrder + 1) / 2 * 2))
    , type(newType)
    , cutoffHz(newCutoffHz)
{
    for (int i = 0; i < order / 2; ++i)
        sections.push_back(std::make_unique<Section>(sampleRate));
    design();
}

template <typename T>
void ButterworthCascade<T>::design() noexcept
{
    const double fs = sampleRate;
    const double wa = 2.0 * fs * std::tan(std::numbers::pi * double(cutoffHz) / fs);
    const double n = order;
    for (int i = 1; i <= order / 2; ++i)
    {
        auto& section = *sections[std::size_t(i - 1)];
        // For order 4 the two sections get 0.765 and 1.848.
        const double damping = -2.0 * std::cos((2.0 * i + n - 1.0) / (2.0 * n) * std::numbers::pi);
        // s^2 + damping wa s + wa^2 in ascending powers of s.
        section.analogDenominator() = { T(wa * wa), T(damping * wa), T(1) };
        if (type == highPass)
            section.analogNumerator() = { T(0), T(0), T(1) };
        else
            section.analogNumerator() = { T(wa * wa), T(0), T(0) };
        section.updateCoefficients();
    }
}

template <typename T>
void ButterworthCascade<T>::setSampleRate(float newSampleRate)
{
    // The rate is stored as well, so that a later design() computes its corner for the new rate.
    sampleRate = newSampleRate;
    for (auto& section : sections)
        section->setSampleRate(newSampleRate);
}

template class ButterworthCascade<double>;

} // namespace Ferrox
