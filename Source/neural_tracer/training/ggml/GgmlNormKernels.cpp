/*
 * Computes output rows of tensors for a multi-threaded graph: statistics-based scaling, softmax,
 * position rotation and two fused transformer steps, with gradients for some of them. A kernel
 * asserts its layout rules, returns unless params->type is GGML_TASK_COMPUTE, then works on its
 * own share of the data, chosen from params->ith and params->nth. Shares are interleaved rows,
 * channel groups or contiguous row ranges from ggml_block_range, so tasks write separate parts of
 * dst without locking. Scalar settings come from dst->op_params. The two fused kernels also need
 * params->wdata, from which taskSlice gives each task its own scratch area.
 */
#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// Row normalisations, softmax and its gradient, rotary position embedding and the fused
// attention and feed-forward kernels. Sums marked double accumulate in double precision in index
// order; everything else is single precision.

namespace
{
// Strides are byte counts, so the same arithmetic reaches rows of padded or permuted tensors. The
// indices are not range-checked; callers keep them below ne.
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

// op_params holds integer words, and float settings are stored there as raw bits. Copying the bits
// recovers the float; an ordinary conversion would instead turn the bit pattern into a large
// number.
float floatParam(const ggml_tensor* t, int word)
{
    float value;
    std::memcpy(&value, &t->op_params[word], sizeof(value));
    return value;
}

constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();

// exp(x) through the half table, at the half rounding of x.
float tableExp(float x)
{
    // The 16 bits of the half are themselves the table index, so no range check is needed. The
    // table entry is again a half and is widened on return.
    return ggml_lookup_fp16_to_fp32(ggml_table_exp_f16[ggml_fp32_to_fp16(x)]);
}

// The scratch slice of task ith: floatsPerTask floats at ith * (floatsPerTask + 16) floats.
float* taskSlice(const ggml_compute_params* params, std::int64_t floatsPerTask, std::int64_t floatsUsed)
{
    // Each slice is followed by 16 spare floats, 64 bytes, before the next begins. With
    // floatsPerTask 8, task 2 starts at float 48.
    const std::size_t first = static_cast<std::size_t>(params->ith) * static_cast<std::size_t>(floatsPerTask + 16);
    // Only floatsUsed counts against wsize, so the buffer may end before the spare part of the
    // last task's slice. floatsUsed must not exceed floatsPerTask + 16, or neighbouring slices
    // would overlap.
    GGML_ASSERT(params->wdata != nullptr &&
                (first + static_cast<std::size_t>(floatsUsed)) * sizeof(float) <= params->wsize);
    return static_cast<float*>(params->wdata) + first;
}
} // namespace

// NORM, RMS_NORM, RMS_NORM_BACK, GROUP_NORM --------------------------------------------------------

