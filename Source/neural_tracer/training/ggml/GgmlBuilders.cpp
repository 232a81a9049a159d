#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "neural_tracer/training/ggml/GgmlContext.h"
#include "neural_tracer/training/ggml/GgmlGraph.h"

#include <cstdint>
#include <cstring>

namespace
{
ggml_tensor* gradientIf(ggml_context* ctx, bool isNode, const ggml_tensor* result)
{
    return isNode ? ggml_dup_tensor(ctx, result) : nullptr;
}

bool hasGrad(const ggml_tensor* t)
{
    return t != nullptr && t->grad != nullptr;
}

ggml_tensor* resultLike(ggml_context* ctx, ggml_tensor* a, bool inplace)
{
    return inplace ? ggml_view_tensor(ctx, a) : ggml_dup_tensor(ctx, a);
}

void setFloatParam(ggml_tensor* tensor, int word, float value)
{
    std::memcpy(&tensor->op_params[word], &value, sizeof(value));
}

// The common tail of a builder: op, gradient and sources.
ggml_tensor* finish(ggml_context* ctx, ggml_tensor* result, ggml_op op, bool isNode, ggml_tensor* src0,
                    ggml_tensor* src1 = nullptr)
{
    result->op = op;
    result->grad = gradientIf(ctx, isNode, result);
    result->src[0] = src0;
    result->src[1] = src1;
    return result;
}
} // namespace

bool ggml_can_out_prod(const ggml_tensor* t0, const ggml_tensor* t1)
{
    return t0->ne[1] == t1->ne[1] && t0->ne[2] != 0 && t0->ne[3] != 0 && t1->ne[2] % t0->ne[2] == 0 &&
           t1->ne[3] % t0->ne[3] == 0;
}

// Addition family -----------------------------------------------------------------------------------

ggml_tensor* ggml_add_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    GGML_ASSERT(ggml_can_repeat(b, a));

    bool isNode = false;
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

    const bool isNode = !inplace && (hasGrad(a) || hasGrad(b));
    ggml_tensor* const result = resultLike(ctx, a, inplace);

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

ggml_tensor* ggml_add_and_trim(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::int64_t output_len)
{
    GGML_ASSERT(a->ne[1] == b->ne[1]);
    GGML_ASSERT(a->ne[2] == b->ne[2]);
    GGML_ASSERT(a->ne[3] == b->ne[3]);
    GGML_ASSERT(output_len <= a->ne[0]);
    GGML_ASSERT(output_len <= b->ne[0]);

    const bool isNode = hasGrad(a) || hasGrad(b);
    const std::int64_t ne[GGML_MAX_DIMS] = { output_len, a->ne[1], a->ne[2], a->ne[3] };
    ggml_tensor* const result = ggml_require_tensor(ggml_new_tensor(ctx, a->type, a->n_dims, ne));
    return finish(ctx, result, GGML_OP_ADD_AND_TRIM, isNode, a, b);
}

ggml_tensor* ggml_add_and_tanh_back(ggml_context* ctx, ggml_tensor* y, ggml_tensor* g)
{
    ggml_tensor* const result = ggml_dup_tensor(ctx, y);
    return finish(ctx, result, GGML_OP_ADD_AND_TANH_BACK, false, y, g);
}

// Element-wise and shape builders -----------------------------------------------------------------

ggml_tensor* ggml_mul_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace)
{
    GGML_ASSERT(ggml_can_repeat_rows(b, a));

    bool isNode = false;
    if (!inplace && (hasGrad(a) || hasGrad(b)))
    {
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
    const std::int64_t ne[GGML_MAX_DIMS] = { a->ne[0], b->ne[0], b->ne[2], b->ne[3] };
    const int n_dims = a->n_dims > b->n_dims ? a->n_dims : b->n_dims;
    ggml_tensor* const result = ggml_require_tensor(ggml_new_tensor(ctx, GGML_TYPE_F32, n_dims, ne));
    return finish(ctx, result, GGML_OP_OUT_PROD, isNode, a, b);
}

ggml_tensor* ggml_repeat(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_repeat(a, b));

    const bool isNode = hasGrad(a);
    ggml_tensor* const result = ggml_require_tensor(ggml_new_tensor(ctx, a->type, b->n_dims, b->ne));
    return finish(ctx, result, GGML_OP_REPEAT, isNode, a);
}

ggml_tensor* ggml_repeat_back(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    GGML_ASSERT(ggml_can_repeat(b, a));

    const bool isNode = hasGrad(a);
    if (ggml_are_same_shape(a, b) && !isNode)
        return a;

    ggml_tensor* const result = ggml_require_tensor(ggml_new_tensor(ctx, a->type, b->n_dims, b->ne));
    return finish(ctx, result, GGML_OP_REPEAT_BACK, isNode, a);
}

ggml_tensor* ggml_rope_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, int n_dims, int mode, int n_ctx,
                            float freq_base, float freq_scale, float xpos_base, bool xpos_down, bool inplace)
{
    GGML_ASSERT(ggml_is_vector(b));
    GGML_ASSERT(b->type == GGML_TYPE_I32);
    GGML_ASSERT(a->ne[2] == b->ne[0]);

    const bool isNode = hasGrad(a);
    ggml_tensor* const result = resultLike(ctx, a, inplace);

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
    if (ggml_hash_contains(zero_table, a))
        return ggml_unary_impl(ctx, b, GGML_UNARY_OP_NEG);
    return ggml_sub_impl(ctx, a, b, false);
}

ggml_tensor* ggml_sum(ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = hasGrad(a);
    ggml_tensor* const result = ggml_require_tensor(ggml_new_tensor_1d(ctx, a->type, 1));
    return finish(ctx, result, GGML_OP_SUM, isNode, a);
}

ggml_tensor* ggml_unary_impl(ggml_context* ctx, ggml_tensor* a, ggml_unary_op op)
{
    const bool isNode = hasGrad(a);
    ggml_tensor* const result = ggml_dup_tensor(ctx, a);
    result->op_params[0] = op;
    return finish(ctx, result, GGML_OP_UNARY, isNode, a);
}

ggml_tensor* ggml_unary(ggml_context* ctx, ggml_tensor* a, ggml_unary_op op)
{
    return ggml_unary_impl(ctx, a, op);
}
