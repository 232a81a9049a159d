/*
 * Combines two F32 tensors row by row: an addition aligned at the row ends, tanh of a sum, the
 * gradient of that tanh, and the addition of a tensor into a window of another. After the checks,
 * each task builds a ggml_piece_cursor over the rows and works through the ranges it hands out
 * until next returns false. Three of the kernels do nothing outside the COMPUTE pass. The
 * accumulate kernel may also need the INIT pass to finish first, because that is where the result
 * can receive its starting values.
 */
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <cmath>
#include <cstring>

// Trim, tanh and accumulate kernels of the WaveNet training graph. All see a tensor as
// ne[1] * ne[2] * ne[3] rows of ne[0] floats, row r at data + r * nb[1] (packed planes).

namespace
{
// Takes a row number that runs across dimensions 1 to 3, which works only with densely packed
// planes. With ne[1] = 3, row 4 is the row at i1 = 1, i2 = 1.
const float* rowOf(const ggml_tensor* t, std::int64_t r)
{
    return reinterpret_cast<const float*>(static_cast<const char*>(t->data) + static_cast<std::size_t>(r) * t->nb[1]);
}

float* rowOf(ggml_tensor* t, std::int64_t r)
{
    return reinterpret_cast<float*>(static_cast<char*>(t->data) + static_cast<std::size_t>(r) * t->nb[1]);
}

// The count is 32-bit, so the product of the three extents must stay below 2^31.
std::int32_t rowCount(const ggml_tensor* t)
{
    return static_cast<std::int32_t>(t->ne[1] * t->ne[2] * t->ne[3]);
}

// The checks of the two tanh kernels: F32, packed with padded rows, and of the node's shape,
// so that the row arithmetic below stays inside every operand.
void checkTanhOperands(const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F32 && src1->type == GGML_TYPE_F32 && dst->type == GGML_TYPE_F32);
    GGML_ASSERT(ggml_is_contiguous(src0) && ggml_is_contiguous(src1) && ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst) && ggml_are_same_shape(src1, dst));
}
} // namespace

