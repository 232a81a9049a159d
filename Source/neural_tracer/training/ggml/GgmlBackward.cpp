/*
 * Extends a forward graph with the nodes that compute its gradients. ggml_build_backward_expand
 * records the gradients that are still zero in a hash table, walks the nodes from last to first
 * through ggml_compute_backward, and finally adds the parameters' gradients to gb. A rule reads
 * its node's grad, builds a contribution for a source and joins it to that source's grad: a
 * gradient found in the table is replaced, another one is added to. The reverse order is
 * essential, because a node's grad is complete only once the rules of its consumers have run.
 */
#include "neural_tracer/training/ggml/GgmlBackward.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlContext.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Null stands for std::calloc. A replacement has to return zeroed memory that std::free accepts,
// because the table is released that way.
std::atomic<ggml_zero_table_calloc_t> zeroTableCalloc { nullptr };

// Results that a rule builds directly (the forward library has no builder of its own for them).
bool hasGrad(const ggml_tensor* t)
{
    return t != nullptr && t->grad != nullptr;
}

// A result node of the given type and shape, a node (with a gradient) when asked.
ggml_tensor* newResult(ggml_context* ctx, ggml_type type, int n_dims, const std::int64_t* ne, ggml_op op, bool isNode,
                       ggml_tensor* src0, ggml_tensor* src1 = nullptr, ggml_tensor* src2 = nullptr)
{
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, type, n_dims, ne));
    result->op = op;
    // A non-null grad is what hasGrad tests, so isNode decides whether a later backward pass would
    // flow through this result.
    result->grad = isNode ? ggml_dup_tensor(ctx, result) : nullptr;
    result->src[0] = src0;
    result->src[1] = src1;
    result->src[2] = src2;
    return result;
}

// Takes type and dimensions from shape, but neither its strides nor its data, so a permuted tensor
// or a view can serve as the model too.
ggml_tensor* likeResult(ggml_context* ctx, const ggml_tensor* shape, ggml_op op, bool isNode, ggml_tensor* src0,
                        ggml_tensor* src1 = nullptr, ggml_tensor* src2 = nullptr)
{
    return newResult(ctx, shape->type, shape->n_dims, shape->ne, op, isNode, src0, src1, src2);
}

ggml_tensor* div(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // There is no broadcasting: both operands must have the same shape.
    GGML_ASSERT(ggml_are_same_shape(a, b));
    return likeResult(ctx, a, GGML_OP_DIV, hasGrad(a) || hasGrad(b), a, b);
}

ggml_tensor* mean(ggml_context* ctx, ggml_tensor* a)
{
    // The first dimension is averaged away: an 8 by 3 input gives a 1 by 3 result.
    const std::int64_t ne[GGML_MAX_DIMS] = { 1, a->ne[1], a->ne[2], a->ne[3] };
    // GGML_OP_MEAN has no backward rule, so an input with a gradient is refused while building.
    if (hasGrad(a))
        GGML_ASSERT(false);
    return newResult(ctx, GGML_TYPE_F32, a->n_dims, ne, GGML_OP_MEAN, false, a);
}

ggml_tensor* diagMaskZero(ggml_context* ctx, ggml_tensor* a, int n_past)
{
    ggml_tensor* const result = likeResult(ctx, a, GGML_OP_DIAG_MASK_ZERO, hasGrad(a), a);
    result->op_params[0] = n_past;
    return result;
}

ggml_tensor* getRowsBack(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, const ggml_tensor* c)
{
    // Here a holds the gradient rows, b the row numbers they were read from, and c lends only its
    // shape. With a of 4 by 2, two indices in b and c of 4 by 10, the result is 4 by 10. c is not
    // stored as a source.
    GGML_ASSERT(ggml_is_matrix(a) && ggml_is_vector(b) && b->type == GGML_TYPE_I32);
    GGML_ASSERT(ggml_is_matrix(c) && (a->ne[0] == c->ne[0]));
    const std::int64_t ne[GGML_MAX_DIMS] = { c->ne[0], c->ne[1], 1, 1 };
    return newResult(ctx, GGML_TYPE_F32, 2, ne, GGML_OP_GET_ROWS_BACK, hasGrad(a) || hasGrad(b), a, b);
}

