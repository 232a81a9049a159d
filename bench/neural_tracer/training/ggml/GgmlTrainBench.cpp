/*
 * Times matrix products through graphs and through a direct BLAS call, then whole training steps
 * of a WaveNet on the CPU and the WebGPU backend. A training benchmark builds the network twice:
 * the first copy only measures how much memory the graph needs, the second is placed in real
 * memory, filled and run. Persistent tensors are placed before the graph in both rounds, so the
 * graph allocator handles just the remaining ones. Each step then runs forward, backward and Adam
 * as a single graph.
 */
#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlAlloc.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "neural_tracer/training/ggml/GgmlBlas.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlForward.h"
#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include "GgmlBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Matrix products through graphs (BLAS path and own path, F32 and F16 src0) beside a direct
// cblas_sgemm of the same product, and one whole training step (forward, backward, Adam) of the
// convolution benchmark's WaveNet stack placed by the graph allocator on the CPU backend, and the
// same step on the WebGPU backend. On a CPU Vulkan driver (lavapipe) the WebGPU figure measures the
// backend's overhead and checks that the step runs, not the speed of a GPU.

namespace
{
using namespace Ferrox::bench;

int allCores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Writes element by element through ggml_set_f32_nd, so the same code fills F32, F16 and strided
// tensors.
void fill(ggml_tensor* t, float scale, std::uint32_t seed)
{
    // Multiplying by an odd number maps different seeds to different starting states, so tensors
    // do not repeat each other.
    std::uint32_t s = seed * 2654435761u + 1u;
    for (std::int64_t r = 0; r < ggml_nrows(t); ++r)
        for (std::int64_t i = 0; i < t->ne[0]; ++i)
        {
            // The upper 24 bits become a value in [-scale, scale). The flat row number is split
            // into two indices: with 16 rows per plane, row 35 is row 3 of plane 2. The fourth
            // index stays 0, so tensors may have at most three dimensions in use.
            s = s * 1664525u + 1013904223u;
            const float v = scale * (static_cast<float>(s >> 8) / static_cast<float>(1u << 23) - 1.0f);
            ggml_set_f32_nd(t, static_cast<int>(i), static_cast<int>(r % t->ne[1]), static_cast<int>(r / t->ne[1]), 0,
                            v);
        }
}

// Lets a unique_ptr own a context, so that early returns free it as well.
struct ContextDeleter
{
    void operator()(ggml_context* c) const noexcept { ggml_free(c); }
};

// Arguments: K (shared length), M (src0 rows), N (src1 rows), path (0 BLAS, 1 own), src0 type
// (0 F32, 1 F16). The own path is forced for large shapes by a src1 whose rows are strided.
void BM_GgmlMatMul_Graph(benchmark::State& state)
{
    const auto k = state.range(0);
    const auto m = state.range(1);
    const auto n = state.range(2);
    const bool own = state.range(3) != 0;
    const ggml_type type = state.range(4) != 0 ? GGML_TYPE_F16 : GGML_TYPE_F32;
    // The two paths run with different thread counts, so the own path's ratio to one core's peak
    // can exceed 1. The threads counter is reported for that reason.
    const int threads = own ? allCores() : 1;

    // Room for the data of both factors and the result with a margin, plus 16 MiB for the
    // bookkeeping. For 1024 x 1024 x 1024 this gives about 40 MiB.
    const std::size_t pool = static_cast<std::size_t>((k + 8) * (m + 2 * n) * 4 * 2) + (16 << 20);
    std::unique_ptr<ggml_context, ContextDeleter> ctx(ggml_init({ pool, nullptr, false }));
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), type, k, m);
    ggml_tensor* const wide = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, own ? k + 8 : k, n);
    fill(a, 1.0f, 1);
    fill(wide, 1.0f, 2);
    // The view hides the last 8 values of each row, so rows are no longer back to back: for k = 32
    // they are 128 bytes long but 160 bytes apart.
    ggml_tensor* const b = own ? ggml_view_2d(ctx.get(), wide, k, n, wide->nb[1], 0) : wide;
    ggml_tensor* const d = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, m, n);
    // The node is wired by hand: rows of a and b share length k, and d receives m values for each
    // of the n rows of b.
    d->op = GGML_OP_MUL_MAT;
    d->src[0] = a;
    d->src[1] = b;
    // Equality means the wrong path in both directions: BLAS chosen when the own path was asked
    // for, or refused when BLAS was. Skipping keeps a result from appearing under the wrong label.
    if (ggml_compute_forward_mul_mat_use_blas(a, b, d) == own)
    {
        state.SkipWithError("shape does not take the requested path");
        return;
    }
    auto graph = std::make_unique<ggml_cgraph>();
    std::memset(graph.get(), 0, sizeof(ggml_cgraph));
    ggml_build_forward_impl(graph.get(), d);
    auto plan = std::make_unique<ggml_cplan>(ggml_graph_plan(graph.get(), threads));
    // The plan keeps just a pointer to this memory, so the vector must stay alive through the
    // timed loop.
    std::vector<std::uint8_t> work(plan->work_size);
    plan->work_data = work.empty() ? nullptr : work.data();
    ggml_graph_compute(graph.get(), plan.get());

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (ggml_graph_compute(graph.get(), plan.get()) != GGML_EXIT_SUCCESS)
            state.SkipWithError(plan->failure);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Each of the m * n results is a dot product of length k, a multiplication and an addition per
    // element: 16 x 16 x 8192 is about 4.2 million flops.
    const double flops = 2.0 * static_cast<double>(k * m * n);
    state.counters["threads"] = threads;
    reportFlops(state, flops);
    reportRatio(state, flops, seconds);
}

