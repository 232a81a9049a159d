#pragma once

#include <complex>
#include <memory>

namespace Ferrox
{

/**
    Forward and inverse FFT of a real signal whose length is a power of two (at least 4).

    The spectrum holds size / 2 + 1 bins (DC to Nyquist). The inverse is not normalised:
    forward followed by inverse returns the signal multiplied by the size.

    Construction allocates (@worker); the transforms neither allocate nor lock (@realtime).
    One object serves one thread at a time.
*/
class RealFft
{
public:
    /** Prepares the transforms of `size` samples; throws std::invalid_argument unless size is a power of two >= 4. */
    explicit RealFft(int size);
    ~RealFft();

    RealFft(RealFft&&) noexcept;
    RealFft& operator=(RealFft&&) noexcept;

    [[nodiscard]] int getSize() const noexcept { return size; }
    [[nodiscard]] int getNumBins() const noexcept { return size / 2 + 1; }

    /** @realtime Transforms `size` samples into getNumBins() bins. */
    void forward(const float* signal, std::complex<float>* spectrum) noexcept;

    /** @realtime Transforms getNumBins() bins back into `size` samples, scaled by the size. */
    void inverse(const std::complex<float>* spectrum, float* signal) noexcept;

private:
    struct Plans;

    int size = 0;
    std::unique_ptr<Plans> plans;
};

} // namespace Ferrox
