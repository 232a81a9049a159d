#pragma once

#include "editor/GlobalSearchResultRow.h"
#include "editor/LocalSearchSource.h"
#include "views/programs/LocalSearchScoring.h"

#include <functional>
#include <vector>

class LocalSearchNavigation;
class ProgramViewsProcessor;

namespace Ferrox
{
class ProgramBankAggregator;
}

/** The entries of every user preset: for each bank (except one named exactly "Default") and each program of it
    (except one named exactly "Default"), the group is the bank name, the name the program name and the search
    text "bank program" lower-cased; with metadata the text goes on with the trace keys of a trace-only preset,
    or, for a preset that refers to a pack preset ("ProfileReference" set), its "ProfilePack", "ProfileName"
    and the descriptive keys of that pack preset. @messageThread */
[[nodiscard]] std::vector<SearchIndexEntry> collectPresetSearchCandidates(ProgramViewsProcessor& processor,
                                                                          const Ferrox::ProgramBankAggregator& banks,
                                                                          bool withMetadata);

/** The entries of every trace, as collectPresetSearchCandidates() with the trace keys. @messageThread */
[[nodiscard]] std::vector<SearchIndexEntry>
collectTraceSearchCandidates(ProgramViewsProcessor& processor, const Ferrox::ProgramBankAggregator& banks, bool withMetadata);

/** The installed packs' matches: one group row per pack, one child per matching preset (the pack's own entry
    adds no child). @messageThread */
[[nodiscard]] std::vector<GlobalSearchResultRow>
getArtistPackSearchResults(const juce::String& query, ProgramViewsProcessor& processor, LocalSearchNavigation& editor,
                           const SearchScorerFactory& scorerFactory = makePartialRatioScorerFactory());

/** The user presets' matches, grouped by folder. @messageThread */
[[nodiscard]] std::vector<GlobalSearchResultRow>
getUserPresetsSearchResults(const juce::String& query, ProgramViewsProcessor& processor, LocalSearchNavigation& editor,
                            const SearchScorerFactory& scorerFactory = makePartialRatioScorerFactory());

/** The user traces' matches, grouped by folder. @messageThread */
[[nodiscard]] std::vector<GlobalSearchResultRow>
getUserTracesSearchResults(const juce::String& query, ProgramViewsProcessor& processor, LocalSearchNavigation& editor,
                           const SearchScorerFactory& scorerFactory = makePartialRatioScorerFactory());

/** The local sections of the editor's quick search. It refers to the processor and the editor, both of which
    outlive it. The search runs synchronously on the message thread.
    @code
    LocalSearchProvider provider (processor, editor);
    provider.runLocalSearch ("clean", [&] (auto& section, auto rows, double weight) { show (section, rows, weight); },
                             false);
    @endcode */
class LocalSearchProvider : public LocalSearchSource
{
public:
    static constexpr double artistExpansionsWeight = 900000000000.0;
    static constexpr double myPresetsWeight = 800000000000.0;
    static constexpr double myTracesWeight = 700000000000.0;

    LocalSearchProvider(ProgramViewsProcessor& processor, LocalSearchNavigation& editor,
                        SearchScorerFactory scorerFactory = makePartialRatioScorerFactory());

    /** Reports "Artist Expansions", then, unless `packsOnly`, "My Presets" and "My Traces", each with its weight
        and also when it has no rows. The callback is released before this returns. */
    void runLocalSearch(const juce::String& query, SectionCallback callback, bool packsOnly) override;

private:
    ProgramViewsProcessor& processor;
    LocalSearchNavigation& editor;
    SearchScorerFactory scorerFactory;
};
