#include "neural_tracer/training/ggml/GgmlForward.h"

#include "neural_tracer/training/ggml/GgmlKernels.h"

#include <cmath>
#include <cstring>

namespace
{
bool isQuantizedAddType(ggml_type type)
{
    switch (type)
    {
        case GGML_TYPE_Q4_0:
        case GGML_TYPE_Q4_1:
        case GGML_TYPE_Q5_0:
        case GGML_TYPE_Q5_1:
        case GGML_TYPE_Q8_0:
            return true;
        default:
            return false;
    }
}

void requireF32(const ggml_tensor* src0)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
}

void requireF16(const ggml_tensor* src)
{
    if (src->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
}

void requireF32OrF16(const ggml_tensor* src0)
{
    if (src0->type != GGML_TYPE_F32 && src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
}

template <typename Function>
Function mapFunction(const ggml_tensor* tensor)
{
    Function f;
    static_assert(sizeof(f) == 8);
    std::memcpy(&f, tensor->op_params, sizeof(f));
    return f;
}

void* mapUserdata(const ggml_tensor* tensor)
{
    void* userdata;
    std::memcpy(&userdata, reinterpret_cast<const char*>(tensor->op_params) + 16, sizeof(userdata));
    return userdata;
}

float* floatRow(const ggml_tensor* t, std::int64_t i)
{
    return reinterpret_cast<float*>(static_cast<char*>(t->data) + static_cast<std::size_t>(i) * t->nb[1]);
}

void forwardAdd(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type == GGML_TYPE_F32)
        return ggml_compute_forward_add_f32(params, src0, src1, dst);
    if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F16)
        return ggml_compute_forward_add_f16_f16(params, src0, src1, dst);
    if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
        return ggml_compute_forward_add_f16_f32(params, src0, src1, dst);
    if (isQuantizedAddType(src0->type))
        return ggml_compute_forward_add_q_f32(params, src0, src1, dst);
    GGML_ASSERT(false);
}

void forwardAdd1(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type == GGML_TYPE_F32)
        return ggml_compute_forward_add1_f32(params, src0, src1, dst);
    if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F16)
        return ggml_compute_forward_add1_f16_f16(params, src0, src1, dst);
    if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
        return ggml_compute_forward_add1_f16_f32(params, src0, src1, dst);
    if (isQuantizedAddType(src0->type))
        return ggml_compute_forward_add1_q_f32(params, src0, src1, dst);
    GGML_ASSERT(false);
}

void forwardMap(const ggml_compute_params* params, ggml_tensor* tensor)
{
    const ggml_tensor* const dst = tensor;
    const ggml_tensor* const src0 = tensor->src[0];
    const ggml_tensor* const src1 = tensor->src[1];
    const ggml_tensor* const src2 = tensor->src[2];
    const bool compute = params->type == GGML_TASK_COMPUTE;

    switch (tensor->op)
    {
        case GGML_OP_MAP_UNARY:
        {
            requireF32(src0);
            GGML_ASSERT(ggml_are_same_shape(src0, dst));
            if (!compute)
                return;
            const auto fun = mapFunction<ggml_unary_op_f32_t>(tensor);
            const int n = static_cast<int>(src0->ne[0]);
            for (std::int64_t i = 0; i < ggml_nrows(src0); ++i)
                fun(n, floatRow(tensor, i), floatRow(src0, i));
            return;
        }
        case GGML_OP_MAP_BINARY:
        {
            requireF32(src0);
            if (!compute)
                return;
            const auto fun = mapFunction<ggml_binary_op_f32_t>(tensor);
            const int n = static_cast<int>(src0->ne[0]);
            for (std::int64_t i = 0; i < ggml_nrows(src0); ++i)
                fun(n, floatRow(tensor, i), floatRow(src0, i), floatRow(src1, i));
            return;
        }
        case GGML_OP_MAP_CUSTOM1_F32:
            if (compute)
                mapFunction<ggml_custom1_op_f32_t>(tensor)(tensor, src0);
            return;
        case GGML_OP_MAP_CUSTOM2_F32:
            if (compute)
                mapFunction<ggml_custom2_op_f32_t>(tensor)(tensor, src0, src1);
            return;
        case GGML_OP_MAP_CUSTOM3_F32:
            if (compute)
                mapFunction<ggml_custom3_op_f32_t>(tensor)(tensor, src0, src1, src2);
            return;
        case GGML_OP_MAP_CUSTOM1:
            if (compute)
                mapFunction<ggml_custom1_op_t>(tensor)(tensor, src0, params->ith, params->nth, mapUserdata(tensor));
            return;
        case GGML_OP_MAP_CUSTOM2:
            if (compute)
                mapFunction<ggml_custom2_op_t>(tensor)(tensor, src0, src1, params->ith, params->nth,
                                                       mapUserdata(tensor));
            return;
        case GGML_OP_MAP_CUSTOM3:
            if (compute)
                mapFunction<ggml_custom3_op_t>(tensor)(tensor, src0, src1, src2, params->ith, params->nth,
                                                       mapUserdata(tensor));
            return;
        default:
            GGML_ASSERT(false);
    }
}
} // namespace

