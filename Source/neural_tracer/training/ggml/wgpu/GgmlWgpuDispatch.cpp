/*
 * Records a whole graph into one command buffer in two sweeps: the first writes the shapes and
 * operation words of each computed node into that node's parameter slot, the second binds its
 * buffers, picks a kernel and records the pass. The choose functions map operation, type and shape
 * to a Dispatch, which fitLimits then holds to the device's workgroup limit. Parameter array, bind
 * entries, placeholder buffers and failure text are shared through the context. A failed check
 * throws up to ggml_wgpu_graph_compute, which returns a status; as submission comes after both
 * sweeps, a node that fails a check leaves nothing submitted.
 */
#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include "neural_tracer/training/ggml/GgmlOps.h"
#include "neural_tracer/training/ggml/wgpu/GgmlWgpuInternal.h"
#include "platform/webgpu/WebGpuNative.h"

#include <cstdio>
#include <cstring>
#include <string>

// A graph run on the device: every node one compute pass of one command buffer, submitted once.

namespace
{
// These nodes compute nothing of their own. Both sweeps must use the same test, since a node
// dispatched without a filled slot would read parameters left from an earlier run.
bool isSkipped(ggml_op op)
{
    return op == GGML_OP_NONE || op == GGML_OP_RESHAPE || op == GGML_OP_VIEW || op == GGML_OP_PERMUTE ||
           op == GGML_OP_TRANSPOSE;
}

std::uint64_t divUp(std::uint64_t a, std::uint64_t b)
{
    // Rounds up so that a partly filled last workgroup is still dispatched: 1000 elements at 256
    // per group give (1000 + 255) / 256 = 4. Zero stays zero, and b must not be zero.
    return (a + b - 1) / b;
}

// Kernels index elements, not bytes: a dense F32 tensor with rows of 256 has byte strides 4 and
// 1024, stored as 1 and 256.
void setRecord(TensorDimensionParam& record, const ggml_tensor* t)
{
    const std::size_t elementSize = ggml_element_size(t);
    for (int d = 0; d < 4; ++d)
    {
        record.ne[d] = static_cast<std::int32_t>(t->ne[d]);
        record.nb[d] = static_cast<std::uint32_t>(t->nb[d] / elementSize);
    }
    // The bind entry's own offset already starts at the tensor, so adding it here as well would
    // count it twice.
    record.offset = 0;
}

// Gives an unused source the shape of a single element, so its record holds no zero extents or
// strides.
void setAbsent(TensorDimensionParam& record)
{
    for (int d = 0; d < 4; ++d)
    {
        record.ne[d] = 1;
        record.nb[d] = 1;
    }
    record.offset = 0;
}

/** The kernel and workgroup counts of one node. */
struct Dispatch
{
    // Must be a name in the kernel table; it is looked up there after the choice is made.
    const char* kernel;
    // Kept in 64 bits so that large counts reach fitLimits intact; they are narrowed only once
    // they are known to fit.
    std::uint64_t x, y, z;
    bool flat; // the kernel reads a flat index: a large x may fold into y and z
    /** Staged reductions: the summing pass, run after the first with the same bindings. */
    const char* second = nullptr;
    // The defaults of 1 let a single-pass node go through the same limit check as a staged one.
    std::uint64_t x2 = 1, y2 = 1, z2 = 1;
};

/** The vec4 convolution kernels read aligned groups: exact only for a dilation that is a multiple of 4. */
bool vec4Dilation(std::int32_t d)
{
    // The lower bound shuts out 0, which would pass the remainder test. Dilations 4 and 8 qualify,
    // 2 and 6 do not.
    return d >= 4 && d % 4 == 0;
}

Dispatch chooseConvolution(const ggml_tensor* dst)
{
    // Words 0 and 1 have one accepted value each, and anything else fails the run. Word 2 is the
    // dilation.
    GGML_ASSERT(1 == dst->op_params[0]);
    GGML_ASSERT(0 == dst->op_params[1]);
    const std::int32_t d = dst->op_params[2];
    const std::int64_t output_len = dst->ne[0];
    const std::int64_t nk = dst->src[0]->ne[2];
    // The input length that output_len results consume: 1000 outputs with dilation 4 and a kernel
    // of 3 need 1000 + 4 * 2 = 1008 inputs.
    const std::int64_t real_input_len = output_len + static_cast<std::int64_t>(d) * (nk - 1);
    const auto L = static_cast<std::uint64_t>(output_len);
    const auto ne1 = static_cast<std::uint64_t>(dst->ne[1]);
    const auto ne2 = static_cast<std::uint64_t>(dst->ne[2]);
    if (dst->type == GGML_TYPE_F16)
    {
        // The no-offset kernel is taken only when the input has exactly the needed length, the
        // dilation is even and source 3, if present, is as long as the output. With 1000 outputs,
        // dilation 2 and a kernel of 3, an input of 1004 qualifies; a longer one goes to the
        // general kernel.
        const bool exact = real_input_len == dst->src[1]->ne[0] && d % 2 == 0 &&
                           (dst->src[3] == nullptr || dst->src[3]->ne[0] == output_len);
        return { exact ? "conv_1d_small_kern_div_no_offs_pf16" : "conv_1d_small_kern_pf16", divUp(L, 512), ne1, ne2,
                 false };
    }
    // Decided before the length checks, so an input longer than the output is accepted here,
    // unlike in the single-precision cases below.
    if (nk == 1)
    {
        GGML_ASSERT(0 == dst->op_params[3]);
        return { "conv_1d_small_kern_simpl", divUp(L, 256), ne1, ne2, false };
    }
    // The remaining single-precision kernels take no offsets, so a length mismatch fails the run;
    // there is no general kernel to fall back on as in half precision.
    GGML_ASSERT(real_input_len == dst->src[1]->ne[0]);
    if (dst->src[3] != nullptr)
        GGML_ASSERT(output_len == dst->src[3]->ne[0]);
    // The group size differs with the kernel: 1000 outputs take one group of 1024 here but four
    // groups of 256 in the small-dilation kernel.
    if (vec4Dilation(d))
        return { "conv_1d_small_kern_no_offsets", divUp(L, 1024), ne1, ne2, false };
    return { "conv_1d_small_kern_no_offset_small_dil", divUp(L, 256), ne1, ne2, false };
}

// Spreads the work over the filter's own elements, not over the input length, so a small filter
// yields few workgroups. The order of the tests matters: type first, then kernel length, then
// size.
Dispatch chooseBackFilter(const ggml_tensor* dst)
{
    GGML_ASSERT(dst->ne[3] == 1);
    const auto ne0 = static_cast<std::uint64_t>(dst->ne[0]);
    const auto ne1 = static_cast<std::uint64_t>(dst->ne[1]);
    const auto ne2 = static_cast<std::uint64_t>(dst->ne[2]);
    // Here one workgroup covers two elements along ne0, so an odd ne0 is rounded up.
    if (dst->type == GGML_TYPE_F16)
        return { "conv_1d_small_kern_back_filter_pf16", ne2, divUp(ne0, 2), ne1, false };
    if (ne2 > 1)
        return { "conv_1d_small_kern_back_filter", ne2, ne0, ne1, false };
    // Reached only with ne2 equal to 1. A filter of 4 by 8 has 32 elements and is staged; 4 by 9
    // has 36 and runs in a single pass.
    if (ne0 * ne1 > 32)
        return { "conv_1d_small_kern_back_filter_nk1", ne0, ne1, 1, false };
    // Few workgroups: one per batch item first, then a short summing pass.
    // clang-format off
    GGML_ASSERT((ggml_nbytes(dst)*dst->src[0]->ne[2]) <= PLACEHOLDER_BUFFER_SIZE);
    // clang-format on
    const auto batches = static_cast<std::uint64_t>(dst->src[0]->ne[2]);
    // A 4 by 8 filter over 16 batch items runs 1 x 4 x 128 groups, then 1 x 4 x 8 to sum. The
    // partial results take one filter per batch item, 128 * 16 = 2048 bytes in F32, which is what
    // the size check above bounds.
    return { "conv_1d_small_kern_back_filter_stage1",
             ne2,
             ne0,
             batches * ne1,
             false,
             "conv_1d_small_kern_back_filter_stage2",
             ne2,
             ne0,
             ne1 };
}

// The result is a single row of ne1 values, as the three checks require. In F32 the first pass
// runs one group per value and batch item and the second one per value: 64 values over 32 items
// give 64 x 32 groups, then 64. The partial results are allowed four elements per pair, here 4 *
// 64 * 32 * 4 = 32768 bytes.
Dispatch chooseBackBias(const ggml_tensor* dst)
{
    GGML_ASSERT(dst->ne[0] == 1);
    GGML_ASSERT(dst->ne[2] == 1);
    GGML_ASSERT(dst->ne[3] == 1);
    const auto ne1 = static_cast<std::uint64_t>(dst->ne[1]);
    if (dst->type == GGML_TYPE_F16)
        return { "conv_1d_small_kern_back_bias_pf16", ne1, 1, 1, false };
    // clang-format off
    GGML_ASSERT((4*dst->ne[1]*dst->src[0]->ne[2] *ggml_element_size(dst)) <= PLACEHOLDER_BUFFER_SIZE);
    // clang-format on
    return { "conv_1d_small_kern_back_bias_stage1",
             ne1,
             static_cast<std::uint64_t>(dst->src[0]->ne[2]),
             1,
             false,
             "conv_1d_small_kern_back_bias_stage2",
             ne1,
             1,
             1 };
}

// Guards the kernels that walk tensors by one flat index: such an index ignores strides, so any
// gap or permutation would pair the wrong elements. The count says how many leading sources are
// checked.
void checkContiguous(const ggml_tensor* dst, int sources)
{
    GGML_ASSERT(ggml_is_contiguous(dst));
    if (sources > 0)
        GGML_ASSERT(ggml_is_contiguous(dst->src[0]));
    if (sources > 1)
        GGML_ASSERT(ggml_is_contiguous(dst->src[1]));
    if (sources > 2)
        GGML_ASSERT(ggml_is_contiguous(dst->src[2]));
    if (sources > 3)
        GGML_ASSERT(ggml_is_contiguous(dst->src[3]));
    if (sources > 4)
        GGML_ASSERT(ggml_is_contiguous(dst->src[4]));
}

[[noreturn]] void notImplemented(int i, const ggml_tensor* dst)
{
    // Only the log level differs, a warning for unary nodes and an error for others; the run fails
    // either way.
    if (dst->op == GGML_OP_UNARY)
        ggml_wgpu_log(3, "%s: node %3d, op = %8s not implemented\n", "ggml_wgpu_graph_compute", i,
                      ggml_op_name(dst->op));
    else
        ggml_wgpu_log(2, "%s: error: node %3d, op = %8s not implemented\n", "ggml_wgpu_graph_compute", i,
                      ggml_op_name(dst->op));
    GGML_ASSERT(false);
    // The assertion above throws; this only tells the compiler that control never gets here, as
    // the noreturn promise demands.
    __builtin_unreachable();
}

// Picks the kernel and group counts from operation, type and shape. The group sizes used as
// divisors must match those the kernels are written for: too large a divisor would leave elements
// uncomputed. The in-place flag matters because binding 0 then holds a placeholder and not the
// data.
Dispatch choose(int i, const ggml_tensor* dst, bool inplace)
{
    const bool half = dst->type == GGML_TYPE_F16;
    const auto ne0 = static_cast<std::uint64_t>(dst->ne[0]);
    const auto ne1 = static_cast<std::uint64_t>(dst->ne[1]);
    const auto ne2 = static_cast<std::uint64_t>(dst->ne[2]);
    const auto padded = static_cast<std::uint64_t>(ggml_nelements_padded(dst));
    // One line of groups per row, with y and z carrying ne1 and ne2; those two are taken, so x may
    // not fold. A group covers 1024 bytes in either type: a row of 1000 elements takes 2 groups in
    // F16 and 4 in F32. A fourth dimension has no place left, hence the check.
    const auto rows = [&](const char* f16, const char* f32)
    {
        GGML_ASSERT(dst->ne[3] == 1);
        return half ? Dispatch { f16, divUp(ne0, 512), ne1, ne2, false }
                    : Dispatch { f32, divUp(ne0, 256), ne1, ne2, false };
    };
    switch (dst->op)
    {
        case GGML_OP_ADD:
            return rows("add_pf16", "add");
        case GGML_OP_ADD_AND_TRIM:
            return rows("add_and_trim_pf16", "add_and_trim");
        case GGML_OP_ACC:
            return rows("acc_pf16", "acc");
        case GGML_OP_MUL:
            return rows("mul_pf16", "mul");
        case GGML_OP_REPEAT:
            return rows("repeat_pf16", "repeat");
        case GGML_OP_SUB:
            // Flat from here: the tensor is treated as one padded run of elements, so x can grow
            // large and is allowed to fold.
            checkContiguous(dst, 2);
            return half ? Dispatch { "sub_pf16", divUp(padded, 512), 1, 1, true }
                        : Dispatch { "sub", divUp(padded, 256), 1, 1, true };
        case GGML_OP_SQR:
            checkContiguous(dst, 1);
            return half ? Dispatch { "sqr_pf16", divUp(padded, 512), 1, 1, true }
                        : Dispatch { "sqr", divUp(padded, 256), 1, 1, true };
        case GGML_OP_SUM:
            GGML_ASSERT(ggml_is_contiguous(dst->src[0]));
            // A single workgroup whatever the length of the source, so no count here can exceed
            // the limit.
            return { half ? "sum_pf16" : "sum", 1, 1, 1, false };
        case GGML_OP_SCALE:
            checkContiguous(dst, 1);
            if (half)
                return { inplace ? "scale_inplace_pf16" : "scale_pf16", divUp(padded, 2048), 1, 1, true };
            // The in-place variant must be chosen whenever source and node share memory, since the
            // plain kernel would read its input from the placeholder.
            return { inplace ? "scale_inplace" : "scale", divUp(padded, 1024), 1, 1, true };
        case GGML_OP_ADD_AND_TANH_BACK:
            checkContiguous(dst, 2);
            GGML_ASSERT(dst->ne[3] == 1);
            return half ? Dispatch { "add_and_tanh_back_pf16", divUp(padded, 2048), 1, 1, true }
                        : Dispatch { "add_and_tanh_back", divUp(padded, 1024), 1, 1, true };
        case GGML_OP_SPECIAL_ADAM_STEP:
            // Half precision checks one source more than single precision, the fifth.
            checkContiguous(dst, half ? 5 : 4);
            if (half)
                return rows("special_adam_step_pf16", "special_adam_step_pf16");
            return { inplace ? "special_adam_step_inplace" : "special_adam_step", divUp(padded, 256), 1, 1, true };
        case GGML_OP_CONV_1D_SMALL_KERN:
            return chooseConvolution(dst);
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
            GGML_ASSERT(dst->ne[3] == 1);
            if (half)
                return { "conv_1d_small_kern_back_input_pf16", divUp(ne0, 512), ne1, ne2, false };
            // The same dilation rule as in the forward convolution, with the same group sizes of
            // 1024 and 256.
            if (vec4Dilation(dst->op_params[2]))
                return { "conv_1d_small_kern_back_input_large_dil", divUp(ne0, 1024), ne1, ne2, false };
            return { "conv_1d_small_kern_back_input", divUp(ne0, 256), ne1, ne2, false };
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            return chooseBackFilter(dst);
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            return chooseBackBias(dst);
        case GGML_OP_UNARY:
            // Only a single-precision kernel exists for SILU.
            if (ggml_get_unary_op(dst) == GGML_UNARY_OP_SILU && !half)
                return { "silu", padded, 1, 1, true };
            notImplemented(i, dst);
        default:
            notImplemented(i, dst);
    }
}

/** Folds a flat count into y and z where allowed; fails with node and count where not. */
void fitLimits(int i, Dispatch& dispatch, std::uint64_t limit)
{
    if (dispatch.flat && dispatch.x > limit)
    {
        // With a limit of 100, a count of 25000 becomes x = 100 and y = 250, and then y = 100 and
        // z = 3. Rounding up makes the product, here 30000, at least the original count, often
        // more.
        const std::uint64_t total = dispatch.x;
        dispatch.x = limit;
        dispatch.y = divUp(total, limit);
        if (dispatch.y > limit)
        {
            dispatch.z = divUp(dispatch.y, limit);
            dispatch.y = limit;
        }
    }
    // Covers both passes, and also z after folding, which can still be too large. Node and count
    // go to the log, while the failure text gets the failed condition.
    for (const std::uint64_t count : { dispatch.x, dispatch.y, dispatch.z, dispatch.x2, dispatch.y2, dispatch.z2 })
    {
        if (count > limit)
        {
            ggml_wgpu_log(2, "%s: error: node %3d, workgroup count %llu above the device limit %llu\n",
                          "ggml_wgpu_graph_compute", i, static_cast<unsigned long long>(count),
                          static_cast<unsigned long long>(limit));
            GGML_ASSERT(false && "workgroup count above the device limit");
        }
    }
}

bool overlapping(const WGPUBindGroupEntry& a, const WGPUBindGroupEntry& b)
{
    // Half-open ranges: [0, 1024) and [1024, 2048) in one buffer only touch and do not overlap.
    // Different buffers never do.
    return a.buffer == b.buffer && a.offset < b.offset + b.size && b.offset < a.offset + a.size;
}

/** The run's objects, released on every way out. */
struct RunObjects
{
    const Ferrox::webgpu::Functions& api;
    WGPUCommandEncoder encoder = nullptr;
    WGPUCommandBuffer commands = nullptr;

