#include "core/JSON.h"
#include "dsp/cabinet/BrevantIRConvolver.h"
#include "framework/MetadataKeys.h"
#include "framework/StateIds.h"
#include "models/chains/BrevantTracer.h"
#include "models/chains/BrevantTracerMetadata.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "processor/MetadataValues.h"
#include "processor/ProcessorBinders.h"
#include "processor/ProgramParameters.h"

#include "../circuit_pedal/GuitarLikeSignal.h"
#include "../models/StandardTrace.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

// The processor's real-time cost for the settings of the README's benchmark table, through its public API:
// 48 kHz, stereo blocks of 128, plucked notes in. Each setting runs twice: with the same notes in both channels (a
// mono guitar, differentChannels:0) and with the right channel an eighth of a second behind the left (a stereo
// source, or a stereo effect before the amp, differentChannels:1). One iteration plays 10 s of audio
// (BREVANT_BENCH_SECONDS sets another length, e.g. a short run under callgrind); the counters give the share of one
// core that the audio thread needs (processing time over audio time, in %; cpuPercentOfCore from the thread's CPU time)
// and the slowest block in ms against the block's budget of 2.67 ms. Run with --benchmark_repetitions=5 on a busy
// machine and read the medians.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr double blockBudgetMs = 1000.0 * blockSize / sampleRate;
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

/** Every section, effect and stomp switch of the program, without the neural stomps. */
constexpr int everyStatus[] = { 3,   9,   10,  11,  17,  21,  25,  75,  86,  96,  100, 106,
                                110, 114, 116, 123, 128, 133, 145, 147, 151, 156, 192 };
constexpr int neuralStompStatus[] = { 162, 168, 174 };
/** Every switch, neural stomps included, as the tracer binder sees them. */
constexpr int heaviestSwitches[] = { 3,   9,   10,  11,  17,  21,  25,  75,  86,  96,  100, 106, 110,
                                     114, 116, 123, 128, 133, 145, 147, 151, 156, 162, 168, 174, 192 };

enum class Setting
{
    defaultProgram,
    everyStatus,
    everyStatusAndTraces, // every switch, a 16/8 neural amp trace and three 16/8 neural stomp traces
    fuzzAlone,            // the default with "Fuzz Status" on
    octaverAlone,         // the default with "Octaver Status" on
};

int indexOf(const char* name)
{
    const auto& rows = ProgramParameters::getRows();
    for (int i = 0; i < ProgramParameters::numParameters; ++i)
        if (std::strcmp(rows[std::size_t(i)].name, name) == 0)
            return i;
    std::abort();
}

double audioSeconds()
{
    if (const char* text = std::getenv("BREVANT_BENCH_SECONDS"))
        if (const double seconds = std::atof(text); seconds > 0.0)
            return seconds;
    return 10.0;
}

/** The standard 16/8 capture with a compensation spectrum: without one, an amp trace plays silence. */
void loadTraces(BrevantProfilerAudioProcessor& processor)
{
    using namespace Ferrox::tracer;
    const Ferrox::String model(bench::standardModelText());
    const Ferrox::String spectrum(bench::compensationText());
    auto& tracer = processor.getSignalChain().tracer;
    (void)processor.setProgramMetadataUndoable(StateIds::AmpType, Ferrox::Variant(StateIds::TracerAmp));
    (void)tracer.setMetadata(Ferrox::String(Keys::ampModelData), Ferrox::Variant(model));
    (void)tracer.setMetadata(Ferrox::String(Keys::ampCompensationSpectrum), Ferrox::Variant(spectrum));
    (void)tracer.setMetadata(Ferrox::String(Keys::ampTraceType), Ferrox::Variant("Amp"));
    const std::pair<const char*, const char*> stomps[] = {
        { Keys::stomp1ModelData, Keys::stomp1CompensationSpectrum },
        { Keys::stomp2ModelData, Keys::stomp2CompensationSpectrum },
        { Keys::stomp3ModelData, Keys::stomp3CompensationSpectrum },
    };
    for (const auto& [modelKey, spectrumKey] : stomps)
    {
        (void)tracer.setMetadata(Ferrox::String(modelKey), Ferrox::Variant(model));
        (void)tracer.setMetadata(Ferrox::String(spectrumKey), Ferrox::Variant(spectrum));
    }
}

