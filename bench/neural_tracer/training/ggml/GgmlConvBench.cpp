/*
 * Times four passes of a stack of dilated convolutions (forward, and the gradients of input,
 * filter and bias), each once through a tensor graph and once through hand-written loops. The
 * graph side goes from buildGraph to runGraph, which plans, warms up, times and reports; the
 * direct side keeps its data in one Direct object per benchmark call. Both sides take their shapes
 * from the same length functions and their work from the same flop counts, so their figures can be
 * compared. Only the forward pass chains its layers; in the backward passes each layer works on
 * its own from shared data.
 */
#include "neural_tracer/training/ggml/GgmlBlas.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlCompute.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include "GgmlBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// The dilated layer convolutions of a WaveNet stack (16 channels, kernel 3, dilations 1 … 512,
// 8192 output samples, 16 batch items, bias + injected signal + tanh) computed through graphs of
// the small-kernel convolution, beside a direct im2col + one sgemm per batch item of the same
// sums. Every benchmark reports GFLOP/s and its ratio to one core's peak, measured at start-up
// by a register-only FMA loop.

namespace
{
using namespace Ferrox::bench;

constexpr int channels = 16;
constexpr int taps = 3;
constexpr int numLayers = 10; // dilations 1, 2, 4 … 512
constexpr int outputLen = 8192;
constexpr int batches = 16;

// Valid for layers 0 to numLayers - 1, giving 1 to 512.
int dilationOf(int layer)
{
    return 1 << layer;
}

// The chain's lengths: layer i reads inputLen(i) samples and writes inputLen(i) - 2 * d(i).
int inputLenOf(int layer)
{
    // Works back from the stack's end, adding what each later layer consumes. Layer 9 needs 8192 +
    // 2 * 512 = 9216 samples; layer 0 needs 8192 + 2 * 1023 = 10238.
    int len = outputLen;
    for (int i = numLayers - 1; i >= layer; --i)
        len += dilationOf(i) * (taps - 1);
    return len;
}

int outputLenOf(int layer)
{
    // Equals inputLenOf(layer + 1), which is what lets the layers chain: layer 0 writes 10236
    // samples and layer 9 writes 8192.
    return inputLenOf(layer) - dilationOf(layer) * (taps - 1);
}

// Multiply-adds of all layers (2 flops each) for one pass over the batch.
double convFlops()
{
    // The ten output lengths add up to 98308, so one pass is 2 * 98308 * 16 * 16 * 3 * 16, about
    // 2.42e9 flops. Bias, injected signal and tanh are not counted.
    double flops = 0.0;
    for (int layer = 0; layer < numLayers; ++layer)
        flops += 2.0 * outputLenOf(layer) * channels * channels * taps * batches;
    return flops;
}

// The bias gradient only sums, so it counts one addition per output sample: 98308 * 16 * 16, about
// 25.2 million.
double biasFlops()
{
    double adds = 0.0;
    for (int layer = 0; layer < numLayers; ++layer)
        adds += static_cast<double>(outputLenOf(layer)) * channels * batches;
    return adds;
}

void fill(ggml_tensor* t, float scale)
{
    // The fixed seed gives every run the same data, and gives tensors of equal shape and scale the
    // same values.
    std::uint32_t s = 12345u;
    const auto rows = ggml_nrows(t);
    for (std::int64_t r = 0; r < rows; ++r)
    {
        // Rows are found through the byte stride nb[1], counting straight on through the higher
        // dimensions. That needs F32 data whose planes follow each other without gaps.
        auto* const row =
            reinterpret_cast<float*>(static_cast<char*>(t->data) + static_cast<std::size_t>(r) * t->nb[1]);
        for (std::int64_t i = 0; i < t->ne[0]; ++i)
        {
            // Unsigned arithmetic wraps by definition, which the generator relies on. The upper 24
            // bits convert to float exactly and map to [-scale, scale): 2^22 gives 0.5 - 1 = -0.5
            // times scale.
            s = s * 1664525u + 1013904223u;
            row[i] = scale * (static_cast<float>(s >> 8) / static_cast<float>(1u << 23) - 1.0f);
        }
    }
}

enum class Pass
{
    forward,
    backInput,
    backFilter,
    backBias
};

// Owns the context together with the graph whose nodes point into it, so neither may outlive the
// other. The unique_ptr member rules out copying, so the context is freed once.
struct ConvGraph
{
    ggml_context* ctx = nullptr;
    std::unique_ptr<ggml_cgraph> graph;

