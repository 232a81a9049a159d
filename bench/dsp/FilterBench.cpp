#include "dsp/filters/IIRFilter.h"
#include "dsp/filters/VicanekFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// Cost per sample of the filter family. The real-time budget of a whole chain at 48 kHz is 20.8 us per
// sample (2.67 ms per 128-sample block).
namespace
{
template <typename Process>
void runBlocks(benchmark::State& state, Process&& process)
{
    const int blockSize = static_cast<int>(state.range(0));
    std::mt19937 random(1);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> in(static_cast<std::size_t>(blockSize)), out(in.size());

    for (auto& s : in)
        s = uniform(random);

    for (auto _ : state)
    {
        process(in.data(), out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}

// A biquad: the matched peaking section of the equalisers.
void BM_VicanekFilter_Process(benchmark::State& state)
{
    Ferrox::VicanekFilter<double> filter(3, 1000.0f, 0.9f, 6.0f, 0.0f, 48000.0f);
    runBlocks(state, [&](const double* in, double* out, int n) { filter.process(in, out, n); });
}

// The second-order analog-prototype section of the amp stages.
void BM_IIRFilterOrder2_Process(benchmark::State& state)
{
    Ferrox::IIRFilter<double, 2, Ferrox::TDFII, 0> filter(48000.0f);
    filter.analogDenominator() = { 1.0, 1.0e-4, 1.0e-8 };
    filter.analogNumerator() = { 1.0, 0.0, 0.0 };
    filter.updateCoefficients();
    runBlocks(state, [&](const double* in, double* out, int n) { filter.processBlock(in, out, n); });
}

// The order-7 filter (a 3 kHz Butterworth low-pass) in both section forms.
template <template <typename> class Section>
void BM_IIRFilterOrder7_Process(benchmark::State& state)
{
    Ferrox::IIRFilter<double, 7, Section, 0> filter(48000.0f);
    const double w = 2.0 * std::numbers::pi * 3000.0;
    const double butterworth[] { 1.0,           4.4939592074,  10.0978363348, 14.5917939589,
                                 14.5917939589, 10.0978363348, 4.4939592074,  1.0 };

    for (int k = 0; k <= 7; ++k)
        filter.analogDenominator()[static_cast<std::size_t>(k)] = butterworth[k] / std::pow(w, k);

    filter.analogNumerator()[0] = 1.0;
    filter.updateCoefficients();
    runBlocks(state, [&](const double* in, double* out, int n) { filter.processBlock(in, out, n); });
}
} // namespace

BENCHMARK(BM_VicanekFilter_Process)->Arg(32)->Arg(512);
BENCHMARK(BM_IIRFilterOrder2_Process)->Arg(32)->Arg(512);
BENCHMARK(BM_IIRFilterOrder7_Process<Ferrox::TDFII>)->Name("BM_IIRFilterOrder7TDFII_Process")->Arg(32)->Arg(512);
BENCHMARK(BM_IIRFilterOrder7_Process<Ferrox::DFI>)->Name("BM_IIRFilterOrder7DFI_Process")->Arg(32)->Arg(512);
