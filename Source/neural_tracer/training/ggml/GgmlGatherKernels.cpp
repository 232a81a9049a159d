#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"

#include <cmath>
#include <cstring>

// Gathers, SET, pooling, UPSCALE, window partitioning, LOG, SQRT and the row reductions. Every
// element is found through the tensor's strides, so padded rows and views are read correctly.

namespace
{
char* bytesAt(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return static_cast<char*>(t->data) + static_cast<std::size_t>(i0) * t->nb[0] +
           static_cast<std::size_t>(i1) * t->nb[1] + static_cast<std::size_t>(i2) * t->nb[2] +
           static_cast<std::size_t>(i3) * t->nb[3];
}

float* f32At(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return reinterpret_cast<float*>(bytesAt(t, i0, i1, i2, i3));
}

std::int32_t indexAt(const ggml_tensor* indices, std::int64_t i)
{
    return *reinterpret_cast<const std::int32_t*>(static_cast<const char*>(indices->data) +
                                                  static_cast<std::size_t>(i) * indices->nb[0]);
}

// Every index must name one of the rows rows: checked for all of them before anything is written.
void checkRowIndices(const ggml_tensor* indices, std::int64_t rows)
{
    GGML_ASSERT(indices->type == GGML_TYPE_I32);
    const std::int64_t count = ggml_nelements(indices);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const std::int32_t row = indexAt(indices, i);
        GGML_ASSERT(row >= 0 && row < rows);
    }
}

struct RowIndex
{
    std::int64_t i1, i2, i3;
};

RowIndex rowIndex(const ggml_tensor* t, std::int64_t r)
{
    const std::int64_t i3 = r / (t->ne[2] * t->ne[1]);
    const std::int64_t i2 = (r - i3 * t->ne[2] * t->ne[1]) / t->ne[1];
    return { r - i3 * t->ne[2] * t->ne[1] - i2 * t->ne[1], i2, i3 };
}

enum PoolKind : std::int32_t
{
    poolMax = 0,
    poolAvg = 1,
};

float poolStart(std::int32_t kind)
{
    if (kind == poolMax)
        return -3.4028235e38f;
    if (kind == poolAvg)
        return 0.0f;
    // Kind 2 only counts the kinds; no other value names a pooling.
    GGML_ASSERT(false);
}
} // namespace

// GET_ROWS, GET_ROWS_BACK, GET_REL_POS -----------------------------------------------------------

void ggml_compute_forward_get_rows(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst)
{
    const ggml_type_traits& traits = ggml_get_type_traits(src0->type);
    const bool supported = src0->type == GGML_TYPE_F32 || src0->type == GGML_TYPE_F16 || src0->type == GGML_TYPE_Q4_0 ||
                           src0->type == GGML_TYPE_Q4_1 || src0->type == GGML_TYPE_Q5_0 ||
                           src0->type == GGML_TYPE_Q5_1 || src0->type == GGML_TYPE_Q8_0;
    if (!supported)
        GGML_ASSERT(false);
    checkRowIndices(src1, src0->ne[1]);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t nc = src0->ne[0];
    const std::int64_t nr = ggml_nelements(src1);
    for (std::int64_t i = 0; i < nr; ++i)
    {
        const std::int64_t r = indexAt(src1, i);
        const char* const from = static_cast<const char*>(src0->data) + static_cast<std::size_t>(r) * src0->nb[1];
        float* const to = f32At(dst, 0, i, 0, 0);
        if (src0->type == GGML_TYPE_F32)
        {
            for (std::int64_t j = 0; j < nc; ++j)
                to[j] = *reinterpret_cast<const float*>(from + static_cast<std::size_t>(j) * src0->nb[0]);
        }
        else if (src0->type == GGML_TYPE_F16)
        {
            for (std::int64_t j = 0; j < nc; ++j)
                to[j] = ggml_lookup_fp16_to_fp32(
                    *reinterpret_cast<const ggml_fp16_t*>(from + static_cast<std::size_t>(j) * src0->nb[0]));
        }
        else
        {
            traits.to_float(from, to, static_cast<int>(nc));
        }
    }
}

