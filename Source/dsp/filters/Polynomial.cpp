/*
 * Allocates, copies and multiplies coefficient arrays; copies go through the degree constructor,
 * which leaves a null array and degree -1 for a degree it refuses, the same empty state multiply
 * returns when it forms no product.
 */
#include "dsp/filters/Polynomial.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Ferrox
{

template <typename T>
Polynomial<T>::Polynomial(int newDegree)
{
    if (newDegree >= 0 && newDegree < std::numeric_limits<int>::max())
    {
        coefficients = std::make_unique<T[]>(static_cast<std::size_t>(newDegree) + 1);
        degree = newDegree;
    }
}

template <typename T>
Polynomial<T>::Polynomial(const T* source, int newDegree)
    : Polynomial(newDegree)
{
    if (coefficients != nullptr)
        std::copy_n(source, degree + 1, coefficients.get());
}

template <typename T>
Polynomial<T>::Polynomial(const Polynomial& other)
    : Polynomial(other.coefficients.get(), other.degree)
{
}

template <typename T>
Polynomial<T>& Polynomial<T>::operator=(const Polynomial& other)
{
    // The copy is finished before the move replaces the old array, so a failed allocation leaves
    // this object unchanged.
    if (this != &other)
        *this = Polynomial(other);

    return *this;
}

template <typename T>
Polynomial<T> Polynomial<T>::multiply(const Polynomial& p, const Polynomial& q)
{
    // Summed in 64 bits, since two int degrees can overflow an int.
    const auto productDegree = static_cast<std::int64_t>(p.degree) + q.degree;

    if (p.isEmpty() || q.isEmpty() || productDegree >= std::numeric_limits<int>::max())
        return Polynomial(-1);

    Polynomial result(static_cast<int>(productDegree));

    // The sums build on a zeroed array: for (1 + 2x)(3 + x), power 1 collects 1 * 1 + 3 * 2 = 7.
    for (int i = 0; i <= p.degree; ++i)
        for (int j = 0; j <= q.degree; ++j)
            result[i + j] += q[j] * p[i];

    return result;
}

template <typename T>
const Polynomial<T>& Polynomial<T>::one()
{
    static const Polynomial constant = []
    {
        Polynomial p(0);
        p[0] = T(1);
        return p;
    }();

    return constant;
}

template class Polynomial<double>;

} // namespace Ferrox
