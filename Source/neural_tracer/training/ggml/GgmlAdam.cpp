/*
 * Appends Adam update steps to a graph and rewrites their hyper-parameters between computations.
 * Each step is a view of its parameter, so the update addresses the parameter's own memory.
 * ggml_graph_add_adam_steps is called once, after the gradients exist; ggml_graph_set_adam_params
 * then runs before each update with the current step number.
 */
#include "neural_tracer/training/ggml/GgmlAdam.h"

#include "neural_tracer/training/ggml/GgmlContext.h"

#include <cmath>
#include <cstring>

namespace
{
// The array order is the layout of op_params words 0 to 5 and must match what the step's kernel
// reads.
void setParams(ggml_tensor* node, float beta1, float beta2, float beta1h, float beta2h, float eps, float scale)
{
    const float values[] = { beta1, beta2, beta1h, beta2h, eps, scale };
    std::memcpy(node->op_params, values, sizeof(values));
}

ggml_tensor* newMoment(ggml_context* ctx, const ggml_tensor* p)
{
    ggml_tensor* const m = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, GGML_TYPE_F32, p->n_dims, p->ne));
    // Adam's bias corrections assume moments that start at zero; never leave them unset.
    if (m->data != nullptr)
        ggml_set_zero(m);
    return m;
}
} // namespace

void ggml_graph_add_adam_steps(ggml_context* ctx, ggml_cgraph* gb)
{
    // Fixed before the loop, because the loop appends to the same node list.
    const int n = gb->n_nodes;
    for (int i = 0; i < n; ++i)
    {
        ggml_tensor* const p = gb->nodes[i];
        if (!p->is_param)
            continue;

        ggml_tensor* const gradient = p->grad;
        ggml_tensor* const node = ggml_view_tensor(ctx, p);
        ggml_tensor* const m = newMoment(ctx, p);
        ggml_tensor* const v = newMoment(ctx, p);
        ggml_tensor* work = nullptr;
        if (p->type != GGML_TYPE_F32)
        {
            work = GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, GGML_TYPE_F32, p->n_dims, p->ne));
            // Either tensor may still lack memory in a no_alloc context; the copy is then left to
            // the graph allocator.
            if (work->data != nullptr && p->data != nullptr)
                for (int i0 = 0; i0 < p->ne[0]; ++i0)
                    for (int i1 = 0; i1 < p->ne[1]; ++i1)
                        for (int i2 = 0; i2 < p->ne[2]; ++i2)
                            for (int i3 = 0; i3 < p->ne[3]; ++i3)
                                ggml_set_f32_nd(work, i0, i1, i2, i3, ggml_get_f32_nd(p, i0, i1, i2, i3));
        }

        const float beta1 = 0.9f;
        const float beta2 = 0.999f;
        // Step 1 gives about 0.004 / 0.1 = 0.04 for beta1h and 1 / 0.001 = 1000 for beta2h.
        const float b1t = std::pow(beta1, 1.0f);
        const float b2t = std::pow(beta2, 1.0f);
        setParams(node, beta1, beta2, 0.004f / (1.0f - b1t), 1.0f / (1.0f - b2t), 1e-8f, 1.0f);

        node->src[1] = gradient;
        node->src[2] = m;
        node->src[4] = work;
        node->src[3] = v;
        node->op = GGML_OP_SPECIAL_ADAM_STEP;
        node->grad = nullptr;
        node->src[0] = p;

        GGML_ASSERT(gb->n_nodes < GGML_MAX_NODES);
        gb->nodes[gb->n_nodes] = node;
        gb->n_nodes++;
    }
}

void ggml_graph_set_adam_params(ggml_cgraph* gb, float decay, float lr, float beta1, float beta2, float eps, int t,
                                float gradient_scale)
{
    // t must be at least 1: at 0 both powers are 1 and the corrections below divide by zero.
    const float b1t = std::pow(beta1, static_cast<float>(t));
    const float b2t = std::pow(beta2, static_cast<float>(t));
    const float rate = decay * lr;
    const float beta1h = rate / (1.0f - b1t);
    const float beta2h = 1.0f / (1.0f - b2t);
    for (int i = 0; i < gb->n_nodes; ++i)
        if (gb->nodes[i]->op == GGML_OP_SPECIAL_ADAM_STEP)
            setParams(gb->nodes[i], beta1, beta2, beta1h, beta2h, eps, gradient_scale);
}
