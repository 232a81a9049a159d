#include "neural_tracer/training/ggml/GgmlBlas.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <algorithm>
#include <cstring>

// The dilated small-kernel convolution: one matrix product per tap and batch item, reading the
// signal in place through its row stride (no im2col copy). The output is aligned to the END of
// the signal: an output of L samples reads the last d * (K - 1) + L signal samples.

ggml_task_range ggml_block_range(std::int64_t count, int ith, int nth)
{
    const std::int64_t block = (count + nth - 1) / nth;
    const std::int64_t first = std::min<std::int64_t>(block * ith, count);
    return { first, std::min(first + block, count) };
}

namespace
{
const float* floatsAt(const ggml_tensor* t, std::size_t byteOffset)
{
    return reinterpret_cast<const float*>(static_cast<const char*>(t->data) + byteOffset);
}

float* floatsAt(ggml_tensor* t, std::size_t byteOffset)
{
    return reinterpret_cast<float*>(static_cast<char*>(t->data) + byteOffset);
}

int floatStride(std::size_t nb)
{
    return static_cast<int>(nb / sizeof(float));
}
} // namespace

void ggml_compute_forward_conv_1d_small_kern(const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, const ggml_tensor* src2, const ggml_tensor* src3,
                                             ggml_tensor* dst)
{
    const std::int32_t s0 = dst->op_params[0];
    const std::int32_t p0 = dst->op_params[1];
    const std::int32_t d0 = dst->op_params[2];
    const bool applyTanh = dst->op_params[3] != 0;
    const bool hasBias = dst->op_params[4] != 0;
    const bool hasInject = dst->op_params[5] != 0;
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];

    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    // A flag without its operand (or the reverse) is a node that was not made by the builder.
    GGML_ASSERT(hasBias == (src2 != NULL) && hasInject == (src3 != NULL));
    if (hasBias)
        GGML_ASSERT(src2->type == GGML_TYPE_F32);
    if (hasInject)
        GGML_ASSERT(src3->type == GGML_TYPE_F32);
    GGML_ASSERT(s0 == 1);
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int input_channels = static_cast<int>(src0->ne[1]);
    const int output_channels = static_cast<int>(src0->ne[0]);
    const int nr = static_cast<int>(src1->ne[2]);
    const std::int64_t ne11 = src1->ne[1];
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t ne2 = dst->ne[2];
    GGML_ASSERT(input_channels == ne11);
    GGML_ASSERT(output_channels == ne1);
    GGML_ASSERT(nr == ne2);
    if (hasInject)
        GGML_ASSERT(src3->ne[0] >= dst->ne[0] && src3->ne[1] == ne1 && src3->ne[2] == ne2);

    const int nk = static_cast<int>(src0->ne[2]);
    const int OL = static_cast<int>(dst->ne[0]);
    const std::int64_t input_len = src1->ne[0];
    const std::int64_t real_input_len = static_cast<std::int64_t>(d0) * (nk - 1) + OL;
    GGML_ASSERT(real_input_len <= input_len);

    const ggml_task_range items = ggml_block_range(nr, params->ith, params->nth);
    for (std::int64_t n = items.first; n < items.last; ++n)
    {
        float* const out = floatsAt(dst, static_cast<std::size_t>(n) * dst->nb[2]);
        const bool started = hasBias || hasInject;
        if (started)
        {
            for (int oc = 0; oc < output_channels; ++oc)
            {
                const float b = hasBias ? *floatsAt(src2, static_cast<std::size_t>(oc) * src2->nb[1]) : 0.0f;
                float* const row = out + static_cast<std::size_t>(oc) * dst->nb[1] / sizeof(float);
                if (hasInject)
                {
                    const float* const inject =
                        floatsAt(src3, static_cast<std::size_t>(src3->ne[0] - OL) * sizeof(float) +
                                           static_cast<std::size_t>(oc) * src3->nb[1] +
                                           static_cast<std::size_t>(n) * src3->nb[2]);
                    ggml_vec_add1_f32(OL, row, inject, b);
                }
                else
                {
                    ggml_vec_set_f32(OL, row, b);
                }
            }
        }

        for (int k = 0; k < nk; ++k)
        {
            const std::size_t firstSample = static_cast<std::size_t>(input_len - real_input_len + k * d0);
            const float* const a =
                floatsAt(src1, firstSample * sizeof(float) + static_cast<std::size_t>(n) * src1->nb[2]);
            const float* const b = floatsAt(src0, static_cast<std::size_t>(k) * src0->nb[2]);
            const float beta = (k == 0 && !started) ? 0.0f : 1.0f;
            ggml_blas_sgemm(false, true, OL, output_channels, input_channels, 1.0f, a, floatStride(src1->nb[1]), b,
                            floatStride(src0->nb[1]), beta, out, floatStride(dst->nb[1]));
        }

        // The whole block, row padding included: the padding is never read as data.
        if (applyTanh)
            ggml_vec_tanh_f32(floatStride(dst->nb[2]), out, out);
    }
}