void BM_GgmlMatMul_DirectSgemm(benchmark::State& state)
{
    const auto k = static_cast<int>(state.range(0));
    const auto m = static_cast<int>(state.range(1));
    const auto n = static_cast<int>(state.range(2));
    std::vector<float> a(static_cast<std::size_t>(k) * m, 0.5f);
    std::vector<float> b(static_cast<std::size_t>(k) * n, 0.25f);
    std::vector<float> c(static_cast<std::size_t>(m) * n);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // A graph row of length k is a column to BLAS, so a is transposed: (m x k) times (k x n).
        // The result has the layout of the graph's d, n rows of m values.
        ggml_blas_sgemm(true, false, m, n, k, 1.0f, a.data(), k, b.data(), k, 0.0f, c.data(), m);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double flops = 2.0 * static_cast<double>(k) * m * n;
    reportFlops(state, flops);
    reportRatio(state, flops, seconds);
}

void matMulShapes(benchmark::internal::Benchmark* b)
{
    // The order of the arguments must match the state.range indices: k, m, n, path, type. This
    // makes 16 square cases, and the loop below adds two more.
    for (int type : { 0, 1 })
        for (int path : { 0, 1 })
            for (int size : { 32, 128, 512, 1024 })
                b->Args({ size, size, size, path, type });
    // WaveNet layer shapes: 16 x 16 weights against 8192 columns (always the own path).
    for (int type : { 0, 1 })
        b->Args({ 16, 16, 8192, 1, type });
}

// The same shapes without path and type, so each graph result has a direct counterpart.
void sgemmShapes(benchmark::internal::Benchmark* b)
{
    for (int size : { 32, 128, 512, 1024 })
        b->Args({ size, size, size });
    b->Args({ 16, 16, 8192 });
}

BENCHMARK(BM_GgmlMatMul_Graph)->Apply(matMulShapes)->UseRealTime();
BENCHMARK(BM_GgmlMatMul_DirectSgemm)->Apply(sgemmShapes)->UseRealTime();

// The WaveNet stack of the convolution benchmark (16 channels, kernel 3, dilations 1 … 512,
// 8192 outputs, 16 batch items, bias + injected signal + tanh), with a mean squared error loss.
constexpr int channels = 16;
constexpr int numLayers = 10;
constexpr int outputLen = 8192;
constexpr int batches = 16;

