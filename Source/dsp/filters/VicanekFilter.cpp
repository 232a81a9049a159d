/*
 * Designs second-order filter sections and runs them, alone or as a cascade, with a dry/wet mix.
 * Each setter stores its value and recomputes the coefficients, and the process functions carry
 * the last two inputs and outputs from block to block in x1, x2, y1 and y2. processCascade gives
 * the result of running the sections one after another, but staggers them over vector lanes when
 * the block is long enough, using process itself for the samples at both ends. The magnitude
 * functions evaluate the same coefficients and mix without touching the histories.
 */
#include "dsp/filters/VicanekFilter.h"

#include "dsp/filters/VicanekCascade.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
// Defined as 1 or 0 in both branches because it is also used as a value in ordinary expressions,
// not just in preprocessor tests.
#define FERROX_VICANEK_SSE2 1
#else
#define FERROX_VICANEK_SSE2 0
#endif

namespace Ferrox
{
namespace
{
// The cookbook shelves (types 7 and 8) are computed in the build's precision P.
template <typename P>
void designCookbookShelf(bool highShelf, float frequency, float q, float gain, float sampleRate, double& a1, double& a2,
                         double& b0, double& b1, double& b2) noexcept
{
    // gain is linear, so it is turned back into decibels here. Dividing by 40 instead of 20 makes
    // A the square root of gain: a gain of 4 is about 12.04 dB and gives A of about 2.
    const float gainTimes20 = std::log10(gain) * 20.0f;
    const P A = static_cast<P>(std::pow(P(10), static_cast<P>(gainTimes20) / P(40)));
    // The cutoff is held at 22000 Hz whatever the sample rate, unlike the other types, which limit
    // the ratio to the sample rate.
    const P w =
        std::numbers::pi_v<P> * P(2) * static_cast<P>(std::min(frequency, 22000.0f)) / static_cast<P>(sampleRate);
    const P cosW = std::cos(w);
    const P alpha = std::sin(w) / static_cast<P>(2.0f * q);
    const P beta = P(2) * std::sqrt(A) * alpha;
    const P sign = highShelf ? P(1) : P(-1);

    // The low shelf is the high shelf with the sign of every cos w term flipped.
    const P d = (A + 1) - sign * (A - 1) * cosW + beta;
    // d is the leading denominator coefficient. Dividing everything by it makes that coefficient
    // 1, which the recursion in process takes for granted.
    a1 = static_cast<double>(sign * P(2) * ((A - 1) - sign * (A + 1) * cosW) / d);
    a2 = static_cast<double>(((A + 1) - sign * (A - 1) * cosW - beta) / d);
    b0 = static_cast<double>(A * ((A + 1) + sign * (A - 1) * cosW + beta) / d);
    b1 = static_cast<double>(-sign * P(2) * A * ((A - 1) + sign * (A + 1) * cosW) / d);
    b2 = static_cast<double>(A * ((A + 1) + sign * (A - 1) * cosW - beta) / d);
}

#if FERROX_VICANEK_SSE2
using namespace vicanekCascade;
using CascadeLanes = Lanes;
constexpr int maxCascadeLanes = maxLanes;

/** One full step of a cascade of V lane pairs: every lane computes the scalar section's expression in its
    order, with no fused operations. s1 and t1 hold the newest input and output of each lane, s2 and t2 the older
    ones, which the step overwrites with the new ones: the caller swaps the roles for the next step. */
template <int V, bool outputHigh>
inline void cascadeStep(const CascadeLanes& lanes, const double* in, double* out, __m128d (&o)[V],
                        const __m128d (&s1)[V], __m128d (&s2)[V], const __m128d (&t1)[V], __m128d (&t2)[V]) noexcept
{
    __m128d x[V];
    // Lane 0 gets the new sample and lane 1 the previous output of lane 0. All of x has to be
    // built before the loop below overwrites o.
    x[0] = _mm_shuffle_pd(_mm_load_sd(in), o[0], 0);
    // Pairs the high lane of the vector before with the low lane of this one, so lane 2 reads lane
    // 1 and lane 3 reads lane 2.
    for (int v = 1; v < V; ++v)
        x[v] = _mm_shuffle_pd(o[v - 1], o[v], 1);

    for (int v = 0; v < V; ++v)
    {
        const __m128d c1s1 = _mm_mul_pd(_mm_load_pd(&lanes[C1][2 * v]), s1[v]);
        const __m128d c0x = _mm_mul_pd(_mm_load_pd(&lanes[C0][2 * v]), x[v]);
        const __m128d c2s2 = _mm_mul_pd(_mm_load_pd(&lanes[C2][2 * v]), s2[v]);
        const __m128d d1t1 = _mm_mul_pd(_mm_load_pd(&lanes[D1][2 * v]), t1[v]);
        const __m128d d2t2 = _mm_mul_pd(_mm_load_pd(&lanes[D2][2 * v]), t2[v]);
        // The order of additions is that of the scalar expression in process; regrouping would
        // alter the rounding.
        const __m128d y = _mm_sub_pd(_mm_sub_pd(_mm_add_pd(_mm_add_pd(c1s1, c0x), c2s2), d1t1), d2t2);
        o[v] = _mm_add_pd(_mm_mul_pd(_mm_load_pd(&lanes[Dry][2 * v]), x[v]),
                          _mm_mul_pd(_mm_load_pd(&lanes[Wet][2 * v]), y));
        s2[v] = x[v];
        t2[v] = y;
    }

    // The last section sits in the last vector, in its high lane when the count is even.
    if constexpr (outputHigh)
        _mm_storeh_pd(out, o[V - 1]);
    else
        _mm_store_sd(out, o[V - 1]);
}

/** The full steps last .. numSamples - 1 of a cascade of V lane pairs; previous holds each lane's output of the
    step before on entry and of the last step on exit. */
template <int V, bool outputHigh>
void cascadeSteps(CascadeLanes& lanes, double* previous, const double* in, double* out, int numSamples,
                  int last) noexcept
{
    __m128d s1[V], s2[V], t1[V], t2[V], o[V];

    for (int v = 0; v < V; ++v)
    {
        s1[v] = _mm_load_pd(&lanes[S1][2 * v]);
        s2[v] = _mm_load_pd(&lanes[S2][2 * v]);
        t1[v] = _mm_load_pd(&lanes[T1][2 * v]);
        t2[v] = _mm_load_pd(&lanes[T2][2 * v]);
        o[v] = _mm_load_pd(previous + 2 * v);
    }

    // The first full step is number last, when the last section reaches sample 0. Step i writes
    // out[i - last] after reading in[i], so working in place is possible.
    int i = last;
    for (; i + 1 < numSamples; i += 2)
    {
        cascadeStep<V, outputHigh>(lanes, in + i, out + i - last, o, s1, s2, t1, t2);
        cascadeStep<V, outputHigh>(lanes, in + i + 1, out + i + 1 - last, o, s2, s1, t2, t1);
    }

    if (i < numSamples)
    {
        cascadeStep<V, outputHigh>(lanes, in + i, out + i - last, o, s1, s2, t1, t2);
        // After an odd number of steps the newest values sit in s2 and t2; without the swap the
        // histories would be stored in the wrong rows.
        for (int v = 0; v < V; ++v)
        {
            std::swap(s1[v], s2[v]);
            std::swap(t1[v], t2[v]);
        }
    }

    for (int v = 0; v < V; ++v)
    {
        _mm_store_pd(&lanes[S1][2 * v], s1[v]);
        _mm_store_pd(&lanes[S2][2 * v], s2[v]);
        _mm_store_pd(&lanes[T1][2 * v], t1[v]);
        _mm_store_pd(&lanes[T2][2 * v], t2[v]);
        _mm_store_pd(previous + 2 * v, o[v]);
    }
}
#endif
} // namespace

// Both gains arrive in decibels and are kept as linear factors: 20 dB becomes 10 and 0 dB becomes
// 1.
template <typename Precision>
VicanekFilter<Precision>::VicanekFilter(int newType, float frequencyHz, float newQ, float gainDb, float outputGainDb,
                                        float newSampleRate) noexcept
    : sampleRate(newSampleRate)
    , frequency(frequencyHz)
    , q(newQ)
    , gain(std::pow(10.0f, 0.05f * gainDb))
    , outputGain(std::pow(10.0f, 0.05f * outputGainDb))
    , type(newType)
{
    computeCoefficients();
}

// Starts as a type 3 section with both gains at 0 dB, which computeCoefficients marks as flat.
template <typename Precision>
VicanekFilter<Precision>::VicanekFilter(float newSampleRate) noexcept
    : VicanekFilter(3, 1000.0f, 0.70710677f, 0.0f, 0.0f, newSampleRate)
{
}

// Like the other setters, this leaves the histories alone, so a change between blocks continues
// from the samples already seen.
template <typename Precision>
void VicanekFilter<Precision>::setSampleRate(float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    computeCoefficients();
}

template <typename Precision>
void VicanekFilter<Precision>::setFrequency(float newFrequencyHz) noexcept
{
    frequency = newFrequencyHz;
    computeCoefficients();
}

template <typename Precision>
void VicanekFilter<Precision>::setQ(float newQ) noexcept
{
    q = newQ;
    computeCoefficients();
}

template <typename Precision>
void VicanekFilter<Precision>::setType(int newType) noexcept
{
    type = newType;
    computeCoefficients();
}

template <typename Precision>
void VicanekFilter<Precision>::setGainDecibels(float newGainDb) noexcept
{
    gain = std::pow(10.0f, 0.05f * newGainDb);
    computeCoefficients();
}

template <typename Precision>
void VicanekFilter<Precision>::setOutputGainDecibels(float newOutputGainDb) noexcept
{
    outputGain = std::pow(10.0f, 0.05f * newOutputGainDb);
    computeCoefficients();
}

template <typename Precision>
void VicanekFilter<Precision>::computeCoefficients() noexcept
{
    // An unknown type keeps the earlier coefficients and flat flag, so the section goes on
    // filtering as before.
    if (type < 0 || type > 8)
        return;

    // The peaks and shelves at unity gain have the analog prototype H = 1; their designs equal it up to the
    // rounding of the closed forms (the shelves exactly), so blocks pass the signal instead.
    flat = type >= 3 && gain == 1.0f && outputGain == 1.0f;

    if (type >= 7)
    {
        designCookbookShelf<Precision>(type == 7, frequency, q, gain, sampleRate, a1, a2, b0, b1, b2);
        // The output gain scales only the numerator, which changes the level but not the poles.
        // Each early return has to do this itself.
        b0 *= outputGain;
        b1 *= outputGain;
        b2 *= outputGain;
        return;
    }

    // The cap of 0.7 lets w0 go past pi, up to 1.4 pi; at 48000 Hz it takes effect from 33600 Hz.
    const double w0 = 2.0 * std::numbers::pi * static_cast<double>(std::min(frequency / sampleRate, 0.7f));
    const double qd = q;
    const double g = gain;

    if (type == 5 || type == 6)
    {
        // Matched one-pole shelves: the pole and zero are placed so that the magnitude equals the analog one
        // at DC and at Nyquist.
        constexpr double twoOverPiSquared = 0.20264236728467555;
        // The 0.5 taken off here makes 1 + 2 t in the lambda equal to 2 twoOverPiSquared times the
        // bracket, so for a positive gain the square root never sees a negative number.
        const double u = twoOverPiSquared * (1.0 / (g * w0 * w0) + 1.0) - 0.5;
        const double v = twoOverPiSquared * (g / (w0 * w0) + 1.0) - 0.5;
        // The result lies between -1 and 1 for t above -0.5, so whichever of cu and cv becomes a1
        // gives a stable pole.
        const auto c = [](double t) { return -t / (1.0 + t + std::sqrt(1.0 + 2.0 * t)); };
        const double cu = c(u);
        const double cv = c(v);

        // Type 5 has unity gain at DC, since (b0 + b1) / (1 + a1) cancels to 1. Type 6 swaps the
        // roles of cu and cv and adds the factor g, which gives g at DC.
        if (type == 5)
        {
            a1 = cu;
            b0 = (1.0 + cu) / (1.0 + cv);
            b1 = b0 * cv;
        }
        else
        {
            a1 = cv;
            b0 = g * (1.0 + cv) / (1.0 + cu);
            b1 = b0 * cu;
        }

        // The section is first order, but process reads all five coefficients, so values left from
        // an earlier type must be cleared.
        a2 = 0.0;
        b2 = 0.0;
        b0 *= outputGain;
        b1 *= outputGain;
        return;
    }

    const float sqrtGain = std::sqrt(gain);
    double zeta;

    if (type == 3)
    {
        // The damping falls as the gain rises: with Q = 1, a gain of 4 gives zeta = 0.25 and a
        // gain of 0.25 gives zeta = 1.
        zeta = 1.0 / (2.0 * qd * static_cast<double>(sqrtGain));
    }
    else if (type == 4)
    {
        // For boosts the square roots cancel and zeta is 1 / (2 Q) whatever the gain; for cuts it
        // is 1 / (2 Q g). With Q = 1, a gain of 4 gives 0.5 and a gain of 0.25 gives 2, which
        // takes the overdamped branch below.
        const float effectiveQ = gain >= 1.0f ? q / sqrtGain : q * sqrtGain;
        zeta = 1.0 / (2.0 * static_cast<double>(effectiveQ) * static_cast<double>(sqrtGain));
    }
    else
    {
        zeta = 1.0 / (2.0 * qd);
    }

    // Impulse-invariant poles; overdamped prototypes (Q < 0.5) have two real poles.
    const double decay = std::exp(-zeta * w0);
    // Choosing by zeta keeps the square root argument from going negative. At zeta = 1 cos and
    // cosh are both 1, so the branches meet without a jump.
    a1 = zeta <= 1.0 ? -2.0 * decay * std::cos(std::sqrt(1.0 - zeta * zeta) * w0)
                     : -2.0 * decay * std::cosh(std::sqrt(zeta * zeta - 1.0) * w0);
    // This is decay squared, the product of the two poles, and stays below 1 while zeta and w0 are
    // positive.
    a2 = std::exp(-2.0 * zeta * w0);

    // A0, A1 and A2 describe the squared magnitude of the denominator as A0 phi0 + A1 phi1 + A2
    // phi2. A0 is its value at DC and A1 its value at Nyquist.
    const double A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double A2 = -4.0 * a2;
    const double sinHalf = std::sin(w0 / 2.0);
    // phi1 is sin^2(w0 / 2), phi0 is cos^2(w0 / 2) and phi2 equals sin^2(w0). The cases below
    // divide by phi1, so w0 must not be zero.
    const double phi1 = sinHalf * sinHalf;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    switch (type)
    {
        case 0:
        {
            // The squared magnitude the numerator needs at w0 for the section's gain there to
            // equal Q.
            const double R1 = (A0 * phi0 + A1 * phi1 + A2 * phi2) * qd * qd;
            const double B0 = std::max(A0, 0.0);
            // With b2 = 0 only B0 and B1 remain, so B1 follows from the value at w0. The clamp
            // keeps rounding or an unreachable target from giving the square root a negative
            // number; B1 = 0 then puts a zero at Nyquist.
            const double B1 = std::max((R1 - A0 * phi0) / phi1, 0.0);
            b0 = (std::sqrt(B0) + std::sqrt(B1)) / 2.0;
            // Makes b0 + b1 equal to sqrt(A0), the denominator at DC, so the gain there is 1.
            b1 = std::sqrt(B0) - b0;
            b2 = 0.0;
            break;
        }
        case 1:
            // The numerator is b0 (1 - z^-1)^2, a double zero at DC whose magnitude at w0 is 4
            // phi1 b0. Dividing by 4 phi1 therefore sets the gain at w0 to Q.
            b0 = qd * std::sqrt(A0 * phi0 + A1 * phi1 + A2 * phi2) / (4.0 * phi1);
            b1 = -2.0 * b0;
            b2 = b0;
            break;
        case 2:
        {
            // R1 is the denominator's squared magnitude at w0 and R2 its slope with respect to
            // phi1. A numerator that matches both gives unity gain with zero slope at w0, which
            // centres the band there.
            const double R1 = A0 * phi0 + A1 * phi1 + A2 * phi2;
            const double R2 = -A0 + A1 + 4.0 * (phi0 - phi1) * A2;
            // Solves the two matching conditions with B0 = 0: subtracting phi1 times the slope
            // condition from the value condition leaves only 4 phi1^2 B2.
            const double B2 = (R1 - R2 * phi1) / (4.0 * phi1 * phi1);
            const double B1 = R2 + 4.0 * (phi1 - phi0) * B2;
            b1 = -std::sqrt(B1) / 2.0;
            b0 = (std::sqrt(B2 + b1 * b1) - b1) / 2.0;
            // Makes the three coefficients sum to zero, which is the zero at DC that B0 = 0 asked
            // for.
            b2 = -b0 - b1;
            break;
        }
        default: // 3 and 4
        {
            // Scaling both value and slope by the squared gain gives a magnitude of g with zero
            // slope at w0, while B0 = A0 keeps unity gain at DC.
            const double gg = g * g;
            const double R1 = (A0 * phi0 + A1 * phi1 + A2 * phi2) * gg;
            const double R2 = (-A0 + A1 + 4.0 * (phi0 - phi1) * A2) * gg;
            const double B0 = A0;
            const double B2 = (R1 - R2 * phi1 - B0) / (4.0 * phi1 * phi1);
            const double B1 = R2 + B0 + 4.0 * (phi1 - phi0) * B2;
            // W is b0 + b2. Together with b0 b2 = -B2 / 4 it gives a quadratic whose larger root
            // is taken as b0, and b2 follows from the product.
            const double W = (std::sqrt(B0) + std::sqrt(B1)) / 2.0;
            b0 = (W + std::sqrt(W * W + B2)) / 2.0;
            b1 = (std::sqrt(B0) - std::sqrt(B1)) / 2.0;
            b2 = -B2 / (4.0 * b0);
            break;
        }
    }

    b0 *= outputGain;
    b1 *= outputGain;
    b2 *= outputGain;
}

template <typename Precision>
template <typename Sample>
void VicanekFilter<Precision>::passBlock(const Sample* in, Sample* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Both history values are picked before x1 is overwritten. For a block of one sample the older
    // value is the previous block's newest, still held in x1.
    const double newest = static_cast<double>(in[numSamples - 1]);
    const double older = numSamples >= 2 ? static_cast<double>(in[numSamples - 2]) : x1;

    if (in != out)
        std::copy_n(in, numSamples, out);

    // With H = 1 the output history equals the input history. Keeping it current lets the
    // recursion resume smoothly if a later setter makes the section non-flat.
    x1 = y1 = newest;
    x2 = y2 = older;
}

template <typename Precision>
void VicanekFilter<Precision>::process(const double* in, double* out, int numSamples) noexcept
{
    // A flat section with any other mix still runs the loop below, and processCascade uses the
    // same test to leave sections out of the lanes.
    if (flat && mix == 1.0f)
    {
        passBlock(in, out, numSamples);
        return;
    }

    const double dry = 1.0f - mix;
    const double wet = mix;
    // State and coefficients stay in locals for the block: stores to out could otherwise alias the members.
    const double c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
    double s1 = x1, s2 = x2, t1 = y1, t2 = y2;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = in[i];
        // This order of operations is the reference for the vector steps, so a change here has to
        // be made in cascadeStep and in the AVX2 step as well.
        const double y = c1 * s1 + c0 * x + c2 * s2 - d1 * t1 - d2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        // Only the output is mixed; the recursion keeps the unmixed y, so the mix never affects
        // the poles. x was read earlier, so in and out may be the same buffer.
        out[i] = dry * x + wet * y;
    }

