#include "dsp/fft/PhaseLockedVocoder.h"

#include "dsp/fft/PhaseLockedVocoderAvx2.h"
#include "dsp/fft/VocoderLog.h"
#include "dsp/processors/SortIntegers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// x86-64 always has SSE2.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FERROX_VOCODER_SSE2 1
#endif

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
    peaks = other.peaks;
    regionCentres = other.regionCentres;
    boundaries = other.boundaries;
    centreBoundaries = other.centreBoundaries;
    valleySearches = other.valleySearches;
    refinedPeaks = other.refinedPeaks;
    peakLevels = other.peakLevels;
    accumulatorRe = other.accumulatorRe;
    accumulatorIm = other.accumulatorIm;
    climbTarget = other.climbTarget;
    climbStamp = other.climbStamp;
    climbFrame = other.climbFrame;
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
    peaks.assign(bins, 0);
    climbTarget.assign(bins, 0);
    climbStamp.assign(bins, 0u);
    climbFrame = 0;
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

    // Each boundary between centres is the lowest valley of a fixed range of bins, or the centre itself where
    // the range is empty (most low centres).
    const int count = static_cast<int>(regionCentres.size());
    centreBoundaries.assign(regionCentres.begin(), regionCentres.end() - (count > 0 ? 1 : 0));
    valleySearches.clear();
    for (int i = 0; i + 1 < count; ++i)
    {
        const auto centre = [this](int c) { return regionCentres[static_cast<size_t>(c)]; };
        const int from = i == 0 ? 1 : (centre(i - 1) + centre(i) + 1) / 2;
        const int to = i == count - 2 ? numBins - 2 : (centre(i) + centre(i + 1)) / 2;
        if (from < to)
            valleySearches.push_back({ i, from, to });
    }
    refinedPeaks.assign(static_cast<size_t>(maximumPeaks), 0.0);
    peakLevels.assign(3 * static_cast<size_t>(maximumPeaks), 0.0);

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

