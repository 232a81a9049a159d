/*
 * Times ggml's vector kernels, its half-precision conversion and matrix product, and the creation
 * of tensor records. The kernel benchmarks prepare sine inputs and output buffers before the timed
 * loop, so the loop holds little more than the call under test, and they report elements or
 * multiply-adds as items. Those that compute on half-precision inputs first open and close a ggml
 * context for its side effect on global tables. The tensor benchmark instead keeps one context
 * open and uses up its pool as it runs.
 */
#include "neural_tracer/training/ggml/GgmlVec.h"

#include "neural_tracer/training/ggml/GgmlTensor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Values depend only on n and step, so runs are repeatable, and they stay within -3 to 3. With
// step 0.01 the last of 1024 samples lies at 10.23 radians, a little over one and a half periods.
std::vector<float> wave(std::size_t n, float step)
{
    std::vector<float> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = 3.0f * std::sin(step * static_cast<float>(i));
    return values;
}

void BM_Ggml_VecDotF32(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const auto x = wave(static_cast<std::size_t>(n), 0.01f);
    const auto y = wave(static_cast<std::size_t>(n), 0.02f);
    float s = 0.0f;
    for (auto _ : state)
    {
        ggml_vec_dot_f32(n, &s, x.data(), y.data());
        // Marks the sum as used; otherwise the compiler could drop a call whose result nobody
        // reads.
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Ggml_VecDotF32)->Arg(32)->Arg(1024)->Arg(16384);

void BM_Ggml_VecDotF16(benchmark::State& state)
{
    // The tables outlive the context, so it can be freed at once. Doing this here lets the
    // benchmark run alone under a filter, without relying on another one having run before it.
    ggml_free(ggml_init({ 0, nullptr, true })); // fills the half tables
    const auto n = static_cast<int>(state.range(0));
    const auto xf = wave(static_cast<std::size_t>(n), 0.01f);
    const auto yf = wave(static_cast<std::size_t>(n), 0.02f);
    std::vector<ggml_fp16_t> x(xf.size()), y(yf.size());
    ggml_fp32_to_fp16_row(xf.data(), x.data(), n);
    ggml_fp32_to_fp16_row(yf.data(), y.data(), n);
    float s = 0.0f;
    for (auto _ : state)
    {
        ggml_vec_dot_f16(n, &s, x.data(), y.data());
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Ggml_VecDotF16)->Arg(1024)->Arg(16384);

void BM_Ggml_VecTanh(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const auto x = wave(static_cast<std::size_t>(n), 0.01f);
    std::vector<float> y(x.size());
    for (auto _ : state)
    {
        ggml_vec_tanh_f32(n, y.data(), x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// 31 is not a multiple of 4, 8 or 16, so a kernel working in such lanes also has a remainder to
// handle, for example 3 * 8 + 7.
BENCHMARK(BM_Ggml_VecTanh)->Arg(31)->Arg(1024)->Arg(16384);

void BM_Ggml_VecMad(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const auto x = wave(static_cast<std::size_t>(n), 0.01f);
    auto y = wave(static_cast<std::size_t>(n), 0.02f);
    for (auto _ : state)
    {
        // y is both input and output and keeps its sum across iterations. The tiny factor keeps it
        // in range: where x is 3, a million iterations move y by about 3.
        ggml_vec_mad_f32(n, y.data(), x.data(), 1e-6f);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Ggml_VecMad)->Arg(1024)->Arg(16384);

void BM_Ggml_Fp32ToFp16Row(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const auto x = wave(static_cast<std::size_t>(n), 0.01f);
    std::vector<ggml_fp16_t> y(x.size());
    for (auto _ : state)
    {
        ggml_fp32_to_fp16_row(x.data(), y.data(), n);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Ggml_Fp32ToFp16Row)->Arg(16384);

// One task computing the whole m x n product of k-element half rows.
void BM_Ggml_GemmF16(benchmark::State& state)
{
    ggml_free(ggml_init({ 0, nullptr, true }));
    const auto size = static_cast<int>(state.range(0));
    const auto af = wave(static_cast<std::size_t>(size * size), 0.01f);
    std::vector<ggml_fp16_t> a(af.size());
    ggml_fp32_to_fp16_row(af.data(), a.data(), size * size);
    std::vector<float> c(af.size());
    for (auto _ : state)
    {
        // The same matrix serves as both operands; the last two arguments are the task's index and
        // the number of tasks.
        ggml_gemm_f16_out_f32(size, size, size, a.data(), a.data(), c.data(), 0, 1);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    // Items are multiply-adds: size 64 gives 262,144 per iteration. The 64-bit iteration count
    // comes first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * size * size * size);
}
BENCHMARK(BM_Ggml_GemmF16)->Arg(64)->Arg(256);

// Creation of tensor records in a no_alloc pool (a bump of the pool's end).
void BM_Ggml_NewTensor(benchmark::State& state)
{
    // With no_alloc set, the 16,384 bytes of data of a 64 x 64 float tensor are not taken from the
    // pool. The 16,777,216 bytes therefore leave about 1,677 for each of the 10,000 records.
    ggml_context* const ctx = ggml_init({ 1 << 24, nullptr, true });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ggml_new_tensor_2d(ctx, GGML_TYPE_F32, 64, 64));
        if (ggml_used_mem(ctx) + 1024 > ggml_get_mem_size(ctx))
        {
            state.SkipWithError("pool exhausted");
            // SkipWithError does not leave the loop by itself, so the break is needed to stop
            // creating tensors.
            break;
        }
    }
    ggml_free(ctx);
}
// The count is fixed because nothing is released inside the loop; an automatically chosen count
// could outgrow the pool.
BENCHMARK(BM_Ggml_NewTensor)->Iterations(10000);
} // namespace
