/*
 * Passes a column-major float matrix product on to BLIS, after a one-time step that limits the
 * library to one internal thread.
 */
#include "neural_tracer/training/ggml/GgmlBlas.h"

#include <blis.h>
#include <cblas.h>

#include <mutex>

namespace
{
void keepBlisSingleThreaded()
{
    // Callers that arrive during the first call wait here until the limit is set.
    static std::once_flag once;
    std::call_once(once, [] { bli_thread_set_num_threads(1); });
}
} // namespace

void ggml_blas_sgemm(bool transA, bool transB, int M, int N, int K, float alpha, const float* A, int lda,
                     const float* B, int ldb, float beta, float* C, int ldc)
{
    keepBlisSingleThreaded();
    cblas_sgemm(CblasColMajor, transA ? CblasTrans : CblasNoTrans, transB ? CblasTrans : CblasNoTrans, M, N, K, alpha,
                A, lda, B, ldb, beta, C, ldc);
}
