/*
 * Computes element-wise results one row at a time: a kernel checks shapes and strides, returns
 * unless the phase is COMPUTE, turns row numbers into indices with rowIndex and reaches the data
 * through bytesAt and its typed wrappers. Tasks divide the work by blocks, pieces or every nth row
 * or plane, so that their writes do not overlap, though a few kernels leave everything to task 0.
 * Quantized additions decode into a per-task slot of the shared work buffer before encoding the
 * sum. The diagonal mask and the relative-position kernel have a real INIT step, a copy of the
 * source that COMPUTE then modifies, so INIT must come first unless they work in place.
 */
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <cmath>
#include <cstring>
#include <limits>

// Element-wise kernels: ADD and ADD1 of every pairing, DIV, CLAMP, CONCAT, DIAG, the diagonal
// masks and ARGMAX. Rows (i1, i2, i3) are addressed through all strides.

namespace
{
// A row's place in dimensions 1 to 3, without the element index.
struct RowIndex
{
    std::int64_t i1, i2, i3;
};

// Splits a flat row number with i1 fastest. For ne[1] = 3 and ne[2] = 2, row 10 gives i3 = 10 / 6
// = 1, i2 = 4 / 3 = 1 and i1 = 1. Callers stay below ggml_nrows, so an empty tensor never reaches
// these divisions.
RowIndex rowIndex(const ggml_tensor* t, std::int64_t r)
{
    const std::int64_t i3 = r / (t->ne[2] * t->ne[1]);
    const std::int64_t i2 = (r - i3 * t->ne[2] * t->ne[1]) / t->ne[1];
    const std::int64_t i1 = r - i3 * t->ne[2] * t->ne[1] - i2 * t->ne[1];
    return { i1, i2, i3 };
}

// For a quantized tensor nb[0] is the size of a block, not of one value, so such callers pass i0 =
// 0 and address whole rows only.
char* bytesAt(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return static_cast<char*>(t->data) + static_cast<std::size_t>(i0) * t->nb[0] +
           static_cast<std::size_t>(i1) * t->nb[1] + static_cast<std::size_t>(i2) * t->nb[2] +
           static_cast<std::size_t>(i3) * t->nb[3];
}

// The cast does not look at t->type; the caller has to know that the tensor holds floats.
float* f32At(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return reinterpret_cast<float*>(bytesAt(t, i0, i1, i2, i3));
}

ggml_fp16_t* f16At(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return reinterpret_cast<ggml_fp16_t*>(bytesAt(t, i0, i1, i2, i3));
}

// The thread's float row in the work buffer: ne00 floats at ith * (ne00 + 16) floats, the 16
// floats being the planner's cache-line spacing.
float* workRow(const ggml_compute_params* params, std::int64_t ne00)
{
    // The test covers the task's own ne00 floats but not the spacing after them, so the last slot
    // may end flush with the buffer.
    const std::size_t first = static_cast<std::size_t>(params->ith) * static_cast<std::size_t>(ne00 + 16);
    GGML_ASSERT(params->wdata != nullptr && (first + static_cast<std::size_t>(ne00)) * sizeof(float) <= params->wsize);
    return static_cast<float*>(params->wdata) + first;
}
} // namespace

// ADD ------------------------------------------------------------------------------------------------

