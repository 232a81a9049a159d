#pragma once

#include "neural_tracer/training/ggml/GgmlGraph.h"

#include <cstddef>
#include <cstdint>

/**
    CPU graph computation: a plan (task count of every node and the scratch bytes of the whole
    graph), then the computation itself on the plan's threads.

    @code
    ggml_cplan plan = ggml_graph_plan(graph, 8);
    std::vector<std::uint8_t> work(plan.work_size);
    plan.work_data = work.data();
    if (ggml_graph_compute(graph, &plan) != GGML_EXIT_SUCCESS)
        report(plan.failure);
    @endcode

    Threads: ggml_graph_compute starts n_threads - 1 threads of its own and works on the caller's
    thread too; all are joined before it returns. Two computations of one graph must not overlap.
    On several threads, a run of nodes that compute batch items independently (or sum a gradient
    over them) is computed item by item in one round, each item through the whole run by one thread,
    with the bits of one thread.
*/

inline constexpr int GGML_DEFAULT_N_THREADS = 4;
/** Bytes between the work slices of two threads, so that they never share a cache line. */
inline constexpr std::size_t GGML_CACHE_LINE_SIZE = 64;
/** Bytes of the condition text that a failed computation keeps (zero-terminated). */
inline constexpr int GGML_MAX_FAILURE_TEXT = 256;

/** Result of a computation. */
enum ggml_status : std::int32_t
{
    GGML_EXIT_SUCCESS = 0,
    /** The abort callback answered true: no later node was started. */
    GGML_EXIT_ABORTED = 1,
    /** A check failed (in the plan's checks or in a kernel): the plan's failure holds its text. */
    GGML_EXIT_FAILED = 2,
};

/** Asked between nodes whether to stop; true stops the computation. Called on any worker thread. */
using ggml_abort_callback = bool (*)(void* data);

/** The plan of one graph for one thread count. */
struct ggml_cplan
{
    std::size_t work_size;   // bytes of work buffer the graph needs
    std::uint8_t* work_data; // the caller's work buffer, at least work_size bytes (none when 0)
    int n_threads;
    int n_tasks[GGML_MAX_NODES]; // index-aligned with the graph's nodes
    ggml_abort_callback abort_callback;
    void* abort_callback_data;
    /** The condition text of the check that failed the last computation, "" after a success. */
    char failure[GGML_MAX_FAILURE_TEXT];
};

/**
    Plans graph for n_threads threads (0 or less means GGML_DEFAULT_N_THREADS): each node's task
    count and the largest work size of any node (or, on several threads, of the nodes of a chain
    together), plus GGML_CACHE_LINE_SIZE bytes per thread beyond the first when that is above 0.
    work_data and the abort callback are none. Fails (throws ggml_error) with the plan's own
    checks, e.g. "false" for an operation number out of range or a convolution of unsupported types.
    @worker
*/
ggml_cplan ggml_graph_plan(const ggml_cgraph* graph, int n_threads);

/**
    Computes every node of graph in order with the plan's threads and returns the status. Nothing
    is thrown: a failed check (of the plan: "cplan", "cplan->n_threads > 0", "cplan->work_data",
    "cplan->n_tasks[i] > 0"; or of any kernel on any thread) ends the computation at the next node
    boundary, joins every thread, writes its condition into cplan->failure and returns
    GGML_EXIT_FAILED. Nodes already computed keep their results. @worker
*/
ggml_status ggml_graph_compute(ggml_cgraph* graph, ggml_cplan* cplan);

/** Whether the operation has an INIT phase (run once before its COMPUTE tasks). */
bool ggml_op_has_init(ggml_op op);
/** Whether the operation has a FINALIZE phase (run once after all its COMPUTE tasks). */
bool ggml_op_has_finalize(ggml_op op);
