/*
 * Times audio processors one block per iteration. Each case builds a new processor, sets its
 * parameters where needed and hands it to runInOversampler, which supplies the oversampler, the
 * test signal, the timed loop and the counters. Setup stands before the loop, so it is not timed.
 * The pedal cases share one body that picks a factory from a table by the benchmark's argument.
 */
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "models/chains/BrevantCore.h"
#include "models/pedals/DrivePedals.h"
#include "models/pedals/EffectPedals.h"
#include "models/pedals/WayHugeSwollenPickleMKII_PSAP.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// The amp core and each of its stomps as the tracer chain runs them: inside the 4x polyphase oversampler at
// 48 kHz, blocks of 128. Items are 48 kHz samples, so time_per_sample is the cost of one output sample (the
// oversampler included). The fuzz runs its pass-through stand-in here.
namespace
{
using namespace Ferrox;

constexpr float hostRate = 48000.0f;
constexpr int blockSize = 128;

std::vector<double> guitar(double amplitude)
{
    // 64 blocks, 8192 samples or about 0.17 s. The length must stay a multiple of blockSize,
    // because runInOversampler steps through it in whole blocks.
    std::vector<double> signal(blockSize * 64);
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        const double t = static_cast<double>(i) / hostRate;
        signal[i] = amplitude *
                    (std::sin(2.0 * 3.14159265358979 * 110.0 * t) + 0.4 * std::sin(2.0 * 3.14159265358979 * 330.0 * t));
    }
    return signal;
}

void runInOversampler(benchmark::State& state, std::unique_ptr<AudioProcessor> processor)
{
    PolyphaseIIROversamplerWrapper oversampler({ { 0.01, 0.0, 8 }, { 0.025, 0.0, 4 }, { 0.05, 0.0, 2 } }, hostRate);
    oversampler.addProcessor(processor);
    oversampler.setMaximumBlockSize(blockSize);
    // SkipWithError does not leave the function; it makes the loop below run zero iterations, so
    // nothing is processed with a refused factor.
    if (!oversampler.setOversamplingFactor(4).ok)
        state.SkipWithError("factor refused");

    const auto input = guitar(0.5);
    std::vector<double> output(blockSize);
    std::size_t position = 0;
    for (auto _ : state)
    {
        oversampler.process(input.data() + position, output.data(), blockSize);
        // Offsets run 0, 128 and so on to 8064, then back to 0, so a read of blockSize samples
        // stays inside the input.
        position = (position + blockSize) % input.size();
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    // kIsRate divides the count by the elapsed time and kInvert turns that into seconds per
    // sample: 128000 samples in 0.064 s are 2,000,000 per second, shown as 500 ns.
    state.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * blockSize),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Every stomp on (their defaults), the pre EQ on, preamp 5, FMV stack, the power amp. */
void BM_BrevantCore_AllStompsOn(benchmark::State& state)
{
    auto core = std::make_unique<BrevantCore>(hostRate);
    core->setParameterValue(1, 1.0f);
    core->setParameterValue(2, 1.0f);
    core->setParameterValue(6, 1.0f);
    runInOversampler(state, std::move(core));
}
BENCHMARK(BM_BrevantCore_AllStompsOn);

void BM_BrevantCore_AmpOnly(benchmark::State& state)
{
    auto core = std::make_unique<BrevantCore>(hostRate);
    // Parameter 6 is not set here and keeps the core's default, while the all-stomps case sets it
    // to 1.
    core->setParameterValue(1, 0.0f);
    core->setParameterValue(2, 0.0f);
    runInOversampler(state, std::move(core));
}
BENCHMARK(BM_BrevantCore_AmpOnly);

using PedalFactory = std::function<std::unique_ptr<AudioProcessor>()>;

const std::vector<std::pair<const char*, PedalFactory>>& pedals()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. It holds
    // factories, not pedals, so that each run starts with a new pedal and no state from the run
    // before.
    static const std::vector<std::pair<const char*, PedalFactory>> list {
        { "OD808", [] { return std::make_unique<MaxonOD808Lite>("OD808", hostRate); } },
        { "BB Preamp", [] { return std::make_unique<XoticBBPreampLite>("BB Preamp", hostRate); } },
        { "DS-1", [] { return std::make_unique<BossDS1Lite>("DS-1", hostRate); } },
        { "33", [] { return std::make_unique<Fortin33>("33", hostRate); } },
        { "Precision Drive", [] { return std::make_unique<HorizonDevicesPrecisionDriveLite>("PD", hostRate); } },
        { "HM2", [] { return std::make_unique<BossHM2Lite>("HM2", hostRate); } },
        { "Swollen Pickle (stand-in)",
          [] { return std::make_unique<WayHugeSwollenPickleMKII_PSAP>(hostRate, nullptr); } },
        { "MXR6Bands", [] { return std::make_unique<MXRM109>("MXR6Bands", hostRate); } },
        { "Cry Baby", [] { return std::make_unique<DunlopCryBabyGCB95>("Cry Baby", hostRate); } },
        { "Volume", [] { return std::make_unique<FerroxVolumePedal>("Volume", hostRate); } },
        { "Compressor", [] { return std::make_unique<SimpleCompressor>("Compressor", hostRate); } },
    };
    return list;
}

void BM_Pedal_Process(benchmark::State& state)
{
    const auto& [name, make] = pedals()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(name);
    runInOversampler(state, make());
}
// DenseRange includes both ends: 0 to 10 are the 11 table entries. The lookup does not check the
// index, so the range must change with the table.
BENCHMARK(BM_Pedal_Process)->DenseRange(0, 10);

} // namespace