void ggml_compute_forward_norm_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Subtracts the row mean and divides by the row's standard deviation, using the variance over
    // n rather than n - 1. With eps 0, the row {0, 4} has mean 2 and variance 4, so it becomes
    // {-1, 1}.
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const float eps = floatParam(dst, 0);
    const std::int64_t ne00 = src0->ne[0];
    // Rows of each plane are dealt out in turn: task ith takes rows ith, ith + nth and so on. With
    // more tasks than rows, the surplus tasks do nothing.
    for (std::int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (std::int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (std::int64_t i01 = params->ith; i01 < src0->ne[1]; i01 += params->nth)
            {
                const float* const x = f32At(src0, 0, i01, i02, i03);
                float* const y = f32At(dst, 0, i01, i02, i03);
                double sum = 0.0;
                for (std::int64_t i = 0; i < ne00; ++i)
                    sum += static_cast<double>(x[i]);
                const float mean = static_cast<float>(sum / static_cast<double>(ne00));
                double sum2 = 0.0;
                // The centred values go straight into y while their squares are summed, which
                // saves a pass. Each x[i] is read before y[i] is written, so dst may share the
                // data of src0.
                for (std::int64_t i = 0; i < ne00; ++i)
                {
                    const float v = x[i] - mean;
                    y[i] = v;
                    sum2 += static_cast<double>(v * v);
                }
                const float variance = static_cast<float>(sum2 / static_cast<double>(ne00));
                // eps sits inside the root, so a constant row, whose variance is 0, gives zeros
                // rather than a division by zero as long as eps is positive.
                ggml_vec_scale_f32(static_cast<int>(ne00), y, 1.0f / std::sqrt(variance + eps));
            }
}

void ggml_compute_forward_rms_norm_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Divides each row by its root mean square without removing the mean. With eps 0, the row {3,
    // 4} has mean square 12.5 and is scaled by about 0.283, giving roughly {0.85, 1.13}.
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const float eps = floatParam(dst, 0);
    const std::int64_t ne00 = src0->ne[0];
    for (std::int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (std::int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (std::int64_t i01 = params->ith; i01 < src0->ne[1]; i01 += params->nth)
            {
                const float* const x = f32At(src0, 0, i01, i02, i03);
                float* const y = f32At(dst, 0, i01, i02, i03);
                double sum = 0.0;
                for (std::int64_t i = 0; i < ne00; ++i)
                    sum += static_cast<double>(x[i] * x[i]);
                const float mean = static_cast<float>(sum / static_cast<double>(ne00));
                // The sum is complete before y is touched, and memmove accepts x and y being the
                // same row, so the kernel can run in place.
                std::memmove(y, x, static_cast<std::size_t>(ne00) * sizeof(float));
                ggml_vec_scale_f32(static_cast<int>(ne00), y, 1.0f / std::sqrt(mean + eps));
            }
}

void ggml_compute_forward_rms_norm_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst)
{
    // Gradient of the RMS normalisation: src0 is the forward input x and src1 the gradient dz of
    // its output. The result is rrms * (dz - x * (x·dz) / (n * (mean(x²) + eps))), and eps must be
    // the one used in the forward pass.
    GGML_ASSERT(ggml_are_same_shape(src0, dst) && ggml_are_same_shape(src0, src1));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const float eps = floatParam(dst, 0);
    const std::int64_t ne00 = src0->ne[0];
    for (std::int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (std::int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (std::int64_t i01 = params->ith; i01 < src0->ne[1]; i01 += params->nth)
            {
                const float* const x = f32At(src0, 0, i01, i02, i03);
                const float* const dz = f32At(src1, 0, i01, i02, i03);
                float* const dx = f32At(dst, 0, i01, i02, i03);
                // Both sums must be finished before the first write to dx, because each output
                // element depends on the whole row.
                double sxx = 0.0;
                double sxdz = 0.0;
                for (std::int64_t i = 0; i < ne00; ++i)
                {
                    sxx += static_cast<double>(x[i] * x[i]);
                    sxdz += static_cast<double>(x[i] * dz[i]);
                }
                const float meanEps = static_cast<float>(sxx) / static_cast<float>(ne00) + eps;
                // This is ne00 * meanEps written without the division. For x = {1, 1}, dz = {1, 0}
                // and eps 0, meanEps is 1, sumEps 2 and factor -0.5, so dx is {0.5, -0.5}.
                const float sumEps = static_cast<float>(sxx) + static_cast<float>(ne00) * eps;
                const float rrms = 1.0f / std::sqrt(meanEps);
                const float factor = -static_cast<float>(sxdz) / sumEps;
                // dx may be x or dz itself (in place): each element is read before it is written.
                for (std::int64_t i = 0; i < ne00; ++i)
                    dx[i] = (x[i] * factor + dz[i]) * rrms;
            }
}

void ggml_compute_forward_group_norm_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Normalises over blocks of consecutive channels (dimension 2), pooling all elements of
    // dimensions 0 and 1, with separate statistics for each index of dimension 3. Unlike the row
    // kernels, the work is divided by group, so one task handles a group from start to finish.
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    constexpr float eps = 1e-6f;
    // Here the first parameter word is an integer count, not float bits as in the other
    // normalisations; eps is a constant in this kernel.
    const int groups = dst->op_params[0];
    GGML_ASSERT(groups > 0);
    const std::int64_t channels = src0->ne[2];
    // Rounded up, so the groups cover every channel and the last ones may be short. Ten channels
    // in four groups give sizes 3, 3, 3 and 1.
    const std::int64_t perGroup = (channels + groups - 1) / groups;
    const std::int64_t ne00 = src0->ne[0];
    const std::int64_t ne01 = src0->ne[1];
    for (std::int64_t g = params->ith; g < groups; g += params->nth)
    {
        const std::int64_t first = g * perGroup;
        const std::int64_t last = std::min(first + perGroup, channels);
        // Rounding up can leave trailing groups empty: five channels in four groups give ranges
        // 0-2, 2-4 and 4-5, and group 3 would start at 6. Skipping it also avoids a count of zero
        // or below.
        if (first >= last)
            continue;
        const double count = static_cast<double>(ne00 * ne01 * (last - first));
        for (std::int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        {
            double sum = 0.0;
            for (std::int64_t i02 = first; i02 < last; ++i02)
                for (std::int64_t i01 = 0; i01 < ne01; ++i01)
                {
                    const float* const x = f32At(src0, 0, i01, i02, i03);
                    for (std::int64_t i00 = 0; i00 < ne00; ++i00)
                        sum += static_cast<double>(x[i00]);
                }
            const float mean = static_cast<float>(sum / count);
            // The deviation pass writes the centred values to dst and gathers the variance
            // together. The scale is known only once all channels of the group are summed, hence
            // the separate scaling pass below.
            double sum2 = 0.0;
            for (std::int64_t i02 = first; i02 < last; ++i02)
                for (std::int64_t i01 = 0; i01 < ne01; ++i01)
                {
                    const float* const x = f32At(src0, 0, i01, i02, i03);
                    float* const y = f32At(dst, 0, i01, i02, i03);
                    for (std::int64_t i00 = 0; i00 < ne00; ++i00)
                    {
                        const float v = x[i00] - mean;
                        y[i00] = v;
                        sum2 += static_cast<double>(v * v);
                    }
                }
            const float variance = static_cast<float>(sum2 / count);
            const float scale = 1.0f / std::sqrt(variance + eps);
            for (std::int64_t i02 = first; i02 < last; ++i02)
                for (std::int64_t i01 = 0; i01 < ne01; ++i01)
                    ggml_vec_scale_f32(static_cast<int>(ne00), f32At(dst, 0, i01, i02, i03), scale);
        }
    }
}

// SOFT_MAX, SOFT_MAX_BACK -------------------------------------------------------------------------------

void ggml_compute_forward_soft_max_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    // Contiguity is required because a flat row number r is multiplied by nb[1] alone; gaps
    // between planes would make that address wrong.
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const std::int64_t nc = src0->ne[0];
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const float* const x = reinterpret_cast<const float*>(static_cast<const char*>(src0->data) +
                                                              static_cast<std::size_t>(r) * src0->nb[1]);
        float* const y =
            reinterpret_cast<float*>(static_cast<char*>(dst->data) + static_cast<std::size_t>(r) * dst->nb[1]);
        // Subtracting the row maximum keeps every exponent at or below 0, so the exponentials stay
        // within 0 to 1 and cannot overflow. The quotient is unchanged, since the common factor
        // cancels.
        float max = negativeInfinity;
        for (std::int64_t i = 0; i < nc; ++i)
            max = x[i] > max ? x[i] : max;
        double sum = 0.0;
        for (std::int64_t i = 0; i < nc; ++i)
        {
            // A score of -inf, as a mask writes it, gets weight exactly 0 without a table lookup.
            // The row {1, 1, -inf} has maximum 1, gives 1, 1 and 0 with sum 2, and ends as {0.5,
            // 0.5, 0}.
            const float v = x[i] == negativeInfinity ? 0.0f : tableExp(x[i] - max);
            sum += static_cast<double>(v);
            y[i] = v;
        }
        ggml_vec_scale_f32(static_cast<int>(nc), y, static_cast<float>(1.0 / sum));
    }
}

void ggml_compute_forward_soft_max_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst)
{
    // Gradient of softmax: src0 is the gradient dy of the output and src1 the softmax output y
    // itself, not the scores. The full Jacobian product reduces to dx = y * (dy - y·dy), which
    // takes time linear in the row length.
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(src1));
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_are_same_shape(src1, dst));
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const int nc = static_cast<int>(src0->ne[0]);
    const ggml_task_range rows = ggml_block_range(ggml_nrows(src0), params->ith, params->nth);
    for (std::int64_t r = rows.first; r < rows.last; ++r)
    {
        const std::size_t row = static_cast<std::size_t>(r);
        const float* const dy =
            reinterpret_cast<const float*>(static_cast<const char*>(src0->data) + row * src0->nb[1]);
        const float* const y = reinterpret_cast<const float*>(static_cast<const char*>(src1->data) + row * src1->nb[1]);
        float* const dx = reinterpret_cast<float*>(static_cast<char*>(dst->data) + row * dst->nb[1]);
        float dot = 0.0f;
        // With y = {0.5, 0.5} and dy = {1, 0} the dot product is 0.5, the shifted copy is {0.5,
        // -0.5} and dx is {0.25, -0.25}.
        ggml_vec_dot_f32(nc, &dot, y, dy);
        // dx is overwritten here while y is still needed for the last multiplication, so dst must
        // not share its data with src1.
        ggml_vec_cpy_f32(nc, dx, dy);
        ggml_vec_acc1_f32(nc, dx, -dot);
        ggml_vec_mul_f32(nc, dx, dx, y);
    }
}

