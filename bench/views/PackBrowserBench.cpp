/*
 * Measures filtering and sorting of a 20000-row preset catalogue held as XML. One benchmark
 * filters an unchanged catalogue into a new result each time; the other two sort their own
 * catalogue in place, one through sortBrowserRows and one through JUCE's sortChildElements. Those
 * two use the same keys and flip the direction after each pass, so their times can be compared.
 */
#include "views/programs/BrowserRowSort.h"
#include "views/programs/PackBrowserRows.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int numRows = 20000;

// A deterministic catalogue: 40 packs, 25 amplifiers, 12 cabinets, gain levels 0..10.
std::unique_ptr<juce::XmlElement> makeCatalogue()
{
    juce::Random random(42);
    auto data = std::make_unique<juce::XmlElement>("data");
    for (int i = 0; i < numRows; ++i)
    {
        // Elements of a braced list are evaluated left to right, so the random draws happen in
        // field order. Adding, removing or moving a draw changes all the rows that follow.
        const juce::StringArray fields { "Preset " + juce::String(random.nextInt(100000)),
                                         "Pack " + juce::String(i % 40),
                                         "Amp " + juce::String(random.nextInt(25)),
                                         "Cab " + juce::String(random.nextInt(12)),
                                         "Mic " + juce::String(random.nextInt(6)),
                                         "Guitar " + juce::String(random.nextInt(9)),
                                         "Pickup " + juce::String(random.nextInt(4)),
                                         "Some notes about tone " + juce::String(random.nextInt(500)),
                                         random.nextBool() ? "Guitar" : "Bass",
                                         random.nextBool() ? "Clean" : "High Gain",
                                         juce::String(random.nextInt(11)),
                                         random.nextBool() ? "Delay, Reverb" : "" };
        PackBrowserRows::addIndexRow(*data, fields, true, random.nextInt(6), random.nextInt(10) == 0);
    }
    return data;
}

// Columns without a selection return an empty list. Eight of 25 amplifiers and one of two gain
// types match about 8/25 * 1/2 = 16% of the rows, roughly 3200.
const PackBrowserRows::SelectionOf twoLists = [](int columnId)
{
    if (columnId == PackBrowserColumns::amplifier)
        return juce::StringArray { "Amp 1", "Amp 2", "Amp 3", "Amp 4", "Amp 5", "Amp 6", "Amp 7", "Amp 8" };
    if (columnId == PackBrowserColumns::gainType)
        return juce::StringArray { "High Gain" };
    return juce::StringArray();
};

/** The browser's filter step: search, two filter lists, sort by "Gain Level". */
void BM_PackBrowserApplyFilter(benchmark::State& state)
{
    const auto all = makeCatalogue();
    for (auto _ : state)
    {
        auto visible = PackBrowserRows::filterRows(*all, "tone", true, twoLists, PackBrowserColumns::gainLevel, true);
        benchmark::DoNotOptimize(visible.get());
    }
    // Reports the rows going into the filter, not those that pass it.
    state.counters["rows"] = numRows;
}
BENCHMARK(BM_PackBrowserApplyFilter)->Unit(benchmark::kMillisecond);

// Gives JUCE's sort the same comparison and keys as the other sort benchmark. A direction of -1
// swaps the sign of the result and so reverses the order.
struct RowComparator
{
    int direction = 1;
    int compareElements(const juce::XmlElement* a, const juce::XmlElement* b) const
    {
        return direction * compareBrowserRows(*a, *b, "GainLevel", "Preset");
    }
};

// Each iteration reverses the direction, so every sort reorders all rows.
void BM_SortBrowserRows(benchmark::State& state)
{
    auto data = makeCatalogue();
    int direction = 1;
    for (auto _ : state)
    {
        // The catalogue keeps its order between iterations: the first pass starts from the
        // generated order, later ones from the previous result.
        sortBrowserRows(*data, "GainLevel", "Preset", direction);
        direction = -direction;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SortBrowserRows)->Unit(benchmark::kMillisecond);

void BM_XmlSortChildElements(benchmark::State& state)
{
    auto data = makeCatalogue();
    RowComparator comparator;
    for (auto _ : state)
    {
        // Passing true asks for a stable sort, so rows equal in both keys keep their relative
        // order.
        data->sortChildElements(comparator, true);
        comparator.direction = -comparator.direction;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_XmlSortChildElements)->Unit(benchmark::kMillisecond);
} // namespace