ggml_tensor* ropeBack(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, const std::int32_t* params)
{
    GGML_ASSERT(ggml_is_vector(b));
    GGML_ASSERT(b->type == GGML_TYPE_I32);
    GGML_ASSERT(a->ne[2] == b->ne[0]);
    const int mode = params[2];
    GGML_ASSERT((mode & 4) == 0 && "ggml_rope_back() for ChatGLM not implemented yet");
    ggml_tensor* const result = likeResult(ctx, a, GGML_OP_ROPE_BACK, hasGrad(a), a, b);
    // The forward parameters are taken over whole so that both directions agree. Clearing slot 0
    // loses nothing for the GGML_OP_ROPE_BACK rule, which rebuilds the rotation from slots 1 to 7.
    std::memcpy(result->op_params, params, sizeof(result->op_params));
    result->op_params[0] = 0;
    return result;
}

ggml_tensor* crossEntropyLossBack(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* c)
{
    GGML_ASSERT(ggml_are_same_shape(a, b));
    // c is the gradient of the loss itself, hence a scalar. The result has the shape of a and gets
    // no gradient of its own.
    GGML_ASSERT(ggml_is_scalar(c));
    return likeResult(ctx, a, GGML_OP_CROSS_ENTROPY_LOSS_BACK, false, a, b, c);
}

// Set for the expansion of a graph whose backend has the input gradient with an addend
// (ggml_conv_1d_small_kern_back_input_plus).
thread_local bool fuseInputGradients = false;

bool isPlainBackInput(const ggml_tensor* t)
{
    // inputGradientPlus rebuilds such a node from its first two sources and slot 2 alone. Whatever
    // a nonzero slot 3, 4 or 6 stands for would be lost, so those nodes are not taken.
    return t->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT && t->op_params[3] == 0 && t->op_params[4] == 0 &&
           t->op_params[6] == 0 && t->type == GGML_TYPE_F32;
}

// The gradient through a convolution's tanh; an input gradient that is the whole gradient of the
// tanh's output applies it in its own node.
ggml_tensor* tanhBack(ggml_context* ctx, ggml_tensor* t)
{
    ggml_tensor* const g = t->grad;
    // The gradient being this very node, and not a sum around it, shows that it is the whole
    // gradient. Slot 4 is not tested, unlike in isPlainBackInput, so a node with that slot set can
    // still take the tanh.
    if (fuseInputGradients && g->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT && g->op_params[3] == 0 &&
        g->op_params[6] == 0 && g->type == GGML_TYPE_F32 && t->type == GGML_TYPE_F32 && ggml_are_same_shape(g, t))
        return ggml_conv_1d_small_kern_back_input_tanh_back(ctx, g, t);
    return ggml_add_and_tanh_back(ctx, t, g);
}

// Whether the rows of x can be an addend at the ends of the rows of s's gradient.
bool fitsAtEnd(const ggml_tensor* s, const ggml_tensor* x)
{
    // x may have shorter rows but must match in the other dimensions: for s of 100 by 8, an x of
    // 90 by 8 fits and one of 90 by 4 does not. The strides of s must equal those of its gradient,
    // because callers compute offsets from s.
    return x->type == GGML_TYPE_F32 && x->nb[0] == sizeof(float) && x->ne[0] <= s->ne[0] && x->ne[1] == s->ne[1] &&
           x->ne[2] == s->ne[2] && x->ne[3] == 1 && s->ne[3] == 1 && s->nb[1] == s->grad->nb[1] &&
           s->nb[2] == s->grad->nb[2];
}

// The input gradient of a convolution with the addend's rows at the ends of its own rows, as the
// contribution that joins them would have been added.
ggml_tensor* inputGradientPlus(ggml_context* ctx, const ggml_tensor* backInput, ggml_tensor* addend, bool zeroLead)
{
    // The new node refers to the sources of backInput, not to backInput itself, which thereby
    // drops out of the graph unless something else reaches it.
    return ggml_conv_1d_small_kern_back_input_plus(ctx, backInput->src[0], backInput->src[1], addend, zeroLead,
                                                   backInput->op_params[2]);
}

