#pragma once

#include "circuit_pedal/PolynomialRoots.h"

#include <array>
#include <complex>

namespace FerroxLib
{

/** The steps that split B(s) / A(s), given by its roots, into first- and second-order analog sections. Roots
    are as findPolynomialRoots() gives them: real roots have an imaginary part of exactly 0 and conjugate pairs
    sit next to each other. At most maximumSections roots of each kind. All functions are pure and allocate
    nothing. @realtime */
namespace Factorisation
{
inline constexpr int maximumSections = 6;

using Complex = std::complex<double>;
using Roots = std::array<Complex, maximumSections>;
/** Entry j: the index of the pole paired with zero j, -1 for none. */
using ZeroToPole = std::array<int, maximumSections>;
using SectionPolynomial = FixedOrderPolynomial<double, 2>;
using SectionPolynomials = std::array<SectionPolynomial, maximumSections>;

/** Real when the imaginary part is exactly 0. */
[[nodiscard]] inline bool isReal(Complex root) noexcept
{
    return root.imag() == 0.0;
}

/** sqrt(re^2 + im^2). */
[[nodiscard]] double modulus(Complex root) noexcept;

/** Bubble sort of roots[0..count-1] by modulus, ascending (order 0) or descending (order 1), exchanging only
    strictly misordered neighbours, so equal moduli (a conjugate pair) keep their order. Other orders leave
    the roots as they are. */
void sortRoots(Complex* roots, int count, int order) noexcept;

/** Pairs each zero, in index order, with the first free pole: real with real; a real zero facing a complex pair
    takes the pair together with the next free real zero; a complex pair facing a real pole takes it and the next
    free real pole, else the next free complex pair. Zeros left over then take the free poles in order. Unpaired
    zeros get -1. */
void pairRootsInOrder(const Roots& zeros, const Roots& poles, int nZ, int nP, ZeroToPole& zeroToPole) noexcept;

/** Pairs each zero with the first pole of matching shape (real with real, a complex pair with two real or two
    complex poles, two real zeros with a complex pair), then hands the free poles to the zeros left over. */
void pairRootsByShape(const Roots& zeros, const Roots& poles, int nZ, int nP, ZeroToPole& zeroToPole) noexcept;

/** Groups the roots into sections, one per pole or conjugate pole pair not yet taken, in pole order (the
    cascade order): each denominator monic of degree 1 or 2 and each numerator of at most its degree. Zeros that
    no pole took are left out; so is a complex zero whose conjugate has no usable real pole. Returns the count. */
int buildSectionPolynomials(SectionPolynomials& numerators, SectionPolynomials& denominators, const Roots& zeros,
                            const Roots& poles, int nZ, int nP, const ZeroToPole& zeroToPole) noexcept;

/** The count buildSectionPolynomials() would return. */
[[nodiscard]] int countSections(const Roots& zeros, const Roots& poles, int nZ, int nP,
                                const ZeroToPole& zeroToPole) noexcept;
} // namespace Factorisation

} // namespace FerroxLib