// Kernel 3 costs each layer twice its dilation, so 8192 outputs need 8192 + 2 * 1023 = 10238
// inputs.
int inputLen()
{
    int len = outputLen;
    for (int i = 0; i < numLayers; ++i)
        len += (1 << i) * 2;
    return len;
}

// One network with its loss, backward pass and optimiser steps. The context is created without
// tensor data, so the inputs, parameters and results have no memory until a caller's allocators
// place them; filling or computing has to wait for that.
struct WaveNet
{
    std::unique_ptr<ggml_context, ContextDeleter> ctx;
    std::vector<ggml_tensor*> persistent; // inputs, parameters, the loss seed
    ggml_tensor* loss = nullptr;
    // The graph that is run; its nodes live in ctx.
    std::unique_ptr<ggml_cgraph> gb = std::make_unique<ggml_cgraph>();

    /** exactInjects: one injected signal per layer, exactly as long as its output (the device needs it). */
    explicit WaveNet(bool exactInjects = false)
        : ctx(ggml_init({ std::size_t(64) << 20, nullptr, true }))
    {
        ggml_context* const c = ctx.get();
        ggml_tensor* x = ggml_new_tensor_3d(c, GGML_TYPE_F32, inputLen(), channels, batches);
        ggml_tensor* inject = ggml_new_tensor_3d(c, GGML_TYPE_F32, outputLen + 2046, channels, batches);
        // Tensors listed here keep their contents from step to step, because they are placed
        // outside the memory that the graph allocator reuses.
        persistent = { x, inject };
        for (int layer = 0; layer < numLayers; ++layer)
        {
            if (exactInjects)
            {
                // Follows the shrinking signal: 10238 - 2 = 10236 samples at layer 0 and 9216 -
                // 1024 = 8192 at layer 9.
                inject = ggml_new_tensor_3d(c, GGML_TYPE_F32, x->ne[0] - 2 * (1 << layer), channels, batches);
                persistent.push_back(inject);
            }
            ggml_tensor* const filter = ggml_new_tensor_3d(c, GGML_TYPE_F32, channels, channels, 3);
            ggml_tensor* const bias = ggml_new_tensor_4d(c, GGML_TYPE_F32, 1, channels, 1, 1);
            // Parameters are marked before the layer is built, because ggml gives a result a
            // gradient only if one of its sources already has one. That chain reaches up to
            // loss->grad, which is used below.
            ggml_set_param(c, filter);
            ggml_set_param(c, bias);
            persistent.push_back(filter);
            persistent.push_back(bias);
            x = ggml_conv_1d_small_kern(c, filter, x, bias, inject, true, 1, 0, 1 << layer, 0);
        }
        ggml_tensor* const target = ggml_new_tensor_3d(c, GGML_TYPE_F32, outputLen, channels, batches);
        persistent.push_back(target);
        // Adds up the squares of 8192 * 16 * 16 = 2097152 differences.
        loss = ggml_sum(c, ggml_sqr(c, ggml_sub(c, x, target)));
        // The seed of the backward pass is written from outside the graph, so it needs a place of
        // its own where no intermediate result can overwrite it.
        persistent.push_back(loss->grad);

        auto gf = std::make_unique<ggml_cgraph>();
        std::memset(gf.get(), 0, sizeof(ggml_cgraph));
        ggml_build_forward_impl(gf.get(), loss);
        // The backward graph starts as a copy of the forward one, so a single run computes the
        // loss first and the gradients after it. The Adam steps are added last since they consume
        // those gradients.
        std::memcpy(gb.get(), gf.get(), sizeof(ggml_cgraph));
        ggml_build_backward_expand(c, gf.get(), gb.get(), false);
        ggml_graph_add_adam_steps(c, gb.get());
    }
};

std::size_t persistentBytes(const WaveNet& net)
{
    std::size_t bytes = 0;
    // Each size is rounded up to 256, the alignment of the measuring allocators: a bias of 64
    // bytes takes 256, a filter of 3072 stays 3072. This covers the padding between tensors.
    for (const ggml_tensor* t : net.persistent)
        bytes += (ggml_nbytes(t) + 255) / 256 * 256;
    return bytes;
}

