/*
 * Times preamp and power amp models at the rate they run at inside a 4x oversampler. A small host
 * adapts one model to the processor interface, the oversampler takes that host, and the timed loop
 * pushes 128-sample blocks of a two-tone signal through it. The filter-only power amp skips both
 * and is called directly on blocks four times as long, so that its items still count 48 kHz
 * samples.
 */
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "framework/SpecializedAudioProcessor.h"
#include "models/amps/DefaultPoweramp.h"
#include "models/amps/DefaultPowerampFilterOnly.h"
#include "models/amps/PreampModels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Cost of each preamp and power amp as the amp core runs it: inside the 4x polyphase oversampler at 48 kHz,
// blocks of 128 samples. Items are samples at 48 kHz, so ns per item is ns per output sample (the
// oversampler's own cost included; its pass-through cost is BM_PolyphaseIIROversampler_Process).
namespace
{
using namespace Ferrox;

constexpr float hostRate = 48000.0f;
constexpr int blockSize = 128;

/** Runs one model as the oversampler's inner processor. */
class ModelHost : public SpecializedAudioProcessor<double>
{
public:
    // Exactly one of the two models should be set. With both, only the preamp is rendered; with
    // neither, renderMono would dereference a null pointer.
    ModelHost(std::unique_ptr<BrevantPreampModel> preampModel, std::unique_ptr<BrevantPowerampModel> powerAmpModel)
        : SpecializedAudioProcessor<double>(1, 1, hostRate)
        , preamp(std::move(preampModel))
        , powerAmp(std::move(powerAmpModel))
    {
    }

protected:
    void renderMono(const double* in, double* out, int numSamples) noexcept override
    {
        if (preamp != nullptr)
        {
            preamp->process(in, out, numSamples);
            // The second stage works in place on the first stage's output, so the order of the two
            // calls matters.
            preamp->processAfterTonestack(out, out, numSamples);
        }
        else
        {
            powerAmp->process(in, out, numSamples);
        }
    }

    void onSampleRateChanged(float newRate) override
    {
        if (preamp != nullptr)
            preamp->setSampleRate(newRate);
        if (powerAmp != nullptr)
            powerAmp->setSampleRate(newRate);
    }

private:
    std::unique_ptr<BrevantPreampModel> preamp;
    std::unique_ptr<BrevantPowerampModel> powerAmp;
};

// 8192 samples, about 0.17 s, of 110 Hz plus its third harmonic at 0.4 of the level. The peak
// stays below 1.4 times the amplitude: under 0.7 for 0.5, under 28 for 20. The length must remain
// a multiple of blockSize for the read position in runInOversampler.
std::vector<double> guitar(double amplitude)
{
    std::vector<double> signal(blockSize * 64);
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        const double t = static_cast<double>(i) / hostRate;
        signal[i] = amplitude *
                    (std::sin(2.0 * 3.14159265358979 * 110.0 * t) + 0.4 * std::sin(2.0 * 3.14159265358979 * 330.0 * t));
    }
    return signal;
}

void runInOversampler(benchmark::State& state, std::unique_ptr<AudioProcessor> host, double amplitude)
{
    PolyphaseIIROversamplerWrapper oversampler({ { 0.01, 0.0, 8 }, { 0.025, 0.0, 4 }, { 0.05, 0.0, 2 } }, hostRate);
    oversampler.addProcessor(host);
    oversampler.setMaximumBlockSize(blockSize);
    // There is no return here: after SkipWithError the timed loop runs no passes, and the row is
    // reported as an error.
    if (!oversampler.setOversamplingFactor(4).ok)
        state.SkipWithError("factor refused");

    const auto input = guitar(amplitude);
    std::vector<double> output(blockSize);
    std::size_t position = 0;
    for (auto _ : state)
    {
        oversampler.process(input.data() + position, output.data(), blockSize);
        // Steps 0, 128, up to 8064, then back to 0. As the size is a multiple of the block, a read
        // never crosses the end.
        position = (position + blockSize) % input.size();
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    // Time divided by samples, in seconds: 1e-8 means 10 ns per 48 kHz sample.
    state.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * blockSize),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Preamp_Process(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    state.SetLabel(getPreampModelName(index));
    runInOversampler(state, std::make_unique<ModelHost>(createPreampModel(index, hostRate), nullptr), 0.5);
}
// Both ends of DenseRange are included, hence the minus one.
BENCHMARK(BM_Preamp_Process)->DenseRange(0, numPreampModels - 1);

void BM_Poweramp_Process(benchmark::State& state)
{
    const int tube = static_cast<int>(state.range(0));
    // Indexed by the benchmark argument, so the table needs an entry for each value registered
    // below, 0 to 4.
    const char* names[] { "EL34", "6L6", "KT88", "KT77", "EL84" };
    state.SetLabel(names[tube]);
    auto powerAmp = std::make_unique<DefaultPoweramp>(hostRate);
    powerAmp->setTubeType(tube);
    powerAmp->setParameter(3, 0.5f);
    runInOversampler(state, std::make_unique<ModelHost>(nullptr, std::move(powerAmp)), 20.0);
}
BENCHMARK(BM_Poweramp_Process)->DenseRange(0, 4);

void BM_PowerampFilterOnly_Process(benchmark::State& state)
{
    DefaultPowerampFilterOnly amp(hostRate * 4.0f);
    // Only the first 512 samples are used, the same ones in each pass. The signal is computed for
    // 48 kHz but played at 192 kHz, so its tones become 440 and 1320 Hz.
    const auto input = guitar(1.0);
    std::vector<double> output(blockSize * 4);
    for (auto _ : state)
    {
        amp.process(input.data(), output.data(), blockSize * 4);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    // At the oversampled rate, without the oversampler: items are 48 kHz samples.
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_PowerampFilterOnly_Process);

} // namespace
