/*
 * Runs the nodes of a training step on F32 rows, with half-precision input also taken by the sum
 * and the repeat. Operand checks come before the test for GGML_TASK_COMPUTE, so they run in other
 * passes too, while the arithmetic runs in that pass alone. Work is shared in different ways: MUL
 * deals rows out in turn, SCALE gives each task a block, SUB, SQR and SUM leave everything to task
 * 0, and the repeat pair and the Adam step need a node that runs as one task. The kernels keep no
 * state between calls except in tensors, where the Adam step also writes two of its sources.
 */
#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <cmath>
#include <cstring>

// Kernels of a training step: the loss (SUB, SQR, SUM, SCALE), the gradient helpers (MUL, REPEAT,
// REPEAT_BACK) and the in-place Adam update. Rows are found through the strides.

namespace
{
// Uses the byte strides alone, so it also finds elements of permuted or transposed views and of
// any element size. Indices are not range-checked; callers keep them below ne[].
char* bytesAt(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return static_cast<char*>(t->data) + static_cast<std::size_t>(i0) * t->nb[0] +
           static_cast<std::size_t>(i1) * t->nb[1] + static_cast<std::size_t>(i2) * t->nb[2] +
           static_cast<std::size_t>(i3) * t->nb[3];
}

// Gives the start of a row. Indexing the result like an array is valid only while nb[0] is 4.
float* f32Row(const ggml_tensor* t, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return reinterpret_cast<float*>(bytesAt(t, 0, i1, i2, i3));
}

// Reads one element at any stride, for operands whose neighbours in dimension 0 are not adjacent
// in memory, such as a transposed view.
float readF32(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    float v;
    std::memcpy(&v, bytesAt(t, i0, i1, i2, i3), sizeof(v));
    return v;
}

// op_params holds 32-bit integers, and a float is kept there as its bit pattern. Copying the bytes
// recovers it, whereas a numeric conversion would turn the pattern of 1.0f into 1065353216.
float paramFloat(const ggml_tensor* t, int word)
{
    float v;
    std::memcpy(&v, &t->op_params[word], sizeof(v));
    return v;
}
} // namespace

void ggml_compute_forward_special_adam_step_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                                const ggml_tensor* src1, const ggml_tensor* src2,
                                                const ggml_tensor* src3, ggml_tensor* dst)
{
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    // An update in any further pass would advance the moments again, so the other passes must
    // leave the data alone.
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const float beta1 = paramFloat(dst, 0);
    const float beta2 = paramFloat(dst, 1);
    const float beta1h = paramFloat(dst, 2);
    const float beta2h = paramFloat(dst, 3);
    const float eps = paramFloat(dst, 4);
    const float gradientScale = paramFloat(dst, 5);
    const float oneMinusBeta1 = 1.0f - beta1;
    const float oneMinusBeta2 = 1.0f - beta2;

    // One offset addresses all five tensors: the builder gives them the parameter's layout.
    for (std::int64_t i3 = 0; i3 < src0->ne[3]; ++i3)
        for (std::int64_t i2 = 0; i2 < src0->ne[2]; ++i2)
            for (std::int64_t i1 = 0; i1 < src0->ne[1]; ++i1)
            {
                const std::size_t row = static_cast<std::size_t>(i1) * src0->nb[1] +
                                        static_cast<std::size_t>(i2) * src0->nb[2] +
                                        static_cast<std::size_t>(i3) * src0->nb[3];
                const float* const theta = reinterpret_cast<const float*>(static_cast<char*>(src0->data) + row);
                const float* const grad = reinterpret_cast<const float*>(static_cast<char*>(src1->data) + row);
                float* const m = reinterpret_cast<float*>(static_cast<char*>(src2->data) + row);
                float* const v = reinterpret_cast<float*>(static_cast<char*>(src3->data) + row);
                float* const out = reinterpret_cast<float*>(static_cast<char*>(dst->data) + row);
                for (std::int64_t i0 = 0; i0 < src0->ne[0]; ++i0)
                {
                    // The scale is applied before both moments, so it enters m linearly and v
                    // squared.
                    const float g = gradientScale * grad[i0];
                    const float mi = beta1 * m[i0] + g * oneMinusBeta1;
                    const float vi = (g * g) * oneMinusBeta2 + beta2 * v[i0];
                    // The moments are written back into the source tensors and carry over to the
                    // next step; computing the node twice therefore counts the same gradient
                    // twice.
                    m[i0] = mi;
                    v[i0] = vi;
                    // Uses the moments just updated, not the stored ones from before. eps is added
                    // outside the square root and keeps the divisor above zero when vi is 0.
                    // theta[i0] is read before out[i0] is written, so dst may occupy the
                    // parameter's own memory.
                    out[i0] = theta[i0] - (beta1h * mi) / (std::sqrt(vi * beta2h) + eps);
                }
            }
}

