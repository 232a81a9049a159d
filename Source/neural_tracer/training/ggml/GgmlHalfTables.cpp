/*
 * Evaluates four functions in single precision at each of the 65536 half bit patterns and rounds
 * the results back to half, so that a later lookup stands in for the computation. One pass fills
 * all five tables, the plain float values included.
 */
#include "neural_tracer/training/ggml/GgmlHalfTables.h"

#include <bit>
#include <cmath>

float ggml_table_f32_f16[ggml_half_table_size];
ggml_fp16_t ggml_table_gelu_f16[ggml_half_table_size];
ggml_fp16_t ggml_table_gelu_quick_f16[ggml_half_table_size];
ggml_fp16_t ggml_table_silu_f16[ggml_half_table_size];
ggml_fp16_t ggml_table_exp_f16[ggml_half_table_size];

namespace
{
// The constants as the exact floats the tables are defined with.
const float geluCoefA = std::bit_cast<float>(0x3D372713u);     // 0.044715
const float sqrtTwoOverPi = std::bit_cast<float>(0x3F4C422Au); // 0.7978846
const float geluQuickCoef = std::bit_cast<float>(0xBFD9DB23u); // -1.702

float gelu(float x)
{
    return 0.5f * x * (1.0f + std::tanh(sqrtTwoOverPi * x * (1.0f + geluCoefA * x * x)));
}

float geluQuick(float x)
{
    return x * (1.0f / (1.0f + std::exp(geluQuickCoef * x)));
}

float silu(float x)
{
    return x / (1.0f + std::exp(-x));
}
} // namespace

void ggml_fill_half_tables()
{
    for (int i = 0; i < ggml_half_table_size; ++i)
    {
        // The index is the bit pattern, not the number: i = 15360 (0x3C00) stands for 1.0, so
        // ggml_table_exp_f16[15360] holds e rounded to half.
        const auto h = static_cast<ggml_fp16_t>(i);
        // Must compute the conversion: ggml_lookup_fp16_to_fp32 would read the table being filled
        // here.
        const float f = ggml_compute_fp16_to_fp32(h);
        ggml_table_f32_f16[i] = f;
        ggml_table_gelu_f16[i] = ggml_fp32_to_fp16(gelu(f));
        ggml_table_gelu_quick_f16[i] = ggml_fp32_to_fp16(geluQuick(f));
        ggml_table_silu_f16[i] = ggml_fp32_to_fp16(silu(f));
        ggml_table_exp_f16[i] = ggml_fp32_to_fp16(std::exp(f));
    }
}
