/*
 * Each kernel is called with a phase and a task number: INIT clears results or fills the shared
 * work buffer, COMPUTE does one task's share, and the loss adds up its tasks in FINALIZE. INIT has
 * to be complete before any COMPUTE task starts, because those tasks read the prepared operands or
 * add to cleared memory. The one-step convolutions unfold and multiply in a single operation,
 * while the stage kernels split the same work into two operations with a tensor in between. Tasks
 * take no locks; they are kept apart by dividing output channels, input channels, rows or
 * attention heads.
 */
#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// The general convolutions (unfold into the work buffer or a stage tensor, then dot products or
// a half-precision matrix product), the cross-entropy loss with its gradient and the gradient of
// fused attention. Signals and images are read through their strides; the operands that a matrix
// product reads as packed rows (kernels, stage tensors, results) are checked to have dense rows.

namespace
{
// Turns four indices into an address through the byte strides, without a range check, so callers
// must keep the indices inside the tensor. The const of the tensor does not extend to its data:
// results are written through the returned pointer as well.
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

ggml_fp16_t* f16At(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3)
{
    return reinterpret_cast<ggml_fp16_t*>(bytesAt(t, i0, i1, i2, i3));
}

// Packed without row padding: the layout a matrix product of whole planes needs.
bool hasDenseRows(const ggml_tensor* t)
{
    // Example: 3 halves per row with nb[0] = 2 need nb[1] = 6; rows padded to 8 bytes fail. The
    // element stride nb[0] itself is taken as given, which is why callers check it separately.
    return t->nb[1] == t->nb[0] * static_cast<std::size_t>(t->ne[0]) &&
           t->nb[2] == t->nb[1] * static_cast<std::size_t>(t->ne[1]) &&
           t->nb[3] == t->nb[2] * static_cast<std::size_t>(t->ne[2]);
}

// Lets one template body serve float and half kernels: the signal is converted to the kernel's
// type, so that both operands of a dot product match.
template <typename T>
T fromFloat(float v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return ggml_fp32_to_fp16(v);
}

template <typename T>
float dotOf(int n, const T* x, const T* y)
{
    float s = 0.0f;
    if constexpr (std::is_same_v<T, float>)
        ggml_vec_dot_f32(n, &s, x, y);
    else
        ggml_vec_dot_f16(n, &s, x, y);
    return s;
}

template <typename T>
T* workAs(const ggml_compute_params* params, std::size_t elements)
{
    // All tasks of a node get the same buffer, so COMPUTE may read it freely but must not write to
    // it where tasks could meet. The size check is in bytes and runs in each phase.
    GGML_ASSERT(params->wdata != nullptr && elements * sizeof(T) <= params->wsize);
    return static_cast<T*>(params->wdata);
}

void zeroRows(ggml_tensor* dst)
{
    std::memset(dst->data, 0, ggml_nbytes(dst));
}

// Marks a score that must get weight 0, and starts maximum searches so that any finite value
// replaces it.
constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();
} // namespace

// CONV_1D and its stages ---------------------------------------------------------------------------------

