#include "neural_tracer/training/ggml/GgmlBlas.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The dilated small-kernel convolution: matrix products per tap, reading the signal in place
// through its row stride (no im2col copy). The output is aligned to the END of the signal: an
// output of L samples reads the last d * (K - 1) + L signal samples.
//
// Threads share fixed pieces of work whose layout never depends on the thread count, so that a
// result is the same on any number of threads: time chunks of every batch item for the forward
// and input-gradient kernels, and parts of the rows of every batch item for the filter gradient,
// each claimed by whichever thread is free (ggml_piece_cursor).

ggml_task_range ggml_block_range(std::int64_t count, int ith, int nth)
{
    const std::int64_t block = (count + nth - 1) / nth;
    const std::int64_t first = std::min<std::int64_t>(block * ith, count);
    return { first, std::min(first + block, count) };
}

namespace
{
ggml_task_range itemPieces(const ggml_compute_params* params, std::int64_t count)
{
    GGML_ASSERT(count % params->items == 0 && params->item < params->items);
    const std::int64_t perItem = count / params->items;
    return { params->item * perItem, (params->item + 1) * perItem };
}
} // namespace

ggml_piece_cursor::ggml_piece_cursor(const ggml_compute_params* params, std::int64_t count, std::int64_t grain)
    : counter(params->nth > 1 && params->items == 0 ? params->pieces : nullptr)
    , count(count)
    , grain(std::max<std::int64_t>(1, grain))
    // One item's task is never the last of the node's pieces.
    , tasks(params->items > 0 ? 0 : params->nth)
    , share(counter != nullptr  ? ggml_task_range { 0, 0 }
            : params->items > 0 ? itemPieces(params, count)
                                : ggml_block_range(count, params->ith, params->nth))
{
}

bool ggml_piece_cursor::next(ggml_task_range& range)
{
    if (counter == nullptr)
    {
        range = share;
        share.first = share.last;
        lastOut = range.first >= range.last && tasks == 1;
        return range.first < range.last;
    }
    const std::int64_t claim = counter->fetch_add(1);
    const std::int64_t first = claim * grain;
    if (first >= count)
    {
        lastOut = claim == (count + grain - 1) / grain + tasks - 1;
        return false;
    }
    range = { first, std::min(first + grain, count) };
    return true;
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

// Samples of a time chunk of the input gradient. The trainer's rows (8192 to 12284 samples, 16
// batch items) stay whole, which shares them evenly among its four threads at the lowest BLIS
// cost per product (products of 1024 samples measured 9 % slower in all); longer rows are cut so
// that few items still share out.
constexpr std::int64_t chunkSamples = 8192;

// Time chunks of rows of length samples: chunkSamples each, the last one taking the remainder,
// so that no chunk is shorter than chunkSamples (or than a row that is shorter still). Products
// this long gave the bits of one whole-row product in every shape measured.
struct TimeChunks
{
    std::int64_t length;
    std::int64_t perRow;

    explicit TimeChunks(std::int64_t samples)
        : length(samples)
        , perRow(std::max<std::int64_t>(1, samples / chunkSamples))
    {
    }

    [[nodiscard]] ggml_task_range span(std::int64_t chunk) const
    {
        const std::int64_t first = chunk * chunkSamples;
        return { first, chunk == perRow - 1 ? length : first + chunkSamples };
    }
};

// Rows of length samples in equal parts of about target samples, a multiple of 16 samples each
// (the last part takes what is left; far beyond the trainer's rows, the last parts may be empty).
struct EqualParts
{
    std::int64_t length;
    std::int64_t perRow;
    std::int64_t size;

    EqualParts(std::int64_t samples, std::int64_t target)
        : length(samples)
        , perRow(std::max<std::int64_t>(1, (samples + target / 2) / target))
        , size(((samples + perRow - 1) / perRow + 15) / 16 * 16)
    {
    }

    [[nodiscard]] ggml_task_range span(std::int64_t part) const
    {
        return { std::min(length, part * size), std::min(length, (part + 1) * size) };
    }
};

// The forward kernel's time chunks: two to three per trainer row, so that its four threads share
// 32 to 48 pieces of a node and none waits long for the last one. Each chunk still gives the bits
// of a whole-row product: a chunk changes which samples a product covers, not a sample's sums.
constexpr std::int64_t forwardChunkSamples = 4096;

// The filter gradient sums over batch items and time in pieces of one item and a part of its row
// (equal parts of about filterChunkSamples), each giving a partial filter of all taps and
// channels; the partials are then added in piece order. A piece's gradient and signal stay in a
// core's own cache for the products of all its taps, and a node has many even pieces to share out.
constexpr std::int64_t filterChunkSamples = 2048;

struct FilterPieces
{
    EqualParts chunks;
    std::int64_t count;
    std::int64_t filterFloats; // of one partial filter, rounded up to a cache line

    explicit FilterPieces(const ggml_tensor* dst)
        : chunks(dst->src[1]->ne[0], filterChunkSamples)
        , count(dst->src[1]->ne[2] * chunks.perRow)
        , filterFloats((dst->ne[0] * dst->ne[1] * dst->ne[2] + 15) / 16 * 16)
    {
    }

    [[nodiscard]] std::size_t bytes() const { return static_cast<std::size_t>(count * filterFloats) * sizeof(float); }
};
} // namespace

