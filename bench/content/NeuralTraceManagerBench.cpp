#include "content/NeuralTraceManager.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <sys/resource.h>

namespace
{

/** N owned traces in one folder (nothing is rewritten while they load), made once per N. */
class TraceLibrary
{
public:
    explicit TraceLibrary(int numTraces)
        : root(juce::File::createTempFile("brevant-trace-bench"))
    {
        const juce::String text = R"({"Name":"T","Model":"FullNeuralTraceModel","Parameters":[],)"
                                  R"("Metadata":{"TraceUserId":"bench-user","TraceUserName":"Bench"}})";
        const juce::File bank = traces().getChildFile("Library");
        (void)bank.createDirectory();
        for (int i = 0; i < numTraces; ++i)
            (void)bank.getChildFile("Trace " + juce::String(i) + ".qrvtrc").replaceWithText(text);
    }

    ~TraceLibrary() { (void)root.deleteRecursively(); }

    [[nodiscard]] juce::File traces() const { return root.getChildFile("Tracer Traces"); }
    [[nodiscard]] juce::File legacy() const { return root.getChildFile("User Traces"); }

private:
    juce::File root;
};

long peakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/** Registration of N trace files as an instance starts it: from the start to the published banks. */
void BM_NeuralTraceManager_RegisterTraces(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int numTraces = (int)state.range(0);
    const TraceLibrary library(numTraces);
    // Registration runs once per manager: one iteration. The processor's program has about 200 parameters and
    // the owner's metadata.
    NeuralTraceManager manager(library.traces(), library.legacy(), std::make_shared<OfflineAccount>());
    Ferrox::Program processorProgram("Default", 200, "Brevant");
    for (const char* key : { "TraceUserId", "TraceUserName" })
        processorProgram.addMetadata(key, Ferrox::Variant(Ferrox::String("")));
    manager.initDefaultBank(processorProgram);
    for (auto _ : state)
    {
        manager.startRegisterTraces();
        // Polled with sleeps: a spinning wait would take a core from the registration on a busy machine.
        while (manager.getRegistrationState() != 2)
            juce::Thread::sleep(1);
        manager.stopRegisterTraces();
    }
    benchmark::DoNotOptimize(manager.getAggregator().getNumProgramBanks());
    state.SetItemsProcessed(state.iterations() * numTraces);
    state.counters["peak_rss_MB"] = (double)peakResidentKilobytes() / 1024.0;
}
BENCHMARK(BM_NeuralTraceManager_RegisterTraces)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