    x1 = s1;
    x2 = s2;
    y1 = t1;
    y2 = t2;
}

template <typename Precision>
void VicanekFilter<Precision>::process(const float* in, float* out, int numSamples) noexcept
{
    if (flat && mix == 1.0f)
    {
        passBlock(in, out, numSamples);
        return;
    }

    const float dry = 1.0f - mix;
    const double wet = mix;
    const double c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
    double s1 = x1, s2 = x2, t1 = y1, t2 = y2;

    for (int i = 0; i < numSamples; ++i)
    {
        const float xf = in[i];
        const double x = static_cast<double>(xf);
        const double y = c1 * s1 + c0 * x + c2 * s2 - d1 * t1 - d2 * t2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        // The dry product is rounded to float before it is widened, while the wet part stays in
        // double until the final cast. The result can therefore differ from the double overload
        // followed by a cast.
        out[i] = static_cast<float>(static_cast<double>(dry * xf) + wet * y);
    }

    x1 = s1;
    x2 = s2;
    y1 = t1;
    y2 = t2;
}

template <typename Precision>
void VicanekFilter<Precision>::processCascade(VicanekFilter* sections, int numSections, const double* in, double* out,
                                              int numSamples) noexcept
{
    constexpr int maxVectorSections = 16;
    static_assert(!FERROX_VICANEK_SSE2 || maxVectorSections <= maxCascadeLanes);

    // Flat, fully wet sections pass their input on unchanged, so the lanes hold only the others.
    const auto passes = [](const VicanekFilter& f) { return f.flat && f.mix == 1.0f; };
    VicanekFilter* chain[maxVectorSections];
    int K = 0;
    // Too many sections for the lanes also skips the loop below, which keeps the writes to chain
    // within bounds.
    bool vectorised = FERROX_VICANEK_SSE2 != 0 && numSections <= maxVectorSections;

    for (int k = 0; k < numSections && vectorised; ++k)
        if (!passes(sections[k]))
            chain[K++] = sections + k;

    // With fewer than two filtering sections there is nothing to stagger, and a block shorter than
    // K samples has no step at which all lanes are busy. Past this point numSamples is at least 2.
    if (!vectorised || K < 2 || numSamples < K)
    {
        if (numSections <= 0)
        {
            if (in != out && numSamples > 0)
                std::copy_n(in, numSamples, out);
            return;
        }

        // The first section moves the signal from in to out and the rest work on out in place.
        // Passing sections take part too and update their histories in passBlock.
        sections[0].process(in, out, numSamples);
        for (int k = 1; k < numSections; ++k)
            sections[k].process(out, out, numSamples);
        return;
    }

#if FERROX_VICANEK_SSE2
    // Lane k holds section k and, at step i, works on sample i - k, whose input section k - 1 produced at step
    // i - 1. The triangles before the first full step and after the last run section by section.
    const int V = (K + 1) / 2;
    const int last = K - 1;

    // The opening samples are copied before anything is written to out, which may be the same
    // buffer as in.
    double fill[maxVectorSections];
    std::copy_n(in, last, fill);
    // Section k handles the first last - k samples. With K = 4, sections 0, 1 and 2 take 3, 2 and
    // 1 samples and section 3 none, so each then stands one sample behind its predecessor.
    for (int k = 0; k < last; ++k)
        chain[k]->process(fill, fill, last - k);

    // Zeroed so that unused lanes have zero coefficients, and aligned for the 32-byte loads. It is
    // filled only after the opening triangle, because those process calls change the histories
    // copied below.
    alignas(32) CascadeLanes lanes {};

    for (int k = 0; k < K; ++k)
    {
        const auto& f = *chain[k];
        lanes[C0][k] = f.b0;
        lanes[C1][k] = f.b1;
        lanes[C2][k] = f.b2;
        lanes[D1][k] = f.a1;
        lanes[D2][k] = f.a2;
        lanes[Dry][k] = static_cast<double>(1.0f - f.mix);
        lanes[Wet][k] = static_cast<double>(f.mix);
        lanes[S1][k] = f.x1;
        lanes[S2][k] = f.x2;
        lanes[T1][k] = f.y1;
        lanes[T2][k] = f.y2;
    }

    // previous holds each lane's output of the step before: lane j's for sample last - 1 - j before the first step.
    alignas(16) double previous[maxVectorSections] {};
    // Each shorter pass left the previous section's last output in place: with K = 4, fill[2]
    // comes from section 0, fill[1] from section 1 and fill[0] from section 2.
    for (int j = 0; j < last; ++j)
        previous[j] = fill[last - 1 - j];

    // An even count puts the last section in the high lane of its pair, which is what outputHigh
    // selects.
    const bool even = (K & 1) == 0;
    // K is at least 2, so V is never 0 and that value is free to stand for the AVX2 path. The
    // default handles V = 8, that is 15 or 16 sections.
    switch (avx2Usable() ? 0 : V)
    {
        case 0: stepsAvx2(lanes, previous, in, out, numSamples, K); break;
        case 1:
            even ? cascadeSteps<1, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<1, false>(lanes, previous, in, out, numSamples, last);
            break;
        case 2:
            even ? cascadeSteps<2, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<2, false>(lanes, previous, in, out, numSamples, last);
            break;
        case 3:
            even ? cascadeSteps<3, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<3, false>(lanes, previous, in, out, numSamples, last);
            break;
        case 4:
            even ? cascadeSteps<4, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<4, false>(lanes, previous, in, out, numSamples, last);
            break;
        case 5:
            even ? cascadeSteps<5, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<5, false>(lanes, previous, in, out, numSamples, last);
            break;
        case 6:
            even ? cascadeSteps<6, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<6, false>(lanes, previous, in, out, numSamples, last);
            break;
        case 7:
            even ? cascadeSteps<7, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<7, false>(lanes, previous, in, out, numSamples, last);
            break;
        default:
            even ? cascadeSteps<8, true>(lanes, previous, in, out, numSamples, last)
                 : cascadeSteps<8, false>(lanes, previous, in, out, numSamples, last);
            break;
    }

    // The histories must be back in the sections before the closing triangle, whose process calls
    // continue from them.
    for (int k = 0; k < K; ++k)
    {
        auto& f = *chain[k];
        f.x1 = lanes[S1][k];
        f.x2 = lanes[S2][k];
        f.y1 = lanes[T1][k];
        f.y2 = lanes[T2][k];
    }

    // Section k still owes samples numSamples - k .. numSamples - 1; tail[m] is sample numSamples - last + m.
    double tail[maxVectorSections];
    for (int k = 1; k < K; ++k)
    {
        // Sample numSamples - k left section k - 1 in the last full step, so it comes from
        // previous; the later ones are already in tail. With K = 4, section 1 processes tail[2],
        // section 2 tail[1] and tail[2], and section 3 all three.
        tail[last - k] = previous[k - 1];
        chain[k]->process(tail + last - k, tail + last - k, k);
    }

    // The full steps wrote the first numSamples - last outputs, so these complete the block.
    std::copy_n(tail, last, out + numSamples - last);

    // A passing section keeps the last two samples that went through it: the newest inputs of the next section
    // that filters, or the last outputs.
    for (int k = numSections - 1, next = -1; k >= 0; --k)
    {
        auto& f = sections[k];

        if (!passes(f))
        {
            // Walking backwards makes next the nearest filtering section downstream. With section
            // 1 passing between sections 0 and 2, it takes its history from the inputs of section
            // 2.
            next = k;
            continue;
        }

        f.x1 = f.y1 = next >= 0 ? sections[next].x1 : out[numSamples - 1];
        f.x2 = f.y2 = next >= 0 ? sections[next].x2 : out[numSamples - 2];
    }
#endif
}

