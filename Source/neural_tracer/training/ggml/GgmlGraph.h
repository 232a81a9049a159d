#pragma once

#include "neural_tracer/training/ggml/GgmlTensor.h"

/**
    Computation graphs: the operations that lead to a tensor, in dependency order.

    A graph record lives in caller memory, is made by zero-filling it (order 0, empty visited
    set) and holds no pointer into itself, so it may be copied byte for byte. It is about 360 KB:
    keep it on the heap, not on a thread's stack. Graph building runs on one thread and allocates
    nothing.
*/

inline constexpr int GGML_MAX_NODES = 4095;
inline constexpr int GGML_GRAPH_HASHTABLE_SIZE = 32771;

/** The source order of the visit. */
enum ggml_cgraph_eval_order : std::int32_t
{
    GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT = 0,
    GGML_CGRAPH_EVAL_ORDER_RIGHT_TO_LEFT = 1,
};

struct ggml_cgraph
{
    int n_nodes;
    int n_leafs;
    ggml_tensor* nodes[GGML_MAX_NODES]; // operations (and parameters) in execution order
    ggml_tensor* grads[GGML_MAX_NODES]; // each node's gradient at the time it was added
    ggml_tensor* leafs[GGML_MAX_NODES]; // inputs and constants in the order found
    ggml_tensor* visited_hash_table[GGML_GRAPH_HASHTABLE_SIZE];
    ggml_cgraph_eval_order order;
    int perf_runs;
    std::int64_t perf_cycles;
    std::int64_t perf_time_us;
};

/**
    Open-addressing set of tensor addresses (home slot: the address modulo 32771, then the next
    slots, wrapping). Inserts p unless present; returns whether it was present. Checks
    "i < GGML_GRAPH_HASHTABLE_SIZE" when the table is full.
*/
bool ggml_hash_insert(ggml_tensor** hash_table, ggml_tensor* p);

/** Whether p is in the set; stops at an empty slot or after a full round. */
bool ggml_hash_contains(ggml_tensor* const* hash_table, const ggml_tensor* p);

/**
    Adds node and every tensor it depends on that the graph has not seen, sources first (slots
    0..5, or 5..0 for the right-to-left order). A tensor with op NONE and no gradient becomes a
    leaf (named "leaf_%d" when unnamed), anything else a node (named "node_%d" when unnamed, its
    gradient recorded in grads). Checks "cgraph->n_nodes < GGML_MAX_NODES" and
    "cgraph->n_leafs < GGML_MAX_NODES".
*/
void ggml_visit_parents(ggml_cgraph* cgraph, ggml_tensor* node);

/**
    Restarts the node and leaf lists and visits tensor, which ends up the last node when it is
    one (checks "cgraph->nodes[cgraph->n_nodes - 1] == tensor").
*/
void ggml_build_forward_impl(ggml_cgraph* cgraph, ggml_tensor* tensor);
