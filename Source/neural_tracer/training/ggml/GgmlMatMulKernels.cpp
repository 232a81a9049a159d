/*
 * Multiplies matrices plane by plane, with the work divided so that no two tasks write the same
 * dst element. MUL_MAT either leaves everything to task 0 and BLAS or takes dot products in tiles,
 * after an INIT pass that may convert src1 into the shared work buffer. OUT_PROD needs its INIT
 * pass to zero dst, because its COMPUTE pass only adds. In both, INIT has to be finished before
 * any task starts COMPUTE.
 */
#include "neural_tracer/training/ggml/GgmlBlas.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <algorithm>
#include <cstring>
#include <thread>

// MUL_MAT (rows of src0 against rows of src1, through BLAS for large contiguous products) and
// OUT_PROD (sums of outer products, the gradient of a MUL_MAT operand).

namespace
{
// Edge of a tile in rows. It also sizes the scratch array in mulMatOwn, which holds one tile's dot
// products for one src1 row.
constexpr std::int64_t tileRows = 16;

// Start of a row, found through the byte strides nb, so rows and planes may lie apart or be
// permuted.
char* bytesAt(const ggml_tensor* t, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return static_cast<char*>(t->data) + static_cast<std::size_t>(i1) * t->nb[1] +
           static_cast<std::size_t>(i2) * t->nb[2] + static_cast<std::size_t>(i3) * t->nb[3];
}

// Applies the stride nb[0] too, so OUT_PROD can read a src1 whose neighbouring elements are not
// adjacent, such as a transposed view.
float readF32(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    float v;
    std::memcpy(&v, bytesAt(t, i1, i2, i3) + static_cast<std::size_t>(i0) * t->nb[0], sizeof(v));
    return v;
}

// Task 0 computes the whole product and the other tasks return at once. There is nothing to do in
// INIT.
void mulMatBlas(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE || params->ith != 0)
        return;

    const ggml_type_traits& traits = ggml_get_type_traits(src0->type);
    const std::int64_t ne00 = src0->ne[0];
    const std::int64_t ne01 = src0->ne[1];
    // src0 planes are repeated over those of src1, whose count must be a multiple: with 6 planes
    // against 2, r2 is 3, so i12 = 0 to 2 use src0 plane 0 and 3 to 5 use plane 1.
    const std::int64_t r2 = src1->ne[2] / src0->ne[2];
    const std::int64_t r3 = src1->ne[3] / src0->ne[3];
    for (std::int64_t i13 = 0; i13 < src1->ne[3]; ++i13)
        for (std::int64_t i12 = 0; i12 < src1->ne[2]; ++i12)
        {
            const float* x = reinterpret_cast<const float*>(bytesAt(src0, 0, i12 / r2, i13 / r3));
            int ldx = static_cast<int>(src0->nb[1] / 4);
            if (src0->type != GGML_TYPE_F32)
            {
                // Room for one src0 plane, ne00 * ne01 floats, overwritten for each src1 plane.
                // The unpacked rows are dense, hence the new ldx of ne00.
                float* const converted = static_cast<float*>(params->wdata);
                for (std::int64_t i01 = 0; i01 < ne01; ++i01)
                    traits.to_float(bytesAt(src0, i01, i12 / r2, i13 / r3), converted + i01 * ne00,
                                    static_cast<int>(ne00));
                x = converted;
                ldx = static_cast<int>(ne00);
            }
            const auto* const y = reinterpret_cast<const float*>(bytesAt(src1, 0, i12, i13));
            auto* const d = reinterpret_cast<float*>(bytesAt(dst, 0, i12, i13));
            // Row-major d = y * x^T, stated column-major: d^T = x^T^T * y^T.
            ggml_blas_sgemm(true, false, static_cast<int>(ne01), static_cast<int>(src1->ne[1]),
                            static_cast<int>(src1->ne[0]), 1.0f, x, ldx, y, static_cast<int>(src1->nb[1] / 4), 0.0f, d,
                            static_cast<int>(dst->nb[1] / 4));
        }
}

