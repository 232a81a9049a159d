#pragma once

#include <cstddef>
#include <cstdint>

/**
    Element types of the tensor library, their traits and the half-precision conversions.

    Rows of the one-element types are padded: a row of ne0 elements occupies ne0 rounded up to a
    multiple of 4 elements (8 for F16), so every F32, F16 and I32 row starts on a 16-byte boundary.
    Block types store ne0 / 32 whole blocks (ne0 must be a multiple of 32).
*/

/** Element type ids, stored in tensors. Ids 4, 5 and 10 to 15 are reserved and hold no type. */
enum ggml_type : std::int32_t
{
    GGML_TYPE_F32 = 0,
    GGML_TYPE_F16 = 1,
    GGML_TYPE_Q4_0 = 2,
    GGML_TYPE_Q4_1 = 3,
    GGML_TYPE_Q5_0 = 6,
    GGML_TYPE_Q5_1 = 7,
    GGML_TYPE_Q8_0 = 8,
    GGML_TYPE_Q8_1 = 9,
    GGML_TYPE_I8 = 16,
    GGML_TYPE_I16 = 17,
    GGML_TYPE_I32 = 18,
    GGML_TYPE_COUNT = 19,
};

/** An IEEE 754 binary16 bit pattern. */
using ggml_fp16_t = std::uint16_t;

/** Converts k elements of a row of the type to floats. */
using ggml_to_float_t = void (*)(const void* x, float* y, int k);
/** Converts k floats to a row of the type (block types: k / 32 whole blocks; the rest is ignored). */
using ggml_from_float_t = void (*)(const float* x, void* y, int k);
/** Dot product of n elements: x a row of the type, y a row of its vec_dot_type; one float in s. */
using ggml_vec_dot_t = void (*)(int n, float* s, const void* x, const void* y);

/** The traits of one element type; an unassigned id has every field zero. */
struct ggml_type_traits
{
    const char* type_name;
    int blck_size;
    std::size_t type_size;
    bool is_quantized;
    ggml_to_float_t to_float;
    ggml_from_float_t from_float;
    ggml_from_float_t from_float_reference;
    ggml_vec_dot_t vec_dot;
    ggml_type vec_dot_type;
};

/** The traits of a type id in [0, GGML_TYPE_COUNT). Constant data. @anyThread */
const ggml_type_traits& ggml_get_type_traits(ggml_type type);

/** Bytes per block (per element for the one-element types); 0 for a reserved id. */
std::size_t ggml_type_size(ggml_type type);
/** Elements per block; 0 for a reserved id. */
int ggml_blck_size(ggml_type type);
/** Whether the type stores quantized blocks. */
bool ggml_is_quantized(ggml_type type);
/** The type's name ("f32", "q4_0" …), or nullptr for a reserved id. */
const char* ggml_type_name(ggml_type type);

/** Elements per padding unit of a row: 8 for F16, 4 for every other type. */
inline std::int64_t ggml_row_pad_unit(ggml_type type)
{
    return type == GGML_TYPE_F16 ? 8 : 4;
}

/**
    Bytes of one row of ne0 elements: for one-element types ne0 rounded up to the padding unit
    times type_size, for block types ne0 * type_size / block size.
*/
std::size_t ggml_padded_row_size(std::int64_t ne0, std::size_t type_size, ggml_type type);

/** ggml_padded_row_size with the type's own size. */
std::size_t ggml_row_size(ggml_type type, std::int64_t ne0);

/**
    Half to single precision, exact. Reads the table that the first ggml_init fills; before that
    call use ggml_compute_fp16_to_fp32. @anyThread
*/
float ggml_fp16_to_fp32(ggml_fp16_t h);

/** Half to single precision computed bit by bit (exact; fills the table). */
float ggml_compute_fp16_to_fp32(ggml_fp16_t h);

/**
    Single to half precision: round to nearest with ties to even, subnormals included, overflow
    to infinity, 0x7E00 with the input's sign for a NaN. Computed in float arithmetic.
*/
ggml_fp16_t ggml_fp32_to_fp16(float f);

/** Converts n halves to floats through the table. */
void ggml_fp16_to_fp32_row(const ggml_fp16_t* x, float* y, int n);
/** Converts n floats to halves. */
void ggml_fp32_to_fp16_row(const float* x, ggml_fp16_t* y, int n);
