// µs per keystroke of the quick search: one text change whose local provider reports three sections of 2 000
// rows (each with three item rows), then the ten creator rows of a web answer; every report sorts the rows and
// their children and rebuilds the results tree. Beside it, a plain std::sort over precomputed lower-case keys of
// the same 6 010 rows. The service address is a closed loopback port and no web search starts (no Discover
// view), so nothing leaves the machine.
#include "../views/OfflineExchangeBench.h"
#include "views/search/GlobalSearchComponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Ferrox;

constexpr int rowsPerSection = 2000;
constexpr int webRows = 10;
const char* const sectionNames[] = { "Artist Expansions", "My Presets", "My Traces" };
const double sectionWeights[] = { 900000000000.0, 800000000000.0, 700000000000.0 };
const char* const words[] = { "Crunch", "clean", "Lead", "ambient", "Blues", "drive", "Plexi", "fuzz" };

GlobalSearchResultRow makeRow(std::mt19937& random, const juce::String& tag, int childCount)
{
    GlobalSearchResultRow row;
    row.title = juce::String(words[random() % 8]) + " " + juce::String((int)(random() % 5000));
    row.tag = tag;
    row.isGroup = childCount > 0;
    row.score = (double)(random() % 20) * 5.0; // many ties: the texts decide
    for (int i = 0; i < childCount; ++i)
    {
        GlobalSearchResultRow child;
        child.tag = juce::String(words[random() % 8]) + " " + juce::String((int)(random() % 5000));
        child.score = (double)(random() % 3) * 10.0;
        row.children.push_back(std::move(child));
    }
    return row;
}

struct Fixture
{
    Fixture()
    {
        std::mt19937 random(7);
        for (int s = 0; s < 3; ++s)
        {
            std::vector<GlobalSearchResultRow> rows;
            for (int i = 0; i < rowsPerSection; ++i)
                rows.push_back(makeRow(random, juce::String("(") + sectionNames[s] + ")", 3));
            sections.push_back(std::move(rows));
        }
        for (int i = 0; i < webRows; ++i)
            web.push_back(makeRow(random, "(Discover)", 2));

        search =
            std::make_unique<GlobalSearchComponent>(640, exchange.manager.get(), nullptr, nullptr, "GlobalSearchComponent");
        search->searchProvider = [this](std::string, GlobalSearchComponent::SectionCallback onResults)
        {
            for (int s = 0; s < 3; ++s)
                onResults(sectionNames[s], sections[(std::size_t)s], sectionWeights[s]);
        };
    }
    bench::OfflineExchange exchange { "quick-search-bench" };
    std::vector<std::vector<GlobalSearchResultRow>> sections;
    std::vector<GlobalSearchResultRow> web;
    std::unique_ptr<GlobalSearchComponent> search;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_QuickSearchKeystroke(benchmark::State& state)
{
    auto& f = fixture();
    auto& box = f.search->getTextBox();
    bool flip = false;
    for (auto _ : state)
    {
        box.setText((flip = !flip) ? "cr" : "rc", false); // two bytes: local only, no timer
        f.search->textEditorTextChanged(box);
        f.search->setSectionResults("Discover", f.web, 0.0);
        benchmark::DoNotOptimize(f.search->getTree().getNumRowsInTree());
    }
    f.search->closeResults();
    state.SetItemsProcessed(state.iterations() * (3 * rowsPerSection + webRows));
}
BENCHMARK(BM_QuickSearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_PlainSortOfPrecomputedKeys(benchmark::State& state)
{
    auto& f = fixture();
    using Key = std::tuple<double, std::string, std::string>;
    std::vector<Key> keys;
    for (const auto& rows : f.sections)
        for (const auto& row : rows)
            keys.emplace_back(-row.score, row.title.toLowerCase().toStdString(), row.tag.toLowerCase().toStdString());
    for (const auto& row : f.web)
        keys.emplace_back(-row.score, row.title.toLowerCase().toStdString(), row.tag.toLowerCase().toStdString());
    for (auto _ : state)
    {
        auto copy = keys;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)keys.size());
}
BENCHMARK(BM_PlainSortOfPrecomputedKeys)->Unit(benchmark::kMicrosecond);

} // namespace
