#include "circuit_pedal/PolynomialRoots.h"

#include <cmath>

namespace FerroxLib
{
namespace
{
using Complex = std::complex<double>;

// 1e-6 times 2^-24: the acceptance tolerance a search starts from.
constexpr double initialTolerance = 5.960464477539062e-14;
// The tolerance grows by this per step (single-precision sqrt 2).
constexpr double toleranceGrowth = 1.4142135;
constexpr int stepsBeforeRestart = 1000;

double squaredMagnitude(Complex z) noexcept
{
    return z.real() * z.real() + z.imag() * z.imag();
}

// The principal square root, written out so that the sign of the imaginary part follows Im A exactly.
Complex principalRoot(Complex A) noexcept
{
    const double modulus = std::abs(A);
    const double re = std::sqrt((modulus + A.real()) * 0.5);
    const double im = std::sqrt((modulus - A.real()) * 0.5);
    return { re, std::signbit(A.imag()) ? -im : im };
}

// One root of the active polynomial c[low..high] (c[low] the constant term), or false when the budget is spent.
bool laguerre(const double* c, int low, int high, int& budget, SeededRandom& random, Complex& root,
              double& tolerance) noexcept
{
    const double n = double(high - low);
    const double bound = 1.0 + std::abs(c[low]) / std::abs(c[high]);

    Complex x = 0.0;
    tolerance = initialTolerance;
    int steps = 0;

    const auto restart = [&]
    {
        x = Complex(random.nextSymmetric(), 0.0);
        tolerance = initialTolerance;
        steps = 0;
    };

    for (;;)
    {
        // Horner: P, P' and P''/2 at x, and P at x nudged by the tolerance along the real axis.
        const Complex nudged((1.0 + tolerance) * x.real(), x.imag());
        Complex p = c[high], dp = 0.0, halfDdp = 0.0, pNudged = c[high];

        for (int j = high - 1; j >= low; --j)
        {
            halfDdp = halfDdp * x + dp;
            dp = dp * x + p;
            p = p * x + c[j];
            pNudged = pNudged * nudged + c[j];
        }

        // Converged when P(x) is no larger than the change a relative nudge of x makes.
        if (squaredMagnitude(p) <= squaredMagnitude(pNudged - p))
        {
            root = x;
            return true;
        }

        if (budget < 1)
            return false;

        if (steps >= stepsBeforeRestart)
        {
            restart();
            continue;
        }

        const Complex A = (n - 1.0) * ((n - 1.0) * dp * dp - n * p * (2.0 * halfDdp));
        Complex S = principalRoot(A);

        if ((std::conj(dp) * S).real() < 0.0)
            S = -S;

        const Complex denominator = dp + S;

        if (squaredMagnitude(denominator) <= 0.0)
        {
            restart();
        }
        else
        {
            x -= n * p / denominator;
            tolerance *= toleranceGrowth;

            if (squaredMagnitude(x) > 4.0 * bound * bound)
                restart();
            else
                ++steps;
        }

        --budget;
    }
}
} // namespace

int findPolynomialRoots(double* c, Complex* roots, int N, SeededRandom& random) noexcept
{
    int m = N;
    while (m >= 1 && c[m] == 0.0)
        --m;

    if (m <= 0)
        return 0;

    int written = 0;
    int low = 0;

    while (low < m && c[low] == 0.0)
    {
        roots[written++] = 0.0;
        ++low;
    }

    int budget = 1000 * N;

    while (m - low >= 3)
    {
        Complex x;
        double tolerance = initialTolerance;

        if (!laguerre(c, low, m, budget, random, x, tolerance))
            return -1;

        const double xr = x.real(), xi = x.imag();

        if (xi * xi <= tolerance * std::sqrt(tolerance) * xr * xr)
        {
            roots[written++] = Complex(xr, 0.0);

            // Divide by (x - xr) from the top: the quotient is c[low + 1 .. m].
            for (int j = m - 1; j >= low; --j)
                c[j] += xr * c[j + 1];

            low += 1;
        }
        else
        {
            roots[written++] = Complex(xr, xi);
            roots[written++] = Complex(xr, -xi);

            // Divide by x^2 - 2 xr x + |x|^2 from the top: the quotient is c[low + 2 .. m].
            const double modulusSquared = xr * xr + xi * xi;
            for (int j = m - 1; j >= low; --j)
                c[j] += 2.0 * xr * c[j + 1] - (j + 2 <= m ? modulusSquared * c[j + 2] : 0.0);

            low += 2;
        }
    }

    const double a = c[m];

    if (m - low == 1)
    {
        roots[written++] = Complex(-c[low] / a, 0.0);
    }
    else if (m - low == 2)
    {
        const double b = c[m - 1];
        const double D = b * b - 4.0 * a * c[low];
        const double v = -0.5 / a;

        if (D < 0.0)
        {
            const double s = std::sqrt(-D);
            roots[written++] = Complex(b * v, v * s);
            roots[written++] = Complex(b * v, -v * s);
        }
        else
        {
            const double s = std::sqrt(D);
            roots[written++] = Complex((b - s) * v, 0.0);
            roots[written++] = Complex((b + s) * v, 0.0);
        }
    }

    return m;
}

int computePolynomialRoots(const double* c, int n, Complex* roots) noexcept
{
    if (n < 1 || n > maximumRootFinderDegree)
        return 0;

    std::array<double, maximumRootFinderDegree + 1> scratch {};
    for (int k = 0; k <= n; ++k)
        scratch[std::size_t(k)] = c[k];

    for (int k = 0; k < n; ++k)
        roots[k] = 0.0;

    int m = n;
    while (m >= 1 && scratch[std::size_t(m)] == 0.0)
        --m;

    SeededRandom random;
    return findPolynomialRoots(scratch.data(), roots, m, random);
}

} // namespace FerroxLib
