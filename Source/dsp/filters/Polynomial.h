#pragma once

#include <memory>

namespace Ferrox
{

/** A real polynomial: degree + 1 coefficients in ascending powers. The polyphase half-band design expands
    its poles and zeros into such polynomials as a running product from one(). */
template <typename T>
class Polynomial
{
public:
    /** degree + 1 zero coefficients; a negative degree gives an empty polynomial with no coefficients. */
    explicit Polynomial(int degree);

    /** A copy of degree + 1 coefficients. */
    Polynomial(const T* coefficients, int degree);

    Polynomial(const Polynomial& other);
    Polynomial& operator=(const Polynomial& other);
    Polynomial(Polynomial&&) noexcept = default;
    Polynomial& operator=(Polynomial&&) noexcept = default;
    virtual ~Polynomial() = default;

    /** The product p q, of degree deg p + deg q. When that degree does not fit an int the result is empty. */
    [[nodiscard]] static Polynomial multiply(const Polynomial& p, const Polynomial& q);

    /** The shared constant 1 (degree 0), made on first use. @anyThread */
    [[nodiscard]] static const Polynomial& one();

    [[nodiscard]] int getDegree() const noexcept { return degree; }
    [[nodiscard]] bool isEmpty() const noexcept { return coefficients == nullptr; }
    [[nodiscard]] const T* getCoefficients() const noexcept { return coefficients.get(); }
    [[nodiscard]] T& operator[](int power) noexcept { return coefficients[static_cast<std::size_t>(power)]; }
    [[nodiscard]] T operator[](int power) const noexcept { return coefficients[static_cast<std::size_t>(power)]; }

private:
    std::unique_ptr<T[]> coefficients;
    int degree = -1;
};

extern template class Polynomial<double>;

} // namespace Ferrox