// Element-wise src0 - src1. The row indices come from dst's extents and address all three tensors,
// so both sources must have dst's shape. Only src1 may have a stride other than 4 in dimension 0.
void ggml_compute_forward_sub_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;

    const std::int64_t nr = src0->ne[1] * src0->ne[2] * src0->ne[3];
    const int n = static_cast<int>(dst->ne[0]);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        // Splits the flat row number into three indices, i1 fastest. With ne[1] = 3 and ne[2] = 2,
        // row 7 gives i3 = 7 / 6 = 1, i2 = (7 - 6) / 3 = 0 and i1 = 1.
        const std::int64_t i3 = r / (dst->ne[2] * dst->ne[1]);
        const std::int64_t i2 = (r - i3 * dst->ne[2] * dst->ne[1]) / dst->ne[1];
        const std::int64_t i1 = r - i3 * dst->ne[2] * dst->ne[1] - i2 * dst->ne[1];
        float* const out = f32Row(dst, i1, i2, i3);
        const float* const a = f32Row(src0, i1, i2, i3);
        // The vector routine needs adjacent floats; a src1 with another stride is read one element
        // at a time.
        if (src1->nb[0] == sizeof(float))
            ggml_vec_sub_f32(n, out, a, f32Row(src1, i1, i2, i3));
        else
            for (int i0 = 0; i0 < n; ++i0)
                out[i0] = a[i0] - readF32(src1, i0, i1, i2, i3);
    }
}

// Squares by multiplying each row with itself. Row r is taken at r * nb[1] without nb[2] or nb[3],
// so both tensors need densely packed planes and adjacent floats.
void ggml_compute_forward_sqr_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;
    const std::int64_t nr = src0->ne[1] * src0->ne[2] * src0->ne[3];
    const int n = static_cast<int>(src0->ne[0]);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        const float* const x = reinterpret_cast<const float*>(static_cast<char*>(src0->data) + r * src0->nb[1]);
        float* const y = reinterpret_cast<float*>(static_cast<char*>(dst->data) + r * dst->nb[1]);
        ggml_vec_mul_f32(n, y, x, x);
    }
}

// Adds up all elements, without row padding, into the single element of dst, which must have
// src0's type because the result is stored in that type.
void ggml_compute_forward_sum(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32 && src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;

    if (src0->type == GGML_TYPE_F32)
    {
        // Accumulates in double because a float total stops growing under small terms: 16777216.0f
        // + 1.0f is still 16777216.0f. Rounding to float happens once, at the end.
        double total = 0.0;
        for (std::int64_t i3 = 0; i3 < src0->ne[3]; ++i3)
            for (std::int64_t i2 = 0; i2 < src0->ne[2]; ++i2)
                for (std::int64_t i1 = 0; i1 < src0->ne[1]; ++i1)
                {
                    const float* const x = f32Row(src0, i1, i2, i3);
                    double rowSum = 0.0;
                    for (std::int64_t i0 = 0; i0 < src0->ne[0]; ++i0)
                        rowSum += static_cast<double>(x[i0]);
                    total += rowSum;
                }
        *static_cast<float*>(dst->data) = static_cast<float>(total);
        return;
    }

    // Half-precision elements are widened through the table, indexed by their raw 16 bits, which
    // relies on the first ggml_init having filled it. The total is kept in float and then
    // narrowed, and half precision has no finite value above 65504.
    float total = 0.0f;
    for (std::int64_t i3 = 0; i3 < src0->ne[3]; ++i3)
        for (std::int64_t i2 = 0; i2 < src0->ne[2]; ++i2)
            for (std::int64_t i1 = 0; i1 < src0->ne[1]; ++i1)
            {
                const auto* const x = reinterpret_cast<const ggml_fp16_t*>(bytesAt(src0, 0, i1, i2, i3));
                float rowSum = 0.0f;
                for (std::int64_t i0 = 0; i0 < src0->ne[0]; ++i0)
                    rowSum += ggml_table_f32_f16[x[i0]];
                total += rowSum;
            }
    *static_cast<ggml_fp16_t*>(dst->data) = ggml_fp32_to_fp16(total);
}