void ggml_compute_forward_add_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    // src1 may be smaller than src0 if each of its lengths divides the matching one; it is then
    // repeated to fill src0's shape.
    GGML_ASSERT(ggml_can_repeat(src1, src0) && ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t ne00 = src0->ne[0];
    const std::int64_t ne10 = src1->ne[0];
    const std::int64_t nr = ggml_nrows(src0);
    // The row path needs src0 and dst packed within a row, and src1 either as long as a row or a
    // single value per row. Anything else, such as 3 values repeated over a row of 6, takes the
    // element loop at the end.
    if (src0->nb[0] == sizeof(float) && dst->nb[0] == sizeof(float) &&
        (ggml_can_repeat_rows(src1, src0) || (src1->nb[0] == sizeof(float) && ne10 == 1)))
    {
        const bool wholeRows = ggml_can_repeat_rows(src1, src0);
        // Rows are drawn from the cursor piece by piece until it has none left, rather than as one
        // block worked out up front.
        ggml_piece_cursor pieces(params, nr, ggml_rows_per_piece(ne00));
        for (ggml_task_range rows {}; pieces.next(rows);)
            for (std::int64_t r = rows.first; r < rows.last; ++r)
            {
                const RowIndex i = rowIndex(src0, r);
                float* const out = f32At(dst, 0, i.i1, i.i2, i.i3);
                const float* const a = f32At(src0, 0, i.i1, i.i2, i.i3);
                // The remainder wraps the row index into src1's shape: with 6 rows in src0 and 2
                // in src1, row 5 is paired with row 1. A length of 1 always gives 0.
                const std::int64_t j1 = i.i1 % src1->ne[1];
                const std::int64_t j2 = i.i2 % src1->ne[2];
                const std::int64_t j3 = i.i3 % src1->ne[3];
                if (!wholeRows)
                {
                    // src1 has one value for this row, so it is read once and added to all ne00
                    // elements.
                    ggml_vec_add1_f32(static_cast<int>(ne00), out, a, *f32At(src1, 0, j1, j2, j3));
                }
                else if (src1->nb[0] == sizeof(float))
                {
                    ggml_vec_add_f32(static_cast<int>(ne00), out, a, f32At(src1, 0, j1, j2, j3));
                }
                else
                {
                    // src1 has full rows whose elements are not adjacent, as in a transposed view,
                    // so each one is addressed by its stride.
                    for (std::int64_t k = 0; k < ne00; ++k)
                        out[k] = a[k] + *f32At(src1, k, j1, j2, j3);
                }
            }
        return;
    }

    // General broadcast: blocks of elements in logical order.
    const std::int64_t count = ne00 * nr;
    // Tasks share out single elements here, so a block may begin in the middle of a row.
    const ggml_task_range elements = ggml_block_range(count, params->ith, params->nth);
    for (std::int64_t e = elements.first; e < elements.last; ++e)
    {
        // With ne00 = 6, element 14 is index 2 of row 2. If ne10 is 3, index 4 of a row would read
        // src1's index 4 % 3 = 1.
        const std::int64_t i0 = e % ne00;
        const RowIndex i = rowIndex(src0, e / ne00);
        *f32At(dst, i0, i.i1, i.i2, i.i3) =
            *f32At(src0, i0, i.i1, i.i2, i.i3) +
            *f32At(src1, i0 % ne10, i.i1 % src1->ne[1], i.i2 % src1->ne[2], i.i3 % src1->ne[3]);
    }
}

namespace
{
// Adds without broadcasting: all three shapes must match. src1IsHalf tells which type src1 must
// have and how its values are read.
void addHalf(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst,
             bool src1IsHalf)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    if (src1IsHalf)
        GGML_ASSERT(src1->type == GGML_TYPE_F16);
    else
        GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    // src1's rows are indexed as plain arrays below, so its elements must be packed as well.
    if (src1->nb[0] != ggml_type_size(src1->type))
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        ggml_fp16_t* const out = f16At(dst, 0, i.i1, i.i2, i.i3);
        const ggml_fp16_t* const a = f16At(src0, 0, i.i1, i.i2, i.i3);
        for (std::int64_t k = 0; k < src0->ne[0]; ++k)
        {
            const float b = src1IsHalf ? ggml_fp16_to_fp32(f16At(src1, 0, i.i1, i.i2, i.i3)[k])
                                       : f32At(src1, 0, i.i1, i.i2, i.i3)[k];
            // The sum is formed in 32 bits and rounded to half precision once, when it is stored.
            out[k] = ggml_fp32_to_fp16(ggml_fp16_to_fp32(a[k]) + b);
        }
    }
}

