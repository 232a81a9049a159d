#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    Real FFT with the spectrum in split layout (separate real and imaginary arrays), for the STFT engine.

    A transform of N samples (a power of two, at least 2) runs as a complex transform of N / 2 points on the
    even/odd sample pairs: a radix-4 Stockham transform (radix 2 for the last stage when needed) on split
    arrays, whose inner loops the compiler vectorises, then the split into the real spectrum.

    forward(): re[k] = sum x_j cos(2 pi j k / N), im[k] = -sum x_j sin(2 pi j k / N) for k = 0 .. N/2
    (the e^(-i) transform), im[0] = im[N/2] = 0. inverse() reads N/2 + 1 bins (im[0] and im[N/2] ignored)
    and returns N samples scaled by 1 / N, so forward followed by inverse returns the input.

    setSize() allocates (@messageThread); the transforms allocate nothing (@realtime). The tables of a size
    are shared by every object of that size in the process (they never change once made); every transform
    uses the object's own work buffers, so an instance serves one thread at a time.
*/
class SplitRealFft
{
public:
    SplitRealFft() = default;
    explicit SplitRealFft(std::size_t size);

    /** Nothing when the size is unchanged; otherwise rebuilds the tables. The size must be a power of two of
        at least 2 (throws std::invalid_argument otherwise); 0 empties the object. */
    void setSize(std::size_t newSize);

    [[nodiscard]] std::size_t getSize() const noexcept { return size; }

    /** N samples in; N/2 + 1 bins out. nonZero: how many leading samples may be non-zero (the rest must be
        zero); a quarter or less of N saves part of the first stage. @realtime */
    void forward(const double* signal, double* re, double* im, std::size_t nonZero = ~std::size_t(0)) noexcept;

    /** N/2 + 1 bins in; the first `count` of the N samples out (all by default), scaled by 1 / N; the rest
        of `signal` is left alone. @realtime */
    void inverse(const double* re, const double* im, double* signal, std::size_t count = ~std::size_t(0)) noexcept;

private:
    /** Forward complex transform of `half` points from (zr, zi) into (outRe, outIm); zr/zi are overwritten.
        quarterInput: only the first quarter of the points is non-zero (and read). Only the first
        neededOutputs points are sure to be computed. */
    void complexForward(double* zr, double* zi, double*& outRe, double*& outIm, bool quarterInput,
                        std::size_t neededOutputs) noexcept;

    struct Tables;

    std::size_t size = 0;
    std::size_t half = 0;
    std::shared_ptr<const Tables> tables;
    const double* twiddles = nullptr;   // per radix-4 stage: w1, w2, w3 (re, im) of its m points
    const double* rotationRe = nullptr; // e^(-2 pi i k / N), k < N/2
    const double* rotationIm = nullptr;
    std::vector<double> bufferRe, bufferIm, workRe, workIm;
};

} // namespace Ferrox
