#include "platform/RealFftDouble.h"

#include "platform/SharedWhileHeld.h"

#include <kissfft.hh>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace Ferrox
{

// A real transform of N samples runs as a complex transform of N / 2 points on the even/odd sample pairs,
// with the split into (or merge from) the two half spectra done here. kissfft's transforms of a power of two
// read their plan only, so one plan serves any number of threads.
struct RealFftDouble::Plans
{
    explicit Plans(std::size_t halfSize)
        : forwardPlan(halfSize, false)
        , inversePlan(halfSize, true)
        , rotation(halfSize)
    {
        // rotation[k] = e^(+2 pi i k / N), the inverse of the odd half's twiddle.
        for (std::size_t k = 0; k < halfSize; ++k)
            rotation[k] = std::polar(1.0, std::numbers::pi * double(k) / double(halfSize));
    }

    kissfft<double> forwardPlan;
    kissfft<double> inversePlan;
    std::vector<std::complex<double>> rotation;
};

RealFftDouble::RealFftDouble(int sizeToUse)
    : size(sizeToUse)
{
    if (size < 2 || (size & (size - 1)) != 0)
        throw std::invalid_argument("RealFftDouble size must be a power of two of at least 2");

    // A one-point complex plan would take kissfft's generic butterfly, which allocates while it runs; two
    // samples are transformed by hand instead.
    if (size > 2)
    {
        const auto half = std::size_t(size / 2);
        plans = sharedWhileHeld<const Plans>(half, [half] { return std::make_shared<const Plans>(half); });
        packed = std::make_unique<std::complex<double>[]>(half);
    }
}

RealFftDouble::~RealFftDouble() = default;
RealFftDouble::RealFftDouble(RealFftDouble&&) noexcept = default;
RealFftDouble& RealFftDouble::operator=(RealFftDouble&&) noexcept = default;

void RealFftDouble::forward(const double* signal, std::complex<double>* spectrum) noexcept
{
    if (size == 2)
    {
        spectrum[0] = { signal[0] + signal[1], 0.0 };
        spectrum[1] = { signal[0] - signal[1], 0.0 };
        return;
    }

    // transform_real leaves DC and Nyquist packed in bin 0.
    const auto half = std::size_t(size / 2);
    plans->forwardPlan.transform_real(signal, spectrum);
    const double dc = spectrum[0].real();
    const double nyquist = spectrum[0].imag();
    spectrum[0] = { dc, 0.0 };
    spectrum[half] = { nyquist, 0.0 };
}

void RealFftDouble::inverse(const std::complex<double>* spectrum, double* signal) noexcept
{
    const auto half = std::size_t(size / 2);
    if (size == 2)
    {
        signal[0] = spectrum[0].real() + spectrum[1].real();
        signal[1] = spectrum[0].real() - spectrum[1].real();
        return;
    }

    // With E and O the spectra of the even and odd samples: X[k] = E[k] + W^k O[k] and
    // conj(X[N/2 - k]) = E[k] - W^k O[k]. The complex inverse of 2 (E + i O) gives N times the samples,
    // the even ones in the real parts and the odd ones in the imaginary parts.
    auto* z = packed.get();
    const double dc = spectrum[0].real();
    const double nyquist = spectrum[half].real();
    z[0] = { dc + nyquist, dc - nyquist };
    for (std::size_t k = 1; k < half; ++k)
    {
        const auto a = spectrum[k];
        const auto b = std::conj(spectrum[half - k]);
        const auto even = a + b;
        const auto d = (a - b) * plans->rotation[k];
        z[k] = { even.real() - d.imag(), even.imag() + d.real() };
    }

    plans->inversePlan.transform(z, reinterpret_cast<std::complex<double>*>(signal));
}

} // namespace Ferrox