void ggml_compute_forward_get_rows_back(const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(ggml_is_contiguous(dst));
    const std::int64_t nc = src0->ne[0];
    GGML_ASSERT(dst->ne[0] == nc);
    if (src0->type == GGML_TYPE_F32)
        GGML_ASSERT(src0->nb[0] == sizeof(float));
    else
        GGML_ASSERT(src0->nb[0] == sizeof(ggml_fp16_t));
    // Checked before the INIT pass zeroes dst, so a bad index leaves dst as it was.
    checkRowIndices(src1, dst->ne[1]);

    if (params->type == GGML_TASK_INIT)
    {
        std::memset(dst->data, 0, ggml_nbytes(dst));
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t nr = ggml_nelements(src1);
    for (std::int64_t i = 0; i < nr; ++i)
    {
        const std::int64_t r = indexAt(src1, i);
        float* const to = f32At(dst, 0, r, 0, 0);
        const char* const from = static_cast<const char*>(src0->data) + static_cast<std::size_t>(i) * src0->nb[1];
        for (std::int64_t j = 0; j < nc; ++j)
        {
            const float v = src0->type == GGML_TYPE_F32
                                ? reinterpret_cast<const float*>(from)[j]
                                : ggml_lookup_fp16_to_fp32(reinterpret_cast<const ggml_fp16_t*>(from)[j]);
            to[j] += v;
        }
    }
}

void ggml_compute_forward_get_rel_pos_f16(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const std::int64_t w = dst->ne[1];
    for (std::int64_t i2 = 0; i2 < dst->ne[2]; ++i2)
        for (std::int64_t i1 = 0; i1 < dst->ne[1]; ++i1)
        {
            const std::int64_t pos = (w - i1 - 1) + i2;
            for (std::int64_t i0 = 0; i0 < dst->ne[0]; ++i0)
                *reinterpret_cast<ggml_fp16_t*>(bytesAt(dst, i0, i1, i2, 0)) =
                    *reinterpret_cast<const ggml_fp16_t*>(bytesAt(src0, i0, pos, 0, 0));
        }
}

// SET -------------------------------------------------------------------------------------------------

void ggml_compute_forward_set_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));

    // The window: row strides and offset in bytes of dst.
    const std::size_t nb1 = static_cast<std::size_t>(dst->op_params[0]);
    const std::size_t nb2 = static_cast<std::size_t>(dst->op_params[1]);
    const std::size_t nb3 = static_cast<std::size_t>(dst->op_params[2]);
    const std::size_t offset = static_cast<std::size_t>(dst->op_params[3]);
    const bool inplace = dst->op_params[4] != 0;

    if (params->type == GGML_TASK_INIT)
    {
        if (!inplace)
            std::memcpy(dst->data, src0->data, ggml_nbytes(dst));
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t ne10 = src1->ne[0];
    const std::int64_t ne11 = src1->ne[1];
    const std::int64_t ne12 = src1->ne[2];
    const std::int64_t ne13 = src1->ne[3];
    const std::size_t nb0 = ggml_element_size(src0);
    const std::size_t nb10 = src1->nb[0];
    const std::size_t im0 = static_cast<std::size_t>(ne10 == 0 ? 0 : ne10 - 1);
    const std::size_t im1 = static_cast<std::size_t>(ne11 == 0 ? 0 : ne11 - 1);
    const std::size_t im2 = static_cast<std::size_t>(ne12 == 0 ? 0 : ne12 - 1);
    const std::size_t im3 = static_cast<std::size_t>(ne13 == 0 ? 0 : ne13 - 1);
    // The last element of the window must start before the end of dst (it then fits whole). The
    // condition text is reported as written: keep its spelling.
    // clang-format off
    GGML_ASSERT(offset + im0*nb0 + im1*nb1 + im2*nb2 + im3*nb3 < ggml_nbytes(dst));
    // clang-format on
    GGML_ASSERT(nb10 == sizeof(float));

    const ggml_task_range rows = ggml_block_range(ne11 * ne12 * ne13, params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const std::int64_t i3 = r / (ne12 * ne11);
        const std::int64_t i2 = (r - i3 * ne12 * ne11) / ne11;
        const std::int64_t i1 = r - i3 * ne12 * ne11 - i2 * ne11;
        float* const to =
            reinterpret_cast<float*>(static_cast<char*>(dst->data) + offset + static_cast<std::size_t>(i1) * nb1 +
                                     static_cast<std::size_t>(i2) * nb2 + static_cast<std::size_t>(i3) * nb3);
        std::memcpy(to, f32At(src1, 0, i1, i2, i3), static_cast<std::size_t>(ne10) * sizeof(float));
    }
}