template <typename Precision>
double VicanekFilter<Precision>::getMagnitudeAt(double w) const noexcept
{
    // z^-1 = e^-jw and z^-2 = e^-2jw.
    const double c1 = std::cos(w), s1 = -std::sin(w);
    // Double-angle formulas give cos 2w and -sin 2w without further trigonometric calls.
    const double c2 = c1 * c1 - s1 * s1, s2 = 2.0 * c1 * s1;
    const double numRe = b0 + b1 * c1 + b2 * c2, numIm = b1 * s1 + b2 * s2;
    const double denRe = 1.0 + a1 * c1 + a2 * c2, denIm = a1 * s1 + a2 * s2;
    const double den = denRe * denRe + denIm * denIm;
    // Written as a negated comparison so that NaN takes this branch as well as a zero denominator,
    // where a pole lies on the unit circle.
    if (!(den > 0.0))
        return std::numeric_limits<double>::infinity();
    const double hRe = (numRe * denRe + numIm * denIm) / den, hIm = (numIm * denRe - numRe * denIm) / den;
    const double dry = double(1.0f - mix), wet = double(mix);
    // The mix is applied to the complex response, not to its magnitude, because dry and wet
    // signals partly cancel when their phases differ.
    return std::hypot(dry + wet * hRe, wet * hIm);
}

