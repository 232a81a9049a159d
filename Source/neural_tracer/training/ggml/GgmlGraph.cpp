#include "neural_tracer/training/ggml/GgmlGraph.h"

#include <cstdint>

namespace
{
std::size_t homeSlot(const ggml_tensor* p)
{
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(p) % GGML_GRAPH_HASHTABLE_SIZE);
}

// The slot holding p, or the empty slot where it would go; GGML_GRAPH_HASHTABLE_SIZE when the
// table is full without p.
std::size_t findSlot(ggml_tensor* const* hash_table, const ggml_tensor* p)
{
    const std::size_t home = homeSlot(p);
    std::size_t i = home;
    while (hash_table[i] != nullptr && hash_table[i] != p)
    {
        i = (i + 1) % GGML_GRAPH_HASHTABLE_SIZE;
        if (i == home)
            return GGML_GRAPH_HASHTABLE_SIZE;
    }
    return i;
}
} // namespace

bool ggml_hash_insert(ggml_tensor** hash_table, ggml_tensor* p)
{
    const std::size_t i = findSlot(hash_table, p);
    GGML_ASSERT(i < GGML_GRAPH_HASHTABLE_SIZE);
    if (hash_table[i] == p)
        return true;
    hash_table[i] = p;
    return false;
}

bool ggml_hash_contains(ggml_tensor* const* hash_table, const ggml_tensor* p)
{
    const std::size_t i = findSlot(hash_table, p);
    return i < GGML_GRAPH_HASHTABLE_SIZE && hash_table[i] == p;
}

void ggml_visit_parents(ggml_cgraph* cgraph, ggml_tensor* node)
{
    if (ggml_hash_insert(cgraph->visited_hash_table, node))
        return;

    for (int i = 0; i < GGML_MAX_SRC; ++i)
    {
        const int k = cgraph->order == GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT ? i : GGML_MAX_SRC - 1 - i;
        if (node->src[k] != nullptr)
            ggml_visit_parents(cgraph, node->src[k]);
    }

    if (node->op == GGML_OP_NONE && node->grad == nullptr)
    {
        GGML_ASSERT(cgraph->n_leafs < GGML_MAX_NODES);
        if (node->name[0] == '\0')
            ggml_format_name(node, "leaf_%d", cgraph->n_leafs);
        cgraph->leafs[cgraph->n_leafs] = node;
        cgraph->n_leafs++;
    }
    else
    {
        GGML_ASSERT(cgraph->n_nodes < GGML_MAX_NODES);
        if (node->name[0] == '\0')
            ggml_format_name(node, "node_%d", cgraph->n_nodes);
        cgraph->nodes[cgraph->n_nodes] = node;
        cgraph->grads[cgraph->n_nodes] = node->grad;
        cgraph->n_nodes++;
    }
}

void ggml_build_forward_impl(ggml_cgraph* cgraph, ggml_tensor* tensor)
{
    cgraph->n_nodes = 0;
    cgraph->n_leafs = 0;
    ggml_visit_parents(cgraph, tensor);
    if (cgraph->n_nodes > 0)
        GGML_ASSERT(cgraph->nodes[cgraph->n_nodes - 1] == tensor);
}
