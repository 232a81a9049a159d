#pragma once

#include "content/SearchCandidate.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string_view>
#include <vector>

/** One searchable item of the quick search: group (pack or folder name), name (empty for the entry that stands
    for a whole pack), search text (matched token by token) and the name key (the name lower-cased, then
    trimmed). The profiles manager keeps the pack entries in this form, so the search reads them as they are. */
using SearchIndexEntry = SearchCandidate;

/** One line of a filtered result: a group line (the group's name and best score) or an item line (the entry's
    name and score). */
struct SearchMatch
{
    juce::String text;
    bool isGroup = false;
    double score = 0.0;
};

/** A kept entry: its index in the entry list and its score. */
struct ScoredSearchCandidate
{
    size_t index = 0;
    double score = 0.0;
};

/** The similarity of one query token with a search text, 0 to 100 (UTF-8 bytes). */
using SearchTokenScorer = std::function<double(std::string_view searchText)>;

/** Makes the scorer of one token; called once per token and search, the scorer then serves every entry. */
using SearchScorerFactory = std::function<SearchTokenScorer(const std::string& token)>;

/** The product's scorer: rapidfuzz's cached partial ratio of the token against the text. */
[[nodiscard]] SearchScorerFactory makePartialRatioScorerFactory();

/** The query as the search matches it: lower-cased and trimmed. */
[[nodiscard]] juce::String normaliseSearchQuery(const juce::String& query);

/** The pieces of a normalised query between blanks, new lines, carriage returns and tabs; adjacent separators
    give empty tokens, and an empty query gives one empty token. */
[[nodiscard]] std::vector<std::string> tokeniseSearchQuery(const juce::String& normalisedQuery);

/** Scores every entry in order: 120 when its name key contains the whole query, plus each token's score against
    the search text; keeps the entries scoring more than 60 (exactly 60 is dropped), in entry order. */
[[nodiscard]] std::vector<ScoredSearchCandidate>
scoreSearchCandidates(const juce::String& normalisedQuery, const std::vector<std::string>& tokens,
                      const std::vector<SearchIndexEntry>& entries,
                      const SearchScorerFactory& scorerFactory = makePartialRatioScorerFactory());

/** Limits of the grouped result. */
struct SearchLimits
{
    /** Entries a group takes at most; later candidates of a full group are skipped. */
    static constexpr size_t maxEntriesPerGroup = 15000;
    /** Placed candidates after which the walk stops. */
    static constexpr size_t maxPlacedCandidates = 600000;
};

/** Scores the entries against the query and groups the kept ones: candidates by score (highest first) fill
    their groups within the limits above; groups follow by best score, highest first, equal scores in byte order
    of their names. Each group gives its group line, then one item line per placed entry in placing order. */
[[nodiscard]] std::vector<SearchMatch>
filterSearchRows(const std::vector<SearchIndexEntry>& entries, const juce::String& query,
                 const SearchScorerFactory& scorerFactory = makePartialRatioScorerFactory());
