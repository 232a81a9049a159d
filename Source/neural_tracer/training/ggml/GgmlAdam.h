#pragma once

#include "neural_tracer/training/ggml/GgmlGraph.h"

/**
    The optimiser as graph nodes: one SPECIAL_ADAM_STEP per trainable parameter, appended after
    the gradient nodes so that one computation runs forward, backward and update.

    A step node is a view of its parameter p with src[0] p, src[1] p's gradient, src[2] and
    src[3] the first and second moments (F32, p's shape), src[4] an F32 working copy for a
    non-F32 p. op_params words 0 to 5 hold beta1, beta2, beta1h = lr * decay / (1 - beta1^t),
    beta2h = 1 / (1 - beta2^t), eps and gradient_scale as float bit patterns.
*/

/**
    Appends one step node for every parameter among gb's nodes (those present at entry, in node
    order), with the values of step 1 (lr 0.004, beta1 0.9, beta2 0.999, eps 1e-8, scale 1).
    Moments created with data are zero (and the working copy holds p when p has data); in a
    no_alloc context the graph allocator fills them when it places them. The nodes are not
    entered in gb's visited set. Checks "cgraph->n_nodes < GGML_MAX_NODES".
*/
void ggml_graph_add_adam_steps(ggml_context* ctx, ggml_cgraph* gb);

/**
    Writes the hyper-parameters of step t (1 for the first update) into every step node of gb;
    other nodes are untouched. beta1h is (decay * lr) / (1 - beta1^t), beta2h 1 / (1 - beta2^t),
    both in single precision with powf.
*/
void ggml_graph_set_adam_params(ggml_cgraph* gb, float decay, float lr, float beta1, float beta2, float eps, int t,
                                float gradient_scale);
