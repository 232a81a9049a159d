/*
 * Provides the numeric helpers for spectra stored as interleaved real and imaginary slots, along
 * with plain array arithmetic. makeMinimumPhase is the one with several stages: it reduces the
 * input to magnitudes, takes their logarithm, derives a phase by way of the cepstrum and puts the
 * input's magnitudes back on it. The other functions are single passes that keep no state.
 */
#include "dsp/fft/SpectrumMath.h"

#include "dsp/fft/FFTProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrox
{

double computeMean(const double* values, int n) noexcept
{
    if (n <= 0)
        return 0.0;

    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum / double(n);
}

void packedToMagnitude(double* packed, int fftSize) noexcept
{
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        // hypot avoids the overflow and underflow that squaring very large or very small parts
        // could cause.
        packed[2 * k] = std::hypot(packed[2 * k], packed[2 * k + 1]);
        packed[2 * k + 1] = 0.0;
    }
}

void makeMinimumPhase(double* output, const double* input, int fftSize, double floorDb)
{
    const int numValues = fftSize + 2;
    const int half = fftSize / 2;

    std::copy(input, input + numValues, output);
    packedToMagnitude(output, fftSize);

    const double peak = *std::max_element(output, output + numValues);

    // A silent spectrum has no level to floor against, and its logarithm would turn every bin into NaN.
    if (!(peak > 0.0))
    {
        std::fill(output, output + numValues, 0.0);
        return;
    }

    // The mean is taken before flooring and counts the zeroed imaginary slots: for N = 4 and
    // magnitudes 3, 2, 1 it is 6 / 6 = 1.
    const double mean = computeMean(output, numValues);

    // For a peak of 1 and floorDb = 60 this is 10^(-60 x 0.05) = 0.001. It keeps the logarithm
    // below finite for empty bins.
    const double floor = std::pow(10.0, (20.0 * std::log10(peak) - floorDb) * 0.05);
    for (int k = 0; k <= half; ++k)
        output[2 * k] = std::max(output[2 * k], floor);
    output[0] = mean;

    for (int k = 0; k <= half; ++k)
    {
        const double re = output[2 * k];
        const double im = output[2 * k + 1];
        output[2 * k] = std::log(std::sqrt(re * re + im * im));
        output[2 * k + 1] = std::atan2(im, re);
    }

    // Folding the real cepstrum into an odd sequence turns the log magnitude into its Hilbert transform, the
    // minimum phase, in the imaginary slots of the forward transform.
    FFTProcessor fft { std::size_t(fftSize) };
    fft.inverse(output);
    // Slot 0 is left as it is and adds the same real constant to every bin of the forward
    // transform. That makes g equal across the bins, apart from rounding, and the normalisation
    // below removes it.
    output[half] = 0.0;
    for (int i = half + 1; i < fftSize; ++i)
        output[i] = -output[i];
    fft.forward(output);

    double sum = 0.0;
    for (int k = 1; k <= half; ++k)
    {
        const double g = std::exp(output[2 * k]);
        const double phase = output[2 * k + 1];
        // The magnitude comes from the untouched input, because output has been overwritten by
        // now; this is why the two arrays must not overlap.
        const double magnitude = input[2 * k];
        output[2 * k] = g * std::cos(phase) * magnitude;
        output[2 * k + 1] = g * std::sin(phase) * magnitude;
        sum += g;
    }

    const double normalisation = double(half) / sum;
    for (int i = 0; i < numValues; ++i)
        output[i] *= normalisation;
    output[0] = 0.0;
    output[1] = 0.0;
}

void goertzel(float* outputPair, const float* samples, int n, float frequencyHz, float sampleRate) noexcept
{
    if (n <= 0)
    {
        outputPair[0] = outputPair[1] = 0.0f;
        return;
    }

    // Rounds to a whole bin, so the angle completes whole turns over n samples. For n = 1024, 1000
    // Hz and 44100 Hz, 23.22 + 0.5 truncates to bin 23, about 990.5 Hz.
    const int k = int(float(n) * frequencyHz / sampleRate + 0.5f);
    const float w = 2.0f * std::numbers::pi_v<float> * float(k) / float(n);
    const float cosW = std::cos(w);
    const float c = 2.0f * cosW;
    float s1 = 0.0f;
    float s2 = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Each step needs just the two previous states, so one bin costs one multiplication per
        // sample and no sine table.
        const float s = samples[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    outputPair[0] = s1 - s2 * cosW;
    outputPair[1] = s2 * std::sin(w);
}

// Adds to what y already holds, so the caller has to clear y before the first of a series of
// calls.
void multiplyAccumulate(double* y, const double* a, const double* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] += a[i] * b[i];
}

void addScaled(double k, const double* a, double* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] += k * a[i];
}

void scaledProduct(double k, double* y, const double* a, const double* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = k * a[i] * b[i];
}

void reciprocal(double* y, const double* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = 1.0 / x[i];
}

void scaleInPlace(double* y, double k, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] *= k;
}

void multiply(double* y, const double* a, const double* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = a[i] * b[i];
}

} // namespace Ferrox
