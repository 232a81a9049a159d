#include "core/KernelSets.h"

#include "platform/CpuFeatures.h"

#include <atomic>

namespace Ferrox
{

namespace kernels
{
namespace
{
const KernelSet* chooseKernels() noexcept
{
    if (hasAvx2AndFma())
        return &getAvx2Kernels();
    return &getSseKernels();
}

// Chosen while the program starts, before any audio thread runs; a caller during static
// initialisation chooses for itself (every caller reaches the same choice, so the race is benign).
std::atomic<const KernelSet*> activeKernels { nullptr };
[[maybe_unused]] const bool kernelsChosen = (activeKernels.store(chooseKernels()), true);
} // namespace

const KernelSet& getActiveKernels() noexcept
{
    auto* set = activeKernels.load(std::memory_order_acquire);
    if (set == nullptr)
    {
        set = chooseKernels();
        activeKernels.store(set, std::memory_order_release);
    }
    return *set;
}

GemmFunction selectGemm(const KernelSet& set, int M, int K) noexcept
{
    if (M == 16 && K == 16)
        return set.m16k16;
    if (M == 8 && K == 16)
        return set.m8k16;
    if (M == 8 && K == 8)
        return set.m8k8;
    if (M == 16 && K == 1)
        return set.m16k1;
    if (M == 8 && K == 1)
        return set.m8k1;
    if (M == 1 && K == 8)
        return set.m1k8;
    return set.gemm;
}

ConvolutionFunction selectConvolution(const KernelSet& set, int channels) noexcept
{
    for (int i = 0; i < numFixedChannelCounts; ++i)
        if (fixedChannelCounts[i] == channels)
            return set.fixedConvolutions[i];
    return set.convolution;
}

ResidualFunction selectResidual(const KernelSet& set, int channels) noexcept
{
    for (int i = 0; i < numFixedChannelCounts; ++i)
        if (fixedChannelCounts[i] == channels)
            return set.fixedResiduals[i];
    return set.residual;
}

} // namespace kernels

} // namespace Ferrox
