#pragma once

namespace Ferrox::tdfiiAvx2
{
// The transposed direct form II recursion of TDFII::processBlock with the state update four lanes wide, compiled
// for AVX2 and reached only after a processor check. Every lane does the scalar update's operations in its order
// (no fused multiply-adds), so both forms give the same bits.

/** True when this build has the four-wide form and the processor runs it. */
[[nodiscard]] bool usable() noexcept;

/** TDFII::processBlock of order N (3 .. 8) on double samples: state holds the N state values, a and b the
    N + 1 coefficients each (a[0] unused); in and out may be the same buffer. */
template <int N>
void processBlock(double* state, const double* in, double* out, int numSamples, const double* a,
                  const double* b) noexcept;

extern template void processBlock<3>(double*, const double*, double*, int, const double*, const double*) noexcept;
extern template void processBlock<4>(double*, const double*, double*, int, const double*, const double*) noexcept;
extern template void processBlock<5>(double*, const double*, double*, int, const double*, const double*) noexcept;
extern template void processBlock<6>(double*, const double*, double*, int, const double*, const double*) noexcept;
extern template void processBlock<7>(double*, const double*, double*, int, const double*, const double*) noexcept;
extern template void processBlock<8>(double*, const double*, double*, int, const double*, const double*) noexcept;
} // namespace Ferrox::tdfiiAvx2
