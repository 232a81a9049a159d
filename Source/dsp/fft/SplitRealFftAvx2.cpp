/*
 * Runs the loops of an FFT that keeps real and imaginary parts in separate arrays, four doubles at
 * a time. The radix-4 stages read one pair of arrays and write another, which puts results in
 * order without a separate sorting pass; a first-stage form handles stride 1, radix4Stage the
 * larger strides. forwardSplit and inverseMerge convert between a half-length complex spectrum and
 * the bins of a real signal, and multiplyAccumulate sums spectrum products. Those three return the
 * index where they stopped, so that a scalar loop can go on from there. Without AVX2 at compile
 * time the same functions exist but do no work.
 */
#include "dsp/fft/SplitRealFftAvx2.h"

#include "platform/CpuFeatures.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace Ferrox::splitFftAvx2
{
// Compiling with AVX2 says nothing about the processor the program runs on, so the answer is asked
// for at run time; the kernels do not check again.
bool isUsable() noexcept
{
    return wideKernelsAllowed();
}

namespace
{
struct Butterfly
{
    __m256d y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i;
};

inline __m256d mulRe(__m256d ar, __m256d ai, __m256d br, __m256d bi) noexcept
{
    return _mm256_sub_pd(_mm256_mul_pd(ar, br), _mm256_mul_pd(ai, bi));
}

inline __m256d mulIm(__m256d ar, __m256d ai, __m256d br, __m256d bi) noexcept
{
    return _mm256_add_pd(_mm256_mul_pd(ar, bi), _mm256_mul_pd(ai, br));
}

// Four-point forward DFT in each lane, with outputs 1 to 3 then multiplied by w1 to w3. For a = 1,
// b = 2, c = 3, d = 4 and twiddles of 1 the results are 10, -2 + 2i, -2 and -2 - 2i.
inline Butterfly butterfly(__m256d ar, __m256d ai, __m256d br, __m256d bi, __m256d cr, __m256d ci, __m256d dr,
                           __m256d di, __m256d w1r, __m256d w1i, __m256d w2r, __m256d w2i, __m256d w3r,
                           __m256d w3i) noexcept
{
    const __m256d sacR = _mm256_add_pd(ar, cr), sacI = _mm256_add_pd(ai, ci);
    const __m256d dacR = _mm256_sub_pd(ar, cr), dacI = _mm256_sub_pd(ai, ci);
    const __m256d sbdR = _mm256_add_pd(br, dr), sbdI = _mm256_add_pd(bi, di);
    const __m256d dbdR = _mm256_sub_pd(br, dr), dbdI = _mm256_sub_pd(bi, di);
    // Multiplying by -i only swaps the parts and flips one sign, so t1 = (a - c) - i (b - d) needs
    // no products; t3 uses +i. Exchanging the two would reverse the transform direction of the
    // butterfly.
    const __m256d t1r = _mm256_add_pd(dacR, dbdI), t1i = _mm256_sub_pd(dacI, dbdR);
    const __m256d t3r = _mm256_sub_pd(dacR, dbdI), t3i = _mm256_add_pd(dacI, dbdR);
    const __m256d t2r = _mm256_sub_pd(sacR, sbdR), t2i = _mm256_sub_pd(sacI, sbdI);
    return {
        _mm256_add_pd(sacR, sbdR), _mm256_add_pd(sacI, sbdI), mulRe(t1r, t1i, w1r, w1i), mulIm(t1r, t1i, w1r, w1i),
        mulRe(t2r, t2i, w2r, w2i), mulIm(t2r, t2i, w2r, w2i), mulRe(t3r, t3i, w3r, w3i), mulIm(t3r, t3i, w3r, w3i)
    };
}

// Rows a, b, c, d (four values each) become columns: out[j] = (a[j], b[j], c[j], d[j]).
inline void transposeAndStore(double* out, __m256d a, __m256d b, __m256d c, __m256d d) noexcept
{
    const __m256d ab0 = _mm256_unpacklo_pd(a, b); // a0 b0 a2 b2
    const __m256d ab1 = _mm256_unpackhi_pd(a, b); // a1 b1 a3 b3
    const __m256d cd0 = _mm256_unpacklo_pd(c, d);
    const __m256d cd1 = _mm256_unpackhi_pd(c, d);
    // The unpacks work inside each 128-bit half, so ab0 and cd0 hold rows 0 and 2. Selector 0x20
    // joins the low halves and 0x31 the high ones: out + 8 gets a2 b2 c2 d2.
    _mm256_storeu_pd(out, _mm256_permute2f128_pd(ab0, cd0, 0x20));
    _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(ab1, cd1, 0x20));
    _mm256_storeu_pd(out + 8, _mm256_permute2f128_pd(ab0, cd0, 0x31));
    _mm256_storeu_pd(out + 12, _mm256_permute2f128_pd(ab1, cd1, 0x31));
}

inline __m256d reversed(__m256d v) noexcept
{
    // Selector 0x1B picks lanes 3, 2, 1, 0.
    return _mm256_permute4x64_pd(v, 0x1B);
}
} // namespace

