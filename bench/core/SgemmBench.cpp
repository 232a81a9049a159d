/*
 * Compares two implementations of the same single-precision matrix product, Ferrox::sgemm and
 * cblas_sgemm, on small shapes. One template holds the buffers and the timed loop, and its flag
 * picks the call at compile time, so no branch is timed. Both registrations use the same list of
 * shapes.
 */
#include "core/Sgemm.h"

#include <benchmark/benchmark.h>

#include <cblas.h>

#include <vector>

namespace
{
// The products of one network layer: M x K weights times K x N columns, accumulating.
template <bool useBlis>
void multiply(benchmark::State& state)
{
    const auto M = static_cast<int>(state.range(0));
    const auto K = static_cast<int>(state.range(1));
    const auto N = static_cast<int>(state.range(2));
    // Storage is column-major, so the leading dimensions are the row counts M, K and M. C is not
    // cleared between iterations: with K = 16 each call adds 16 * 0.005 = 0.08 per element.
    std::vector<float> A(static_cast<std::size_t>(M * K), 0.01f), B(static_cast<std::size_t>(K * N), 0.5f),
        C(static_cast<std::size_t>(M * N), 0.0f);
    for (auto _ : state)
    {
        if constexpr (useBlis)
            cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, M, N, K, 1.0f, A.data(), M, B.data(), K, 1.0f,
                        C.data(), M);
        else
            Ferrox::sgemm(Ferrox::MatrixOrder::columnMajor, Ferrox::MatrixTranspose::none,
                          Ferrox::MatrixTranspose::none, M, N, K, 1.0f, A.data(), M, B.data(), K, 1.0f, C.data(), M);
        benchmark::DoNotOptimize(C.data());
        benchmark::ClobberMemory();
    }
    // Each inner step is one multiplication and one addition: 16 x 16 x 64 gives 32768 operations
    // per iteration.
    state.counters["GFlops"] = benchmark::Counter(2.0 * M * N * K, benchmark::Counter::kIsIterationInvariantRate,
                                                  benchmark::Counter::OneK::kIs1000);
}

void shapes(benchmark::internal::Benchmark* benchmark)
{
    for (const auto& [M, K] : { std::pair { 16, 16 }, { 8, 8 }, { 8, 16 }, { 16, 1 }, { 1, 8 }, { 12, 12 } })
        for (const int N : { 64, 512 })
            benchmark->Args({ M, K, N });
}

void BM_Sgemm_Kernels(benchmark::State& state)
{
    multiply<false>(state);
}
void BM_Sgemm_Blis(benchmark::State& state)
{
    multiply<true>(state);
}
BENCHMARK(BM_Sgemm_Kernels)->Apply(shapes);
BENCHMARK(BM_Sgemm_Blis)->Apply(shapes);
} // namespace
