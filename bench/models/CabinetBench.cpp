/*
 * Compares three ways to run a stereo cabinet on blocks of 128 samples. Two of them use a separate
 * engine per channel and share one timed loop; JUCE's convolution handles both channels in one
 * object and has its own. The two convolution rows load the same generated response of 2048 taps.
 * Signals come from fixed seeds, so repeated runs process the same data.
 */
#include "models/cabinets/BuiltInMicrophoneSet.h"
#include "models/cabinets/Orlune.h"
#include "models/cabinets/Talwer.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// Cost of a stereo cabinet (one engine per channel) per stereo sample at 48 kHz in blocks of 128: the radial
// microphone engine on the built-in set, the IR-file engine on a 2048-tap response, and JUCE's convolution on
// the same 2048 taps in the same run.

namespace
{
using namespace Ferrox;

constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 128;
constexpr int irLength = 2048;

// Noise under an exponential decay: the envelope is 1 at the first tap, about 0.135 at tap 1024
// and about 0.018 at the last.
std::vector<float> makeImpulseResponse()
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> ir(static_cast<std::size_t>(irLength));
    for (int i = 0; i < irLength; ++i)
        ir[std::size_t(i)] = uniform(random) * std::exp(-4.0f * float(i) / float(irLength));
    return ir;
}

std::vector<float> makeInput()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> x(static_cast<std::size_t>(blockSize));
    for (auto& v : x)
        v = uniform(random);
    return x;
}

// Both engines receive the same input block but keep their own output. One pass counts 128 items
// although two engines run, so the time per item covers the pair.
template <typename Engine>
void runStereo(benchmark::State& state, Engine& left, Engine& right)
{
    const auto input = makeInput();
    std::vector<float> outL(static_cast<std::size_t>(blockSize)), outR(static_cast<std::size_t>(blockSize));
    for (auto _ : state)
    {
        left.process(input.data(), outL.data(), blockSize);
        right.process(input.data(), outR.data(), blockSize);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void BM_Cabinet_OrluneStereo(benchmark::State& state)
{
    const auto handler = BuiltInMicrophoneSet::makeHandler();
    Orlune left(handler, sampleRate), right(handler, sampleRate);
    // Looping over pointers configures the two engines themselves, not copies, and keeps their
    // settings identical.
    for (auto* engine : { &left, &right })
    {
        engine->setMaximumBlockSize(blockSize);
        (void)engine->setParameterValue(Orlune::xParameter, 0.7f);
        (void)engine->setParameterValue(Orlune::resonanceParameter, 0.5f);
    }
    runStereo(state, left, right);
}

void BM_Cabinet_TalwerStereo2048(benchmark::State& state)
{
    const auto ir = makeImpulseResponse();
    using Engine = Talwer<float, 1, 1>;
    Engine left("External IR Processor", sampleRate), right("External IR Processor", sampleRate);
    for (auto* engine : { &left, &right })
    {
        engine->setMaximumBlockSize(blockSize);
        engine->getCabinet().loadImpulseResponse(ir.data(), irLength);
    }
    runStereo(state, left, right);
}

void BM_Cabinet_JuceConvolutionStereo2048(benchmark::State& state)
{
    const auto ir = makeImpulseResponse();
    juce::dsp::Convolution convolution; // uniformly partitioned, no latency
    convolution.prepare({ double(sampleRate), juce::uint32(blockSize), 2 });
    juce::AudioBuffer<float> irBuffer(1, irLength);
    irBuffer.copyFrom(0, 0, ir.data(), irLength);
    // The response is mono and serves both channels. Leaving it untrimmed, and at the rate given
    // to prepare so that it is not resampled, keeps its length at 2048, which the size checks
    // below depend on. Normalisation is off, so the taps keep their level.
    convolution.loadImpulseResponse(std::move(irBuffer), double(sampleRate), juce::dsp::Convolution::Stereo::no,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

    juce::AudioBuffer<float> buffer(2, blockSize);
    const auto input = makeInput();
    // The convolution replaces its input, so both channels are refilled before each call; these
    // copies are part of the timed work.
    auto processBlock = [&]
    {
        buffer.copyFrom(0, 0, input.data(), blockSize);
        buffer.copyFrom(1, 0, input.data(), blockSize);
        juce::dsp::AudioBlock<float> block(buffer);
        convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
    };

    // The impulse response is installed by a background thread and faded in; wait until it is heard alone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Blocks are processed while waiting because the convolution takes up a finished response
    // during process. The sleep leaves time to the loading thread, and the deadline stops the wait
    // after 5 s if the size never matches.
    while (convolution.getCurrentIRSize() != irLength && std::chrono::steady_clock::now() < deadline)
    {
        processBlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 48000 / 128 = 375 blocks, one second of audio, to let the fade finish before timing.
    for (int i = 0; i < int(sampleRate) / blockSize; ++i)
        processBlock();
    // The wait may have ended by timeout, so the size is checked again; returning here avoids
    // timing some other response.
    if (convolution.getCurrentIRSize() != irLength)
    {
        state.SkipWithError("the impulse response was not installed");
        return;
    }

    for (auto _ : state)
    {
        processBlock();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
} // namespace

// No arguments are registered, since block size and response length are constants in this
// benchmark.
BENCHMARK(BM_Cabinet_OrluneStereo);
BENCHMARK(BM_Cabinet_TalwerStereo2048);
BENCHMARK(BM_Cabinet_JuceConvolutionStereo2048);
