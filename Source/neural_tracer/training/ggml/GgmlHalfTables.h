#pragma once

#include "neural_tracer/training/ggml/GgmlTypes.h"

// Private to the tensor library: the five process-wide tables indexed by a binary16 bit pattern.
// ggml_fill_half_tables writes them once, inside ggml_init's critical section; afterwards they
// are read-only and shared by every thread.

inline constexpr int ggml_half_table_size = 1 << 16;

/** The float value of each half pattern. */
extern float ggml_table_f32_f16[ggml_half_table_size];
/** Half of GELU, quick GELU, SiLU and exp at each half value. */
extern ggml_fp16_t ggml_table_gelu_f16[ggml_half_table_size];
extern ggml_fp16_t ggml_table_gelu_quick_f16[ggml_half_table_size];
extern ggml_fp16_t ggml_table_silu_f16[ggml_half_table_size];
extern ggml_fp16_t ggml_table_exp_f16[ggml_half_table_size];

/** Fills the five tables. Called by the first ggml_init only. */
void ggml_fill_half_tables();

/** Table lookup of a half's float value, for the kernels. */
inline float ggml_lookup_fp16_to_fp32(ggml_fp16_t h)
{
    return ggml_table_f32_f16[h];
}