// Quantized rows pass through the thread's float work row: to floats, add, back to the type.
template <typename AddRow>
void addQuantized(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst, AddRow addRow)
{
    const ggml_type type = src0->type;
    const ggml_type_traits& traits = ggml_get_type_traits(type);
    const ggml_type_traits& dstTraits = ggml_get_type_traits(dst->type);
    const std::int64_t ne00 = src0->ne[0];
    // workRow asserts that the buffer exists, so a null pointer here can only mean a phase other
    // than COMPUTE, where there is nothing to do.
    float* const work = params->type == GGML_TASK_COMPUTE ? workRow(params, ne00) : nullptr;
    if (work == nullptr)
        return;

    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        // The whole row is decoded before anything is written, so dst may share src0's storage
        // when their layouts match.
        traits.to_float(bytesAt(src0, 0, i.i1, i.i2, i.i3), work, static_cast<int>(ne00));
        // The callback changes the work row in place. It also gets the row's indices, so that it
        // can find the matching row of a second tensor.
        addRow(work, i);
        char* const out = bytesAt(dst, 0, i.i1, i.i2, i.i3);
        // A destination type without an encoder receives the float row as it is, which suits a
        // packed F32 destination.
        if (dstTraits.from_float != nullptr)
            dstTraits.from_float(work, out, static_cast<int>(ne00));
        else
            std::memcpy(out, work, static_cast<std::size_t>(ne00) * dst->nb[0]);
    }
}

void checkQuantizedOperands(const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb1 = dst->nb[1];
    const std::size_t nb2 = dst->nb[2];
    const std::size_t nb3 = dst->nb[3];
    // Strides that never shrink from one dimension to the next rule out a destination transposed
    // or permuted so that an outer dimension has the smaller step.
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    GGML_ASSERT(ggml_is_quantized(src0->type));
    (void)src1;
}
} // namespace

void ggml_compute_forward_add_f16_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                      const ggml_tensor* src1, ggml_tensor* dst)
{
    addHalf(params, src0, src1, dst, true);
}

void ggml_compute_forward_add_f16_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                      const ggml_tensor* src1, ggml_tensor* dst)
{
    addHalf(params, src0, src1, dst, false);
}

// Adds a float tensor of the same shape to a quantized one. Unlike the ADD1 variant, it does not
// require dst to have src0's type, which is why addQuantized looks up the two types' conversions
// separately.
void ggml_compute_forward_add_q_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    const std::size_t nb10 = src1->nb[0];
    const ggml_type type = src0->type;
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb00 == ggml_type_size(type));
    // ggml_vec_acc_f32 is given src1's row as a plain float array, so gaps between its elements
    // would be read as values.
    GGML_ASSERT(nb10 == sizeof(float));
    checkQuantizedOperands(src0, src1, dst);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);

    addQuantized(params, src0, dst,
                 [&](float* work, RowIndex i)
                 { ggml_vec_acc_f32(static_cast<int>(src0->ne[0]), work, f32At(src1, 0, i.i1, i.i2, i.i3)); });
}

// ADD1 ----------------------------------------------------------------------------------------------

void ggml_compute_forward_add1_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    // ADD1 adds a single number to every element, so src1's shape is not compared with src0's.
    GGML_ASSERT(ggml_is_scalar(src1));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // Read after the phase test, so src1's data is not touched before COMPUTE.
    const float v = *static_cast<const float*>(src1->data);
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        ggml_vec_add1_f32(static_cast<int>(src0->ne[0]), f32At(dst, 0, i.i1, i.i2, i.i3),
                          f32At(src0, 0, i.i1, i.i2, i.i3), v);
    }
}