// Takes one dot product per dst element, in the type that src0's vec_dot expects of its second
// operand. src1 rows of another type are converted in INIT.
void mulMatOwn(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    const ggml_type_traits& traits = ggml_get_type_traits(src0->type);
    const ggml_type dotType = traits.vec_dot_type;
    const bool convert = src1->type != dotType;
    const std::int64_t ne10 = src1->ne[0];
    const std::int64_t ne11 = src1->ne[1];
    const std::int64_t ne12 = src1->ne[2];
    const std::int64_t ne13 = src1->ne[3];
    // Multiplies before dividing, as a block type has a size per block only: 64 elements in blocks
    // of 32 at 34 bytes each give 64 * 34 / 32 = 68 bytes.
    const std::size_t convertedRow =
        static_cast<std::size_t>(ne10) * ggml_type_size(dotType) / static_cast<std::size_t>(ggml_blck_size(dotType));

    if (params->type == GGML_TASK_INIT)
    {
        if (convert)
        {
            const ggml_from_float_t fromFloat = ggml_get_type_traits(dotType).from_float;
            GGML_ASSERT(fromFloat != nullptr);
            char* out = static_cast<char*>(params->wdata);
            // Packs the rows without gaps in the order i11, i12, i13, so that COMPUTE finds flat
            // row ir1 at ir1 * convertedRow.
            for (std::int64_t i13 = 0; i13 < ne13; ++i13)
                for (std::int64_t i12 = 0; i12 < ne12; ++i12)
                    for (std::int64_t i11 = 0; i11 < ne11; ++i11)
                    {
                        fromFloat(reinterpret_cast<const float*>(bytesAt(src1, i11, i12, i13)), out,
                                  static_cast<int>(ne10));
                        out += convertedRow;
                    }
        }
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t nr0 = src0->ne[1];
    // Counts the src1 rows of all planes, whereas nr0 counts those of a single src0 plane, since
    // each src1 row meets just one src0 plane.
    const std::int64_t nr1 = ne11 * ne12 * ne13;
    // Only the larger side is split, and a tie goes to src1. With nr0 = 100, nr1 = 10 and 4 tasks,
    // task 1 takes src0 rows 25 to 49 and all src1 rows; with the counts swapped, ith % 1 is 0 and
    // ith / 1 is 1, so it takes src1 rows 25 to 49 and all of src0.
    const int nth0 = nr0 > nr1 ? params->nth : 1;
    const int nth1 = nr0 > nr1 ? 1 : params->nth;
    const int ith0 = params->ith % nth0;
    const int ith1 = params->ith / nth0;
    const ggml_task_range range0 = ggml_block_range(nr0, ith0, nth0);
    const ggml_task_range range1 = ggml_block_range(nr1, ith1, nth1);
    // Blocks are rounded up, so late tasks can be left without rows: 5 rows over 4 tasks go 2, 2,
    // 1 and none.
    if (range0.first >= range0.last || range1.first >= range1.last)
    {
        std::this_thread::yield();
        return;
    }

    const std::int64_t r2 = ne12 / src0->ne[2];
    const std::int64_t r3 = ne13 / src0->ne[3];
    const ggml_vec_dot_t vecDot = traits.vec_dot;
    const int ne00 = static_cast<int>(src0->ne[0]);
    float scratch[tileRows];

    // Up to 16 src0 rows are reused for up to 16 src1 rows before the next tile, which keeps them
    // in cache.
    for (std::int64_t b1 = range1.first; b1 < range1.last; b1 += tileRows)
        for (std::int64_t b0 = range0.first; b0 < range0.last; b0 += tileRows)
            for (std::int64_t ir1 = b1; ir1 < std::min(b1 + tileRows, range1.last); ++ir1)
            {
                // Splits the flat row into its indices: with ne11 = 4 and ne12 = 3, ir1 = 17 gives
                // i13 = 17 / 12 = 1, i12 = 5 / 4 = 1 and i11 = 17 - 12 - 4 = 1.
                const std::int64_t i13 = ir1 / (ne12 * ne11);
                const std::int64_t i12 = (ir1 - i13 * ne12 * ne11) / ne11;
                const std::int64_t i11 = ir1 - i13 * ne12 * ne11 - i12 * ne11;
                const std::int64_t i03 = i13 / r3;
                const std::int64_t i02 = i12 / r2;

                const void* y = convert ? static_cast<const void*>(static_cast<const char*>(params->wdata) +
                                                                   static_cast<std::size_t>(ir1) * convertedRow)
                                        : static_cast<const void*>(bytesAt(src1, i11, i12, i13));
                const std::int64_t end0 = std::min(b0 + tileRows, range0.last);
                for (std::int64_t ir0 = b0; ir0 < end0; ++ir0)
                {
                    vecDot(ne00, &scratch[ir0 - b0], bytesAt(src0, ir0, i02, i03), y);
                }
                auto* const d = reinterpret_cast<float*>(bytesAt(dst, i11, i12, i13));
                // When src0 is split, several tasks share this dst row, each writing only the
                // columns of its own range0.
                std::memcpy(d + b0, scratch, static_cast<std::size_t>(end0 - b0) * sizeof(float));
            }
}
} // namespace

void ggml_compute_forward_mul_mat(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    const std::int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const std::int64_t ne01 = src0->ne[1];
    const std::int64_t ne11 = src1->ne[1], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    const ggml_type type = src0->type;
    GGML_ASSERT(ne0 == ne01);
    GGML_ASSERT(ne1 == ne11);
    GGML_ASSERT(ne2 == ne12);
    GGML_ASSERT(ne3 == ne13);
    GGML_ASSERT(nb00 == ggml_type_size(type));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    // Ascending strides rule out a transposed or permuted dst.
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);

    // The choice has to be the same in every phase and task: mulMatOwn's COMPUTE relies on the
    // src1 rows its own INIT converted.
    if (ggml_compute_forward_mul_mat_use_blas(src0, src1, dst))
        return mulMatBlas(params, src0, src1, dst);
    mulMatOwn(params, src0, src1, dst);
}

