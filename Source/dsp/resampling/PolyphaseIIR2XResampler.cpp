/*
 * Designs the all-pass coefficients of a half-band filter and runs them as 2x up- and downsamplers
 * on blocks of doubles. The design yields two lists, which the constructor interleaves so that one
 * 16-byte register holds branch A and branch B of a section. Each channel keeps its previous
 * inputs and outputs in the same layout and carries them from call to call, so the blocks of a
 * stream must arrive in order. The stereo calls use the four-wide kernels when these are usable
 * and otherwise run process once per channel.
 */
#include "dsp/resampling/PolyphaseIIR2XResampler.h"

#include "dsp/resampling/PolyphaseIIR2XAvx2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define FERROX_HALF_BAND_SSE2 1
#else
#define FERROX_HALF_BAND_SSE2 0
#endif

namespace Ferrox
{

namespace
{
constexpr double pi = std::numbers::pi;

// q^n for a non-negative integer n, by repeated squaring.
double integerPower(double q, long long n)
{
    // For n = 6 (binary 110) the lowest bit only squares q, and the next two multiply in q^2 and
    // q^4. For n = 0 the loop is skipped and the result is 1.
    double result = 1.0;
    for (; n > 0; n >>= 1, q *= q)
        if ((n & 1) != 0)
            result *= q;
    return result;
}

// The nome q of the elliptic modulus that the transition bandwidth t sets.
double nomeForTransition(double t)
{
    // For 0 < t < 0.5 the tangent lies between 0 and 1, so 1 - k^4 stays positive for the fourth
    // root below.
    const double k = std::tan((1.0 - 2.0 * t) * pi / 4.0);
    const double m = std::pow(1.0 - k * k * k * k, 0.25);
    const double e = 0.5 * (1.0 - m) / (1.0 + m);
    const double e4 = e * e * e * e;
    return e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));
}

// Coefficient c0 of the half-band all-pass design of the given order (after the elliptic filter design
// formulas for polyphase half-band IIR filters).
double halfBandCoefficient(int c0, double k2, double q, int order)
{
    const int c = c0 + 1;
    constexpr double smallest = 1.0e-100;

    double num = 0.0;
    // Both series shrink because q is below 1, and the exponent grows with the square of i, so few
    // terms are needed. The term that reaches the cutoff is still added.
    for (long long i = 0;; ++i)
    {
        const double term = integerPower(q, i * (i + 1)) * std::sin((2 * i + 1) * c * pi / order);
        num += (i & 1) != 0 ? -term : term;
        if (std::abs(term) <= smallest)
            break;
    }

    double den = 0.0;
    for (long long i = 1;; ++i)
    {
        const double term = integerPower(q, i * i) * std::cos(2.0 * i * c * pi / order);
        den += (i & 1) != 0 ? -term : term;
        if (std::abs(term) <= smallest)
            break;
    }

    // Adding 0.5 to den brings in the constant term: this is 2 num / (1 + 2 den) with both parts
    // halved.
    const double w = std::pow(q, 0.25) * num / (den + 0.5);
    const double w2 = w * w;
    const double x = std::sqrt((1.0 - w2 / k2) * (1.0 - w2 * k2)) / (1.0 + w2);
    return (1.0 - x) / (1.0 + x);
}

using Polynomial = std::vector<double>;

// Index i holds the factor of z^-i, so a product is a convolution: {1, 2} times {3, 4} gives {3,
// 10, 8}.
Polynomial multiply(const Polynomial& a, const Polynomial& b)
{
    Polynomial product(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            product[i + j] += a[i] * b[j];
    return product;
}

Polynomial add(Polynomial a, const Polynomial& b)
{
    if (a.size() < b.size())
        a.resize(b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i)
        a[i] += b[i];
    return a;
}
} // namespace

int getPolyphaseIIRSectionCount(const PolyphaseIIRPrototype& prototype)
{
    if (prototype.numCoefficients > 0)
        return prototype.numCoefficients;

    const double q = nomeForTransition(prototype.transitionBandwidth);
    double d = std::pow(10.0, -prototype.stopbandAttenuationDb / 10.0);
    d = d / (1.0 - d);
    int h = static_cast<int>(std::log(d * d / 16.0) / std::log(q));
    // The truncated quotient is made even and at least 2, then halved, and the count per branch is
    // rounded up to an even number. For t = 0.01 and 100 dB the quotient is about 23.98: h goes
    // 23, 22, 11, then n = (11 + 1) / 2 = 6.
    h = (h == 0 || h == 1) ? 2 : h - (h & 1);
    h /= 2;
    int n = (h + (h & 1)) / 2;
    return n + (n & 1);
}