void ggml_set_map_function(ggml_tensor* tensor, void (*function)(), int n_tasks, void* userdata)
{
    static_assert(sizeof(function) == 8 && sizeof(userdata) == 8);
    std::memcpy(tensor->op_params, &function, sizeof(function));
    if (tensor->op >= GGML_OP_MAP_CUSTOM1 && tensor->op <= GGML_OP_MAP_CUSTOM3)
    {
        tensor->op_params[2] = n_tasks;
        std::memcpy(reinterpret_cast<char*>(tensor->op_params) + 16, &userdata, sizeof(userdata));
    }
}

void ggml_compute_forward(const ggml_compute_params* params, ggml_tensor* tensor)
{
    GGML_ASSERT(params);

    ggml_tensor* const dst = tensor;
    const ggml_tensor* const src0 = tensor->src[0];
    const ggml_tensor* const src1 = tensor->src[1];
    const ggml_tensor* const src2 = tensor->src[2];
    const ggml_tensor* const src3 = tensor->src[3];

    switch (tensor->op)
    {
        case GGML_OP_NONE:
        case GGML_OP_RESHAPE:
        case GGML_OP_VIEW:
        case GGML_OP_PERMUTE:
        case GGML_OP_TRANSPOSE:
            // The data is the source's data.
            return;

        case GGML_OP_DUP:
        case GGML_OP_CPY:
        case GGML_OP_CONT:
            return ggml_compute_forward_dup(params, src0, dst);
        case GGML_OP_ADD:
            return forwardAdd(params, src0, src1, dst);
        case GGML_OP_ADD_AND_TRIM:
            return ggml_compute_forward_add_and_trim(params, src0, src1, dst);
        case GGML_OP_ADD1:
            return forwardAdd1(params, src0, src1, dst);
        case GGML_OP_ACC:
            requireF32(src0);
            return ggml_compute_forward_acc_f32(params, src0, src1, dst);
        case GGML_OP_DIV:
            requireF32(src0);
            return ggml_compute_forward_div_f32(params, src0, src1, dst);
        case GGML_OP_CONCAT:
            requireF32(src0);
            return ggml_compute_forward_concat_f32(params, src0, src1, dst);
        case GGML_OP_DIAG:
            requireF32(src0);
            return ggml_compute_forward_diag_f32(params, src0, dst);
        case GGML_OP_DIAG_MASK_INF:
            requireF32(src0);
            return ggml_compute_forward_diag_mask_f32(params, src0, dst, -INFINITY);
        case GGML_OP_DIAG_MASK_ZERO:
            requireF32(src0);
            return ggml_compute_forward_diag_mask_f32(params, src0, dst, 0.0f);
        case GGML_OP_CLAMP:
            requireF32(src0);
            return ggml_compute_forward_clamp_f32(params, src0, dst);
        case GGML_OP_ADD_REL_POS:
            requireF32(src0);
            return ggml_compute_forward_add_rel_pos_f32(params, src0, src1, src2, dst);
        case GGML_OP_ALIBI:
            requireF32OrF16(src0);
            return ggml_compute_forward_alibi(params, src0, dst);
        case GGML_OP_ARGMAX:
            return ggml_compute_forward_argmax_f32(params, src0, dst);
        case GGML_OP_SILU_BACK:
            requireF32(src0);
            return ggml_compute_forward_silu_back_f32(params, src0, src1, dst);
        case GGML_OP_UNARY:
            return ggml_compute_forward_unary(params, src0, dst);
        case GGML_OP_ADD_AND_TANH:
            return ggml_compute_forward_add_and_tanh(params, src0, src1, dst);
        case GGML_OP_ADD_AND_TANH_BACK:
            return ggml_compute_forward_add_and_tanh_back(params, src0, src1, dst);
        case GGML_OP_CONV_1D_SMALL_KERN:
            return ggml_compute_forward_conv_1d_small_kern(params, src0, src1, src2, src3, dst);
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
            return ggml_compute_forward_conv_1d_small_kern_back_input(params, src0, src1, src2, dst);
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            return ggml_compute_forward_conv_1d_small_kern_back_filter(params, src0, src1, dst);
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            return ggml_compute_forward_conv_1d_small_kern_back_bias(params, src0, dst);

        case GGML_OP_SUB:
            requireF32(src0);
            return ggml_compute_forward_sub_f32(params, src0, src1, dst);
        case GGML_OP_SQR:
            requireF32(src0);
            return ggml_compute_forward_sqr_f32(params, src0, dst);
        case GGML_OP_SUM:
            return ggml_compute_forward_sum(params, src0, dst);
        case GGML_OP_SCALE:
            requireF32(src0);
            return ggml_compute_forward_scale_f32(params, src0, src1, dst);
        case GGML_OP_MUL:
            GGML_ASSERT(src1->type == GGML_TYPE_F32 && "only f32 src1 supported for now");
            requireF32(src0);
            return ggml_compute_forward_mul_f32(params, src0, src1, dst);
        case GGML_OP_REPEAT:
            requireF32OrF16(src0);
            return ggml_compute_forward_repeat(params, src0, dst);
        case GGML_OP_REPEAT_BACK:
            requireF32(src0);
            return ggml_compute_forward_repeat_back_f32(params, src0, dst);
        case GGML_OP_SPECIAL_ADAM_STEP:
            requireF32(src0);
            return ggml_compute_forward_special_adam_step_f32(params, src0, src1, src2, src3, dst);
        case GGML_OP_MUL_MAT:
            // Types without a dot product (Q8_1, the integer types) are refused here.
            if (ggml_get_type_traits(src0->type).vec_dot == nullptr)
                GGML_ASSERT(false);
            return ggml_compute_forward_mul_mat(params, src0, src1, dst);
        case GGML_OP_OUT_PROD:
            if (src0->type != GGML_TYPE_F32 && !isQuantizedAddType(src0->type))
                GGML_ASSERT(false);
            return ggml_compute_forward_out_prod(params, src0, src1, dst);

        case GGML_OP_MAP_UNARY:
        case GGML_OP_MAP_BINARY:
        case GGML_OP_MAP_CUSTOM1_F32:
        case GGML_OP_MAP_CUSTOM2_F32:
        case GGML_OP_MAP_CUSTOM3_F32:
        case GGML_OP_MAP_CUSTOM1:
        case GGML_OP_MAP_CUSTOM2:
        case GGML_OP_MAP_CUSTOM3:
            return forwardMap(params, tensor);

        // General convolutions, cross-entropy and the attention gradient.
        case GGML_OP_CONV_1D:
            requireF32OrF16(src0);
            return ggml_compute_forward_conv_1d(params, src0, src1, dst);
        case GGML_OP_CONV_TRANSPOSE_1D:
            requireF32OrF16(src0);
            return ggml_compute_forward_conv_transpose_1d(params, src0, src1, dst);
        case GGML_OP_CONV_1D_STAGE_0:
            requireF16(src0);
            return ggml_compute_forward_conv_1d_stage_0_f32(params, src0, src1, dst);
        case GGML_OP_CONV_1D_STAGE_1:
            requireF16(src0);
            return ggml_compute_forward_conv_1d_stage_1_f16(params, src0, src1, dst);
        case GGML_OP_CONV_2D:
            requireF16(src0);
            return ggml_compute_forward_conv_2d_f16_f32(params, src0, src1, dst);
        case GGML_OP_CONV_2D_STAGE_0:
            requireF16(src0);
            return ggml_compute_forward_conv_2d_stage_0_f32(params, src0, src1, dst);
        case GGML_OP_CONV_2D_STAGE_1:
            requireF16(src0);
            return ggml_compute_forward_conv_2d_stage_1_f16(params, src0, src1, dst);
        case GGML_OP_CONV_TRANSPOSE_2D:
            return ggml_compute_forward_conv_transpose_2d(params, src0, src1, dst);
        case GGML_OP_CROSS_ENTROPY_LOSS:
            requireF32(src0);
            return ggml_compute_forward_cross_entropy_loss_f32(params, src0, src1, dst);
        case GGML_OP_CROSS_ENTROPY_LOSS_BACK:
            requireF32(src0);
            return ggml_compute_forward_cross_entropy_loss_back_f32(params, src0, src1, src2, dst);
        case GGML_OP_FLASH_ATTN_BACK:
        {
            const std::int32_t t = tensor->op_params[0];
            GGML_ASSERT(t == 0 || t == 1);
            requireF32(src0);
            return ggml_compute_forward_flash_attn_back_f32(params, src0, src1, src2, src3, t != 0, dst);
        }

        // Normalisations, softmax, rotary embedding and fused attention.
        case GGML_OP_NORM:
            requireF32(src0);
            return ggml_compute_forward_norm_f32(params, src0, dst);
        case GGML_OP_RMS_NORM:
            requireF32(src0);
            return ggml_compute_forward_rms_norm_f32(params, src0, dst);
        case GGML_OP_RMS_NORM_BACK:
            requireF32(src0);
            return ggml_compute_forward_rms_norm_back_f32(params, src0, src1, dst);
        case GGML_OP_GROUP_NORM:
            requireF32(src0);
            return ggml_compute_forward_group_norm_f32(params, src0, dst);
        case GGML_OP_SOFT_MAX:
            requireF32(src0);
            return ggml_compute_forward_soft_max_f32(params, src0, dst);
        case GGML_OP_SOFT_MAX_BACK:
            requireF32(src0);
            return ggml_compute_forward_soft_max_back_f32(params, src0, src1, dst);
        case GGML_OP_ROPE:
            requireF32OrF16(src0);
            return ggml_compute_forward_rope(params, src0, src1, dst);
        case GGML_OP_ROPE_BACK:
            requireF32OrF16(src0);
            return ggml_compute_forward_rope_back(params, src0, src1, dst);
        case GGML_OP_FLASH_ATTN:
        {
            const std::int32_t t = tensor->op_params[0];
            GGML_ASSERT(t == 0 || t == 1);
            requireF32OrF16(src0);
            return ggml_compute_forward_flash_attn(params, src0, src1, src2, t != 0, dst);
        }
        case GGML_OP_FLASH_FF:
            requireF16(src1);
            return ggml_compute_forward_flash_ff_f16(params, src0, src1, src2, src3, tensor->src[4], dst);

        // Gathers, SET, pooling, windows and row reductions.
        case GGML_OP_GET_ROWS:
            return ggml_compute_forward_get_rows(params, src0, src1, dst);
        case GGML_OP_GET_ROWS_BACK:
            requireF32OrF16(src0);
            return ggml_compute_forward_get_rows_back(params, src0, src1, dst);
        case GGML_OP_GET_REL_POS:
            requireF16(src0);
            return ggml_compute_forward_get_rel_pos_f16(params, src0, dst);
        case GGML_OP_SET:
            requireF32(src0);
            return ggml_compute_forward_set_f32(params, src0, src1, dst);
        case GGML_OP_POOL_1D:
            // The kernel reads single precision: any other source is refused like a type without a kernel.
            requireF32(src0);
            return ggml_compute_forward_pool_1d_f32(params, src0, dst);
        case GGML_OP_POOL_2D:
        {
            const std::int32_t* const p = tensor->op_params;
            const int k0 = p[1];
            const int k1 = p[2];
            const int s0 = p[3];
            const int s1 = p[4];
            const int p0 = p[5];
            const int p1 = p[6];
            GGML_ASSERT(p0 == 0);
            GGML_ASSERT(p1 == 0);
            GGML_ASSERT(k0 == s0);
            GGML_ASSERT(k1 == s1);
            requireF32(src0);
            return ggml_compute_forward_pool_2d_f32(params, src0, dst);
        }
        case GGML_OP_UPSCALE:
            return ggml_compute_forward_upscale(params, src0, dst);
        case GGML_OP_WIN_PART:
            requireF32(src0);
            return ggml_compute_forward_win_part_f32(params, src0, dst);
        case GGML_OP_WIN_UNPART:
            requireF32(src0);
            return ggml_compute_forward_win_unpart_f32(params, src0, dst);
        case GGML_OP_LOG:
            requireF32(src0);
            return ggml_compute_forward_log_f32(params, src0, dst);
        case GGML_OP_SQRT:
            requireF32(src0);
            return ggml_compute_forward_sqrt_f32(params, src0, dst);
        case GGML_OP_MEAN:
            requireF32(src0);
            return ggml_compute_forward_mean_f32(params, src0, dst);
        case GGML_OP_SUM_ROWS:
            requireF32(src0);
            return ggml_compute_forward_sum_rows_f32(params, src0, dst);

        case GGML_OP_COUNT:
        default:
            // An operation number outside the set was never built by this library: refusing it
            // keeps a corrupted node from passing as computed.
            GGML_ASSERT(false);
    }
}
