#pragma once

#include "neural_tracer/training/ggml/GgmlForward.h"

// Private to the tensor library: the CPU kernels that ggml_compute_forward dispatches to. Each
// checks its own conditions before writing, works in the COMPUTE phase unless noted, and does
// the share of task params->ith of params->nth.

// Thread split common to the kernels: [first, last) of count items for task ith of nth, in blocks
// of ceil(count / nth).
struct ggml_task_range
{
    std::int64_t first;
    std::int64_t last;
};
ggml_task_range ggml_block_range(std::int64_t count, int ith, int nth);

// Rows of rowLength elements per piece of a row-wise kernel: about 16384 elements, so that
// claiming a piece costs little beside computing it.
inline std::int64_t ggml_rows_per_piece(std::int64_t rowLength)
{
    return rowLength >= 16384 ? 1 : 16384 / (rowLength < 1 ? 1 : rowLength);
}

// The pieces of a node, grain items each (the last one takes what is left), handed to the tasks:
// with the round's piece counter, each task claims the next free piece until none is left, so
// that a task held up (or simply slower) leaves its share to the others; without it, a task takes
// its block of ggml_block_range in one range. A piece's result never depends on which task
// computes it. With params->items, the pieces must be laid out item by item (count a multiple of
// items): the task takes the pieces of its item in one range. One cursor per kernel call.
class ggml_piece_cursor
{
public:
    ggml_piece_cursor(const ggml_compute_params* params, std::int64_t count, std::int64_t grain = 1);

    // The next range of items to compute, false when there is none.
    bool next(ggml_task_range& range);

    // After next() has returned false: whether every piece of the node is computed, so that this
    // task may combine their results. With the counter, that is the task whose failed claim comes
    // last of the node's nth tasks (each task claims until it fails, after its last piece); alone
    // (one task), it is that task.
    [[nodiscard]] bool allDone() const { return lastOut; }

private:
    std::atomic<std::int64_t>* counter;
    std::int64_t count;
    std::int64_t grain;
    std::int64_t tasks;
    ggml_task_range share;
    bool lastOut = false;
};

// Small-kernel convolution (GgmlConvKernels.cpp).
void ggml_compute_forward_conv_1d_small_kern(const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, const ggml_tensor* src2, const ggml_tensor* src3,
                                             ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern_back_input(const ggml_compute_params* params, const ggml_tensor* src0,
                                                        const ggml_tensor* src1, const ggml_tensor* src2,
                                                        ggml_tensor* dst);
void ggml_compute_forward_conv_1d_small_kern_back_filter(const ggml_compute_params* params, const ggml_tensor* src0,
                                                         const ggml_tensor* src1, ggml_tensor* dst);
// Bytes of work buffer the filter gradient needs: one partial filter per piece.
std::size_t ggml_conv_1d_small_kern_back_filter_work_size(const ggml_tensor* node);
// Bytes of work buffer the bias gradient needs item by item: the sum of every row.
std::size_t ggml_conv_1d_small_kern_back_bias_work_size(const ggml_tensor* node);
void ggml_compute_forward_conv_1d_small_kern_back_bias(const ggml_compute_params* params, const ggml_tensor* src0,
                                                       ggml_tensor* dst);

// Trim, tanh and accumulate (GgmlTrimKernels.cpp). ACC also runs in the INIT phase.
void ggml_compute_forward_add_and_trim(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_and_tanh(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_and_tanh_back(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_acc_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);

// Element-wise and copy kernels (GgmlElementwiseKernels.cpp, GgmlCopyKernels.cpp).
void ggml_compute_forward_add_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
void ggml_compute_forward_add_f16_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                      const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_f16_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                      const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add_q_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst);
void ggml_compute_forward_add1_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst);
void ggml_compute_forward_add1_f16_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add1_f16_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                       const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_add1_q_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_div_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
void ggml_compute_forward_clamp_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_concat_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_diag_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_diag_mask_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst,
                                        float value);
void ggml_compute_forward_argmax_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
/** ALIBI of an F32 or F16 source into dst of F32 (or F16) elements at dst's strides. */
void ggml_compute_forward_alibi(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
/** ADD_REL_POS: also runs in the INIT phase (the copy of src0 unless in place). */
void ggml_compute_forward_add_rel_pos_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                          const ggml_tensor* src1, const ggml_tensor* src2, ggml_tensor* dst);
void ggml_compute_forward_dup(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);

