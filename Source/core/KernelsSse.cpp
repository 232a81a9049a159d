// The four-float kernels: the baseline of every x86-64 processor.
#include "core/KernelSets.h"
#include "core/Sgemm.h"

#include <emmintrin.h>

namespace Ferrox::kernels
{
namespace
{
#include "core/VectorSse.inl"

#include "core/KernelBodies.inl"

constexpr KernelSet sseKernels = makeKernelSet();
} // namespace

const KernelSet& getSseKernels() noexcept
{
    return sseKernels;
}

} // namespace Ferrox::kernels
