// The eight-float kernels with fused multiply-add. This file is compiled for AVX2 and FMA
// (and without contraction of separate multiplies and adds); the dispatcher calls it only
// on processors that have both.
#include "core/KernelSets.h"
#include "core/Sgemm.h"

#include <immintrin.h>

namespace Ferrox::kernels
{
namespace
{
#include "core/VectorAvx2.inl"

#include "core/KernelBodies.inl"

constexpr KernelSet avx2Kernels = makeKernelSet();
} // namespace

const KernelSet& getAvx2Kernels() noexcept
{
    return avx2Kernels;
}

} // namespace Ferrox::kernels
