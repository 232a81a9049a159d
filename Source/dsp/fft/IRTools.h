#pragma once

namespace Ferrox
{

/** Spectral tools that turn a cabinet impulse response (IR) into the minimum-phase IR the IR convolvers use
    at another sample rate.

    Spectra are the packed layout of FFTProcessor: n / 2 + 1 complex bins in n + 2 floats (real, imaginary).
    FFT sizes are powers of two. The tools allocate their work arrays per call and run on rate changes and IR
    loads, never per block. @messageThread */
namespace IRTools
{
/** Each bin of a packed spectrum becomes (|z|, 0). */
void magnitudeInPlace(float* spectrum, int fftSize) noexcept;

/** The symmetric, linear-phase IR with the magnitude response of in: forward transform of n samples,
    magnitudes only, inverse into out, then out rotated right by n / 2. n is a power of two; out may be in. */
void makeLinearPhase(float* out, const float* in, int n);

/** The packed minimum-phase spectrum (cepstral method) whose bin magnitudes are those of magnitude:
    magnitudes are floored at rangeDb below their peak so that their logarithm exists, the phase is the Hilbert
    transform of the log magnitude, the result is scaled by (n / 2) / sum of the bins' gains and its DC bin is
    0. magnitude and out hold n + 2 floats and are distinct. */
void makeMinimumPhaseSpectrum(float* out, const float* magnitude, int fftSize, float rangeDb);

/** outLength samples of the minimum-phase form of ir (length samples at fromRate) at toRate: linear phase at
    the IR's own length (zero-padded to a power of two), band-limited resampling into L samples (L the smallest
    power of two holding outLength), minimum phase with a 96 dB range at L, then the first outLength samples.
    False, with out untouched, when a length is not positive or the rates are refused. */
[[nodiscard]] bool makeMinimumPhaseResampled(const float* ir, int length, float* out, int outLength, float fromRate,
                                             float toRate);

/** |X_a(440 Hz)| / |X_b(440 Hz)|, each the single DFT bin nearest 440 Hz at the array's own rate. */
[[nodiscard]] float levelRatioAt440(const float* a, int numA, float rateA, const float* b, int numB,
                                    float rateB) noexcept;

/** The smallest power of two that is at least n (1 for n <= 1). */
[[nodiscard]] int nextPowerOfTwo(int n) noexcept;
} // namespace IRTools

} // namespace Ferrox
