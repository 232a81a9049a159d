#include "neural_tracer/training/ggml/GgmlCompute.h"

#include "neural_tracer/training/ggml/GgmlForward.h"
#include "neural_tracer/training/ggml/GgmlKernels.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

bool ggml_op_has_init(ggml_op op)
{
    switch (op)
    {
        case GGML_OP_ACC:
        case GGML_OP_MUL_MAT:
        case GGML_OP_OUT_PROD:
        case GGML_OP_SET:
        case GGML_OP_GET_ROWS_BACK:
        case GGML_OP_DIAG_MASK_INF:
        case GGML_OP_DIAG_MASK_ZERO:
        case GGML_OP_CONV_1D:
        case GGML_OP_CONV_1D_STAGE_0:
        case GGML_OP_CONV_1D_STAGE_1:
        case GGML_OP_CONV_TRANSPOSE_1D:
        case GGML_OP_CONV_2D:
        case GGML_OP_CONV_2D_STAGE_0:
        case GGML_OP_CONV_2D_STAGE_1:
        case GGML_OP_CONV_TRANSPOSE_2D:
        case GGML_OP_FLASH_ATTN_BACK:
        case GGML_OP_CROSS_ENTROPY_LOSS:
        case GGML_OP_ADD_REL_POS:
            return true;
        default:
            return false;
    }
}

bool ggml_op_has_finalize(ggml_op op)
{
    return op == GGML_OP_CROSS_ENTROPY_LOSS;
}

// Plan ------------------------------------------------------------------------------------------------

