/*
 * Moves a tensor's elements into another tensor, choosing a route by layout and type.
 * ggml_compute_forward_dup sends contiguous pairs of one type to dupSameCont, which copies runs of
 * bytes. Other F32 and F16 sources go to dupByRows, which copies packed rows, converts element by
 * element, or passes a quantized destination on to dupToQuantized. On these routes a logical
 * position is turned into an address by each tensor's own shape, which is what lines up differing
 * shapes. Tasks take disjoint ranges of positions and copy in the COMPUTE phase, while the
 * assertions ahead of the phase test run in other phases too.
 */
#include "neural_tracer/training/ggml/GgmlKernels.h"

#include <algorithm>
#include <cstring>

// DUP, CPY and CONT: the source's elements in logical order (i0 fastest) written to the
// destination's elements in its logical order, converted to its type. Shapes may differ; the
// element counts may not. Every element goes through both tensors' strides, so padded rows and
// permuted views are handled alike.

namespace
{
// A position in logical order that steps through a tensor's shape.
struct Cursor
{
    const ggml_tensor* t;
    std::int64_t i[4];

    Cursor(const ggml_tensor* tensor, std::int64_t logical)
        : t(tensor)
    {
        // Peels off one index per dimension, fastest first. With ne = {4, 3, 2, 1}, position 17
        // gives i0 = 1 (4 left), i1 = 1 (1 left), i2 = 1 and i3 = 0. A zero ne[d] would divide by
        // zero, so no cursor may be built on an empty tensor.
        for (int d = 0; d < 4; ++d)
        {
            i[d] = logical % tensor->ne[d];
            logical /= tensor->ne[d];
        }
    }

    char* address() const
    {
        return static_cast<char*>(t->data) + static_cast<std::size_t>(i[0]) * t->nb[0] +
               static_cast<std::size_t>(i[1]) * t->nb[1] + static_cast<std::size_t>(i[2]) * t->nb[2] +
               static_cast<std::size_t>(i[3]) * t->nb[3];
    }

    void next()
    {
        // Works like an odometer: an index that reaches its length returns to 0 and carries into
        // the next dimension. Stepping past the last element therefore wraps to the first.
        for (int d = 0; d < 4; ++d)
        {
            if (++i[d] < t->ne[d])
                return;
            i[d] = 0;
        }
    }
};

// Any type but F16 is read as a 32-bit float, so callers must pass F32 or F16. Going through
// memcpy puts no alignment demand on p.
float readFloat(const char* p, ggml_type type)
{
    if (type == GGML_TYPE_F16)
    {
        ggml_fp16_t h;
        std::memcpy(&h, p, sizeof(h));
        return ggml_fp16_to_fp32(h);
    }
    float f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}

void writeFloat(char* p, ggml_type type, float value)
{
    if (type == GGML_TYPE_F16)
    {
        const ggml_fp16_t h = ggml_fp32_to_fp16(value);
        std::memcpy(p, &h, sizeof(h));
        return;
    }
    std::memcpy(p, &value, sizeof(value));
}

// Copies count elements from logical position first on, converting between F32 and F16.
void copyElements(const ggml_tensor* src0, ggml_tensor* dst, std::int64_t first, std::int64_t count)
{
    // Must precede the cursors, whose constructor divides by the tensor's lengths.
    if (count <= 0)
        return;
    Cursor from(src0, first);
    Cursor to(dst, first);
    const bool sameType = src0->type == dst->type;
    const std::size_t elementBytes = ggml_type_size(dst->type);
    for (std::int64_t e = 0; e < count; ++e)
    {
        // Equal types are copied bit for bit, which also serves types that readFloat cannot read.
        if (sameType)
            std::memcpy(to.address(), from.address(), elementBytes);
        else
            writeFloat(to.address(), dst->type, readFloat(from.address(), src0->type));
        from.next();
        to.next();
    }
}

// Unquantized tensors are divided among the tasks by elements, not rows, so even a single long row
// can be shared out.
void dupSameCont(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
    GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));
    GGML_ASSERT(src0->type == dst->type);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    if (ggml_is_quantized(src0->type))
    {
        // Blocks cannot be split: whole rows of one shape.
        GGML_ASSERT(ggml_are_same_shape(src0, dst));
        // Both tensors are contiguous, so a task's rows form one run of bytes and a single memcpy
        // covers them.
        const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
        const std::size_t rowBytes = ggml_row_size(src0->type, src0->ne[0]);
        std::memcpy(static_cast<char*>(dst->data) + static_cast<std::size_t>(rows.first) * dst->nb[1],
                    static_cast<const char*>(src0->data) + static_cast<std::size_t>(rows.first) * src0->nb[1],
                    static_cast<std::size_t>(rows.last - rows.first) * rowBytes);
        return;
    }

    const std::int64_t count = ggml_nelements(src0);
    const ggml_task_range block = ggml_block_range(count, params->ith, params->nth);
    if (src0->ne[0] == dst->ne[0])
    {
        // Same row length: whole rows of the block at once (a block may start and end mid-row).
        std::int64_t e = block.first;
        while (e < block.last)
        {
            // With rows of 10 and a block of positions 7 to 24, the runs are 3, 10 and 5 elements
            // long.
            const std::int64_t inRow = e % src0->ne[0];
            const std::int64_t n = std::min(src0->ne[0] - inRow, block.last - e);
            std::memcpy(Cursor(dst, e).address(), Cursor(src0, e).address(),
                        static_cast<std::size_t>(n) * ggml_type_size(src0->type));
            e += n;
        }
        return;
    }
    copyElements(src0, dst, block.first, block.last - block.first);
}