// Row i1 of dst is the sum over i01 of src0 row i01 times src1 element (i1, i01). With src0 rows
// (1, 2) and (3, 4) and factors 10 and 1, the row becomes (13, 24).
void ggml_compute_forward_out_prod(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst)
{
    const std::int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const std::int64_t ne10 = src1->ne[0], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const std::int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb0 = dst->nb[0];
    const bool quantized = src0->type != GGML_TYPE_F32;
    GGML_ASSERT(ne02 == ne12);
    GGML_ASSERT(ne03 == ne13);
    GGML_ASSERT(ne2 == ne12);
    GGML_ASSERT(ne3 == ne13);
    if (quantized)
        GGML_ASSERT(nb00 == ggml_type_size(src0->type));
    else
        GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(ne0 == ne00);
    GGML_ASSERT(ne1 == ne10);
    GGML_ASSERT(ne2 == ne02);
    GGML_ASSERT(ne3 == ne03);

    if (params->type == GGML_TASK_INIT)
    {
        for (std::int64_t i3 = 0; i3 < ne3; ++i3)
            for (std::int64_t i2 = 0; i2 < ne2; ++i2)
                for (std::int64_t i1 = 0; i1 < ne1; ++i1)
                    ggml_vec_set_f32(static_cast<int>(ne0), reinterpret_cast<float*>(bytesAt(dst, i1, i2, i3)), 0.0f);
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // Splitting by dst rows gives each row one writer, so the sums need no locking.
    const ggml_task_range rows = ggml_block_range(ne1 * ne2 * ne3, params->ith, params->nth);
    const int n = static_cast<int>(ne0);
    auto rowOf = [&](std::int64_t ir, std::int64_t& i1, std::int64_t& i2, std::int64_t& i3)
    {
        i3 = ir / (ne2 * ne1);
        i2 = (ir - i3 * ne2 * ne1) / ne1;
        i1 = ir - i3 * ne2 * ne1 - i2 * ne1;
    };

    if (quantized)
    {
        const ggml_to_float_t toFloat = ggml_get_type_traits(src0->type).to_float;
        // Each task decodes into its own slice. The 16 spare floats leave 64 bytes between the
        // parts in use, so neighbouring tasks do not write to one 64-byte cache line.
        float* const slice = static_cast<float*>(params->wdata) + static_cast<std::size_t>(params->ith) * (ne0 + 16);
        for (std::int64_t ir = rows.first; ir < rows.last; ++ir)
        {
            std::int64_t i1, i2, i3;
            rowOf(ir, i1, i2, i3);
            auto* const d = reinterpret_cast<float*>(bytesAt(dst, i1, i2, i3));
            for (std::int64_t i01 = 0; i01 < ne01; ++i01)
            {
                toFloat(bytesAt(src0, i01, i2, i3), slice, n);
                ggml_vec_mad_f32(n, d, slice, readF32(src1, i1, i01, i2, i3));
            }
        }
        return;
    }

    // src0 rows added per pass over a dst row. With ne01 = 70, rows 0 to 31 and 32 to 63 take the
    // grouped path and the last 6 are added one by one.
    constexpr std::int64_t group = 32;
    for (std::int64_t b = rows.first; b < rows.last; b += tileRows)
        for (std::int64_t g = 0; g < ne01; g += group)
            for (std::int64_t ir = b; ir < std::min(b + tileRows, rows.last); ++ir)
            {
                std::int64_t i1, i2, i3;
                rowOf(ir, i1, i2, i3);
                auto* const d = reinterpret_cast<float*>(bytesAt(dst, i1, i2, i3));
                const std::int64_t end = std::min(g + group, ne01);
                if (end - g == group)
                {
                    // One pass over d adds the 32 products of each element in ascending i01.
                    const float* x[group];
                    float v[group];
                    for (std::int64_t k = 0; k < group; ++k)
                    {
                        x[k] = reinterpret_cast<const float*>(bytesAt(src0, g + k, i2, i3));
                        v[k] = readF32(src1, i1, g + k, i2, i3);
                    }
                    for (int i0 = 0; i0 < n; ++i0)
                    {
                        // Starts from the sum of the earlier groups, and loads and stores d[i0]
                        // once for 32 products. Float addition depends on order, so k must keep
                        // ascending.
                        float acc = d[i0];
                        for (std::int64_t k = 0; k < group; ++k)
                            acc = acc + x[k][i0] * v[k];
                        d[i0] = acc;
                    }
                }
                else
                    for (std::int64_t i01 = g; i01 < end; ++i01)
                        ggml_vec_mad_f32(n, d, reinterpret_cast<const float*>(bytesAt(src0, i01, i2, i3)),
                                         readF32(src1, i1, i01, i2, i3));
            }
}
