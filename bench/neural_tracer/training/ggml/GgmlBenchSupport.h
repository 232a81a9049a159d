/*
 * Measures how fast one core can run fused multiply-adds and sets a benchmark's own arithmetic
 * rate against that figure. The peak is measured by the first call that asks for it and then kept,
 * so both reporting functions work from the same number. Call them after the timed loop, when the
 * iteration count is final.
 */
#pragma once

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <chrono>

// Peak and rate counters shared by the tensor library's benchmarks.

namespace Ferrox::bench
{
// One core's peak in GFLOP/s: ten independent 8-lane FMA chains in registers.
__attribute__((target("avx2,fma"))) inline double measureFmaPeak()
{
    __m256 acc[10];
    for (int i = 0; i < 10; ++i)
        acc[i] = _mm256_set1_ps(static_cast<float>(i) * 0.001f);
    // The chains drift towards a / (1 - m), about 0.1, so no slow denormal enters the measurement.
    const __m256 m = _mm256_set1_ps(0.999999f);
    const __m256 a = _mm256_set1_ps(1e-7f);
    constexpr long iterations = 20'000'000;
    const auto start = std::chrono::steady_clock::now();
    for (long n = 0; n < iterations; ++n)
        for (int i = 0; i < 10; ++i)
            acc[i] = _mm256_fmadd_ps(acc[i], m, a);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    __m256 sum = acc[0];
    for (int i = 1; i < 10; ++i)
        sum = _mm256_add_ps(sum, acc[i]);
    float lanes[8];
    _mm256_storeu_ps(lanes, sum);
    // Using the folded sum keeps the compiler from dropping the timed loop as dead code.
    benchmark::DoNotOptimize(lanes);
    // 10 registers of 8 lanes at 2 flops each make 160 per pass: 3.2e9 flops in 0.032 s are 100
    // GFLOP/s.
    return static_cast<double>(iterations) * 10 * 16 / seconds * 1e-9;
}

// The same with 16 lanes, where the processor has them (BLIS then uses 16-lane kernels too).
__attribute__((target("avx512f"))) inline double measureFma512Peak()
{
    __m512 acc[12];
    for (int i = 0; i < 12; ++i)
        acc[i] = _mm512_set1_ps(static_cast<float>(i) * 0.001f);
    const __m512 m = _mm512_set1_ps(0.999999f);
    const __m512 a = _mm512_set1_ps(1e-7f);
    constexpr long iterations = 20'000'000;
    const auto start = std::chrono::steady_clock::now();
    for (long n = 0; n < iterations; ++n)
        for (int i = 0; i < 12; ++i)
            acc[i] = _mm512_fmadd_ps(acc[i], m, a);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    __m512 sum = acc[0];
    for (int i = 1; i < 12; ++i)
        sum = _mm512_add_ps(sum, acc[i]);
    float lanes[16];
    _mm512_storeu_ps(lanes, sum);
    benchmark::DoNotOptimize(lanes);
    return static_cast<double>(iterations) * 12 * 32 / seconds * 1e-9;
}

inline double corePeakGflops()
{
    // The processor is asked before either loop runs; with neither instruction set the peak is 0.
    static const double peak = std::max(__builtin_cpu_supports("fma") ? measureFmaPeak() : 0.0,
                                        __builtin_cpu_supports("avx512f") ? measureFma512Peak() : 0.0);
    return peak;
}

inline void reportFlops(benchmark::State& state, double flopsPerIteration)
{
    state.counters["GFLOPS"] = benchmark::Counter(flopsPerIteration * 1e-9 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["peakGFLOPS"] = corePeakGflops();
}

// Ratio to one core's peak, from the measured time per iteration; reported after the run.
inline void reportRatio(benchmark::State& state, double flopsPerIteration, double seconds)
{
    // The library divides rate counters by time only after the benchmark returns, hence the
    // separate seconds. 1e9 flops, 20 iterations and 0.5 s give 40 GFLOP/s, 0.4 of a peak of 100.
    const double gflops = flopsPerIteration * 1e-9 * static_cast<double>(state.iterations()) / seconds;
    state.counters["ofCorePeak"] = corePeakGflops() > 0.0 ? gflops / corePeakGflops() : 0.0;
}

} // namespace Ferrox::bench
