#pragma once

#include "core/FerroxString.h"

#include <memory>

namespace Ferrox
{

/** The four coefficient arrays of an order-N transfer function (N + 1 entries each): analog denominator
    and numerator in ascending powers of s, digital denominator and numerator in ascending powers of z^-1.
    The structured filters of the effects keep their designs in it; its texts serve diagnostics. */
template <typename T>
class TFilterCoefficients
{
public:
    /** Zeroed arrays of order + 1 entries (an order below 0 counts as 0). */
    explicit TFilterCoefficients(int order);
    virtual ~TFilterCoefficients() = default;

    /** Sets every coefficient to zero. */
    virtual void clear() noexcept;

    /** The digital transfer function on four lines:
        @code

                            0.250000 + 0.250000*z^-1
        Digital Filter TF = ------------------------
                            1.000000 + 0.500000*z^-1
        @endcode
        (a zero coefficient prints as 0). */
    [[nodiscard]] virtual String toString() const;

    /** The analog transfer function in powers of s, with " Gain = " and gainText after the rule when the text
        is not empty. */
    [[nodiscard]] virtual String toAnalogString(const String& gainText) const;
    [[nodiscard]] virtual String toAnalogString() const;

    [[nodiscard]] int getOrder() const noexcept { return order; }
    [[nodiscard]] T* analogDenominator() noexcept { return arrays[0].get(); }
    [[nodiscard]] T* analogNumerator() noexcept { return arrays[1].get(); }
    [[nodiscard]] T* digitalDenominator() noexcept { return arrays[2].get(); }
    [[nodiscard]] T* digitalNumerator() noexcept { return arrays[3].get(); }
    [[nodiscard]] const T* analogDenominator() const noexcept { return arrays[0].get(); }
    [[nodiscard]] const T* analogNumerator() const noexcept { return arrays[1].get(); }
    [[nodiscard]] const T* digitalDenominator() const noexcept { return arrays[2].get(); }
    [[nodiscard]] const T* digitalNumerator() const noexcept { return arrays[3].get(); }

private:
    int order;
    std::unique_ptr<T[]> arrays[4];
};

extern template class TFilterCoefficients<double>;

} // namespace Ferrox