// "s receives x": the contribution joins s's gradient.
void receive(ggml_context* ctx, ggml_tensor* s, ggml_tensor* x, ggml_tensor* const* z)
{
    // An input gradient joining a window put into zeros (ACC of it at the rows' ends) takes the
    // window as its addend. Neither partial gradient has another reader.
    ggml_tensor* const sum = s->grad;
    // The window has to lie exactly where receiveAtEnd would put it. For rows of 100 floats and an
    // addend of 90, the offset in slot 3 must be 10 * 4 = 40 bytes, with the row strides of the
    // sum itself.
    if (fuseInputGradients && !ggml_hash_contains(z, sum) && isPlainBackInput(x) && sum->op == GGML_OP_ACC &&
        sum->op_params[5] != 0 && sum->op_params[4] == 0 && fitsAtEnd(s, sum->src[1]) &&
        static_cast<std::size_t>(sum->op_params[0]) == sum->nb[1] &&
        static_cast<std::size_t>(sum->op_params[1]) == sum->nb[2] &&
        static_cast<std::size_t>(sum->op_params[3]) ==
            static_cast<std::size_t>(s->ne[0] - sum->src[1]->ne[0]) * sizeof(float))
    {
        // zeroLead is true because the window came first, surrounded by zeros, and the input
        // gradient is added over whole rows. In receiveAtEnd the input gradient comes first and
        // its leading elements receive no addition, so false is passed there.
        s->grad = inputGradientPlus(ctx, x, sum->src[1], true);
        return;
    }
    s->grad = ggml_add_or_set(ctx, s->grad, x, z);
}

// The gradient lands on the last elements of every row of s when s is longer than x.
void receiveAtEnd(ggml_context* ctx, ggml_tensor* s, ggml_tensor* x, ggml_tensor* const* z)
{
    // For 100 floats in s and 90 in x the offset is 40 bytes, and the first 10 elements of each
    // row receive nothing. Equal lengths give 0 and take the ordinary path.
    const std::size_t offset = static_cast<std::size_t>(s->ne[0] - x->ne[0]) * s->nb[0];
    if (offset == 0)
        receive(ctx, s, x, z);
    else if (fuseInputGradients && !ggml_hash_contains(z, s->grad) && isPlainBackInput(s->grad) && fitsAtEnd(s, x))
        s->grad = inputGradientPlus(ctx, s->grad, x, false);
    else
        s->grad = ggml_acc_or_set(ctx, s->grad, x, s->nb[1], s->nb[2], s->nb[3], offset, z);
}

void backwardConv(ggml_context* ctx, ggml_tensor* t, ggml_tensor* const* z)
{
    ggml_tensor* const filter = t->src[0];
    ggml_tensor* const signal = t->src[1];
    ggml_tensor* const bias = t->src[2];
    ggml_tensor* const inject = t->src[3];
    const int s0 = t->op_params[0];
    const int p0 = t->op_params[1];
    const int d0 = t->op_params[2];
    // A nonzero slot 3 means that the node's output already went through tanh. The gradient is
    // then carried back through it first, because the rules below need the gradient of the sum
    // before tanh.
    ggml_tensor* const g = t->op_params[3] != 0 ? tanhBack(ctx, t) : t->grad;

    if (hasGrad(filter))
    {
        // Only the filter's gradient is limited to stride 1 and no padding; the input gradient
        // below is handed both values.
        GGML_ASSERT(signal->ne[2] == g->ne[2]);
        GGML_ASSERT(s0 == 1);
        GGML_ASSERT(p0 == 0);
        receive(ctx, filter, ggml_conv_1d_small_kern_back_filter(ctx, signal, g, static_cast<int>(filter->ne[2]), d0),
                z);
    }
    // The signal may be longer than the part this gradient covers, in which case its leading
    // elements get no contribution.
    if (hasGrad(signal))
        receiveAtEnd(ctx, signal, ggml_conv_1d_small_kern_back_input(ctx, filter, g, nullptr, s0, p0, d0), z);
    if (bias != nullptr && hasGrad(bias))
        receive(ctx, bias, ggml_conv_1d_small_kern_back_bias(ctx, g), z);
    // The injected tensor is simply added to the output, so its gradient is g itself, aligned at
    // the row ends.
    if (inject != nullptr && hasGrad(inject))
        receiveAtEnd(ctx, inject, g, z);
    if (t->op_params[6] != 0)
    {
        // The rules of the mixer's own convolution (dilation 1, one tap), whose output gradient is g.
        ggml_tensor* const condition = t->src[4];
        ggml_tensor* const mixer = t->src[5];
        if (hasGrad(mixer))
            receive(ctx, mixer, ggml_conv_1d_small_kern_back_filter(ctx, condition, g, 1, 1), z);
        if (hasGrad(condition))
            receiveAtEnd(ctx, condition, ggml_conv_1d_small_kern_back_input(ctx, mixer, g, nullptr, 1, 0, 1), z);
    }
}

