#pragma once

#include "circuit_pedal/SeededRandom.h"

#include <array>
#include <complex>

namespace FerroxLib
{

/** A real polynomial of fixed storage: N + 1 coefficients, c[k] multiplying x^k, zero when built. A plain
    value: copying it copies the coefficients. */
template <typename T, int N>
struct FixedOrderPolynomial
{
    static_assert(N >= 0);
    static constexpr int order = N;

    /** The highest index k >= 1 whose coefficient is not zero (NaN counts as not zero), else 0. */
    [[nodiscard]] int getDegree() const noexcept
    {
        for (int k = N; k >= 1; --k)
            if (!(c[std::size_t(k)] == T(0)))
                return k;
        return 0;
    }

    /** The coefficient of the degree (c[0] for degree 0). */
    [[nodiscard]] T getLeadingCoefficient() const noexcept { return c[std::size_t(getDegree())]; }

    std::array<T, N + 1> c {};
};

/** Largest degree findPolynomialRoots() is used with; computePolynomialRoots() accepts no more. */
inline constexpr int maximumRootFinderDegree = 6;

/** All roots, real and complex, of the real polynomial c[0] + c[1] x + ... + c[N] x^N.

    Zero leading coefficients lower the degree m. Roots at zero (vanishing low-order coefficients) come first;
    then roots are found one by one by Laguerre's iteration (started at 0, with a tolerance that grows by
    sqrt 2 per step, restarts at random real points from `random`, and a budget of 1000 N steps for the whole
    call) and divided out of the coefficient array in place; the last one or two come in closed form. A real
    root found by iteration has an imaginary part of exactly 0; complex roots come as adjacent conjugate pairs,
    the root as found first. c[m] is never changed.

    Returns m, the number of roots written, or -1 when the budget runs out (the roots found so far stay written;
    the coefficient array is then partly divided). The array is working storage whenever three or more roots
    need the iteration: callers that still need the polynomial pass a copy. No allocation. @realtime */
int findPolynomialRoots(double* c, std::complex<double>* roots, int N, SeededRandom& random) noexcept;

/** The n roots of c[0..n] (n <= maximumRootFinderDegree) into roots[0..n-1], with c left untouched: zero leading
    coefficients lower the degree, and the entries beyond the roots found are 0 + 0i. Returns what
    findPolynomialRoots() returned (0 for n < 1 or n above the limit, which write nothing). Works on a local copy
    and its own generator, so it allocates nothing and repeats exactly. @realtime */
int computePolynomialRoots(const double* c, int n, std::complex<double>* roots) noexcept;

} // namespace FerroxLib
