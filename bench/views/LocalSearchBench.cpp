/*
 * Times a local search over a generated catalogue of pack entries and user presets, with queries
 * of one to three words. The catalogue is built once, on first use, and shared by all runs, so its
 * cost stays outside the timed loops. Both benchmarks go through the same search routine and
 * differ only in the scorer factory they pass, which makes their times directly comparable.
 */
#include "views/programs/LocalSearchProvider.h"

#include "views/programs/FakeProgramViewsProcessor.h"
#include "support/SetUpBanks.h"

#include <benchmark/benchmark.h>

#include <rapidfuzz/fuzz.hpp>

#include <memory>

namespace
{
constexpr int numPacks = 200, presetsPerPack = 250; // 50 000 pack entries (plus one per pack)
constexpr int numBanks = 20, presetsPerBank = 100;  // 2 000 user presets

const char* const amps[] = { "plexi", "twin", "bassman", "recto", "jcm800", "ac30", "5150", "deluxe" };
const char* const cabs[] = { "4x12 greenback", "2x12 blue", "1x12 open back", "4x10 tweed" };
const char* const queries[] = { "crunch", "crunch plexi", "crunch plexi greenback" };

struct Catalogue
{
    Catalogue()
    {
        // The fixed seed repeats the same sequence of draws in every run, so timings are taken
        // over the same catalogue.
        juce::Random random(7);
        for (int p = 0; p < numPacks; ++p)
        {
            const juce::String pack = "Artist Pack " + juce::String(p);
            // The entry with an empty preset name stands for the pack itself, and its search text
            // is only the pack's name. It is the extra one per pack in the item count.
            processor.addPackEntry(pack, {}, pack.toLowerCase());
            for (int i = 0; i < presetsPerPack; ++i)
            {
                const juce::String preset = (random.nextBool() ? "Crunch " : "Lead ") + juce::String(i);
                // The text is lower-cased as a whole, like the queries. An example is "artist pack
                // 3 crunch 7 plexi 2x12 blue sm57 strat neck some notes about the tone".
                processor.addPackEntry(pack, preset,
                                       (pack + " " + preset + " " + amps[random.nextInt(8)] + " " +
                                        cabs[random.nextInt(4)] + " sm57 strat neck some notes about the tone")
                                           .toLowerCase());
            }
        }
        auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
        auto& banks = *heldBanks;
        for (int b = 0; b < numBanks; ++b)
        {
            std::vector<Ferrox::Program> programs;
            for (int i = 0; i < presetsPerBank; ++i)
                programs.push_back(Ferrox::test::makeViewsProgram(
                    (random.nextBool() ? "Crunch " : "Clean ") + juce::String(i),
                    { { "TraceAmplifier", amps[random.nextInt(8)] }, { "TraceCabinet", cabs[random.nextInt(4)] } }));
            banks.addOrReplaceProgramBank(Ferrox::test::makeViewsBank("Folder " + juce::String(b), programs), b == 0);
        }
    }

    Ferrox::test::FakeProgramViewsProcessor processor;
    Ferrox::test::RecordingSearchNavigation editor;
};

Catalogue& catalogue()
{
    static Catalogue instance;
    return instance;
}

/** One scorer per token, but rapidfuzz's plain partial_ratio per entry (nothing cached across entries). */
SearchScorerFactory uncachedPartialRatio()
{
    // The inner lambda copies the token because the scorer is used after the factory call, when
    // the referenced string may be gone.
    return [](const std::string& token) -> SearchTokenScorer
    { return [token](std::string_view text) { return rapidfuzz::fuzz::partial_ratio(token, text); }; };
}

void runSearch(benchmark::State& state, const SearchScorerFactory& factory)
{
    auto& c = catalogue();
    LocalSearchProvider provider(c.processor, c.editor, factory);
    // The benchmark argument is the number of words, counted from 1: argument 2 picks index 1,
    // "crunch plexi". It must stay within 1 to 3, the size of the query table.
    const juce::String query = queries[state.range(0) - 1];
    size_t rows = 0;
    for (auto _ : state)
    {
        provider.runLocalSearch(
            query, [&](const juce::String&, std::vector<GlobalSearchResultRow> r, double) { rows += r.size(); }, false);
        benchmark::DoNotOptimize(rows);
    }
    // One search counts as 200 * 251 + 20 * 100 = 52200 items, whatever number of rows it returns.
    state.SetItemsProcessed(state.iterations() * (numPacks * (presetsPerPack + 1) + numBanks * presetsPerBank));
    state.SetLabel(std::to_string(state.range(0)) + " token(s)");
}

void BM_LocalSearch_CachedPartialRatio(benchmark::State& state)
{
    runSearch(state, makePartialRatioScorerFactory());
}

void BM_LocalSearch_PlainPartialRatio(benchmark::State& state)
{
    runSearch(state, uncachedPartialRatio());
}
} // namespace

// The range must match the query table: a fourth query needs an upper bound of 4 here and in the
// next registration.
BENCHMARK(BM_LocalSearch_CachedPartialRatio)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalSearch_PlainPartialRatio)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
