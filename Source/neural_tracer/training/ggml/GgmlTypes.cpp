/*
 * Maps each ggml_type id to one constant traits entry and converts between half and single
 * precision. The size, block and name queries all read the same table, and row sizes build on
 * them, adding padding for one-element types. Function pointers in an entry may be null: f32 has
 * no converters, q8_1 has neither to_float nor vec_dot, and the integer types have none of the
 * four, so callers must test a pointer before using it. Half-to-float calls go through a lookup
 * table, while float-to-half is computed each time and needs no table.
 */
#include "neural_tracer/training/ggml/GgmlTypes.h"

#include "neural_tracer/training/ggml/GgmlAssert.h"
#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlQuants.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <bit>
#include <cmath>

namespace
{
// The traits store converters that take void rows, so this adapter supplies that exact signature;
// calling the typed function through a cast pointer would be undefined behaviour.
void fp16RowToFloat(const void* x, float* y, int k)
{
    ggml_fp16_to_fp32_row(static_cast<const ggml_fp16_t*>(x), y, k);
}

void floatToFp16Row(const float* x, void* y, int k)
{
    ggml_fp32_to_fp16_row(x, static_cast<ggml_fp16_t*>(y), k);
}

// Indexed by type id; the reserved ids are all-zero entries.
const ggml_type_traits typeTraits[GGML_TYPE_COUNT] = {
    { "f32", 1, sizeof(float), false, nullptr, nullptr, nullptr, &ggml_vec_dot_f32_row, GGML_TYPE_F32 },
    { "f16", 1, sizeof(ggml_fp16_t), false, &fp16RowToFloat, &floatToFp16Row, &floatToFp16Row, &ggml_vec_dot_f16_row,
      GGML_TYPE_F16 },
    { "q4_0", QK4_0, sizeof(block_q4_0), true, &dequantize_row_q4_0, &quantize_row_q4_0, &quantize_row_q4_0,
      &ggml_vec_dot_q4_0_q8_0, GGML_TYPE_Q8_0 },
    { "q4_1", QK4_1, sizeof(block_q4_1), true, &dequantize_row_q4_1, &quantize_row_q4_1, &quantize_row_q4_1,
      &ggml_vec_dot_q4_1_q8_1, GGML_TYPE_Q8_1 },
    {},
    {},
    { "q5_0", QK5_0, sizeof(block_q5_0), true, &dequantize_row_q5_0, &quantize_row_q5_0, &quantize_row_q5_0,
      &ggml_vec_dot_q5_0_q8_0, GGML_TYPE_Q8_0 },
    { "q5_1", QK5_1, sizeof(block_q5_1), true, &dequantize_row_q5_1, &quantize_row_q5_1, &quantize_row_q5_1,
      &ggml_vec_dot_q5_1_q8_1, GGML_TYPE_Q8_1 },
    { "q8_0", QK8_0, sizeof(block_q8_0), true, &dequantize_row_q8_0, &quantize_row_q8_0, &quantize_row_q8_0,
      &ggml_vec_dot_q8_0_q8_0, GGML_TYPE_Q8_0 },
    { "q8_1", QK8_1, sizeof(block_q8_1), true, nullptr, &quantize_row_q8_1, &quantize_row_q8_1, nullptr,
      GGML_TYPE_Q8_1 },
    {},
    {},
    {},
    {},
    {},
    {},
    { "i8", 1, sizeof(std::int8_t), false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_F32 },
    { "i16", 1, sizeof(std::int16_t), false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_F32 },
    { "i32", 1, sizeof(std::int32_t), false, nullptr, nullptr, nullptr, nullptr, GGML_TYPE_F32 },
};
} // namespace

const ggml_type_traits& ggml_get_type_traits(ggml_type type)
{
    // Guards the array index only: a reserved id such as 4 passes and yields its zeroed entry.
    GGML_ASSERT(type >= 0 && type < GGML_TYPE_COUNT);
    return typeTraits[type];
}

std::size_t ggml_type_size(ggml_type type)
{
    return ggml_get_type_traits(type).type_size;
}

int ggml_blck_size(ggml_type type)
{
    return ggml_get_type_traits(type).blck_size;
}

bool ggml_is_quantized(ggml_type type)
{
    return ggml_get_type_traits(type).is_quantized;
}

const char* ggml_type_name(ggml_type type)
{
    return ggml_get_type_traits(type).type_name;
}

std::size_t ggml_padded_row_size(std::int64_t ne0, std::size_t type_size, ggml_type type)
{
    const int blck_size = ggml_blck_size(type);
    // Multiplying before dividing keeps the size exact: 64 elements in blocks of 32 give 2 *
    // type_size. A reserved id has block size 0 and so takes the padded path below instead of
    // dividing by zero.
    if (blck_size > 1)
        return static_cast<std::size_t>(ne0) * type_size / static_cast<std::size_t>(blck_size);
    const std::int64_t unit = ggml_row_pad_unit(type);
    // Integer division rounds up to whole units: 10 F16 elements become 16, or 32 bytes; 5 F32
    // elements become 8, also 32 bytes.
    return static_cast<std::size_t>((ne0 + unit - 1) / unit * unit) * type_size;
}