void designPolyphaseIIRHalfBand(const PolyphaseIIRPrototype& prototype, std::vector<double>& branchA,
                                std::vector<double>& branchB)
{
    const int n = getPolyphaseIIRSectionCount(prototype);
    const double k = std::tan((1.0 - 2.0 * prototype.transitionBandwidth) * pi / 4.0);
    const double k2 = k * k;
    const double q = nomeForTransition(prototype.transitionBandwidth);
    // Both branches together have 2 n coefficients, and the order is twice that plus 1. For n = 2
    // it is 9, with coefficients 0 and 2 in branch A and 1 and 3 in branch B.
    const int order = 4 * n + 1;

    branchA.resize(static_cast<size_t>(n));
    branchB.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
    {
        branchA[static_cast<size_t>(j)] = halfBandCoefficient(2 * j, k2, q, order);
        branchB[static_cast<size_t>(j)] = halfBandCoefficient(2 * j + 1, k2, q, order);
    }
}

double PolyphaseIIR2XResampler::computeLatency(const double* branchA, const double* branchB, int sections)
{
    // Numerators and denominators of the branches in powers of z^-1 at the higher rate. nb starts
    // as {0, 1}, the one-sample delay in front of branch B; the zero that ends db only pads its
    // length.
    Polynomial na { 1.0 }, da { 1.0 }, nb { 0.0, 1.0 }, db { 1.0, 0.0 };
    for (int j = 0; j < sections; ++j)
    {
        na = multiply(na, { branchA[j], 0.0, 1.0 });
        da = multiply(da, { 1.0, 0.0, branchA[j] });
        nb = multiply(nb, { branchB[j], 0.0, 1.0 });
        db = multiply(db, { 1.0, 0.0, branchB[j] });
    }
    Polynomial numerator = add(multiply(na, db), multiply(nb, da));
    Polynomial denominator = multiply(da, db);
    const double d0 = denominator[0];
    for (auto& v : numerator)
        v /= d0;
    for (auto& v : denominator)
        v /= d0;

    // The phase at a very low frequency, divided by that frequency, is the delay near DC.
    const double w0 = 2.0 * pi * 0.0001;
    const std::complex<double> w = std::polar(1.0, -w0);
    std::complex<double> num = 0.0, den = 1.0, power = 1.0;
    for (size_t k = 0; k < std::max(numerator.size(), denominator.size()); ++k, power *= w)
    {
        if (k < numerator.size())
            num += numerator[k] * power;
        if (k >= 1 && k < denominator.size())
            den += denominator[k] * power;
    }
    const std::complex<double> h = num / den;
    // A delay shows as a negative phase, hence the negative divisor. With no sections the response
    // is 1 + z^-1, the phase is -w0 / 2 and the result 0.5 samples. The angle wraps at pi, so the
    // value holds for delays under 5000 samples.
    return std::atan2(h.imag(), h.real()) / -w0;
}

PolyphaseIIR2XResampler::PolyphaseIIR2XResampler(const double* branchA, const double* branchB, int sections)
    : latency(static_cast<float>(computeLatency(branchA, branchB, sections)))
    , numSections(sections)
    , coefficients(makeAlignedBuffer<double>(2 * sections))
{
    for (int j = 0; j < sections; ++j)
    {
        coefficients[static_cast<size_t>(2 * j)] = branchA[j];
        coefficients[static_cast<size_t>(2 * j + 1)] = branchB[j];
    }
    for (auto& state : states)
        state = makeAlignedBuffer<double>(2 * sections);
}

PolyphaseIIR2XResampler::~PolyphaseIIR2XResampler() = default;

void PolyphaseIIR2XResampler::reset() noexcept
{
    for (auto& state : states)
        std::fill(state.get(), state.get() + 2 * numSections, 0.0);
}

void PolyphaseIIR2XResampler::copyChannelState(int from, int to) noexcept
{
    const auto count = static_cast<std::size_t>(2 * numSections);
    std::copy_n(inputStates(from), count, inputStates(to));
    std::copy_n(outputStates(from), count, outputStates(to));
}

void PolyphaseIIR2XResampler::clearCoefficients() noexcept
{
    // Only the coefficients change: the states stay and go on being shifted, and the latency
    // remains the value found at construction.
    std::fill(coefficients.get(), coefficients.get() + 2 * numSections, 0.0);
}

void PolyphaseIIR2XResampler::setBlockSize(int) {}