    ~ConvGraph() { ggml_free(ctx); }
};

std::unique_ptr<ConvGraph> buildGraph(Pass pass)
{
    auto g = std::make_unique<ConvGraph>();
    // The context also holds the tensor data, as fill writes to it straight after creation. The
    // three shared signals take about 30 MiB and the ten forward outputs about 96 MiB, so larger
    // shapes need a larger pool.
    g->ctx = ggml_init({ std::size_t(320) << 20, nullptr, false });
    ggml_context* const c = g->ctx;
    g->graph = std::make_unique<ggml_cgraph>();
    std::memset(g->graph.get(), 0, sizeof(ggml_cgraph));

    // Sized for layer 0, the longest layer; the deeper layers use a part of each row.
    ggml_tensor* const signal = ggml_new_tensor_3d(c, GGML_TYPE_F32, inputLenOf(0), channels, batches);
    ggml_tensor* const inject = ggml_new_tensor_3d(c, GGML_TYPE_F32, outputLenOf(0), channels, batches);
    ggml_tensor* const gradient = ggml_new_tensor_3d(c, GGML_TYPE_F32, outputLenOf(0), channels, batches);
    fill(signal, 1.0f);
    fill(inject, 0.5f);
    fill(gradient, 0.1f);

    ggml_tensor* x = signal;
    for (int layer = 0; layer < numLayers; ++layer)
    {
        const int d = dilationOf(layer);
        ggml_tensor* const filter = ggml_new_tensor_3d(c, GGML_TYPE_F32, channels, channels, taps);
        ggml_tensor* const bias = ggml_new_tensor_4d(c, GGML_TYPE_F32, 1, channels, 1, 1);
        fill(filter, 0.3f);
        fill(bias, 0.1f);
        const int L = outputLenOf(layer);
        // The views keep the parent's strides and just shorten the rows, so nothing is copied. At
        // layer 9 a gradient row shows 8192 samples, while the next row still starts 10236 samples
        // further on.
        ggml_tensor* const gv = ggml_view_3d(c, gradient, L, channels, batches, gradient->nb[1], gradient->nb[2], 0);
        ggml_tensor* const layerSignal =
            ggml_view_3d(c, signal, inputLenOf(layer), channels, batches, signal->nb[1], signal->nb[2], 0);
        ggml_tensor* out = nullptr;
        switch (pass)
        {
            case Pass::forward:
                // Assigning x makes this layer's output the next layer's input; no other case
                // touches x.
                x = ggml_conv_1d_small_kern(c, filter, x, bias, inject, true, 1, 0, d, 0);
                out = x;
                break;
            case Pass::backInput:
                out = ggml_conv_1d_small_kern_back_input(c, filter, gv, nullptr, 1, 0, d);
                break;
            case Pass::backFilter:
                out = ggml_conv_1d_small_kern_back_filter(c, layerSignal, gv, taps, d);
                break;
            case Pass::backBias:
                out = ggml_conv_1d_small_kern_back_bias(c, gv);
                break;
        }
        // Adds the result and whatever it depends on, so the views a pass does not use stay out of
        // the graph. The backward passes have no common end node, which is why each layer is
        // visited separately.
        ggml_visit_parents(g->graph.get(), out);
    }
    return g;
}

void runGraph(benchmark::State& state, Pass pass)
{
    // This is the number of threads the graph plan uses, not a thread count of the benchmark
    // library.
    const int threads = static_cast<int>(state.range(0));
    const auto g = buildGraph(pass);
    auto plan = std::make_unique<ggml_cplan>(ggml_graph_plan(g->graph.get(), threads));
    // The plan only points at this scratch memory, so the vector has to live until the last
    // compute call.
    std::vector<std::uint8_t> work(plan->work_size);
    plan->work_data = work.empty() ? nullptr : work.data();
    // Once untimed, so that the first touch of the results' pages is not measured.
    if (ggml_graph_compute(g->graph.get(), plan.get()) != GGML_EXIT_SUCCESS)
        state.SkipWithError(plan->failure);

    // Started after graph building and the warm-up run, so that the seconds cover the same loop
    // the library times.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (ggml_graph_compute(g->graph.get(), plan.get()) != GGML_EXIT_SUCCESS)
            state.SkipWithError(plan->failure);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const double flops = pass == Pass::backBias ? biasFlops() : convFlops();
    reportFlops(state, flops);
    reportRatio(state, flops, seconds);
}

void BM_GgmlConv_GraphForward(benchmark::State& state)
{
    runGraph(state, Pass::forward);
}
void BM_GgmlConv_GraphBackInput(benchmark::State& state)
{
    runGraph(state, Pass::backInput);
}
void BM_GgmlConv_GraphBackFilter(benchmark::State& state)
{
    runGraph(state, Pass::backFilter);
}
void BM_GgmlConv_GraphBackBias(benchmark::State& state)
{
    runGraph(state, Pass::backBias);
}

int allCores()
{
    // hardware_concurrency may return 0 when the count is unknown; the maximum turns that into one
    // thread.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Real time is needed because worker threads share the work, and the calling thread's CPU time
// alone would make the rates too high. The macro begins with an arrow because it continues the
// expression that BENCHMARK opens.
#define CONV_THREADS ->Arg(1)->Arg(4)->Arg(allCores())->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_GgmlConv_GraphForward) CONV_THREADS;
BENCHMARK(BM_GgmlConv_GraphBackInput) CONV_THREADS;
BENCHMARK(BM_GgmlConv_GraphBackFilter) CONV_THREADS;
BENCHMARK(BM_GgmlConv_GraphBackBias) CONV_THREADS;
#undef CONV_THREADS

// Direct reference on one thread: per batch item an im2col matrix (L x IC*K, column-major) and
// one sgemm with the packed filter (IC*K x OC).
struct Direct
{
    std::vector<float> signal;               // [b][ic][inputLen(0)]
    std::vector<std::vector<float>> filters; // per layer, packed (IC*K x OC)
    // One value per output channel, used by all layers.
    std::vector<float> bias;
    std::vector<float> inject;   // [b][oc][outputLen(0)]
    std::vector<float> gradient; // [b][oc][outputLen(0)]
    // Scratch matrix for one batch item of one layer, packed with L as its leading dimension; the
    // next item overwrites it.
    std::vector<float> column;
    // Input gradients of the batch, packed at the current layer's input length and sized for layer
    // 0, the longest.
    std::vector<float> output;

    Direct()
    {
        const auto values = [](std::size_t n, float scale)
        {
            std::vector<float> v(n);
            // Each vector starts from the same seed, so runs are repeatable.
            std::uint32_t s = 777u;
            for (float& x : v)
            {
                s = s * 1664525u + 1013904223u;
                x = scale * (static_cast<float>(s >> 8) / static_cast<float>(1u << 23) - 1.0f);
            }
            return v;
        };
        signal = values(std::size_t(batches) * channels * inputLenOf(0), 1.0f);
        for (int layer = 0; layer < numLayers; ++layer)
            filters.push_back(values(std::size_t(channels) * taps * channels, 0.3f));
        bias = values(channels, 0.1f);
        inject = values(std::size_t(batches) * channels * outputLenOf(0), 0.5f);
        gradient = values(std::size_t(batches) * channels * outputLenOf(0), 0.1f);
        // Layer 0's input length is more than any L, so 48 columns of every layer fit.
        column.resize(std::size_t(inputLenOf(0)) * channels * taps);
        output.resize(std::size_t(batches) * channels * inputLenOf(0));
    }

    // Column (ic * K + k) of the im2col matrix of one batch item of a signal with rows of rowLen.
    void im2col(const float* item, int rowLen, int L, int d)
    {
        // Each tap becomes a column: the same row shifted by k * d, which turns the dilated
        // convolution into one matrix product. For ic = 1, k = 2 and d = 512, column 5 receives
        // the 8192 samples from 1024 on. The term rowLen - L - d * (taps - 1) aligns the window to
        // the row's end and must not be negative; it is 0 when rowLen is the layer's own input
        // length.
        for (int ic = 0; ic < channels; ++ic)
            for (int k = 0; k < taps; ++k)
                std::memcpy(&column[std::size_t(ic * taps + k) * L],
                            item + std::size_t(ic) * rowLen + (rowLen - L - d * (taps - 1)) + k * d,
                            sizeof(float) * std::size_t(L));
    }
};

void BM_GgmlConv_DirectForward(benchmark::State& state)
{
    Direct direct;
    // Both buffers have the size of the longest signal, so each layer's shorter, packed output
    // fits in either.
    std::vector<float> buffers[2] = { direct.signal, std::vector<float>(direct.signal.size()) };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // Layer i reads one buffer and writes the other.
        for (int layer = 0; layer < numLayers; ++layer)
        {
            const float* const in = buffers[layer % 2].data();
            float* const out = buffers[(layer + 1) % 2].data();
            const int inLen = inputLenOf(layer);
            const int L = outputLenOf(layer);
            const int d = dilationOf(layer);
            for (int n = 0; n < batches; ++n)
            {
                direct.im2col(in + std::size_t(n) * channels * inLen, inLen, L, d);
                float* const y = out + std::size_t(n) * channels * L;
                // This must come first: it overwrites y with bias plus injected signal, and the
                // product below adds to that. The injected row is read from its end, so layer 9
                // starts at sample 10236 - 8192 = 2044.
                for (int oc = 0; oc < channels; ++oc)
                    ggml_vec_add1_f32(
                        L, y + std::size_t(oc) * L,
                        &direct.inject[(std::size_t(n) * channels + oc) * outputLenOf(0) + (outputLenOf(0) - L)],
                        direct.bias[std::size_t(oc)]);
                // (L x 48) times (48 x 16) gives L x 16. The factor 1 for y keeps the bias and
                // injected signal already there.
                ggml_blas_sgemm(false, false, L, channels, channels * taps, 1.0f, direct.column.data(), L,
                                direct.filters[std::size_t(layer)].data(), channels * taps, 1.0f, y, L);
                // One call covers all 16 channels because their rows lie back to back in y.
                ggml_vec_tanh_f32(channels * L, y, y);
            }
        }
        // With ten layers, the last one writes buffers[(9 + 1) % 2], which is buffer 0.
        benchmark::DoNotOptimize(buffers[0].data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reportFlops(state, convFlops());
    reportRatio(state, convFlops(), seconds);
}

void BM_GgmlConv_DirectBackInput(benchmark::State& state)
{
    Direct direct;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int layer = 0; layer < numLayers; ++layer)
        {
            const int L = outputLenOf(layer);
            const int d = dilationOf(layer);
            const int inLen = inputLenOf(layer);
            for (int n = 0; n < batches; ++n)
            {
                // col (L x IC*K) = G (L x OC) * W^T (OC x IC*K), then scattered back onto the signal rows.
                ggml_blas_sgemm(false, true, L, channels * taps, channels, 1.0f,
                                &direct.gradient[std::size_t(n) * channels * outputLenOf(0)], outputLenOf(0),
                                direct.filters[std::size_t(layer)].data(), channels * taps, 0.0f, direct.column.data(),
                                L);
                float* const dx = &direct.output[std::size_t(n) * channels * inLen];
                // The scatter below accumulates, so the previous contents must be cleared for each
                // item.
                std::memset(dx, 0, sizeof(float) * std::size_t(channels) * inLen);
                // Taps overlap on the input: sample t collects output j = t - k * d from each tap,
                // hence adding instead of copying. The furthest write ends at 2 * d + L, exactly
                // inLen.
                for (int ic = 0; ic < channels; ++ic)
                    for (int k = 0; k < taps; ++k)
                        ggml_vec_acc_f32(L, dx + std::size_t(ic) * inLen + k * d,
                                         &direct.column[std::size_t(ic * taps + k) * L]);
            }
        }
        benchmark::DoNotOptimize(direct.output.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reportFlops(state, convFlops());
    reportRatio(state, convFlops(), seconds);
}

void BM_GgmlConv_DirectBackFilter(benchmark::State& state)
{
    Direct direct;
    std::vector<float> dw(std::size_t(channels) * taps * channels);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int layer = 0; layer < numLayers; ++layer)
        {
            const int L = outputLenOf(layer);
            const int d = dilationOf(layer);
            const int inLen = inputLenOf(layer);
            for (int n = 0; n < batches; ++n)
            {
                // dW (IC*K x OC) += col^T (IC*K x L) * G (L x OC).
                direct.im2col(&direct.signal[std::size_t(n) * channels * inputLenOf(0)], inLen, L, d);
                // The first item's factor 0 discards the previous layer's result; the others add
                // to it, which sums the filter gradient over the batch. The gradient keeps its
                // full row length as leading dimension, and just its first L samples are read.
                ggml_blas_sgemm(true, false, channels * taps, channels, L, 1.0f, direct.column.data(), L,
                                &direct.gradient[std::size_t(n) * channels * outputLenOf(0)], outputLenOf(0),
                                n == 0 ? 0.0f : 1.0f, dw.data(), channels * taps);
            }
        }
        benchmark::DoNotOptimize(dw.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reportFlops(state, convFlops());
    reportRatio(state, convFlops(), seconds);
}

void BM_GgmlConv_DirectBackBias(benchmark::State& state)
{
    Direct direct;
    std::vector<float> db(channels);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int layer = 0; layer < numLayers; ++layer)
        {
            const int L = outputLenOf(layer);
            for (int oc = 0; oc < channels; ++oc)
            {
                // Sums one channel over all batch items and the first L samples, then stores once.
                float sum = 0.0f;
                for (int n = 0; n < batches; ++n)
                {
                    const float* const row = &direct.gradient[(std::size_t(n) * channels + oc) * outputLenOf(0)];
                    for (int j = 0; j < L; ++j)
                        sum += row[j];
                }
                db[std::size_t(oc)] = sum;
            }
        }
        benchmark::DoNotOptimize(db.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reportFlops(state, biasFlops());
    reportRatio(state, biasFlops(), seconds);
}

BENCHMARK(BM_GgmlConv_DirectForward)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GgmlConv_DirectBackInput)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GgmlConv_DirectBackFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GgmlConv_DirectBackBias)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
