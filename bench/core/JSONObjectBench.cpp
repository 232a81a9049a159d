#include "core/JSON.h"
#include "core/JSONVar.h"
#include "core/StringBuilder.h"
#include "framework/AudioApplication.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"

#include "../../tests/framework/TestDescriptor.h"
#include "../../tests/support/CollidingNames.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Large JSON objects on the readers' paths: a service reply or a settings file (one object of n members), a
// program file (n parameter entries) and a state chunk whose "Session Metadata" holds n undeclared keys, restored
// and saved through the framework. A member costs about 16 bytes, so 1 M members is a 16 MB text, below the
// 32 MiB cap of a reply and the 64 MiB of a program file. Each case runs once (a quadratic reader would take
// hours at 1 M); read the wall time in ms.
namespace
{
using namespace Ferrox;

/** { "m0000000" : 0, "m0000001" : 1, ... } with n members. */
String objectText(int numMembers)
{
    StringBuilder text;
    text.append("{ ");
    char member[48];
    for (int i = 0; i < numMembers; ++i)
    {
        std::snprintf(member, sizeof(member), "%s\"m%07d\" : %d", i > 0 ? ", " : "", i, i);
        text.append(member);
    }
    text.append(" }");
    return text.toString();
}

void BM_JSON_ParseObject(benchmark::State& state)
{
    const auto numMembers = static_cast<int>(state.range(0));
    const String text = objectText(numMembers);
    for (auto _ : state)
    {
        Variant parsed;
        if (!JSON::parse(text, parsed).ok || parsed.getObjectReference().size() != numMembers)
            state.SkipWithError("the object did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * numMembers);
    state.SetBytesProcessed(state.iterations() * text.getNumBytes());
}

/** The same text read into a juce::var, as the service clients read their replies. */
void BM_JSON_ParseToVar(benchmark::State& state)
{
    const auto numMembers = static_cast<int>(state.range(0));
    const String text = objectText(numMembers);
    for (auto _ : state)
    {
        juce::var parsed;
        if (!JSON::parseToVar(text.toUTF8(), static_cast<std::size_t>(text.getNumBytes()), parsed))
            state.SkipWithError("the object did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * numMembers);
}

void BM_JSON_WriteObject(benchmark::State& state)
{
    const auto numMembers = static_cast<int>(state.range(0));
    Variant parsed;
    (void)JSON::parse(objectText(numMembers), parsed);
    for (auto _ : state)
        benchmark::DoNotOptimize(JSON::toString(parsed));
    state.SetItemsProcessed(state.iterations() * numMembers);
}

Program makePrototype()
{
    Program program("Default", 3, "Amp");
    for (int i = 0; i < 200; ++i)
        program.addParameter(i, String("Parameter ") + String(i), 0.5f, ParameterRange {});
    program.addMetadata("Comment", Variant(""));
    return program;
}

/** A program file whose "Parameters" array holds n entries, the program's own 200 names over and over. */
void BM_Program_ReadParameters(benchmark::State& state)
{
    const auto numEntries = static_cast<int>(state.range(0));
    StringBuilder text;
    text.append("{ \"Name\" : \"Big\", \"Parameters\" : [ ");
    char entry[64];
    for (int i = 0; i < numEntries; ++i)
    {
        std::snprintf(entry, sizeof(entry), "%s{ \"Parameter %d\" : 0.25 }", i > 0 ? ", " : "", i % 200);
        text.append(entry);
    }
    text.append(" ] }");
    Variant json;
    (void)JSON::parse(text.toString(), json);
    const Program prototype = makePrototype();
    for (auto _ : state)
    {
        Program program(prototype);
        if (!program.readFromJSON(json, nullptr).ok)
            state.SkipWithError("the program did not read");
        benchmark::DoNotOptimize(program);
    }
    state.SetItemsProcessed(state.iterations() * numEntries);
}

/** The framework tests' descriptor. */
AudioApplicationDescriptor& descriptor()
{
    return Ferrox::testing::testDescriptor();
}

class Application final : public juce_ext::AudioApplication
{
public:
    Application()
        : AudioApplication(&descriptor())
    {
        // JUCE's processor base needs the message manager; it lives until the process ends.
        static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
        (void)juce;
        registerParameters(makePrototype());
        ProgramBank factory("Factory", makePrototype(), descriptor());
        {
            juce_ext::ProgramWriteScope writer(*this);
            getProgramBankAggregator(writer).addOrReplaceProgramBank(factory, true);
        }
        applyCurrentProgram();
    }

    AudioApplicationDescriptor* getApplicationDescriptor() override { return &descriptor(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

/** A saved state with n session keys the application does not declare. */
juce::MemoryBlock chunkWithSessionKeys(int numKeys)
{
    Application source;
    for (int i = 0; i < numKeys; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "k%07d", i);
        (void)source.setSessionMetadata(String(key), Variant(i));
    }
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);
    return chunk;
}

/** Restores `chunk` into a fresh application per iteration, timing only the restore. */
void restoreEachIteration(benchmark::State& state, const juce::MemoryBlock& chunk)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto application = std::make_unique<Application>();
        state.ResumeTiming();
        application->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        if (!application->getLastStateRestoreResult().ok)
            state.SkipWithError("the state did not restore");
        state.PauseTiming();
        application.reset();
        state.ResumeTiming();
    }
}

void BM_StateChunk_Restore(benchmark::State& state)
{
    const auto chunk = chunkWithSessionKeys(static_cast<int>(state.range(0)));
    restoreEachIteration(state, chunk);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chunk.getSize()));
}

void BM_StateChunk_Save(benchmark::State& state)
{
    const auto chunk = chunkWithSessionKeys(static_cast<int>(state.range(0)));
    Application application;
    application.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        application.getStateInformation(saved);
        benchmark::DoNotOptimize(saved.getData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/** `n` names that share few slots under a fixed hash: for std::hash the first 32 slots of a 2^17-slot table
    (about 4,000 tries a name), which the member index and the session store placed by std::hash; for the
    String hash code "Aa"/"BB" names of one hash code, which the bank metadata placed by it. */
std::vector<std::string> hostileNames(int n, bool forHashCode)
{
    return forHashCode ? testing::namesOfOneHashCode(n) : testing::namesOfFewStdHashSlots(n, 17, 32);
}

/** A state chunk whose program "Metadata" (range(1) 0) or "Session Metadata" (1) holds n names that collide
    under std::hash. */
void BM_StateChunk_RestoreCollidingNames(benchmark::State& state)
{
    const auto numNames = static_cast<int>(state.range(0));
    Application source;
    juce::MemoryBlock plain;
    source.getStateInformation(plain);
    Variant root;
    (void)JSON::parse(
        String::fromByteRange(static_cast<const char*>(plain.getData()), 0,
                              static_cast<std::int64_t>(std::strlen(static_cast<const char*>(plain.getData())))),
        root);
    Variant names(Variant::Type::object);
    for (const auto& name : hostileNames(numNames, false))
        names.getObjectReference().addNewValue(String(name.c_str()), Variant(1));
    root.getObjectReference().setValue(state.range(1) == 0 ? "Metadata" : "Session Metadata", names);
    const auto text = JSON::toString(root);
    juce::MemoryBlock chunk(text.toUTF8(), static_cast<std::size_t>(text.getNumBytes(true)));

    restoreEachIteration(state, chunk);
    state.SetItemsProcessed(state.iterations() * numNames);
}

/** A bank file of range(0) programs (range(1) 0), or of one program and range(0) metadata names of one String
    hash code (1), read from its parsed JSON. */
void BM_Bank_Read(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    const bool collidingMetadata = state.range(1) == 1;
    ProgramBank source("Factory", makePrototype(), descriptor());
    if (collidingMetadata)
        for (const auto& name : hostileNames(count, true))
            source.setMetadata(String(name.c_str()), Variant(1));
    Variant json;
    source.writeToJSON(json);
    // The file's program objects are written out directly: adding them to a bank one by one would search the
    // bank for each name, and the set-up would take longer than the read.
    Variant programs = json.getObjectReference().getValue("Programs");
    const Variant first = programs.getArrayReference()[0];
    for (int i = 1; i < (collidingMetadata ? 1 : count); ++i)
    {
        Variant program = first;
        program.getObjectReference().setValue("Name", Variant(String("Program ") + String(i)));
        programs.getArrayReference().add(program);
    }
    json.getObjectReference().setValue("Programs", programs);

    for (auto _ : state)
    {
        ProgramBank bank("Default", makePrototype(), descriptor());
        if (!bank.readFromJSON(json, nullptr).ok)
            state.SkipWithError("the bank did not read");
        benchmark::DoNotOptimize(bank);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

/** 10 k, 40 k, 100 k and 1 M members; BREVANT_BENCH_MAX_MEMBERS leaves out the larger sizes (a run of a
    quadratic build). */
void memberCounts(benchmark::internal::Benchmark* benchmark)
{
    const char* limitText = std::getenv("BREVANT_BENCH_MAX_MEMBERS");
    const long limit = limitText != nullptr ? std::atol(limitText) : 1000000;
    for (const int count : { 10000, 40000, 100000, 1000000 })
        if (count <= limit)
            benchmark->Arg(count);
    benchmark->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
} // namespace

BENCHMARK(BM_JSON_ParseObject)->Apply(memberCounts);
// juce::var objects find each new member by a scan and pool every name in one sorted array, so this stays
// quadratic; it runs up to 100 k members.
BENCHMARK(BM_JSON_ParseToVar)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JSON_WriteObject)->Apply(memberCounts);
BENCHMARK(BM_Program_ReadParameters)->Apply(memberCounts);
BENCHMARK(BM_StateChunk_Restore)->Apply(memberCounts);
BENCHMARK(BM_StateChunk_Save)->Apply(memberCounts);
// Colliding names: 10 k and 40 k (100 k on a build that reads them in linear time).
BENCHMARK(BM_StateChunk_RestoreCollidingNames)
    ->ArgsProduct({ { 10000, 40000, 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_Bank_Read)
    ->ArgsProduct({ { 10000, 40000, 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