namespace
{
struct NodePlan
{
    int tasks = 1;
    std::size_t workBytes = 0;
};

std::int64_t roundUp4(std::int64_t n)
{
    return (n + 3) / 4 * 4;
}

bool isHalfOrSingle(ggml_type type)
{
    return type == GGML_TYPE_F32 || type == GGML_TYPE_F16;
}

std::size_t bytes(std::int64_t n)
{
    return static_cast<std::size_t>(n);
}

NodePlan planNode(const ggml_tensor* node, int n)
{
    const ggml_tensor* const src0 = node->src[0];
    const ggml_tensor* const src1 = node->src[1];
    NodePlan plan;

    switch (node->op)
    {
        case GGML_OP_DUP:
        case GGML_OP_CPY:
            plan.tasks = n;
            if (ggml_is_quantized(node->type))
                plan.workBytes = bytes(4 * node->ne[0] * n);
            break;
        case GGML_OP_ADD:
        case GGML_OP_ADD_AND_TRIM:
        case GGML_OP_ADD1:
        case GGML_OP_OUT_PROD:
            plan.tasks = n;
            if (ggml_is_quantized(src0->type))
                plan.workBytes = bytes(4 * src0->ne[0] * n);
            break;
        case GGML_OP_ACC:
            plan.tasks = n;
            if (ggml_is_quantized(src0->type))
                plan.workBytes = bytes(4 * src1->ne[0] * n);
            break;
        case GGML_OP_CONCAT:
        case GGML_OP_MUL_MAT:
        {
            const bool blas = ggml_compute_forward_mul_mat_use_blas(src0, src1, node);
            plan.tasks = blas ? 1 : n;
            if (blas)
            {
                if (src0->type != GGML_TYPE_F32)
                    plan.workBytes = bytes(4 * src0->ne[0] * src0->ne[1]);
            }
            else
            {
                const ggml_type t = ggml_get_type_traits(src0->type).vec_dot_type;
                if (src1->type != t)
                    plan.workBytes = ggml_type_size(t) * bytes(ggml_nelements(src1)) / bytes(ggml_blck_size(t));
            }
            break;
        }
        case GGML_OP_CONV_1D:
        case GGML_OP_CONV_TRANSPOSE_1D:
        {
            plan.tasks = n;
            GGML_ASSERT(node->src[0]->ne[3] == 1);
            GGML_ASSERT(node->src[1]->ne[2] == 1);
            GGML_ASSERT(node->src[1]->ne[3] == 1);
            std::size_t elementBytes = 0;
            if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
                elementBytes = 2;
            else if (src0->type == GGML_TYPE_F32 && src1->type == GGML_TYPE_F32)
                elementBytes = 4;
            else
                GGML_ASSERT(false);
            const std::int64_t elements = node->op == GGML_OP_CONV_1D
                                              ? src0->ne[0] * src0->ne[1] * node->ne[0] * node->ne[1]
                                              : src0->ne[0] * src0->ne[1] * src0->ne[2] + src1->ne[0] * src1->ne[1];
            plan.workBytes = elementBytes * bytes(elements);
            break;
        }
        case GGML_OP_CONV_2D:
            plan.tasks = n;
            // Only the half-precision kernel has a sized work buffer: any other pairing stops here
            // rather than in a kernel with a buffer too small.
            if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
                plan.workBytes =
                    bytes(2 * src0->ne[0] * src0->ne[1] * src0->ne[2] * node->ne[0] * node->ne[1] * node->ne[3]);
            else
                GGML_ASSERT(false);
            break;
        case GGML_OP_CONV_TRANSPOSE_2D:
            plan.tasks = n;
            if (src0->type == GGML_TYPE_F16 && src1->type == GGML_TYPE_F32)
                plan.workBytes = bytes(2 * (src0->ne[0] * src0->ne[1] * src0->ne[2] * src0->ne[3] +
                                            src1->ne[0] * src1->ne[1] * src1->ne[2]));
            else
                GGML_ASSERT(false);
            break;
        case GGML_OP_FLASH_ATTN:
            plan.tasks = n;
            if (isHalfOrSingle(src1->type))
                plan.workBytes = bytes(8 * n * roundUp4(src1->ne[1]));
            break;
        case GGML_OP_FLASH_FF:
            plan.tasks = n;
            if (isHalfOrSingle(src1->type))
                plan.workBytes = bytes(8 * n * src1->ne[1]);
            break;
        case GGML_OP_FLASH_ATTN_BACK:
            plan.tasks = n;
            if (isHalfOrSingle(src1->type))
                plan.workBytes = bytes(16 * n * std::max(src0->ne[0], roundUp4(src1->ne[1])));
            break;
        case GGML_OP_CROSS_ENTROPY_LOSS:
            plan.tasks = n;
            plan.workBytes = ggml_type_size(node->type) * bytes(n * (src0->ne[0] + 1));
            break;
        case GGML_OP_UNARY:
            switch (ggml_get_unary_op(node))
            {
                case GGML_UNARY_OP_TANH:
                case GGML_UNARY_OP_GELU:
                case GGML_UNARY_OP_GELU_QUICK:
                case GGML_UNARY_OP_SILU:
                    plan.tasks = n;
                    break;
                default:
                    plan.tasks = 1;
                    break;
            }
            break;
        case GGML_OP_MAP_CUSTOM1:
        case GGML_OP_MAP_CUSTOM2:
        case GGML_OP_MAP_CUSTOM3:
        {
            const int requested = node->op_params[2];
            plan.tasks = requested == -1 ? n : std::min(requested, n);
            break;
        }
        case GGML_OP_MUL:
        case GGML_OP_SILU_BACK:
        case GGML_OP_NORM:
        case GGML_OP_RMS_NORM:
        case GGML_OP_RMS_NORM_BACK:
        case GGML_OP_GROUP_NORM:
        case GGML_OP_DIAG_MASK_INF:
        case GGML_OP_DIAG_MASK_ZERO:
        case GGML_OP_SOFT_MAX:
        case GGML_OP_SOFT_MAX_BACK:
        case GGML_OP_ROPE:
        case GGML_OP_ROPE_BACK:
        case GGML_OP_CONV_1D_STAGE_0:
        case GGML_OP_CONV_1D_STAGE_1:
        case GGML_OP_CONV_1D_SMALL_KERN:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
        case GGML_OP_CONV_2D_STAGE_0:
        case GGML_OP_CONV_2D_STAGE_1:
        case GGML_OP_ADD_AND_TANH:
        case GGML_OP_ADD_AND_TANH_BACK:
        case GGML_OP_UPSCALE:
        case GGML_OP_ADD_REL_POS:
        case GGML_OP_CROSS_ENTROPY_LOSS_BACK:
            plan.tasks = n;
            break;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            // A partial filter per piece of the sum over items and time.
            plan.tasks = n;
            plan.workBytes = ggml_conv_1d_small_kern_back_filter_work_size(node);
            break;
        case GGML_OP_COUNT:
            GGML_ASSERT(false);
        default:
            // Every other operation number below the count runs as one task with no work.
            if (node->op < 0 || node->op > GGML_OP_COUNT)
                GGML_ASSERT(false);
            plan.tasks = 1;
            break;
    }
    return plan;
}
} // namespace