std::size_t ggml_conv_1d_small_kern_back_filter_work_size(const ggml_tensor* node)
{
    return FilterPieces(node).bytes();
}

std::size_t ggml_conv_1d_small_kern_back_bias_work_size(const ggml_tensor* node)
{
    return static_cast<std::size_t>(node->src[0]->ne[2] * node->ne[1]) * sizeof(float);
}

namespace
{
// The partials in piece order, into the first one; then its columns (a tap's input channel each)
// into the gradient's padded rows.
void combineFilterPartials(const FilterPieces& layout, float* partials, int filterFloats, ggml_tensor* dst)
{
    const auto output_channels = static_cast<int>(dst->ne[0]);
    const std::ptrdiff_t tapFloats = static_cast<std::ptrdiff_t>(output_channels) * dst->ne[1];
    for (std::int64_t p = 1; p < layout.count; ++p)
        ggml_vec_acc_f32(filterFloats, partials, partials + p * layout.filterFloats);
    for (std::int64_t k = 0; k < dst->ne[2]; ++k)
        for (std::int64_t ic = 0; ic < dst->ne[1]; ++ic)
            ggml_vec_cpy_f32(
                output_channels,
                floatsAt(dst, static_cast<std::size_t>(k) * dst->nb[2] + static_cast<std::size_t>(ic) * dst->nb[1]),
                partials + k * tapFloats + static_cast<std::ptrdiff_t>(ic) * output_channels);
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
    // The injected signal is the mixer's (src5) product with a one-channel condition (src4).
    const bool mixed = dst->op_params[6] != 0;
    const ggml_tensor* const condition = dst->src[4];
    const ggml_tensor* const mixer = dst->src[5];
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];

    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    // A flag without its operand (or the reverse) is a node that was not made by the builder.
    GGML_ASSERT(hasBias == (src2 != NULL) && hasInject == (src3 != NULL));
    GGML_ASSERT(mixed == (condition != NULL && mixer != NULL) && !(hasInject && mixed));
    if (hasBias)
        GGML_ASSERT(src2->type == GGML_TYPE_F32);
    if (hasInject)
        GGML_ASSERT(src3->type == GGML_TYPE_F32);
    if (mixed)
        GGML_ASSERT(condition->type == GGML_TYPE_F32 && mixer->type == GGML_TYPE_F32 && mixer->nb[0] == sizeof(float));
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
    if (mixed)
        GGML_ASSERT(condition->ne[0] >= dst->ne[0] && condition->ne[1] == 1 && condition->ne[2] == ne2 &&
                    mixer->ne[0] == ne1);

    const int nk = static_cast<int>(src0->ne[2]);
    const int OL = static_cast<int>(dst->ne[0]);
    const std::int64_t input_len = src1->ne[0];
    const std::int64_t real_input_len = static_cast<std::int64_t>(d0) * (nk - 1) + OL;
    GGML_ASSERT(real_input_len <= input_len);

