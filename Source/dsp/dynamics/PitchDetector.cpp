#include "dsp/dynamics/PitchDetector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Ferrox
{
namespace
{
// Relative score difference below which methods 0 and 1 keep the shorter period.
constexpr double tieMargin = 1.0e-3;
} // namespace

template <typename T>
PitchDetector<T>::PitchDetector(int frameLength, int detectionMethod)
    : n(frameLength)
    , method(detectionMethod)
    , fft(static_cast<size_t>(2 * frameLength))
    , work(static_cast<size_t>(4 * frameLength))
    , energyHead(static_cast<size_t>(frameLength / 2))
    , energyTail(static_cast<size_t>(frameLength / 2))
    , normalisedDifference(static_cast<size_t>(frameLength / 2))
    , correctedDifference(static_cast<size_t>(frameLength / 2))
{
}

template <typename T>
double PitchDetector<T>::refinedPeak(int t) const noexcept
{
    const double* r = work.data();
    const double curvature = (r[t + 1] + r[t - 1]) / 2.0 - r[t];
    if (curvature == 0.0)
        return r[t];
    const double slope = (r[t + 1] - r[t - 1]) / 4.0;
    return r[t] - slope * slope / curvature;
}

template <typename T>
double PitchDetector<T>::difference(int t) const noexcept
{
    return energyHead[static_cast<size_t>(t)] + energyTail[static_cast<size_t>(t)] - 2.0 * work[static_cast<size_t>(t)];
}

template <typename T>
int PitchDetector<T>::searchCorrelationPeaks(int start) const noexcept
{
    const double* r = work.data();
    const int h = n / 2;
    const int last = h - 2; // the lag refinement reads one lag further

    const auto isPeak = [r](int t) { return r[t] > 0.0 && r[t] > r[t - 1] && r[t] >= r[t + 1]; };
    const auto score = [&](int t, double weight)
    {
        const double product = energyHead[static_cast<size_t>(t)] * energyTail[static_cast<size_t>(t)];
        if (product <= 0.0)
            return 0.0;
        const double p = refinedPeak(t) * weight;
        return method == bestNormalisedSum
                   ? p / (energyHead[static_cast<size_t>(t)] + energyTail[static_cast<size_t>(t)])
                   : p * p / product;
    };

    double best = 0.0;
    int bestLag = 0;
    bool clear = false;
    for (int t = start; t <= last; ++t)
    {
        if (!isPeak(t))
            continue;
        const double s = score(t, 1.0);
        if (method == firstClearPeak && s > 0.25)
        {
            best = s;
            bestLag = t;
            clear = true;
            break;
        }
        // For a periodic frame every multiple of the period scores alike, and the parabola lifts the later
        // ones by a few parts in 10^5; a later peak has to be clearly better to replace an earlier one.
        if (method == firstClearPeak ? s > best : s > best * (1.0 + tieMargin))
        {
            best = s;
            bestLag = t;
        }
        ++t; // the lag after a maximum cannot be one
    }

    if (clear)
    {
        const int chosen = bestLag;
        const int limit = std::min({ chosen + static_cast<int>(5.0 * chosen), h, last + 1 });
        double weight = 1.0;
        for (int t = chosen + 2; t < limit; ++t)
        {
            if (!isPeak(t))
                continue;
            weight -= 0.1 / chosen;
            if (const double s = score(t, weight); s > best)
            {
                best = s;
                bestLag = t;
            }
            ++t;
        }
    }
    return bestLag;
}

template <typename T>
PitchEstimate PitchDetector<T>::searchCumulativeMeanDifference() noexcept
{
    const int h = n / 2;
    double* d = correctedDifference.data();
    double* normalised = normalisedDifference.data();

    // The shrinking overlap lowers the difference at long lags; the cubic in t / h lifts it back.
    double running = 0.0;
    d[0] = 0.0;
    normalised[0] = 1.0;
    for (int t = 1; t < h; ++t)
    {
        const double s = static_cast<double>(t) / h;
        const double correction = 1.0 + static_cast<double>(0.5528f) * s - static_cast<double>(0.0152f) * s * s +
                                  static_cast<double>(0.4624f) * s * s * s;
        d[t] = difference(t) * correction;
        running += d[t];
        normalised[t] = running > 0.0 ? d[t] * t / running : 1.0;
    }

    // Local minima refined by a parabola; once one falls below the threshold, only lags up to a fifth
    // further are searched for a deeper one.
    const double threshold = static_cast<double>(0.1f);
    int end = h - 1; // exclusive: the refinement reads one lag further
    int lag = 0;
    double best = 1.0;
    for (int t = 1; t < end; ++t)
    {
        if (!(normalised[t] < normalised[t - 1] && normalised[t] <= normalised[t + 1]))
            continue;

        const double curvature = (normalised[t + 1] + normalised[t - 1]) / 2.0 - normalised[t];
        const double slope = (normalised[t + 1] - normalised[t - 1]) / 4.0;
        const double refined = curvature != 0.0 ? normalised[t] - slope * slope / curvature : normalised[t];
        if (refined < best)
        {
            best = refined;
            lag = t;
            if (best < threshold)
                end = std::min(end, t + t / 5 + 1);
        }
    }
    if (lag == 0)
        return {};

    const double curvature = (d[lag - 1] + d[lag + 1]) / 2.0 - d[lag];
    const double slope = (d[lag + 1] - d[lag - 1]) / 4.0;
    const double offset = std::abs(slope) < std::abs(curvature) ? -slope / curvature : 0.0;
    const double clarity = 1.0 - best;
    return { 1.0 / (lag + offset), clarity > 0.0 ? std::min(clarity, 1.0) : 0.0 };
}

template <typename T>
PitchEstimate PitchDetector<T>::detect(const T* frame) noexcept
{
    const int size = 2 * n;
    double* buffer = work.data();
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<double>(frame[i]);
    std::fill(buffer + n, buffer + size + 2, 0.0);

    // The inverse transform of the power spectrum is the autocorrelation; the padding keeps it linear for
    // lags below n.
    fft.forward(buffer);
    for (int k = 0; k <= n; ++k)
    {
        const double re = buffer[2 * k];
        const double im = buffer[2 * k + 1];
        buffer[2 * k] = re * re + im * im;
        buffer[2 * k + 1] = 0.0;
    }
    fft.inverse(buffer);

    const int h = n / 2;
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += static_cast<double>(frame[i]) * static_cast<double>(frame[i]);
    energyHead[0] = energyTail[0] = total;
    for (int t = 1; t < h; ++t)
    {
        const double last = static_cast<double>(frame[n - t]);
        const double first = static_cast<double>(frame[t - 1]);
        energyHead[static_cast<size_t>(t)] = std::max(0.0, energyHead[static_cast<size_t>(t - 1)] - last * last);
        energyTail[static_cast<size_t>(t)] = std::max(0.0, energyTail[static_cast<size_t>(t - 1)] - first * first);
    }

    if (total < DBL_MIN)
        return {};

    if (method >= cumulativeMeanDifference)
        return searchCumulativeMeanDifference();

    // The search starts after the first negative lobe, past the peak at lag 0.
    int start = 0;
    for (int t = 1; t < h - 1; ++t)
        if (buffer[t] < 0.0)
        {
            start = t;
            break;
        }
    if (start == 0)
        return {};

    int lag = searchCorrelationPeaks(std::max(start, 1));
    if (lag == 0)
    {
        // No positive maximum: the period stays at the start lag, with a clarity of (almost) 0.
        lag = std::min(start, h - 2);
    }
    else
    {
        // The shrinking overlap pulls autocorrelation maxima towards shorter lags (by about two samples for
        // a low E), so the refinement starts from the nearby minimum of the difference instead.
        while (lag > 1 && difference(lag - 1) < difference(lag))
            --lag;
        while (lag < h - 2 && difference(lag + 1) < difference(lag))
            ++lag;
    }

    const double curvature = (difference(lag - 1) + difference(lag + 1)) / 2.0 - difference(lag);
    const double slope = (difference(lag + 1) - difference(lag - 1)) / 4.0;
    const double offset = std::abs(slope) >= std::abs(curvature) ? 0.0 : -slope / curvature;
    const double energy = energyHead[static_cast<size_t>(lag)] + energyTail[static_cast<size_t>(lag)];

    double clarity = 0.0;
    if (energy >= static_cast<double>(FLT_MIN))
    {
        clarity = 1.0 - (difference(lag) + slope * offset) / energy;
        clarity = clarity > 0.0 ? std::min(clarity, 1.0) : 0.0;
    }
    return { 1.0 / (lag + offset), clarity };
}

template class PitchDetector<double>;

} // namespace Ferrox
