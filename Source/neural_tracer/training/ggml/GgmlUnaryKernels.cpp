/*
 * Applies an activation to each row of an F32 tensor, and computes the gradient of SiLU. The
 * forward entry point reads the sub-operation from dst and picks one of two drivers: simple
 * element functions run over all rows in task 0, while tanh, the GELUs and SiLU run whole-row
 * functions on the share of rows given to each task. Shapes are asserted before the phase is
 * looked at, and elements are written only in the compute phase. Both drivers and the gradient
 * find a row by a flat index times nb[1], which is why planes must be packed.
 */
#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Activations: UNARY with its ten sub-operations and SILU_BACK. Row i of a tensor is at
// data + i * nb[1] (planes packed), ne[0] floats.

bool ggml_is_contiguous_except_dim_1(const ggml_tensor* tensor)
{
    // nb[1] itself is free, so padded rows pass. For F32 with ne = {5, 3, 2, 1} and 32-byte rows,
    // nb[2] must be 96 and nb[3] 192; flat row 3 then lands on the first row of the second plane.
    return tensor->nb[0] == ggml_type_size(tensor->type) && tensor->nb[2] == tensor->nb[1] * tensor->ne[1] &&
           tensor->nb[3] == tensor->nb[2] * tensor->ne[2];
}

namespace
{
// r counts rows across dimensions 1 to 3. The offset is in bytes, hence the char pointer, because
// a stride may include padding.
const float* rowOf(const ggml_tensor* t, std::int64_t r)
{
    return reinterpret_cast<const float*>(static_cast<const char*>(t->data) + static_cast<std::size_t>(r) * t->nb[1]);
}

float* rowOf(ggml_tensor* t, std::int64_t r)
{
    return reinterpret_cast<float*>(static_cast<char*>(t->data) + static_cast<std::size_t>(r) * t->nb[1]);
}

// Works on the bits, so -0.0 becomes 0.0 and a NaN keeps its payload.
float clearSign(float x)
{
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu);
}

float flipSign(float x)
{
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) ^ 0x80000000u);
}

using ElementFunction = float (*)(float);
using RowFunction = void (*)(int n, float* y, const float* x);

float absOf(float x)
{
    return clearSign(x);
}
// Both comparisons fail for a NaN, so it gives 0, as do both zeros.
float sgnOf(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}
float negOf(float x)
{
    return flipSign(x);
}
float stepOf(float x)
{
    return x > 0.0f ? 1.0f : 0.0f;
}
// A NaN fails the test and passes through exp, staying NaN; in reluOf and stepOf the same test
// turns it into 0.
float eluOf(float x)
{
    return x > 0.0f ? x : std::exp(x) - 1.0f;
}
float reluOf(float x)
{
    return x > 0.0f ? x : 0.0f;
}

// One task over every row. The planner gives these sub-operations one task; a second task would
// only repeat the same writes, so tasks other than 0 do nothing.
void unaryAllRows(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, ElementFunction f)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;
    const std::int64_t n = src0->ne[0];
    const std::int64_t nr = ggml_nrows(src0);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        const float* const x = rowOf(src0, r);
        float* const y = rowOf(dst, r);
        for (std::int64_t j = 0; j < n; ++j)
            y[j] = f(x[j]);
    }
}

void unaryRowBlocks(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, RowFunction f,
                    bool checkLayout)
{
    // Tanh passes false here, so for it only the shapes are asserted; its tensors still need
    // packed planes for rowOf to reach the right rows.
    if (checkLayout)
    {
        GGML_ASSERT(ggml_is_contiguous_except_dim_1(src0));
        GGML_ASSERT(ggml_is_contiguous_except_dim_1(dst));
    }
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;
    // The row functions count in int, so ne[0] must fit one.
    const int n = static_cast<int>(src0->ne[0]);
    // Work is split between rows and never inside one. The tanh row function chooses its formula
    // by position in the row, so cutting a row would make results depend on the number of tasks.
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
        f(n, rowOf(dst, r), rowOf(src0, r));
}
} // namespace

void ggml_compute_forward_unary(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // The sub-operation is stored in dst, so dst must be set up as a unary node before this call.
    const ggml_unary_op op = ggml_get_unary_op(dst);
    if (src0->type != GGML_TYPE_F32 || dst->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    switch (op)
    {
        case GGML_UNARY_OP_ABS:
            return unaryAllRows(params, src0, dst, absOf);
        case GGML_UNARY_OP_SGN:
            return unaryAllRows(params, src0, dst, sgnOf);
        case GGML_UNARY_OP_NEG:
            return unaryAllRows(params, src0, dst, negOf);
        case GGML_UNARY_OP_STEP:
            return unaryAllRows(params, src0, dst, stepOf);
        case GGML_UNARY_OP_TANH:
            return unaryRowBlocks(params, src0, dst, ggml_vec_tanh_f32, false);
        case GGML_UNARY_OP_ELU:
            return unaryAllRows(params, src0, dst, eluOf);
        case GGML_UNARY_OP_RELU:
            return unaryAllRows(params, src0, dst, reluOf);
        case GGML_UNARY_OP_GELU:
            return unaryRowBlocks(params, src0, dst, ggml_vec_gelu_f32, true);
        case GGML_UNARY_OP_GELU_QUICK:
            return unaryRowBlocks(params, src0, dst, ggml_vec_gelu_quick_f32, true);
        case GGML_UNARY_OP_SILU:
            return unaryRowBlocks(params, src0, dst, ggml_vec_silu_f32, true);
    }
    // Reached only by a sub-operation without a case above, since each case returns.
    GGML_ASSERT(false);
}

void ggml_compute_forward_silu_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* grad, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(grad));
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(src0));
    GGML_ASSERT(ggml_is_contiguous_except_dim_1(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_are_same_shape(src0, grad));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t n = src0->ne[0];
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const float* const x = rowOf(src0, r);
        const float* const dy = rowOf(grad, r);
        float* const dx = rowOf(dst, r);
        for (std::int64_t j = 0; j < n; ++j)
        {
            // The value the forward SiLU actually used: x rounded to half precision.
            const float xh = ggml_fp16_to_fp32(ggml_fp32_to_fp16(x[j]));
            // s is the logistic sigmoid of xh. The derivative of x * s(x) is s * (1 + x * (1 -
            // s)), which the next line multiplies by the incoming gradient: xh = 0 gives 0.5 * dy,
            // and xh = 1 gives about 0.731 * 1.269 = 0.928 * dy.
            const float s = 1.0f / (std::exp(-xh) + 1.0f);
            dx[j] = (s * dy[j]) * ((1.0f - s) * xh + 1.0f);
        }
    }
}