// tw holds six runs of m values: real then imaginary parts of w1, w2 and w3. Input and output must
// not overlap: with m = 8 the first pass writes y[0..15] while x[4..7] is still unread.
void radix4FirstStage(const double* xr, const double* xi, double* yr, double* yi, const double* tw,
                      std::size_t m) noexcept
{
    for (std::size_t p = 0; p < m; p += 4)
    {
        const Butterfly b =
            butterfly(_mm256_loadu_pd(xr + p), _mm256_loadu_pd(xi + p), _mm256_loadu_pd(xr + p + m),
                      _mm256_loadu_pd(xi + p + m), _mm256_loadu_pd(xr + p + 2 * m), _mm256_loadu_pd(xi + p + 2 * m),
                      _mm256_loadu_pd(xr + p + 3 * m), _mm256_loadu_pd(xi + p + 3 * m), _mm256_loadu_pd(tw + p),
                      _mm256_loadu_pd(tw + m + p), _mm256_loadu_pd(tw + 2 * m + p), _mm256_loadu_pd(tw + 3 * m + p),
                      _mm256_loadu_pd(tw + 4 * m + p), _mm256_loadu_pd(tw + 5 * m + p));
        // Butterfly p owns y[4p .. 4p + 3], but each vector holds one output of four neighbouring
        // butterflies, hence the transpose. The pass at p = 4 fills y[16..31].
        transposeAndStore(yr + 4 * p, b.y0r, b.y1r, b.y2r, b.y3r);
        transposeAndStore(yi + 4 * p, b.y0i, b.y1i, b.y2i, b.y3i);
    }
}

// With b, c and d zero, the sums and differences of the full butterfly all reduce to a, leaving a,
// a w1, a w2 and a w3. Inputs from index m on are not read, so they need not be cleared.
void radix4FirstStageOneInput(const double* xr, const double* xi, double* yr, double* yi, const double* tw,
                              std::size_t m) noexcept
{
    for (std::size_t p = 0; p < m; p += 4)
    {
        const __m256d ar = _mm256_loadu_pd(xr + p), ai = _mm256_loadu_pd(xi + p);
        const __m256d w1r = _mm256_loadu_pd(tw + p), w1i = _mm256_loadu_pd(tw + m + p);
        const __m256d w2r = _mm256_loadu_pd(tw + 2 * m + p), w2i = _mm256_loadu_pd(tw + 3 * m + p);
        const __m256d w3r = _mm256_loadu_pd(tw + 4 * m + p), w3i = _mm256_loadu_pd(tw + 5 * m + p);
        transposeAndStore(yr + 4 * p, ar, mulRe(ar, ai, w1r, w1i), mulRe(ar, ai, w2r, w2i), mulRe(ar, ai, w3r, w3i));
        transposeAndStore(yi + 4 * p, ai, mulIm(ar, ai, w1r, w1i), mulIm(ar, ai, w2r, w2i), mulIm(ar, ai, w3r, w3i));
    }
}

