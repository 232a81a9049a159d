/*
 * Runs three convolution methods on the same decaying-noise impulse responses and the same noise
 * input, so their costs per sample can be compared directly. Each benchmark reads the response
 * length and block size from its arguments, builds its convolver outside the timed loop, and
 * reports through one shared counter function. The JUCE variant needs an extra warm-up, because
 * its response arrives asynchronously.
 */
#include "dsp/fft/FFTConvolver.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

// Cost per sample of zero-latency convolution with cabinet-length impulse responses: the product's
// convolver, a time-domain FIR, and JUCE's uniformly partitioned convolution, at the same IR lengths and
// block sizes. Arguments: IR length, block size.

namespace
{
constexpr double sampleRate = 48000.0;

std::vector<float> makeImpulseResponse(int length)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> ir(static_cast<std::size_t>(length));
    // The envelope falls from 1 at the start to about 0.14 halfway (e^-2) and 0.018 at the end
    // (e^-4), like a decaying response.
    for (int i = 0; i < length; ++i)
        ir[std::size_t(i)] = uniform(random) * std::exp(-4.0f * float(i) / float(length));
    return ir;
}

std::vector<float> makeInput(int length)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> x(static_cast<std::size_t>(length));
    for (auto& v : x)
        v = uniform(random);
    return x;
}

// kIsRate divides the sample count by the time and kInvert takes the reciprocal: 100000 blocks of
// 128 in one second are 12.8 million samples per second, shown as about 78 ns.
void setCounters(benchmark::State& state, int blockSize)
{
    state.SetItemsProcessed(state.iterations() * blockSize);
    // Seconds per sample, printed with an SI prefix ("95n" is 95 ns).
    state.counters["per_sample"] = benchmark::Counter(double(state.iterations()) * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FFTConvolver_Process(benchmark::State& state)
{
    const int irLength = int(state.range(0));
    const int blockSize = int(state.range(1));
    const auto ir = makeImpulseResponse(irLength);
    Ferrox::FFTConvolver<float> convolver(ir.data(), irLength, blockSize, 0.0f);
    const auto input = makeInput(blockSize);
    std::vector<float> buffer(input);

    for (auto _ : state)
    {
        // The convolver works in place, so the input has to be restored for each block; otherwise
        // every iteration would filter the previous output again. The copy is part of the measured
        // time.
        std::copy(input.begin(), input.end(), buffer.begin());
        convolver.process(buffer.data(), buffer.data(), blockSize);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, blockSize);
}

// A time-domain FIR over a history kept twice, so each output is one contiguous dot product; eight partial
// sums let the compiler vectorise it without reassociating a single sum.
class DirectConvolver
{
public:
    // The taps are stored back to front so that the oldest sample in the window meets the last tap
    // and the newest meets the first. There must be at least one tap, since process writes to the
    // history unconditionally.
    explicit DirectConvolver(std::vector<float> taps)
        : reversed(taps.rbegin(), taps.rend())
        , history(2 * taps.size(), 0.0f)
    {
    }

    // The history carries over between calls, so a signal may be split into blocks of differing
    // length. Each input is read before its output is written, so in and out may be the same
    // buffer.
    void process(const float* in, float* out, int numSamples) noexcept
    {
        const std::size_t n = reversed.size();
        for (int s = 0; s < numSamples; ++s)
        {
            // Writing each sample at two places n apart avoids wrapping inside the dot product.
            // With n = 3 and position 0, the sample goes to slots 0 and 3 and position becomes 1;
            // the window is then slots 1 to 3, with the newest sample last.
            history[position] = history[position + n] = in[s];
            position = position + 1 == n ? 0 : position + 1;

            // history[position .. position + n) holds the last n inputs, oldest first.
            const float* h = history.data() + position;
            float partial[8] = {};
            std::size_t k = 0;
            // Takes the taps in groups of eight; the loop after it handles the rest. With 10 taps
            // that leaves 2, with 2048 none.
            for (; k + 8 <= n; k += 8)
                for (int j = 0; j < 8; ++j)
                    partial[j] += reversed[k + std::size_t(j)] * h[k + std::size_t(j)];
            float sum = 0.0f;
            for (; k < n; ++k)
                sum += reversed[k] * h[k];
            for (float p : partial)
                sum += p;
            out[s] = sum;
        }
    }

private:
    std::vector<float> reversed;
    std::vector<float> history;
    // Next slot to write, kept within 0 to n - 1; after the step forward it is also the start of
    // the window.
    std::size_t position = 0;
};

void BM_DirectConvolution_Process(benchmark::State& state)
{
    const int irLength = int(state.range(0));
    const int blockSize = int(state.range(1));
    DirectConvolver convolver(makeImpulseResponse(irLength));
    const auto input = makeInput(blockSize);
    std::vector<float> output(input.size());

    for (auto _ : state)
    {
        convolver.process(input.data(), output.data(), blockSize);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, blockSize);
}

void BM_JuceConvolution_Process(benchmark::State& state)
{
    const int irLength = int(state.range(0));
    const int blockSize = int(state.range(1));
    const auto ir = makeImpulseResponse(irLength);

    juce::dsp::Convolution convolution; // uniformly partitioned, no latency
    convolution.prepare({ sampleRate, juce::uint32(blockSize), 1 });
    juce::AudioBuffer<float> irBuffer(1, irLength);
    irBuffer.copyFrom(0, 0, ir.data(), irLength);
    // Trimming and normalising are off, and the response has the same rate as prepare was given,
    // so it keeps its length. The comparisons with irLength below depend on that.
    convolution.loadImpulseResponse(std::move(irBuffer), sampleRate, juce::dsp::Convolution::Stereo::no,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

    juce::AudioBuffer<float> buffer(1, blockSize);
    const auto input = makeInput(blockSize);
    // Processing replaces the buffer's contents, so each call first copies the input in again.
    auto processBlock = [&]
    {
        buffer.copyFrom(0, 0, input.data(), blockSize);
        juce::dsp::AudioBlock<float> block(buffer);
        convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
    };

    // The impulse response is installed by a background thread and faded in; wait until it is heard alone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Blocks keep running during the wait because process is also where JUCE takes over a response
    // that has finished loading. The deadline keeps a failed load from hanging the benchmark.
    while (convolution.getCurrentIRSize() != irLength && std::chrono::steady_clock::now() < deadline)
    {
        processBlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs about one second of audio, for instance 48000 / 512 = 93 blocks, so that the fade is
    // over before timing starts.
    for (int i = 0; i < int(sampleRate) / blockSize; ++i)
        processBlock();
    // After a timeout the run is reported as an error instead of timing some other response.
    if (convolution.getCurrentIRSize() != irLength)
    {
        state.SkipWithError("the impulse response was not installed");
        return;
    }

    for (auto _ : state)
    {
        processBlock();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    setCounters(state, blockSize);
}

void convolutionArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({ "taps", "block" });
    // Two lengths and three block sizes give six runs per convolver.
    for (int taps : { 2048, 8192 })
        for (int block : { 32, 128, 512 })
            benchmark->Args({ taps, block });
}
} // namespace

BENCHMARK(BM_FFTConvolver_Process)->Apply(convolutionArguments);
BENCHMARK(BM_DirectConvolution_Process)->Apply(convolutionArguments);
BENCHMARK(BM_JuceConvolution_Process)->Apply(convolutionArguments);
