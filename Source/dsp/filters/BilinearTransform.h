#pragma once

#include <array>

namespace Ferrox
{

/** Largest filter order the bilinear design and the fixed-order filters support. */
inline constexpr int maximumFilterOrder = 8;

/** Designs the digital transfer function of an analog one by the bilinear transform
    s = c (1 - z^-1) / (1 + z^-1) with c = 2 fs, without frequency prewarping.

    A and B hold the analog denominator and numerator in ascending powers of s, a and b receive the digital
    denominator and numerator in ascending powers of z^-1; each array has N + 1 entries. a[0] is 1 to within
    one rounding. Top coefficients that are zero in both A and B lower the effective order, so they add no
    (1 + z^-1) factor and the result equals the lower-order design padded with zeros.

    Nothing is validated: an analog denominator that is zero at s = c gives infinite or NaN coefficients.
    No allocation, O(N^2); called once per parameter step on the audio thread. @realtime */
template <int N>
void bilinearTransform(float sampleRate, const double* A, const double* B, double* a, double* b) noexcept
{
    static_assert(N >= 1 && N <= maximumFilterOrder);

    const double c = 2.0 * static_cast<double>(sampleRate);

    int order = N;
    while (order > 0 && A[order] == 0.0 && B[order] == 0.0)
        --order;

    // D(x) = sum_j coef_j c^j (x - 1)^j (x + 1)^(order - j), built by multiplying the partial sum by (1 + x)
    // and adding the next term, with T(x) = c^j (x - 1)^j kept alongside.
    std::array<double, N + 1> t {};
    std::array<double, N + 1> dA {};
    std::array<double, N + 1> dB {};
    t[0] = 1.0;
    dA[0] = A[0];
    dB[0] = B[0];

    for (int j = 1; j <= order; ++j)
    {
        t[j] = c * t[j - 1];
        dA[j] = dA[j - 1] + t[j] * A[j];
        dB[j] = dB[j - 1] + t[j] * B[j];

        for (int k = j - 1; k >= 1; --k)
        {
            t[k] = c * (t[k - 1] - t[k]);
            dA[k] = dA[k - 1] + dA[k] + t[k] * A[j];
            dB[k] = dB[k - 1] + dB[k] + t[k] * B[j];
        }

        t[0] = -c * t[0];
        dA[0] = dA[0] + t[0] * A[j];
        dB[0] = dB[0] + t[0] * B[j];
    }

    // The coefficient of x^(order - k) is the coefficient of z^-k.
    for (int lo = 0, hi = order; lo < hi; ++lo, --hi)
    {
        std::swap(dA[lo], dA[hi]);
        std::swap(dB[lo], dB[hi]);
    }

    // Normalise by a multiplication with the reciprocal (not a division), like every design of the family.
    const double r = 1.0 / dA[0];

    for (int k = 0; k <= N; ++k)
    {
        a[k] = k <= order ? dA[k] * r : 0.0;
        b[k] = k <= order ? dB[k] * r : 0.0;
    }
}

/** The bilinear design for an order known only at run time (1 .. maximumFilterOrder); other orders leave a
    and b untouched. @realtime */
void bilinearTransform(float sampleRate, const double* A, const double* B, double* a, double* b, int order) noexcept;

} // namespace Ferrox