void PhaseLockedVocoder::findBoundariesBetweenCentres() noexcept
{
    std::copy(centreBoundaries.begin(), centreBoundaries.end(), boundaries.begin());
    for (const ValleySearch& search : valleySearches)
    {
        int boundary = regionCentres[static_cast<size_t>(search.region)];
        double lowest = 1.0e30;
        for (int j = search.from; j < search.to; ++j)
            if (const double valley = power(j) + power(j + 1); valley < lowest)
            {
                lowest = valley;
                boundary = j + 1;
            }
        boundaries[static_cast<size_t>(search.region)] = boundary;
    }
    peakCount = static_cast<int>(regionCentres.size());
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
        if (climbStamp[static_cast<size_t>(k)] == climbFrame)
        {
            reached = climbTarget[static_cast<size_t>(k)];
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
    {
        const auto passed = static_cast<size_t>(climbPath[static_cast<size_t>(i)]);
        climbTarget[passed] = reached;
        climbStamp[passed] = climbFrame;
    }
    return reached;
}

void PhaseLockedVocoder::climbToRegionPeaks(int numBins) noexcept
{
    // A new stamp forgets the previous frame's climbs.
    if (++climbFrame == std::numeric_limits<unsigned>::max())
    {
        std::fill(climbStamp.begin(), climbStamp.end(), 0u);
        climbFrame = 1;
    }
    const double* powers = powerSpectrum.data() + 2;
    const int* ends = boundaries.data();
    int start = 0;
    for (int i = 0; i < peakCount; ++i)
    {
        const int end = i == peakCount - 1 ? numBins - 1 : ends[i];

        int k = (start + end) / 2;
        if (start < end)
        {
            k = start;
            double loudest = powers[start];
            for (int j = start + 1; j < end; ++j)
                if (powers[j] > loudest)
                {
                    loudest = powers[j];
                    k = j;
                }
        }

        // A bin an earlier climb passed knows its maximum already, and a local maximum is its own (a climb from
        // it stops there at once, so nothing needs remembering).
        const auto known = static_cast<size_t>(k);
        if (climbStamp[known] == climbFrame)
            k = climbTarget[known];
        else if (const double left = powers[k - 1], right = powers[k + 1];
                 !((powers[k] > left && powers[k] >= right) || left == right))
            k = climbFrom(k, numBins);
        peaks[static_cast<size_t>(i)] = k;
        start = end;
    }
}

void PhaseLockedVocoder::mergeRegionsSharingAPeak(int numBins) noexcept
{
    // Only a region whose neighbour climbed to the same peak can merge, so that cheap test comes first. Every
    // boundary set below belongs to a region before the last.
    const int* peakOf = peaks.data();
    int* ends = boundaries.data();
    const int last = peakCount - 1;
    const auto inside = [&](int i)
    {
        const int start = i == 0 ? 0 : ends[i - 1];
        const int end = i == last ? numBins : ends[i];
        return peakOf[i] >= start && peakOf[i] < end;
    };

    // Forward: the following regions that climbed to this region's own peak join it.
    for (int i = 0; i < peakCount;)
    {
        int j = i + 1;
        if (j < peakCount && peakOf[j] == peakOf[i] && inside(i))
        {
            while (j < peakCount && peakOf[j] == peakOf[i])
                ++j;
            const int end = j - 1 == last ? numBins : ends[j - 1];
            for (int k = i; k < j - 1; ++k)
                ends[k] = end;
        }
        i = j;
    }

    // Backward: so do the preceding ones.
    for (int i = last; i > 0; --i)
    {
        if (peakOf[i - 1] != peakOf[i] || !inside(i))
            continue;
        int first = i - 1;
        while (first > 0 && peakOf[first - 1] == peakOf[i])
            --first;
        const int start = first == 0 ? 0 : ends[first - 1];
        for (int k = first; k < i; ++k)
            ends[k] = start;
        i = first;
    }
}

void PhaseLockedVocoder::refinePeaks() noexcept
{
    // Regions that climbed to one peak follow each other: the levels around each distinct peak are gathered,
    // their logarithms taken in one pass, and the parabola through them gives the peak's position.
    int distinct = 0;
    for (int j = 0; j < peakCount; ++j)
    {
        const int p = peaks[static_cast<size_t>(j)];
        if (j > 0 && p == peaks[static_cast<size_t>(j - 1)])
            continue;
        double* around = peakLevels.data() + 3 * distinct++;
        around[0] = power(p - 1);
        around[1] = power(p);
        around[2] = power(p + 1);
    }

    // 10 log10 x as a multiple of the natural logarithm, floored at -100 dB.
    constexpr double decibelsPerNeper = 10.0 / std::numbers::ln10;
    constexpr double floorDecibels = -100.0;
    double* levels = peakLevels.data();
    const int count = 3 * distinct;
    int i = vocoderAvx2::isUsable() ? vocoderAvx2::levels(levels, levels, count, decibelsPerNeper, floorDecibels) : 0;
    for (; i < count; ++i)
        levels[i] = std::max(floorDecibels, decibelsPerNeper * vocoderLog::naturalLog(levels[i]));

    distinct = 0;
    for (int j = 0; j < peakCount; ++j)
    {
        const int p = peaks[static_cast<size_t>(j)];
        if (j > 0 && p == peaks[static_cast<size_t>(j - 1)])
        {
            refinedPeaks[static_cast<size_t>(j)] = refinedPeaks[static_cast<size_t>(j - 1)];
            continue;
        }
        const double* around = levels + 3 * distinct++;
        const double a = around[0];
        const double b = around[1];
        const double c = around[2];
        const double position = p + 0.5 * (a - c) / (a - 2.0 * b + c);
        refinedPeaks[static_cast<size_t>(j)] = std::isfinite(position) ? position : static_cast<double>(p);
    }
}

namespace
{
// Vector stores rather than a call to memset, which for one spectrum takes several times the instructions.
void zero(double* values, int count) noexcept
{
    int i = vocoderAvx2::isUsable() ? vocoderAvx2::zero(values, count) : 0;
#if FERROX_VOCODER_SSE2
    const __m128d nothing = _mm_setzero_pd();
    for (; i + 8 <= count; i += 8)
    {
        _mm_storeu_pd(values + i, nothing);
        _mm_storeu_pd(values + i + 2, nothing);
        _mm_storeu_pd(values + i + 4, nothing);
        _mm_storeu_pd(values + i + 6, nothing);
    }
    for (; i + 2 <= count; i += 2)
        _mm_storeu_pd(values + i, nothing);
#endif
    for (; i < count; ++i)
        values[i] = 0.0;
}
} // namespace

void PhaseLockedVocoder::moveBins(const Spectrum& in, Spectrum& out, int start, int end, double shift, double phasorRe,
                                  double phasorIm, int numBins) noexcept
{
    // The target bin never decreases along the region, so the bins that leave the spectrum lie at its ends.
    const auto target = [shift](int i) { return static_cast<int>(i + shift + 0.5); };
    while (start < end && target(start) < 0)
        ++start;
    while (end > start && target(end - 1) >= numBins)
        --end;

    const double* xRe = in.re.data();
    const double* xIm = in.im.data();
    const double* magnitudes = magnitudeSpectrum.data() + 2;
    double* yRe = out.re.data();
    double* yIm = out.im.data();

    // Each bin (conjugated) turns by the phasor and takes the magnitude of the original spectrum at its source
    // position; its conjugate is added to the target.
    if (vocoderAvx2::isUsable())
    {
        vocoderAvx2::moveBins(xRe, xIm, magnitudes, yRe, yIm, start, end, shift, phasorRe, phasorIm);
        return;
    }
    int i = start;
#if FERROX_VOCODER_SSE2
    // Two bins at a time, with the operations of the plain loop below; the targets are written one by one
    // since rounding can give two neighbours one target.
    const __m128d shiftV = _mm_set1_pd(shift);
    const __m128d halfV = _mm_set1_pd(0.5);
    const __m128d pr = _mm_set1_pd(phasorRe);
    const __m128d pi = _mm_set1_pd(phasorIm);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    __m128d index = _mm_set_pd(double(i + 1), double(i));
    const __m128d two = _mm_set1_pd(2.0);
    for (; i + 2 <= end; i += 2, index = _mm_add_pd(index, two))
    {
        const __m128i t = _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(index, shiftV), halfV));
        const __m128d source = _mm_sub_pd(_mm_cvtepi32_pd(t), shiftV);
        const __m128i below = _mm_cvttpd_epi32(source);
        const __m128d fraction = _mm_sub_pd(source, _mm_cvtepi32_pd(below));
        const __m128d pair0 = _mm_loadu_pd(magnitudes + _mm_cvtsi128_si32(below));
        const __m128d pair1 = _mm_loadu_pd(magnitudes + _mm_cvtsi128_si32(_mm_shuffle_epi32(below, 1)));
        const __m128d lower = _mm_unpacklo_pd(pair0, pair1);
        const __m128d upper = _mm_unpackhi_pd(pair0, pair1);
        const __m128d magnitude = _mm_add_pd(lower, _mm_mul_pd(_mm_sub_pd(upper, lower), fraction));

        const __m128d xr = _mm_loadu_pd(xRe + i);
        const __m128d xi = _mm_loadu_pd(xIm + i);
        __m128d vr = _mm_add_pd(_mm_mul_pd(xr, pr), _mm_mul_pd(xi, pi));
        __m128d vi = _mm_sub_pd(_mm_mul_pd(xr, pi), _mm_mul_pd(xi, pr));
        const __m128d length = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(vr, vr), _mm_mul_pd(vi, vi)));
        const __m128d positive = _mm_cmpgt_pd(length, zero);
        const __m128d factor =
            _mm_or_pd(_mm_and_pd(positive, _mm_div_pd(magnitude, length)), _mm_andnot_pd(positive, one));
        vr = _mm_mul_pd(vr, factor);
        vi = _mm_mul_pd(vi, factor);

        const int t0 = _mm_cvtsi128_si32(t);
        const int t1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(t, 1));
        yRe[t0] += _mm_cvtsd_f64(vr);
        yIm[t0] -= _mm_cvtsd_f64(vi);
        yRe[t1] += _mm_cvtsd_f64(_mm_unpackhi_pd(vr, vr));
        yIm[t1] -= _mm_cvtsd_f64(_mm_unpackhi_pd(vi, vi));
    }
