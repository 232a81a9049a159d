/*
 * Turns the roots of a transfer function into cascaded analog sections in two steps: a pairing
 * function fills a map from zero index to pole index, then buildSectionPolynomials() walks the
 * poles and multiplies the roots out. The map holds indexes, so any sorting must come before the
 * pairing, and the same root arrays must go to both steps. Real roots need an imaginary part of
 * exactly 0 and conjugates must be neighbours, since both steps test for these. Roots carry no
 * gain, so the ratio of the leading coefficients of B and A does not appear in the sections.
 */
#include "circuit_pedal/TransferFunctionFactorisation.h"

#include <cmath>
#include <utility>

namespace FerroxLib::Factorisation
{
namespace
{
using Marks = std::array<bool, maximumSections>;

// (s - r) for a real root.
SectionPolynomial polynomialOf(Complex r) noexcept
{
    // Coefficients ascend: a root at -3 gives { 3, 1, 0 }, which is s + 3.
    return { { -r.real(), 1.0, 0.0 } };
}

// The real part of (s - r1)(s - r2).
SectionPolynomial polynomialOf(Complex r1, Complex r2) noexcept
{
    // One formula serves two real roots and a conjugate pair: -1 and -3 give s^2 + 4s + 3, while
    // -1 +/- 2i give 1 - (2)(-2) = 5, so s^2 + 2s + 5.
    return { { r1.real() * r2.real() - r1.imag() * r2.imag(), -(r1.real() + r2.real()), 1.0 } };
}

constexpr SectionPolynomial one { { 1.0, 0.0, 0.0 } };

// Updates the map and both mark arrays together so that they agree. It checks nothing: the caller
// must have found both indexes free.
void pair(ZeroToPole& zeroToPole, Marks& zeroUsed, Marks& poleUsed, int zero, int pole) noexcept
{
    zeroToPole[std::size_t(zero)] = pole;
    zeroUsed[std::size_t(zero)] = true;
    poleUsed[std::size_t(pole)] = true;
}

// Every zero still unpaired takes the first free pole, whatever the shapes.
void pairLeftovers(int nZ, int nP, ZeroToPole& zeroToPole, Marks& zeroUsed, Marks& poleUsed) noexcept
{
    if (nP <= 0)
        return;

    // May split a conjugate pair or put a complex zero on a real pole; buildSectionPolynomials()
    // sorts that out. With more zeros than poles, the surplus stays at -1.
    for (int j = 0; j < nZ; ++j)
    {
        if (zeroUsed[std::size_t(j)])
            continue;

        for (int p = 0; p < nP; ++p)
            if (!poleUsed[std::size_t(p)])
            {
                pair(zeroToPole, zeroUsed, poleUsed, j, p);
                break;
            }
    }
}

int firstFree(const Marks& used, int count, int from = 0) noexcept
{
    for (int i = from; i < count; ++i)
        if (!used[std::size_t(i)])
            return i;
    return -1;
}

// The index in except is a root the caller is about to use but has not marked yet.
int firstFreeReal(const Roots& roots, const Marks& used, int count, int except) noexcept
{
    for (int i = 0; i < count; ++i)
        if (i != except && !used[std::size_t(i)] && isReal(roots[std::size_t(i)]))
            return i;
    return -1;
}

// The first free complex root whose partner (the next root) is also free.
int firstFreeComplexPair(const Roots& roots, const Marks& used, int count) noexcept
{
    for (int i = 0; i + 1 < count; ++i)
        if (!used[std::size_t(i)] && !used[std::size_t(i + 1)] && !isReal(roots[std::size_t(i)]))
            return i;
    return -1;
}

// Reads the map backwards. The marks let a pole go to one zero at most, so the first match is the
// only one.
int zeroOfPole(const ZeroToPole& zeroToPole, int nZ, int pole) noexcept
{
    for (int j = 0; j < nZ; ++j)
        if (zeroToPole[std::size_t(j)] == pole)
            return j;
    return -1;
}
} // namespace

double modulus(Complex root) noexcept
{
    return std::sqrt(root.real() * root.real() + root.imag() * root.imag());
}

void sortRoots(Complex* roots, int count, int order) noexcept
{
    // Without this check any other order would fall into the descending comparison below.
    if (order != 0 && order != 1)
        return;

    // Passes repeat until one exchanges nothing: moduli 3, 1, 2 become 1, 2, 3 in the first
    // ascending pass and the second ends the loop. Exchanging equal moduli as well would never
    // end.
    for (bool exchanged = true; exchanged;)
    {
        exchanged = false;

        for (int i = 0; i + 1 < count; ++i)
        {
            const double first = modulus(roots[i]);
            const double second = modulus(roots[i + 1]);

            if (order == 0 ? first > second : second > first)
            {
                std::swap(roots[i], roots[i + 1]);
                exchanged = true;
            }
        }
    }
}

// Each zero looks only at the first free pole and adapts to its shape. If no partner completes the
// group, nothing is marked and the zero waits for pairLeftovers().
void pairRootsInOrder(const Roots& zeros, const Roots& poles, int nZ, int nP, ZeroToPole& zeroToPole) noexcept
{
    zeroToPole.fill(-1);
    Marks zeroUsed {}, poleUsed {};

    for (int j = 0; j < nZ; ++j)
    {
        if (zeroUsed[std::size_t(j)])
            continue;

        const int p = firstFree(poleUsed, nP);
        if (p < 0)
            continue;

        const bool zeroReal = isReal(zeros[std::size_t(j)]);
        const bool poleReal = isReal(poles[std::size_t(p)]);

        if (zeroReal && poleReal)
        {
            pair(zeroToPole, zeroUsed, poleUsed, j, p);
        }
        else if (zeroReal)
        {
            // Two real zeros share the pole pair.
            const int k = firstFreeReal(zeros, zeroUsed, nZ, j);
            if (k >= 0 && p + 1 < nP)
            {
                // Zeros -1 and -2 on poles -3 +/- 4i map to 0 and 1, which later gives (s^2 + 3s +
                // 2) / (s^2 + 6s + 25).
                pair(zeroToPole, zeroUsed, poleUsed, j, p);
                pair(zeroToPole, zeroUsed, poleUsed, k, p + 1);
            }
        }
        else if (j + 1 < nZ)
        {
            if (!poleReal)
            {
                if (p + 1 < nP)
                {
                    pair(zeroToPole, zeroUsed, poleUsed, j, p);
                    pair(zeroToPole, zeroUsed, poleUsed, j + 1, p + 1);
                }
            }
            else if (const int q = firstFreeReal(poles, poleUsed, nP, p); q >= 0)
            {
                // The two real poles need not be neighbours: zeros +/-2i with poles -1, -5 +/- i,
                // -3 map to 0 and 3.
                pair(zeroToPole, zeroUsed, poleUsed, j, p);
                pair(zeroToPole, zeroUsed, poleUsed, j + 1, q);
            }
            else if (const int r = firstFreeComplexPair(poles, poleUsed, nP); r >= 0)
            {
                pair(zeroToPole, zeroUsed, poleUsed, j, r);
                pair(zeroToPole, zeroUsed, poleUsed, j + 1, r + 1);
            }
        }
    }

    pairLeftovers(nZ, nP, zeroToPole, zeroUsed, poleUsed);
}

// Unlike pairRootsInOrder(), this searches past poles that do not fit. For zero -1 and poles -3
// +/- 4i, -2 it picks the real pole at index 2, where the other function ends up with index 0.
void pairRootsByShape(const Roots& zeros, const Roots& poles, int nZ, int nP, ZeroToPole& zeroToPole) noexcept
{
    zeroToPole.fill(-1);
    Marks zeroUsed {}, poleUsed {};

    for (int j = 0; j < nZ; ++j)
    {
        if (zeroUsed[std::size_t(j)])
            continue;

        const bool last = j == nZ - 1;

        if (isReal(zeros[std::size_t(j)]))
        {
            // Testing last first keeps the read of zeros[j + 1] inside the array when all six
            // entries are in use.
            const bool nextZeroFreeReal = !last && !zeroUsed[std::size_t(j + 1)] && isReal(zeros[std::size_t(j + 1)]);

            for (int k = 0; k < nP; ++k)
            {
                if (poleUsed[std::size_t(k)])
                    continue;

                if (isReal(poles[std::size_t(k)]))
                {
                    pair(zeroToPole, zeroUsed, poleUsed, j, k);
                    break;
                }

                if (nextZeroFreeReal && k + 1 < nP && !last)
                {
                    pair(zeroToPole, zeroUsed, poleUsed, j, k);
                    pair(zeroToPole, zeroUsed, poleUsed, j + 1, k + 1);
                    break;
                }
            }
        }
        else if (j + 1 < nZ)
        {
            for (int k = 0; k + 1 < nP; ++k)
            {
                if (poleUsed[std::size_t(k)] || poleUsed[std::size_t(k + 1)])
                    continue;

                // A real pole followed by half of a conjugate pair is refused, because taking both
                // would split that pair.
                const bool bothReal = isReal(poles[std::size_t(k)]) && isReal(poles[std::size_t(k + 1)]);
                const bool bothComplex = !isReal(poles[std::size_t(k)]) && !isReal(poles[std::size_t(k + 1)]);

                if (bothReal || bothComplex)
                {
                    pair(zeroToPole, zeroUsed, poleUsed, j, k);
                    pair(zeroToPole, zeroUsed, poleUsed, j + 1, k + 1);
                    break;
                }
            }
        }
    }

    pairLeftovers(nZ, nP, zeroToPole, zeroUsed, poleUsed);
}

int buildSectionPolynomials(SectionPolynomials& numerators, SectionPolynomials& denominators, const Roots& zeros,
                            const Roots& poles, int nZ, int nP, const ZeroToPole& zeroToPole) noexcept
{
    // A section can take a pole further along the list, so taken poles are marked rather than
    // skipped by a fixed step.
    Marks poleTaken {};
    int count = 0;

    for (int i = 0; i < nP && count < maximumSections; ++i)
    {
        if (poleTaken[std::size_t(i)])
            continue;

        const Complex pole = poles[std::size_t(i)];
        const bool pairedPole = !isReal(pole) && i + 1 < nP && !poleTaken[std::size_t(i + 1)];
        const int j = zeroOfPole(zeroToPole, nZ, i);
        auto& numerator = numerators[std::size_t(count)];
        auto& denominator = denominators[std::size_t(count)];

        if (pairedPole)
        {
            denominator = polynomialOf(pole, poles[std::size_t(i + 1)]);
            poleTaken[std::size_t(i)] = poleTaken[std::size_t(i + 1)] = true;

            // The numerator gets degree 0, 1 or 2 from the zeros found on the two poles, so it
            // never exceeds the denominator's degree.
            if (j < 0)
                numerator = one;
            else if (const int j2 = zeroOfPole(zeroToPole, nZ, i + 1); j2 >= 0)
                numerator = polynomialOf(zeros[std::size_t(j)], zeros[std::size_t(j2)]);
            else
                numerator = polynomialOf(zeros[std::size_t(j)]);
        }
        else
        {
            denominator = polynomialOf(pole);
            poleTaken[std::size_t(i)] = true;
            // Provisional for a complex zero: this form keeps only its real part, so the block
            // below replaces it.
            numerator = j < 0 ? one : polynomialOf(zeros[std::size_t(j)]);

            if (j >= 0 && !isReal(zeros[std::size_t(j)]))
            {
                // A complex zero on a real pole: its conjugate's pole completes a second-order section.
                const Complex zero = zeros[std::size_t(j)];
                int conjugate = -1;
                // Exact comparison works because findPolynomialRoots() writes both conjugates from
                // the same two values.
                for (int c = 0; c < nZ; ++c)
                    if (zeros[std::size_t(c)].real() == zero.real() && zeros[std::size_t(c)].imag() == -zero.imag())
                        conjugate = c;

                const int otherPole = conjugate >= 0 ? zeroToPole[std::size_t(conjugate)] : -1;

                // Zeros +/-2i with a single pole at -1 fail here, as the second zero has no pole,
                // and the section becomes 1 / (s + 1).
                if (otherPole >= 0 && otherPole < nP && otherPole != i && !poleTaken[std::size_t(otherPole)] &&
                    isReal(poles[std::size_t(otherPole)]))
                {
                    numerator = polynomialOf(zero, zeros[std::size_t(conjugate)]);
                    denominator = polynomialOf(pole, poles[std::size_t(otherPole)]);
                    // Without this mark the outer loop would reach the pole again and build a
                    // second section from it.
                    poleTaken[std::size_t(otherPole)] = true;
                }
                else
                {
                    // No second real pole for the pair: the pair cannot form a proper section and is left out.
                    numerator = one;
                }
            }
        }

        ++count;
    }

    return count;
}

// Runs the real build into local arrays and discards them, so the count follows the same grouping
// rules.
int countSections(const Roots& zeros, const Roots& poles, int nZ, int nP, const ZeroToPole& zeroToPole) noexcept
{
    SectionPolynomials numerators {}, denominators {};
    return buildSectionPolynomials(numerators, denominators, zeros, poles, nZ, nP, zeroToPole);
}

} // namespace FerroxLib::Factorisation