namespace
{
// The single-value counterpart of addHalf: src1 must be a scalar, of the type that src1IsHalf
// selects.
void add1Half(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst,
              bool src1IsHalf)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_scalar(src1));
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    if (src1IsHalf)
        GGML_ASSERT(src1->type == GGML_TYPE_F16);
    else
        GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // The scalar is widened once, outside the loops; each element is then widened, added to and
    // rounded back to half precision.
    const float v = src1IsHalf ? ggml_fp16_to_fp32(*static_cast<const ggml_fp16_t*>(src1->data))
                               : *static_cast<const float*>(src1->data);
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        ggml_fp16_t* const out = f16At(dst, 0, i.i1, i.i2, i.i3);
        const ggml_fp16_t* const a = f16At(src0, 0, i.i1, i.i2, i.i3);
        for (std::int64_t k = 0; k < src0->ne[0]; ++k)
            out[k] = ggml_fp32_to_fp16(ggml_fp16_to_fp32(a[k]) + v);
    }
}
} // namespace

void ggml_compute_forward_add1_f16_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst)
{
    add1Half(params, src0, src1, dst, true);
}

void ggml_compute_forward_add1_f16_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst)
{
    add1Half(params, src0, src1, dst, false);
}

// Adds one float to every value of a quantized tensor. Each row is decoded, shifted and encoded
// again, so the result carries the rounding of a fresh encoding. The result type must equal the
// source type.
void ggml_compute_forward_add1_q_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_scalar(src1));
    const ggml_type type = src0->type;
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb00 == ggml_type_size(type));
    checkQuantizedOperands(src0, src1, dst);
    GGML_ASSERT(dst->type == src0->type);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);

    // This comes before addQuantized tests the phase, so v is also read, though not used, outside
    // COMPUTE.
    const float v = *static_cast<const float*>(src1->data);
    addQuantized(params, src0, dst,
                 [&](float* work, RowIndex) { ggml_vec_acc1_f32(static_cast<int>(src0->ne[0]), work, v); });
}

// DIV, CLAMP, CONCAT, DIAG, masks, ARGMAX ------------------------------------------------------------

void ggml_compute_forward_div_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    // Task 0 divides all the rows; the other tasks return at once.
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;

    const std::int64_t nr = ggml_nrows(src0);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        float* const out = f32At(dst, 0, i.i1, i.i2, i.i3);
        const float* const a = f32At(src0, 0, i.i1, i.i2, i.i3);
        // The vector routine needs a packed divisor. A strided one is read element by element,
        // with the same result: zero divisors are not singled out, so IEEE rules give an infinity
        // or a NaN.
        if (src1->nb[0] == sizeof(float))
            ggml_vec_div_f32(static_cast<int>(src0->ne[0]), out, a, f32At(src1, 0, i.i1, i.i2, i.i3));
        else
            for (std::int64_t k = 0; k < src0->ne[0]; ++k)
                out[k] = a[k] / *f32At(src1, k, i.i1, i.i2, i.i3);
    }
}

// Limits each element to the range held in dst's op_params.
void ggml_compute_forward_clamp_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    float minValue;
    float maxValue;
    // op_params holds integers, and the limits are stored in two of them as raw float bits.
    // Copying the bytes recovers the floats, whereas assigning the integers would convert their
    // numeric values.
    std::memcpy(&minValue, &dst->op_params[0], sizeof(float));
    std::memcpy(&maxValue, &dst->op_params[1], sizeof(float));
    const std::int64_t nr = ggml_nrows(src0);
    // Rows are dealt out in turn: with 4 tasks, task 1 takes rows 1, 5, 9 and so on.
    for (std::int64_t r = params->ith; r < nr; r += params->nth)
    {
        const RowIndex i = rowIndex(src0, r);
        float* const out = f32At(dst, 0, i.i1, i.i2, i.i3);
        const float* const x = f32At(src0, 0, i.i1, i.i2, i.i3);
        for (std::int64_t k = 0; k < src0->ne[0]; ++k)
        {
            // min(x, max) gives max unless x < max, so a NaN becomes max.
            const float upper = x[k] < maxValue ? x[k] : maxValue;
            // The lower limit is applied last, so it wins if the limits are crossed. For limits 0
            // and 6, -2 becomes 0 and 9 becomes 6.
            out[k] = upper > minValue ? upper : minValue;
        }
    }
}

