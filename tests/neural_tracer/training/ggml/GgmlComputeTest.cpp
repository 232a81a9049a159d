/*
 * Checks how a graph is planned and then computed: the thread count, the tasks given to each node,
 * the work buffer size, and the status and failure text a run leaves behind. Nodes are either
 * built by hand with handNode and listed by graphOf, which reaches shapes and operation numbers
 * the normal builders are not asked for, or collected by makeGraph from result tensors. A plan is
 * made for a graph, sometimes edited field by field, and then passed to ggml_graph_compute.
 * CallLog carries what the custom task function saw back to the test, and also drives the abort
 * callback.
 */
#include "neural_tracer/training/ggml/GgmlCompute.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace
{
using namespace Ferrox::test;

// A node made by hand: op and sources on a fresh tensor of the given shape.
ggml_tensor* handNode(ggml_context* ctx, ggml_op op, ggml_tensor* src0, ggml_tensor* src1 = nullptr,
                      ggml_type type = GGML_TYPE_F32, std::int64_t ne0 = 4, std::int64_t ne1 = 1)
{
    // The result shape is whatever the caller asks for and is not derived from the sources, so a
    // planning test can use shapes that would make no sense to compute.
    ggml_tensor* const t = ggml_new_tensor_2d(ctx, type, ne0, ne1);
    t->op = op;
    t->src[0] = src0;
    t->src[1] = src1;
    return t;
}

// Takes the nodes exactly in the order given and does not walk their sources. A node that reads
// another one must therefore be listed after it.
std::unique_ptr<ggml_cgraph> graphOf(std::initializer_list<ggml_tensor*> nodes)
{
    auto graph = makeGraph();
    for (ggml_tensor* node : nodes)
        graph->nodes[graph->n_nodes++] = node;
    return graph;
}

TEST(GgmlComputeTest, PlanDefaultsToFourThreads)
{
    auto graph = makeGraph();
    // Zero and negative requests both fall back to the default, while a positive one such as 3 is
    // kept as it is.
    EXPECT_EQ(ggml_graph_plan(graph.get(), 0).n_threads, GGML_DEFAULT_N_THREADS);
    EXPECT_EQ(ggml_graph_plan(graph.get(), -3).n_threads, GGML_DEFAULT_N_THREADS);
    const ggml_cplan plan = ggml_graph_plan(graph.get(), 3);
    EXPECT_EQ(plan.n_threads, 3);
    EXPECT_EQ(plan.work_size, 0u);
    EXPECT_EQ(plan.work_data, nullptr);
    EXPECT_EQ(plan.abort_callback, nullptr);
}

TEST(GgmlComputeTest, WorkSizeIsTheLargestNodeWorkPlusACacheLinePerExtraThread)
{
    auto ctx = makeGgmlContext();
    // A matrix product too small for BLAS whose F32 src1 must become halves: 2 bytes x 500 elements.
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F16, 8, 2);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 500, 1);
    // The planner sizes the buffer from the types and element counts of the sources, so it does
    // not matter that 8x2 and 500x1 are no valid product. The graph is planned here but not
    // computed.
    ggml_tensor* const product = handNode(ctx.get(), GGML_OP_MUL_MAT, a, b);
    auto graph = graphOf({ product });

    const ggml_cplan plan = ggml_graph_plan(graph.get(), 4);
    // The conversion needs 1000 bytes and the three threads beyond the first add 64 each, so 1000
    // + 192 = 1192. With one thread the extra part vanishes and 1000 is left.
    EXPECT_EQ(plan.work_size, 1000u + 3u * 64u);
    EXPECT_EQ(plan.n_tasks[0], 4);
    EXPECT_EQ(ggml_graph_plan(graph.get(), 1).work_size, 1000u);
}

TEST(GgmlComputeTest, CheapOperationsRunAsOneTaskWithoutWork)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_1d(c, GGML_TYPE_F32, 8);
    ggml_tensor* const y = ggml_new_tensor_1d(c, GGML_TYPE_F32, 8);
    // Marking x as a parameter makes it a node of the graph, not a leaf, which is why five nodes
    // are expected below and not four.
    ggml_set_param(c, x);
    ggml_tensor* const loss = ggml_scale(c, ggml_sum(c, ggml_sqr(c, ggml_sub(c, x, y))), ggml_new_f32(c, 0.5f));
    auto graph = makeGraph({ loss });

    const ggml_cplan plan = ggml_graph_plan(graph.get(), 8);
    ASSERT_EQ(graph->n_nodes, 5); // x, SUB, SQR, SUM, SCALE
    for (int i = 0; i < graph->n_nodes; ++i)
        EXPECT_EQ(plan.n_tasks[i], 1) << ggml_op_name(graph->nodes[i]->op);
    EXPECT_EQ(plan.work_size, 0u);
}

