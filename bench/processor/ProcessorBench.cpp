#include "models/chains/BrevantTracer.h"
#include "framework/StateIds.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "processor/ProcessorBinders.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// Every iteration processes one second of stereo audio at 48 kHz in blocks of 128, so the time per iteration
// (in ms) is the processor's cost per second of audio; real time allows 1000 ms.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int blocksPerSecond = 375;

/** The product's folders point into a fresh temporary folder, and JUCE's message manager exists, before any
    processor is made. */
struct Environment
{
    Environment()
    {
        const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getNonexistentChildFile("brevant-processor-bench", "", false);
        (void)root.createDirectory();
        ::setenv("BREVANT_HOME_DIR", root.getFullPathName().toRawUTF8(), 1);
    }
};

Environment& environment()
{
    static Environment e;
    // Never shut down: a function-local initialiser would be destroyed at exit after JUCE's own shutdown list,
    // which it then reads. The process ends right after the benchmarks.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    (void)gui;
    return e;
}

/** Every section, effect and stomp switch of the program. */
constexpr int heaviestSwitches[] = { 3,   9,   10,  11,  17,  21,  25,  75,  86,  96,  100, 106, 110,
                                     114, 116, 123, 128, 133, 145, 147, 151, 156, 162, 168, 174, 192 };

void fillInput(juce::AudioBuffer<float>& buffer, int block)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(c, i, 0.2f * std::sin(0.013f * float(i + block * blockSize) + float(c)));
}

std::unique_ptr<BrevantProfilerAudioProcessor> makeProcessor(bool heaviest)
{
    (void)environment();
    auto processor = std::make_unique<BrevantProfilerAudioProcessor>();
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    if (heaviest)
    {
        // Stereo (both amp cores), every section and every effect and stomp switched on.
        (void)processor->setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));
        for (int index :
             { 3, 9, 10, 11, 17, 21, 25, 75, 86, 96, 100, 106, 110, 114, 116, 123, 128, 133, 145, 147, 151, 156, 192 })
            processor->getHostParameter(index)->setValueNotifyingHost(1.0f);
    }
    return processor;
}

void runProcessor(benchmark::State& state, bool heaviest)
{
    auto processor = makeProcessor(heaviest);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    fillInput(buffer, 0);
    processor->processBlock(buffer, midi);

    for (auto _ : state)
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            fillInput(buffer, block);
            processor->processBlock(buffer, midi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }
}

void BM_Processor_DefaultProgram(benchmark::State& state)
{
    runProcessor(state, false);
}

void BM_Processor_Heaviest(benchmark::State& state)
{
    runProcessor(state, true);
}

/** The tracer chain as the processor holds it, stereo; with `heaviest` the switches of the processor's heaviest
    setting reach it through the processor's tracer binder. */
void runTracer(benchmark::State& state, bool heaviest)
{
    (void)environment();
    Ferrox::BrevantTracer tracer("Brevant Tracer", 44100.0f);
    tracer.setSampleRate(float(sampleRate));
    tracer.setMaximumBlockSize(blockSize);
    tracer.setChannelMode(Ferrox::AudioProcessor::Stereo);
    if (heaviest)
    {
        Ferrox::ParameterBinder binder;
        ProcessorBinders::fill(ProcessorBinders::tracer, binder);
        for (int index : heaviestSwitches)
            if (binder.containsSourceIndex(index))
                tracer.setParameterValue(binder.getTargetIndex(index), 1.0f);
    }
    std::vector<float> left(blockSize), right(blockSize);
    for (auto _ : state)
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                left[size_t(i)] = 0.2f * std::sin(0.013f * float(i + block * blockSize));
                right[size_t(i)] = left[size_t(i)];
            }
            tracer.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize(left.data());
        }
}

void BM_BrevantTracer_Alone(benchmark::State& state)
{
    runTracer(state, false);
}

void BM_BrevantTracer_AloneHeaviest(benchmark::State& state)
{
    runTracer(state, true);
}
} // namespace

BENCHMARK(BM_Processor_DefaultProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Processor_Heaviest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrevantTracer_Alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrevantTracer_AloneHeaviest)->Unit(benchmark::kMillisecond)->UseRealTime();