// POOL_1D, POOL_2D -----------------------------------------------------------------------------------

void ggml_compute_forward_pool_1d_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const std::int32_t kind = dst->op_params[0];
    const int k0 = dst->op_params[1];
    const int s0 = dst->op_params[2];
    const int p0 = dst->op_params[3];
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(k0 == s0);
    const float start = poolStart(kind);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t nr = ggml_nrows(src0);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        const RowIndex in = rowIndex(src0, r);
        const RowIndex out = rowIndex(dst, r);
        for (std::int64_t i = 0; i < dst->ne[0]; ++i)
        {
            float v = start;
            for (int k = 0; k < k0; ++k)
            {
                const float x = *f32At(src0, i * k0 + k, in.i1, in.i2, in.i3);
                if (kind == poolMax)
                    v = x > v ? x : v;
                else
                    v += x;
            }
            if (kind == poolAvg)
                v /= static_cast<float>(k0);
            *f32At(dst, i, out.i1, out.i2, out.i3) = v;
        }
    }
}

void ggml_compute_forward_pool_2d_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const std::int32_t kind = dst->op_params[0];
    const int k0 = dst->op_params[1];
    const int k1 = dst->op_params[2];
    const float start = poolStart(kind);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t planes = src0->ne[2] * src0->ne[3];
    for (std::int64_t n = 0; n < planes; ++n)
    {
        const std::int64_t i2 = n % src0->ne[2];
        const std::int64_t i3 = n / src0->ne[2];
        const std::int64_t o2 = n % dst->ne[2];
        const std::int64_t o3 = n / dst->ne[2];
        for (std::int64_t oy = 0; oy < dst->ne[1]; ++oy)
            for (std::int64_t ox = 0; ox < dst->ne[0]; ++ox)
            {
                float v = start;
                for (int ky = 0; ky < k1; ++ky)
                    for (int kx = 0; kx < k0; ++kx)
                    {
                        const float x = *f32At(src0, ox * k0 + kx, oy * k1 + ky, i2, i3);
                        if (kind == poolMax)
                            v = x > v ? x : v;
                        else
                            v += x;
                    }
                if (kind == poolAvg)
                    v /= static_cast<float>(k0 * k1);
                *f32At(dst, ox, oy, o2, o3) = v;
            }
    }
}

// UPSCALE, WIN_PART, WIN_UNPART ------------------------------------------------------------------------

void ggml_compute_forward_upscale(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int f = dst->op_params[0];
    for (std::int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (std::int64_t i02 = params->ith; i02 < src0->ne[2]; i02 += params->nth)
            for (std::int64_t m = 0; m < dst->ne[1]; ++m)
                for (std::int64_t n = 0; n < dst->ne[0]; ++n)
                    *f32At(dst, n, m, i02, i03) = *f32At(src0, n / f, m / f, i02, i03);
}

void ggml_compute_forward_win_part_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const int npx = dst->op_params[0];
    const int npy = dst->op_params[1];
    const int w = dst->op_params[2];
    for (int py = 0; py < npy; ++py)
        for (int px = 0; px < npx; ++px)
        {
            const std::int64_t i3 = static_cast<std::int64_t>(py) * npx + px;
            for (std::int64_t i2 = 0; i2 < w; ++i2)
                for (std::int64_t i1 = 0; i1 < w; ++i1)
                {
                    const std::int64_t x = static_cast<std::int64_t>(px) * w + i1;
                    const std::int64_t y = static_cast<std::int64_t>(py) * w + i2;
                    const bool inside = x < src0->ne[1] && y < src0->ne[2];
                    for (std::int64_t i0 = 0; i0 < src0->ne[0]; ++i0)
                        *f32At(dst, i0, i1, i2, i3) = inside ? *f32At(src0, i0, x, y, 0) : 0.0f;
                }
        }
}

