#pragma once

namespace Ferrox
{

/** Ordering of the elements of an Array for Array::quickSort.

    Implementations are process-wide objects that containers borrow and never own.
*/
template <typename T>
class AbstractComparator
{
public:
    virtual ~AbstractComparator() = default;

    /** Negative when a sorts before b, positive when after, 0 when they are equivalent. */
    [[nodiscard]] virtual int compare(const T& a, const T& b) const = 0;

    /** True when the two elements are equivalent for this ordering. */
    [[nodiscard]] virtual bool equals(const T& a, const T& b) const { return compare(a, b) == 0; }
};

} // namespace Ferrox