// Each node here shows one rule for choosing the task count; the results are compared by position,
// so the order of the graphOf list and of the expected array must stay in step.
TEST(GgmlComputeTest, TaskCountsFollowTheOperation)
{
    auto ctx = makeGgmlContext(4 << 20);
    ggml_context* const c = ctx.get();
    ggml_tensor* const m32 = ggml_new_tensor_2d(c, GGML_TYPE_F32, 32, 32);
    // Differs from the next node only in its result width: 32 goes to the single-task path, 31
    // falls below the limit and is split over the 6 threads.
    ggml_tensor* const blas = handNode(c, GGML_OP_MUL_MAT, m32, m32, GGML_TYPE_F32, 32, 32);
    ggml_tensor* const narrow = handNode(c, GGML_OP_MUL_MAT, m32, m32, GGML_TYPE_F32, 31, 32);
    ggml_tensor* const tanhNode = ggml_unary(c, m32, GGML_UNARY_OP_TANH);
    ggml_tensor* const negNode = ggml_unary(c, m32, GGML_UNARY_OP_NEG);
    ggml_tensor* const custom = handNode(c, GGML_OP_MAP_CUSTOM1, m32);
    // The function may be null because the graph is planned and not run. The last number is the
    // wanted task count: 2 stays 2 with 6 threads, and -1 below asks for as many tasks as there
    // are threads.
    ggml_set_map_function(custom, nullptr, 2);
    ggml_tensor* const customAll = handNode(c, GGML_OP_MAP_CUSTOM2, m32, m32);
    ggml_set_map_function(customAll, nullptr, -1);
    ggml_tensor* const conv = ggml_conv_1d_small_kern(c, ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 32, 1), m32, nullptr,
                                                      nullptr, false, 1, 0, 1, 0);
    ggml_tensor* const adam = handNode(c, GGML_OP_SPECIAL_ADAM_STEP, m32);
    auto graph = graphOf({ blas, narrow, tanhNode, negNode, custom, customAll, conv, adam });

    const ggml_cplan plan = ggml_graph_plan(graph.get(), 6);
    const int expected[] = { 1, 6, 6, 1, 2, 6, 6, 1 };
    for (int i = 0; i < graph->n_nodes; ++i)
        EXPECT_EQ(plan.n_tasks[i], expected[i]) << i;
    EXPECT_EQ(ggml_graph_plan(graph.get(), 1).n_tasks[4], 1); // the smaller of the request and the threads
}

TEST(GgmlComputeTest, PlanRefusesUnsupportedConvolutionTypesAndOperationNumbers)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const filter = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 2);
    ggml_tensor* const signal = ggml_new_tensor_2d(c, GGML_TYPE_F16, 16, 2);
    // A single-precision filter with a half-precision signal is the pairing the planner has no
    // size for. It stops on a check whose condition text is literally "false".
    auto convGraph = graphOf({ handNode(c, GGML_OP_CONV_1D, filter, signal) });
    EXPECT_EQ(failedCondition([&] { ggml_graph_plan(convGraph.get(), 2); }), "false");

    // One past the last valid number, one further out, and one below zero, so both ends of the
    // range are covered.
    for (int op : { static_cast<int>(GGML_OP_COUNT), 90, -1 })
    {
        ggml_tensor* const bad = handNode(c, GGML_OP_NONE, filter);
        bad->op = static_cast<ggml_op>(op);
        auto graph = graphOf({ bad });
        EXPECT_EQ(failedCondition([&] { ggml_graph_plan(graph.get(), 2); }), "false") << op;
    }
}

TEST(GgmlComputeTest, ComputeReportsThePlanChecksAsAFailedStatus)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_1d(c, GGML_TYPE_F32, 8);
    ggml_set_param(c, x); // a node with op NONE
    ggml_tensor* const y = ggml_unary(c, x, GGML_UNARY_OP_NEG);
    auto graph = makeGraph({ y });
    ASSERT_EQ(graph->n_nodes, 2);

    // With no plan there is nowhere to store a failure text, so the status alone reports the
    // error.
    EXPECT_EQ(ggml_graph_compute(graph.get(), nullptr), GGML_EXIT_FAILED);

    // One plan is reused for the whole test. Each block repairs the previous fault before adding
    // its own, so a single check can fail at a time and the text names it.
    auto plan = std::make_unique<ggml_cplan>(ggml_graph_plan(graph.get(), 2));
    plan->n_tasks[0] = 0; // NONE may have no task
    EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_SUCCESS);
    EXPECT_STREQ(plan->failure, "");

    plan->n_tasks[1] = 0;
    EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(plan->failure, "cplan->n_tasks[i] > 0");

    plan->n_tasks[1] = 1;
    plan->n_threads = 0;
    EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(plan->failure, "cplan->n_threads > 0");

    plan->n_threads = 2;
    plan->work_size = 64;
    EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(plan->failure, "cplan->work_data");

    // A graph that needs no work runs without a work buffer, and a success clears the old failure.
    plan->work_size = 0;
    EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_SUCCESS);
    EXPECT_STREQ(plan->failure, "");
}