namespace
{
// INIT copies, for each output position, the K * IC input values under the kernel into one row of
// the work buffer. COMPUTE then needs a single dot product of that row with an output channel's
// kernel. T is the kernel's element type and also the type of the unfolded rows.
template <typename T>
void conv1d(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    if constexpr (std::is_same_v<T, float>)
        GGML_ASSERT(nb00 == sizeof(float));
    else
        GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    // The dot product runs over all K * IC values of an output channel as one vector, so a gap
    // between kernel rows would shift every later channel.
    GGML_ASSERT(hasDenseRows(src0));

    const int s0 = dst->op_params[0];
    const int p0 = dst->op_params[1];
    const int d0 = dst->op_params[2];
    const std::int64_t K = src0->ne[0];
    const std::int64_t IC = src0->ne[1];
    const std::int64_t OC = src0->ne[2];
    const std::int64_t IL = src1->ne[0];
    const std::int64_t OL = dst->ne[0];
    const std::int64_t ew0 = K * IC;
    T* const unfolded = workAs<T>(params, static_cast<std::size_t>(OL * ew0));

    if (params->type == GGML_TASK_INIT)
    {
        // Positions in the padding are skipped by the loop below, so their zeros come from here.
        std::memset(unfolded, 0, static_cast<std::size_t>(OL * ew0) * sizeof(T));
        for (std::int64_t ic = 0; ic < IC; ++ic)
            for (std::int64_t i = 0; i < OL; ++i)
                for (std::int64_t k = 0; k < K; ++k)
                {
                    // Example with s0 = 2, d0 = 1, p0 = 1 and K = 3: output 0 asks for inputs -1,
                    // 0 and 1, of which -1 is padding and stays 0; output 1 asks for 1, 2 and 3.
                    const std::int64_t idx = i * s0 + k * d0 - p0;
                    if (idx >= 0 && idx < IL)
                        unfolded[i * ew0 + ic * K + k] = fromFloat<T>(*f32At(src1, idx, ic, 0, 0));
                }
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // A task owns whole output channels and therefore whole rows of dst, while the unfolded signal
    // is only read.
    const ggml_task_range channels = ggml_block_range(OC, params->ith, params->nth);
    for (std::int64_t oc = channels.first; oc < channels.last; ++oc)
    {
        const T* const kernel = reinterpret_cast<const T*>(bytesAt(src0, 0, 0, oc, 0));
        for (std::int64_t i = 0; i < OL; ++i)
            *f32At(dst, i, oc, 0, 0) = dotOf(static_cast<int>(ew0), kernel, unfolded + i * ew0);
    }
}
} // namespace

void ggml_compute_forward_conv_1d(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst)
{
    if (src0->type == GGML_TYPE_F16)
        return conv1d<ggml_fp16_t>(params, src0, src1, dst);
    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    conv1d<float>(params, src0, src1, dst);
}

// First half of the two-step form: the unfolded rows go into dst as halves instead of the work
// buffer. The kernel tensor supplies its width K and is checked for type, but its values are not
// read.
void ggml_compute_forward_conv_1d_stage_0_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    if (params->type == GGML_TASK_INIT)
    {
        zeroRows(dst);
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int s0 = dst->op_params[0];
    const int p0 = dst->op_params[1];
    const int d0 = dst->op_params[2];
    const std::int64_t K = src0->ne[0];
    const std::int64_t IC = src1->ne[1];
    const std::int64_t IL = src1->ne[0];
    const std::int64_t OL = dst->ne[1];
    const std::int64_t N = src1->ne[2];
    // Tasks share the input channels in turn: with nth = 2 and IC = 3, task 0 takes channels 0 and
    // 2 and task 1 takes channel 1. Channel ic fills columns ic * K to ic * K + K - 1, so tasks
    // write to different elements of the same rows.
    for (std::int64_t n = 0; n < N; ++n)
        for (std::int64_t i = 0; i < OL; ++i)
            for (std::int64_t ic = params->ith; ic < IC; ic += params->nth)
                for (std::int64_t k = 0; k < K; ++k)
                {
                    const std::int64_t idx = i * s0 + k * d0 - p0;
                    if (idx >= 0 && idx < IL)
                        *f16At(dst, ic * K + k, i, n, 0) = ggml_fp32_to_fp16(*f32At(src1, idx, ic, n, 0));
                }
}

// Second half of the two-step form: multiplies the flattened kernels by the unfolded rows. Nothing
// needs preparing, so phases other than COMPUTE return after the checks.
void ggml_compute_forward_conv_1d_stage_1_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    GGML_ASSERT(src1->type == GGML_TYPE_F16);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(hasDenseRows(src0) && hasDenseRows(src1) && hasDenseRows(dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int OC = static_cast<int>(src0->ne[2]);
    const int OL = static_cast<int>(src1->ne[1]);
    // Length of one unfolded row and of one flattened kernel: kernel width times input channels.
    const int k = static_cast<int>(src0->ne[0] * src0->ne[1]);
    GGML_ASSERT(src1->ne[0] == k && dst->ne[0] == OL && dst->ne[1] == OC);
    // The same kernel serves all batch items, and each item is a matrix product of its own. This
    // loop divides nothing: every task makes all the calls and passes its ith and nth on to the
    // product.
    for (std::int64_t n = 0; n < src1->ne[2]; ++n)
        ggml_gemm_f16_out_f32(OC, OL, k, static_cast<const ggml_fp16_t*>(src0->data), f16At(src1, 0, 0, n, 0),
                              f32At(dst, 0, 0, n, 0), params->ith, params->nth);
}

// CONV_2D and its stages ------------------------------------------------------------------------------------

namespace
{
struct Conv2dParams
{
    // Stride, padding and dilation, with suffix 0 for the width and 1 for the height. The order
    // matters, because conv2dParams fills the fields by position from op_params.
    int s0, s1, p0, p1, d0, d1;
};

Conv2dParams conv2dParams(const ggml_tensor* dst)
{
    const std::int32_t* const p = dst->op_params;
    return { p[0], p[1], p[2], p[3], p[4], p[5] };
}

// Writes the unfolded image: for every batch item n and output position (iow, ioh), IC * KH * KW
// halves of column (ic * KH + ikh) * KW + ikw; at(n, ioh, iow, value index) gives the destination.
template <typename Destination>
void unfoldImage(const ggml_tensor* image, std::int64_t KW, std::int64_t KH, std::int64_t OW, std::int64_t OH,
                 const Conv2dParams& c, int ith, int nth, Destination at)
{
    // Padding positions are never passed to the destination, so the caller must have cleared it
    // beforehand. Channels are divided by ith and nth, and 0 and 1 make one call do them all.
    const std::int64_t IW = image->ne[0];
    const std::int64_t IH = image->ne[1];
    const std::int64_t IC = image->ne[2];
    for (std::int64_t n = 0; n < image->ne[3]; ++n)
        for (std::int64_t ioh = 0; ioh < OH; ++ioh)
            for (std::int64_t iow = 0; iow < OW; ++iow)
                for (std::int64_t ic = ith; ic < IC; ic += nth)
                    for (std::int64_t ikh = 0; ikh < KH; ++ikh)
                        for (std::int64_t ikw = 0; ikw < KW; ++ikw)
                        {
                            // Example with IW = 4, KW = 3, stride 1, dilation 1 and padding 1:
                            // output column 0 covers image columns -1 to 1 and output column 3
                            // covers 2 to 4. Columns -1 and 4 fail the range test and keep their
                            // zeros.
                            const std::int64_t iw = iow * c.s0 + ikw * c.d0 - c.p0;
                            const std::int64_t ih = ioh * c.s1 + ikh * c.d1 - c.p1;
                            if (iw >= 0 && iw < IW && ih >= 0 && ih < IH)
                                *at(n, ioh, iow, (ic * KH + ikh) * KW + ikw) =
                                    ggml_fp32_to_fp16(*f32At(image, iw, ih, ic, n));
                        }
}

void checkHalfKernelFloatImage(const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
}

// dst item n (OW * OH floats per output channel) = kernel rows times the unfolded rows.
void conv2dGemm(const ggml_compute_params* params, const ggml_tensor* kernel, const ggml_fp16_t* unfolded,
                ggml_tensor* dst)
{
    // kernel->ne[3] counts output channels, and the three dimensions before it collapse into one
    // row of k values. For a 3 x 3 kernel with 2 input channels and a 4 x 4 output, k = 18 and
    // positions = 16, so batch item 1 starts at half 288 of the unfolded data.
    const int OC = static_cast<int>(kernel->ne[3]);
    const int k = static_cast<int>(kernel->ne[0] * kernel->ne[1] * kernel->ne[2]);
    const int positions = static_cast<int>(dst->ne[0] * dst->ne[1]);
    GGML_ASSERT(dst->ne[2] == OC);
    for (std::int64_t n = 0; n < dst->ne[3]; ++n)
        ggml_gemm_f16_out_f32(OC, positions, k, static_cast<const ggml_fp16_t*>(kernel->data),
                              unfolded + n * positions * k, f32At(dst, 0, 0, 0, n), params->ith, params->nth);
}
} // namespace

// One-step form: INIT unfolds the whole batch into the work buffer and COMPUTE multiplies. The
// work buffer therefore grows with batch size times output area times kernel volume.
void ggml_compute_forward_conv_2d_f16_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                          const ggml_tensor* src1, ggml_tensor* dst)
{
    checkHalfKernelFloatImage(src0, src1, dst);
    GGML_ASSERT(hasDenseRows(src0) && hasDenseRows(dst));
    const std::int64_t KW = src0->ne[0];
    const std::int64_t KH = src0->ne[1];
    const std::int64_t K = KW * KH * src0->ne[2];
    const std::int64_t OW = dst->ne[0];
    const std::int64_t OH = dst->ne[1];
    const std::int64_t N = src1->ne[3];
    // The unfolding loops run over the image's batch and channel counts while the buffer is sized
    // with N and the kernel's channels; if they differed, writes would land in wrong rows or past
    // the end.
    GGML_ASSERT(dst->ne[3] == N && src1->ne[2] == src0->ne[2]);
    ggml_fp16_t* const unfolded = workAs<ggml_fp16_t>(params, static_cast<std::size_t>(N * OH * OW * K));

    if (params->type == GGML_TASK_INIT)
    {
        std::memset(unfolded, 0, static_cast<std::size_t>(N * OH * OW * K) * sizeof(ggml_fp16_t));
        // INIT is not divided among tasks, so this call passes 0 of 1 and covers all input
        // channels.
        unfoldImage(src1, KW, KH, OW, OH, conv2dParams(dst), 0, 1,
                    [&](std::int64_t n, std::int64_t ioh, std::int64_t iow, std::int64_t j)
                    { return unfolded + ((n * OH + ioh) * OW + iow) * K + j; });
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;
    conv2dGemm(params, src0, unfolded, dst);
}

// Unfolds into dst, whose dimension 0 holds the K values of a row. The output width and height
// thus sit one dimension higher than in a convolution result, in ne[1] and ne[2]. As in the 1D
// stage, clearing happens in INIT and tasks split the input channels.
void ggml_compute_forward_conv_2d_stage_0_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    if (params->type == GGML_TASK_INIT)
    {
        zeroRows(dst);
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;
    unfoldImage(src1, src0->ne[0], src0->ne[1], dst->ne[1], dst->ne[2], conv2dParams(dst), params->ith, params->nth,
                [&](std::int64_t n, std::int64_t ioh, std::int64_t iow, std::int64_t j)
                { return f16At(dst, j, iow, ioh, n); });
}

void ggml_compute_forward_conv_2d_stage_1_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    GGML_ASSERT(src1->type == GGML_TYPE_F16);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(hasDenseRows(src0) && hasDenseRows(src1) && hasDenseRows(dst));
    // These two checks tie the stage tensor to kernel and result: its rows must be as long as a
    // flattened kernel, and its width, height and batch must match dst, because the product walks
    // it by plain pointer arithmetic.
    GGML_ASSERT(src1->ne[0] == src0->ne[0] * src0->ne[1] * src0->ne[2]);
    GGML_ASSERT(src1->ne[1] == dst->ne[0] && src1->ne[2] == dst->ne[1] && src1->ne[3] == dst->ne[3]);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    conv2dGemm(params, src0, static_cast<const ggml_fp16_t*>(src1->data), dst);
}

// CONV_TRANSPOSE_1D, CONV_TRANSPOSE_2D ---------------------------------------------------------------------------

namespace
{
// Spreads each input position over K outputs. INIT reorders kernel and signal in the work buffer
// and clears dst; COMPUTE adds one dot product over the input channels for each pair of input
// position and kernel element.
template <typename T>
void convTranspose1d(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                     ggml_tensor* dst)
{
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    if constexpr (std::is_same_v<T, float>)
        GGML_ASSERT(nb00 == sizeof(float));
    else
        GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));

