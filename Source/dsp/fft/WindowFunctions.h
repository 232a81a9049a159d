#pragma once

namespace Ferrox
{

/** Window shapes of generateWindow(). With i = 0 .. n - 1, M = n - 1 and p the shape parameter. */
enum WindowType
{
    bartlettWindow = 0,          ///< 1 - |i - M/2| 2 / M
    bartlettHannWindow = 1,      ///< 0.62 - 0.48 |i/M - 0.5| - 0.38 cos(2 pi i / M)
    blackmanWindow = 2,          ///< 0.42 - 0.5 cos(2 pi i / M) + 0.08 cos(4 pi i / M)
    blackmanHarris3Window = 3,   ///< cosine sum 0.42323, 0.49755, 0.07922
    blackmanHarris4Window = 4,   ///< cosine sum 0.35875, 0.48829, 0.14128, 0.01168
    cosineWindow = 5,            ///< cos(pi i / M - pi / 2)
    flatTopWindow = 6,           ///< 1 - 1.93 cos + 1.29 cos 2x - 0.388 cos 3x + 0.028 cos 4x; 4.636 at the centre
    gaussianWindow = 7,          ///< exp(-2 ((i - M/2) / (n p))^2)
    hammingWindow = 8,           ///< 0.54 - 0.46 cos(2 pi i / M)
    normalisedHammingWindow = 9, ///< periodic Hamming (25/46 - 21/46 cos(2 pi i / n)) / (0.54 n)
    hannWindow = 10,             ///< 0.5 (1 - cos(2 pi i / M))
    kaiserWindow = 11,           ///< I0(pi p sqrt(1 - ((i - M/2) / (M/2))^2)) / I0(pi p)
    lanczosWindow = 12,          ///< sin(t) / t, t = (2i / M - 1) pi
    rectangularWindow = 13,      ///< 1
    triangularWindow = 14,       ///< (2 / n)(n/2 - |i - M/2|)
    welchWindow = 15             ///< 1 - ((2i - M) / (M + 2))^2
};

/** Writes n values of a window shape (WindowType); a type outside 0 .. 15 writes nothing. Windows of odd length
    are symmetric about their centre. Lengths below 2 are not meaningful for the shapes that divide by M.
    @realtime */
void generateWindow(double* values, int n, int type, double parameter) noexcept;

/** Symmetric cosine-sum window a0 - a1 cos x + a2 cos 2x - a3 cos 3x, x = 2 pi i / (n - 1);
    n = 1 gives a0 + a1 + a2 + a3. @realtime */
void generateCosineSumWindow(double* values, int n, double a0, double a1, double a2, double a3) noexcept;

/** Modified Bessel function of the first kind, order 0: the sum of ((x/2)^k / k!)^2, stopping after the first
    term that changes the sum by no more than the tolerance. */
[[nodiscard]] double besselI0(double x, double tolerance) noexcept;

/** A window of m = (int)(n x fraction) samples centred in n zeroed outputs and multiplied by sqrt(1 / fraction),
    so that frames of any fraction keep their energy. A fraction above 1 keeps the n middle values of the longer
    window. Fraction 1 equals generateWindow(). Allocates only for fractions above 1. @messageThread */
void generateScaledWindow(double* output, int n, float fraction, int type, double parameter);

} // namespace Ferrox
