#include "core/VectorArithmetic.h"

namespace Ferrox
{

namespace
{
template <typename T>
void addElements(T* out, const T* a, const T* b, std::size_t count) noexcept
{
    // The compiler vectorises this loop behind its own overlap test; an exact alias (out == a
    // or out == b) reads each element before writing it, so both paths give the same sums.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = a[i] + b[i];
}
} // namespace

void addVectors(float* out, const float* a, const float* b, std::size_t count) noexcept
{
    addElements(out, a, b, count);
}

void addVectors(double* out, const double* a, const double* b, std::size_t count) noexcept
{
    addElements(out, a, b, count);
}

} // namespace Ferrox