    // Example for the length check below: L = 4 inputs with s0 = 2 and K = 3 need (4 - 1) * 2 + 3
    // = 9 outputs. dst may be longer, and the remainder stays 0.
    const int s0 = dst->op_params[0];
    const std::int64_t K = src0->ne[0];
    const std::int64_t OC = src0->ne[1];
    const std::int64_t IC = src0->ne[2];
    const std::int64_t L = src1->ne[0];
    GGML_ASSERT(src1->ne[1] == IC && dst->ne[1] == OC);
    // Every input position reaches K outputs from i * s0.
    GGML_ASSERT(L == 0 || (L - 1) * s0 + K <= dst->ne[0]);
    const std::size_t kernelElements = static_cast<std::size_t>(K * OC * IC);
    // One buffer holds both operands, the kernel first and the signal right behind it. INIT and
    // COMPUTE derive the same two pointers from the same sizes.
    T* const kernel = workAs<T>(params, kernelElements + static_cast<std::size_t>(L * IC));
    T* const signal = kernel + kernelElements;

    if (params->type == GGML_TASK_INIT)
    {
        // Input channels become the fastest dimension of both, so each output is one dot product.
        for (std::int64_t ic = 0; ic < IC; ++ic)
            for (std::int64_t oc = 0; oc < OC; ++oc)
                for (std::int64_t k = 0; k < K; ++k)
                {
                    // Read through the strides, so this kernel needs no dense rows, unlike the one
                    // of conv1d.
                    const char* const from = bytesAt(src0, k, oc, ic, 0);
                    kernel[(oc * K + k) * IC + ic] = *reinterpret_cast<const T*>(from);
                }
        for (std::int64_t ic = 0; ic < IC; ++ic)
            for (std::int64_t i = 0; i < L; ++i)
                signal[i * IC + ic] = fromFloat<T>(*f32At(src1, i, ic, 0, 0));
        // COMPUTE adds to the outputs, so they must start at 0. Clearing row by row leaves any
        // bytes between rows alone.
        for (std::int64_t oc = 0; oc < dst->ne[1]; ++oc)
            std::memset(f32At(dst, 0, oc, 0, 0), 0, static_cast<std::size_t>(dst->ne[0]) * sizeof(float));
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // Neighbouring inputs add to the same outputs whenever s0 < K, so dividing the input positions
    // would make tasks collide. Output channels have separate rows.
    const ggml_task_range channels = ggml_block_range(OC, params->ith, params->nth);
    for (std::int64_t oc = channels.first; oc < channels.last; ++oc)
    {
        float* const out = f32At(dst, 0, oc, 0, 0);
        // With s0 = 2 and K = 3, input 0 adds to outputs 0 to 2 and input 1 to outputs 2 to 4, so
        // output 2 receives two terms.
        for (std::int64_t i = 0; i < L; ++i)
            for (std::int64_t k = 0; k < K; ++k)
                out[i * s0 + k] += dotOf(static_cast<int>(IC), signal + i * IC, kernel + (oc * K + k) * IC);
    }
}
} // namespace

