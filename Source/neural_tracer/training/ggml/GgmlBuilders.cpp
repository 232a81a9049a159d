/*
 * Builds graph nodes for a tensor library: a builder checks shapes, makes a result tensor in the
 * context, writes the operation's parameters into op_params and links the sources, but computes no
 * values. The result is a view of the first source for in-place forms and a tensor of its own
 * otherwise. Whether a node takes part in differentiation is decided here, from the gradients its
 * sources have at that moment, so parameters must have theirs before expressions are built on
 * them. Parameter words and source slots are identified by position only, so whatever reads a node
 * must use the same layout.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "neural_tracer/training/ggml/GgmlContext.h"
#include "neural_tracer/training/ggml/GgmlGraph.h"

#include <cstdint>
#include <cstring>

namespace
{
// The gradient has the result's shape and type. A null gradient marks a node that differentiation
// passes over.
ggml_tensor* gradientIf(ggml_context* ctx, bool isNode, const ggml_tensor* result)
{
    return isNode ? ggml_dup_tensor(ctx, result) : nullptr;
}

// Accepts null so that optional sources such as a convolution's bias can be passed without a test
// at the call.
bool hasGrad(const ggml_tensor* t)
{
    return t != nullptr && t->grad != nullptr;
}

// The view shares a's storage, so an in-place operation overwrites a; the duplicate leaves a as it
// was.
ggml_tensor* resultLike(ggml_context* ctx, ggml_tensor* a, bool inplace)
{
    return inplace ? ggml_view_tensor(ctx, a) : ggml_dup_tensor(ctx, a);
}

// op_params holds 32-bit integer words. Copying the bytes keeps the exact float, where an
// assignment would convert it and turn 0.5 into 0.
void setFloatParam(ggml_tensor* tensor, int word, float value)
{
    std::memcpy(&tensor->op_params[word], &value, sizeof(value));
}

// The common tail of a builder: op, gradient and sources.
ggml_tensor* finish(ggml_context* ctx, ggml_tensor* result, ggml_op op, bool isNode, ggml_tensor* src0,
                    ggml_tensor* src1 = nullptr)
{
    result->op = op;
    // This carries differentiability through the graph: hasGrad sees this pointer when the result
    // becomes a source of a later node.
    result->grad = gradientIf(ctx, isNode, result);
    result->src[0] = src0;
    result->src[1] = src1;
    return result;
}
} // namespace

// Dimension 1 is the one summed over, so it must match. t0 may be broadcast over t1 in dimensions
// 2 and 3: sizes 2 and 6 pass, 2 and 5 fail. The zero tests come first because a remainder by zero
// is undefined.
bool ggml_can_out_prod(const ggml_tensor* t0, const ggml_tensor* t1)
{
    return t0->ne[1] == t1->ne[1] && t0->ne[2] != 0 && t0->ne[3] != 0 && t1->ne[2] % t0->ne[2] == 0 &&
           t1->ne[3] % t0->ne[3] == 0;
}

// Addition family -----------------------------------------------------------------------------------

ggml_tensor* ggml_add_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    // b may be smaller than a as long as it tiles a in whole multiples; the result takes a's
    // shape.
    GGML_ASSERT(ggml_can_repeat(b, a));

    bool isNode = false;
    // An in-place addition is never differentiated, even when a source has a gradient, so
    // broadcasting stays allowed there.
    if (!inplace && (hasGrad(a) || hasGrad(b)))
    {
        // The gradient rule of a broadcast addition is not implemented.
        GGML_ASSERT(ggml_are_same_shape(a, b));
        isNode = true;
    }

    ggml_tensor* const result = resultLike(ctx, a, inplace);
    return finish(ctx, result, GGML_OP_ADD, isNode, a, b);
}

ggml_tensor* ggml_add(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_add_impl(ctx, a, b, false);
}

ggml_tensor* ggml_add_inplace(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_add_impl(ctx, a, b, true);
}

ggml_tensor* ggml_add1_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    GGML_ASSERT(ggml_is_scalar(b));
    GGML_ASSERT(ggml_is_padded_1d(a));

    // In contrast to ggml_add_impl, the in-place form also gets a gradient here when a source has
    // one.
    const bool isNode = hasGrad(a) || hasGrad(b);
    ggml_tensor* const result = resultLike(ctx, a, inplace);
    return finish(ctx, result, GGML_OP_ADD1, isNode, a, b);
}

ggml_tensor* ggml_add1(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_add1_impl(ctx, a, b, false);
}

ggml_tensor* ggml_acc_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t nb1, std::size_t nb2,
                           std::size_t nb3, std::size_t offset, bool inplace, bool a_is_zero)
{
    // Together these checks let b differ from a only in dimension 0, where it may be shorter: a
    // 100 x 8 tensor takes a 72 x 8 one, but not a 72 x 4 one. The strides are passed in yet must
    // equal a's own, so the region always follows a's rows.
    GGML_ASSERT(ggml_nelements(b) <= ggml_nelements(a));
    GGML_ASSERT(ggml_is_contiguous(a));
    GGML_ASSERT(a->type == GGML_TYPE_F32 || a->type == GGML_TYPE_F16);
    GGML_ASSERT(b->type == a->type);
    GGML_ASSERT(nb1 == a->nb[1]);
    GGML_ASSERT(nb2 == a->nb[2]);
    GGML_ASSERT(nb3 == a->nb[3]);
    GGML_ASSERT(a->ne[1] == b->ne[1]);
    GGML_ASSERT(a->ne[2] == b->ne[2]);
    GGML_ASSERT(a->ne[3] == b->ne[3]);
    // The parameters are stored as 32-bit words: refuse what would not survive the round trip.
    GGML_ASSERT(nb1 <= INT32_MAX);
    GGML_ASSERT(nb2 <= INT32_MAX);
    GGML_ASSERT(nb3 <= INT32_MAX);
    GGML_ASSERT(offset <= INT32_MAX);

    // As with the plain addition, the in-place form is left out of differentiation.
    const bool isNode = !inplace && (hasGrad(a) || hasGrad(b));
    ggml_tensor* const result = resultLike(ctx, a, inplace);

    // Words 0 to 3 hold the strides and the offset, word 4 the in-place flag and word 5 the flag
    // that a counts as zero. Changing the order changes the meaning for every reader of the node.
    const std::int32_t params[] = { static_cast<std::int32_t>(nb1),
                                    static_cast<std::int32_t>(nb2),
                                    static_cast<std::int32_t>(nb3),
                                    static_cast<std::int32_t>(offset),
                                    inplace ? 1 : 0,
                                    a_is_zero ? 1 : 0 };
    std::memcpy(result->op_params, params, sizeof(params));
    return finish(ctx, result, GGML_OP_ACC, isNode, a, b);
}

ggml_tensor* ggml_acc(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t nb1, std::size_t nb2,
                      std::size_t nb3, std::size_t offset, bool inplace, bool a_is_zero)
{
    return ggml_acc_impl(ctx, a, b, nb1, nb2, nb3, offset, inplace, a_is_zero);
}

// Adds two signals whose lengths may differ and gives a result of output_len in dimension 0. With
// lengths 100 and 92, an output_len of up to 92 is accepted. The other dimensions must match
// exactly, as nothing is broadcast.
ggml_tensor* ggml_add_and_trim(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::int64_t output_len)
{
    GGML_ASSERT(a->ne[1] == b->ne[1]);
    GGML_ASSERT(a->ne[2] == b->ne[2]);
    GGML_ASSERT(a->ne[3] == b->ne[3]);
    GGML_ASSERT(output_len <= a->ne[0]);
    GGML_ASSERT(output_len <= b->ne[0]);

    const bool isNode = hasGrad(a) || hasGrad(b);
    const std::int64_t ne[GGML_MAX_DIMS] = { output_len, a->ne[1], a->ne[2], a->ne[3] };
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, a->type, a->n_dims, ne));
    return finish(ctx, result, GGML_OP_ADD_AND_TRIM, isNode, a, b);
}

// A node for the backward pass. It never gets a gradient of its own, so it can't be differentiated
// a second time.
ggml_tensor* ggml_add_and_tanh_back(ggml_context* ctx, ggml_tensor* y, ggml_tensor* g)
{
    ggml_tensor* const result = ggml_dup_tensor(ctx, y);
    return finish(ctx, result, GGML_OP_ADD_AND_TANH_BACK, false, y, g);
}

// Element-wise and shape builders -----------------------------------------------------------------

ggml_tensor* ggml_mul_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    // Looser than the rule for differentiated products: b may be repeated over a's rows only while
    // no gradient is needed.
    GGML_ASSERT(ggml_can_repeat_rows(b, a));

    bool isNode = false;
    if (!inplace && (hasGrad(a) || hasGrad(b)))
    {
        // A broadcast factor that needs a gradient stops here, while the graph is being built.
        GGML_ASSERT(ggml_are_same_shape(a, b));
        isNode = true;
    }

    ggml_tensor* const result = resultLike(ctx, a, inplace);
    return finish(ctx, result, GGML_OP_MUL, isNode, a, b);
}

ggml_tensor* ggml_mul(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_mul_impl(ctx, a, b, false);
}

ggml_tensor* ggml_out_prod(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_out_prod(a, b));
    GGML_ASSERT(!ggml_is_transposed(a));

    const bool isNode = hasGrad(a) || hasGrad(b);
    // Dimension 1 is summed away: a of 3 x 5 and b of 4 x 5 give 3 x 4. Dimensions 2 and 3 come
    // from b, the larger side of the broadcast, and the result is F32 whatever the types of the
    // sources.
    const std::int64_t ne[GGML_MAX_DIMS] = { a->ne[0], b->ne[0], b->ne[2], b->ne[3] };
    const int n_dims = a->n_dims > b->n_dims ? a->n_dims : b->n_dims;
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, GGML_TYPE_F32, n_dims, ne));
    return finish(ctx, result, GGML_OP_OUT_PROD, isNode, a, b);
}

// b only supplies the target shape. It is not stored as a source, so the graph does not depend on
// b being computed and b receives no gradient.
ggml_tensor* ggml_repeat(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_repeat(a, b));

    const bool isNode = hasGrad(a);
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, a->type, b->n_dims, b->ne));
    return finish(ctx, result, GGML_OP_REPEAT, isNode, a);
}

// The reverse of ggml_repeat: a is summed down to b's shape. For a of 6 x 4 and b of 3 x 1, each
// result element collects 2 * 4 = 8 elements of a.
ggml_tensor* ggml_repeat_back(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_repeat(b, a));

    const bool isNode = hasGrad(a);
    // With equal shapes there is nothing to sum, so a itself comes back and no node is added.
    // Callers must not assume that the result is a new tensor.
    if (ggml_are_same_shape(a, b) && !isNode)
        return a;

    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, a->type, b->n_dims, b->ne));
    return finish(ctx, result, GGML_OP_REPEAT_BACK, isNode, a);
}

ggml_tensor* ggml_rope_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, int n_dims, int mode, int n_ctx,
                            float freq_base, float freq_scale, float xpos_base, bool xpos_down, bool inplace)
{
    GGML_ASSERT(ggml_is_vector(b));
    GGML_ASSERT(b->type == GGML_TYPE_I32);
    // b holds one integer position for each index of a's dimension 2.
    GGML_ASSERT(a->ne[2] == b->ne[0]);

    // Only a counts, because the integer positions in b are not differentiated.
    const bool isNode = hasGrad(a);
    ggml_tensor* const result = resultLike(ctx, a, inplace);

    // Words 1 to 3 are integers, while words 4 to 6 hold float bit patterns and must be read back
    // the same way they are written.
    result->op_params[0] = 0;
    result->op_params[1] = n_dims;
    result->op_params[2] = mode;
    result->op_params[3] = n_ctx;
    setFloatParam(result, 4, freq_base);
    setFloatParam(result, 5, freq_scale);
    setFloatParam(result, 6, xpos_base);
    // One byte holds the flag; the rest of the word stays zero.
    result->op_params[7] = 0;
    const std::uint8_t flag = xpos_down ? 1 : 0;
    std::memcpy(&result->op_params[7], &flag, sizeof(flag));
    return finish(ctx, result, GGML_OP_ROPE, isNode, a, b);
}

ggml_tensor* ggml_scale_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    // The factor is a one-element tensor rather than a parameter word, so it can be the result of
    // another node and can have a gradient.
    GGML_ASSERT(ggml_is_scalar(b));
    GGML_ASSERT(ggml_is_padded_1d(a));

    const bool isNode = hasGrad(a) || hasGrad(b);
    ggml_tensor* const result = resultLike(ctx, a, inplace);
    return finish(ctx, result, GGML_OP_SCALE, isNode, a, b);
}

ggml_tensor* ggml_scale(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_scale_impl(ctx, a, b, false);
}

ggml_tensor* ggml_soft_max_back_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    const bool isNode = hasGrad(a) || hasGrad(b);
    ggml_tensor* const result = resultLike(ctx, a, inplace);
    return finish(ctx, result, GGML_OP_SOFT_MAX_BACK, isNode, a, b);
}

ggml_tensor* ggml_soft_max_back(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_soft_max_back_impl(ctx, a, b, false);
}

ggml_tensor* ggml_sqr(ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad(a);
    ggml_tensor* const result = ggml_dup_tensor(ctx, a);
    return finish(ctx, result, GGML_OP_SQR, isNode, a);
}

ggml_tensor* ggml_sub_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    // There is no broadcasting here, unlike in the addition.
    GGML_ASSERT(ggml_are_same_shape(a, b));

    const bool isNode = !inplace && (hasGrad(a) || hasGrad(b));
    ggml_tensor* const result = resultLike(ctx, a, inplace);
    return finish(ctx, result, GGML_OP_SUB, isNode, a, b);
}

ggml_tensor* ggml_sub(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    return ggml_sub_impl(ctx, a, b, false);
}

ggml_tensor* ggml_sub_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table)
{
    // A gradient in the zero table has contents that must not be read, so 0 - b is built as a
    // negation of b and a does not become a source.
    if (ggml_hash_contains(zero_table, a))
        return ggml_unary_impl(ctx, b, GGML_UNARY_OP_NEG);
    return ggml_sub_impl(ctx, a, b, false);
}

ggml_tensor* ggml_sum(ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad(a);
    // The total is a one-element tensor of a's type, whatever a's shape.
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor_1d(ctx, a->type, 1));
    return finish(ctx, result, GGML_OP_SUM, isNode, a);
}

ggml_tensor* ggml_unary_impl(ggml_context* ctx, ggml_tensor* a, ggml_unary_op op)
{
    const bool isNode = hasGrad(a);
    ggml_tensor* const result = ggml_dup_tensor(ctx, a);
    // All unary functions share one graph operation; this word tells which of them to apply.
    result->op_params[0] = op;
    return finish(ctx, result, GGML_OP_UNARY, isNode, a);
}

ggml_tensor* ggml_unary(ggml_context* ctx, ggml_tensor* a, ggml_unary_op op)
{
    return ggml_unary_impl(ctx, a, op);
}

// Small-kernel convolution -------------------------------------------------------------------------

ggml_tensor* ggml_conv_1d_small_kern(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* signal, ggml_tensor* bias,
                                     ggml_tensor* inject_signal, bool apply_tanh, int s0, int p0, int d0,
                                     int output_len)
{
    // The filter is laid out as output channels x input channels x kernel size, the signal as
    // length x channels x batch. This check matches the input channels.
    GGML_ASSERT(filter->ne[1] == signal->ne[1]);
    if (bias != nullptr)
    {
        GGML_ASSERT(bias->ne[0] == 1);
        GGML_ASSERT(bias->ne[2] == 1);
        GGML_ASSERT(bias->ne[3] == 1);
        // One bias value per output channel.
        GGML_ASSERT(bias->ne[1] == filter->ne[0]);
    }
    // Number of positions where the dilated kernel fits. A signal of 100 with kernel size 3 and
    // dilation 4 gives (100 - 4 * 2 - 1) / 1 + 1 = 92.
    const std::int64_t OL = (signal->ne[0] + 2 * p0 - static_cast<std::int64_t>(d0) * (filter->ne[2] - 1) - 1) / s0 + 1;
    GGML_ASSERT(output_len <= OL);
    // A length of zero or less asks for the full one. In the example above, 0 gives 92, 64 gives
    // 64, and 93 has already failed the check.
    const std::int64_t realOL = output_len >= 1 ? output_len : OL;
    if (inject_signal != nullptr)
    {
        GGML_ASSERT(inject_signal->ne[1] == filter->ne[0]);
        GGML_ASSERT(inject_signal->ne[2] == signal->ne[2]);
        GGML_ASSERT(inject_signal->ne[3] == 1);
        GGML_ASSERT(inject_signal->type == signal->type);
        // The injected signal may be longer than the result, but never shorter.
        GGML_ASSERT(inject_signal->ne[0] >= realOL);
    }
    // The condition texts are reported as written: keep their spelling.
    // clang-format off
    GGML_ASSERT(s0==1);
    // Stride and padding stay in the signature and in the parameter words, but 1 and 0 are the
    // only values accepted.
    GGML_ASSERT(p0==0);
    // clang-format on

    const bool isNode = hasGrad(filter) || hasGrad(signal) || hasGrad(bias) || hasGrad(inject_signal);
    const std::int64_t ne[GGML_MAX_DIMS] = { realOL, filter->ne[0], signal->ne[2], 1 };
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, signal->type, 3, ne));
    // Words 3 to 5 are flags for tanh, bias and injected signal. Word 6 is left to
    // ggml_conv_1d_small_kern_mixed.
    const std::int32_t params[] = {
        s0, p0, d0, apply_tanh ? 1 : 0, bias != nullptr ? 1 : 0, inject_signal != nullptr ? 1 : 0
    };
    std::memcpy(result->op_params, params, sizeof(params));
    finish(ctx, result, GGML_OP_CONV_1D_SMALL_KERN, isNode, filter, signal);
    // finish sets two sources only, so the optional ones are added by hand and may be null. Their
    // gradients were already counted in isNode.
    result->src[2] = bias;
    result->src[3] = inject_signal;
    return result;
}

ggml_tensor* ggml_conv_1d_small_kern_mixed(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* signal,
                                           ggml_tensor* bias, ggml_tensor* mixer, ggml_tensor* condition,
                                           bool apply_tanh, int d0, int output_len)
{
    // Starts from a plain convolution without an injected signal and extends that node. The checks
    // follow the call because the condition's length is compared with the result length worked out
    // there.
    ggml_tensor* const result =
        ggml_conv_1d_small_kern(ctx, filter, signal, bias, nullptr, apply_tanh, 1, 0, d0, output_len);
    // One mixer value per output channel; the condition has a single channel for each batch item.
    GGML_ASSERT(mixer->ne[0] == filter->ne[0] && mixer->ne[1] == 1 && mixer->ne[2] == 1 && mixer->ne[3] == 1);
    GGML_ASSERT(condition->ne[0] >= result->ne[0] && condition->ne[1] == 1 && condition->ne[2] == signal->ne[2] &&
                condition->ne[3] == 1);
    GGML_ASSERT(mixer->type == signal->type && condition->type == signal->type);
    result->op_params[6] = 1;
    result->src[4] = condition;
    result->src[5] = mixer;
    // The plain builder knows nothing of these two sources. If only the mixer or the condition has
    // a gradient, the node has none yet, and without this step the backward pass would not reach
    // them.
    if (result->grad == nullptr && (hasGrad(mixer) || hasGrad(condition)))
        result->grad = ggml_dup_tensor(ctx, result);
    return result;
}

ggml_tensor* ggml_conv_1d_small_kern_back_input(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* gradient,
                                                ggml_tensor* accumulator, int s0, int p0, int d0)
{
    // The gradient has the shape of the convolution's output, so its channels are the filter's
    // output channels.
    GGML_ASSERT(filter->ne[0] == gradient->ne[1]);
    // The condition texts are reported as written: keep their spelling.
    // clang-format off
    GGML_ASSERT(s0==1);
    GGML_ASSERT(p0==0);
    // clang-format on
    const std::int64_t ne[GGML_MAX_DIMS] = { (filter->ne[2] - 1) * d0 + gradient->ne[0], filter->ne[1], gradient->ne[2],
                                             1 };
    // Reverses the length formula of the convolution: kernel size 3, dilation 4 and a gradient of
    // 92 give 2 * 4 + 92 = 100. If the output was cut to 64, the result is 72 long and covers only
    // part of the signal. An accumulator must match this shape exactly.
    if (accumulator != nullptr)
    {
        GGML_ASSERT(accumulator->ne[0] == ne[0]);
        GGML_ASSERT(accumulator->ne[1] == ne[1]);
        GGML_ASSERT(accumulator->ne[2] == ne[2]);
        GGML_ASSERT(accumulator->ne[3] == ne[3]);
    }
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, gradient->type, 3, ne));
    // Word 3 tells whether source 2 holds an accumulator.
    const std::int32_t params[] = { s0, p0, d0, accumulator != nullptr ? 1 : 0 };
    std::memcpy(result->op_params, params, sizeof(params));
    finish(ctx, result, GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT, false, filter, gradient);
    result->src[2] = accumulator;
    return result;
}

ggml_tensor* ggml_conv_1d_small_kern_back_input_plus(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* gradient,
                                                     ggml_tensor* addend, bool zero_lead, int d0)
{
    // Built without an accumulator, so word 3 is 0 and the addend in source 3 is the only extra
    // input.
    ggml_tensor* const result = ggml_conv_1d_small_kern_back_input(ctx, filter, gradient, nullptr, 1, 0, d0);
    // The addend may be shorter than the result in dimension 0, for instance 72 against 100, but
    // needs the same channels and batch. Its elements must also be adjacent in memory, which rules
    // out a transposed view.
    GGML_ASSERT(addend->ne[0] <= result->ne[0] && addend->ne[1] == result->ne[1] && addend->ne[2] == result->ne[2] &&
                addend->ne[3] == 1);
    GGML_ASSERT(addend->type == result->type && addend->nb[0] == ggml_type_size(addend->type));
    result->op_params[4] = 1;
    result->op_params[5] = zero_lead ? 1 : 0;
    result->src[3] = addend;
    return result;
}

// Makes a second node that does the work of back_input with y as an additional source. back_input
// itself is left unchanged, so other nodes that use it keep their meaning.
ggml_tensor* ggml_conv_1d_small_kern_back_input_tanh_back(ggml_context* ctx, const ggml_tensor* back_input,
                                                          ggml_tensor* y)
{
    // Only a node without an accumulator qualifies, and the test of word 6 stops the same step
    // from being applied twice.
    GGML_ASSERT(back_input->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT && back_input->op_params[3] == 0 &&
                back_input->op_params[6] == 0);
    GGML_ASSERT(ggml_are_same_shape(y, back_input) && y->type == back_input->type);
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_dup_tensor(ctx, back_input));
    result->op = back_input->op;
    // Copying all words keeps the addend flags in words 4 and 5 consistent with source 3, which is
    // copied below.
    std::memcpy(result->op_params, back_input->op_params, sizeof(result->op_params));
    result->op_params[6] = 1;
    for (int k = 0; k < 4; ++k)
        result->src[k] = back_input->src[k];
    result->src[4] = y;
    return result;
}

ggml_tensor* ggml_conv_1d_small_kern_back_filter(ggml_context* ctx, ggml_tensor* signal, ggml_tensor* gradient, int nk,
                                                 int d0)
{
    // This is the filter's own shape. The kernel size has to be passed in, because a cut output
    // makes it impossible to derive from the two lengths.
    const std::int64_t ne[GGML_MAX_DIMS] = { gradient->ne[1], signal->ne[1], nk, 1 };
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, gradient->type, 3, ne));
    // Stride, padding and dilation, in the same first three words as the forward convolution.
    const std::int32_t params[] = { 1, 0, d0 };
    std::memcpy(result->op_params, params, sizeof(params));
    return finish(ctx, result, GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER, false, signal, gradient);
}

ggml_tensor* ggml_conv_1d_small_kern_back_bias(ggml_context* ctx, ggml_tensor* gradient)
{
    // Same shape as the bias the convolution accepts: one value per channel, summed over length
    // and batch.
    const std::int64_t ne[GGML_MAX_DIMS] = { 1, gradient->ne[1], 1, 1 };
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, gradient->type, 3, ne));
    return finish(ctx, result, GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS, false, gradient);
}

// Copies ----------------------------------------------------------------------------------------------

ggml_tensor* ggml_cont_impl(ggml_context* ctx, ggml_tensor* a, bool inplace)
{
    const bool isNode = !inplace && hasGrad(a);
    ggml_tensor* const result = resultLike(ctx, a, inplace);
    ggml_format_name(result, "%s (cont)", a->name);
    return finish(ctx, result, GGML_OP_CONT, isNode, a);
}

ggml_tensor* ggml_cont(ggml_context* ctx, ggml_tensor* a)
{
    return ggml_cont_impl(ctx, a, false);
}

ggml_tensor* ggml_cpy(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // Only the element counts have to agree, so a 6 x 4 tensor can be copied into one of 24.
    GGML_ASSERT(ggml_nelements(a) == ggml_nelements(b));
    const bool isNode = hasGrad(a) || hasGrad(b);
    // The result is a view of b, so the copy lands in b's memory. It happens only when this node
    // is part of a computed graph.
    ggml_tensor* const result = ggml_view_tensor(ctx, b);
    if (b->name[0] != '\0')
        ggml_format_name(result, "%s (copy of %s)", b->name, a->name);
    else
        ggml_format_name(result, "%s (copy)", a->name);
    return finish(ctx, result, GGML_OP_CPY, isNode, a, b);
}

// Attention gradient ---------------------------------------------------------------------------------

namespace
{
// k and q can form k^T q: equal rows, q's heads and batches multiples of k's.
bool canMulMat(const ggml_tensor* t0, const ggml_tensor* t1)
{
    return t0->ne[0] == t1->ne[0] && t0->ne[2] != 0 && t0->ne[3] != 0 && t1->ne[2] % t0->ne[2] == 0 &&
           t1->ne[3] % t0->ne[3] == 0;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::int64_t roundUp4(std::int64_t n)
{
    return (n + 3) / 4 * 4;
}
} // namespace

ggml_tensor* ggml_flash_attn_back(ggml_context* ctx, ggml_tensor* q, ggml_tensor* k, ggml_tensor* v, ggml_tensor* d,
                                  bool masked)
{
    // Calls the failure handler directly so that the reported condition has this text rather than
    // the name of the local helper.
    if (!canMulMat(k, q))
        ggml_assert_failed(GGML_SOURCE_FILE, __LINE__, "ggml_can_mul_mat(k, q)");
    const std::int64_t D = q->ne[0];
    const std::int64_t N = q->ne[1];
    const std::int64_t M = k->ne[1];
    const std::int64_t ne2 = q->ne[2];
    const std::int64_t ne3 = q->ne[3];
    const std::int64_t kvne2 = k->ne[2];
    // v is stored transposed relative to k: its first dimension is the number of keys M and its
    // second the width D. d has the shape of q.
    GGML_ASSERT(v->ne[0] == M);
    GGML_ASSERT(v->ne[1] == D);
    GGML_ASSERT(d->ne[0] == D);
    GGML_ASSERT(d->ne[1] == N);
    GGML_ASSERT(k->ne[3] == ne3);
    GGML_ASSERT(v->ne[2] == kvne2);
    GGML_ASSERT(v->ne[3] == ne3);
    GGML_ASSERT(d->ne[2] == ne2);
    GGML_ASSERT(d->ne[3] == ne3);

    // One flat tensor has room for the gradients of q, k and v, each padded to a multiple of 4
    // floats. With 10, 6 and 6 elements that is 12 + 8 + 8 = 28. Code that takes the parts out
    // must apply the same rounding to find where they start.
    const std::int64_t elements =
        roundUp4(ggml_nelements(q)) + roundUp4(ggml_nelements(k)) + roundUp4(ggml_nelements(v));
    ggml_tensor* const tensor = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, elements);
    GGML_ASSERT(tensor != NULL);
    tensor->op_params[0] = masked ? 1 : 0;
    finish(ctx, tensor, GGML_OP_FLASH_ATTN_BACK, false, q, k);
    tensor->src[2] = v;
    tensor->src[3] = d;
    return tensor;
}