// Multiplies src0 by the one float in src1. The contiguity checks are what allow row r to be found
// at r * nb[1] in both tensors.
void ggml_compute_forward_scale_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst)
{
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_scalar(src1));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const float v = *static_cast<const float*>(src1->data);
    const int n = static_cast<int>(src0->ne[0]);
    // Each task gets its own range of rows, so tasks write to dst without locking.
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        float* const y = reinterpret_cast<float*>(static_cast<char*>(dst->data) + r * dst->nb[1]);
        // When dst shares src0's memory the values are already in place, and a copy onto itself is
        // skipped. Otherwise the row is copied first and then scaled where it lies; n * 4 bytes
        // leave the padding out.
        if (dst->data != src0->data)
            std::memcpy(y, static_cast<const char*>(src0->data) + r * src0->nb[1], static_cast<std::size_t>(n) * 4);
        ggml_vec_scale_f32(n, y, v);
    }
}

// Element-wise product in which src1 may be smaller than src0 in dimensions 1 to 3 and is then
// reused cyclically. Dimension 0 must match, since rows are multiplied whole.
void ggml_compute_forward_mul_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    GGML_ASSERT(ggml_can_repeat_rows(src1, src0) && ggml_are_same_shape(src0, dst));
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t ne01 = src0->ne[1];
    const std::int64_t ne02 = src0->ne[2];
    const std::int64_t nr = ne01 * ne02 * src0->ne[3];
    const int n = static_cast<int>(src0->ne[0]);
    // Rows are dealt out in turn: with nth = 4, task 1 takes rows 1, 5, 9 and so on. No two tasks
    // write the same row.
    for (std::int64_t r = params->ith; r < nr; r += params->nth)
    {
        const std::int64_t i3 = r / (ne02 * ne01);
        const std::int64_t i2 = (r - i3 * ne02 * ne01) / ne01;
        const std::int64_t i1 = r - i3 * ne02 * ne01 - i2 * ne01;
        // Wraps the index into src1: an extent of 1 always gives 0, and with an extent of 2 row 3
        // uses row 1.
        const std::int64_t j1 = i1 % src1->ne[1];
        const std::int64_t j2 = i2 % src1->ne[2];
        const std::int64_t j3 = i3 % src1->ne[3];
        float* const out = f32Row(dst, i1, i2, i3);
        const float* const a = f32Row(src0, i1, i2, i3);
        if (src1->nb[0] == sizeof(float))
            ggml_vec_mul_f32(n, out, a, f32Row(src1, j1, j2, j3));
        else
            for (int i0 = 0; i0 < n; ++i0)
                out[i0] = a[i0] * readF32(src1, i0, j1, j2, j3);
    }
}