void ggml_compute_forward_conv_transpose_1d(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type == GGML_TYPE_F16)
        return convTranspose1d<ggml_fp16_t>(params, src0, src1, dst);
    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    convTranspose1d<float>(params, src0, src1, dst);
}

// The 2D counterpart of convTranspose1d, for half kernels and with one stride s for both axes. In
// the kernel, output channels are dimension 2 and input channels dimension 3, the reverse of the
// forward 2D convolution.
void ggml_compute_forward_conv_transpose_2d(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst)
{
    checkHalfKernelFloatImage(src0, src1, dst);
    const int s = dst->op_params[0];
    const std::int64_t KW = src0->ne[0];
    const std::int64_t KH = src0->ne[1];
    const std::int64_t OC = src0->ne[2];
    const std::int64_t IC = src0->ne[3];
    const std::int64_t IW = src1->ne[0];
    const std::int64_t IH = src1->ne[1];
    GGML_ASSERT(src1->ne[2] == IC && dst->ne[2] == OC);
    // Keeps the furthest write inside dst: IW = 5, s = 2 and KW = 4 reach (5 - 1) * 2 + 4 = 12
    // columns. An empty image passes, since it writes nothing.
    GGML_ASSERT(IW == 0 || (IW - 1) * s + KW <= dst->ne[0]);
    GGML_ASSERT(IH == 0 || (IH - 1) * s + KH <= dst->ne[1]);
    const std::size_t kernelElements = static_cast<std::size_t>(KW * KH * OC * IC);
    ggml_fp16_t* const kernel = workAs<ggml_fp16_t>(params, kernelElements + static_cast<std::size_t>(IW * IH * IC));
    ggml_fp16_t* const image = kernel + kernelElements;

    if (params->type == GGML_TASK_INIT)
    {
        // Moves input channels to the fastest dimension, so the IC values that belong to one
        // kernel element, and below to one pixel, lie side by side for the dot product.
        for (std::int64_t ic = 0; ic < IC; ++ic)
            for (std::int64_t oc = 0; oc < OC; ++oc)
                for (std::int64_t kh = 0; kh < KH; ++kh)
                    for (std::int64_t kw = 0; kw < KW; ++kw)
                        kernel[((oc * KH + kh) * KW + kw) * IC + ic] = *f16At(src0, kw, kh, oc, ic);
        for (std::int64_t ic = 0; ic < IC; ++ic)
            for (std::int64_t ih = 0; ih < IH; ++ih)
                for (std::int64_t iw = 0; iw < IW; ++iw)
                    image[(ih * IW + iw) * IC + ic] = ggml_fp32_to_fp16(*f32At(src1, iw, ih, ic, 0));
        for (std::int64_t oc = 0; oc < dst->ne[2]; ++oc)
            for (std::int64_t oh = 0; oh < dst->ne[1]; ++oh)
                std::memset(f32At(dst, 0, oh, oc, 0), 0, static_cast<std::size_t>(dst->ne[0]) * sizeof(float));
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // As in 1D, overlapping windows stay within one output channel, so a channel belongs to a
    // single task.
    const ggml_task_range channels = ggml_block_range(OC, params->ith, params->nth);
    for (std::int64_t oc = channels.first; oc < channels.last; ++oc)
        for (std::int64_t i11 = 0; i11 < IH; ++i11)
            for (std::int64_t i10 = 0; i10 < IW; ++i10)
                for (std::int64_t i01 = 0; i01 < KH; ++i01)
                    for (std::int64_t i00 = 0; i00 < KW; ++i00)
                        *f32At(dst, i10 * s + i00, i11 * s + i01, oc, 0) +=
                            dotOf(static_cast<int>(IC), image + (i11 * IW + i10) * IC,
                                  kernel + ((oc * KH + i01) * KW + i00) * IC);
}

// CROSS_ENTROPY_LOSS, CROSS_ENTROPY_LOSS_BACK ------------------------------------------------------------------

namespace
{
// The smoothed softmax of one row of nc logits into p: never 0, so its logarithm is finite.
void smoothedSoftmax(std::int64_t nc, const float* x, float* p)
{
    // Subtracting the largest logit keeps the exponential from overflowing: logits 1000 and 999
    // become exp(0) = 1 and exp(-1), about 0.37.
    float max = negativeInfinity;
    for (std::int64_t i = 0; i < nc; ++i)
        max = x[i] > max ? x[i] : max;
    double sum = 0.0;
    for (std::int64_t i = 0; i < nc; ++i)
    {
        // A logit of minus infinity gets exactly 0 here and ends up as the 1e-9 added below.
        const float e = x[i] == negativeInfinity ? 0.0f : std::exp(x[i] - max);
        p[i] = e;
        sum += static_cast<double>(e);
    }
    // The scale leaves a little room for the constant that is added to each entry. The smallest
    // result is 1e-9, whose logarithm is about -20.7, which bounds the loss a single class can
    // cause.
    const float scale = static_cast<float>(0.999999999 / sum);
    for (std::int64_t i = 0; i < nc; ++i)
        p[i] = p[i] * scale + 1e-9f;
}

// Counts rows through all higher dimensions with nb[1] alone, which is right for contiguous
// tensors; both callers check that first.
const float* rowOf(const ggml_tensor* t, std::int64_t r)
{
    return reinterpret_cast<const float*>(static_cast<const char*>(t->data) + static_cast<std::size_t>(r) * t->nb[1]);
}
} // namespace

// Mean over the rows of minus the sum of target times log softmax. COMPUTE tasks collect partial
// sums in the work buffer, and FINALIZE combines them into the scalar dst.
void ggml_compute_forward_cross_entropy_loss_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                                 const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(src1));
    GGML_ASSERT(ggml_is_scalar(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, src1));
    const int nth = params->nth;
    const std::int64_t nc = src0->ne[0];
    // Layout of the work buffer: nth partial sums, then a row of nc probabilities for each task.
    // With nth = 2 and nc = 10 that is 22 floats, and the row of task 1 starts at float 12.
    GGML_ASSERT(params->wsize >= sizeof(float) * (nth + nth * nc));
    float* const sums = static_cast<float*>(params->wdata);
    const std::int64_t nr = ggml_nrows(src0);

    if (params->type == GGML_TASK_INIT)
    {
        // The partial sums are added to later, and a task without rows must still contribute 0 to
        // the total.
        std::memset(sums, 0, sizeof(float) * static_cast<std::size_t>(nth + nth * nc));
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
    {
        // Adds in task order, so the order in which threads finished has no effect on the result.
        double total = 0.0;
        for (int t = 0; t < nth; ++t)
            total += static_cast<double>(sums[t]);
        *static_cast<float*>(dst->data) = static_cast<float>(-total / static_cast<double>(nr));
        return;
    }

    float* const p = sums + nth + static_cast<std::int64_t>(params->ith) * nc;
    const ggml_task_range rows = ggml_block_range(nr, params->ith, nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        smoothedSoftmax(nc, rowOf(src0, r), p);
        const float* const t = rowOf(src1, r);
        double rowSum = 0.0;
        for (std::int64_t i = 0; i < nc; ++i)
            rowSum += static_cast<double>(std::log(p[i]) * t[i]);
        sums[params->ith] += static_cast<float>(rowSum);
    }
}

