/*
 * Computes real FFTs through a complex one of half the length. forward() packs even samples as
 * real parts and odd ones as imaginary parts, runs complexForward(), then separates the two
 * spectra bin by bin. inverse() undoes that separation first and reuses complexForward() with real
 * and imaginary parts swapped. Both need a non-zero size from setSize(), which fetches the shared
 * tables and sizes the object's own buffers. Plain, SSE2 and wide loops share the work, picked by
 * the build target and by a check at run time.
 */
#include "dsp/fft/SplitRealFft.h"

#include "dsp/fft/SplitRealFftAvx2.h"
#include "platform/SharedWhileHeld.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#if defined(_MSC_VER)
#define FERROX_RESTRICT __restrict
#else
#define FERROX_RESTRICT __restrict__
#endif

// x86-64 always has SSE2; GCC does not vectorise the strided butterflies and the mirrored bin pairs by itself.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define FERROX_SPLIT_FFT_SSE2 1
#endif

namespace Ferrox
{

namespace
{
// One Stockham pass over s interleaved transforms of 4m points. Inputs lie m x s apart and the
// four outputs only s apart, so the passes sort the result as they go and no bit reversal follows.
// x and y must not overlap.
void radix4Stage(const double* FERROX_RESTRICT xr, const double* FERROX_RESTRICT xi, double* FERROX_RESTRICT yr,
                 double* FERROX_RESTRICT yi, const double* FERROX_RESTRICT tw, std::size_t m, std::size_t s) noexcept
{
    // Six runs of m values, in the order Tables writes them: real, then imaginary part of w1, w2
    // and w3.
    const double* w1r = tw;
    const double* w1i = tw + m;
    const double* w2r = tw + 2 * m;
    const double* w2i = tw + 3 * m;
    const double* w3r = tw + 4 * m;
    const double* w3i = tw + 5 * m;

    if (s == 1)
    {
        for (std::size_t p = 0; p < m; ++p)
        {
            const double ar = xr[p], ai = xi[p];
            const double br = xr[p + m], bi = xi[p + m];
            const double cr = xr[p + 2 * m], ci = xi[p + 2 * m];
            const double dr = xr[p + 3 * m], di = xi[p + 3 * m];
            const double sacR = ar + cr, sacI = ai + ci, dacR = ar - cr, dacI = ai - ci;
            // Multiplying by -i swaps the parts and negates one, -i (x + iy) = y - ix, so the
            // butterfly needs no multiplication before the twiddles.
            const double sbdR = br + dr, sbdI = bi + di, dbdR = br - dr, dbdI = bi - di;
            // (a - c) -/+ i (b - d)
            const double t1r = dacR + dbdI, t1i = dacI - dbdR;
            const double t3r = dacR - dbdI, t3i = dacI + dbdR;
            const double t2r = sacR - sbdR, t2i = sacI - sbdI;
            yr[4 * p] = sacR + sbdR;
            yi[4 * p] = sacI + sbdI;
            yr[4 * p + 1] = t1r * w1r[p] - t1i * w1i[p];
            yi[4 * p + 1] = t1r * w1i[p] + t1i * w1r[p];
            yr[4 * p + 2] = t2r * w2r[p] - t2i * w2i[p];
            yi[4 * p + 2] = t2r * w2i[p] + t2i * w2r[p];
            yr[4 * p + 3] = t3r * w3r[p] - t3i * w3i[p];
            yi[4 * p + 3] = t3r * w3i[p] + t3i * w3r[p];
        }
        return;
    }

    // The twiddles depend on p alone and serve a whole run of s points. With m = 4 and s = 4, p =
    // 1 reads runs at 4, 20, 36 and 52 and writes runs at 16, 20, 24 and 28.
    for (std::size_t p = 0; p < m; ++p)
    {
        const double u1r = w1r[p], u1i = w1i[p], u2r = w2r[p], u2i = w2i[p], u3r = w3r[p], u3i = w3i[p];
        const double* FERROX_RESTRICT aR = xr + s * p;
        const double* FERROX_RESTRICT aI = xi + s * p;
        const double* FERROX_RESTRICT bR = xr + s * (p + m);
        const double* FERROX_RESTRICT bI = xi + s * (p + m);
        const double* FERROX_RESTRICT cR = xr + s * (p + 2 * m);
        const double* FERROX_RESTRICT cI = xi + s * (p + 2 * m);
        const double* FERROX_RESTRICT dR = xr + s * (p + 3 * m);
        const double* FERROX_RESTRICT dI = xi + s * (p + 3 * m);
        double* FERROX_RESTRICT y0r = yr + s * (4 * p);
        double* FERROX_RESTRICT y0i = yi + s * (4 * p);
        double* FERROX_RESTRICT y1r = y0r + s;
        double* FERROX_RESTRICT y1i = y0i + s;
        double* FERROX_RESTRICT y2r = y0r + 2 * s;
        double* FERROX_RESTRICT y2i = y0i + 2 * s;
        double* FERROX_RESTRICT y3r = y0r + 3 * s;
        double* FERROX_RESTRICT y3i = y0i + 3 * s;
        std::size_t q = 0;
#if FERROX_SPLIT_FFT_SSE2
        const __m128d v1r = _mm_set1_pd(u1r), v1i = _mm_set1_pd(u1i), v2r = _mm_set1_pd(u2r), v2i = _mm_set1_pd(u2i),
                      v3r = _mm_set1_pd(u3r), v3i = _mm_set1_pd(u3i);
        // Here s is a power of four above 1, so the pairs cover the whole run and leave the plain
        // loop nothing.
        for (; q + 2 <= s; q += 2)
        {
            const __m128d ar = _mm_loadu_pd(aR + q), ai = _mm_loadu_pd(aI + q);
            const __m128d br = _mm_loadu_pd(bR + q), bi = _mm_loadu_pd(bI + q);
            const __m128d cr = _mm_loadu_pd(cR + q), ci = _mm_loadu_pd(cI + q);
            const __m128d dr = _mm_loadu_pd(dR + q), di = _mm_loadu_pd(dI + q);
            const __m128d sacR = _mm_add_pd(ar, cr), sacI = _mm_add_pd(ai, ci);
            const __m128d dacR = _mm_sub_pd(ar, cr), dacI = _mm_sub_pd(ai, ci);
            const __m128d sbdR = _mm_add_pd(br, dr), sbdI = _mm_add_pd(bi, di);
            const __m128d dbdR = _mm_sub_pd(br, dr), dbdI = _mm_sub_pd(bi, di);
            const __m128d t1r = _mm_add_pd(dacR, dbdI), t1i = _mm_sub_pd(dacI, dbdR);
            const __m128d t3r = _mm_sub_pd(dacR, dbdI), t3i = _mm_add_pd(dacI, dbdR);
            const __m128d t2r = _mm_sub_pd(sacR, sbdR), t2i = _mm_sub_pd(sacI, sbdI);
            _mm_storeu_pd(y0r + q, _mm_add_pd(sacR, sbdR));
            _mm_storeu_pd(y0i + q, _mm_add_pd(sacI, sbdI));
            _mm_storeu_pd(y1r + q, _mm_sub_pd(_mm_mul_pd(t1r, v1r), _mm_mul_pd(t1i, v1i)));
            _mm_storeu_pd(y1i + q, _mm_add_pd(_mm_mul_pd(t1r, v1i), _mm_mul_pd(t1i, v1r)));
            _mm_storeu_pd(y2r + q, _mm_sub_pd(_mm_mul_pd(t2r, v2r), _mm_mul_pd(t2i, v2i)));
            _mm_storeu_pd(y2i + q, _mm_add_pd(_mm_mul_pd(t2r, v2i), _mm_mul_pd(t2i, v2r)));
            _mm_storeu_pd(y3r + q, _mm_sub_pd(_mm_mul_pd(t3r, v3r), _mm_mul_pd(t3i, v3i)));
            _mm_storeu_pd(y3i + q, _mm_add_pd(_mm_mul_pd(t3r, v3i), _mm_mul_pd(t3i, v3r)));
        }
#endif
        for (; q < s; ++q)
        {
            const double sacR = aR[q] + cR[q], sacI = aI[q] + cI[q], dacR = aR[q] - cR[q], dacI = aI[q] - cI[q];
            const double sbdR = bR[q] + dR[q], sbdI = bI[q] + dI[q], dbdR = bR[q] - dR[q], dbdI = bI[q] - dI[q];
            const double t1r = dacR + dbdI, t1i = dacI - dbdR;
            const double t3r = dacR - dbdI, t3i = dacI + dbdR;
            const double t2r = sacR - sbdR, t2i = sacI - sbdI;
            y0r[q] = sacR + sbdR;
            y0i[q] = sacI + sbdI;
            y1r[q] = t1r * u1r - t1i * u1i;
            y1i[q] = t1r * u1i + t1i * u1r;
            y2r[q] = t2r * u2r - t2i * u2i;
            y2i[q] = t2r * u2i + t2i * u2r;
            y3r[q] = t3r * u3r - t3i * u3i;
            y3i[q] = t3r * u3i + t3i * u3r;
        }
    }
}

// First stage when only the first m of the 4m points can be non-zero: each butterfly has one input.
void radix4FirstStageOneInput(const double* FERROX_RESTRICT xr, const double* FERROX_RESTRICT xi,
                              double* FERROX_RESTRICT yr, double* FERROX_RESTRICT yi, const double* FERROX_RESTRICT tw,
                              std::size_t m) noexcept
{
    const double* w1r = tw;
    const double* w1i = tw + m;
    const double* w2r = tw + 2 * m;
    const double* w2i = tw + 3 * m;
    const double* w3r = tw + 4 * m;
    const double* w3i = tw + 5 * m;
    for (std::size_t p = 0; p < m; ++p)
    {
        const double ar = xr[p], ai = xi[p];
        // With b, c and d zero, the butterfly reduces to copies of a: the outputs are a, a w1, a
        // w2 and a w3.
        yr[4 * p] = ar;
        yi[4 * p] = ai;
        yr[4 * p + 1] = ar * w1r[p] - ai * w1i[p];
        yi[4 * p + 1] = ar * w1i[p] + ai * w1r[p];
        yr[4 * p + 2] = ar * w2r[p] - ai * w2i[p];
        yi[4 * p + 2] = ar * w2i[p] + ai * w2r[p];
        yr[4 * p + 3] = ar * w3r[p] - ai * w3i[p];
        yi[4 * p + 3] = ar * w3i[p] + ai * w3r[p];
    }
}

// Finishes a transform that has come down to two points, where the twiddle is 1 and no table is
// needed. The saving applies only up to s: with s = 4, needed = 3 gives 3 sums, but needed = 5
// gives all 8 outputs.
void radix2LastStage(const double* FERROX_RESTRICT xr, const double* FERROX_RESTRICT xi, double* FERROX_RESTRICT yr,
                     double* FERROX_RESTRICT yi, std::size_t s, std::size_t needed) noexcept
{
    if (needed <= s)
    {
        // Only outputs below s are wanted: the sums.
        for (std::size_t q = 0; q < needed; ++q)
        {
            yr[q] = xr[q] + xr[q + s];
            yi[q] = xi[q] + xi[q + s];
        }
        return;
    }
    for (std::size_t q = 0; q < s; ++q)
    {
        const double ar = xr[q], ai = xi[q], br = xr[q + s], bi = xi[q + s];
        yr[q] = ar + br;
        yi[q] = ai + bi;
        yr[q + s] = ar - br;
        yi[q + s] = ai - bi;
    }
}
} // namespace

struct SplitRealFft::Tables
{
    explicit Tables(std::size_t size)
    {
        const std::size_t half = size / 2;
        // Follows the passes of complexForward() in the same order, so that it can walk the table
        // by 6m per pass. Half = 32 gives m = 8 and m = 2, thus 48 + 12 = 60 values; the two-point
        // pass stores none.
        for (std::size_t n = half; n >= 4; n /= 4)
        {
            const std::size_t m = n / 4;
            // An offset, not a pointer, because resize() may move the storage.
            const std::size_t at = twiddles.size();
            twiddles.resize(at + 6 * m);
            for (std::size_t k = 1; k <= 3; ++k)
                for (std::size_t p = 0; p < m; ++p)
                {
                    const double angle = -2.0 * std::numbers::pi * double(k * p) / double(n);
                    twiddles[at + (2 * k - 2) * m + p] = std::cos(angle);
                    twiddles[at + (2 * k - 1) * m + p] = std::sin(angle);
                }
        }

        rotationRe.assign(half, 0.0);
        rotationIm.assign(half, 0.0);
        for (std::size_t k = 0; k < half; ++k)
        {
            const double angle = -2.0 * std::numbers::pi * double(k) / double(size);
            rotationRe[k] = std::cos(angle);
            rotationIm[k] = std::sin(angle);
        }
    }