// Chains --------------------------------------------------------------------------------------------------
//
// A run of nodes that each compute batch item n of their result from item n of their operands alone
// is computed in one round, item by item: a task claims an item and computes it through every node
// of the run, while the item's rows are still in its core's caches, and no task waits between the
// nodes. Each piece is computed as in a round of its own, so the bits stay the same.

namespace
{
bool computesNothing(const ggml_tensor* node)
{
    switch (node->op)
    {
        case GGML_OP_NONE:
        case GGML_OP_RESHAPE:
        case GGML_OP_VIEW:
        case GGML_OP_PERMUTE:
        case GGML_OP_TRANSPOSE:
            return true;
        default:
            return false;
    }
}

// The batch items of a node whose kernel computes item by item (ggml_compute_params::items), 0 for
// any other: its pieces are laid out item by item and item n reads only plane n of the operands that
// readsByItem() names. The gradients of a filter and of a bias sum over the items: each item leaves
// its part in the node's own work, combined in the FINALIZE phase after every item.
std::int64_t itemsOf(const ggml_tensor* node)
{
    const ggml_tensor* const src0 = node->src[0];
    const ggml_tensor* const src1 = node->src[1];
    // A node without its operands is left to its kernel's checks.
    const bool binary = node->op == GGML_OP_ADD || node->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER;
    if (node->type != GGML_TYPE_F32 || src0 == nullptr || (binary && src1 == nullptr))
        return 0;
    const auto planes = [](const ggml_tensor* t) { return t->ne[3] == 1 && t->ne[2] > 1 ? t->ne[2] : 0; };
    switch (node->op)
    {
        case GGML_OP_CONV_1D_SMALL_KERN:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
        case GGML_OP_ADD_AND_TRIM:
        case GGML_OP_ADD_AND_TANH_BACK:
            return planes(node);
        case GGML_OP_ADD:
            // Only the row path: the same shapes, F32 rows of packed floats.
            return src1->type == GGML_TYPE_F32 && ggml_are_same_shape(src0, node) && ggml_are_same_shape(src1, node) &&
                           src0->nb[0] == sizeof(float) && src1->nb[0] == sizeof(float) && node->nb[0] == sizeof(float)
                       ? planes(node)
                       : 0;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            return planes(src0) == planes(src1) ? planes(src1) : 0;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            return planes(src0);
        default:
            return 0;
    }
}

// Whether item n of node reads only plane n of its operand src[k]. It is the operation that decides, not
// the operand's shape: a convolution's filter (OC, IC, K) has K planes, which may be as many as the batch
// has items, yet every item reads the whole filter, as it reads the bias and the condition's mixer.
bool readsByItem(const ggml_tensor* node, int k)
{
    switch (node->op)
    {
        case GGML_OP_CONV_1D_SMALL_KERN:
            // filter, signal, bias, injected signal, condition, mixer
            return k == 1 || k == 3 || k == 4;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
            // filter, gradient, accumulator, addend, tanh output
            return k >= 1 && k <= 4;
        case GGML_OP_ADD:
        case GGML_OP_ADD_AND_TRIM:
        case GGML_OP_ADD_AND_TANH_BACK:
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            return k <= 1;
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            return k == 0;
        default:
            return false;
    }
}

// Bytes of work of its own that a node needs in a chain (its items' parts), 0 when it needs none.
std::size_t chainWorkBytes(const ggml_tensor* node)
{
    switch (node->op)
    {
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            return ggml_conv_1d_small_kern_back_filter_work_size(node);
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            return ggml_conv_1d_small_kern_back_bias_work_size(node);
        default:
            return 0;
    }
}

struct ByteRange
{
    std::uintptr_t first = 0;
    std::uintptr_t last = 0;

    explicit ByteRange(const ggml_tensor* t)
        : first(reinterpret_cast<std::uintptr_t>(t->data))
        , last(first + ggml_nbytes(t))
    {
    }