// Gradient of the loss with respect to the logits: (softmax - target) * d / nr, where d is the
// gradient arriving at the loss, read from opt0. The division by nr matches the mean taken in the
// forward pass, and both use the same smoothed softmax.
void ggml_compute_forward_cross_entropy_loss_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                                      const ggml_tensor* src1, const ggml_tensor* opt0,
                                                      ggml_tensor* dst)
{
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(src1));
    GGML_ASSERT(ggml_is_contiguous(opt0));
    GGML_ASSERT(ggml_are_same_shape(src0, src1) && ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t nc = src0->ne[0];
    const std::int64_t nr = ggml_nrows(src0);
    const float d = *static_cast<const float*>(opt0->data);
    const float scale = d / static_cast<float>(nr);
    const ggml_task_range rows = ggml_block_range(nr, params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        float* const dx =
            reinterpret_cast<float*>(static_cast<char*>(dst->data) + static_cast<std::size_t>(r) * dst->nb[1]);
        // The result row first serves as storage for the probabilities, so no work buffer is
        // needed. With probability 0.7, target 1, d = 1 and nr = 2, the entry then becomes (0.7 -
        // 1) * 0.5 = -0.15.
        smoothedSoftmax(nc, rowOf(src0, r), dx);
        const float* const t = rowOf(src1, r);
        for (std::int64_t i = 0; i < nc; ++i)
            dx[i] = (dx[i] - t[i]) * scale;
    }
}

