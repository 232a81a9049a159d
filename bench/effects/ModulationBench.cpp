/*
 * Times delay, chorus, tremolo, doubler and transposer on one short sine block at 48 kHz, replayed
 * in each pass. Each benchmark builds its effect, gives it the rate and block size and sets any
 * parameters before the timed loop starts, so that setup stays out of the figures. The stereo
 * effects share one loop, while the doubler and the transposer, with other channel layouts, run
 * their own. All end in the same per-sample report, which makes the rows comparable.
 */
#include "effects/delay/LabDelay.h"
#include "effects/doubler/GuitarDoubler.h"
#include "effects/modulation/LabChorus.h"
#include "effects/modulation/LabTremolo.h"
#include "effects/pitch/Transposer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Ferrox;

namespace
{
constexpr float sampleRate = 48000.0f;

// Items are stereo samples (the transposer's mono samples count alike); 128 samples at 48 kHz leave a
// real-time budget of 20833 ns per sample.
void reportPerSample(benchmark::State& state, int blockSize)
{
    const auto samples = double(state.iterations()) * double(blockSize);
    state.SetItemsProcessed(std::int64_t(samples));
    // A rate divides the value by the measured time and kInvert turns the quotient over, which
    // leaves nanoseconds per sample. For 1000 iterations of 128 samples in 1.28 ms: 1.28e-4 /
    // 1.28e-3 = 0.1, inverted 10 ns.
    state.counters["ns_per_stereo_sample"] =
        benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<double> input(int n, double step)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = 0.3 * std::sin(step * i);
    return x;
}

// Replaces the 44100 Hz passed to the constructors; an effect that skips this call would not be
// set to the rate the budget above assumes.
template <typename Effect>
void prepare(Effect& effect, int blockSize)
{
    effect.setSampleRate(sampleRate);
    effect.setMaximumBlockSize(blockSize);
}

template <typename Effect>
void runStereo(benchmark::State& state, Effect& effect)
{
    const int blockSize = int(state.range(0));
    const auto l = input(blockSize, 0.011), r = input(blockSize, 0.007);
    std::vector<double> outL(l.size()), outR(r.size());
    for (auto _ : state)
    {
        // Input and output are separate buffers, so the input survives the call and needs no
        // refill inside the timed loop.
        effect.processStereo(l.data(), r.data(), outL.data(), outR.data(), blockSize);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    reportPerSample(state, blockSize);
}

void BM_LabDelay_Stereo(benchmark::State& state)
{
    LabDelay delay("Lab Delay", 5.0, 2000.0, 44100.0f);
    prepare(delay, int(state.range(0)));
    delay.setParameterValue(LabDelay::delayTimeParameter, 0.2f);
    delay.setParameterValue(LabDelay::crossLeftToRightParameter, 0.3f);
    runStereo(state, delay);
}
BENCHMARK(BM_LabDelay_Stereo)->Arg(128);

void BM_LabChorus_Stereo(benchmark::State& state)
{
    LabChorus chorus("LabChorus", 44100.0f);
    prepare(chorus, int(state.range(0)));
    // The index is the voice's first parameter plus an offset within that voice.
    chorus.setParameterValue(LabChorus::firstVoiceAParameter + LabChorus::voiceDepth, 0.5f);
    runStereo(state, chorus);
}
BENCHMARK(BM_LabChorus_Stereo)->Arg(128);

void BM_LabTremolo_Stereo(benchmark::State& state)
{
    LabTremolo tremolo("LabTremolo", 44100.0f);
    prepare(tremolo, int(state.range(0)));
    tremolo.setParameterValue(LabTremolo::firstVoiceAParameter + LabTremolo::voiceFeedback, 0.8f);
    runStereo(state, tremolo);
    // Fixed text, not read from the effect: it has to be edited by hand if the core changes.
    state.SetLabel("core at 4x with the 33-tap FIR");
}
BENCHMARK(BM_LabTremolo_Stereo)->Arg(128);

void BM_GuitarDoubler_MonoToStereo(benchmark::State& state)
{
    GuitarDoubler doubler("Doubler", 44100.0f);
    const int blockSize = int(state.range(0));
    prepare(doubler, blockSize);
    const auto x = input(blockSize, 0.011);
    std::vector<double> l(x.size()), r(x.size());
    for (auto _ : state)
    {
        doubler.processMonoToStereo(x.data(), l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    reportPerSample(state, blockSize);
}
BENCHMARK(BM_GuitarDoubler_MonoToStereo)->Arg(128);

void BM_Transposer_Mono(benchmark::State& state)
{
    Transposer transposer("Transposer", 44100.0f);
    const int blockSize = int(state.range(0));
    prepare(transposer, blockSize);
    // The second argument indexes algorithmNames without a range check, so the registered values
    // must stay within that table. The same index supplies the label.
    const auto algorithm = std::size_t(state.range(1));
    (void)transposer.setMetadata("Algorithm", Variant(Transposer::algorithmNames[algorithm]));
    transposer.setParameterValue(Transposer::shiftParameter, 0.8f);
    const auto x = input(blockSize, 0.011);
    std::vector<double> out(x.size());
    for (auto _ : state)
    {
        transposer.process(x.data(), out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
    }
    reportPerSample(state, blockSize);
    state.SetLabel(Transposer::algorithmNames[algorithm]);
}
BENCHMARK(BM_Transposer_Mono)->Args({ 128, 3 })->Args({ 128, 0 })->Args({ 128, 1 })->Args({ 128, 2 });
} // namespace