    [[nodiscard]] bool overlaps(const ByteRange& other) const { return first < other.last && other.first < last; }
};

// Whether node may join the chain of the earlier nodes: what it reads from the chain are whole
// results of chain nodes that compute item by item, read by item (each item produced before by the
// same task; a sum over the items is only written after the round), and it writes no
// memory that a chain node reads or writes. The graph allocator may have placed a result in memory
// freed by an earlier node of the chain, which item by item would still be read.
bool mayJoin(const ggml_cgraph* graph, int first, int candidate)
{
    const ggml_tensor* const node = graph->nodes[candidate];
    const ByteRange written(node);
    for (const ggml_tensor* src : node->src)
        if (src != nullptr && ByteRange(src).overlaps(written))
            return false;
    for (int i = first; i < candidate; ++i)
    {
        const ggml_tensor* const earlier = graph->nodes[i];
        if (computesNothing(earlier))
            continue;
        const ByteRange produced(earlier);
        if (produced.overlaps(written))
            return false;
        for (const ggml_tensor* src : earlier->src)
            if (src != nullptr && ByteRange(src).overlaps(written))
                return false;
        for (int k = 0; k < GGML_MAX_SRC; ++k)
        {
            const ggml_tensor* const src = node->src[k];
            if (src != nullptr && ByteRange(src).overlaps(produced) &&
                (src != earlier || chainWorkBytes(earlier) > 0 || !readsByItem(node, k)))
                return false;
        }
    }
    return true;
}

std::size_t roundToCacheLine(std::size_t bytes)
{
    return (bytes + GGML_CACHE_LINE_SIZE - 1) / GGML_CACHE_LINE_SIZE * GGML_CACHE_LINE_SIZE;
}

struct Chains
{
    // For every node, the last node of the chain that starts there (the node itself when none does).
    std::vector<int> end;
    // For every chain node with work of its own, where its work starts in the work buffer.
    std::vector<std::size_t> workOffset;
    // The most work any chain needs.
    std::size_t workBytes = 0;
};

// The chains of the graph on the plan's threads (none on one), each needing at most workLimit bytes.
Chains planChains(const ggml_cgraph* graph, const ggml_cplan* cplan, std::size_t workLimit)
{
    const auto n = static_cast<std::size_t>(graph->n_nodes);
    Chains chains { std::vector<int>(n), std::vector<std::size_t>(n, 0), 0 };
    for (int i = 0; i < graph->n_nodes; ++i)
        chains.end[static_cast<std::size_t>(i)] = i;
    if (cplan->n_threads < 2)
        return chains;
    for (int first = 0; first < graph->n_nodes; ++first)
    {
        const std::int64_t items = itemsOf(graph->nodes[first]);
        if (items == 0 || cplan->n_tasks[first] < 2)
            continue;
        std::size_t work = roundToCacheLine(chainWorkBytes(graph->nodes[first]));
        if (work > workLimit)
            continue;
        int last = first;
        for (int j = first + 1; j < graph->n_nodes; ++j)
        {
            const ggml_tensor* const node = graph->nodes[j];
            if (computesNothing(node))
                continue;
            if (itemsOf(node) != items || cplan->n_tasks[j] != cplan->n_tasks[first])
                break;
            const std::size_t own = roundToCacheLine(chainWorkBytes(node));
            if (work + own > workLimit || !mayJoin(graph, first, j))
                break;
            chains.workOffset[static_cast<std::size_t>(j)] = work;
            work += own;
            last = j;
        }
        chains.end[static_cast<std::size_t>(first)] = last;
        if (last > first)
            chains.workBytes = std::max(chains.workBytes, work);
        first = last;
    }
    return chains;
}
} // namespace

bool ggml_compute_forward_mul_mat_use_blas(const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    return ggml_is_contiguous(src0) && ggml_is_contiguous(src1) && dst->ne[0] >= 32 && dst->ne[1] >= 32 &&
           src1->ne[0] >= 32;
}

ggml_cplan ggml_graph_plan(const ggml_cgraph* graph, int n_threads)
{
    if (n_threads <= 0)
        n_threads = GGML_DEFAULT_N_THREADS;

    ggml_cplan cplan;
    std::memset(&cplan, 0, sizeof(cplan));
    cplan.n_threads = n_threads;

    std::size_t workSize = 0;
    for (int i = 0; i < graph->n_nodes; ++i)
    {
        const NodePlan node = planNode(graph->nodes[i], n_threads);
        cplan.n_tasks[i] = node.tasks;
        workSize = std::max(workSize, node.workBytes);
    }
    workSize = std::max(workSize, planChains(graph, &cplan, SIZE_MAX).workBytes);
    if (workSize > 0)
        workSize += GGML_CACHE_LINE_SIZE * static_cast<std::size_t>(n_threads - 1);

    cplan.work_size = workSize;
    return cplan;
}

// Computation -------------------------------------------------------------------------------------------