    // Runs after a normal return as well as after a failed check, so either handle may still be
    // null.
    ~RunObjects()
    {
        if (commands != nullptr)
            api.commandBufferRelease(commands);
        if (encoder != nullptr)
            api.commandEncoderRelease(encoder);
    }
};
} // namespace

// Does not check i itself; the graph run compares the node count with the array size before
// calling it.
void ggml_wgpu_fill_params(ggml_wgpu_context* ctx, int i, const ggml_tensor* dst)
{
    GGML_ASSERT(dst->type == GGML_TYPE_F32 || dst->type == GGML_TYPE_F16);
    TensorDimensionParams& slot = ctx->tensor_dimension_operation_params_host[i];
    // Clears what the previous run left, including the reserved words and the third parameter row,
    // which nothing below writes.
    std::memset(&slot, 0, sizeof(slot));
    setRecord(slot.tensor_dimension_params[GGML_WGPU_DST_BINDING_INDEX], dst);
    // Elements must lie next to each other along the first dimension. Higher strides may have
    // gaps, so a view of rows passes and a transposed tensor does not.
    GGML_ASSERT(
        ctx->tensor_dimension_operation_params_host[i].tensor_dimension_params[GGML_WGPU_DST_BINDING_INDEX].nb[0] == 1);
    for (int src_idx = 0; src_idx < GGML_MAX_SRC; ++src_idx)
    {
        const ggml_tensor* const src = dst->src[src_idx];
        if (src == nullptr)
        {
            // The slot is still filled, because the kernel's record has a fixed place for every
            // source.
            setAbsent(slot.tensor_dimension_params[src_idx]);
            continue;
        }
        const ggml_type srcit = src->type;
        GGML_ASSERT(srcit == GGML_TYPE_F32 || srcit == GGML_TYPE_F16 || srcit == GGML_TYPE_COUNT);
        setRecord(slot.tensor_dimension_params[src_idx], src);
        GGML_ASSERT(ctx->tensor_dimension_operation_params_host[i].tensor_dimension_params[src_idx].nb[0] == 1);
    }
    // Eight words fill params[0] and run on into params[1].
    std::memcpy(slot.params[0], dst->op_params, 8 * sizeof(std::int32_t));
}

