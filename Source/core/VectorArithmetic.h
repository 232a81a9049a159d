#pragma once

#include <cstddef>

namespace Ferrox
{

/** @realtime out[i] = a[i] + b[i] for i in [0, count); out may be a or b. */
void addVectors(float* out, const float* a, const float* b, std::size_t count) noexcept;

/** @realtime out[i] = a[i] + b[i] for i in [0, count); out may be a or b. */
void addVectors(double* out, const double* a, const double* b, std::size_t count) noexcept;

} // namespace Ferrox