void BM_GgmlTrain_WaveNetStep(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    ggml_backend* const cpu = ggml_backend_cpu_init();
    ggml_backend_cpu_set_n_threads(cpu, threads);

    std::size_t needed = 0;
    {
        // Measuring hands out addresses with no memory behind them, so it uses a network of its
        // own that is thrown away.
        WaveNet measured;
        ggml_allocr* const inputs = ggml_allocr_new_measure(256);
        // Placing these first marks them as allocated, so that needed counts only what the graph
        // itself produces.
        for (ggml_tensor* t : measured.persistent)
            ggml_allocr_alloc(inputs, t);
        ggml_allocr* const measure = ggml_allocr_new_measure(256);
        ggml_cgraph* graphs[] = { measured.gb.get() };
        needed = ggml_allocr_alloc_graph(measure, graphs, 1, nullptr, nullptr);
        ggml_allocr_free(measure);
        ggml_allocr_free(inputs);
    }

    WaveNet net;
    ggml_backend_buffer* const inputBuffer = ggml_backend_alloc_buffer(cpu, persistentBytes(net));
    ggml_backend_buffer* const computeBuffer = ggml_backend_alloc_buffer(cpu, needed);
    ggml_allocr* const inputs = ggml_allocr_new_from_buffer(inputBuffer);
    ggml_allocr* const compute = ggml_allocr_new_from_buffer(computeBuffer);
    // Same order as when measuring: persistent tensors first, then the graph. Otherwise the graph
    // allocator would have to find room for them in a buffer that was not sized for it.
    for (ggml_tensor* t : net.persistent)
        ggml_allocr_alloc(inputs, t);
    ggml_cgraph* graphs[] = { net.gb.get() };
    ggml_allocr_alloc_graph(compute, graphs, 1, nullptr, nullptr);
    std::uint32_t seed = 1;
    // Must follow allocation, as the tensors had no memory before. A first dimension of at most 16
    // picks out the filters, the biases and the loss seed; the long signals get 0.5.
    for (ggml_tensor* t : net.persistent)
        fill(t, t->ne[0] <= channels ? 0.3f : 0.5f, seed++);

    int step = 0;
    auto runStep = [&]
    {
        // The derivative of the loss with respect to itself; it also replaces the noise fill has
        // put there.
        ggml_set_f32(net.loss->grad, 1.0f);
        // The step number is raised before use, so the first update is step 1. Adam's bias
        // correction divides by 1 - 0.9^step, which would be 0 at step 0.
        ggml_graph_set_adam_params(net.gb.get(), 1.0f, 0.004f, 0.9f, 0.999f, 1e-8f, ++step, 1.0f);
        if (ggml_backend_graph_compute(cpu, net.gb.get()) != GGML_EXIT_SUCCESS)
            state.SkipWithError(ggml_backend_cpu_get_failure(cpu));
    };
    runStep(); // first touch of the buffers, untimed
    for (auto _ : state)
        runStep();
    state.counters["computeMB"] = static_cast<double>(needed) / (1 << 20);
    state.counters["nodes"] = net.gb->n_nodes;

    // Released in reverse order of creation: allocators, then the buffers they point into, then
    // the backend that made those.
    ggml_allocr_free(compute);
    ggml_allocr_free(inputs);
    ggml_backend_buffer_free(computeBuffer);
    ggml_backend_buffer_free(inputBuffer);
    ggml_backend_free(cpu);
}

BENCHMARK(BM_GgmlTrain_WaveNetStep)->Arg(1)->Arg(allCores())->Unit(benchmark::kMillisecond)->UseRealTime();

// Memory from std::aligned_alloc has to go back through std::free, not delete.
struct AlignedFree
{
    void operator()(void* p) const noexcept { std::free(p); }
};