void ggml_compute_forward_win_unpart_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const std::int64_t w = dst->op_params[0];
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t px = (w - ne1 % w) % w;
    const std::int64_t npx = (px + ne1) / w;
    for (std::int64_t i2 = 0; i2 < dst->ne[2]; ++i2)
        for (std::int64_t i1 = 0; i1 < ne1; ++i1)
            for (std::int64_t i0 = 0; i0 < dst->ne[0]; ++i0)
                *f32At(dst, i0, i1, i2, 0) = *f32At(src0, i0, i1 % w, i2 % w, (i2 / w) * npx + i1 / w);
}

// LOG, SQRT, MEAN, SUM_ROWS ---------------------------------------------------------------------------------

void ggml_compute_forward_log_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(dst->nb[0] == sizeof(float));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const std::int64_t nr = ggml_nrows(src0);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        const float* const x = f32At(src0, 0, i.i1, i.i2, i.i3);
        float* const y = f32At(dst, 0, i.i1, i.i2, i.i3);
        for (std::int64_t j = 0; j < src0->ne[0]; ++j)
            y[j] = std::log(x[j]);
    }
}

void ggml_compute_forward_sqrt_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const std::int64_t nr = ggml_nrows(src0);
    for (std::int64_t r = 0; r < nr; ++r)
    {
        const RowIndex i = rowIndex(src0, r);
        for (std::int64_t j = 0; j < src0->ne[0]; ++j)
            *f32At(dst, j, i.i1, i.i2, i.i3) = std::sqrt(*f32At(src0, j, i.i1, i.i2, i.i3));
    }
}

namespace
{
double rowSum(const ggml_tensor* src0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    double sum = 0.0;
    for (std::int64_t j = 0; j < src0->ne[0]; ++j)
        sum += static_cast<double>(*f32At(src0, j, i1, i2, i3));
    return sum;
}
} // namespace

void ggml_compute_forward_mean_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const float n = static_cast<float>(src0->ne[0]);
    for (std::int64_t i3 = 0; i3 < src0->ne[3]; ++i3)
        for (std::int64_t i2 = 0; i2 < src0->ne[2]; ++i2)
            for (std::int64_t i1 = 0; i1 < src0->ne[1]; ++i1)
            {
                float* const out = f32At(dst, 0, i1, i2, i3);
                *out = static_cast<float>(rowSum(src0, i1, i2, i3));
                *out /= n;
            }
}

void ggml_compute_forward_sum_rows_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    GGML_ASSERT(dst->nb[0] == sizeof(float));
    const std::int64_t ne0 = dst->ne[0];
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t ne2 = dst->ne[2];
    const std::int64_t ne3 = dst->ne[3];
    const std::int64_t ne01 = src0->ne[1];
    const std::int64_t ne02 = src0->ne[2];
    const std::int64_t ne03 = src0->ne[3];
    GGML_ASSERT(ne0 == 1);
    GGML_ASSERT(ne1 == ne01);
    GGML_ASSERT(ne2 == ne02);
    GGML_ASSERT(ne3 == ne03);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    for (std::int64_t i3 = 0; i3 < ne03; ++i3)
        for (std::int64_t i2 = 0; i2 < ne02; ++i2)
            for (std::int64_t i1 = 0; i1 < ne01; ++i1)
                *f32At(dst, 0, i1, i2, i3) = static_cast<float>(rowSum(src0, i1, i2, i3));
}