    const bool started = hasBias || hasInject || mixed;
    const int rowFloats = floatStride(dst->nb[1]);
    const int blockFloats = floatStride(dst->nb[2]);
    const EqualParts chunks(OL, forwardChunkSamples);
    ggml_piece_cursor pieces(params, nr * chunks.perRow);
    for (ggml_task_range share {}; pieces.next(share);)
        for (std::int64_t c = share.first; c < share.last; ++c)
        {
            const std::int64_t n = c / chunks.perRow;
            const ggml_task_range time = chunks.span(c % chunks.perRow);
            if (time.first >= time.last)
                continue;
            const int t0 = static_cast<int>(time.first);
            const int length = static_cast<int>(time.last - time.first);
            float* const out = floatsAt(dst, static_cast<std::size_t>(n) * dst->nb[2]);
            if (started)
            {
                for (int oc = 0; oc < output_channels; ++oc)
                {
                    const float b = hasBias ? *floatsAt(src2, static_cast<std::size_t>(oc) * src2->nb[1]) : 0.0f;
                    float* const row = out + static_cast<std::size_t>(oc) * static_cast<std::size_t>(rowFloats) + t0;
                    if (hasInject)
                    {
                        const float* const inject =
                            floatsAt(src3, static_cast<std::size_t>(src3->ne[0] - OL + t0) * sizeof(float) +
                                               static_cast<std::size_t>(oc) * src3->nb[1] +
                                               static_cast<std::size_t>(n) * src3->nb[2]);
                        ggml_vec_add1_f32(length, row, inject, b);
                    }
                    else if (mixed)
                    {
                        // The mixer's rounded product, then the bias: the bits of injecting the product.
                        const float* const samples =
                            floatsAt(condition, static_cast<std::size_t>(condition->ne[0] - OL + t0) * sizeof(float) +
                                                    static_cast<std::size_t>(n) * condition->nb[2]);
                        ggml_vec_set_f32(length, row, b);
                        ggml_vec_mad_f32(length, row, samples,
                                         *floatsAt(mixer, static_cast<std::size_t>(oc) * sizeof(float)));
                    }
                    else
                    {
                        ggml_vec_set_f32(length, row, b);
                    }
                }
            }

            for (int k = 0; k < nk; ++k)
            {
                const std::size_t firstSample = static_cast<std::size_t>(input_len - real_input_len + k * d0 + t0);
                const float* const a =
                    floatsAt(src1, firstSample * sizeof(float) + static_cast<std::size_t>(n) * src1->nb[2]);
                const float* const b = floatsAt(src0, static_cast<std::size_t>(k) * src0->nb[2]);
                const float beta = (k == 0 && !started) ? 0.0f : 1.0f;
                ggml_blas_sgemm(false, true, length, output_channels, input_channels, 1.0f, a, floatStride(src1->nb[1]),
                                b, floatStride(src0->nb[1]), beta, out + t0, rowFloats);
            }

            // The tanh of the whole block as one call would give it, row padding included (the chunk
            // that ends a row takes the padding after it): the padding is never read as data.
            if (applyTanh)
                for (int oc = 0; oc < output_channels; ++oc)
                {
                    const int rowStart = oc * rowFloats;
                    const bool rowEnd = time.last == OL;
                    const int last = !rowEnd                    ? rowStart + t0 + length
                                     : oc + 1 < output_channels ? rowStart + rowFloats
                                                                : blockFloats;
                    ggml_vec_tanh_part_f32(blockFloats, rowStart + t0, last, out, out);
                }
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
    // An addend on the rows' newest samples (src3), added after the products.
    const bool plus = dst->op_params[4] != 0;
    const bool zeroLead = dst->op_params[5] != 0;
    const ggml_tensor* const addend = dst->src[3];
    // Then ADD_AND_TANH_BACK of the tanh's output y (src4).
    const bool tanhBack = dst->op_params[6] != 0;
    const ggml_tensor* const y = dst->src[4];
    const std::size_t nb00 = src0->nb[0];
    const std::size_t nb10 = src1->nb[0];
    const std::size_t nb0 = dst->nb[0];

    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    GGML_ASSERT((accumulate == (src2 != NULL)));
    GGML_ASSERT(plus == (addend != NULL) && !(plus && accumulate));
    if (plus)
        GGML_ASSERT(addend->type == GGML_TYPE_F32 && addend->nb[0] == sizeof(float) && addend->ne[0] <= dst->ne[0] &&
                    addend->ne[1] == dst->ne[1] && addend->ne[2] == dst->ne[2]);
    GGML_ASSERT(tanhBack == (y != NULL) && !(tanhBack && accumulate));
    if (tanhBack)
        GGML_ASSERT(y->type == GGML_TYPE_F32 && y->nb[0] == sizeof(float) && ggml_are_same_shape(y, dst));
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

    const int rowFloats = floatStride(dst->nb[1]);
    const int blockFloats = floatStride(dst->nb[2]);
    const std::int64_t rowLength = dst->ne[0];
    const TimeChunks chunks(rowLength);
    ggml_piece_cursor pieces(params, nr * chunks.perRow);
    for (ggml_task_range share {}; pieces.next(share);)
        for (std::int64_t c = share.first; c < share.last; ++c)
        {
            const std::int64_t n = c / chunks.perRow;
            const ggml_task_range time = chunks.span(c % chunks.perRow);
            const std::size_t itemOffset = static_cast<std::size_t>(n) * dst->nb[2];
            float* const out = floatsAt(dst, itemOffset);
            const float* const from = accumulate ? floatsAt(src2, itemOffset) : nullptr;
            // The chunk that ends a row also starts the padding after it, as one call on the block would.
            for (int ic = 0; ic < input_channels; ++ic)
            {
                const int first = ic * rowFloats + static_cast<int>(time.first);
                const int last = time.last != rowLength    ? ic * rowFloats + static_cast<int>(time.last)
                                 : ic + 1 < input_channels ? (ic + 1) * rowFloats
                                                           : blockFloats;
                if (accumulate)
                    ggml_vec_cpy_f32(last - first, out + first, from + first);
                else
                    ggml_vec_set_f32(last - first, out + first, 0.0f);
            }

            // Tap k writes gradient samples t to samples t + k * d0: those that land in this chunk.
            const float* const gradient = floatsAt(src1, static_cast<std::size_t>(n) * src1->nb[2]);
            for (int k = 0; k < nk; ++k)
            {
                const std::int64_t shift = static_cast<std::int64_t>(k) * d0;
                const std::int64_t t0 = std::max<std::int64_t>(0, time.first - shift);
                const std::int64_t t1 = std::min<std::int64_t>(L, time.last - shift);
                if (t1 <= t0)
                    continue;
                const float* const filter = floatsAt(src0, static_cast<std::size_t>(k) * src0->nb[2]);
                ggml_blas_sgemm(false, false, static_cast<int>(t1 - t0), input_channels, output_channels, 1.0f,
                                gradient + t0, floatStride(src1->nb[1]), filter, floatStride(src0->nb[1]), 1.0f,
                                out + t0 + shift, rowFloats);
            }

            if (plus)
            {
                const std::int64_t lead = rowLength - addend->ne[0];
                const std::int64_t split = std::clamp(lead, time.first, time.last);
                for (int ic = 0; ic < input_channels; ++ic)
                {
                    float* const row = out + static_cast<std::ptrdiff_t>(ic) * rowFloats;
                    const float* const extra = floatsAt(addend, static_cast<std::size_t>(ic) * addend->nb[1] +
                                                                    static_cast<std::size_t>(n) * addend->nb[2]);
                    if (zeroLead)
                        ggml_vec_acc1_f32(static_cast<int>(split - time.first), row + time.first, 0.0f);
                    ggml_vec_acc_f32(static_cast<int>(time.last - split), row + split, extra + (split - lead));
                }
            }

            if (tanhBack)
                for (int ic = 0; ic < input_channels; ++ic)
                {
                    float* const row = out + static_cast<std::ptrdiff_t>(ic) * rowFloats;
                    const float* const tanh =
                        floatsAt(y, static_cast<std::size_t>(ic) * y->nb[1] + static_cast<std::size_t>(n) * y->nb[2]);
                    for (std::int64_t s = time.first; s < time.last; ++s)
                        row[s] = (1.0f - tanh[s] * tanh[s]) * row[s];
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
    // Item by item (params->items), the pieces of an item are computed into the work buffer and
    // the FINALIZE phase, after every item, combines them.
    const bool byItems = params->items > 0;
    if (params->type != GGML_TASK_COMPUTE && !(byItems && params->type == GGML_TASK_FINALIZE))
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

    // Without the round's counter or a work buffer large enough (a kernel called on its own), one
    // task computes every piece into memory of its own; the arithmetic is the same.
    const FilterPieces layout(dst);
    const bool shared = params->wdata != nullptr && params->wsize >= layout.bytes() &&
                        (params->nth == 1 || params->pieces != nullptr || byItems);
    GGML_ASSERT(shared || !byItems);
    if (!shared && params->ith != 0)
        return;
    std::vector<float> own;
    if (!shared)
        own.resize(static_cast<std::size_t>(layout.count * layout.filterFloats));
    float* const partials = shared ? static_cast<float*>(params->wdata) : own.data();
    const int filterFloats = static_cast<int>(nk * static_cast<std::int64_t>(output_channels) * input_channels);
    if (params->type == GGML_TASK_FINALIZE)
        return combineFilterPartials(layout, partials, filterFloats, dst);
    const ggml_compute_params alone { params->type, 0, 1, params->wsize, params->wdata, nullptr };

    const int signalRowFloats = floatStride(src0->nb[1]);
    const int gradientRowFloats = floatStride(src1->nb[1]);
    const std::ptrdiff_t tapFloats = static_cast<std::ptrdiff_t>(output_channels) * input_channels;
    ggml_piece_cursor pieces(shared ? params : &alone, layout.count);
    for (ggml_task_range share {}; pieces.next(share);)
        for (std::int64_t p = share.first; p < share.last; ++p)
        {
            const std::int64_t n = p / layout.chunks.perRow;
            const ggml_task_range time = layout.chunks.span(p % layout.chunks.perRow);
            float* const partial = partials + p * layout.filterFloats;
            if (time.first >= time.last)
            {
                std::fill_n(partial, nk * tapFloats, 0.0f);
                continue;
            }
            const float* const gradient = floatsAt(src1, static_cast<std::size_t>(n) * src1->nb[2]) + time.first;
            for (int k = 0; k < nk; ++k)
            {
                const std::size_t firstSample =
                    static_cast<std::size_t>(input_len - real_input_len + k * d0 + time.first);
                const float* const signal =
                    floatsAt(src0, firstSample * sizeof(float) + static_cast<std::size_t>(n) * src0->nb[2]);
                ggml_blas_sgemm(true, false, output_channels, input_channels, static_cast<int>(time.last - time.first),
                                1.0f, gradient, gradientRowFloats, signal, signalRowFloats, 0.0f,
                                partial + k * tapFloats, output_channels);
            }
        }
    if (pieces.allDone())
        combineFilterPartials(layout, partials, filterFloats, dst);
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
    // Item by item (params->items), the sums of an item's rows go to the work buffer (item-major)
    // and the FINALIZE phase, after every item, adds them up.
    const bool byItems = params->items > 0;
    if (params->type != GGML_TASK_COMPUTE && !(byItems && params->type == GGML_TASK_FINALIZE))
        return;
    GGML_ASSERT(src0->ne[1] == dst->ne[1]);
    const std::int64_t channels = dst->ne[1];
    const std::int64_t items = src0->ne[2];
    // Each row in vector lanes (a fixed order, whatever the thread count), the rows in order.
    const auto rowSum = [src0](std::int64_t oc, std::int64_t n)
    {
        const float* const row =
            floatsAt(src0, static_cast<std::size_t>(oc) * src0->nb[1] + static_cast<std::size_t>(n) * src0->nb[2]);
        float sum = 0.0f;
        ggml_vec_sum_blocked_f32(static_cast<int>(src0->ne[0]), &sum, row);
        return sum;
    };
    if (byItems)
    {
        GGML_ASSERT(params->items == items && params->wdata != nullptr &&
                    params->wsize >= ggml_conv_1d_small_kern_back_bias_work_size(dst));
        float* const sums = static_cast<float*>(params->wdata);
        if (params->type == GGML_TASK_COMPUTE)
        {
            for (std::int64_t oc = 0; oc < channels; ++oc)
                sums[params->item * channels + oc] = rowSum(oc, params->item);
            return;
        }
        for (std::int64_t oc = 0; oc < channels; ++oc)
        {
            float sum = 0.0f;
            for (std::int64_t n = 0; n < items; ++n)
                sum += sums[n * channels + oc];
            *floatsAt(dst, static_cast<std::size_t>(oc) * dst->nb[1]) = sum;
        }
        return;
    }

    ggml_piece_cursor pieces(params, channels);
    for (ggml_task_range share {}; pieces.next(share);)
        for (std::int64_t oc = share.first; oc < share.last; ++oc)
        {
            float sum = 0.0f;
            for (std::int64_t n = 0; n < items; ++n)
                sum += rowSum(oc, n);
            *floatsAt(dst, static_cast<std::size_t>(oc) * dst->nb[1]) = sum;
        }
}
