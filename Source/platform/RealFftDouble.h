#pragma once

#include <complex>
#include <memory>

namespace Ferrox
{

/**
    Forward and inverse FFT of a real double-precision signal whose length is a power of two (at least 2).

    The same contract as RealFft in double precision: the spectrum holds size / 2 + 1 bins (DC to Nyquist,
    e^(-i) sign convention), and the inverse is not normalised, so forward followed by inverse returns the
    signal multiplied by the size. The inverse reads only the real parts of the DC and Nyquist bins.

    Construction allocates (@worker); the transforms neither allocate nor lock (@realtime). The plans of a
    size are shared, read only, by every object of that size in the process; each object has its own work
    buffer, so one object serves one thread at a time.
*/
class RealFftDouble
{
public:
    /** Prepares the transforms of `size` samples; throws std::invalid_argument unless size is a power of two >= 2. */
    explicit RealFftDouble(int size);
    ~RealFftDouble();

    RealFftDouble(RealFftDouble&&) noexcept;
    RealFftDouble& operator=(RealFftDouble&&) noexcept;

    [[nodiscard]] int getSize() const noexcept { return size; }
    [[nodiscard]] int getNumBins() const noexcept { return size / 2 + 1; }

    /** @realtime Transforms `size` samples into getNumBins() bins; signal and spectrum must not overlap. */
    void forward(const double* signal, std::complex<double>* spectrum) noexcept;

    /** @realtime Transforms getNumBins() bins back into `size` samples, scaled by the size; spectrum and signal
        must not overlap. */
    void inverse(const std::complex<double>* spectrum, double* signal) noexcept;

private:
    struct Plans;

    int size = 0;
    std::shared_ptr<const Plans> plans;
    std::unique_ptr<std::complex<double>[]> packed;
};

} // namespace Ferrox