// ROPE, ROPE_BACK --------------------------------------------------------------------------------------------

namespace
{
// The rotation settings as unpacked from the parameter words of dst. mode is a bit set: bit value
// 2 pairs elements half a block apart, bit value 4 selects the two-position layout in the forward
// pass, and neither bit means adjacent pairs.
struct RopeParams
{
    int n_dims;
    int mode;
    int n_ctx;
    float freq_base;
    float freq_scale;
    float xpos_base;
    bool xpos_down;
};

RopeParams ropeParams(const ggml_tensor* dst)
{
    // The flag occupies a single byte of word 7, so only that byte is read; the other three need
    // not be zero.
    std::uint8_t down;
    std::memcpy(&down, &dst->op_params[7], sizeof(down));
    return { dst->op_params[1],  dst->op_params[2],  dst->op_params[3], floatParam(dst, 4),
             floatParam(dst, 5), floatParam(dst, 6), down != 0 };
}

// Reads and writes one element type; T is float or ggml_fp16_t.
template <typename T>
float load(const T* p)
{
    if constexpr (std::is_same_v<T, float>)
        return *p;
    else
        return ggml_lookup_fp16_to_fp32(*p);
}

template <typename T>
void store(T* p, float v)
{
    if constexpr (std::is_same_v<T, float>)
        *p = v;
    else
        *p = ggml_fp32_to_fp16(v);
}

/**
    One rotary pass over the rows of the task. backward applies the inverse rotation. The F16
    kernels have no xPos factor, and their gradient uses base 10000 with the raw position.
*/
template <typename T>
void rope(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst,
          bool backward)
{
    const RopeParams rp = ropeParams(dst);
    // The layouts are tested in a fixed order, twoBlocks first, so a forward pass with both mode
    // bits set uses the two-position layout.
    const bool halves = (rp.mode & 2) != 0;
    const bool twoBlocks = !backward && (rp.mode & 4) != 0;
    const std::int64_t ne0 = dst->ne[0];
    const int n_dims = rp.n_dims;
    if (halves || twoBlocks)
        // A block layout of no dimensions would divide by zero.
        GGML_ASSERT(n_dims > 0);
    // The highest index touched is ne0 / 4 - 1 + 3 * n_dims / 2. For ne0 64 and n_dims 32 the sum
    // is 16 + 48 = 64, which just fits.
    if (twoBlocks)
        // The fourth input of the last rotation must lie inside the row.
        GGML_ASSERT(ne0 / 4 + 3 * (n_dims / 2) <= ne0);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    constexpr bool half = std::is_same_v<T, ggml_fp16_t>;
    const bool rawBack = backward && half;
    const float base = rawBack ? 10000.0f : rp.freq_base;
    const float freqScale = rawBack ? 1.0f : rp.freq_scale;
    // Ratio between the angles of successive pairs. With base 10000 and n_dims 4 it is 0.01, so at
    // position 3 and frequency scale 1 the first pair turns by 3 radians and the second by 0.03.
    const float theta_scale = std::pow(base, -2.0f / static_cast<float>(rp.n_dims));
    // A zero xpos_base turns the magnitude factor off, which also keeps the division by xpos_base
    // below from seeing zero.
    const bool xpos = !half && !halves && rp.xpos_base != 0.0f;
    const float sign = backward ? -1.0f : 1.0f;
    const auto* const positions = static_cast<const std::int32_t*>(src1->data);

    const std::int64_t nr = ggml_nrows(dst);
    const ggml_task_range range = ggml_block_range(nr, params->ith, params->nth);
    // Numbers the rows in loop order so that they can be compared with the task's range. It
    // advances in the loop header, so rows skipped by continue are still counted.
    std::int64_t counter = 0;
    for (std::int64_t i3 = 0; i3 < dst->ne[3]; ++i3)
        for (std::int64_t i2 = 0; i2 < dst->ne[2]; ++i2)
        {
            // One position serves all rows of index i2, across dimensions 1 and 3, so src1 must
            // hold at least ne[2] 32-bit integers.
            const std::int32_t p = positions[i2];
            for (std::int64_t i1 = 0; i1 < dst->ne[1]; ++i1, ++counter)
            {
                if (counter < range.first || counter >= range.last)
                    continue;
                const T* const x = reinterpret_cast<const T*>(bytesAt(src0, 0, i1, i2, i3));
                T* const y = reinterpret_cast<T*>(bytesAt(dst, 0, i1, i2, i3));
                // Elements outside the rotated pairs keep their value.
                if (x != y)
                    for (std::int64_t i = 0; i < ne0; ++i)
                        y[i] = x[i];

                // Turns the pair (a, b) by theta and scales it by zeta. Both inputs are loaded
                // before either store, which makes rotation in place work. For the gradient only
                // the sine changes sign while zeta stays, so the matrix applied is the transpose
                // of the forward one.
                auto rotate = [&](std::int64_t a, std::int64_t b, float theta, float zeta)
                {
                    const float c = std::cos(theta) * zeta;
                    const float s = std::sin(theta) * zeta * sign;
                    const float x0 = load(x + a);
                    const float x1 = load(x + b);
                    store(y + a, x0 * c - x1 * s);
                    store(y + b, x0 * s + x1 * c);
                };

                if (twoBlocks)
                {
                    const float pf = static_cast<float>(p);
                    // Splits the position in two at n_ctx - 2. With n_ctx 10 the limit is 8:
                    // position 5 gives angles 5 and 0, position 9 gives 8 and 1. An angle of 0
                    // leaves the second block unchanged.
                    const float limit = static_cast<float>(rp.n_ctx - 2);
                    float theta = std::min(pf, limit);
                    float thetaBlock = std::max(pf - limit, 0.0f);
                    const std::int64_t d = rp.n_dims;
                    for (std::int64_t i0 = 0; i0 < ne0 / 4; ++i0)
                    {
                        // The first call turns pairs within the first n_dims elements, the second
                        // those in the next n_dims, each with its own angle. freqScale plays no
                        // part in this layout.
                        rotate(i0, i0 + d / 2, theta, 1.0f);
                        rotate(i0 + d, i0 + 3 * d / 2, thetaBlock, 1.0f);
                        theta *= theta_scale;
                        thetaBlock *= theta_scale;
                    }
                }
                else if (halves)
                {
                    float theta = freqScale * static_cast<float>(p);
                    const std::int64_t d = rp.n_dims;
                    // For n_dims 4 the pairs are (0, 2), (1, 3), then (4, 6), (5, 7). theta is not
                    // reset between blocks, so later blocks keep turning more slowly. Elements
                    // after the last whole block keep the copied value.
                    for (std::int64_t ib = 0; ib < ne0 / d; ++ib)
                        for (std::int64_t ic = 0; ic < d; ic += 2)
                        {
                            const std::int64_t i0 = ib * d + ic / 2;
                            rotate(i0, i0 + d / 2, theta, 1.0f);
                            theta *= theta_scale;
                        }
                }
                else
                {
                    float theta = freqScale * static_cast<float>(p);
                    // Adjacent pairs cover the whole row, not just the first n_dims elements;
                    // n_dims only sets how fast the angle falls. With an odd ne0 the last element
                    // has no partner and stays as copied.
                    for (std::int64_t i0 = 0; i0 + 1 < ne0; i0 += 2)
                    {
                        float zeta = 1.0f;
                        if (xpos)
                        {
                            const float n = static_cast<float>(ne0);
                            // The base of the power grows with i0 from 0.4 / 1.4, about 0.286,
                            // towards 1, so early pairs are scaled most strongly as the position
                            // grows. xpos_down takes the reciprocal and so inverts the scaling.
                            zeta = std::pow((static_cast<float>(i0) + 0.4f * n) / (1.4f * n),
                                            static_cast<float>(p) / rp.xpos_base);
                            if (rp.xpos_down)
                                zeta = 1.0f / zeta;
                        }
                        rotate(i0, i0 + 1, theta, zeta);
                        theta *= theta_scale;
                    }
                }
            }
        }
}
} // namespace