std::size_t ggml_row_size(ggml_type type, std::int64_t ne0)
{
    return ggml_padded_row_size(ne0, ggml_type_size(type), type);
}

float ggml_fp16_to_fp32(ggml_fp16_t h)
{
    return ggml_lookup_fp16_to_fp32(h);
}

float ggml_compute_fp16_to_fp32(ggml_fp16_t h)
{
    const std::uint32_t w = static_cast<std::uint32_t>(h) << 16;
    const std::uint32_t sign = w & 0x80000000u;
    // Doubling shifts the sign out, leaving the five exponent bits on top and the mantissa below
    // them.
    const std::uint32_t two_w = w + w;

    // Normal and special values: move the exponent into place and rescale by 2^-112, which
    // also turns the half infinity/NaN exponent into the float one.
    constexpr std::uint32_t exp_offset = 0xE0u << 23;
    const float exp_scale = std::bit_cast<float>(0x7800000u);
    // For 0x3C00, two_w is 0x78000000, the sum is 0x77800000 (2^112), and the scale brings it to
    // 1.0.
    const float normalized_value = std::bit_cast<float>((two_w >> 4) + exp_offset) * exp_scale;

    // Subnormals: the mantissa as the low bits of a float in [0.5, 1), minus 0.5.
    constexpr std::uint32_t magic_mask = 126u << 23;
    constexpr float magic_bias = 0.5f;
    // One unit in the last place of [0.5, 1) is 2^-24, the smallest half subnormal, so 0x0001
    // becomes exactly 2^-24.
    const float denormalized_value = std::bit_cast<float>((two_w >> 17) | magic_mask) - magic_bias;

    // The exponent field starts at bit 27 of two_w, so a smaller value has a zero exponent: a
    // subnormal or zero.
    constexpr std::uint32_t denormalized_cutoff = 1u << 27;
    const std::uint32_t result = sign | (two_w < denormalized_cutoff ? std::bit_cast<std::uint32_t>(denormalized_value)
                                                                     : std::bit_cast<std::uint32_t>(normalized_value));
    return std::bit_cast<float>(result);
}

ggml_fp16_t ggml_fp32_to_fp16(float f)
{
    // Scaling by 2^112 then 2^-110 makes the float unit perform the rounding: adding a power of
    // two that puts the half's last mantissa bit at the float's last bit rounds to nearest even.
    const float scale_to_inf = std::bit_cast<float>(0x77800000u);
    const float scale_to_zero = std::bit_cast<float>(0x08800000u);
    // The two products must stay separate. The first overflows to infinity from 65536 upwards and
    // the second keeps it there; folding them into a factor of 4 would lose that.
    float base = (std::fabs(f) * scale_to_inf) * scale_to_zero;

    const std::uint32_t w = std::bit_cast<std::uint32_t>(f);
    const std::uint32_t shl1_w = w + w;
    const std::uint32_t sign = w & 0x80000000u;
    // Takes the input's exponent, but no lower than that of 2^-14, the smallest normal half. Below
    // it the rounding step stays fixed at 2^-24, which produces the subnormals.
    std::uint32_t bias = shl1_w & 0xFF000000u;
    if (bias < 0x71000000u)
        bias = 0x71000000u;

    base = std::bit_cast<float>((bias >> 1) + 0x07800000u) + base;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(base);
    const std::uint32_t exp_bits = (bits >> 13) & 0x00007C00u;
    const std::uint32_t mantissa_bits = bits & 0x00000FFFu;
    // Added, not or-ed, because the mantissa keeps its leading one and may carry. 1.0 gives 0x3800
    // + 0x400 = 0x3C00; 65520 gives 0x7400 + 0x800 = 0x7C00, infinity.
    const std::uint32_t nonsign = exp_bits + mantissa_bits;
    // With the sign shifted out, infinity is exactly 0xFF000000, so anything greater is a NaN.
    return static_cast<ggml_fp16_t>((sign >> 16) | (shl1_w > 0xFF000000u ? 0x7E00u : nonsign));
}

void ggml_fp16_to_fp32_row(const ggml_fp16_t* x, float* y, int n)
{
    int i = 0;
    // Four per pass, then the tail: n = 10 handles 0 to 7 here and 8 and 9 below. Row padding past
    // n is neither read nor written.
    for (; i + 4 <= n; i += 4)
    {
        y[i + 0] = ggml_lookup_fp16_to_fp32(x[i + 0]);
        y[i + 1] = ggml_lookup_fp16_to_fp32(x[i + 1]);
        y[i + 2] = ggml_lookup_fp16_to_fp32(x[i + 2]);
        y[i + 3] = ggml_lookup_fp16_to_fp32(x[i + 3]);
    }
    for (; i < n; ++i)
        y[i] = ggml_lookup_fp16_to_fp32(x[i]);
}

void ggml_fp32_to_fp16_row(const float* x, ggml_fp16_t* y, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        y[i + 0] = ggml_fp32_to_fp16(x[i + 0]);
        y[i + 1] = ggml_fp32_to_fp16(x[i + 1]);
        y[i + 2] = ggml_fp32_to_fp16(x[i + 2]);
        y[i + 3] = ggml_fp32_to_fp16(x[i + 3]);
    }
    for (; i < n; ++i)
        y[i] = ggml_fp32_to_fp16(x[i]);
}
