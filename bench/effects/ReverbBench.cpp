/*
 * Times the reverbs on 128-sample stereo blocks at 48 kHz, with JUCE's own reverb as a yardstick
 * in the same run. Most rows walk through a shared second of sine input and restart at its end;
 * the fading row instead feeds the reverb its own output and keeps triggering crossfades. The
 * reverbs work in place, so the walking loops refill their buffers before each call. Every row
 * reports through the same per-sample counter.
 */
#include "effects/reverb/MultiReverb.h"
#include "effects/reverb/SpaceReverbV1.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ferrox;

namespace
{
constexpr float sampleRate = 48000.0f;

// Items are stereo samples (one left and one right value); the real-time budget of a 128-sample block at
// 48 kHz is 2.67 ms, 20833 ns per stereo sample.
/** Items processed plus the figure compared across reverbs: nanoseconds of CPU per stereo sample. */
void reportPerSample(benchmark::State& state, int blockSize)
{
    const auto samples = double(state.iterations()) * double(blockSize);
    state.SetItemsProcessed(std::int64_t(samples));
    // Inverting the rate gives time over samples. For 375 iterations of 128, which is 48000
    // samples, in 4.8 ms of CPU time: 4.8e-5 / 4.8e-3 = 0.01, inverted 100 ns.
    state.counters["ns_per_stereo_sample"] =
        benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One second of input, made once so that the timings hold the reverb alone.
constexpr int inputLength = 48000;

// Valid for channel 0 or 1 only, as the index is not checked. Both signals are built together on
// the first call and kept until the program ends; later calls just return a reference. The
// channels differ in frequency and starting phase, so the reverb never gets a plain mono signal.
const std::vector<double>& testInput(int channel)
{
    static const std::vector<double> channels[2] = { []
                                                     {
                                                         std::vector<double> x(inputLength);
                                                         for (int i = 0; i < inputLength; ++i)
                                                             x[size_t(i)] = 0.3 * std::sin(0.011 * i);
                                                         return x;
                                                     }(),
                                                     []
                                                     {
                                                         std::vector<double> x(inputLength);
                                                         for (int i = 0; i < inputLength; ++i)
                                                             x[size_t(i)] = 0.3 * std::cos(0.007 * i);
                                                         return x;
                                                     }() };
    return channels[channel];
}

// Expects a reverb that already has its sample rate, block size and parameters; nothing is
// configured here.
template <typename Reverb>
void runStereo(benchmark::State& state, Reverb& reverb)
{
    const int blockSize = int(state.range(0));
    std::vector<double> l(static_cast<std::size_t>(blockSize)), r(static_cast<std::size_t>(blockSize));
    int at = 0;
    for (auto _ : state)
    {
        // Restarts before a read would pass the end. With blocks of 128 the offset runs 0, 128, up
        // to 47872, and the next block starts at 0 again, 375 blocks in all. A block longer than
        // inputLength would still overrun.
        if (at + blockSize > inputLength)
            at = 0;
        // The call below overwrites l and r, so without this copy the reverb would process its own
        // output. The copies are inside the timed loop and count towards the figure.
        std::copy_n(testInput(0).data() + at, blockSize, l.data());
        std::copy_n(testInput(1).data() + at, blockSize, r.data());
        at += blockSize;
        reverb.processStereo(l.data(), r.data(), l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    reportPerSample(state, blockSize);
}

void BM_MultiReverb_Stereo(benchmark::State& state)
{
    MultiReverb reverb("Reverb", 44100.0f);
    reverb.setSampleRate(sampleRate);
    reverb.setMaximumBlockSize(int(state.range(0)));
    // Maps the argument onto the parameter's value: 0, 1 and 2 become 0.0, 0.5 and 1.0. The label
    // below uses the same order, so the two must change together.
    reverb.setParameterValue(MultiReverb::algorithmParameter, float(state.range(1)) / 2.0f);
    reverb.setParameterValue(MultiReverb::modulationDepthParameter, 0.5f);
    runStereo(state, reverb);
    state.SetLabel(state.range(1) == 0 ? "tank pair" : state.range(1) == 1 ? "plate" : "hall");
}
BENCHMARK(BM_MultiReverb_Stereo)->Args({ 128, 0 })->Args({ 128, 1 })->Args({ 128, 2 });

// The tank pair while it crossfades: both tanks run.
void BM_MultiReverb_TankPairFading(benchmark::State& state)
{
    MultiReverb reverb("Reverb", 44100.0f);
    reverb.setSampleRate(sampleRate);
    reverb.setMaximumBlockSize(int(state.range(0)));
    const int blockSize = int(state.range(0));
    // Filled once and never refreshed: since the call works in place, each block's output is the
    // next block's input.
    std::vector<double> l(size_t(blockSize), 0.1), r(size_t(blockSize), 0.1);
    // Picks the next pre-delay: 0.2 first, then 0.1, 0.2 and so on. Setting the same value twice
    // would be no change to fade to, and waiting for isFading to turn false lets a running fade
    // finish before the next one begins.
    int flip = 0;
    for (auto _ : state)
    {
        if (!reverb.getTankPair().isFading())
            reverb.setParameterValue(MultiReverb::preDelayParameter, (flip++ % 2) != 0 ? 0.1f : 0.2f);
        reverb.processStereo(l.data(), r.data(), l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize(l.data());
    }
    reportPerSample(state, blockSize);
}
BENCHMARK(BM_MultiReverb_TankPairFading)->Arg(128);

void BM_SpaceReverb_Stereo(benchmark::State& state)
{
    // Runs with the parameter values the constructor leaves; only the rate and block size are set.
    SpaceReverbV1 reverb("Space", 44100.0f);
    reverb.setSampleRate(sampleRate);
    reverb.setMaximumBlockSize(int(state.range(0)));
    runStereo(state, reverb);
}
BENCHMARK(BM_SpaceReverb_Stereo)->Arg(128);

// Reference in the same run: juce::dsp::Reverb (Freeverb-style) on float stereo blocks.
void BM_JuceDspReverb_Stereo(benchmark::State& state)
{
    const int blockSize = int(state.range(0));
    juce::dsp::Reverb reverb;
    reverb.prepare({ double(sampleRate), juce::uint32(blockSize), 2 });
    std::vector<float> l(static_cast<std::size_t>(blockSize)), r(static_cast<std::size_t>(blockSize));
    float* channels[] = { l.data(), r.data() };
    // The block only refers to the memory of l and r and owns none of it. Samples written to the
    // vectors are therefore seen by the reverb, and the vectors must not be resized while the
    // block is in use.
    juce::dsp::AudioBlock<float> block(channels, 2, size_t(blockSize));
    int at = 0;
    for (auto _ : state)
    {
        if (at + blockSize > inputLength)
            at = 0;
        for (int i = 0; i < blockSize; ++i)
        {
            // The conversion from double to float takes the place of the plain copy in runStereo
            // and is timed along with the reverb.
            l[size_t(i)] = float(testInput(0)[size_t(at + i)]);
            r[size_t(i)] = float(testInput(1)[size_t(at + i)]);
        }
        at += blockSize;
        reverb.process(juce::dsp::ProcessContextReplacing<float>(block));
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    reportPerSample(state, blockSize);
}
BENCHMARK(BM_JuceDspReverb_Stereo)->Arg(128);
} // namespace
