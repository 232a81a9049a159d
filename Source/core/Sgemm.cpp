#include "core/Sgemm.h"

#include "core/SgemmKernels.h"

#include <juce_core/juce_core.h>

#include <cblas.h>
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace Ferrox
{

namespace sgemm_detail
{
namespace
{
// The baseline of every x86-64 processor: four floats, separate multiply and add.
struct SseVector
{
    static constexpr int width = 4;
    using type = __m128;
    static type zero() noexcept { return _mm_setzero_ps(); }
    static type load(const float* p) noexcept { return _mm_loadu_ps(p); }
    static void store(float* p, type v) noexcept { _mm_storeu_ps(p, v); }
    static type broadcast(float x) noexcept { return _mm_set1_ps(x); }
    static type mulAdd(type a, type b, type acc) noexcept { return _mm_add_ps(_mm_mul_ps(a, b), acc); }
    static type add(type a, type b) noexcept { return _mm_add_ps(a, b); }
    static type mul(type a, type b) noexcept { return _mm_mul_ps(a, b); }
};

#include "core/SgemmKernelBody.inl"

constexpr KernelSet sseKernels = GemmKernels<SseVector>::makeSet();

const KernelSet* chooseKernels() noexcept
{
    if (juce::SystemStats::hasAVX2() && juce::SystemStats::hasFMA3())
        if (const auto* avx2 = getAvx2Kernels())
            return avx2;
    return &sseKernels;
}

// Chosen while the program starts, before any audio thread runs; a product computed during
// static initialisation chooses for itself (every caller reaches the same choice, so the race is benign).
std::atomic<const KernelSet*> activeKernels { nullptr };
const bool kernelsChosen = (activeKernels.store(chooseKernels()), true);

const KernelSet& getActiveKernels() noexcept
{
    auto* kernels = activeKernels.load(std::memory_order_acquire);
    if (kernels == nullptr)
    {
        kernels = chooseKernels();
        activeKernels.store(kernels, std::memory_order_release);
    }
    return *kernels;
}

} // namespace

const KernelSet& getSseKernels() noexcept
{
    return sseKernels;
}

KernelFunction selectKernel(const KernelSet& set, int M, int K) noexcept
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
    return set.general;
}

} // namespace sgemm_detail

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
        const sgemm_detail::GemmArguments arguments { M, N, K, alpha, A, lda, B, ldb, beta, C, ldc, beta != 0.0f };
        sgemm_detail::selectKernel(sgemm_detail::getActiveKernels(), M, K)(arguments);
        return;
    }

    cblas_sgemm(CblasColMajor, plainA ? CblasNoTrans : CblasTrans, plainB ? CblasNoTrans : CblasTrans, M, N, K,
                alpha, A, lda, B, ldb, beta, C, ldc);
}

} // namespace Ferrox