void radix4Stage(const double* xr, const double* xi, double* yr, double* yi, const double* tw, std::size_t m,
                 std::size_t s) noexcept
{
    for (std::size_t p = 0; p < m; ++p)
    {
        // The s points of one group share their twiddles, so each is broadcast to all lanes and no
        // transpose is needed.
        const __m256d w1r = _mm256_set1_pd(tw[p]), w1i = _mm256_set1_pd(tw[m + p]);
        const __m256d w2r = _mm256_set1_pd(tw[2 * m + p]), w2i = _mm256_set1_pd(tw[3 * m + p]);
        const __m256d w3r = _mm256_set1_pd(tw[4 * m + p]), w3i = _mm256_set1_pd(tw[5 * m + p]);
        // Inputs lie s m apart, outputs s apart. For s = 4, m = 4, p = 1 the reads start at 4, 20,
        // 36 and 52 and the writes at 16, 20, 24 and 28.
        const std::size_t a = s * p, b = s * (p + m), c = s * (p + 2 * m), d = s * (p + 3 * m), y = s * 4 * p;
        // A stride that is no multiple of 4 would let the last vector run into the neighbouring
        // group.
        for (std::size_t q = 0; q < s; q += 4)
        {
            const Butterfly r =
                butterfly(_mm256_loadu_pd(xr + a + q), _mm256_loadu_pd(xi + a + q), _mm256_loadu_pd(xr + b + q),
                          _mm256_loadu_pd(xi + b + q), _mm256_loadu_pd(xr + c + q), _mm256_loadu_pd(xi + c + q),
                          _mm256_loadu_pd(xr + d + q), _mm256_loadu_pd(xi + d + q), w1r, w1i, w2r, w2i, w3r, w3i);
            _mm256_storeu_pd(yr + y + q, r.y0r);
            _mm256_storeu_pd(yi + y + q, r.y0i);
            _mm256_storeu_pd(yr + y + s + q, r.y1r);
            _mm256_storeu_pd(yi + y + s + q, r.y1i);
            _mm256_storeu_pd(yr + y + 2 * s + q, r.y2r);
            _mm256_storeu_pd(yi + y + 2 * s + q, r.y2i);
            _mm256_storeu_pd(yr + y + 3 * s + q, r.y3r);
            _mm256_storeu_pd(yi + y + 3 * s + q, r.y3i);
        }
    }
}

// The outputs must not share memory with the inputs: past the middle, the mirrored loads return to
// low indices whose results have already been written.
std::size_t forwardSplit(const double* sr, const double* si, const double* cr, const double* ci, double* re, double* im,
                         std::size_t half) noexcept
{
    const __m256d halfOf = _mm256_set1_pd(0.5);
    const __m256d sign = _mm256_set1_pd(-0.0);
    // Bin 0 is left out because its mirror would be index half. For half = 16 the loop handles
    // bins 1 to 12 and returns 13; below half = 5 it does nothing and returns 1.
    std::size_t k = 1;
    for (; k + 4 <= half; k += 4)
    {
        const __m256d ar = _mm256_loadu_pd(sr + k), ai = _mm256_loadu_pd(si + k);
        // Bin k + j pairs with half - k - j, so the load ends at half - k and is reversed. For
        // half = 16, k = 1 it reads 12..15 and pairs 15, 14, 13, 12 with 1, 2, 3, 4.
        const __m256d br = reversed(_mm256_loadu_pd(sr + half - k - 3));
        // Flipping the sign bit conjugates the mirrored bin.
        const __m256d bi = _mm256_xor_pd(reversed(_mm256_loadu_pd(si + half - k - 3)), sign);
        const __m256d er = _mm256_mul_pd(halfOf, _mm256_add_pd(ar, br));
        const __m256d ei = _mm256_mul_pd(halfOf, _mm256_add_pd(ai, bi));
        const __m256d dr = _mm256_mul_pd(halfOf, _mm256_sub_pd(ar, br));
        const __m256d di = _mm256_mul_pd(halfOf, _mm256_sub_pd(ai, bi));
        const __m256d wr = _mm256_loadu_pd(cr + k), wi = _mm256_loadu_pd(ci + k);
        // With e and d the half sum and half difference, and w = cr + i ci, this is e - i w d
        // written out in parts.
        _mm256_storeu_pd(re + k, _mm256_add_pd(_mm256_add_pd(er, _mm256_mul_pd(wr, di)), _mm256_mul_pd(wi, dr)));
        _mm256_storeu_pd(im + k, _mm256_sub_pd(_mm256_add_pd(ei, _mm256_mul_pd(wi, di)), _mm256_mul_pd(wr, dr)));
    }
    return k;
}

