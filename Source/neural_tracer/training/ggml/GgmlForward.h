#pragma once

#include "neural_tracer/training/ggml/GgmlTensor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

/**
    The CPU forward dispatch: one phase of one node for one thread, chosen by the node's
    operation and the element types of its sources.

    The graph runner (GgmlCompute.h) calls ggml_compute_forward once for the INIT phase (for the
    operations that have one), once per task for the COMPUTE phase and once for the FINALIZE
    phase, from several threads at once for the tasks of one node. A combination without a kernel
    fails the check "false" (or the kernel's own condition) before anything is written.
*/

/** Phases of a node. */
enum ggml_task_type : std::int32_t
{
    GGML_TASK_INIT = 0,
    GGML_TASK_COMPUTE = 1,
    GGML_TASK_FINALIZE = 2,
};

/** What one kernel call is asked to do. Kernels only read it. */
struct ggml_compute_params
{
    ggml_task_type type;
    int ith;           // this task, 0 .. nth - 1
    int nth;           // the node's task count
    std::size_t wsize; // bytes of the shared work buffer
    void* wdata;       // the work buffer: each task uses its own slice
    // The round's piece counter, from which the kernels that cut a node into pieces let each task
    // claim the next free piece; none means each task takes its fixed block of the pieces.
    std::atomic<std::int64_t>* pieces = nullptr;
    // Above 0: the task computes only batch item `item` of `items` (plane item of ne[2]), the
    // node's pieces of that item in one range (a chain of nodes run item by item, GgmlCompute.cpp).
    std::int64_t items = 0;
    std::int64_t item = 0;
};

/** Row functions of MAP_UNARY and MAP_BINARY: n elements, destination row first. */
using ggml_unary_op_f32_t = void (*)(int n, float* dst, const float* a);
using ggml_binary_op_f32_t = void (*)(int n, float* dst, const float* a, const float* b);
/** Whole-tensor functions of MAP_CUSTOM1_F32 … MAP_CUSTOM3_F32 (one task). */
using ggml_custom1_op_f32_t = void (*)(ggml_tensor* dst, const ggml_tensor* a);
using ggml_custom2_op_f32_t = void (*)(ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b);
using ggml_custom3_op_f32_t = void (*)(ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b,
                                       const ggml_tensor* c);
/** Task functions of MAP_CUSTOM1 … MAP_CUSTOM3: called once per task with ith of nth. */
using ggml_custom1_op_t = void (*)(ggml_tensor* dst, const ggml_tensor* a, int ith, int nth, void* userdata);
using ggml_custom2_op_t = void (*)(ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b, int ith, int nth,
                                   void* userdata);
using ggml_custom3_op_t = void (*)(ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor* b, const ggml_tensor* c,
                                   int ith, int nth, void* userdata);

/**
    Stores the function of a MAP_ node in op_params bytes 0 to 7 and, for MAP_CUSTOM1 to
    MAP_CUSTOM3, the requested task count in word 2 (-1: all threads) and userdata in bytes 16
    to 23.
*/
void ggml_set_map_function(ggml_tensor* tensor, void (*function)(), int n_tasks = -1, void* userdata = nullptr);

/**
    Runs one phase of one node for task params->ith of params->nth. Views, reshapes, permutations
    and NONE compute nothing. Fails "params" without params, "false" for an operation number
    outside [0, GGML_OP_COUNT) or a type combination without a kernel, and every kernel's own
    condition text; the failure is raised before the kernel writes anything. @worker
*/
void ggml_compute_forward(const ggml_compute_params* params, ggml_tensor* tensor);

/**
    Whether a matrix product runs as one task through the BLAS library: both operands contiguous
    and tensor ne[0], ne[1] and src1 ne[0] all at least 32.
*/
bool ggml_compute_forward_mul_mat_use_blas(const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst);
