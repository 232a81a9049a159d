#pragma once

#include "neural_tracer/training/ggml/GgmlTypes.h"

// Private to the tensor library: the row primitives of the CPU kernels. Each takes the element
// count n first; an output may be the same array as an input; n = 0 leaves outputs untouched.
// Element-wise primitives run 32 values per step in 4-lane registers with a scalar tail, and
// their results are the exact single-precision element formulas. They keep no state and may run
// on any number of threads at once.

void ggml_vec_set_f32(int n, float* x, float v);
void ggml_vec_cpy_f32(int n, float* y, const float* x);
void ggml_vec_acc1_f32(int n, float* y, float v);
void ggml_vec_acc_f32(int n, float* y, const float* x);
void ggml_vec_add1_f32(int n, float* z, const float* x, float v);
void ggml_vec_add_f32(int n, float* z, const float* x, const float* y);
void ggml_vec_sub_f32(int n, float* z, const float* x, const float* y);
void ggml_vec_mul_f32(int n, float* z, const float* x, const float* y);
void ggml_vec_div_f32(int n, float* z, const float* x, const float* y);
void ggml_vec_scale_f32(int n, float* y, float v);
/** y[i] = y[i] + x[i] * v: a rounded product, then a rounded sum (no fused multiply-add). */
void ggml_vec_mad_f32(int n, float* y, const float* x, float v);

/** s = the sum of x, accumulated in double precision in index order, stored as float. */
void ggml_vec_sum_f32(int n, float* s, const float* x);

/** s = the sum of x in single precision, in the blocking and fixed order of ggml_vec_dot_f32. */
void ggml_vec_sum_blocked_f32(int n, float* s, const float* x);

/**
    y = tanh(x). The first n - n % 32 values use a rational approximation on |x| clamped to
    7.753905296325684; the last n % 32 values use the C library's tanhf, so a row of fewer than
    32 values is exactly tanhf.
*/
void ggml_vec_tanh_f32(int n, float* y, const float* x);

/**
    Elements first .. last - 1 of ggml_vec_tanh_f32 (n, y, x), bit for bit: the rational
    approximation below n - n % 32, tanhf from there. Lets a kernel that shares one block among
    threads in pieces give the block's whole-call result. 0 <= first <= last <= n.
*/
void ggml_vec_tanh_part_f32(int n, int first, int last, float* y, const float* x);

/** GELU, quick GELU and SiLU through the half tables: the function at the half nearest x, as a half. */
void ggml_vec_gelu_f32(int n, float* y, const float* x);
void ggml_vec_gelu_quick_f32(int n, float* y, const float* x);
void ggml_vec_silu_f32(int n, float* y, const float* x);

/**
    Single-precision dot product in a fixed order: blocks of 32 into eight 4-lane partial sums
    (partial k takes elements 4k .. 4k + 3 of each block), reduced k += k + 4, k += k + 2, 0 += 1,
    lanes summed (0 + 1) + (2 + 3); then the remaining products one by one in single precision.
*/
void ggml_vec_dot_f32(int n, float* s, const float* x, const float* y);

/**
    Half-precision dot product: the blocking and reduction of ggml_vec_dot_f32 on the converted
    values, then the remaining products (each formed in single precision) added in double
    precision; the result rounded to float.
*/
void ggml_vec_dot_f16(int n, float* s, const ggml_fp16_t* x, const ggml_fp16_t* y);

// The type-erased forms of the traits table.
void ggml_vec_dot_f32_row(int n, float* s, const void* x, const void* y);
void ggml_vec_dot_f16_row(int n, float* s, const void* x, const void* y);

/**
    Two half-precision dot products in one pass: s[k] = row k of xv (xs * k bytes after xv) with
    y, for k = 0 and 1.
*/
void ggml_vec_dot_f16_unroll(int n, int xs, float* s, const ggml_fp16_t* xv, const ggml_fp16_t* y);

/**
    C[i * n + j] = dot of row i of A with row j of B (k halves each, rows packed), for the share
    of task ith of nth: rows are shared out when m > n, else columns; tiles of 16 columns by 16
    rows within a share.
*/
void ggml_gemm_f16_out_f32(int m, int n, int k, const ggml_fp16_t* A, const ggml_fp16_t* B, float* C, int ith, int nth);
