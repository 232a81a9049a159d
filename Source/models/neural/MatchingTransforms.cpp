/*
 * Works on packed spectra for matching: divides one by another, turns one into an impulse
 * response, and moves one to another sample rate's bins. The routines share no state and write
 * into buffers the caller owns, which must hold fftSize + 2 doubles.
 */
#include "models/neural/MatchingTransforms.h"

#include "dsp/fft/FFTProcessor.h"
#include "dsp/fft/SpectrumMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Ferrox
{

int complexDivide(double* output, const double* denominator, const double* numerator, int fftSize) noexcept
{
    int undefinedBins = 0;
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        // All four parts are read before the bin is written, which is what lets output be either
        // input.
        const double a = numerator[2 * k];
        const double b = numerator[2 * k + 1];
        const double c = denominator[2 * k];
        const double d = denominator[2 * k + 1];
        const double norm = c * c + d * d;
        if (c == 0.0 && d == 0.0)
        {
            // A single such bin would spread into every sample of the IR through the minimum-phase step.
            if (a != 0.0 || b != 0.0)
                ++undefinedBins;
            output[2 * k] = 0.0;
            output[2 * k + 1] = 0.0;
            continue;
        }
        // Multiplies by the conjugate of the denominator: (1 + 2i) / (1 + i) gives 3/2 and 1/2.
        output[2 * k] = (a * c + b * d) / norm;
        output[2 * k + 1] = (b * c - a * d) / norm;
    }
    return undefinedBins;
}

void spectrumToImpulseResponse(double* buffer, int fftSize, double floorDb)
{
    const auto size = static_cast<std::size_t>(fftSize);
    // The source is copied, since buffer is also the destination of the minimum-phase step.
    const std::vector<double> spectrum(buffer, buffer + size + 2);
    makeMinimumPhase(buffer, spectrum.data(), fftSize, floorDb);
    FFTProcessor fft(size);
    fft.inverse(buffer);
}

void resampleSpectrum(double* output, float newRate, const double* input, float oldRate, int fftSize) noexcept
{
    const int lastBin = fftSize / 2;
    // Written as negations so that a NaN rate also ends in an all-zero spectrum.
    if (!(oldRate > 0.0f) || !std::isfinite(oldRate) || !(newRate >= 0.0f))
    {
        std::fill(output, output + fftSize + 2, 0.0);
        return;
    }
    for (int i = 0; i <= lastBin; ++i)
    {
        // From 48000 to 44100 Hz, bin 100 reads position 91.875: 0.125 of bin 91 plus 0.875 of bin
        // 92.
        const float p = static_cast<float>(i) * newRate / oldRate;
        double re = 0.0;
        double im = 0.0;
        if (p == static_cast<float>(lastBin))
        {
            re = input[2 * lastBin];
            im = input[2 * lastBin + 1];
        }
        else if (p < static_cast<float>(lastBin))
        {
            // Here below is at most lastBin - 1, so the upper neighbour stays inside the spectrum.
            const int below = static_cast<int>(std::floor(p));
            const double weight = static_cast<double>(p) - below;
            re = (1.0 - weight) * input[2 * below] + weight * input[2 * below + 2];
            im = (1.0 - weight) * input[2 * below + 1] + weight * input[2 * below + 3];
        }
        output[2 * i] = re;
        output[2 * i + 1] = im;
    }
}

} // namespace Ferrox