void ggml_compute_forward_rope(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    const RopeParams rp = ropeParams(dst);
    const std::int64_t ne0 = src0->ne[0];
    if (src0->type == GGML_TYPE_F32)
        GGML_ASSERT(src0->nb[0] == sizeof(float));
    else
        GGML_ASSERT(dst->nb[0] == sizeof(ggml_fp16_t));
    // Elements are turned in pairs and the block layouts use n_dims / 2 as the pair distance, so
    // the count has to be even and no larger than the row.
    const int n_dims = rp.n_dims;
    GGML_ASSERT(n_dims <= ne0);
    GGML_ASSERT(n_dims % 2 == 0);
    // Any type other than F32 is handled as half precision; the choice is made once here, and the
    // template does the rest.
    if (src0->type == GGML_TYPE_F32)
        rope<float>(params, src0, src1, dst, false);
    else
        rope<ggml_fp16_t>(params, src0, src1, dst, false);
}

void ggml_compute_forward_rope_back(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst)
{
    if (src0->type == GGML_TYPE_F32)
        rope<float>(params, src0, src1, dst, true);
    else
        rope<ggml_fp16_t>(params, src0, src1, dst, true);
}

// FLASH_ATTN, FLASH_FF ---------------------------------------------------------------------------------------

namespace
{
// The softmax of the first count scores in place, maximum first; -inf gives 0. The exponentials
// are summed into four double partial sums by index mod 4. halfExp takes exp from the half table.
void attentionSoftmax(float* S, std::int64_t count, std::int64_t padded, bool halfExp)
{
    // The maximum is taken over count only, while the loop below runs to padded. Entries between
    // the two must therefore already be -inf, so that they add nothing to the sum.
    float max = negativeInfinity;
    for (std::int64_t j = 0; j < count; ++j)
        max = S[j] > max ? S[j] : max;
    double sums[4] = { 0.0, 0.0, 0.0, 0.0 };
    for (std::int64_t j = 0; j < padded; ++j)
    {
        const float v = S[j] == negativeInfinity ? 0.0f : (halfExp ? tableExp(S[j] - max) : std::exp(S[j] - max));
        S[j] = v;
        sums[j % 4] += static_cast<double>(v);
    }
    // The partial sums are joined in this fixed order; another grouping could round differently
    // and change the last bits of the result.
    const double sum = 0.0 + sums[0] + sums[1] + sums[2] + sums[3];
    ggml_vec_scale_f32(static_cast<int>(count), S, static_cast<float>(1.0 / sum));
}
} // namespace