void ggml_compute_forward_concat_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* src1, ggml_tensor* dst)
{
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb10 = src1->nb[0];
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    // The tensors are joined along dimension 2. The loops take the other lengths from dst for both
    // sources, so each source must cover them.
    GGML_ASSERT(dst->ne[2] == src0->ne[2] + src1->ne[2]);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    for (std::int64_t i3 = 0; i3 < dst->ne[3]; ++i3)
        for (std::int64_t i2 = params->ith; i2 < dst->ne[2]; i2 += params->nth)
        {
            // Planes below src0's count come from src0, the rest from src1 with the count taken
            // off. If src0 has 3 planes and src1 has 2, plane 4 of the result is plane 1 of src1.
            const bool first = i2 < src0->ne[2];
            const ggml_tensor* const from = first ? src0 : src1;
            const std::int64_t j2 = first ? i2 : i2 - src0->ne[2];
            for (std::int64_t i1 = 0; i1 < dst->ne[1]; ++i1)
                for (std::int64_t i0 = 0; i0 < dst->ne[0]; ++i0)
                    *f32At(dst, i0, i1, i2, i3) = *f32At(from, i0, i1, j2, i3);
        }
}

// Spreads each source row over the diagonal of a square matrix and writes the zeros around it too,
// so dst needs no clearing beforehand. A row {5, 7} becomes the rows {5, 0} and {0, 7}.
void ggml_compute_forward_diag_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Must be run as a single task: a second one would fail here instead of returning quietly as
    // in the division kernel.
    GGML_ASSERT(params->ith == 0);
    const std::int64_t ne00 = src0->ne[0];
    const std::int64_t ne01 = src0->ne[1];
    const std::int64_t ne02 = src0->ne[2];
    const std::int64_t ne03 = src0->ne[3];
    const std::int64_t ne0 = dst->ne[0];
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t ne2 = dst->ne[2];
    const std::int64_t ne3 = dst->ne[3];
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb0 = dst->nb[0];
    // The source row's length sets both sides of the square, dimension 1 of the source must be 1,
    // and the outer dimensions carry over unchanged.
    GGML_ASSERT(ne00 == ne0);
    GGML_ASSERT(ne00 == ne1);
    GGML_ASSERT(ne01 == 1);
    GGML_ASSERT(ne02 == ne2);
    GGML_ASSERT(ne03 == ne3);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    for (std::int64_t i3 = 0; i3 < ne3; ++i3)
        for (std::int64_t i2 = 0; i2 < ne2; ++i2)
            for (std::int64_t i1 = 0; i1 < ne1; ++i1)
                for (std::int64_t i0 = 0; i0 < ne0; ++i0)
                    *f32At(dst, i0, i1, i2, i3) = i0 == i1 ? *f32At(src0, i1, 0, i2, i3) : 0.0f;
}

// Overwrites the elements right of a shifted diagonal with value and leaves the others as they
// were. The replacement is a parameter, so one routine can serve masks with different fill values.
void ggml_compute_forward_diag_mask_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst,
                                        float value)
{
    const int n_past = dst->op_params[0];
    GGML_ASSERT(n_past >= 0);
    // COMPUTE writes only the masked elements, so the rest have to be in dst by then. In-place use
    // already has them; otherwise INIT copies the tensor as one run of bytes, which is why both
    // must be contiguous.
    if (params->type == GGML_TASK_INIT)
    {
        if (dst->data != src0->data)
        {
            GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
            GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));
            std::memcpy(dst->data, src0->data, ggml_nbytes(dst));
        }
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    GGML_ASSERT(dst->nb[0] == sizeof(float));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    // Dimensions 2 and 3 are walked as one, stepping by nb[2], so dimension 3 must follow on
    // without a gap.
    const std::int64_t planes = dst->ne[2] * dst->ne[3];
    for (std::int64_t k = 0; k < planes; ++k)
        for (std::int64_t j = params->ith; j < dst->ne[1]; j += params->nth)
            for (std::int64_t i = n_past; i < dst->ne[0]; ++i)
                if (i > n_past + j)
                    *reinterpret_cast<float*>(static_cast<char*>(dst->data) + static_cast<std::size_t>(k) * dst->nb[2] +
                                              static_cast<std::size_t>(j) * dst->nb[1] +
                                              static_cast<std::size_t>(i) * sizeof(float)) = value;
}