ggml_status ggml_wgpu_graph_compute(ggml_wgpu_context* ctx, ggml_cgraph* graph)
{
    const Ferrox::webgpu::Functions& api = *ctx->api;
    ctx->failure[0] = '\0';
    // Declared outside the try block so that the handles are released on return from either
    // branch.
    RunObjects run { api };
    try
    {
        // An error left over from earlier device work is reported now, before anything is
        // recorded.
        ggml_wgpu_check_device(ctx);
        GGML_ASSERT(graph->n_nodes <= GGML_WGPU_MAX_NODES);
        WGPUCommandEncoderDescriptor encoderDescriptor {};
        encoderDescriptor.label = Ferrox::webgpu::view("ggml_command_encoder");
        run.encoder = api.deviceCreateCommandEncoder(ctx->device, &encoderDescriptor);
        WGPUCommandEncoder command_encoder = run.encoder;
        GGML_ASSERT(command_encoder);

        // Slots must all be ready before the single upload below. Queue writes take effect ahead
        // of a later submission, so one slot rewritten for each node would show every pass the
        // last node's values.
        for (int i = 0; i < graph->n_nodes; ++i)
        {
            const ggml_tensor* const dst = graph->nodes[i];
            GGML_ASSERT(dst);
            ctx->last_kernels[i] = nullptr;
            if (!isSkipped(dst->op))
                ggml_wgpu_fill_params(ctx, i, dst);
        }
        if (graph->n_nodes > 0)
            api.queueWriteBuffer(ctx->queue, ctx->tensor_dimension_operation_params, 0,
                                 ctx->tensor_dimension_operation_params_host,
                                 static_cast<std::size_t>(graph->n_nodes) * GGML_WGPU_PARAMS_SLOT_BYTES);

        const std::uint64_t limit = ctx->limits.maxComputeWorkgroupsPerDimension;
        for (int i = 0; i < graph->n_nodes; ++i)
        {
            ggml_tensor* const dst = graph->nodes[i];
            if (isSkipped(dst->op))
                continue;
            GGML_ASSERT(dst->type == GGML_TYPE_F32 || dst->type == GGML_TYPE_F16);

            WGPUBindGroupEntry* const entries = ctx->bind_group_entries;
            std::size_t offset = 0;
            WGPUBuffer id_dst = ggml_wgpu_get_buffer(ctx, dst, &offset);
            // Written before the assertion fires, so that the catch block keeps this text with the
            // node's name in place of the bare condition.
            if (id_dst == nullptr)
                std::snprintf(ctx->failure, sizeof(ctx->failure), "node %d '%s' is not in a registered buffer", i,
                              dst->name);
            GGML_ASSERT(id_dst);
            // The entries are reused from node to node; clearing them first keeps an old offset or
            // size from leaking into this node.
            entries[6] = {};
            entries[6].binding = 6;
            entries[6].buffer = id_dst;
            entries[6].offset = offset;
            entries[6].size = ggml_nbytes(dst);

            // Stays -1 unless source 0 is the node's own memory, and then becomes 0.
            int is_op_inplace_which_src = -1;
            for (int src_idx = 0; src_idx < GGML_MAX_SRC; ++src_idx)
            {
                const ggml_tensor* const src = dst->src[src_idx];
                entries[src_idx] = {};
                entries[src_idx].binding = static_cast<std::uint32_t>(src_idx);
                if (src == nullptr || src->data == dst->data)
                {
                    if (src != nullptr)
                    {
                        // Sharing memory is accepted only for source 0 of the two operations with
                        // in-place kernels. Any other node whose source starts at its own address
                        // fails the run.
                        GGML_ASSERT(src_idx == 0 && is_op_inplace_which_src == -1 &&
                                    (dst->op == GGML_OP_SCALE || dst->op == GGML_OP_SPECIAL_ADAM_STEP));
                        is_op_inplace_which_src = 0;
                    }
                    // The node's memory is bound once, as the destination.
                    entries[src_idx].buffer = ctx->placeholder_buffer[src_idx];
                    // The layout expects all eight bindings, so absent sources are bound too, with
                    // the whole placeholder from offset 0.
                    entries[src_idx].size = PLACEHOLDER_BUFFER_SIZE;
                    continue;
                }
                const ggml_type srcit = src->type;
                GGML_ASSERT(srcit == GGML_TYPE_F32 || srcit == GGML_TYPE_F16 || srcit == GGML_TYPE_COUNT);
                std::size_t srcOffset = 0;
                WGPUBuffer id_src = ggml_wgpu_get_buffer(ctx, src, &srcOffset);
                if (id_src == nullptr)
                {
                    // Computing with the placeholder's contents would give a silently wrong result.
                    ggml_wgpu_log(2, "%s: error: node %3d, source %d '%s' is not in a registered buffer\n",
                                  "ggml_wgpu_graph_compute", i, src_idx, src->name);
                    std::snprintf(ctx->failure, sizeof(ctx->failure),
                                  "node %d: source %d '%s' is not in a registered buffer", i, src_idx, src->name);
                    GGML_ASSERT(id_src && "source not in a registered buffer");
                }
                entries[src_idx].buffer = id_src;
                entries[src_idx].offset = srcOffset;
                entries[src_idx].size = ggml_nbytes(src);
                // Two writable bindings may not overlap (a*a, or a source overlapping the node): such a
                // source is read from its own copy in the slot's placeholder.
                bool overlaps = overlapping(entries[src_idx], entries[6]);
                // For a*a, source 1 has the same buffer and range as source 0 and is caught here.
                // Earlier sources already moved to a placeholder cannot match, as each slot has
                // its own buffer.
                for (int earlier = 0; earlier < src_idx && !overlaps; ++earlier)
                    overlaps = overlapping(entries[src_idx], entries[earlier]);
                if (overlaps)
                {
                    // A copied source may be at most 0x800000 bytes, which is 8 MiB.
                    GGML_ASSERT(ggml_nbytes(src) <= PLACEHOLDER_BUFFER_SIZE);
                    // Recorded ahead of this node's pass, so the copy sees the results of earlier
                    // nodes and none of this one. Copies cannot be recorded inside a compute pass.
                    api.commandEncoderCopyBufferToBuffer(command_encoder, id_src, srcOffset,
                                                         ctx->placeholder_buffer[src_idx], 0, ggml_nbytes(src));
                    entries[src_idx].buffer = ctx->placeholder_buffer[src_idx];
                    entries[src_idx].offset = 0;
                }
            }
            // Selects the node's record: node 3 starts at byte 1536. Only the offset is set here,
            // so buffer and size of this entry must be in place before the run.
            entries[7].offset = static_cast<std::uint64_t>(i) * GGML_WGPU_PARAMS_SLOT_BYTES;

            // Has to follow the binding loop, which finds out whether the node works in place.
            Dispatch dispatch = choose(i, dst, is_op_inplace_which_src == 0);
            fitLimits(i, dispatch, limit);
            const int k = ggml_wgpu_kernel_index(dispatch.kernel);
            // Fails for a name outside the table and for a kernel that has no pipeline in this
            // build.
            GGML_ASSERT(k >= 0 && ctx->pipelines[k] != NULL);
            const int k2 = dispatch.second != nullptr ? ggml_wgpu_kernel_index(dispatch.second) : -1;
            if (dispatch.second != nullptr)
                GGML_ASSERT(k2 >= 0 && ctx->pipelines[k2] != NULL);
            // Takes the table's own string; for a staged node only the first kernel is noted.
            ctx->last_kernels[i] = ggml_wgpu_kernel_name(k);

            char label[32];
            std::snprintf(label, sizeof(label), "bind_group_%d", i);
            WGPUBindGroupDescriptor groupDescriptor {};
            groupDescriptor.label = Ferrox::webgpu::view(label);
            groupDescriptor.layout = ctx->bind_group_layout;
            groupDescriptor.entryCount = 8;
            groupDescriptor.entries = entries;
            WGPUBindGroup bind_group = api.deviceCreateBindGroup(ctx->device, &groupDescriptor);
            GGML_ASSERT(bind_group);

            std::snprintf(label, sizeof(label), "compute_pass_%d", i);
            WGPUComputePassDescriptor passDescriptor {};
            passDescriptor.label = Ferrox::webgpu::view(label);
            WGPUComputePassEncoder compute_pass_encoder =
                api.commandEncoderBeginComputePass(command_encoder, &passDescriptor);
            // RunObjects does not hold the bind group, so it is released by hand before the
            // assertion throws.
            if (compute_pass_encoder == nullptr)
                api.bindGroupRelease(bind_group);
            GGML_ASSERT(compute_pass_encoder);
            api.computePassEncoderSetPipeline(compute_pass_encoder, ctx->pipelines[k]);
            api.computePassEncoderSetBindGroup(compute_pass_encoder, 0, bind_group, 0, nullptr);
            // The narrowing loses nothing, since fitLimits has held each count to the device's
            // 32-bit limit.
            api.computePassEncoderDispatchWorkgroups(compute_pass_encoder, static_cast<std::uint32_t>(dispatch.x),
                                                     static_cast<std::uint32_t>(dispatch.y),
                                                     static_cast<std::uint32_t>(dispatch.z));
            // A pass must be ended before the encoder can take another pass or a copy.
            api.computePassEncoderEnd(compute_pass_encoder);
            api.computePassEncoderRelease(compute_pass_encoder);
            if (dispatch.second != nullptr)
            {
                // The summing pass reads the first pass's partial sums from binding 5.
                compute_pass_encoder = api.commandEncoderBeginComputePass(command_encoder, &passDescriptor);
                // The bind group is still held for this second pass, so the same release is needed
                // here.
                if (compute_pass_encoder == nullptr)
                    api.bindGroupRelease(bind_group);
                GGML_ASSERT(compute_pass_encoder);
                api.computePassEncoderSetPipeline(compute_pass_encoder, ctx->pipelines[k2]);
                api.computePassEncoderSetBindGroup(compute_pass_encoder, 0, bind_group, 0, nullptr);
                api.computePassEncoderDispatchWorkgroups(compute_pass_encoder, static_cast<std::uint32_t>(dispatch.x2),
                                                         static_cast<std::uint32_t>(dispatch.y2),
                                                         static_cast<std::uint32_t>(dispatch.z2));
                api.computePassEncoderEnd(compute_pass_encoder);
                api.computePassEncoderRelease(compute_pass_encoder);
            }
            // Gives up only this reference; the recorded passes keep the group alive until they
            // have run.
            api.bindGroupRelease(bind_group);
        }

        WGPUCommandBufferDescriptor commandDescriptor {};
        commandDescriptor.label = Ferrox::webgpu::view("command_buffer");
        run.commands = api.commandEncoderFinish(command_encoder, &commandDescriptor);
        WGPUCommandBuffer command_buffer = run.commands;
        GGML_ASSERT(command_buffer);
        api.queueSubmit(ctx->queue, 1, &command_buffer);

        const bool empty = Ferrox::webgpu::pollQueueEmpty(api, ctx->instance, ctx->queue, ctx->wait_timeout_seconds);
        // Checked before the time-out, so that a device error is reported as itself and not as a
        // graph that did not finish.
        ggml_wgpu_check_device(ctx);
        GGML_ASSERT(empty && "the device did not finish the graph in time");
        return GGML_EXIT_SUCCESS;
    }
    catch (const ggml_error& error)
    {
        // Keeps a text already set for a named node or source; otherwise the failed condition is
        // stored.
        if (ctx->failure[0] == '\0')
            std::snprintf(ctx->failure, sizeof(ctx->failure), "%s", error.condition().c_str());
        return GGML_EXIT_FAILED;
    }
}