std::unique_ptr<BrevantProfilerAudioProcessor> makeProcessor(Setting setting)
{
    (void)environment();
    auto processor = std::make_unique<BrevantProfilerAudioProcessor>();
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    const auto switchOn = [&](int index) { processor->getHostParameter(index)->setValueNotifyingHost(1.0f); };
    switch (setting)
    {
        case Setting::defaultProgram:
            break;
        case Setting::everyStatusAndTraces:
            loadTraces(*processor);
            for (int index : neuralStompStatus)
                switchOn(index);
            [[fallthrough]];
        case Setting::everyStatus:
            // Stereo (both amp cores), every section and every effect and stomp switched on.
            (void)processor->setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));
            for (int index : everyStatus)
                switchOn(index);
            break;
        case Setting::fuzzAlone:
            switchOn(indexOf("FuzzStatus"));
            break;
        case Setting::octaverAlone:
            switchOn(indexOf("Octaver Status"));
            break;
    }
    return processor;
}

double threadCpuSeconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1.0e-9 * double(t.tv_nsec);
}

/** One timed block; kept out of line so that callgrind can count only these
    (--toggle-collect='*timedProcessorBlock*'). */
[[gnu::noinline]] void timedProcessorBlock(BrevantProfilerAudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                                           juce::MidiBuffer& midi)
{
    processor.processBlock(buffer, midi);
}

/** The benchmark's argument is 1 when the channels carry different samples. */
void runProcessor(benchmark::State& state, Setting setting)
{
    auto processor = makeProcessor(setting);
    const auto take = bench::guitarLikeSignal(int(sampleRate), float(sampleRate));
    const int numBlocks = int(std::lround(audioSeconds() * sampleRate / blockSize));
    // Half a note apart, so that the right channel is never a copy of the left.
    const std::size_t rightLag = state.range(0) != 0 ? std::size_t(sampleRate) / 8 : 0;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::size_t position = 0;
    const auto fill = [&]
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const std::size_t right = position >= rightLag ? position - rightLag : position + take.size() - rightLag;
            buffer.setSample(0, i, float(take[position]));
            buffer.setSample(1, i, float(take[right]));
            position = position + 1 == take.size() ? 0 : position + 1;
        }
    };
    // Let fades, hand-overs and the neural players' start-up settle before timing.
    for (int block = 0; block < 400; ++block)
    {
        fill();
        processor->processBlock(buffer, midi);
    }

    using Clock = std::chrono::steady_clock;
    double totalSeconds = 0.0, worstBlockSeconds = 0.0, outputEnergy = 0.0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
        for (int block = 0; block < numBlocks; ++block)
        {
            fill();
            const auto start = Clock::now();
            timedProcessorBlock(*processor, buffer, midi);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            totalSeconds += seconds;
            worstBlockSeconds = std::max(worstBlockSeconds, seconds);
            outputEnergy += double(buffer.getRMSLevel(0, 0, blockSize));
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }

    const double cpuSeconds = threadCpuSeconds() - cpuStart;
    const double playedSeconds = double(numBlocks) * blockSize / sampleRate * double(state.iterations());
    state.counters["percentOfCore"] = 100.0 * totalSeconds / playedSeconds;
    // The same from the thread's CPU time, which time spent waiting for a core on a busy machine does not inflate.
    state.counters["cpuPercentOfCore"] = 100.0 * cpuSeconds / playedSeconds;
    state.counters["worstBlockMs"] = 1000.0 * worstBlockSeconds;
    state.counters["worstOfBudget"] = 1000.0 * worstBlockSeconds / blockBudgetMs;
    state.counters["silent"] = outputEnergy == 0.0 ? 1.0 : 0.0;
    if (setting == Setting::everyStatusAndTraces)
    {
        // Players holding a model: 4 when the amp and the three stomps really play their traces.
        int players = processor->getSignalChain().tracer.getAmpPlayer().getModelStage().hasModel() ? 1 : 0;
        for (int slot = 0; slot < 3; ++slot)
            players += processor->getSignalChain().tracer.getStompPlayer(slot).getModelStage().hasModel() ? 1 : 0;
        state.counters["tracesPlaying"] = players;
    }
}

void BM_Processor_DefaultProgram(benchmark::State& state)
{
    runProcessor(state, Setting::defaultProgram);
}

void BM_Processor_EveryStatus(benchmark::State& state)
{
    runProcessor(state, Setting::everyStatus);
}

void BM_Processor_EveryStatusAndNeuralTraces(benchmark::State& state)
{
    runProcessor(state, Setting::everyStatusAndTraces);
}

void BM_Processor_FuzzAlone(benchmark::State& state)
{
    runProcessor(state, Setting::fuzzAlone);
}

