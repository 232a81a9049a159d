/*
 * Runs real transforms in double precision for both sample types, passing each one through a
 * shared complex spectrum. Forward calls fill the spectrum and then write it out in split or
 * packed layout; inverse calls load the spectrum from either layout, transform into the work
 * buffer and scale from there into the caller's memory. Since spectrum and work are overwritten by
 * later calls, nothing in them carries over between transforms. A non-zero size must be set first,
 * because the transforms use the tables unchecked.
 */
#include "dsp/fft/FFTProcessor.h"

#include <algorithm>
#include <type_traits>

namespace Ferrox
{

FFTProcessor::FFTProcessor(std::size_t sizeToUse)
{
    setSize(sizeToUse);
}

void FFTProcessor::setSize(std::size_t newSize)
{
    if (newSize == size)
        return;

    // Size 0 has no tables to build and no 1 / N, so it is handled before either is attempted.
    if (newSize == 0)
    {
        fft.reset();
        spectrum = {};
        work = {};
        size = 0;
        scale = 0.0;
        return;
    }

    RealFftDouble newFft { int(newSize) }; // throws before anything changes
    fft.emplace(std::move(newFft));
    // A real signal of N samples needs just N/2 + 1 bins, as the others are conjugates of these.
    spectrum.assign(newSize / 2 + 1, {});
    work.assign(newSize, 0.0);
    size = newSize;
    scale = 1.0 / double(newSize);
}

template <typename T>
void FFTProcessor::forwardToSpectrum(const T* in) noexcept
{
    if constexpr (std::is_same_v<T, double>)
    {
        fft->forward(in, spectrum.data());
    }
    else
    {
        // Widening goes through work, which must therefore hold at least N values.
        std::copy(in, in + size, work.begin());
        fft->forward(work.data(), spectrum.data());
    }
}

template <typename T>
void FFTProcessor::writePacked(T* out) const noexcept
{
    // For N = 8, bins 0 to 4 fill slots 0 to 9, hence the N + 2 values the destination must hold.
    const auto half = size / 2;
    for (std::size_t k = 0; k <= half; ++k)
    {
        out[2 * k] = T(spectrum[k].real());
        out[2 * k + 1] = T(-spectrum[k].imag());
    }
    // Bins 0 and N/2 have no sine part; plain zeros also replace the -0.0 that negating 0.0
    // yields.
    out[1] = T(0);
    out[size + 1] = T(0);
}

template <typename T>
void FFTProcessor::readPacked(const T* packed) noexcept
{
    const auto half = size / 2;
    // The negation below undoes the one in writePacked(), while the two end bins get a zero
    // imaginary part whatever their odd slots contain.
    spectrum[0] = { double(packed[0]), 0.0 };
    for (std::size_t k = 1; k < half; ++k)
        spectrum[k] = { double(packed[2 * k]), -double(packed[2 * k + 1]) };
    // Bin N/2 sits at slot 2 * (N/2) = N.
    spectrum[half] = { double(packed[size]), 0.0 };
}

template <typename T>
void FFTProcessor::inverseFromSpectrum(T* out) noexcept
{
    fft->inverse(spectrum.data(), work.data());
    // The product is formed in double and narrowed last. For N = 4, a unit impulse comes back from
    // the unnormalised inverse as 4 and is scaled by 0.25 to 1.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = T(work[i] * scale);
}

void FFTProcessor::forward(const double* in, double* re, double* im) noexcept
{
    forwardToSpectrum(in);
    for (std::size_t k = 0; k <= size / 2; ++k)
    {
        re[k] = spectrum[k].real();
        im[k] = spectrum[k].imag();
    }
}

void FFTProcessor::forward(const double* in, double* out) noexcept
{
    forwardToSpectrum(in);
    writePacked(out);
}

void FFTProcessor::forward(double* buffer) noexcept
{
    // The input is consumed before writePacked() starts, which is what lets one buffer serve both;
    // it needs room for N + 2 values.
    forwardToSpectrum(static_cast<const double*>(buffer));
    writePacked(buffer);
}

void FFTProcessor::forward(const float* in, float* re, float* im) noexcept
{
    forwardToSpectrum(in);
    for (std::size_t k = 0; k <= size / 2; ++k)
    {
        re[k] = float(spectrum[k].real());
        im[k] = float(spectrum[k].imag());
    }
}

void FFTProcessor::forward(const float* in, float* out) noexcept
{
    forwardToSpectrum(in);
    writePacked(out);
}

void FFTProcessor::forward(float* buffer) noexcept
{
    forwardToSpectrum(static_cast<const float*>(buffer));
    writePacked(buffer);
}

void FFTProcessor::inverse(double* out, const double* re, const double* im) noexcept
{
    const auto half = size / 2;
    spectrum[0] = { re[0], 0.0 };
    // Split values already have the transform's sign, so unlike the packed layout they are copied
    // without negation.
    for (std::size_t k = 1; k < half; ++k)
        spectrum[k] = { re[k], im[k] };
    spectrum[half] = { re[half], 0.0 };
    inverseFromSpectrum(out);
}

void FFTProcessor::inverse(float* out, const float* re, const float* im) noexcept
{
    const auto half = size / 2;
    spectrum[0] = { double(re[0]), 0.0 };
    for (std::size_t k = 1; k < half; ++k)
        spectrum[k] = { double(re[k]), double(im[k]) };
    spectrum[half] = { double(re[half]), 0.0 };
    inverseFromSpectrum(out);
}

void FFTProcessor::inverse(double* buffer) noexcept
{
    // The whole spectrum is read before any sample is written. Slots N and N + 1 keep their old
    // spectrum values afterwards.
    readPacked(static_cast<const double*>(buffer));
    inverseFromSpectrum(buffer);
}

void FFTProcessor::inverse(double* out, const double* packed) noexcept
{
    readPacked(packed);
    inverseFromSpectrum(out);
}

void FFTProcessor::inverse(float* buffer) noexcept
{
    readPacked(static_cast<const float*>(buffer));
    inverseFromSpectrum(buffer);
}

void FFTProcessor::inverse(float* out, const float* packed) noexcept
{
    readPacked(packed);
    inverseFromSpectrum(out);
}

} // namespace Ferrox