void ggml_compute_forward_conv_1d_small_kern_back_input(const ggml_compute_params* params, const ggml_tensor* src0,
                                                        const ggml_tensor* src1, const ggml_tensor* src2,
                                                        ggml_tensor* dst)
{
    const std::int32_t s0 = dst->op_params[0];
    const std::int32_t p0 = dst->op_params[1];
    const std::int32_t d0 = dst->op_params[2];
    const bool accumulate = dst->op_params[3] != 0;
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];

    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    GGML_ASSERT((accumulate == (src2 != NULL)));
    GGML_ASSERT(s0 == 1);
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int input_channels = static_cast<int>(src0->ne[1]);
    const int output_channels = static_cast<int>(src0->ne[0]);
    const int nr = static_cast<int>(src1->ne[2]);
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t ne11 = src1->ne[1];
    const std::int64_t ne2 = dst->ne[2];
    GGML_ASSERT(input_channels == ne1);
    GGML_ASSERT(output_channels == ne11);
    GGML_ASSERT(nr == ne2);

    const int nk = static_cast<int>(src0->ne[2]);
    const int L = static_cast<int>(src1->ne[0]);
    // Tap k writes samples k * d0 .. k * d0 + L - 1 of every row.
    GGML_ASSERT(static_cast<std::int64_t>(d0) * (nk - 1) + L <= dst->ne[0]);
    if (accumulate)
        GGML_ASSERT(ggml_are_same_shape(src2, dst) && src2->nb[2] == dst->nb[2] && src2->nb[1] == dst->nb[1]);

    const int blockFloats = floatStride(dst->nb[2]);
    const ggml_task_range items = ggml_block_range(nr, params->ith, params->nth);
    for (std::int64_t n = items.first; n < items.last; ++n)
    {
        const std::size_t itemOffset = static_cast<std::size_t>(n) * dst->nb[2];
        float* const out = floatsAt(dst, itemOffset);
        if (accumulate)
            ggml_vec_cpy_f32(blockFloats, out, floatsAt(src2, itemOffset));
        else
            ggml_vec_set_f32(blockFloats, out, 0.0f);

        const float* const gradient = floatsAt(src1, static_cast<std::size_t>(n) * src1->nb[2]);
        for (int k = 0; k < nk; ++k)
        {
            const float* const filter = floatsAt(src0, static_cast<std::size_t>(k) * src0->nb[2]);
            ggml_blas_sgemm(false, false, L, input_channels, output_channels, 1.0f, gradient, floatStride(src1->nb[1]),
                            filter, floatStride(src0->nb[1]), 1.0f, out + static_cast<std::size_t>(k) * d0,
                            floatStride(dst->nb[1]));
        }
    }
}

void ggml_compute_forward_conv_1d_small_kern_back_filter(const ggml_compute_params* params, const ggml_tensor* src0,
                                                         const ggml_tensor* src1, ggml_tensor* dst)
{
    const std::int32_t s0 = dst->op_params[0];
    const std::int32_t p0 = dst->op_params[1];
    const std::int32_t d0 = dst->op_params[2];
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];

    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    GGML_ASSERT(s0 == 1);
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int input_channels = static_cast<int>(src0->ne[1]);
    const int output_channels = static_cast<int>(src1->ne[1]);
    const int nr = static_cast<int>(src1->ne[2]);
    const std::int64_t ne0 = dst->ne[0];
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t ne02 = src0->ne[2];
    GGML_ASSERT(input_channels == ne1);
    GGML_ASSERT(output_channels == ne0);
    GGML_ASSERT(nr == ne02);

    const int nk = static_cast<int>(dst->ne[2]);
    const int L = static_cast<int>(src1->ne[0]);
    const std::int64_t input_len = src0->ne[0];
    const std::int64_t real_input_len = static_cast<std::int64_t>(d0) * (nk - 1) + L;
    GGML_ASSERT(real_input_len <= input_len);

    const ggml_task_range taps = ggml_block_range(nk, params->ith, params->nth);
    for (int n = 0; n < nr; ++n)
    {
        const float* const gradient = floatsAt(src1, static_cast<std::size_t>(n) * src1->nb[2]);
        for (std::int64_t k = taps.first; k < taps.last; ++k)
        {
            const std::size_t firstSample = static_cast<std::size_t>(input_len - real_input_len + k * d0);
            const float* const signal =
                floatsAt(src0, firstSample * sizeof(float) + static_cast<std::size_t>(n) * src0->nb[2]);
            ggml_blas_sgemm(true, false, output_channels, input_channels, L, 1.0f, gradient, floatStride(src1->nb[1]),
                            signal, floatStride(src0->nb[1]), n == 0 ? 0.0f : 1.0f,
                            floatsAt(dst, static_cast<std::size_t>(k) * dst->nb[2]), floatStride(dst->nb[1]));
        }
    }
}

void ggml_compute_forward_conv_1d_small_kern_back_bias(const ggml_compute_params* params, const ggml_tensor* src0,
                                                       ggml_tensor* dst)
{
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb0 = dst->nb[0];
    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;
    GGML_ASSERT(src0->ne[1] == dst->ne[1]);

    const ggml_task_range channels = ggml_block_range(dst->ne[1], params->ith, params->nth);
    for (std::int64_t oc = channels.first; oc < channels.last; ++oc)
    {
        float sum = 0.0f;
        for (std::int64_t n = 0; n < src0->ne[2]; ++n)
        {
            const float* const row =
                floatsAt(src0, static_cast<std::size_t>(oc) * src0->nb[1] + static_cast<std::size_t>(n) * src0->nb[2]);
            for (std::int64_t j = 0; j < src0->ne[0]; ++j)
                sum += row[j];
        }
        *floatsAt(dst, static_cast<std::size_t>(oc) * dst->nb[1]) = sum;
    }
}
