#pragma once

namespace Ferrox
{

/** sum / n of n values; 0 for n <= 0. @realtime */
[[nodiscard]] double computeMean(const double* values, int n) noexcept;

/** Turns a packed spectrum of N + 2 values into magnitudes: for bins 0 .. N/2 the real slot becomes
    sqrt(Re^2 + Im^2) and the imaginary slot 0. @realtime */
void packedToMagnitude(double* packed, int fftSize) noexcept;

/**
    A packed minimum-phase spectrum whose magnitudes in bins 1 .. N/2 are the input's real slots.

    The magnitudes are raised to `floorDb` below their peak (so their logarithm exists), bin 0 takes the mean
    of all N + 2 slots, and the phase is the Hilbert transform of the log magnitude, got by folding the real
    cepstrum. The result has bin 0 = (0, 0) and the packed sign convention of FFTProcessor; a silent input
    gives a silent output. Input and output are distinct arrays of N + 2 values. Allocates a temporary
    transform. @messageThread
*/
void makeMinimumPhase(double* output, const double* input, int fftSize, double floorDb);

/** Real and imaginary part of the DFT bin nearest `frequencyHz` over n samples, computed by the Goertzel
    recurrence in single precision. @realtime */
void goertzel(float* outputPair, const float* samples, int n, float frequencyHz, float sampleRate) noexcept;

/** y[i] += a[i] x b[i]. @realtime */
void multiplyAccumulate(double* y, const double* a, const double* b, int n) noexcept;

/** y[i] += k x a[i]. @realtime */
void addScaled(double k, const double* a, double* y, int n) noexcept;

/** y[i] = k x a[i] x b[i]. @realtime */
void scaledProduct(double k, double* y, const double* a, const double* b, int n) noexcept;

/** y[i] = 1 / x[i]; y may be x. @realtime */
void reciprocal(double* y, const double* x, int n) noexcept;

/** y[i] = k x y[i]. @realtime */
void scaleInPlace(double* y, double k, int n) noexcept;

/** y[i] = a[i] x b[i]; y may be a or b. @realtime */
void multiply(double* y, const double* a, const double* b, int n) noexcept;

} // namespace Ferrox