void BM_Processor_OctaverAlone(benchmark::State& state)
{
    runProcessor(state, Setting::octaverAlone);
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

/** The same and different channel contents of one setting, each once over the audio length. */
void bothChannelCases(benchmark::internal::Benchmark* family)
{
    family->ArgName("differentChannels")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
/** A host restoring a session into a prepared instance at 48 kHz: the state saved from it, with the default
    profile (withoutEq:0) or with a profile that has no matching EQ (withoutEq:1), the matching EQs counted as they
    are rebuilt. */
void BM_Processor_StateRestore(benchmark::State& state)
{
    environment();
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    if (state.range(0) != 0)
    {
        Ferrox::Variant json;
        if (!Ferrox::JSON::parse(MetadataValues::textOf(processor->getSessionMetadata(StateIds::Profile)), json).ok)
        {
            state.SkipWithError("the profile does not parse");
            return;
        }
        Ferrox::Program profile(json);
        profile.setMetadata(Ferrox::String(Ferrox::MetadataKeys::matchingEq), Ferrox::Variant(Ferrox::String("")));
        Ferrox::Variant edited;
        profile.writeToJSON(edited);
        (void)processor->setSessionMetadata(StateIds::Profile, Ferrox::Variant(Ferrox::JSON::toString(edited)));
    }
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    const auto& tracer = processor->getSignalChain().tracer;
    const int rebuildsBefore = tracer.getMatchingEq(0).getNumRebuilds();
    for (auto _ : state)
        processor->setStateInformation(saved.getData(), int(saved.getSize()));
    state.counters["matchingEqRebuildsPerRestore"] = benchmark::Counter(
        double(tracer.getMatchingEq(0).getNumRebuilds() - rebuildsBefore) / double(state.iterations()));
    processor->releaseResources();
}
} // namespace

/** What a strict validator's sweep costs the message thread: every host parameter set to a random value, 500
    rounds, while another thread runs blocks of 512 (the cabinets' microphone moves among them, which rebuild their
    responses wherever they are built). The time is the message thread's, against a limit of a few seconds. */
void BM_Processor_MessageThreadSweep(benchmark::State& state)
{
    (void)environment();
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    processor->setPlayConfigDetails(2, 2, sampleRate, 512);
    processor->prepareToPlay(sampleRate, 512);
    for (auto _ : state)
    {
        std::atomic<bool> done { false };
        std::thread audio(
            [&]
            {
                juce::AudioBuffer<float> buffer(2, 512);
                juce::MidiBuffer midi;
                while (!done.load())
                {
                    buffer.clear();
                    processor->processBlock(buffer, midi);
                }
            });
        juce::Random random(41);
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < 500; ++round)
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost(random.nextFloat());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        done = true;
        audio.join();
    }
    processor->releaseResources();
}

/** The block that carries a host's change of one switch (the parameter index is the argument), toggled on every
    iteration: what the audio thread spends on applying it, against the block's budget. */
void BM_Processor_BlockWithSwitchChange(benchmark::State& state)
{
    (void)environment();
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    auto* parameter = processor->getParameters()[int(state.range(0))];
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    bool on = false;
    double slowestMs = 0.0;
    processor->processBlock(buffer, midi); // the first block builds what the chain builds once
    for (auto _ : state)
    {
        on = !on;
        parameter->setValueNotifyingHost(on ? 1.0f : 0.0f);
        buffer.clear();
        const auto start = std::chrono::steady_clock::now();
        processor->processBlock(buffer, midi);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        slowestMs = std::max(slowestMs, 1000.0 * seconds);
    }
    state.counters["slowestBlockMs"] = slowestMs;
    state.counters["blockBudgetMs"] = blockBudgetMs;
    state.SetLabel(parameter->getName(64).toStdString());
    processor->releaseResources();
}

BENCHMARK(BM_Processor_MessageThreadSweep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Processor_DefaultProgram)->Apply(bothChannelCases);
BENCHMARK(BM_Processor_EveryStatus)->Apply(bothChannelCases);
BENCHMARK(BM_Processor_EveryStatusAndNeuralTraces)->Apply(bothChannelCases);
BENCHMARK(BM_Processor_FuzzAlone)->Apply(bothChannelCases);
BENCHMARK(BM_Processor_OctaverAlone)->Apply(bothChannelCases);
BENCHMARK(BM_BrevantTracer_Alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrevantTracer_AloneHeaviest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Processor_StateRestore)
    ->ArgName("withoutEq")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Output Level, then the effects' switch, the delay's and the reverb's switches and positions, the stomps' switch
// and the first cabinet's.
BENCHMARK(BM_Processor_BlockWithSwitchChange)
    ->ArgName("parameter")
    ->Arg(113)
    ->Arg(10)
    ->Arg(75)
    ->Arg(85)
    ->Arg(86)
    ->Arg(95)
    ->Arg(3)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);
