#pragma once

// Private to the tensor library: the single-precision matrix product of the CPU kernels.

/**
    Column-major C = alpha * op(A) * op(B) + beta * C through BLIS's cblas_sgemm (op: transpose
    when the flag is set). M x N result, inner dimension K, leading dimensions in floats.

    The kernels call it from several graph workers at once and split the work themselves, so BLIS
    is kept at one internal thread per call: the first call sets BLIS's process-wide thread count
    to 1, which overrides BLIS_NUM_THREADS and OMP_NUM_THREADS. @worker
*/
void ggml_blas_sgemm(bool transA, bool transB, int M, int N, int K, float alpha, const float* A, int lda,
                     const float* B, int ldb, float beta, float* C, int ldc);