// Fills dst with copies of src0 side by side in all four dimensions. Elements are moved as bytes,
// so a type other than F32 only has to be two bytes wide. The ith check comes before the pass test
// and fails in any pass that has a second task.
void ggml_compute_forward_repeat(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(ggml_can_repeat(src0, dst));
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    if (src0->type == GGML_TYPE_F32)
    {
        GGML_ASSERT(nb0 == sizeof(float));
        GGML_ASSERT(nb00 == sizeof(float));
    }
    else
    {
        GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // The divisions are exact, because ggml_can_repeat has established that each extent of dst is
    // a multiple of src0's.
    const std::int64_t nr0 = dst->ne[0] / src0->ne[0];
    const std::int64_t nr1 = dst->ne[1] / src0->ne[1];
    const std::int64_t nr2 = dst->ne[2] / src0->ne[2];
    const std::int64_t nr3 = dst->ne[3] / src0->ne[3];
    const std::size_t rowBytes = static_cast<std::size_t>(src0->ne[0]) * nb00;
    // The i loops count copies and the k loops positions within src0. With src0->ne[1] = 2 and
    // dst->ne[1] = 6, nr1 is 3, and i1 = 2 with k1 = 1 writes row 2 * 2 + 1 = 5.
    for (std::int64_t i3 = 0; i3 < nr3; ++i3)
        for (std::int64_t k3 = 0; k3 < src0->ne[3]; ++k3)
            for (std::int64_t i2 = 0; i2 < nr2; ++i2)
                for (std::int64_t k2 = 0; k2 < src0->ne[2]; ++k2)
                    for (std::int64_t i1 = 0; i1 < nr1; ++i1)
                        for (std::int64_t k1 = 0; k1 < src0->ne[1]; ++k1)
                            for (std::int64_t i0 = 0; i0 < nr0; ++i0)
                                std::memcpy(bytesAt(dst, i0 * src0->ne[0], i1 * src0->ne[1] + k1, i2 * src0->ne[2] + k2,
                                                    i3 * src0->ne[3] + k3),
                                            bytesAt(src0, 0, k1, k2, k3), rowBytes);
}

// The gradient of a repeat: each element of dst receives the sum of all its copies in src0. A row
// 1, 2, 3, 4 folded to two elements gives 1 + 3 = 4 and 2 + 4 = 6.
void ggml_compute_forward_repeat_back_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(ggml_can_repeat(dst, src0));
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int ne0 = static_cast<int>(dst->ne[0]);
    // The loops below add to dst, so it must start at zero. A contiguous result is cleared in one
    // go, padding included; otherwise only the row elements are cleared, since bytes between the
    // rows of a view may belong to other data.
    if (ggml_is_contiguous(dst))
        std::memset(dst->data, 0, ggml_nbytes(dst));
    else
        for (std::int64_t k3 = 0; k3 < dst->ne[3]; ++k3)
            for (std::int64_t k2 = 0; k2 < dst->ne[2]; ++k2)
                for (std::int64_t k1 = 0; k1 < dst->ne[1]; ++k1)
                    ggml_vec_set_f32(ne0, f32Row(dst, k1, k2, k3), 0.0f);

    const std::int64_t nr0 = src0->ne[0] / dst->ne[0];
    const std::int64_t nr1 = src0->ne[1] / dst->ne[1];
    const std::int64_t nr2 = src0->ne[2] / dst->ne[2];
    const std::int64_t nr3 = src0->ne[3] / dst->ne[3];
    // Different i values add into the same row of dst, so splitting these loops among tasks would
    // let them race on its elements.
    for (std::int64_t i3 = 0; i3 < nr3; ++i3)
        for (std::int64_t k3 = 0; k3 < dst->ne[3]; ++k3)
            for (std::int64_t i2 = 0; i2 < nr2; ++i2)
                for (std::int64_t k2 = 0; k2 < dst->ne[2]; ++k2)
                    for (std::int64_t i1 = 0; i1 < nr1; ++i1)
                        for (std::int64_t k1 = 0; k1 < dst->ne[1]; ++k1)
                            for (std::int64_t i0 = 0; i0 < nr0; ++i0)
                                ggml_vec_acc_f32(ne0, f32Row(dst, k1, k2, k3),
                                                 reinterpret_cast<const float*>(
                                                     bytesAt(src0, i0 * ne0, i1 * dst->ne[1] + k1, i2 * dst->ne[2] + k2,
                                                             i3 * dst->ne[3] + k3)));
}
