#include "core/Sgemm.h"

#include "core/KernelSets.h"

#include <juce_core/juce_core.h>

#include <cblas.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace Ferrox
{

namespace kernels
{
namespace
{
const KernelSet* chooseKernels() noexcept
{
    if (juce::SystemStats::hasAVX2() && juce::SystemStats::hasFMA3())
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

} // namespace kernels

void sgemm(MatrixOrder order, MatrixTranspose transA, MatrixTranspose transB, int M, int N, int K, float alpha,
           const float* A, int lda, const float* B, int ldb, float beta, float* C, int ldc) noexcept
{
    if (M <= 0 || N <= 0 || K < 0)
        return;

    // A row-major product is the column-major product of the transposes: C^T = op(B)^T op(A)^T.
    if (order == MatrixOrder::rowMajor)
    {
        std::swap(M, N);
        std::swap(A, B);
        std::swap(lda, ldb);
        std::swap(transA, transB);
    }

    const bool plainA = transA == MatrixTranspose::none;
    const bool plainB = transB == MatrixTranspose::none;
    if (lda < std::max(1, plainA ? M : K) || ldb < std::max(1, plainB ? K : N) || ldc < std::max(1, M))
    {
        jassertfalse;
        return;
    }

    if (plainA && plainB && M <= sgemmKernelMaxSize && K <= sgemmKernelMaxSize)
    {
        const kernels::GemmArguments arguments { M, N, K, alpha, A, lda, B, ldb, beta, C, ldc, beta != 0.0f };
        kernels::selectGemm(kernels::getActiveKernels(), M, K)(arguments);
        return;
    }

    cblas_sgemm(CblasColMajor, plainA ? CblasNoTrans : CblasTrans, plainB ? CblasNoTrans : CblasTrans, M, N, K,
                alpha, A, lda, B, ldb, beta, C, ldc);
}

} // namespace Ferrox