// Adds the last dst->ne[0] elements of each source row and drops the leading ones. For rows of 10
// and 8 elements and a result of 6, skipA is 4 and skipB is 2, so out[0] = a[4] + b[2].
void ggml_compute_forward_add_and_trim(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_is_contiguous(src0) && ggml_is_contiguous(src1) && ggml_is_contiguous(dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;
    GGML_ASSERT(src0->type == GGML_TYPE_F32 && src1->type == GGML_TYPE_F32 && dst->type == GGML_TYPE_F32);
    // Keeps both skips from going negative, which would start reading ahead of the row.
    GGML_ASSERT(dst->ne[0] <= src0->ne[0] && dst->ne[0] <= src1->ne[0]);
    // Compares total rows, not single extents, so 6 x 1 rows may be paired with 2 x 3; rows are
    // matched by their flat number.
    GGML_ASSERT(rowCount(src0) == rowCount(dst) && rowCount(src1) == rowCount(dst));

    const int n = static_cast<int>(dst->ne[0]);
    const std::int64_t skipA = src0->ne[0] - n;
    const std::int64_t skipB = src1->ne[0] - n;
    // The piece size follows from the untrimmed row length of src0, not from the n elements added.
    ggml_piece_cursor pieces(params, rowCount(src0), ggml_rows_per_piece(src0->ne[0]));
    for (ggml_task_range rows {}; pieces.next(rows);)
        for (std::int64_t r = rows.first; r < rows.last; ++r)
            ggml_vec_add_f32(n, rowOf(dst, r), rowOf(src0, r) + skipA, rowOf(src1, r) + skipB);
}

// Computes tanh(src0 + src1) without a separate tensor for the sum. Both inputs at j are read
// before out[j] is written, so dst may coincide with a source.
void ggml_compute_forward_add_and_tanh(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst)
{
    checkTanhOperands(src0, src1, dst);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t n = src0->ne[0];
    ggml_piece_cursor pieces(params, rowCount(src0), ggml_rows_per_piece(src0->ne[0]));
    for (ggml_task_range rows {}; pieces.next(rows);)
        for (std::int64_t r = rows.first; r < rows.last; ++r)
        {
            const float* const x = rowOf(src0, r);
            const float* const y = rowOf(src1, r);
            float* const out = rowOf(dst, r);
            for (std::int64_t j = 0; j < n; ++j)
                out[j] = std::tanh(x[j] + y[j]);
        }
}

// Takes the tanh result in src0, not its argument, and the incoming gradient in src1. The
// derivative of tanh is 1 - y * y, so no tanh is evaluated again: y = 0.5 and dy = 2 give 0.75 * 2
// = 1.5, and a saturated y of 1 or -1 passes no gradient.
void ggml_compute_forward_add_and_tanh_back(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst)
{
    checkTanhOperands(src0, src1, dst);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t n = src0->ne[0];
    ggml_piece_cursor pieces(params, rowCount(src0), ggml_rows_per_piece(src0->ne[0]));
    for (ggml_task_range rows {}; pieces.next(rows);)
        for (std::int64_t r = rows.first; r < rows.last; ++r)
        {
            const float* const y = rowOf(src0, r);
            const float* const dy = rowOf(src1, r);
            float* const out = rowOf(dst, r);
            for (std::int64_t j = 0; j < n; ++j)
                out[j] = (1.0f - y[j] * y[j]) * dy[j];
        }
}

// The result is src0 with src1 added inside a window; outside it src0's values remain. The node's
// op_params give the window's strides and start in bytes, then two flags: the result already holds
// src0, or src0 counts as zero and is not read.
void ggml_compute_forward_acc_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));

    const std::size_t nb1 = static_cast<std::size_t>(dst->op_params[0]);
    const std::size_t nb2 = static_cast<std::size_t>(dst->op_params[1]);
    const std::size_t nb3 = static_cast<std::size_t>(dst->op_params[2]);
    const std::size_t offset = static_cast<std::size_t>(dst->op_params[3]);
    const bool inplace = dst->op_params[4] != 0;
    const bool a_is_zero = dst->op_params[5] != 0;
    // When the window rows are whole rows of the result (as the builder makes them), each task
    // copies a's rows with its own share instead of one thread copying all of a before the others
    // start: the same bytes, in parallel.
    const std::size_t m = offset / ggml_element_size(dst);
    // Depends only on the node and its tensors, so the INIT and COMPUTE passes reach the same
    // answer; if they differed, src0 would be copied twice or not at all. The last condition
    // demands rows without gaps, so that copying nb[1] bytes per row covers the same bytes as one
    // whole copy.
    const bool copyByRows = !inplace && !a_is_zero && nb1 == dst->nb[1] && nb2 == dst->nb[2] && nb3 == dst->nb[3] &&
                            src1->ne[1] == dst->ne[1] && src1->ne[2] == dst->ne[2] && src1->ne[3] == dst->ne[3] &&
                            static_cast<std::int64_t>(m) + src1->ne[0] <= dst->ne[0] &&
                            ggml_nbytes(dst) == static_cast<std::size_t>(ggml_nrows(dst)) * dst->nb[1];

    if (params->type == GGML_TASK_INIT)
    {
        // Has to be complete before the COMPUTE pass, since a late copy would overwrite sums
        // already written. The other three cases need no copy here: the result holds src0 already,
        // src0 counts as zero, or each row is copied later.
        if (!inplace && !a_is_zero && !copyByRows)
            std::memcpy(dst->data, src0->data, ggml_nbytes(dst));
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::size_t nb0 = ggml_element_size(src0);
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb01 = src0->nb[1];
    const std::size_t nb02 = src0->nb[2];
    const std::size_t nb03 = src0->nb[3];
    const std::size_t nb10 = src1->nb[0];
    const std::int64_t ne10 = src1->ne[0];
    const std::int64_t ne11 = src1->ne[1];
    const std::int64_t ne12 = src1->ne[2];
    const std::int64_t ne13 = src1->ne[3];
    // The condition texts are reported as written: keep their spelling.
    // clang-format off
    GGML_ASSERT(offset + (ne10 == 0 ? 0 : ne10-1)*nb0 + (ne11 == 0 ? 0 : ne11-1)*nb1 + (ne12 == 0 ? 0 : ne12-1)*nb2 + (ne13 == 0 ? 0 : ne13-1)*nb3 < ggml_nbytes(dst));
    // Applies the bound on the result to src0 with its own strides. The left side is the byte
    // offset of the window's last element, and an empty extent contributes 0 instead of -1
    // strides.
    GGML_ASSERT(offset + (ne10 == 0 ? 0 : ne10-1)*nb00 + (ne11 == 0 ? 0 : ne11-1)*nb01 + (ne12 == 0 ? 0 : ne12-1)*nb02 + (ne13 == 0 ? 0 : ne13-1)*nb03 < ggml_nbytes(src0));
    // clang-format on
    GGML_ASSERT(nb10 == sizeof(float));

    if (a_is_zero)
    {
        // Every element of the result is written: the window rows are exactly the result's rows.
        GGML_ASSERT(static_cast<std::int64_t>(m) + ne10 <= dst->ne[0]);
        GGML_ASSERT(nb1 == dst->nb[1] && nb2 == dst->nb[2] && nb3 == dst->nb[3]);
        GGML_ASSERT(ne11 == dst->ne[1] && ne12 == dst->ne[2] && ne13 == dst->ne[3]);
    }

    const std::int64_t nr = ne11 * ne12 * ne13;
    // Rows are counted in src1, but the piece size follows the result's row length, because a task
    // may have to fill or copy the whole result row.
    ggml_piece_cursor pieces(params, nr, ggml_rows_per_piece(dst->ne[0]));
    for (ggml_task_range rows {}; pieces.next(rows);)
        for (std::int64_t ir = rows.first; ir < rows.last; ++ir)
        {
            const std::int64_t i3 = ir / (ne12 * ne11);
            const std::int64_t i2 = (ir - i3 * ne12 * ne11) / ne11;
            const std::int64_t i1 = ir - i3 * ne12 * ne11 - i2 * ne11;
            // Leaves offset out, so that the pointer marks the start of the full row and the bytes
            // ahead of the window can be reached too.
            const std::size_t windowRow = static_cast<std::size_t>(i1) * nb1 + static_cast<std::size_t>(i2) * nb2 +
                                          static_cast<std::size_t>(i3) * nb3;
            // src1 is addressed with its own strides and may be a view with spaced rows; only its
            // elements within a row must be adjacent.
            const float* const b = reinterpret_cast<const float*>(
                static_cast<const char*>(src1->data) + static_cast<std::size_t>(i1) * src1->nb[1] +
                static_cast<std::size_t>(i2) * src1->nb[2] + static_cast<std::size_t>(i3) * src1->nb[3]);

            if (a_is_zero)
            {
                // Writes the row in three parts. With 8 elements per row, m = 2 and ne10 = 3, that
                // is 2 zeros, 3 values of src1 and 8 - 3 - 2 = 3 zeros.
                float* const out = reinterpret_cast<float*>(static_cast<char*>(dst->data) + windowRow);
                const int before = static_cast<int>(m);
                ggml_vec_set_f32(before, out, 0.0f);
                ggml_vec_cpy_f32(static_cast<int>(ne10), out + before, b);
                ggml_vec_set_f32(static_cast<int>(dst->ne[0] - ne10 - before), out + before + ne10, 0.0f);
            }
            else
            {
                // By rows, a's bytes around the window are copied and the window is written once.
                char* const row = static_cast<char*>(dst->data) + windowRow;
                const char* const from = static_cast<const char*>(src0->data) + windowRow;
                // A byte position within the row: offset 8 and 3 floats give 20, so for a 32-byte
                // row bytes 0 to 7 and 20 to 31 are copied, padding included.
                const std::size_t windowEnd = offset + static_cast<std::size_t>(ne10) * sizeof(float);
                if (copyByRows)
                {
                    std::memcpy(row, from, offset);
                    std::memcpy(row + windowEnd, from + windowEnd, dst->nb[1] - windowEnd);
                }
                // The first operand is read from src0 and not from the result, because with
                // copyByRows the window part of the result has not been filled yet.
                ggml_vec_add_f32(static_cast<int>(ne10), reinterpret_cast<float*>(row + offset),
                                 reinterpret_cast<const float*>(from + offset), b);
            }
        }
}