std::size_t inverseMerge(const double* re, const double* im, const double* cr, const double* ci, double* zr, double* zi,
                         std::size_t half) noexcept
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    std::size_t k = 1;
    for (; k + 4 <= half; k += 4)
    {
        const __m256d ar = _mm256_loadu_pd(re + k), ai = _mm256_loadu_pd(im + k);
        const __m256d br = reversed(_mm256_loadu_pd(re + half - k - 3));
        const __m256d bi = _mm256_xor_pd(reversed(_mm256_loadu_pd(im + half - k - 3)), sign);
        // Sum and difference are not halved as in forwardSplit, so the result carries an extra
        // factor of 2.
        const __m256d evenR = _mm256_add_pd(ar, br), evenI = _mm256_add_pd(ai, bi);
        const __m256d tr = _mm256_sub_pd(ar, br), ti = _mm256_sub_pd(ai, bi);
        const __m256d wr = _mm256_loadu_pd(cr + k), wi = _mm256_loadu_pd(ci + k);
        // Multiplies the difference by the conjugate of w, undoing the rotation of the forward
        // split; the stores below then form even + i d.
        const __m256d dr = _mm256_add_pd(_mm256_mul_pd(tr, wr), _mm256_mul_pd(ti, wi));
        const __m256d di = _mm256_sub_pd(_mm256_mul_pd(ti, wr), _mm256_mul_pd(tr, wi));
        _mm256_storeu_pd(zr + k, _mm256_sub_pd(evenR, di));
        _mm256_storeu_pd(zi + k, _mm256_add_pd(evenI, dr));
    }
    return k;
}

std::size_t multiplyAccumulate(const double* ar, const double* ai, const double* br, const double* bi, double* sr,
                               double* si, std::size_t count) noexcept
{
    std::size_t k = 0;
    // For count = 10 this covers bins 0 to 7 and returns 8. Bins from there on keep their old sums
    // until the caller adds to them.
    for (; k + 4 <= count; k += 4)
    {
        const __m256d xr = _mm256_loadu_pd(ar + k), xi = _mm256_loadu_pd(ai + k);
        const __m256d yr = _mm256_loadu_pd(br + k), yi = _mm256_loadu_pd(bi + k);
        _mm256_storeu_pd(sr + k, _mm256_add_pd(_mm256_loadu_pd(sr + k), mulRe(xr, xi, yr, yi)));
        _mm256_storeu_pd(si + k, _mm256_add_pd(_mm256_loadu_pd(si + k), mulIm(xr, xi, yr, yi)));
    }
    return k;
}
} // namespace Ferrox::splitFftAvx2

#else

namespace Ferrox::splitFftAvx2
{
bool isUsable() noexcept
{
    return false;
}

// The stages have no return value to report undone work, so a call here leaves yr and yi
// unchanged; isUsable has to be consulted first.
void radix4FirstStage(const double*, const double*, double*, double*, const double*, std::size_t) noexcept {}

void radix4FirstStageOneInput(const double*, const double*, double*, double*, const double*, std::size_t) noexcept {}

void radix4Stage(const double*, const double*, double*, double*, const double*, std::size_t, std::size_t) noexcept {}

std::size_t forwardSplit(const double*, const double*, const double*, const double*, double*, double*,
                         std::size_t) noexcept
{
    // The same start bin as the wide loop, so the caller's scalar loop covers everything from bin
    // 1.
    return 1;
}

std::size_t inverseMerge(const double*, const double*, const double*, const double*, double*, double*,
                         std::size_t) noexcept
{
    return 1;
}

std::size_t multiplyAccumulate(const double*, const double*, const double*, const double*, double*, double*,
                               std::size_t) noexcept
{
    // Bin 0 has no special role in a product, so the caller starts there.
    return 0;
}
} // namespace Ferrox::splitFftAvx2

#endif
