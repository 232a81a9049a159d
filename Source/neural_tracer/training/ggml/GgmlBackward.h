#pragma once

#include "neural_tracer/training/ggml/GgmlGraph.h"

/**
    Automatic differentiation: gradient expressions built as graph nodes (nothing is computed).

    @code
    ggml_build_forward_impl(gf, loss);      // gf and gb zero-filled before
    std::memcpy(gb, gf, sizeof(ggml_cgraph));
    ggml_build_backward_expand(ctx, gf, gb, false);
    ggml_graph_add_adam_steps(ctx, gb);
    @endcode

    The zero table is the set of gradient tensors that have received no contribution yet: their
    contents are treated as zero and never read. All functions run on the context's thread.
*/

/** b when a is in the zero table, else a + b. */
ggml_tensor* ggml_add_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table);

/** ACC of b into a at offset; a_is_zero when a is in the zero table. */
ggml_tensor* ggml_acc_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t nb1, std::size_t nb2,
                             std::size_t nb3, std::size_t offset, ggml_tensor* const* zero_table);

/** REPEAT of the one-element b to a's shape when a is in the zero table, else ADD1. */
ggml_tensor* ggml_add1_or_set(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table);

/**
    Applies the backward rule of one node: adds to the gradient of each source that has one the
    contribution of tensor's gradient. An operation without a rule fails the check "false"; a
    contribution of the wrong shape fails "ggml_are_same_shape(tensor->src[i], tensor->src[i]->grad)".
*/
void ggml_compute_backward(ggml_context* ctx, ggml_tensor* tensor, ggml_tensor* const* zero_table);

/**
    Builds the gradients of every parameter of gf (nodes last to first) and appends them to gb.
    With keep, gf's nodes first get fresh gradient tensors so that gf's grads list stays valid.
    Checks "gf->n_nodes > 0"; the zero table's heap allocation is checked ("zero_table != NULL").
    fuse_input_gradients lets a convolution's input gradient take the contribution it joins as its
    addend (ggml_conv_1d_small_kern_back_input_plus) where that gives the same bits: only for a
    backend with that kernel (the CPU's).
*/
void ggml_build_backward_expand(ggml_context* ctx, ggml_cgraph* gf, ggml_cgraph* gb, bool keep,
                                bool fuse_input_gradients = false);

/** The heap function the zero table comes from, calloc's contract. */
using ggml_zero_table_calloc_t = void* (*)(std::size_t count, std::size_t size);

/**
    Replaces the zero table's heap function (nullptr restores std::calloc) and returns the
    previous one; tests use it to show that an exhausted heap fails a check. @anyThread
*/
ggml_zero_table_calloc_t ggml_set_zero_table_calloc(ggml_zero_table_calloc_t function) noexcept;