namespace
{
struct ComputeState
{
    ggml_cgraph* graph = nullptr;
    ggml_cplan* cplan = nullptr;
    Chains chains;
    int n_threads = 0;
    std::atomic<int> n_active { 0 };
    std::atomic<int> node_n { -1 };
    // Workers wait for this before their first round, so that a failed thread start can still
    // shrink the round before anyone counts on the missing thread.
    std::atomic<bool> started { false };
    // Set by the first failure or abort; the coordinator of the next round ends the graph.
    std::atomic<bool> stop { false };
    std::atomic<bool> aborted { false };
    std::atomic<bool> failureClaimed { false };
    // The pieces of the current node that its tasks have claimed; reset before each round.
    alignas(64) std::atomic<std::int64_t> pieces { 0 };
};

void copyFailure(ggml_cplan* cplan, const char* text)
{
    std::snprintf(cplan->failure, sizeof(cplan->failure), "%s", text);
}

// Records the first failure of the computation. Later ones are dropped: the first is the cause.
void recordFailure(ComputeState& state, const char* text)
{
    bool expected = false;
    if (state.failureClaimed.compare_exchange_strong(expected, true))
        copyFailure(state.cplan, text);
    state.stop.store(true);
}

// Runs one phase; a failed check (or any other exception) is recorded rather than thrown, so that
// no exception leaves a worker thread and the caller always gets a status.
bool runKernel(ComputeState& state, const ggml_compute_params& params, ggml_tensor* node)
{
    try
    {
        ggml_compute_forward(&params, node);
        return true;
    }
    catch (const ggml_error& error)
    {
        recordFailure(state, error.condition().c_str());
    }
    catch (const std::exception& error)
    {
        recordFailure(state, error.what());
    }
    return false;
}

bool runPhase(ComputeState& state, ggml_task_type type, int ith, int nth, ggml_tensor* node)
{
    const ggml_compute_params params { type, ith, nth, state.cplan->work_size, state.cplan->work_data, &state.pieces };
    return runKernel(state, params, node);
}

// The phase of one item of a chain node, with the node's own work.
bool runItem(ComputeState& state, ggml_task_type type, int node, std::int64_t items, std::int64_t item)
{
    ggml_tensor* const tensor = state.graph->nodes[node];
    const std::size_t work = chainWorkBytes(tensor);
    std::uint8_t* const data =
        work > 0 ? state.cplan->work_data + state.chains.workOffset[static_cast<std::size_t>(node)] : nullptr;
    const ggml_compute_params params { type, 0, 1, work, data, nullptr, items, item };
    return runKernel(state, params, tensor);
}

// The task's share of a chain: the items it claims from the round's counter, each through every node.
void runChain(ComputeState& state, int first, int last)
{
    const std::int64_t items = itemsOf(state.graph->nodes[first]);
    for (std::int64_t item = state.pieces.fetch_add(1); item < items && !state.stop.load();
         item = state.pieces.fetch_add(1))
        for (int i = first; i <= last; ++i)
            if (!computesNothing(state.graph->nodes[i]) && !runItem(state, GGML_TASK_COMPUTE, i, items, item))
                return;
}

// After every item of a chain: the sums over the items.
void finishChain(ComputeState& state, int first, int last)
{
    const std::int64_t items = itemsOf(state.graph->nodes[first]);
    for (int i = first; i <= last && !state.stop.load(); ++i)
        if (chainWorkBytes(state.graph->nodes[i]) > 0)
            runItem(state, GGML_TASK_FINALIZE, i, items, 0);
}

bool askAbort(ComputeState& state)
{
    const ggml_cplan* const cplan = state.cplan;
    if (cplan->abort_callback != nullptr && cplan->abort_callback(cplan->abort_callback_data))
    {
        state.aborted.store(true);
        state.stop.store(true);
        return true;
    }
    return false;
}

void computeThread(ComputeState& state, int ith)
{
    while (!state.started.load())
        std::this_thread::yield();

    ggml_cgraph* const graph = state.graph;
    const ggml_cplan* const cplan = state.cplan;
    const int n_nodes = graph->n_nodes;
    int node_n = -1;

    while (true)
    {
        if (!state.stop.load())
            askAbort(state);

        if (state.n_active.fetch_sub(1) == 1)
        {
            // Last of the round: finish the node, then run single-task nodes until one with several tasks.
            if (node_n != -1 && !state.stop.load())
            {
                ggml_tensor* const node = graph->nodes[node_n];
                const int last = state.chains.end[static_cast<std::size_t>(node_n)];
                if (last > node_n)
                    finishChain(state, node_n, last);
                else if (ggml_op_has_finalize(node->op))
                    runPhase(state, GGML_TASK_FINALIZE, 0, cplan->n_tasks[node_n], node);
                for (int i = node_n; i <= last; ++i)
                    ++graph->nodes[i]->perf_runs;
                node_n = last;
            }

            while (!state.stop.load())
            {
                ++node_n;
                if (node_n >= n_nodes)
                    break;
                ggml_tensor* const node = graph->nodes[node_n];
                const int n_tasks = cplan->n_tasks[node_n];
                if (ggml_op_has_init(node->op) && !runPhase(state, GGML_TASK_INIT, 0, n_tasks, node))
                    break;
                if (n_tasks != 1)
                    break;
                if (!runPhase(state, GGML_TASK_COMPUTE, 0, 1, node))
                    break;
                if (ggml_op_has_finalize(node->op) && !runPhase(state, GGML_TASK_FINALIZE, 0, 1, node))
                    break;
                ++node->perf_runs;
                askAbort(state);
            }
            if (state.stop.load())
                node_n = n_nodes;

            state.pieces.store(0);
            state.n_active.store(state.n_threads);
            state.node_n.store(node_n);
        }
        else
        {
            // Spin, giving up the time slice between reads, until the coordinator publishes.
            while (true)
            {
                int expected = 0;
                state.n_active.compare_exchange_strong(expected, 0); // a full fence with the load
                const int published = state.node_n.load();
                if (published != node_n)
                {
                    node_n = published;
                    break;
                }
                std::this_thread::yield();
            }
        }

        if (node_n >= n_nodes)
            return;

        const int chainEnd = state.chains.end[static_cast<std::size_t>(node_n)];
        const int n_tasks = cplan->n_tasks[node_n];
        if (chainEnd > node_n)
            runChain(state, node_n, chainEnd);
        else if (ith < n_tasks)
            runPhase(state, GGML_TASK_COMPUTE, ith, n_tasks, graph->nodes[node_n]);
    }
}

// The checks of the plan itself; a failure is reported like a kernel's.
bool checkPlan(const ggml_cgraph* graph, const ggml_cplan* cplan)
{
    GGML_ASSERT(cplan->n_threads > 0);
    if (cplan->work_size > 0)
        GGML_ASSERT(cplan->work_data);
    for (int i = 0; i < graph->n_nodes; ++i)
        if (graph->nodes[i]->op != GGML_OP_NONE)
            GGML_ASSERT(cplan->n_tasks[i] > 0);
    return true;
}
} // namespace