// FLASH_ATTN_BACK -------------------------------------------------------------------------------------------------

void ggml_compute_forward_flash_attn_back_f32(const ggml_compute_params* params, const ggml_tensor* q,
                                              const ggml_tensor* k, const ggml_tensor* v, const ggml_tensor* d,
                                              bool masked, ggml_tensor* dst)
{
    // Recomputes the attention weights of each query row, since the forward pass's weights are not
    // an input, and carries d, the gradient of the attention output, back to q, k and v. D is the
    // row length, N the number of queries and M the number of keys; P keys come before those that
    // pair with the queries. v is stored with the key index as its fastest dimension, hence the
    // check of nev1 against D.
    const std::int64_t D = q->ne[0];
    const std::int64_t N = q->ne[1];
    const std::int64_t M = k->ne[1];
    const std::int64_t P = M - N;
    const std::size_t nbq0 = q->nb[0];
    const std::size_t nbk0 = k->nb[0];
    const std::size_t nbv0 = v->nb[0];
    const std::int64_t nek0 = k->ne[0];
    const std::int64_t nev1 = v->ne[1];
    const std::int64_t ned0 = d->ne[0];
    const std::int64_t ned1 = d->ne[1];
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb1 = dst->nb[1];
    const std::size_t nb2 = dst->nb[2];
    const std::size_t nb3 = dst->nb[3];
    const ggml_type result_type = dst->type;
    GGML_ASSERT(P >= 0);
    GGML_ASSERT(nbq0 == sizeof(float));
    GGML_ASSERT(nbk0 == sizeof(float));
    GGML_ASSERT(nbv0 == sizeof(float));
    GGML_ASSERT(nek0 == D);
    GGML_ASSERT(nev1 == D);
    GGML_ASSERT(ned0 == D);
    GGML_ASSERT(ned1 == N);
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    GGML_ASSERT(ggml_blck_size(result_type) == 1);
    // The three gradients are packed one after the other, each rounded up to 16 bytes.
    const std::int64_t qElements = ggml_nelements(q);
    const std::int64_t kElements = ggml_nelements(k);
    // Offsets count floats: 10 elements in q put k's gradient at 12, and 6 elements in k put v's
    // gradient at 12 + 8 = 20.
    const std::int64_t offsetK = (qElements + 3) / 4 * 4;
    const std::int64_t offsetV = offsetK + (kElements + 3) / 4 * 4;
    GGML_ASSERT(ggml_nelements(dst) >= offsetV + ggml_nelements(v) && dst->type == GGML_TYPE_F32);

    if (params->type == GGML_TASK_INIT)
    {
        // All three gradients are built up by addition, so the packed result must start at 0.
        std::memset(dst->data, 0, nb0 * static_cast<std::size_t>(dst->ne[0] * dst->ne[1] * dst->ne[2] * dst->ne[3]));
        return;
    }
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // A task needs two rows of X floats, S and SM, and the slices lie 16 floats further apart than
    // that. With D = 8 and M = 10, X is 12, a slice uses 24 floats and task 1 starts at float 40.
    const std::int64_t Mup = (M + 3) / 4 * 4;
    const std::int64_t X = std::max(D, Mup);
    const std::size_t first = static_cast<std::size_t>(params->ith) * static_cast<std::size_t>(2 * X + 16);
    GGML_ASSERT(params->wdata != nullptr && (first + static_cast<std::size_t>(2 * X)) * sizeof(float) <= params->wsize);
    float* const S = static_cast<float*>(params->wdata) + first;
    float* const SM = S + X;

    float* const gradQ = static_cast<float*>(dst->data);
    float* const gradK = gradQ + offsetK;
    float* const gradV = gradQ + offsetV;
    const std::int64_t H = q->ne[2];
    const std::int64_t Hk = k->ne[2];
    const std::int64_t B = q->ne[3];
    const float scale = 1.0f / std::sqrt(static_cast<float>(D));

    // Work is divided by key head, not by query head: query heads that share a key head add to the
    // same parts of gradK and gradV, so one task must handle them all.
    const ggml_task_range heads = ggml_block_range(Hk * B, params->ith, params->nth);
    for (std::int64_t head = heads.first; head < heads.last; ++head)
    {
        const std::int64_t ik2 = head % Hk;
        const std::int64_t i3 = head / Hk;
        // With H = 8 and Hk = 2, key head 1 serves query heads 1, 3, 5 and 7.
        for (std::int64_t iq2 = ik2; iq2 < H; iq2 += Hk)
            for (std::int64_t i1 = 0; i1 < N; ++i1)
            {
                // With masking, a query sees the P earlier keys and those up to its own position:
                // for P = 2, query 0 uses keys 0 to 2. The last query, i1 = N - 1, reaches P + N =
                // M, so the bound never exceeds M.
                const std::int64_t maskedBegin = masked ? P + i1 + 1 : M;
                const float* const qRow = f32At(q, 0, i1, iq2, i3);
                for (std::int64_t j = 0; j < maskedBegin; ++j)
                {
                    ggml_vec_dot_f32(static_cast<int>(D), S + j, f32At(k, 0, j, ik2, i3), qRow);
                    S[j] *= scale;
                }
                for (std::int64_t j = maskedBegin; j < M; ++j)
                    S[j] = negativeInfinity;

                float max = negativeInfinity;
                for (std::int64_t j = 0; j < maskedBegin; ++j)
                    max = S[j] > max ? S[j] : max;
                // Four interleaved sums, combined in a fixed order below. Changing the grouping
                // could change the rounding of the weights.
                double sums[4] = { 0.0, 0.0, 0.0, 0.0 };
                for (std::int64_t j = 0; j < M; ++j)
                {
                    const float e = S[j] == negativeInfinity ? 0.0f : std::exp(S[j] - max);
                    SM[j] = e;
                    sums[j % 4] += static_cast<double>(e);
                }
                const float inverse = static_cast<float>(1.0 / (0.0 + sums[0] + sums[1] + sums[2] + sums[3]));
                ggml_vec_scale_f32(static_cast<int>(M), SM, inverse);

                // The gradient of the softmax output, then of the scores.
                for (std::int64_t j = 0; j < maskedBegin; ++j)
                {
                    // S is reused from here: the scores are no longer needed, and S[j] becomes the
                    // gradient of weight j, the dot product of value column j with the row of d.
                    double g = 0.0;
                    for (std::int64_t c = 0; c < D; ++c)
                        g += static_cast<double>(*f32At(v, j, c, ik2, i3) * *f32At(d, c, i1, iq2, i3));
                    S[j] = static_cast<float>(g);
                }
                // Softmax derivative: each entry becomes weight * (gradient - weighted mean of the
                // gradients). Weights 0.5 and 0.5 with gradients 2 and 0 have mean 1 and give 0.5
                // and -0.5 before scaling. The mean must be taken before the loop below overwrites
                // S.
                float dot = 0.0f;
                ggml_vec_dot_f32(static_cast<int>(maskedBegin), &dot, SM, S);
                for (std::int64_t j = 0; j < maskedBegin; ++j)
                    S[j] = SM[j] * (S[j] - dot) * scale;

                // The gradients are addressed as dense arrays in the dimension order of q, k and
                // v, independent of the strides of those tensors.
                float* const gq = gradQ + ((i3 * H + iq2) * N + i1) * D;
                for (std::int64_t j = 0; j < maskedBegin; ++j)
                {
                    const float* const kRow = f32At(k, 0, j, ik2, i3);
                    float* const gk = gradK + ((i3 * Hk + ik2) * M + j) * D;
                    // A score is scale * (q . k), so the gradient of q is the key row times S[j]
                    // and the gradient of k is the query row times S[j]; the scale is already
                    // contained in S[j].
                    ggml_vec_mad_f32(static_cast<int>(D), gq, kRow, S[j]);
                    ggml_vec_mad_f32(static_cast<int>(D), gk, qRow, S[j]);
                    // The output is the weighted sum of the values, so v's gradient uses the
                    // weight SM[j] itself and not the score gradient. Index j is the fastest, as
                    // in v.
                    for (std::int64_t c = 0; c < D; ++c)
                        gradV[((i3 * Hk + ik2) * D + c) * M + j] += *f32At(d, c, i1, iq2, i3) * SM[j];
                }
            }
    }
}
