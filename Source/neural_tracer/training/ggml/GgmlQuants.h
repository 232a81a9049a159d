#pragma once

#include "neural_tracer/training/ggml/GgmlTypes.h"

// Private to the tensor library: the quantized block records and their row functions. Every
// function processes k / 32 whole blocks and leaves the rest of a row untouched; they keep no
// state and may run on any number of threads at once.

inline constexpr int QK4_0 = 32;
inline constexpr int QK4_1 = 32;
inline constexpr int QK5_0 = 32;
inline constexpr int QK5_1 = 32;
inline constexpr int QK8_0 = 32;
inline constexpr int QK8_1 = 32;

/** Scale d; byte j holds element j (low nibble) and element j + 16 (high nibble). */
struct block_q4_0
{
    ggml_fp16_t d;
    std::uint8_t qs[QK4_0 / 2];
};

/** Scale d and minimum m; quants as in block_q4_0. */
struct block_q4_1
{
    ggml_fp16_t d;
    ggml_fp16_t m;
    std::uint8_t qs[QK4_1 / 2];
};

/** Scale d; qh (one little-endian 32-bit word) bit j = bit 4 of element j; qs the low 4 bits as in q4_0. */
struct block_q5_0
{
    ggml_fp16_t d;
    std::uint8_t qh[4];
    std::uint8_t qs[QK5_0 / 2];
};

/** Scale d and minimum m; qh and qs as in block_q5_0. */
struct block_q5_1
{
    ggml_fp16_t d;
    ggml_fp16_t m;
    std::uint8_t qh[4];
    std::uint8_t qs[QK5_1 / 2];
};

/** Scale d; 32 signed quants. */
struct block_q8_0
{
    ggml_fp16_t d;
    std::int8_t qs[QK8_0];
};

/** Single-precision scale d and s = d times the sum of the quants; 32 signed quants. */
struct block_q8_1
{
    float d;
    float s;
    std::int8_t qs[QK8_1];
};

static_assert(sizeof(block_q4_0) == 18);
static_assert(sizeof(block_q4_1) == 20);
static_assert(sizeof(block_q5_0) == 22);
static_assert(sizeof(block_q5_1) == 24);
static_assert(sizeof(block_q8_0) == 34);
static_assert(sizeof(block_q8_1) == 40);

void quantize_row_q4_0_reference(const float* x, block_q4_0* y, int k);
void quantize_row_q4_1_reference(const float* x, block_q4_1* y, int k);
void quantize_row_q5_0_reference(const float* x, block_q5_0* y, int k);
void quantize_row_q5_1_reference(const float* x, block_q5_1* y, int k);
void quantize_row_q8_0_reference(const float* x, block_q8_0* y, int k);
void quantize_row_q8_1_reference(const float* x, block_q8_1* y, int k);

// The type-erased forms of the traits table; from_float calls the reference form.
void quantize_row_q4_0(const float* x, void* y, int k);
void quantize_row_q4_1(const float* x, void* y, int k);
void quantize_row_q5_0(const float* x, void* y, int k);
void quantize_row_q5_1(const float* x, void* y, int k);
void quantize_row_q8_0(const float* x, void* y, int k);
void quantize_row_q8_1(const float* x, void* y, int k);

void dequantize_row_q4_0(const void* x, float* y, int k);
void dequantize_row_q4_1(const void* x, float* y, int k);
void dequantize_row_q5_0(const void* x, float* y, int k);
void dequantize_row_q5_1(const void* x, float* y, int k);
void dequantize_row_q8_0(const void* x, float* y, int k);

/** Dot products of n elements (n / 32 blocks), summed block by block in a float. */
void ggml_vec_dot_q4_0_q8_0(int n, float* s, const void* x, const void* y);
void ggml_vec_dot_q4_1_q8_1(int n, float* s, const void* x, const void* y);
void ggml_vec_dot_q5_0_q8_0(int n, float* s, const void* x, const void* y);
void ggml_vec_dot_q5_1_q8_1(int n, float* s, const void* x, const void* y);
void ggml_vec_dot_q8_0_q8_0(int n, float* s, const void* x, const void* y);
