#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Test signals and measurements for the resampling, pitch and spectral tests.
namespace Ferrox::test
{

/** amplitude x sin(2 pi f n / rate + phase) for n = 0 .. length - 1. */
inline std::vector<double> makeSine(double frequencyHz, double rateHz, int length, double amplitude = 1.0,
                                    double phase = 0.0)
{
    std::vector<double> signal(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
        signal[static_cast<size_t>(n)] =
            amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * n / rateHz + phase);
    return signal;
}

/**
    Amplitude of the partial at frequencyHz in signal[from, from + length), by correlation with a
    Hann-windowed complex exponential (the window keeps neighbouring partials from leaking in).
*/
inline double partialAmplitude(const std::vector<double>& signal, int from, int length, double frequencyHz,
                               double rateHz)
{
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (n + 0.5) / length);
        sum += window * signal[static_cast<size_t>(from + n)] *
               std::polar(1.0, -2.0 * std::numbers::pi * frequencyHz * (from + n) / rateHz);
        windowSum += window;
    }
    return 2.0 * std::abs(sum) / windowSum;
}

/** Root mean square of signal[from, from + length). */
inline double rms(const std::vector<double>& signal, int from, int length)
{
    double sum = 0.0;
    for (int n = from; n < from + length; ++n)
        sum += signal[static_cast<size_t>(n)] * signal[static_cast<size_t>(n)];
    return std::sqrt(sum / length);
}

inline double toDecibels(double gain)
{
    return 20.0 * std::log10(gain);
}

} // namespace Ferrox::test