// Writes, for each row of the source's first plane, the column of its largest value.
void ggml_compute_forward_argmax_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // The result holds one 32-bit index per source row, so it needs at least ne[1] entries.
    GGML_ASSERT(dst->type == GGML_TYPE_I32 && dst->ne[0] >= src0->ne[1]);
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;

    for (std::int64_t i1 = 0; i1 < src0->ne[1]; ++i1)
    {
        const float* const row = f32At(src0, 0, i1, 0, 0);
        // Index 0 remains the answer when no comparison succeeds, as in a row made up of NaNs. For
        // {1, 3, 3, 2} the result is 2, the later of the two equal maxima.
        float best = -std::numeric_limits<float>::infinity();
        std::int32_t index = 0;
        for (std::int64_t k = 0; k < src0->ne[0]; ++k)
        {
            // >= gives ties (and a row of -inf) to the last index; a NaN never compares true.
            if (row[k] >= best)
            {
                best = row[k];
                index = static_cast<std::int32_t>(k);
            }
        }
        *reinterpret_cast<std::int32_t*>(static_cast<char*>(dst->data) + static_cast<std::size_t>(i1) * dst->nb[0]) =
            index;
    }
}

// ALIBI, ADD_REL_POS --------------------------------------------------------------------------------

void ggml_compute_forward_alibi(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const std::int64_t ne2 = src0->ne[2];
    const std::size_t nb0 = src0->nb[0];
    if (src0->type == GGML_TYPE_F32)
        GGML_ASSERT(nb0 == sizeof(float));
    else
        GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
    const int n_head = dst->op_params[1];
    float max_bias;
    std::memcpy(&max_bias, &dst->op_params[2], sizeof(max_bias));
    // Dimension 2 counts the heads: each plane is one head and gets its own slope.
    GGML_ASSERT(n_head == ne2);
    GGML_ASSERT(ggml_are_same_shape(src0, dst) && (dst->type == GGML_TYPE_F32 || dst->type == GGML_TYPE_F16));
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;

    // h is the largest power of two not above n_head: for 12 heads, log2 is about 3.58, which
    // rounds down to 3 and gives 8.
    const int h = 1 << static_cast<int>(std::floor(std::log2(static_cast<float>(n_head))));
    // m1 is the square root of m0. With max_bias = 8 and h = 8, m0 is 0.5 and m1 about 0.707.
    const float m0 = std::pow(2.0f, -max_bias / static_cast<float>(h));
    const float m1 = std::pow(2.0f, -(max_bias / 2.0f) / static_cast<float>(h));
    const std::int64_t planes = src0->ne[2] * src0->ne[3];
    for (std::int64_t k = 0; k < planes; ++k)
    {
        // The first h planes use powers of m0; later ones use odd powers of m1, which fall between
        // those and so repeat none. In the example above, planes 0 and 1 get 0.5 and 0.25, planes
        // 8 and 9 about 0.707 and 0.354.
        const float slope =
            k < h ? std::pow(m0, static_cast<float>(k + 1)) : std::pow(m1, static_cast<float>(2 * (k - h) + 1));
        for (std::int64_t j = 0; j < src0->ne[1]; ++j)
            for (std::int64_t i = 0; i < src0->ne[0]; ++i)
            {
                const char* const from = static_cast<const char*>(src0->data) + static_cast<std::size_t>(i) * nb0 +
                                         static_cast<std::size_t>(j) * src0->nb[1] +
                                         static_cast<std::size_t>(k) * src0->nb[2];
                const float x = src0->type == GGML_TYPE_F32
                                    ? *reinterpret_cast<const float*>(from)
                                    : ggml_fp16_to_fp32(*reinterpret_cast<const ggml_fp16_t*>(from));
                // The bias grows with the column alone, so all rows of a plane get the same one:
                // with a slope of 0.5, column 3 gains 1.5.
                const float value = static_cast<float>(i) * slope + x;
                char* const to = static_cast<char*>(dst->data) + static_cast<std::size_t>(i) * dst->nb[0] +
                                 static_cast<std::size_t>(j) * dst->nb[1] + static_cast<std::size_t>(k) * dst->nb[2];
                if (dst->type == GGML_TYPE_F32)
                    *reinterpret_cast<float*>(to) = value;
                else
                    *reinterpret_cast<ggml_fp16_t*>(to) = ggml_fp32_to_fp16(value);
            }
    }
}