// Source rows of dimension 1 split over the tasks, within every (i2, i3) plane.
template <typename CopyRow>
void forEachSourceRow(const ggml_compute_params* params, const ggml_tensor* src0, CopyRow copyRow)
{
    // Only dimension 1 is divided. The position handed to copyRow is that of the row's first
    // element: with ne = {4, 3, 2, 1}, row i1 = 1 of plane i2 = 1 starts at (1 * 3 + 1) * 4 = 16.
    const ggml_task_range rows = ggml_block_range(src0->ne[1], params->ith, params->nth);
    for (std::int64_t i3 = 0; i3 < src0->ne[3]; ++i3)
        for (std::int64_t i2 = 0; i2 < src0->ne[2]; ++i2)
            for (std::int64_t i1 = rows.first; i1 < rows.last; ++i1)
                copyRow(i1, i2, i3, ((i3 * src0->ne[2] + i2) * src0->ne[1] + i1) * src0->ne[0]);
}

void dupToQuantized(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const ggml_type_traits& traits = ggml_get_type_traits(dst->type);
    // The encoder takes a whole row of packed values and writes whole blocks, so it must exist,
    // the row lengths must agree and the source elements must lie side by side.
    if (traits.from_float == nullptr || !ggml_is_contiguous(dst) || dst->ne[0] != src0->ne[0] ||
        src0->nb[0] != ggml_type_size(src0->type))
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t ne00 = src0->ne[0];
    float* work = nullptr;
    if (src0->type == GGML_TYPE_F16)
    {
        // Each task has its own slot in the work buffer. With ne00 = 64, task 2 starts at float
        // 160 and needs 224 floats in the buffer.
        const std::size_t first = static_cast<std::size_t>(params->ith) * static_cast<std::size_t>(ne00 + 16);
        GGML_ASSERT(params->wdata != nullptr &&
                    (first + static_cast<std::size_t>(ne00)) * sizeof(float) <= params->wsize);
        work = static_cast<float*>(params->wdata) + first;
    }
    forEachSourceRow(params, src0,
                     [&](std::int64_t i1, std::int64_t i2, std::int64_t i3, std::int64_t logical)
                     {
                         const char* const from =
                             static_cast<const char*>(src0->data) + static_cast<std::size_t>(i1) * src0->nb[1] +
                             static_cast<std::size_t>(i2) * src0->nb[2] + static_cast<std::size_t>(i3) * src0->nb[3];
                         // The position is a multiple of the shared row length, so i[0] is 0 and
                         // the address is the start of a row, never inside a block.
                         char* const to = Cursor(dst, logical).address();
                         const float* row = reinterpret_cast<const float*>(from);
                         if (work != nullptr)
                         {
                             ggml_fp16_to_fp32_row(reinterpret_cast<const ggml_fp16_t*>(from), work,
                                                   static_cast<int>(ne00));
                             row = work;
                         }
                         traits.from_float(row, to, static_cast<int>(ne00));
                     });
}

void dupByRows(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
    if (ggml_is_quantized(dst->type))
        return dupToQuantized(params, src0, dst);
    if (dst->type != GGML_TYPE_F32 && dst->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // A row can be copied as bytes only if neither type, length nor spacing changes within it.
    const bool wholeRows = src0->type == dst->type && src0->ne[0] == dst->ne[0] &&
                           src0->nb[0] == ggml_type_size(src0->type) && dst->nb[0] == ggml_type_size(dst->type);
    forEachSourceRow(params, src0,
                     [&](std::int64_t i1, std::int64_t i2, std::int64_t i3, std::int64_t logical)
                     {
                         if (wholeRows)
                         {
                             const char* const from = static_cast<const char*>(src0->data) +
                                                      static_cast<std::size_t>(i1) * src0->nb[1] +
                                                      static_cast<std::size_t>(i2) * src0->nb[2] +
                                                      static_cast<std::size_t>(i3) * src0->nb[3];
                             std::memcpy(Cursor(dst, logical).address(), from,
                                         static_cast<std::size_t>(src0->ne[0]) * ggml_type_size(src0->type));
                         }
                         else
                         {
                             // Here one source row may end up spread over several destination
                             // rows, or over part of one, so both sides are stepped separately.
                             copyElements(src0, dst, logical, src0->ne[0]);
                         }
                     });
}
} // namespace

void ggml_compute_forward_dup(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_nelements(dst) == ggml_nelements(src0));
    // Tested first because it is the one route open to types other than F32 and F16; those reach
    // the assertion below if they need conversion or are not contiguous.
    if (ggml_is_contiguous(src0) && ggml_is_contiguous(dst) && src0->type == dst->type)
        return dupSameCont(params, src0, dst);
    if (src0->type == GGML_TYPE_F32 || src0->type == GGML_TYPE_F16)
        return dupByRows(params, src0, dst);
    GGML_ASSERT(false);
}