void backwardUnary(ggml_context* ctx, ggml_tensor* t, ggml_tensor* const* z)
{
    ggml_tensor* const s0 = t->src[0];
    ggml_tensor* const g = t->grad;
    switch (ggml_get_unary_op(t))
    {
        case GGML_UNARY_OP_ABS:
            // The slope is the sign of the input: for -3 and g = 2 the contribution is -2.
            if (hasGrad(s0))
                receive(ctx, s0, ggml_mul(ctx, ggml_unary(ctx, s0, GGML_UNARY_OP_SGN), g), z);
            return;
        // Both are piecewise constant, so nothing flows back. The source's gradient stays in the
        // zero table and the next contribution can still replace it.
        case GGML_UNARY_OP_SGN:
        case GGML_UNARY_OP_STEP:
            return;
        case GGML_UNARY_OP_NEG:
            // Subtracting g avoids a separate negation node.
            if (hasGrad(s0))
                s0->grad = ggml_sub_or_set(ctx, s0->grad, g, z);
            return;
        case GGML_UNARY_OP_TANH:
            // The slope 1 - y * y is taken from the output t: for y = 0.5 and g = 2 the
            // contribution is 1.5. The output's data must therefore still be there in the backward
            // pass.
            if (hasGrad(s0))
                receive(ctx, s0, ggml_add_and_tanh_back(ctx, t, g), z);
            return;
        case GGML_UNARY_OP_RELU:
            // STEP passes g where the input is positive and blocks it elsewhere.
            if (hasGrad(s0))
                receive(ctx, s0, ggml_mul(ctx, ggml_unary(ctx, s0, GGML_UNARY_OP_STEP), g), z);
            return;
        case GGML_UNARY_OP_SILU:
            if (hasGrad(s0))
                receive(ctx, s0, likeResult(ctx, s0, GGML_OP_SILU_BACK, true, s0, g), z);
            return;
        default:
            // An operation without a rule stops the expansion instead of silently losing its
            // gradient.
            GGML_ASSERT(false);
    }
}

void backwardView(ggml_context* ctx, ggml_tensor* t, ggml_tensor* const* z)
{
    ggml_tensor* const s0 = t->src[0];
    if (!hasGrad(s0))
        return;
    std::size_t offset;
    // The offset is a size_t laid over the 32-bit parameter slots, so it is copied as bytes;
    // reading slot 0 alone would cut it off.
    std::memcpy(&offset, t->op_params, sizeof(offset));
    std::size_t nb1 = t->nb[1];
    std::size_t nb2 = t->nb[2];
    std::size_t nb3 = t->nb[3];
    if (s0->type != s0->grad->type)
    {
        // A half view of a parameter whose gradient is single precision: rescale the bytes.
        const std::size_t n0 = ggml_type_size(s0->type);
        const std::size_t ng = ggml_type_size(s0->grad->type);
        // The checks keep the divisions exact, since each value must be a whole number of
        // elements. With 2-byte elements and a 4-byte gradient, offset 20 is element 10 and
        // becomes 40.
        GGML_ASSERT(offset % n0 == 0);
        GGML_ASSERT(nb1 % n0 == 0);
        GGML_ASSERT(nb2 % n0 == 0);
        GGML_ASSERT(nb3 % n0 == 0);
        offset = offset / n0 * ng;
        nb1 = nb1 / n0 * ng;
        nb2 = nb2 / n0 * ng;
        nb3 = nb3 / n0 * ng;
    }
    // The view's gradient goes to the same window of the source's gradient; elements outside the
    // window are unaffected.
    s0->grad = ggml_acc_or_set(ctx, s0->grad, t->grad, nb1, nb2, nb3, offset, z);
}
} // namespace

ggml_zero_table_calloc_t ggml_set_zero_table_calloc(ggml_zero_table_calloc_t function) noexcept
{
    // Returning the previous function lets a caller put it back afterwards.
    return zeroTableCalloc.exchange(function);
}

ggml_tensor* ggml_add_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table)
{
    // b itself becomes the gradient, without a copy, so several tensors can share one gradient
    // tensor. The addition below is therefore not in place: it would change the value for the
    // other holders.
    if (ggml_hash_contains(zero_table, a))
        return b;
    return ggml_add_impl(ctx, a, b, false);
}

ggml_tensor* ggml_acc_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t nb1, std::size_t nb2,
                             std::size_t nb3, std::size_t offset, ggml_tensor* const* zero_table)
{
    // Even when a is zero a node is needed, because b covers only a window of it. The last
    // argument then tells the operation to start from zeros.
    return ggml_acc_impl(ctx, a, b, nb1, nb2, nb3, offset, false, ggml_hash_contains(zero_table, a));
}

ggml_tensor* ggml_add1_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table)
{
    // b is a single value, so replacing a means spreading b over its shape; a is used for its
    // dimensions only.
    if (ggml_hash_contains(zero_table, a))
        return ggml_repeat(ctx, b, a);
    return ggml_add1_impl(ctx, a, b, false);
}