TEST(GgmlComputeTest, AnOperationNumberOutOfRangeFailsInsteadOfPassingAsComputed)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const x = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 8);
    ggml_tensor* const bad = handNode(ctx.get(), GGML_OP_NONE, x);
    bad->op = static_cast<ggml_op>(90);
    auto graph = graphOf({ bad });
    // The plan is filled in by hand because ggml_graph_plan itself refuses operation 90, and the
    // point is to reach the check made during computation.
    auto plan = std::make_unique<ggml_cplan>();
    std::memset(plan.get(), 0, sizeof(ggml_cplan));
    plan->n_threads = 2;
    plan->n_tasks[0] = 1;
    EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(plan->failure, "false");
}

// The mutex guards the two sets, which several threads fill at once. The counter is atomic because
// the abort callback reads it without taking the lock.
struct CallLog
{
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::set<int> tasks;
    std::atomic<int> calls { 0 };
};

// Runs once per task, with ith as the task index, and finds its log through the user data pointer.
// The log must outlive the computation.
void logCall(ggml_tensor*, const ggml_tensor*, int ith, int, void* userdata)
{
    auto* const log = static_cast<CallLog*>(userdata);
    const std::lock_guard<std::mutex> guard(log->lock);
    log->threads.insert(std::this_thread::get_id());
    log->tasks.insert(ith);
    log->calls.fetch_add(1);
}

TEST(GgmlComputeTest, OneThreadComputesOnTheCallerAndMoreThreadsShareTheTasks)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const x = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 8);
    ggml_tensor* const node = handNode(ctx.get(), GGML_OP_MAP_CUSTOM1, x);
    CallLog log;
    ggml_set_map_function(node, reinterpret_cast<void (*)()>(&logCall), -1, &log);
    auto graph = graphOf({ node });

    ASSERT_EQ(computeGraph(graph.get(), 1).status, GGML_EXIT_SUCCESS);
    EXPECT_EQ(log.threads, std::set<std::thread::id> { std::this_thread::get_id() });
    EXPECT_EQ(log.tasks, std::set<int> { 0 });

    CallLog shared;
    // Replaces the log held by the node, so the ids and tasks of the one-thread run do not mix
    // with those of the second.
    ggml_set_map_function(node, reinterpret_cast<void (*)()>(&logCall), -1, &shared);
    ASSERT_EQ(computeGraph(graph.get(), 4).status, GGML_EXIT_SUCCESS);
    EXPECT_EQ(shared.tasks, (std::set<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(shared.threads.size(), 4u);
    // Runs are counted per computation and not per task: the two computations made 1 + 4 = 5 calls
    // but count as 2.
    EXPECT_EQ(node->perf_runs, 2);
    EXPECT_EQ(graph->perf_runs, 2);
}

bool abortAfterFirstNode(void* data)
{
    return static_cast<CallLog*>(data)->calls.load() >= 1;
}

TEST(GgmlComputeTest, AnAbortCallbackStopsBeforeTheNextNode)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const x = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 8);
    ggml_tensor* const first = handNode(ctx.get(), GGML_OP_MAP_CUSTOM1, x);
    ggml_tensor* const second = handNode(ctx.get(), GGML_OP_MAP_CUSTOM1, first);
    CallLog log;
    // One task per node makes the number of calls equal the number of nodes that ran.
    ggml_set_map_function(first, reinterpret_cast<void (*)()>(&logCall), 1, &log);
    ggml_set_map_function(second, reinterpret_cast<void (*)()>(&logCall), 1, &log);
    auto graph = graphOf({ first, second });

    for (int threads : { 1, 3 })
    {
        // Without this reset the callback would return true from the start of the second round,
        // and the old count of 1 would still satisfy the check below.
        log.calls = 0;
        auto plan = std::make_unique<ggml_cplan>(ggml_graph_plan(graph.get(), threads));
        plan->abort_callback = &abortAfterFirstNode;
        plan->abort_callback_data = &log;
        EXPECT_EQ(ggml_graph_compute(graph.get(), plan.get()), GGML_EXIT_ABORTED);
        EXPECT_EQ(log.calls.load(), 1) << threads;
    }
}

TEST(GgmlComputeTest, ViewNodesComputeNothing)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 8);
    ggml_set_param(c, x);
    fillRamp(x, 7);
    // A byte copy taken before the run. The views share the memory of x, so a view node that
    // copied or moved data would show up as a difference.
    const std::vector<std::uint8_t> before(static_cast<const std::uint8_t*>(x->data),
                                           static_cast<const std::uint8_t*>(x->data) + ggml_nbytes(x));
    ggml_tensor* const reshaped = ggml_reshape_2d(c, x, 8, 4);
    ggml_tensor* const transposed = ggml_transpose(c, reshaped);
    ggml_tensor* const permuted = ggml_permute(c, transposed, 1, 0, 2, 3);
    ggml_tensor* const view = ggml_view_1d(c, reshaped, 4, 16);
    // Both results lead back through the same reshaped tensor, which is counted once: x, reshape,
    // transpose, permute and view make 5.
    auto graph = makeGraph({ permuted, view });
    ASSERT_EQ(graph->n_nodes, 5);

    ASSERT_EQ(computeGraph(graph.get(), 3).status, GGML_EXIT_SUCCESS);
    EXPECT_EQ(std::memcmp(before.data(), x->data, before.size()), 0);
}
} // namespace
