#include "dsp/fft/PhaseLockedVocoder.h"

#include "dsp/processors/SortIntegers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrox
{

PhaseLockedVocoder::PhaseLockedVocoder(int frameLength, int hop, int paddingFactor, float sampleRate)
    : FrequencySpectrumProcessor<double>(frameLength, hop, paddingFactor, sampleRate)
{
    prepareBuffers();
}

PhaseLockedVocoder::PhaseLockedVocoder()
    : PhaseLockedVocoder(4096, 1024, 1, 44100.0f)
{
}

PhaseLockedVocoder::~PhaseLockedVocoder() = default;

PhaseLockedVocoder& PhaseLockedVocoder::operator=(const PhaseLockedVocoder& other)
{
    if (this == &other)
        return *this;

    FrequencySpectrumProcessor<double>::operator=(other);
    ratio = other.ratio;
    phaseStep = other.phaseStep;
    peakMode = other.peakMode;
    mergeRegions = other.mergeRegions;
    maximumPeaks = other.maximumPeaks;
    peakCount = other.peakCount;
    frameCounter = other.frameCounter;
    numBinsPrepared = other.numBinsPrepared;
    powerSpectrum = other.powerSpectrum;
    magnitudeSpectrum = other.magnitudeSpectrum;
    conjugateRe = other.conjugateRe;
    conjugateIm = other.conjugateIm;
    peaks = other.peaks;
    regionCentres = other.regionCentres;
    boundaries = other.boundaries;
    refinedPeaks = other.refinedPeaks;
    accumulatorRe = other.accumulatorRe;
    accumulatorIm = other.accumulatorIm;
    climbTarget = other.climbTarget;
    climbPath = other.climbPath;
    return *this;
}

void PhaseLockedVocoder::onPrepare()
{
    prepareBuffers();
}

void PhaseLockedVocoder::prepareBuffers()
{
    const int numBins = getNumBins();
    const auto bins = static_cast<size_t>(numBins);
    powerSpectrum.assign(bins + 4, 0.0);
    magnitudeSpectrum.assign(bins + 4, 0.0);
    conjugateRe.assign(bins, 0.0);
    conjugateIm.assign(bins, 0.0);
    peaks.assign(bins, 0);
    climbTarget.assign(bins, -1);
    climbPath.assign(bins, 0);

    // 500 logarithmic steps from 20 Hz to 22 kHz (22000 / 20 = 1100), mapped onto the bins whatever the
    // rate; low centres that fall on one bin are pushed apart.
    regionCentres.clear();
    int previous = -1;
    for (int e = 1;; ++e)
    {
        int v = static_cast<int>(numBins * std::pow(1100.0, e / 500.0 - 1.0) + 0.5);
        v = std::max(v, previous + 1);
        if (v >= numBins)
            break;
        regionCentres.push_back(v);
        previous = v;
    }
    maximumPeaks = std::max(1, static_cast<int>(regionCentres.size()));
    boundaries.assign(static_cast<size_t>(std::max(maximumPeaks - 1, 0)), 0);
    refinedPeaks.assign(static_cast<size_t>(maximumPeaks), 0.0);

    if (numBins != numBinsPrepared)
    {
        accumulatorRe.assign(bins, 1.0);
        accumulatorIm.assign(bins, 0.0);
        numBinsPrepared = numBins;
    }
    std::fill(accumulatorRe.begin(), accumulatorRe.end(), 1.0);
    std::fill(accumulatorIm.begin(), accumulatorIm.end(), 0.0);
    frameCounter = 0;
    peakCount = 0;

    phaseStep = 2.0 * std::numbers::pi / (getOverlap() * getPaddingFactor());
}

void PhaseLockedVocoder::onReset() noexcept
{
    std::fill(accumulatorRe.begin(), accumulatorRe.end(), 1.0);
    std::fill(accumulatorIm.begin(), accumulatorIm.end(), 0.0);
    frameCounter = 0;
}

int PhaseLockedVocoder::regionStart(int region) const noexcept
{
    return region == 0 ? 0 : boundaries[static_cast<size_t>(region - 1)];
}

int PhaseLockedVocoder::regionEnd(int region, int numBins) const noexcept
{
    return region == peakCount - 1 ? numBins : boundaries[static_cast<size_t>(region)];
}

//==============================================================================
void PhaseLockedVocoder::findPeaks(int numBins) noexcept
{
    int count = 0;
    for (int k = 0; k < numBins; ++k)
    {
        const double p = power(k);
        if (p > power(k - 1) && p > power(k - 2) && p >= power(k + 1) && p >= power(k + 2))
            peaks[static_cast<size_t>(count++)] = k;
    }

    // Loudest first, by a shell sort on Sedgewick's gaps.
    static constexpr int gaps[] = { 1, 5, 19, 41, 109, 209, 505, 929, 2161, 3905, 8929, 16001, 36289, 64769 };
    int g = 0;
    while (g + 1 < static_cast<int>(std::size(gaps)) && gaps[g + 1] < count)
        ++g;
    for (; g >= 0; --g)
    {
        const int gap = gaps[g];
        for (int i = gap; i < count; ++i)
        {
            const int bin = peaks[static_cast<size_t>(i)];
            const double p = power(bin);
            int j = i;
            for (; j >= gap && power(peaks[static_cast<size_t>(j - gap)]) < p; j -= gap)
                peaks[static_cast<size_t>(j)] = peaks[static_cast<size_t>(j - gap)];
            peaks[static_cast<size_t>(j)] = bin;
        }
    }

    peakCount = std::min(count, maximumPeaks);
    sortIntegers(peaks.data(), 0, peakCount - 1, true);
}

void PhaseLockedVocoder::findBoundariesBetweenPeaks() noexcept
{
    for (int i = 0; i + 1 < peakCount; ++i)
    {
        const int from = peaks[static_cast<size_t>(i)];
        const int to = peaks[static_cast<size_t>(i + 1)];
        int boundary = (from + to) / 2;
        double lowest = 1.0e30;
        for (int j = from; j < to; ++j)
            if (const double valley = power(j) + power(j + 1); valley < lowest)
            {
                lowest = valley;
                boundary = j;
            }
        boundaries[static_cast<size_t>(i)] = boundary;
    }
}

void PhaseLockedVocoder::findBoundariesBetweenCentres(int numBins) noexcept
{
    const int count = static_cast<int>(regionCentres.size());
    const auto centre = [this](int i) { return regionCentres[static_cast<size_t>(i)]; };
    for (int i = 0; i + 1 < count; ++i)
    {
        const int from = i == 0 ? 1 : (centre(i - 1) + centre(i) + 1) / 2;
        const int to = i == count - 2 ? numBins - 2 : (centre(i) + centre(i + 1)) / 2;
        int boundary = centre(i);
        double lowest = 1.0e30;
        for (int j = from; j < to; ++j)
            if (const double valley = power(j) + power(j + 1); valley < lowest)
            {
                lowest = valley;
                boundary = j + 1;
            }
        boundaries[static_cast<size_t>(i)] = boundary;
    }
    peakCount = count;
}

int PhaseLockedVocoder::climbFrom(int bin, int numBins) noexcept
{
    // Uphill to the nearest local maximum. Every step goes to a bin of higher power, or of equal power on
    // the left, so a path never meets itself and the step bound only stops the walks that NaNs make circular.
    // The walk from a bin always ends at the same maximum, so the bins passed remember it for the regions
    // that climb through them later in the frame.
    int length = 0;
    int k = bin;
    int reached = -1;
    for (int steps = 0; steps < numBins; ++steps)
    {
        if (const int known = climbTarget[static_cast<size_t>(k)]; known >= 0)
        {
            reached = known;
            break;
        }
        climbPath[static_cast<size_t>(length++)] = k;
        const double left = power(k - 1);
        const double right = power(k + 1);
        if ((power(k) > left && power(k) >= right) || left == right)
        {
            reached = k;
            break;
        }
        const int next = left > right ? k - 1 : k + 1;
        if (next < 0 || next > numBins - 1)
        {
            reached = k;
            break;
        }
        k = next;
    }
    if (reached < 0)
        return k; // the step bound ended a circular walk: nothing on it is remembered

    for (int i = 0; i < length; ++i)
        climbTarget[static_cast<size_t>(climbPath[static_cast<size_t>(i)])] = reached;
    return reached;
}

void PhaseLockedVocoder::climbToRegionPeaks(int numBins) noexcept
{
    std::fill(climbTarget.begin(), climbTarget.begin() + numBins, -1);
    for (int i = 0; i < peakCount; ++i)
    {
        const int start = regionStart(i);
        const int end = i == peakCount - 1 ? numBins - 1 : boundaries[static_cast<size_t>(i)];

        int k = (start + end) / 2;
        if (start < end)
        {
            k = start;
            for (int j = start + 1; j < end; ++j)
                if (power(j) > power(k))
                    k = j;
        }

        k = climbFrom(k, numBins);
        peaks[static_cast<size_t>(i)] = k;
    }
}

void PhaseLockedVocoder::mergeRegionsSharingAPeak(int numBins) noexcept
{
    const auto peakOf = [this](int i) { return peaks[static_cast<size_t>(i)]; };
    const auto inside = [&](int i) { return peakOf(i) >= regionStart(i) && peakOf(i) < regionEnd(i, numBins); };
    const auto setBoundary = [this](int i, int value)
    {
        if (i < peakCount - 1)
            boundaries[static_cast<size_t>(i)] = value;
    };

    // Forward: the following regions that climbed to this region's own peak join it.
    for (int i = 0; i < peakCount;)
    {
        int j = i + 1;
        if (inside(i))
            while (j < peakCount && peakOf(j) == peakOf(i))
                ++j;
        if (j > i + 1)
        {
            const int end = regionEnd(j - 1, numBins);
            for (int k = i; k < j - 1; ++k)
                setBoundary(k, end);
        }
        i = j;
    }

    // Backward: so do the preceding ones.
    for (int i = peakCount - 1; i > 0; --i)
    {
        if (!inside(i))
            continue;
        int first = i;
        while (first > 0 && peakOf(first - 1) == peakOf(i))
            --first;
        if (first < i)
        {
            const int start = regionStart(first);
            for (int k = first; k < i; ++k)
                setBoundary(k, start);
            i = first;
        }
    }
}

void PhaseLockedVocoder::refinePeaks() noexcept
{
    const auto level = [this](int bin) { return std::max(-100.0, 10.0 * std::log10(power(bin))); };
    for (int j = 0; j < peakCount; ++j)
    {
        const int p = peaks[static_cast<size_t>(j)];
        // Regions that climbed to one peak follow each other.
        if (j > 0 && p == peaks[static_cast<size_t>(j - 1)])
        {
            refinedPeaks[static_cast<size_t>(j)] = refinedPeaks[static_cast<size_t>(j - 1)];
            continue;
        }
        const double a = level(p - 1);
        const double b = level(p);
        const double c = level(p + 1);
        const double position = p + 0.5 * (a - c) / (a - 2.0 * b + c);
        refinedPeaks[static_cast<size_t>(j)] = std::isfinite(position) ? position : static_cast<double>(p);
    }
}

void PhaseLockedVocoder::synthesise(Spectrum& out, int numBins) noexcept
{
    std::fill(out.re.begin(), out.re.begin() + numBins, 0.0);
    std::fill(out.im.begin(), out.im.begin() + numBins, 0.0);

    for (int j = 0; j < peakCount; ++j)
    {
        const int start = regionStart(j);
        const int end = regionEnd(j, numBins);
        if (start >= end)
            continue;

        const double l = refinedPeaks[static_cast<size_t>(j)];
        const double m = l * ratio;
        if (!(m > 0.0))
            continue;
        const double shift = m - l;

        // The region turns by the phase its peak gains per hop at the new frequency, on top of the
        // rotation it carried so far.
        const auto peak = static_cast<size_t>(peaks[static_cast<size_t>(j)]);
        const double angle = phaseStep * (l - m);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        double phasorRe = c * accumulatorRe[peak] - s * accumulatorIm[peak];
        double phasorIm = c * accumulatorIm[peak] + s * accumulatorRe[peak];
        if (frameCounter == 0)
        {
            const double length = std::hypot(phasorRe, phasorIm);
            if (length > 0.0)
            {
                phasorRe /= length;
                phasorIm /= length;
            }
        }

        for (int i = start; i < end; ++i)
        {
            const int t = static_cast<int>(i + shift + 0.5);
            if (t < 0 || t >= numBins)
                continue;

            const double xr = conjugateRe[static_cast<size_t>(i)];
            const double xi = conjugateIm[static_cast<size_t>(i)];
            double vr = xr * phasorRe - xi * phasorIm;
            double vi = xr * phasorIm + xi * phasorRe;

            const double source = t - shift;
            const int below = static_cast<int>(source);
            const double lower = magnitudeSpectrum[static_cast<size_t>(below + 2)];
            const double upper = magnitudeSpectrum[static_cast<size_t>(below + 3)];
            const double magnitude = lower + (upper - lower) * (source - below);
            // Spectrum values are far from overflow, so the plain root serves (std::hypot costs several
            // times as much, once per bin).
            if (const double length = std::sqrt(vr * vr + vi * vi); length > 0.0)
            {
                vr *= magnitude / length;
                vi *= magnitude / length;
            }
            out.re[static_cast<size_t>(t)] += vr;
            out.im[static_cast<size_t>(t)] += vi;
        }

        for (int i = start; i < end; ++i)
        {
            accumulatorRe[static_cast<size_t>(i)] = phasorRe;
            accumulatorIm[static_cast<size_t>(i)] = phasorIm;
        }
    }
}

void PhaseLockedVocoder::processFrame(const Spectrum& in, Spectrum& out, int numBins) noexcept
{
    for (int k = 0; k < numBins; ++k)
    {
        const double re = in.re[static_cast<size_t>(k)];
        const double im = -in.im[static_cast<size_t>(k)];
        conjugateRe[static_cast<size_t>(k)] = re;
        conjugateIm[static_cast<size_t>(k)] = im;
        const double p = re * re + im * im;
        powerSpectrum[static_cast<size_t>(k + 2)] = p;
        magnitudeSpectrum[static_cast<size_t>(k + 2)] = std::sqrt(p);
    }

    if (peakMode == 0)
    {
        findPeaks(numBins);
        findBoundariesBetweenPeaks();
    }
    else
    {
        findBoundariesBetweenCentres(numBins);
        climbToRegionPeaks(numBins);
        if (mergeRegions)
            mergeRegionsSharingAPeak(numBins);
    }

    refinePeaks();
    synthesise(out, numBins);
    frameCounter = (frameCounter + 1) % 20;

    for (int k = 0; k < numBins; ++k)
        out.im[static_cast<size_t>(k)] = -out.im[static_cast<size_t>(k)];
}

} // namespace Ferrox