template <typename Precision>
double VicanekFilter<Precision>::getPeakMagnitude(const VicanekFilter* const* sections, int numSections) noexcept
{
    if (numSections <= 0)
        return 1.0;
    // One rate serves the whole cascade, so the sections are expected to share the sample rate of
    // the first. It only places the grid, since getMagnitudeAt works in radians per sample.
    const double rate = double(sections[0]->getSampleRate());
    if (!(rate > 0.0))
        return 1.0;
    const auto cascadeAt = [&](double w) {
        double m = 1.0;
        for (int i = 0; i < numSections; ++i)
            m *= sections[i]->getMagnitudeAt(w);
        return m;
    };

    constexpr double pi = std::numbers::pi;
    // DC and Nyquist are evaluated apart because the logarithmic grid starts at 1 Hz and stops
    // short of half the sample rate.
    double peak = std::max(cascadeAt(0.0), cascadeAt(pi));
    const double octaves = std::log2(0.5 * rate);
    // Takes 32 points per octave; at 48000 Hz that is about 14.55 octaves, or 466 points. The step
    // 1/32 is exact in binary, so octave gathers no rounding error.
    for (double octave = 0.0; octave < octaves; octave += 1.0 / 32.0)
        peak = std::max(peak, cascadeAt(2.0 * pi * std::exp2(octave) / rate));

    // Complex poles r e^(+-j theta): a1 = -2 r cos(theta), a2 = r^2.
    for (int i = 0; i < numSections; ++i)
    {
        const double a1i = sections[i]->getA1(), a2i = sections[i]->getA2();
        // One-pole sections have a2 = 0 and are skipped, which also keeps the division below from
        // a zero square root.
        if (!(a2i > 0.0))
            continue;
        // For a1 = -1.6 and a2 = 0.81 the radius is 0.9 and the cosine about 0.889, so theta is
        // about 0.476. Values outside -1 to 1 mean real poles, which have no angle to search
        // around.
        const double cosine = -a1i / (2.0 * std::sqrt(a2i));
        if (!(cosine > -1.0 && cosine < 1.0))
            continue;
        const double theta = std::acos(cosine);
        // A narrow resonance can fall between the points of the coarse grid, so a quarter octave
        // on each side of the pole angle is searched in steps of 1/256 octave. The result is still
        // the largest sampled value, not an exact maximum.
        for (int k = -64; k <= 64; ++k)
            peak = std::max(peak, cascadeAt(std::min(pi, theta * std::exp2(double(k) / 256.0))));
    }
    return peak;
}

// In these definitions Precision affects only the cookbook shelf design; both instantiations run
// the recursion in double.
template class VicanekFilter<double>;
template class VicanekFilter<float>;

} // namespace Ferrox
