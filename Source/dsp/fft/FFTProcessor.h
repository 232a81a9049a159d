#pragma once

#include "platform/RealFftDouble.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <vector>

namespace Ferrox
{

/**
    Interface of the real FFT used by the spectral blocks: forward transforms into a split or a packed spectrum
    layout and the split inverse, in double and single precision.

    For a transform of N samples (a power of two) and bins k = 0 .. N/2, with R_k = sum x_j cos(2 pi j k / N)
    and I_k = sum x_j sin(2 pi j k / N):
    - split: re[k] = R_k and im[k] = -I_k (the usual e^(-i) transform), N/2 + 1 values each, im[0] = im[N/2] = 0;
    - packed: N + 2 interleaved values [R_0, 0, R_1, I_1, ..., R_(N/2), 0]; the odd slots carry +I_k, the
      conjugate of the split layout.
    Inverse transforms are scaled so that forward followed by inverse returns the input.
*/
class BaseFFTProcessor
{
public:
    virtual ~BaseFFTProcessor() = default;

    /** Prepares transforms of `size` samples. Allocates. @messageThread */
    virtual void setSize(std::size_t size) = 0;

    /** Split forward transform; the input is left unchanged. @realtime */
    virtual void forward(const double* in, double* re, double* im) noexcept = 0;
    /** Packed forward transform into N + 2 values. @realtime */
    virtual void forward(const double* in, double* out) noexcept = 0;
    /** Packed forward transform in place: N samples in, N + 2 values out. @realtime */
    virtual void forward(double* buffer) noexcept = 0;
    virtual void forward(const float* in, float* re, float* im) noexcept = 0;
    virtual void forward(const float* in, float* out) noexcept = 0;
    virtual void forward(float* buffer) noexcept = 0;

    /** Split inverse transform into N samples; im[0] and im[N/2] are ignored. @realtime */
    virtual void inverse(double* out, const double* re, const double* im) noexcept = 0;
    virtual void inverse(float* out, const float* re, const float* im) noexcept = 0;
};

/**
    The real FFT of the product, on the platform's double-precision transform.

    Single-precision forms widen into a double work buffer and narrow the results. Every transform uses the
    object's one work buffer, so an instance serves one thread at a time. setSize() is the only operation that
    allocates; the transforms allocate nothing.

    @code
    FFTProcessor fft (1024);
    fft.forward (samples, packed);      // 1026 values
    fft.inverse (packed);               // back to 1024 samples, in place
    @endcode
*/
class FFTProcessor : public BaseFFTProcessor
{
public:
    /** An empty processor (size 0); call setSize() before transforming. */
    FFTProcessor() = default;

    /** A processor for transforms of `size` samples (see setSize()). */
    explicit FFTProcessor(std::size_t size);

    /** Nothing when the size is unchanged; otherwise replaces the tables and work buffers. The size must be a
        power of two of at least 2 (throws std::invalid_argument otherwise); 0 empties the processor.
        @messageThread */
    void setSize(std::size_t size) override;

    [[nodiscard]] std::size_t getSize() const noexcept { return size; }

    /** The factor the inverse transforms apply to the platform's unnormalised inverse: 1 / N. */
    [[nodiscard]] double getScale() const noexcept { return scale; }

    using BaseFFTProcessor::forward;
    using BaseFFTProcessor::inverse;

    void forward(const double* in, double* re, double* im) noexcept override;
    void forward(const double* in, double* out) noexcept override;
    void forward(double* buffer) noexcept override;
    void forward(const float* in, float* re, float* im) noexcept override;
    void forward(const float* in, float* out) noexcept override;
    void forward(float* buffer) noexcept override;

    void inverse(double* out, const double* re, const double* im) noexcept override;
    void inverse(float* out, const float* re, const float* im) noexcept override;

    /** Packed inverse in place: N + 2 values in (slots 1 and N + 1 are ignored), N samples out. @realtime */
    void inverse(double* buffer) noexcept;
    /** Packed inverse of N + 2 values into N samples. @realtime */
    void inverse(double* out, const double* packed) noexcept;
    void inverse(float* buffer) noexcept;
    void inverse(float* out, const float* packed) noexcept;

private:
    template <typename T>
    void forwardToSpectrum(const T* in) noexcept;
    template <typename T>
    void writePacked(T* out) const noexcept;
    template <typename T>
    void readPacked(const T* packed) noexcept;
    template <typename T>
    void inverseFromSpectrum(T* out) noexcept;

    std::size_t size = 0;
    double scale = 0.0;
    std::optional<RealFftDouble> fft;
    std::vector<std::complex<double>> spectrum;
    std::vector<double> work;
};

/** The name under which the spectral blocks know the product's real FFT. */
using OouraFFTProcessor = FFTProcessor;

} // namespace Ferrox