namespace
{
#if FERROX_HALF_BAND_SSE2
// Sections per pass over a block: their states stay in registers for the whole pass.
constexpr int sectionsPerPass = 8;
// Sample pairs per pass of the downsampler, which runs its passes in a scratch buffer on the stack.
constexpr int pairsPerChunk = 128;

// K consecutive sections over n sample pairs from src to dst (the same buffer is fine), both branches at once:
// lane 0 is branch A, lane 1 branch B. With broadcast, src holds n single samples that feed both branches.
// Each sample runs the same arithmetic as one section at a time would. A section's previous input is the
// previous output of the section before it (both are written with the same value every sample and start at
// 0), so a pass keeps the first section's previous input and every section's previous output.
template <int K, bool broadcast>
inline void runPass(const double* src, double* dst, int n, const double* c, double* xs, double* ys) noexcept
{
    // States and coefficients are loaded with aligned instructions, so xs, ys and c must lie on
    // 16-byte boundaries; src and dst need no alignment.
    __m128d firstIn = _mm_load_pd(xs);
    __m128d previousOut[K];
    for (int s = 0; s < K; ++s)
        previousOut[s] = _mm_load_pd(ys + 2 * s);

    for (int i = 0; i < n; ++i)
    {
        const __m128d x = broadcast ? _mm_set1_pd(src[i]) : _mm_loadu_pd(src + 2 * i);
        // A section computes y = c (x - previous y) + previous x. From zero states with c = 0.5,
        // the inputs 1 and 0 give 0.5 and then (0 - 0.5) 0.5 + 1 = 0.75.
        __m128d y = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(x, previousOut[0]), _mm_load_pd(c)), firstIn);
        firstIn = x;
        for (int s = 1; s < K; ++s)
        {
            const __m128d next =
                _mm_add_pd(_mm_mul_pd(_mm_sub_pd(y, previousOut[s]), _mm_load_pd(c + 2 * s)), previousOut[s - 1]);
            // next has to be computed before this: it needs the old output of section s - 1, which
            // is section s's previous input.
            previousOut[s - 1] = y;
            y = next;
        }
        previousOut[K - 1] = y;
        // Pair i is written after it has been read, which lets pairs run in place. With broadcast
        // the writes at 2 i overtake the reads at i, so src and dst must be separate there.
        _mm_storeu_pd(dst + 2 * i, y);
    }

    _mm_store_pd(xs, firstIn);
    for (int s = 0; s < K; ++s)
    {
        if (s > 0)
            _mm_store_pd(xs + 2 * s, previousOut[s - 1]);
        _mm_store_pd(ys + 2 * s, previousOut[s]);
    }
}

using PassLoop = void (*)(const double*, double*, int, const double*, double*, double*) noexcept;

// Entry i is the loop for i + 1 sections, so the section count is a compile-time constant inside
// each loop.
template <bool broadcast, int... widths>
constexpr std::array<PassLoop, sizeof...(widths)> passLoops(std::integer_sequence<int, widths...>) noexcept
{
    return { &runPass<widths + 1, broadcast>... };
}

// A pass of k sections, 1 <= k <= sectionsPerPass.
template <bool broadcast>
inline void runPassOf(int k, const double* src, double* dst, int n, const double* c, double* xs, double* ys) noexcept
{
    static constexpr auto loops = passLoops<broadcast>(std::make_integer_sequence<int, sectionsPerPass>());
    loops[static_cast<std::size_t>(std::min(k, sectionsPerPass) - 1)](src, dst, n, c, xs, ys);
}

// Every section over n pairs, a few sections per pass: the first pass from src, the others in place in dst.
template <bool broadcast>
inline void runSections(const double* src, double* dst, int n, const double* c, double* xs, double* ys,
                        int numSections) noexcept
{
    if (numSections <= 0)
    {
        for (int i = 0; i < n; ++i)
            _mm_storeu_pd(dst + 2 * i, broadcast ? _mm_set1_pd(src[i]) : _mm_loadu_pd(src + 2 * i));
        return;
    }

    int k = std::min(sectionsPerPass, numSections);
    runPassOf<broadcast>(k, src, dst, n, c, xs, ys);

    // dst holds pairs from here on, so these passes never broadcast. For 11 sections the passes
    // take 8 and then 3, the second with c, xs and ys moved on by 16 values.
    for (int s = k; s < numSections; s += k)
    {
        k = std::min(sectionsPerPass, numSections - s);
        runPassOf<false>(k, dst, dst, n, c + 2 * s, xs + 2 * s, ys + 2 * s);
    }
}
#else
inline void runSections(double& a, double& b, const double* c, double* xs, double* ys, int numSections) noexcept
{
    for (int s = 0; s < numSections; ++s)
    {
        const int ia = 2 * s;
        const int ib = ia + 1;
        const double ya = (a - ys[ia]) * c[ia] + xs[ia];
        const double yb = (b - ys[ib]) * c[ib] + xs[ib];
        xs[ia] = a;
        xs[ib] = b;
        ys[ia] = ya;
        ys[ib] = yb;
        a = ya;
        b = yb;
    }
}
#endif
} // namespace