std::unique_ptr<char, AlignedFree> hostRange(std::size_t bytes)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so 257 bytes become 512.
    return std::unique_ptr<char, AlignedFree>(static_cast<char*>(std::aligned_alloc(256, (bytes + 255) / 256 * 256)));
}

// A null result doubles as the test for "not a convolution" in the loop over single nodes.
const char* convolutionKind(ggml_op op)
{
    switch (op)
    {
        case GGML_OP_CONV_1D_SMALL_KERN:
            return "forward";
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT:
            return "back input";
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER:
            return "back filter";
        case GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS:
            return "back bias";
        default:
            return nullptr;
    }
}

// The same training step on the WebGPU backend (lavapipe on the build machines: a CPU driver, so
// this shows the backend's overhead, not GPU speed). The graph lives in host memory registered with
// the device; each iteration is one submission and one wait. Afterwards every convolution node is
// run alone and its time per run printed (a one-node graph: dispatch, submission and wait).
void BM_GgmlTrain_WaveNetStepWebGpu(benchmark::State& state)
{
    ggml_backend* const gpu = ggml_backend_wgpu_init();
    if (gpu == nullptr)
    {
        state.SkipWithError(ggml_wgpu_last_init_error());
        return;
    }
    ggml_wgpu_context* const device = ggml_backend_wgpu_get_context(gpu);

    std::size_t needed = 0;
    std::size_t largest = 0;
    {
        // Built with the same flag as the network below; a different set of tensors would make the
        // measured sizes useless.
        WaveNet measured(true);
        ggml_allocr* const inputs = ggml_allocr_new_measure(256);
        for (ggml_tensor* t : measured.persistent)
            ggml_allocr_alloc(inputs, t);
        ggml_allocr* const measure = ggml_allocr_new_measure(256);
        ggml_cgraph* graphs[] = { measured.gb.get() };
        needed = ggml_allocr_alloc_graph(measure, graphs, 1, nullptr, nullptr);
        // The largest single tensor of either range, passed along when the two ranges are
        // registered.
        largest = std::max(ggml_allocr_max_tensor_size(measure), ggml_allocr_max_tensor_size(inputs));
        ggml_allocr_free(measure);
        ggml_allocr_free(inputs);
    }

    WaveNet net(true);
    const std::size_t inputBytes = persistentBytes(net);
    auto inputMemory = hostRange(inputBytes);
    auto computeMemory = hostRange(needed);
    // The alignment of 256 repeats the one used for measuring, so the measured size is enough.
    ggml_allocr* const inputs = ggml_allocr_new(inputMemory.get(), inputBytes, 256);
    ggml_allocr* const compute = ggml_allocr_new(computeMemory.get(), needed, 256);
    for (ggml_tensor* t : net.persistent)
        ggml_allocr_alloc(inputs, t);
    ggml_cgraph* graphs[] = { net.gb.get() };
    ggml_allocr_alloc_graph(compute, graphs, 1, nullptr, nullptr);
    std::uint32_t seed = 1;
    for (ggml_tensor* t : net.persistent)
        fill(t, t->ne[0] <= channels ? 0.3f : 0.5f, seed++);
    // Set once, after fill has written noise to it. Unlike the CPU benchmark's, the step below
    // does not set it again.
    ggml_set_f32(net.loss->grad, 1.0f);

    // Constants the backward pass made in the context's own memory move to a third registered range.
    const auto inRanges = [&](const ggml_tensor* t)
    {
        const char* const p = static_cast<const char*>(t->data);
        return (p >= inputMemory.get() && p < inputMemory.get() + inputBytes) ||
               (p >= computeMemory.get() && p < computeMemory.get() + needed);
    };
    std::vector<ggml_tensor*> constants;
    // Starts at 256 instead of 0 so that the range is not empty when no constant is found.
    std::size_t constantBytes = 256;
    for (int i = 0; i < net.gb->n_leafs; ++i)
    {
        ggml_tensor* const leaf = net.gb->leafs[i];
        // Views are left out because their memory belongs to another tensor, and leaves without
        // data have nothing to copy.
        if (leaf->data != nullptr && leaf->view_src == nullptr && !inRanges(leaf))
        {
            constants.push_back(leaf);
            constantBytes += (ggml_nbytes(leaf) + 255) / 256 * 256;
        }
    }
    auto constantMemory = hostRange(constantBytes);
    std::size_t used = 0;
    for (ggml_tensor* leaf : constants)
    {
        // Copy first, then redirect the leaf, since its old pointer is the source. The same
        // rounding as in the sizing loop keeps every offset a multiple of 256 and the total within
        // the range.
        std::memcpy(constantMemory.get() + used, leaf->data, ggml_nbytes(leaf));
        leaf->data = constantMemory.get() + used;
        used += (ggml_nbytes(leaf) + 255) / 256 * 256;
    }

    if (!ggml_backend_add_buffer(gpu, "mBuffInputs", inputMemory.get(), inputBytes, largest) ||
        !ggml_backend_add_buffer(gpu, "mBuffNet", computeMemory.get(), needed, largest) ||
        !ggml_backend_add_buffer(gpu, "mBuffConsts", constantMemory.get(), constantBytes, constantBytes))
    {
        state.SkipWithError("the device cannot hold the graph");
        ggml_backend_free(gpu);
        return;
    }

    int step = 0;
    // Keeps the first error message and stops the single-node timing further down.
    bool failed = false;
    auto runStep = [&]
    {
        ggml_graph_set_adam_params(net.gb.get(), 1.0f, 0.004f, 0.9f, 0.999f, 1e-8f, ++step, 1.0f);
        if (ggml_backend_graph_compute(gpu, net.gb.get()) != GGML_EXIT_SUCCESS && !failed)
        {
            failed = true;
            state.SkipWithError(ggml_backend_wgpu_get_failure(gpu));
        }
    };
    runStep(); // pipelines warm, untimed
    for (auto _ : state)
        runStep();
    // The loss has to be fetched from the device before the host reads it.
    ggml_backend_get_tensor(gpu, net.loss);
    state.counters["loss"] = ggml_get_f32_1d(net.loss, 0);
    state.counters["computeMB"] = static_cast<double>(needed) / (1 << 20);
    state.counters["nodes"] = net.gb->n_nodes;

    // Each convolution node alone.
    double convolutionMs = 0.0;
    auto single = std::make_unique<ggml_cgraph>();
    for (int i = 0; i < net.gb->n_nodes && !failed; ++i)
    {
        ggml_tensor* const node = net.gb->nodes[i];
        const char* const kind = convolutionKind(node->op);
        if (kind == nullptr)
            continue;
        // The one graph object is reused, so it is cleared before each node. The node still points
        // at its tensors in the full network, which hold data left by earlier runs.
        std::memset(single.get(), 0, sizeof(ggml_cgraph));
        single->n_nodes = 1;
        single->nodes[0] = node;
        constexpr int runs = 3;
        // One untimed run, then the mean of three. All this lies outside the benchmark loop and
        // does not affect the reported step time.
        ggml_wgpu_graph_compute(device, single.get());
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r)
            ggml_wgpu_graph_compute(device, single.get());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
        convolutionMs += ms;
        std::printf("  node %4d %-11s %-40s (%lld, %lld, %lld) d=%d: %8.2f ms\n", i, kind, device->last_kernels[0],
                    static_cast<long long>(node->ne[0]), static_cast<long long>(node->ne[1]),
                    static_cast<long long>(node->ne[2]), node->op_params[2], ms);
    }
    state.counters["convNodesMs"] = convolutionMs;

    ggml_allocr_free(compute);
    ggml_allocr_free(inputs);
    // The host ranges are freed by their owners when the function returns, after the backend that
    // had them registered is gone.
    ggml_backend_free(gpu);
}

// The fixed count stops the library from calling the function repeatedly to find one, which would
// rebuild the network and print the node table each time. With the warm-up, the reported loss
// belongs to the fourth step.
BENCHMARK(BM_GgmlTrain_WaveNetStepWebGpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
