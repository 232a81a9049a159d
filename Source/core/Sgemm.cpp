#include "core/Sgemm.h"

#include "core/KernelSets.h"

#include <juce_core/juce_core.h>

#include <cblas.h>

#include <algorithm>
#include <utility>

namespace Ferrox
{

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

    // The kernels take A as it is when alpha is 1 and its rows are whole vectors (a multiple of
    // 8 rows, or a single contiguous row); otherwise they copy alpha * A, padded, to the stack,
    // which bounds M and K.
    const bool usableAsIs = alpha == 1.0f && (M % 8 == 0 || (M == 1 && lda == 1));
    const bool small = M <= sgemmKernelMaxSize && K <= sgemmKernelMaxSize;
    if (plainA && plainB && (usableAsIs || small))
    {
        const kernels::GemmArguments arguments { M, N, K, alpha, A, lda, B, ldb, beta, C, ldc, beta != 0.0f };
        kernels::selectGemm(kernels::getActiveKernels(), M, K)(arguments);
        return;
    }

    cblas_sgemm(CblasColMajor, plainA ? CblasNoTrans : CblasTrans, plainB ? CblasNoTrans : CblasTrans, M, N, K, alpha,
                A, lda, B, ldb, beta, C, ldc);
}

} // namespace Ferrox