// Applies the rule of one operation. The node must have a gradient, already complete, and only
// sources with a gradient of their own get a contribution. Source gradients are not written to:
// their grad pointers are moved to new nodes.
void ggml_compute_backward(ggml_context* ctx, ggml_tensor* tensor, ggml_tensor* const* zero_table)
{
    ggml_tensor* const t = tensor;
    ggml_tensor* const g = t->grad;
    ggml_tensor* const src0 = t->src[0];
    ggml_tensor* const src1 = t->src[1];
    ggml_tensor* const* const z = zero_table;
    const bool g0 = hasGrad(src0);
    const bool g1 = hasGrad(src1);

    switch (t->op)
    {
        case GGML_OP_NONE:
            break;
        case GGML_OP_DUP:
        case GGML_OP_CPY:
            if (g0)
                receive(ctx, src0, g, z);
            break;
        // Both sources receive the same tensor g. For x + x the first call sets the gradient to g
        // and the second builds g + g, which is the required 2g.
        case GGML_OP_ADD:
            if (g0)
                receive(ctx, src0, g, z);
            if (g1)
                receive(ctx, src1, g, z);
            break;
        case GGML_OP_ADD1:
            if (g0)
                receive(ctx, src0, g, z);
            if (g1)
                receive(ctx, src1, mean(ctx, g), z);
            break;
        case GGML_OP_ACC:
        {
            if (g0)
                receive(ctx, src0, g, z);
            if (g1)
            {
                // The slots hold the strides and byte offset at which src1 was added, so the view
                // picks exactly those elements of g. The view can have gaps between rows, hence
                // ggml_cont before the reshape.
                const std::size_t nb1 = static_cast<std::size_t>(t->op_params[0]);
                const std::size_t nb2 = static_cast<std::size_t>(t->op_params[1]);
                const std::size_t nb3 = static_cast<std::size_t>(t->op_params[2]);
                const std::size_t offset = static_cast<std::size_t>(t->op_params[3]);
                ggml_tensor* const window = ggml_view_4d(ctx, g, src1->grad->ne[0], src1->grad->ne[1],
                                                         src1->grad->ne[2], src1->grad->ne[3], nb1, nb2, nb3, offset);
                receive(ctx, src1, ggml_reshape(ctx, ggml_cont(ctx, window), src1->grad), z);
            }
            break;
        }
        case GGML_OP_SUB:
            if (g0)
                receive(ctx, src0, g, z);
            if (g1)
                src1->grad = ggml_sub_or_set(ctx, src1->grad, g, z);
            break;
        // With sources 3 and 4 and g = 2, the first receives 4 * 2 = 8 and the second 3 * 2 = 6.
        case GGML_OP_MUL:
            if (g0)
                receive(ctx, src0, ggml_mul(ctx, src1, g), z);
            if (g1)
                receive(ctx, src1, ggml_mul(ctx, src0, g), z);
            break;
        case GGML_OP_DIV:
            if (g0)
                receive(ctx, src0, div(ctx, g, src1), z);
            // The derivative by the divisor is -t / src1, and reusing the quotient t saves a
            // square. For 6 / 2 = 3 with g = 1, the numerator gets 0.5 and the divisor -1.5.
            if (g1)
                src1->grad = ggml_sub_or_set(ctx, src1->grad, ggml_mul(ctx, g, div(ctx, t, src1)), z);
            break;
        case GGML_OP_SQR:
            // 2 * x * g, so x = 3 and g = 1 give 6. The scaling may run in place because the
            // product was made on this line and has no other reader.
            if (g0)
                receive(ctx, src0, ggml_scale_impl(ctx, ggml_mul(ctx, src0, g), ggml_new_f32(ctx, 2.0f), true), z);
            break;
        case GGML_OP_SQRT:
            // 0.5 * g / t with the root t reused: input 16, t = 4 and g = 1 give 0.125.
            if (g0)
                receive(ctx, src0, ggml_scale(ctx, div(ctx, g, t), ggml_new_f32(ctx, 0.5f)), z);
            break;
        case GGML_OP_LOG:
            if (g0)
                receive(ctx, src0, div(ctx, g, src0), z);
            break;
        case GGML_OP_SUM:
            // Each summed element has slope 1, so the single value g is spread over the whole
            // source.
            if (g0)
                src0->grad = ggml_add1_or_set(ctx, src0->grad, g, z);
            break;
        // Both operations add several elements into one, so each of those elements receives that
        // one's gradient, by repeating g to the source's shape.
        case GGML_OP_SUM_ROWS:
        case GGML_OP_REPEAT_BACK:
            if (g0)
                receive(ctx, src0, ggml_repeat(ctx, g, src0->grad), z);
            break;
        case GGML_OP_REPEAT:
            // The reverse case: an element that was copied several times collects the sum of the
            // gradients of its copies.
            if (g0)
                receive(ctx, src0, ggml_repeat_back(ctx, g, src0->grad), z);
            break;
        case GGML_OP_RMS_NORM:
            if (g0)
            {
                ggml_tensor* const back = likeResult(ctx, src0, GGML_OP_RMS_NORM_BACK, true, src0, g);
                // The backward operation must work with the same parameter as the forward one.
                back->op_params[0] = t->op_params[0];
                receive(ctx, src0, back, z);
            }
            break;
        case GGML_OP_MUL_MAT:
            if (g0)
            {
                // For src0 of 4 by 3 and src1 of 4 by 5 the result and g are 3 by 5. The outer
                // product of src1 and g over the 5 rows is 4 by 3 again, the shape of src0.
                ggml_tensor* p = ggml_out_prod(ctx, src1, g);
                // When src0 was broadcast over the higher dimensions, the product has one part per
                // copy, and these are summed back to the size of src0.
                if (src0->ne[2] < p->ne[2] || src0->ne[3] < p->ne[3])
                    p = ggml_repeat_back(ctx, p, src0);
                receive(ctx, src0, p, z);
            }
            if (g1)
                receive(ctx, src1, ggml_out_prod(ctx, src0, ggml_transpose(ctx, g)), z);
            break;
        case GGML_OP_SCALE:
            // Not in place, because g may also be the gradient of other tensors. The factor's own
            // gradient below is the sum of g * src0: for values 1 and 2 with g of 1 and 1, it is
            // 3.
            if (g0)
                receive(ctx, src0, ggml_scale_impl(ctx, g, src1, false), z);
            if (g1)
                receive(ctx, src1, ggml_sum(ctx, ggml_mul_impl(ctx, g, src0, false)), z);
            break;
        case GGML_OP_SET:
        {
            if (!g0 && !g1)
                break;
            GGML_ASSERT(src0->type == tensor->type);
            GGML_ASSERT(tensor->grad->type == tensor->type);
            if (g1)
                GGML_ASSERT(tensor->grad->type == src1->grad->type);
            // Same slot layout as in the ACC rule: three strides, then the byte offset of the
            // window that src1 overwrote.
            const std::size_t nb1 = static_cast<std::size_t>(t->op_params[0]);
            const std::size_t nb2 = static_cast<std::size_t>(t->op_params[1]);
            const std::size_t nb3 = static_cast<std::size_t>(t->op_params[2]);
            const std::size_t offset = static_cast<std::size_t>(t->op_params[3]);
            ggml_tensor* const window =
                ggml_view_4d(ctx, g, src1->ne[0], src1->ne[1], src1->ne[2], src1->ne[3], nb1, nb2, nb3, offset);
            // Overwritten elements of src0 have no influence on the result, so adding the negated
            // window clears them. For g = 1, 2, 3, 4 and a window over the last two, src0 receives
            // 1, 2, 0, 0 and src1 receives 3, 4.
            if (g0)
                receive(ctx, src0,
                        ggml_acc_impl(ctx, g, ggml_unary(ctx, window, GGML_UNARY_OP_NEG), nb1, nb2, nb3, offset, false,
                                      false),
                        z);
            if (g1)
                receive(ctx, src1, ggml_reshape(ctx, ggml_cont(ctx, window), src1->grad), z);
            break;
        }
        case GGML_OP_CONT:
            if (g0)
            {
                GGML_ASSERT(ggml_is_contiguous(src0->grad));
                GGML_ASSERT(ggml_is_contiguous(tensor->grad));
                receive(ctx, src0, g, z);
            }
            break;
        case GGML_OP_RESHAPE:
            // A reshape needs contiguous data, while g may be a permuted tensor or a view; it is
            // copied only in that case.
            if (g0)
                receive(ctx, src0, ggml_reshape(ctx, ggml_is_contiguous(g) ? g : ggml_cont(ctx, g), src0->grad), z);
            break;
        case GGML_OP_VIEW:
            backwardView(ctx, t, z);
            break;
        case GGML_OP_PERMUTE:
            if (g0)
            {
                int b[GGML_MAX_DIMS];
                // Builds the inverse permutation: axes 2, 0, 1, 3 give b = 1, 2, 0, 3, which moves
                // each dimension of g back to its place in src0. The mask keeps the index within 0
                // to 3.
                for (int k = 0; k < GGML_MAX_DIMS; ++k)
                    b[t->op_params[k] & 3] = k;
                receive(ctx, src0, ggml_permute(ctx, g, b[0], b[1], b[2], b[3]), z);
            }
            break;
        case GGML_OP_TRANSPOSE:
            if (g0)
                receive(ctx, src0, ggml_transpose(ctx, g), z);
            break;
        case GGML_OP_GET_ROWS:
            if (g0)
                receive(ctx, src0, getRowsBack(ctx, g, src1, src0->grad), z);
            break;
        // Masked elements were replaced by a constant, so both masks block their gradient with
        // zeros, whichever value the forward pass wrote.
        case GGML_OP_DIAG_MASK_INF:
        case GGML_OP_DIAG_MASK_ZERO:
            if (g0)
                receive(ctx, src0, diagMaskZero(ctx, g, t->op_params[0]), z);
            break;
        case GGML_OP_SOFT_MAX:
            if (g0)
                receive(ctx, src0, ggml_soft_max_back(ctx, g, t), z);
            break;
        case GGML_OP_ROPE:
            if (g0)
                receive(ctx, src0, ropeBack(ctx, g, src1, t->op_params), z);
            break;
        case GGML_OP_ROPE_BACK:
            if (g0)
            {
                const std::int32_t* const p = t->op_params;
                // The slots are 32-bit integers that carry the bits of floats and a bool, so they
                // are copied as bytes and not converted.
                float freqBase, freqScale, xposBase;
                std::memcpy(&freqBase, &p[4], sizeof(float));
                std::memcpy(&freqScale, &p[5], sizeof(float));
                std::memcpy(&xposBase, &p[6], sizeof(float));
                bool xposDown;
                std::memcpy(&xposDown, &p[7], sizeof(bool));
                receive(ctx, src0,
                        ggml_rope_impl(ctx, g, src1, p[1], p[2], p[3], freqBase, freqScale, xposBase, xposDown, false),
                        z);
            }
            break;
        case GGML_OP_FLASH_ATTN:
        {
            const std::int32_t masked = t->op_params[0];
            GGML_ASSERT(masked == 0 || masked == 1);
            ggml_tensor* const v = t->src[2];
            if (!g0 && !g1 && !hasGrad(v))
                break;
            // One result holds the three gradients back to back, each at a 16-byte boundary.
            ggml_tensor* const r = ggml_flash_attn_back(ctx, src0, src1, v, g, masked != 0);
            const ggml_type result_type = r->type;
            GGML_ASSERT(ggml_blck_size(result_type) == 1);
            const std::size_t tsize = ggml_type_size(result_type);
            auto round16 = [](std::size_t n) { return (n + 15) / 16 * 16; };
            // With 4-byte elements, 3 elements in src0 take 12 bytes and round to 16, where the
            // part of src1 starts. If src1 has 5 elements, 20 rounds to 32 and the part of v
            // starts at 48.
            const std::size_t offsK = round16(static_cast<std::size_t>(ggml_nelements(src0)) * tsize);
            const std::size_t offsV = offsK + round16(static_cast<std::size_t>(ggml_nelements(src1)) * tsize);
            auto part = [&](ggml_tensor* s, std::size_t offset)
            {
                // A source without a gradient is skipped, but its part still counts in the
                // offsets, as the result holds all three.
                if (hasGrad(s))
                    receive(ctx, s, ggml_reshape(ctx, ggml_view_1d(ctx, r, ggml_nelements(s), offset), s), z);
            };
            part(src0, 0);
            part(src1, offsK);
            part(v, offsV);
            break;
        }
        case GGML_OP_CROSS_ENTROPY_LOSS:
            // Only src0 is served; src1 takes part as an input of the backward node and receives
            // nothing.
            if (g0)
                receive(ctx, src0, crossEntropyLossBack(ctx, src0, src1, g), z);
            break;
        case GGML_OP_UNARY:
            backwardUnary(ctx, t, z);
            break;

        case GGML_OP_ADD_AND_TRIM:
            // For sources of 100 and 90 elements per row, g has 90. The shorter source takes it
            // whole, the longer one on its last 90 elements.
            for (ggml_tensor* s : { src0, src1 })
                if (hasGrad(s))
                    receiveAtEnd(ctx, s, g, z);
            break;
        case GGML_OP_CONV_1D_SMALL_KERN:
            backwardConv(ctx, t, z);
            break;
        case GGML_OP_ADD_AND_TANH:
            if (g0 || g1)
            {
                // Both sources enter the same sum before tanh, so one gradient node serves both.
                ggml_tensor* const d = ggml_add_and_tanh_back(ctx, t, g);
                if (g0)
                    receive(ctx, src0, d, z);
                if (g1)
                    receive(ctx, src1, d, z);
            }
            break;

        case GGML_OP_WIN_PART:
        case GGML_OP_WIN_UNPART:
            GGML_ASSERT(tensor->op == GGML_OP_UNARY);
            break;
        default:
            // MEAN, ARGMAX, the normalisations' and convolutions' backward operations, OUT_PROD,
            // the Adam step and the MAP_ family have no rule.
            GGML_ASSERT(false);
    }

    // Checks the gradients just assigned, so that a rule producing the wrong shape fails at its
    // own node and not later. Types are not compared, as a half-precision source may have a
    // single-precision gradient.
    for (int i = 0; i < GGML_MAX_SRC; ++i)
        if (hasGrad(tensor->src[i]))
            GGML_ASSERT(ggml_are_same_shape(tensor->src[i], tensor->src[i]->grad));
}

