#pragma once

namespace Ferrox
{

/** Storage order of a matrix, with the CBLAS codes. */
enum class MatrixOrder : int
{
    rowMajor = 101,
    columnMajor = 102
};

/** Whether an operand is used as stored or transposed, with the CBLAS codes. */
enum class MatrixTranspose : int
{
    none = 111,
    transposed = 112
};

/**
    Single-precision matrix product with the CBLAS calling convention:
    C = alpha * op(A) * op(B) + beta * C, op(A) being M x K and op(B) K x N.

    Products without transposition (after the row-major form is turned into its column-major
    mirror) run in hand-written kernels when A can be used as stored (alpha 1 and a multiple
    of 8 rows, or one contiguous row: every product of the neural model) or when M and K are
    at most 64. There are fixed-size kernels for the shapes of the common 16- and 8-channel
    networks (M x K = 16 x 16, 8 x 16, 8 x 8, 16 x 1, 8 x 1, 1 x 8) and a general one; they
    use AVX2 and FMA when the processor has them. These are @realtime: no allocation, no lock.
    Every other product goes to BLIS, which may allocate and lock.

    Each column of C is computed on its own, with the same arithmetic wherever it lies, so
    splitting N into several calls gives identical results. When beta is exactly 0, C is not
    read (NaNs in it do not propagate). Invalid leading dimensions are a programmer error:
    the call asserts and leaves C untouched.
*/
void sgemm(MatrixOrder order, MatrixTranspose transA, MatrixTranspose transB, int M, int N, int K, float alpha,
           const float* A, int lda, const float* B, int ldb, float beta, float* C, int ldc) noexcept;

/** The largest M and K that the hand-written kernels take when they must copy A. */
inline constexpr int sgemmKernelMaxSize = 64;

} // namespace Ferrox