void PolyphaseIIR2XUpsampler::process(const double* input, double* output, int numSamples, int channel) noexcept
{
    const double* c = coefficients.get();
    double* xs = inputStates(channel);
    double* ys = outputStates(channel);

#if FERROX_HALF_BAND_SSE2
    if (numSamples > 0)
        runSections<true>(input, output, numSamples, c, xs, ys, numSections);
#else
    for (int i = 0; i < numSamples; ++i)
    {
        double a = input[i];
        double b = a;
        runSections(a, b, c, xs, ys, numSections);
        output[2 * i] = a;
        output[2 * i + 1] = b;
    }
#endif
}

void PolyphaseIIR2XUpsampler::processStereo(const double* inputL, const double* inputR, double* outputL,
                                            double* outputR, int numSamples) noexcept
{
    // The four-wide kernel needs at least one section, so a stage without sections goes through
    // process. Both routes use the same state buffers, so a stream can move between stereo and
    // single-channel calls.
    if (numSamples > 0 && numSections > 0 && polyphaseAvx2::isUsable())
    {
        double* const xs[2] = { inputStates(0), inputStates(1) };
        double* const ys[2] = { outputStates(0), outputStates(1) };
        polyphaseAvx2::upsample(inputL, inputR, outputL, outputR, numSamples, coefficients.get(), xs, ys,
                                numSections);
        return;
    }

    process(inputL, outputL, numSamples, 0);
    process(inputR, outputR, numSamples, 1);
}

void PolyphaseIIR2XDownsampler::reset() noexcept
{
    PolyphaseIIR2XResampler::reset();
    // previousB is the delay in front of branch B; if it were kept, the first output after a reset
    // would still contain old audio.
    previousB[0] = previousB[1] = 0.0;
}

void PolyphaseIIR2XDownsampler::copyChannelState(int from, int to) noexcept
{
    PolyphaseIIR2XResampler::copyChannelState(from, to);
    previousB[to] = previousB[from];
}

void PolyphaseIIR2XDownsampler::process(const double* input, double* output, int numSamples, int channel) noexcept
{
    const double* c = coefficients.get();
    double* xs = inputStates(channel);
    double* ys = outputStates(channel);
    double lastB = previousB[channel];

#if FERROX_HALF_BAND_SSE2
    // A chunk's inputs are all read before its outputs are written, and output k never lies past input 2 k,
    // so input and output may share a buffer.
    alignas(16) double pairs[2 * pairsPerChunk];
    for (int start = 0; start < numSamples; start += pairsPerChunk)
    {
        const int n = std::min(pairsPerChunk, numSamples - start);
        runSections<false>(input + 2 * start, pairs, n, c, xs, ys, numSections);

        for (int k = 0; k < n; ++k)
        {
            // With p carried over and the pairs (a0, b0) and (a1, b1), the outputs are (p + a0) /
            // 2 and (b0 + a1) / 2, and b1 is kept for the next chunk or call.
            output[start + k] = 0.5 * lastB + 0.5 * pairs[2 * k];
            lastB = pairs[2 * k + 1];
        }
    }
#else
    for (int k = 0; k < numSamples; ++k)
    {
        double a = input[2 * k];
        double b = input[2 * k + 1];
        runSections(a, b, c, xs, ys, numSections);
        output[k] = 0.5 * lastB + 0.5 * a;
        lastB = b;
    }
#endif
    previousB[channel] = lastB;
}

void PolyphaseIIR2XDownsampler::processStereo(const double* inputL, const double* inputR, double* outputL,
                                              double* outputR, int numSamples) noexcept
{
    if (numSamples > 0 && numSections > 0 && polyphaseAvx2::isUsable())
    {
        double* const xs[2] = { inputStates(0), inputStates(1) };
        double* const ys[2] = { outputStates(0), outputStates(1) };
        polyphaseAvx2::downsample(inputL, inputR, outputL, outputR, numSamples, coefficients.get(), xs, ys,
                                  numSections, previousB);
        return;
    }

    process(inputL, outputL, numSamples, 0);
    process(inputR, outputR, numSamples, 1);
}

} // namespace Ferrox