// Requires gf in execution order with the loss as its last node. On return, node->grad points to
// the final gradients, while gf->grads still holds the tensors from before the walk.
void ggml_build_backward_expand(ggml_context* ctx, ggml_cgraph* gf, ggml_cgraph* gb, bool keep,
                                bool fuse_input_gradients)
{
    GGML_ASSERT(gf->n_nodes > 0);
    // The destructor clears the flag also when a check throws in the middle of the expansion;
    // otherwise the next one on this thread would fuse unasked. It resets to false, not to the
    // previous value.
    struct FuseScope
    {
        explicit FuseScope(bool fuse) { fuseInputGradients = fuse; }
        ~FuseScope() { fuseInputGradients = false; }
    } fuseScope(fuse_input_gradients);

    // Fresh tensors take the place of the current gradients. node->grad and gf->grads must change
    // together and before the table is filled, since the table is built from gf->grads but looked
    // up with node->grad.
    if (keep)
        for (int i = 0; i < gf->n_nodes; ++i)
        {
            ggml_tensor* const node = gf->nodes[i];
            if (node->grad != nullptr)
            {
                node->grad = ggml_dup_tensor(ctx, node);
                gf->grads[i] = node->grad;
            }
        }

    // About 256 KB: on the heap, released however the expansion ends.
    struct FreeTable
    {
        void operator()(ggml_tensor** p) const noexcept { std::free(p); }
    };
    const ggml_zero_table_calloc_t custom = zeroTableCalloc.load();
    const ggml_zero_table_calloc_t heapCalloc =
        custom != nullptr ? custom : [](std::size_t count, std::size_t size) { return std::calloc(count, size); };
    std::unique_ptr<ggml_tensor*, FreeTable> table(
        static_cast<ggml_tensor**>(heapCalloc(GGML_GRAPH_HASHTABLE_SIZE, sizeof(ggml_tensor*))));
    ggml_tensor** const zero_table = table.get();
    GGML_ASSERT(zero_table != NULL);

    // The loss's own gradient is the seed the caller fills (with 1): it is not zero. Were it in the
    // table, a source that received it unchanged (through ADD, say) would count as untouched and
    // its next contribution would replace it instead of adding to it.
    ggml_tensor* const seed = gf->nodes[gf->n_nodes - 1]->grad;
    // Membership means "still zero, no contribution yet". Sums built later are new tensors outside
    // the table, so further contributions are added to them.
    for (int i = 0; i < gf->n_nodes; ++i)
        if (gf->grads[i] != nullptr && gf->grads[i] != seed)
            ggml_hash_insert(zero_table, gf->grads[i]);

    // Sources stand before their consumers in gf, so at node i the consumers, which have higher
    // indices, have already delivered their parts. The rules do not add nodes to gf, so the range
    // stays fixed.
    for (int i = gf->n_nodes - 1; i >= 0; --i)
    {
        ggml_tensor* const node = gf->nodes[i];
        if (node->grad != nullptr)
            ggml_compute_backward(ctx, node, zero_table);
    }

    // A separate pass after the walk, because a parameter's grad pointer moves with each
    // contribution; expanding earlier would put a partial sum into gb. Only what these gradients
    // depend on is added, so intermediate nodes replaced by fusion stay out.
    for (int i = 0; i < gf->n_nodes; ++i)
    {
        ggml_tensor* const node = gf->nodes[i];
        if (node->is_param)
            ggml_build_forward_expand(gb, node->grad);
    }
}
