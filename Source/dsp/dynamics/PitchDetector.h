#pragma once

#include "dsp/fft/FFTProcessor.h"

#include <vector>

namespace Ferrox
{

/** A detected pitch: the frequency in cycles per sample (0 when none was found) and how clearly periodic
    the frame is (0 .. 1). */
struct PitchEstimate
{
    double frequency = 0.0;
    double clarity = 0.0;
};

/**
    Finds the fundamental of a frame of n samples from its autocorrelation, computed through an FFT of 2n
    (the frame zero-padded), and the energies e1[t] = sum of x[i]^2 for i < n - t and e2[t] = sum of x[i]^2
    for t <= i < n over lags t below n / 2.

    Methods:
    - 0: the positive autocorrelation maximum with the best p / (e1 + e2);
    - 1: the one with the best p^2 / (e1 e2);
      (for both, a later maximum replaces an earlier one only when it scores more than 0.1 % higher, so a
      periodic frame gives its period rather than a multiple of it);
    - 2 (the tuner's): the first maximum after the first negative lobe whose p^2 / (e1 e2) is above 0.25,
      then a re-check of the maxima up to five periods later, each with a weight that falls by 0.1 / lag per
      maximum, so a clearly better later peak (a missed fundamental) can still win;
    - 3: the cumulative-mean-normalised difference d'(t) = d(t) t / sum of d up to t, with d lifted by
      1 + 0.5528 s - 0.0152 s^2 + 0.4624 s^3 (s = t / (n / 2)); the deepest parabola-refined minimum wins,
      and once one lies below 0.1 at lag t only lags below t + t / 5 + 1 are searched further. The clarity
      is 1 - that minimum, the fraction comes from a parabola through the lifted d.
    p is each maximum refined by a parabola; the chosen lag (the start lag when no maximum is positive) is
    refined by a parabola through the difference d(t) = e1 + e2 - 2 r(t), which also gives the clarity
    1 - d / (e1 + e2). A frame without energy, or whose autocorrelation never turns negative, has no pitch
    (frequency and clarity 0).

    Construction allocates (@messageThread); detect() is @realtime.
*/
template <typename T>
class PitchDetector
{
public:
    enum Method
    {
        bestNormalisedSum = 0,
        bestNormalisedProduct = 1,
        firstClearPeak = 2,
        cumulativeMeanDifference = 3
    };

    /** frameLength is a power of two of at least 8. */
    PitchDetector(int frameLength, int method);

    /** @realtime Analyses frameLength samples. */
    [[nodiscard]] PitchEstimate detect(const T* frame) noexcept;

    [[nodiscard]] int getFrameLength() const noexcept { return n; }
    [[nodiscard]] int getMethod() const noexcept { return method; }

private:
    [[nodiscard]] double refinedPeak(int t) const noexcept;
    [[nodiscard]] double difference(int t) const noexcept;
    [[nodiscard]] int searchCorrelationPeaks(int start) const noexcept;
    [[nodiscard]] PitchEstimate searchCumulativeMeanDifference() noexcept;

    int n;
    int method;
    FFTProcessor fft;
    std::vector<double> work; // 2n + 2 values: the padded frame, its spectrum, then the autocorrelation
    std::vector<double> energyHead;
    std::vector<double> energyTail;
    std::vector<double> normalisedDifference;
    std::vector<double> correctedDifference;
};

extern template class PitchDetector<double>;

} // namespace Ferrox
