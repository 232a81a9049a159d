#pragma once

// Internal to the sgemm implementation: the column-major, untransposed kernels.

namespace Ferrox::sgemm_detail
{

/** C (M x N, ldc) = alpha * A (M x K, lda) * B (K x N, ldb) [+ beta * C when accumulate]. */
struct GemmArguments
{
    int M, N, K;
    float alpha;
    const float* A;
    int lda;
    const float* B;
    int ldb;
    float beta;
    float* C;
    int ldc;
    bool accumulate;
};

using KernelFunction = void (*)(const GemmArguments&) noexcept;

/** The kernels of one instruction set: one per fixed shape (M x K) and the general one. */
struct KernelSet
{
    KernelFunction m16k16, m8k16, m8k8, m16k1, m8k1, m1k8, general;
};

const KernelSet& getSseKernels() noexcept;

/** The kernel of a set for an M x K matrix A: a fixed one when there is one, else the general one. */
KernelFunction selectKernel(const KernelSet& set, int M, int K) noexcept;
const KernelSet* getAvx2Kernels() noexcept; // null when not compiled in

} // namespace Ferrox::sgemm_detail