#endif
    for (; i < end; ++i)
    {
        const int t = target(i);
        const double xr = xRe[i];
        const double xi = xIm[i];
        double vr = xr * phasorRe + xi * phasorIm;
        double vi = xr * phasorIm - xi * phasorRe;

        const double source = t - shift;
        const int below = static_cast<int>(source);
        const double lower = magnitudes[below];
        const double upper = magnitudes[below + 1];
        const double magnitude = lower + (upper - lower) * (source - below);
        // Spectrum values are far from overflow, so the plain root serves (std::hypot costs several times as
        // much, once per bin).
        if (const double length = std::sqrt(vr * vr + vi * vi); length > 0.0)
        {
            vr *= magnitude / length;
            vi *= magnitude / length;
        }
        yRe[t] += vr;
        yIm[t] -= vi;
    }
}

void PhaseLockedVocoder::synthesise(const Spectrum& in, Spectrum& out, int numBins) noexcept
{
    zero(out.re.data(), numBins);
    zero(out.im.data(), numBins);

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

        moveBins(in, out, start, end, shift, phasorRe, phasorIm, numBins);

        for (int i = start; i < end; ++i)
        {
            accumulatorRe[static_cast<size_t>(i)] = phasorRe;
            accumulatorIm[static_cast<size_t>(i)] = phasorIm;
        }
    }
}

void PhaseLockedVocoder::processFrame(const Spectrum& in, Spectrum& out, int numBins) noexcept
{
    // The shifter works on the conjugate spectrum and conjugates its result; both are folded into the signs
    // of the bin moves, which gives the same values.
    int k = vocoderAvx2::isUsable()
                ? vocoderAvx2::powersAndMagnitudes(in.re.data(), in.im.data(), powerSpectrum.data() + 2,
                                                   magnitudeSpectrum.data() + 2, numBins)
                : 0;
    for (; k < numBins; ++k)
    {
        const double re = in.re[static_cast<size_t>(k)];
        const double im = in.im[static_cast<size_t>(k)];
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
        findBoundariesBetweenCentres();
        climbToRegionPeaks(numBins);
        if (mergeRegions)
            mergeRegionsSharingAPeak(numBins);
    }

    refinePeaks();
    synthesise(in, out, numBins);
    frameCounter = (frameCounter + 1) % 20;
}

} // namespace Ferrox