// Adds two sets of relative-position terms to dst, which is treated as a series of ne10 by ne10
// squares, one for each row of src1 and src2.
void ggml_compute_forward_add_rel_pos_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                          const ggml_tensor* src1, const ggml_tensor* src2, ggml_tensor* dst)
{
    const bool inplace = dst->op_params[0] != 0;
    // The relative-position terms and the result are read as dense arrays: rows without padding.
    GGML_ASSERT(ggml_are_same_shape(src1, src2) && ggml_is_contiguous(src1) && ggml_is_contiguous(src2));
    GGML_ASSERT(src1->ne[0] % 4 == 0 && dst->ne[0] % 4 == 0 && ggml_is_contiguous(dst));
    // Each element of src1 touches ne10 elements of the result, so dst must have room for that
    // many per element.
    GGML_ASSERT(ggml_nelements(dst) >= ggml_nelements(src1) * src1->ne[0]);
    // COMPUTE accumulates into dst, so dst must hold src0's values first and COMPUTE may run only
    // once per INIT. In-place use skips the copy because the values are already there.
    if (params->type == GGML_TASK_INIT)
    {
        if (!inplace)
        {
            // The copy is sized by dst, so src0 must hold at least as many bytes.
            GGML_ASSERT(ggml_nbytes(src0) >= ggml_nbytes(dst));
            std::memcpy(dst->data, src0->data, ggml_nbytes(dst));
        }
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t ne10 = src1->ne[0];
    const std::int64_t ne11 = src1->ne[1];
    const std::int64_t ne12 = src1->ne[2];
    const float* const a = static_cast<const float*>(src1->data);
    const float* const b = static_cast<const float*>(src2->data);
    float* const out = static_cast<float*>(dst->data);
    // Tasks divide dimension 3 of src1. The squares of different i13 do not overlap, so the
    // additions need no locking.
    const ggml_task_range items = ggml_block_range(src1->ne[3], params->ith, params->nth);
    for (std::int64_t i13 = items.first; i13 < items.last; ++i13)
        for (std::int64_t i12 = 0; i12 < ne12; ++i12)
            for (std::int64_t i11 = 0; i11 < ne11; ++i11)
                for (std::int64_t i10 = 0; i10 < ne10; ++i10)
                {
                    // q is the element's flat position in both src1 and src2, and q - i10 is the
                    // start of its row.
                    const std::int64_t q = ((i13 * ne12 + i12) * ne11 + i11) * ne10 + i10;
                    for (std::int64_t j = 0; j < ne10; ++j)
                    {
                        // b[q] goes to the whole of row i10 in the square and a[q] to the whole of
                        // column i10, so cell (r, c) gains b of r plus a of c. With ne10 = 4 and q
                        // = 6, i10 is 2: b[6] is added to out[24] to out[27], and a[6] to out[18],
                        // out[22], out[26] and out[30].
                        out[q * ne10 + j] += b[q];
                        out[(q - i10 + j) * ne10 + i10] += a[q];
                    }
                }
}
