/*
 * Re-expresses an impulse response at a new sample rate by going through the frequency domain
 * twice: once to make it linear phase before resampling, once to give the resampled magnitudes a
 * minimum phase. The steps pass packed spectra between them in local vectors, so calls share no
 * state. The caller's output is written only after the resampler has succeeded.
 */
#include "dsp/fft/IRTools.h"

#include "dsp/fft/FFTProcessor.h"
#include "dsp/fft/SpectrumMath.h"
#include "platform/HighQualityResampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ferrox::IRTools
{
namespace
{
constexpr float minimumPhaseRangeDb = 96.0f;
constexpr float matchFrequencyHz = 440.0f;
} // namespace

int nextPowerOfTwo(int n) noexcept
{
    int p = 1;

    // The second test stops the shift before it would overflow int; n = 1000 ends at 1024.
    while (p < n && p < (1 << 30))
        p <<= 1;

    return p;
}

void magnitudeInPlace(float* spectrum, int fftSize) noexcept
{
    // The bound is inclusive because the last bin, at half the rate, is stored too: fftSize 8 has
    // bins 0 to 4 in 10 floats.
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        const float re = spectrum[2 * k];
        const float im = spectrum[2 * k + 1];
        spectrum[2 * k] = std::sqrt(re * re + im * im);
        spectrum[2 * k + 1] = 0.0f;
    }
}

void makeLinearPhase(float* out, const float* in, int n)
{
    FFTProcessor fft { static_cast<std::size_t>(n) };
    std::vector<float> spectrum(static_cast<std::size_t>(n) + 2);
    // The spectrum has its own buffer and out is first written by the inverse, which is what lets
    // out be the same array as in.
    fft.forward(in, spectrum.data());
    magnitudeInPlace(spectrum.data(), n);
    fft.inverse(out, spectrum.data());

    // A zero-phase response is centred on sample 0; moving the last half to the front makes it causal.
    std::rotate(out, out + n / 2, out + n);
}

void makeMinimumPhaseSpectrum(float* out, const float* magnitude, int fftSize, float rangeDb)
{
    const auto numValues = static_cast<std::size_t>(fftSize) + 2;
    std::vector<double> input(magnitude, magnitude + numValues);
    std::vector<double> output(numValues);
    makeMinimumPhase(output.data(), input.data(), fftSize, static_cast<double>(rangeDb));
    std::transform(output.begin(), output.end(), out, [](double v) { return static_cast<float>(v); });
}

bool makeMinimumPhaseResampled(const float* ir, int length, float* out, int outLength, float fromRate, float toRate)
{
    if (length <= 0 || outLength <= 0)
        return false;

    // At least 2, since an outLength of 1 would otherwise give a one-point transform. An outLength
    // of 1500 gives 2048, and the last 548 samples are dropped by the final copy.
    const int resampledLength = std::max(2, nextPowerOfTwo(outLength));

    // The linear-phase step needs a power-of-two transform: IRs of other lengths are zero-padded to one.
    const int paddedLength = std::max(2, nextPowerOfTwo(length));
    std::vector<float> linearPhase(static_cast<std::size_t>(paddedLength), 0.0f);
    std::copy_n(ir, length, linearPhase.begin());
    makeLinearPhase(linearPhase.data(), linearPhase.data(), paddedLength);

    HighQualityResampler resampler(fromRate, toRate, paddedLength);
    // The two extra floats are needed because this buffer later holds the packed minimum-phase
    // spectrum, which is then inverted in place.
    std::vector<float> resampled(static_cast<std::size_t>(resampledLength) + 2, 0.0f);

    if (!resampler.oneshot(linearPhase.data(), paddedLength, resampled.data(), resampledLength))
        return false;

    FFTProcessor fft { static_cast<std::size_t>(resampledLength) };
    std::vector<float> magnitude(static_cast<std::size_t>(resampledLength) + 2);
    fft.forward(resampled.data(), magnitude.data());
    magnitudeInPlace(magnitude.data(), resampledLength);
    makeMinimumPhaseSpectrum(resampled.data(), magnitude.data(), resampledLength, minimumPhaseRangeDb);
    fft.inverse(resampled.data());

    std::copy_n(resampled.begin(), outLength, out);
    return true;
}

float levelRatioAt440(const float* a, int numA, float rateA, const float* b, int numB, float rateB) noexcept
{
    float binA[2], binB[2];
    goertzel(binA, a, numA, matchFrequencyHz, rateA);
    goertzel(binB, b, numB, matchFrequencyHz, rateB);
    // Taking the length of each bin discards its phase, so a delay between the two responses
    // matters little to the ratio.
    return std::hypot(binA[0], binA[1]) / std::hypot(binB[0], binB[1]);
}

} // namespace Ferrox::IRTools
