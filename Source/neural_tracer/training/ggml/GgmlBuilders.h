#pragma once

#include "neural_tracer/training/ggml/GgmlTensor.h"

/**
    Operation builders. A builder creates the result tensor of one operation and links it to its
    operands; nothing is computed. Every builder follows one convention:

    1. check the preconditions (a failed check throws ggml_error with the condition's text);
    2. decide whether the result is a node, i.e. takes part in differentiation (for a builder that
       is not in place: when a source has a gradient; in place usually never, exceptions noted);
    3. create the result: ggml_view_tensor(a) in place, else a new tensor (a full pool fails the
       check "tensor != NULL", never yields a null result);
    4. store the operation parameters (op_params), then op;
    5. give a node a gradient tensor of its own shape;
    6. set the sources src[0], src[1] … in order.

    All builders take the context first and run on the context's thread.
*/

/** ADD: a + b, b repeated over a. Checks "ggml_can_repeat(b, a)"; a node (not in place) needs "ggml_are_same_shape(a,
 * b)". In place: never a node. */
ggml_tensor* ggml_add_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_add(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);
ggml_tensor* ggml_add_inplace(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/** ADD1: a plus a one-element b. Checks "ggml_is_scalar(b)", "ggml_is_padded_1d(a)"; a node when a or b has a gradient,
 * also in place. */
ggml_tensor* ggml_add1_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_add1(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/**
    ACC: a with b added into the window that starts offset bytes into a's rows; the window has a's
    own strides and a's dimensions 1 to 3. op_params = [nb1, nb2, nb3, offset, inplace, a_is_zero]
    as 32-bit words, so strides and offset of 2^31 bytes or more are refused ("nb1 <= INT32_MAX" …,
    "offset <= INT32_MAX"). With a_is_zero the kernel ignores a's contents (a gradient that has
    received nothing yet). A node when not in place and a or b has a gradient.
*/
ggml_tensor* ggml_acc_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t nb1, std::size_t nb2,
                           std::size_t nb3, std::size_t offset, bool inplace, bool a_is_zero);
/** ggml_acc_impl with the same arguments. */
ggml_tensor* ggml_acc(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t nb1, std::size_t nb2,
                      std::size_t nb3, std::size_t offset, bool inplace, bool a_is_zero);

/**
    ADD_AND_TRIM: ne [output_len, a->ne[1..3]]; row r element i = the last output_len elements of
    a's and of b's row r, added. Checks equal ne[1..3], "output_len <= a->ne[0]",
    "output_len <= b->ne[0]". A node when a or b has a gradient.
*/
ggml_tensor* ggml_add_and_trim(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::int64_t output_len);

/** ADD_AND_TANH_BACK: (1 - y * y) * g for a tanh output y and the gradient g arriving at it; never a node. */
ggml_tensor* ggml_add_and_tanh_back(ggml_context* ctx, ggml_tensor* y, ggml_tensor* g);

/** MUL: a * b, b repeated by rows. Checks "ggml_can_repeat_rows(b, a)"; a node (not in place) needs
 * "ggml_are_same_shape(a, b)". */
ggml_tensor* ggml_mul_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_mul(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/** OUT_PROD: F32 of ne (a.ne0, b.ne0, b.ne2, b.ne3). Checks "ggml_can_out_prod(a, b)", "!ggml_is_transposed(a)". */
ggml_tensor* ggml_out_prod(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/** REPEAT: a tiled to b's shape. Checks "ggml_can_repeat(a, b)". */
ggml_tensor* ggml_repeat(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/** REPEAT_BACK: a's repetitions summed into b's shape; a itself when already b's shape without gradient. Checks
 * "ggml_can_repeat(b, a)". */
ggml_tensor* ggml_repeat_back(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/**
    ROPE of a at the I32 positions b. op_params: [0] 0, [1] n_dims, [2] mode, [3] n_ctx, [4..6]
    freq_base, freq_scale, xpos_base by bit pattern, [7] xpos_down (one byte). Checks
    "ggml_is_vector(b)", "b->type == GGML_TYPE_I32", "a->ne[2] == b->ne[0]". A node when a has a
    gradient, also in place.
*/
ggml_tensor* ggml_rope_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, int n_dims, int mode, int n_ctx,
                            float freq_base, float freq_scale, float xpos_base, bool xpos_down, bool inplace);

/** SCALE: a times the one-element b. Checks "ggml_is_scalar(b)", "ggml_is_padded_1d(a)"; a node when a or b has a
 * gradient, also in place. */
ggml_tensor* ggml_scale_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_scale(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/** SOFT_MAX_BACK of a (src[0]) and b (src[1]); a node when a or b has a gradient, also in place. */
ggml_tensor* ggml_soft_max_back_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_soft_max_back(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/** SQR: a squared. */
ggml_tensor* ggml_sqr(ggml_context* ctx, ggml_tensor* a);

/** SUB: a - b. Checks "ggml_are_same_shape(a, b)"; a node when not in place and a or b has a gradient. */
ggml_tensor* ggml_sub_impl(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, bool inplace);
ggml_tensor* ggml_sub(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/**
    Gradient accumulation: -b (UNARY NEG) when a is in zero_table (a gradient that is still all
    zeros), else a - b.
*/
ggml_tensor* ggml_sub_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table);

/** SUM: one element of a's type holding the sum of a. */
ggml_tensor* ggml_sum(ggml_context* ctx, ggml_tensor* a);

/** UNARY with op_params[0] = op: a new tensor of a's type and shape; a node when a has a gradient. */
ggml_tensor* ggml_unary_impl(ggml_context* ctx, ggml_tensor* a, ggml_unary_op op);
ggml_tensor* ggml_unary(ggml_context* ctx, ggml_tensor* a, ggml_unary_op op);

/** a.ne[1] = b.ne[1] and b's dimensions 2 and 3 multiples of a's. */
bool ggml_can_out_prod(const ggml_tensor* t0, const ggml_tensor* t1);

/**
    CONV_1D_SMALL_KERN: the dilated convolution of signal (IL, IC, B) with filter (OC, IC, K), plus
    an optional bias (1, OC, 1, 1) and an optional injected signal (>= L, OC, B, 1, its newest L
    samples added), then tanh when apply_tanh. Result (L, OC, B) of the signal's type, aligned to
    the end of the signal; output_len <= 0 asks for the full length OL = IL - d0 * (K - 1).
    Checks in order: "filter->ne[1] == signal->ne[1]", the bias's shape, "output_len <= OL", the
    injected signal's shape and type, "s0==1", "p0==0". A node when any operand has a gradient.
    op_params = [s0, p0, d0, apply_tanh, has_bias, has_inject_signal].
*/
ggml_tensor* ggml_conv_1d_small_kern(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* signal, ggml_tensor* bias,
                                     ggml_tensor* inject_signal, bool apply_tanh, int s0, int p0, int d0,
                                     int output_len);

/**
    CONV_1D_SMALL_KERN with a mixed injected signal: mixer (OC, 1, 1) times the newest L samples of
    condition (>= L, 1, B), as ggml_conv_1d_small_kern of mixer and condition (dilation 1, length L)
    would give it to inject_signal, without that product being written out: one pass less over an
    (L, OC, B) tensor. Bit for bit the result of the two nodes. Checks those of ggml_conv_1d_small_kern
    with no injected signal, then the mixer's and the condition's shapes and types. op_params[6] = 1,
    src[4] = condition, src[5] = mixer (src[3], the injected signal, stays empty).
*/
ggml_tensor* ggml_conv_1d_small_kern_mixed(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* signal,
                                           ggml_tensor* bias, ggml_tensor* mixer, ggml_tensor* condition,
                                           bool apply_tanh, int d0, int output_len);

/**
    CONV_1D_SMALL_KERN_BACK_INPUT: the gradient with respect to the signal, ((K - 1) * d0 + L, IC,
    B), plus the accumulator when one is given. Checks "filter->ne[0] == gradient->ne[1]",
    "s0==1", "p0==0", then the accumulator's shape. op_params = [s0, p0, d0, accumulate]; never a
    node.
*/
ggml_tensor* ggml_conv_1d_small_kern_back_input(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* gradient,
                                                ggml_tensor* accumulator, int s0, int p0, int d0);

/**
    CONV_1D_SMALL_KERN_BACK_INPUT (no accumulator) plus addend (<= the result's length, IC, B, 1) on
    the newest samples of every row, added once the products are summed: the bits of ACC of addend
    into the plain result at the rows' ends, or with zero_lead those of ADD of the plain result to
    ACC of addend into zeros (the samples before the window then get 0 added). Saves the passes of
    those nodes over the rows. Checks those of the plain builder, then the addend's shape and type.
    op_params = [1, 0, d0, 0, 1, zero_lead], src[3] = addend.
*/
ggml_tensor* ggml_conv_1d_small_kern_back_input_plus(ggml_context* ctx, ggml_tensor* filter, ggml_tensor* gradient,
                                                     ggml_tensor* addend, bool zero_lead, int d0);

/**
    A copy of the CONV_1D_SMALL_KERN_BACK_INPUT node back_input (no accumulator; an addend or none)
    whose result also goes through ADD_AND_TANH_BACK of y: each element times 1 - y * y, in the same
    node, the bits of the two. Checks that back_input is such a node and y has its shape and type.
    op_params[6] = 1, src[4] = y.
*/
ggml_tensor* ggml_conv_1d_small_kern_back_input_tanh_back(ggml_context* ctx, const ggml_tensor* back_input,
                                                          ggml_tensor* y);

/** CONV_1D_SMALL_KERN_BACK_FILTER: the filter's gradient (OC, IC, nk) from the forward signal and the output gradient.
 */
ggml_tensor* ggml_conv_1d_small_kern_back_filter(ggml_context* ctx, ggml_tensor* signal, ggml_tensor* gradient, int nk,
                                                 int d0);

/** CONV_1D_SMALL_KERN_BACK_BIAS: the bias's gradient (1, OC, 1, 1): each channel's gradient summed. */
ggml_tensor* ggml_conv_1d_small_kern_back_bias(ggml_context* ctx, ggml_tensor* gradient);

/** CONT: a's elements in logical order in a fresh tensor of a's shape, named "<a> (cont)". */
ggml_tensor* ggml_cont_impl(ggml_context* ctx, ggml_tensor* a, bool inplace);
ggml_tensor* ggml_cont(ggml_context* ctx, ggml_tensor* a);
/** CPY: a's elements converted into b (a view of b is the result). Checks the element counts. */
ggml_tensor* ggml_cpy(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b);

/**
    FLASH_ATTN_BACK: the gradients of FLASH_ATTN(q, k, v) for the output gradient d, packed in one
    F32 vector: q's at element 0, k's at ceil(|q| / 4) * 4, v's after ceil(|k| / 4) * 4 more (|x|
    the element count), each dense in its source's shape. With D = q->ne[0], N = q->ne[1], M =
    k->ne[1], checks "ggml_can_mul_mat(k, q)", "v->ne[0] == M", "v->ne[1] == D", "d->ne[0] == D",
    "d->ne[1] == N", "k->ne[3] == ne3", "v->ne[2] == kvne2", "v->ne[3] == ne3", "d->ne[2] == ne2",
    "d->ne[3] == ne3". op_params[0] = masked; never a node.
*/
ggml_tensor* ggml_flash_attn_back(ggml_context* ctx, ggml_tensor* q, ggml_tensor* k, ggml_tensor* v, ggml_tensor* d,
                                  bool masked);