    std::vector<double> twiddles;
    std::vector<double> rotationRe, rotationIm;
};

SplitRealFft::SplitRealFft(std::size_t sizeToUse)
{
    setSize(sizeToUse);
}

void SplitRealFft::setSize(std::size_t newSize)
{
    if (newSize == size)
        return;
    // A power of two shares no bit with the number below it: 16 & 15 is 0, 12 & 11 is 8. The throw
    // comes before any member changes, so a refused size leaves the object as it was.
    if (newSize != 0 && (newSize < 2 || (newSize & (newSize - 1)) != 0))
        throw std::invalid_argument("SplitRealFft size must be a power of two of at least 2");

    size = newSize;
    half = newSize / 2;
    tables = nullptr; // lets the registry drop the old size's tables when no other object holds them
    tables = sharedWhileHeld<const Tables>(newSize, [newSize] { return std::make_shared<const Tables>(newSize); });
    // These point into the shared tables and are valid as long as the member holds them, so they
    // must be fetched again whenever it changes.
    twiddles = tables->twiddles.data();
    rotationRe = tables->rotationRe.data();
    rotationIm = tables->rotationIm.data();
    bufferRe.assign(half, 0.0);
    bufferIm.assign(half, 0.0);
    workRe.assign(half, 0.0);
    workIm.assign(half, 0.0);
}

// Each pass reads one pair of arrays and writes the other, then the roles swap, so the result may
// end in the caller's arrays or in the work arrays; the out pointers tell which. Half = 32 takes
// three passes and ends in the work arrays, half = 16 takes two and ends in zr and zi, and half =
// 1 takes none.
void SplitRealFft::complexForward(double* zr, double* zi, double*& outRe, double*& outIm, bool quarterInput,
                                  std::size_t neededOutputs) noexcept
{
    double* xr = zr;
    double* xi = zi;
    double* yr = workRe.data();
    double* yi = workIm.data();
    const double* tw = twiddles;
    std::size_t n = half;
    std::size_t s = 1;
    const bool wide = splitFftAvx2::isUsable();
    for (; n >= 4; n /= 4, s *= 4)
    {
        const std::size_t m = n / 4;
        // Only the first pass can skip inputs; after it, every point may be non-zero.
        if (s == 1 && quarterInput)
        {
            if (wide && m % 4 == 0)
                splitFftAvx2::radix4FirstStageOneInput(xr, xi, yr, yi, tw, m);
            else
                radix4FirstStageOneInput(xr, xi, yr, yi, tw, m);
        }
        else if (wide && s == 1 && m % 4 == 0)
            splitFftAvx2::radix4FirstStage(xr, xi, yr, yi, tw, m);
        else if (wide && s % 4 == 0)
            splitFftAvx2::radix4Stage(xr, xi, yr, yi, tw, m, s);
        else
            radix4Stage(xr, xi, yr, yi, tw, m, s);
        tw += 6 * m;
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    // For a non-zero half, n is now 1 or 2. It is 1 when half is a power of four; then this pass
    // is skipped and neededOutputs has no effect.
    if (n == 2)
    {
        radix2LastStage(xr, xi, yr, yi, s, neededOutputs);
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    outRe = xr;
    outIm = xi;
}

void SplitRealFft::forward(const double* signal, double* re, double* im, std::size_t nonZero) noexcept
{
    // With at most a quarter of the samples non-zero, the first stage has one input per butterfly and reads
    // only the first quarter of the pairs.
    const bool quarterInput = half >= 4 && nonZero <= size / 4;
    // N = 32 with 8 non-zero samples loads 4 of the 16 pairs. The buffers beyond them keep values
    // of earlier transforms, so the quarter-input stage must not read them.
    const std::size_t pairs = quarterInput ? half / 4 : half;
    double* FERROX_RESTRICT zr = bufferRe.data();
    double* FERROX_RESTRICT zi = bufferIm.data();
    for (std::size_t n = 0; n < pairs; ++n)
    {
        zr[n] = signal[2 * n];
        zi[n] = signal[2 * n + 1];
    }

    double* spectrumRe = nullptr;
    double* spectrumIm = nullptr;
    complexForward(zr, zi, spectrumRe, spectrumIm, quarterInput, half);
    const double* FERROX_RESTRICT sr = spectrumRe;
    const double* FERROX_RESTRICT si = spectrumIm;
    const double* FERROX_RESTRICT cr = rotationRe;
    const double* FERROX_RESTRICT ci = rotationIm;

    // With Z the spectrum of the pairs: the even samples' spectrum is (Z[k] + conj Z[M-k]) / 2, the odd
    // ones' is (Z[k] - conj Z[M-k]) / 2i, and X[k] = even + e^(-2 pi i k / N) odd.
    const double dc = sr[0], nyquist = si[0];
    // Bin 0 has no mirror inside the array, so the loops start at 1 and the edge bins are set at
    // the end. The wide form returns the bin where the narrower loops go on.
    std::size_t k = splitFftAvx2::isUsable() ? splitFftAvx2::forwardSplit(sr, si, cr, ci, re, im, half) : 1;
#if FERROX_SPLIT_FFT_SSE2
    const __m128d halfOf = _mm_set1_pd(0.5);
    for (; k + 2 <= half; k += 2)
    {
        // Bins k, k + 1 and their mirrors half - k, half - k - 1.
        const __m128d ar = _mm_loadu_pd(sr + k), ai = _mm_loadu_pd(si + k);
        // Loads the mirrors in rising order; the shuffle then reverses them. With half = 8 and k =
        // 1 it reads bins 6 and 7, to pair 7 with 1 and 6 with 2.
        const __m128d mr = _mm_loadu_pd(sr + half - k - 1), mi = _mm_loadu_pd(si + half - k - 1);
        const __m128d br = _mm_shuffle_pd(mr, mr, 1);
        const __m128d bi = _mm_xor_pd(_mm_shuffle_pd(mi, mi, 1), _mm_set1_pd(-0.0));
        const __m128d er = _mm_mul_pd(halfOf, _mm_add_pd(ar, br)), ei = _mm_mul_pd(halfOf, _mm_add_pd(ai, bi));
        const __m128d dr = _mm_mul_pd(halfOf, _mm_sub_pd(ar, br)), di = _mm_mul_pd(halfOf, _mm_sub_pd(ai, bi));
        const __m128d wr = _mm_loadu_pd(cr + k), wi = _mm_loadu_pd(ci + k);
        _mm_storeu_pd(re + k, _mm_add_pd(_mm_add_pd(er, _mm_mul_pd(wr, di)), _mm_mul_pd(wi, dr)));
        _mm_storeu_pd(im + k, _mm_sub_pd(_mm_add_pd(ei, _mm_mul_pd(wi, di)), _mm_mul_pd(wr, dr)));
    }
#endif
    for (; k < half; ++k)
    {
        const double ar = sr[k], ai = si[k];
        const double br = sr[half - k], bi = -si[half - k];
        const double er = 0.5 * (ar + br), ei = 0.5 * (ai + bi);
        const double dr = 0.5 * (ar - br), di = 0.5 * (ai - bi);
        // Dividing d by i gives di - i dr; these two lines add its product with the rotation to
        // the even part.
        re[k] = er + cr[k] * di + ci[k] * dr;
        im[k] = ei + ci[k] * di - cr[k] * dr;
    }
    // Z[0] holds the sum of the even samples and, as its imaginary part, that of the odd ones.
    // Samples 3 and 1 (N = 2) give bins 3 + 1 = 4 and 3 - 1 = 2.
    re[0] = dc + nyquist;
    im[0] = 0.0;
    re[half] = dc - nyquist;
    im[half] = 0.0;
}

void SplitRealFft::inverse(const double* re, const double* im, double* signal, std::size_t count) noexcept
{
    // The pairs' spectrum Z = even + i odd, built with its real and imaginary parts swapped, so that the
    // forward transform computes the inverse one with its parts swapped.
    double* FERROX_RESTRICT zi = bufferRe.data();
    double* FERROX_RESTRICT zr = bufferIm.data();
    const double* FERROX_RESTRICT cr = rotationRe;
    const double* FERROX_RESTRICT ci = rotationIm;
    // The factors 0.5 of forward() are left out, so Z is twice its true value and the final scale
    // is 1 / N, not 1 / half. Bins 4 and 2 give 6 and 2, which times 1/2 are the samples 3 and 1.
    zr[0] = re[0] + re[half];
    zi[0] = re[0] - re[half];
    std::size_t k = splitFftAvx2::isUsable() ? splitFftAvx2::inverseMerge(re, im, cr, ci, zr, zi, half) : 1;
#if FERROX_SPLIT_FFT_SSE2
    for (; k + 2 <= half; k += 2)
    {
        const __m128d ar = _mm_loadu_pd(re + k), ai = _mm_loadu_pd(im + k);
        const __m128d mr = _mm_loadu_pd(re + half - k - 1), mi = _mm_loadu_pd(im + half - k - 1);
        const __m128d br = _mm_shuffle_pd(mr, mr, 1);
        const __m128d bi = _mm_xor_pd(_mm_shuffle_pd(mi, mi, 1), _mm_set1_pd(-0.0));
        const __m128d evenR = _mm_add_pd(ar, br), evenI = _mm_add_pd(ai, bi);
        const __m128d tr = _mm_sub_pd(ar, br), ti = _mm_sub_pd(ai, bi);
        const __m128d wr = _mm_loadu_pd(cr + k), wi = _mm_loadu_pd(ci + k);
        const __m128d dr = _mm_add_pd(_mm_mul_pd(tr, wr), _mm_mul_pd(ti, wi));
        const __m128d di = _mm_sub_pd(_mm_mul_pd(ti, wr), _mm_mul_pd(tr, wi));
        _mm_storeu_pd(zr + k, _mm_sub_pd(evenR, di));
        _mm_storeu_pd(zi + k, _mm_add_pd(evenI, dr));
    }
#endif
    for (; k < half; ++k)
    {
        const double ar = re[k], ai = im[k];
        const double br = re[half - k], bi = -im[half - k];
        const double evenR = ar + br, evenI = ai + bi;
        const double tr = ar - br, ti = ai - bi;
        // (a - b) e^(+2 pi i k / N)
        const double dr = tr * cr[k] + ti * ci[k];
        const double di = ti * cr[k] - tr * ci[k];
        // Adds i times the odd part: i (dr + i di) = -di + i dr, hence the minus here.
        zr[k] = evenR - di;
        zi[k] = evenI + dr;
    }

    double* outSwappedRe = nullptr;
    double* outSwappedIm = nullptr;
    // The default count is the largest size_t, and adding 1 would wrap it to 0, so counts from
    // size up are handled apart. A count of 6 needs 3 pairs.
    const std::size_t pairs = count >= size ? half : (count + 1) / 2;
    // All bins may be non-zero, so the quarter-input path is off. The result comes back swapped as
    // well: the real output holds the odd samples, the imaginary one the even samples.
    complexForward(bufferRe.data(), bufferIm.data(), outSwappedRe, outSwappedIm, false, pairs);
    const double* FERROX_RESTRICT odd = outSwappedRe;
    const double* FERROX_RESTRICT even = outSwappedIm;
    const double scale = 1.0 / double(size);
    for (std::size_t n = 0; n < pairs; ++n)
    {
        signal[2 * n] = even[n] * scale;
        signal[2 * n + 1] = odd[n] * scale;
    }
}

} // namespace Ferrox
