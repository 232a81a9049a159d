#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace bench
{
// Plucked notes: a few decaying harmonics, a new note every 0.25 s, peaks of about 0.3 V (a pickup's level).
inline std::vector<double> guitarLikeSignal(int numSamples, float sampleRate)
{
    const double notesHz[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<double> signal(static_cast<std::size_t>(numSamples));
    const int noteLength = int(sampleRate) / 4;
    for (int n = 0; n < numSamples; ++n)
    {
        const int note = n / noteLength;
        const double t = double(n % noteLength) / double(sampleRate);
        const double f = notesHz[note % 6];
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::sin(2.0 * std::numbers::pi * f * h * t) * std::exp(-t * (3.0 + 2.0 * h)) / h;
        signal[std::size_t(n)] = 0.2 * s;
    }
    return signal;
}
} // namespace bench