// Activations (GgmlUnaryKernels.cpp).
void ggml_compute_forward_unary(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_silu_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* grad, ggml_tensor* dst);
/** Whether nb[0] is the type size and the planes are dense (rows may have any stride). */
bool ggml_is_contiguous_except_dim_1(const ggml_tensor* tensor);

// Training step (GgmlTrainingKernels.cpp).
/** SPECIAL_ADAM_STEP: updates src2 (m), src3 (v) and dst (the parameter's own data) in place. */
void ggml_compute_forward_special_adam_step_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                                const ggml_tensor* src1, const ggml_tensor* src2,
                                                const ggml_tensor* src3, ggml_tensor* dst);
void ggml_compute_forward_sub_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
void ggml_compute_forward_sqr_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
/** SUM of F32 (double accumulation) or F16 (single-precision accumulation); other types fail "false". */
void ggml_compute_forward_sum(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_scale_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst);
void ggml_compute_forward_mul_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
/** REPEAT of F32 or F16 elements (copied unchanged). */
void ggml_compute_forward_repeat(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_repeat_back_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);

// Matrix products (GgmlMatMulKernels.cpp). Both also run in the INIT phase.
void ggml_compute_forward_mul_mat(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
/** OUT_PROD of an F32 or quantized src0; the quantized form uses ne0 + 16 floats of wdata per task. */
void ggml_compute_forward_out_prod(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst);

// General convolutions, cross-entropy and the attention gradient (GgmlConvGeneralKernels.cpp). The
// convolutions and FLASH_ATTN_BACK also run in the INIT phase (zeroing, unfolding, permuting);
// CROSS_ENTROPY_LOSS in INIT and FINALIZE (the per-thread partial sums of the work buffer).
void ggml_compute_forward_conv_1d(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
void ggml_compute_forward_conv_1d_stage_0_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_1d_stage_1_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_2d_f16_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                          const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_2d_stage_0_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_2d_stage_1_f16(const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_transpose_1d(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_conv_transpose_2d(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_cross_entropy_loss_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                                 const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_cross_entropy_loss_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                                      const ggml_tensor* src1, const ggml_tensor* opt0,
                                                      ggml_tensor* dst);
void ggml_compute_forward_flash_attn_back_f32(const ggml_compute_params* params, const ggml_tensor* q,
                                              const ggml_tensor* k, const ggml_tensor* v, const ggml_tensor* d,
                                              bool masked, ggml_tensor* dst);

// Normalisations, softmax, rotary embedding and fused attention (GgmlNormKernels.cpp).
void ggml_compute_forward_norm_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_rms_norm_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_rms_norm_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_group_norm_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_soft_max_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_soft_max_back_f32(const ggml_compute_params* params, const ggml_tensor* src0,
                                            const ggml_tensor* src1, ggml_tensor* dst);
/** ROPE of an F32 or F16 src0 at the I32 positions src1. */
void ggml_compute_forward_rope(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst);
void ggml_compute_forward_rope_back(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst);
/** FLASH_ATTN of an F32 or F16 q (k and v of its type). */
void ggml_compute_forward_flash_attn(const ggml_compute_params* params, const ggml_tensor* q, const ggml_tensor* k,
                                     const ggml_tensor* v, bool masked, ggml_tensor* dst);
void ggml_compute_forward_flash_ff_f16(const ggml_compute_params* params, const ggml_tensor* a, const ggml_tensor* b0,
                                       const ggml_tensor* b1, const ggml_tensor* c0, const ggml_tensor* c1,
                                       ggml_tensor* dst);

// Gathers, SET, pooling, windows and row reductions (GgmlGatherKernels.cpp). GET_ROWS_BACK and SET
// also run in the INIT phase (zeroing dst, respectively copying src0).
void ggml_compute_forward_get_rows(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst);
void ggml_compute_forward_get_rows_back(const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* src1, ggml_tensor* dst);
void ggml_compute_forward_get_rel_pos_f16(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_set_f32(const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                  ggml_tensor* dst);
void ggml_compute_forward_pool_1d_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
/** POOL_2D after the dispatch's padding and stride checks. */
void ggml_compute_forward_pool_2d_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_upscale(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_win_part_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_win_unpart_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_log_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_sqrt_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_mean_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
void ggml_compute_forward_sum_rows_f32(const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst);
