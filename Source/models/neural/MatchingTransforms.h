#pragma once

namespace Ferrox
{

/**
    Spectrum routines of cabinet and tone matching. Spectra are packed: N + 2 doubles, bin k (0 .. N/2) in
    slots 2k (real) and 2k + 1 (imaginary), as FFTProcessor writes them.
*/

/**
    output[k] = numerator[k] / denominator[k] for every bin, as complex numbers. A bin whose denominator is
    exactly zero gives 0 (the quotient is not defined there). Returns the number of such bins whose numerator
    was not zero, so a caller can tell a defined result from one with holes. Output may be either input.
    @realtime
*/
int complexDivide(double* output, const double* denominator, const double* numerator, int fftSize) noexcept;

/**
    Turns the packed spectrum in buffer into an N-sample impulse response in the same buffer: the minimum-phase
    spectrum whose magnitudes are the real slots (raised to floorDb below their peak), transformed back. The
    response has a zero DC bin. Allocates (@messageThread or @worker).
*/
void spectrumToImpulseResponse(double* buffer, int fftSize, double floorDb);

/**
    Re-grids a packed spectrum measured at oldRate onto the bins of newRate: output bin i takes the input at
    position p = i x newRate / oldRate (in single precision), linearly interpolated between its two
    neighbours (p = N/2 takes the last bin as it is); bins with p beyond N/2 are 0. Output must not be input.
    @realtime
*/
void resampleSpectrum(double* output, float newRate, const double* input, float oldRate, int fftSize) noexcept;

} // namespace Ferrox