ggml_status ggml_graph_compute(ggml_cgraph* graph, ggml_cplan* cplan)
{
    if (cplan == nullptr)
    {
        // There is no plan to carry the text: the failure handler's report is all the caller gets.
        try
        {
            GGML_ASSERT(cplan);
        }
        catch (const ggml_error&)
        {
            return GGML_EXIT_FAILED;
        }
    }
    cplan->failure[0] = '\0';
    try
    {
        checkPlan(graph, cplan);
    }
    catch (const ggml_error& error)
    {
        copyFailure(cplan, error.condition().c_str());
        return GGML_EXIT_FAILED;
    }

    ComputeState state;
    state.graph = graph;
    state.cplan = cplan;
    state.n_threads = cplan->n_threads;
    state.chains = planChains(graph, cplan, cplan->work_size);

    std::vector<std::thread> workers;
    int started = 1;
    try
    {
        workers.reserve(static_cast<std::size_t>(cplan->n_threads - 1));
        for (int j = 1; j < cplan->n_threads; ++j)
        {
            workers.emplace_back(computeThread, std::ref(state), j);
            ++started;
        }
    }
    catch (const std::exception&)
    {
        // The round counts only the threads that exist; the first coordinator then ends the graph.
        recordFailure(state, "rc == 0");
        state.n_threads = started;
    }
    state.n_active.store(state.n_threads);
    state.node_n.store(-1);
    state.started.store(true);

    computeThread(state, 0);

    for (std::thread& worker : workers)
        worker.join();

    ++graph->perf_runs;
    if (state.failureClaimed.load())
        return GGML_EXIT_FAILED;
    return state.aborted.load() ? GGML_EXIT_ABORTED : GGML_EXIT_SUCCESS;
}