void ggml_compute_forward_flash_attn(const ggml_compute_params* params, const ggml_tensor* q, const ggml_tensor* k,
                                     const ggml_tensor* v, bool masked, ggml_tensor* dst)
{
    const bool half = q->type == GGML_TYPE_F16;
    const std::int64_t D = q->ne[0];
    const std::int64_t N = q->ne[1];
    const std::int64_t M = k->ne[1];
    // k holds M keys for N queries, so P is the number of keys that precede the first query's own.
    // It sets how far the causal mask reaches.
    const std::int64_t P = M - N;
    const std::int64_t ne0 = dst->ne[0];
    const std::int64_t ne1 = dst->ne[1];
    const std::size_t nbq0 = q->nb[0];
    const std::size_t nbk0 = k->nb[0];
    const std::size_t nbv0 = v->nb[0];
    const std::int64_t nek0 = k->ne[0];
    const std::int64_t nev1 = v->ne[1];
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb1 = dst->nb[1];
    const std::size_t nb2 = dst->nb[2];
    const std::size_t nb3 = dst->nb[3];
    GGML_ASSERT(ne0 == D);
    GGML_ASSERT(ne1 == N);
    GGML_ASSERT(P >= 0);
    if (half)
    {
        GGML_ASSERT(k->type == GGML_TYPE_F16 && v->type == GGML_TYPE_F16);
        GGML_ASSERT(nbq0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(nbk0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(nbv0 == sizeof(ggml_fp16_t));
    }
    else
    {
        GGML_ASSERT(k->type == GGML_TYPE_F32 && v->type == GGML_TYPE_F32);
        GGML_ASSERT(nbq0 == sizeof(float));
        GGML_ASSERT(nbk0 == sizeof(float));
        GGML_ASSERT(nbv0 == sizeof(float));
    }
    GGML_ASSERT(nek0 == D);
    // v is stored transposed: its row ic holds channel ic for all M keys. Each output element is
    // therefore one dot product of a row of v with the weights.
    GGML_ASSERT(nev1 == D);
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // Rounds the key count up to a multiple of 4, so 5 keys take 8 score slots; the spare slots
    // are filled with -inf.
    const std::int64_t Mup = (M + 3) / 4 * 4;
    const std::int64_t sliceFloats = half ? 2 * Mup : Mup;
    // The half path keeps Mup float scores followed by the same weights as halves, two to a float.
    // For Mup 8 that uses 12 floats of a 16-float slice.
    float* const S = taskSlice(params, sliceFloats, half ? Mup + (Mup + 1) / 2 : Mup);
    ggml_fp16_t* const S16 = reinterpret_cast<ggml_fp16_t*>(S + Mup);
    const float scale = 1.0f / std::sqrt(static_cast<float>(D));

    const std::int64_t nr = q->ne[1] * q->ne[2] * q->ne[3];
    const ggml_task_range rows = ggml_block_range(nr, params->ith, params->nth);
    for (std::int64_t ir = rows.first; ir < rows.last; ++ir)
    {
        // Splits the flat row number into the three outer indices. With ne[1] 3 and ne[2] 2, row 7
        // gives iq3 1, iq2 0 and iq1 1.
        const std::int64_t iq3 = ir / (q->ne[2] * q->ne[1]);
        const std::int64_t iq2 = (ir - iq3 * q->ne[2] * q->ne[1]) / q->ne[1];
        const std::int64_t iq1 = ir - iq3 * q->ne[2] * q->ne[1] - iq2 * q->ne[1];
        // k and v may have fewer entries than q in dimension 2; they are then reused in turn, so
        // with two of them iq2 5 reads entry 1. Dimension 3 is not wrapped and has to match q.
        const std::int64_t ik2 = iq2 % k->ne[2];
        const std::int64_t iv2 = iq2 % v->ne[2];
        const int d = static_cast<int>(D);

        if (!half)
        {
            // Query iq1 may see keys 0 to P + iq1. With M 5 and N 3, P is 2, so query 0 sees three
            // keys and query 2 all five. Hidden keys are left out of the dot products altogether.
            const std::int64_t maskedBegin = masked ? P + iq1 + 1 : M;
            const float* const qRow = f32At(q, 0, iq1, iq2, iq3);
            for (std::int64_t j = 0; j < maskedBegin; ++j)
                ggml_vec_dot_f32(d, S + j, f32At(k, 0, j, ik2, iq3), qRow);
            ggml_vec_scale_f32(static_cast<int>(maskedBegin), S, scale);
            for (std::int64_t j = maskedBegin; j < Mup; ++j)
                S[j] = negativeInfinity;
            attentionSoftmax(S, maskedBegin, maskedBegin, false);
            for (std::int64_t ic = 0; ic < D; ++ic)
                ggml_vec_dot_f32(static_cast<int>(maskedBegin), f32At(dst, ic, iq1, iq2, iq3),
                                 f32At(v, 0, ic, iv2, iq3), S);
        }
        else
        {
            const ggml_fp16_t* const qRow = f16At(q, 0, iq1, iq2, iq3);
            // Unlike the float path, all M scores are computed first and the hidden ones then
            // overwritten with -inf, which the softmax turns into weight 0.
            for (std::int64_t j = 0; j < M; ++j)
                ggml_vec_dot_f16(d, S + j, f16At(k, 0, j, ik2, iq3), qRow);
            ggml_vec_scale_f32(static_cast<int>(M), S, scale);
            if (masked)
                for (std::int64_t j = P + iq1 + 1; j < M; ++j)
                    S[j] = negativeInfinity;
            for (std::int64_t j = M; j < Mup; ++j)
                S[j] = negativeInfinity;
            attentionSoftmax(S, M, Mup, true);
            // ggml_vec_dot_f16 takes two half-precision rows, so the weights are converted once
            // here rather than for each channel. The result is still written to dst as float.
            for (std::int64_t j = 0; j < M; ++j)
                S16[j] = ggml_fp32_to_fp16(S[j]);
            for (std::int64_t ic = 0; ic < D; ++ic)
                ggml_vec_dot_f16(static_cast<int>(M), f32At(dst, ic, iq1, iq2, iq3), f16At(v, 0, ic, iv2, iq3), S16);
        }
    }
}

void ggml_compute_forward_flash_ff_f16(const ggml_compute_params* params, const ggml_tensor* a, const ggml_tensor* b0,
                                       const ggml_tensor* b1, const ggml_tensor* c0, const ggml_tensor* c1,
                                       ggml_tensor* dst)
{
    const std::int64_t nea0 = a->ne[0];
    const std::int64_t nea1 = a->ne[1];
    const std::int64_t nea2 = a->ne[2];
    const std::int64_t ne0 = dst->ne[0];
    const std::int64_t ne1 = dst->ne[1];
    const std::int64_t ne2 = dst->ne[2];
    const std::size_t nba0 = a->nb[0];
    const std::size_t nbb00 = b0->nb[0];
    const std::size_t nbb10 = b1->nb[0];
    const std::size_t nbc00 = c0->nb[0];
    const std::size_t nbc10 = c1->nb[0];
    const std::int64_t D = nea0;
    const std::int64_t M = b0->ne[1];
    const std::int64_t neb00 = b0->ne[0];
    const std::int64_t neb10 = b1->ne[0];
    const std::int64_t neb11 = b1->ne[1];
    const std::int64_t nec00 = c0->ne[0];
    const std::int64_t nec01 = c0->ne[1];
    const std::int64_t nec10 = c1->ne[0];
    const std::int64_t nec11 = c1->ne[1];
    const std::size_t nb0 = dst->nb[0];
    const std::size_t nb1 = dst->nb[1];
    const std::size_t nb2 = dst->nb[2];
    const std::size_t nb3 = dst->nb[3];
    GGML_ASSERT(ne0 == nea0);
    GGML_ASSERT(ne1 == nea1);
    GGML_ASSERT(ne2 == nea2);
    GGML_ASSERT(nba0 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nbb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nbb10 == sizeof(float));
    GGML_ASSERT(nbc00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nbc10 == sizeof(float));
    // Together these checks fix the shapes: b0 maps D inputs to M hidden values, c0 maps M back to
    // D, and b1 and c1 are single bias rows of M and D floats.
    GGML_ASSERT(neb00 == D);
    GGML_ASSERT(neb10 == M);
    GGML_ASSERT(neb11 == 1);
    GGML_ASSERT(nec00 == M);
    GGML_ASSERT(nec01 == D);
    GGML_ASSERT(nec10 == D);
    GGML_ASSERT(nec11 == 1);
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    // The kernel reads a as halves and c0, b0 with them.
    GGML_ASSERT(a->type == GGML_TYPE_F16 && c0->type == GGML_TYPE_F16);
    GGML_ASSERT(b1->type == GGML_TYPE_F32 && c1->type == GGML_TYPE_F32);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    // Holds M float activations and then M halves, rounded up to whole floats. For M 5 that is 5 +
    // 3 = 8 floats out of a slice of 10.
    float* const S = taskSlice(params, 2 * M, M + (M + 1) / 2);
    ggml_fp16_t* const S16 = reinterpret_cast<ggml_fp16_t*>(S + M);
    const float* const bias1 = static_cast<const float*>(b1->data);
    const float* const bias2 = static_cast<const float*>(c1->data);

    const std::int64_t nr = nea1 * nea2 * a->ne[3];
    const ggml_task_range rows = ggml_block_range(nr, params->ith, params->nth);
    for (std::int64_t ir = rows.first; ir < rows.last; ++ir)
    {
        const std::int64_t ia3 = ir / (nea2 * nea1);
        const std::int64_t ia2 = (ir - ia3 * nea2 * nea1) / nea1;
        const std::int64_t ia1 = ir - ia3 * nea2 * nea1 - ia2 * nea1;
        const ggml_fp16_t* const aRow = f16At(a, 0, ia1, ia2, ia3);
        // Each row yields gelu(b0·a + b1) and then c0·hidden + c1. b0 and c0 are indexed with the
        // outer indices of a and are not wrapped, so they must extend as far in dimensions 2 and
        // 3.
        for (std::int64_t j = 0; j < M; ++j)
            ggml_vec_dot_f16(static_cast<int>(D), S + j, f16At(b0, 0, j, ia2, ia3), aRow);
        ggml_vec_add_f32(static_cast<int>(M), S, S, bias1);
        // The activation is looked up by the bits of the half-rounded sum. The entry is already a
        // half, so it goes into S16 unchanged, ready for the next dot product.
        for (std::int64_t j = 0; j < M; ++j)
            S16[j] = ggml_table_gelu_f16[ggml_fp32_to_fp16(S[j])];
        float* const out = f32At(dst, 0, ia1, ia2, ia3);
        for (std::int64_t ic = 0; ic < D; ++ic)
            ggml_vec_dot_f16(static_cast<int>(M), out + ic, f16At(c0, 0, ic, ia2, ia3), S16);
        // The bias is added in place after all D products of the row are stored; the same bias row
        // serves every output row.
        ggml_vec_add_f32(static_cast<int>(D), out, out, bias2);
    }
}
