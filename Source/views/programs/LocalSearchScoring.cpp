/*
 * Ranks search index entries against a typed query and returns them as grouped lines.
 * filterSearchRows drives the rest: it normalises the query, splits it into tokens, scores the
 * entries, then spreads the kept candidates over their packs. Candidates refer to entries by
 * index, so the entry list must stay unchanged until the result is built. The scoring function is
 * passed in as a factory, so the ranking does not depend on rapidfuzz itself.
 */
#include "views/programs/LocalSearchScoring.h"

#include <rapidfuzz/fuzz.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

SearchScorerFactory makePartialRatioScorerFactory()
{
    return [](const std::string& token) -> SearchTokenScorer
    {
        // Shared so the scorer stays copyable as a std::function; one cache per token and search.
        auto cached = std::make_shared<rapidfuzz::fuzz::CachedPartialRatio<char>>(token);
        return [cached](std::string_view text) { return cached->similarity(text); };
    };
}

juce::String normaliseSearchQuery(const juce::String& query)
{
    return query.toLowerCase().trim();
}

std::vector<std::string> tokeniseSearchQuery(const juce::String& normalisedQuery)
{
    std::vector<std::string> tokens;
    const std::string text = normalisedQuery.toStdString();
    std::string current;
    for (const char c : text)
    {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
        {
            // A moved-from string has an unspecified value, so the clear that follows is what
            // makes the next token start empty.
            tokens.push_back(std::move(current));
            current.clear();
        }
        else
        {
            current.push_back(c);
        }
    }
    tokens.push_back(std::move(current));
    return tokens;
}

std::vector<ScoredSearchCandidate> scoreSearchCandidates(const juce::String& normalisedQuery,
                                                         const std::vector<std::string>& tokens,
                                                         const std::vector<SearchIndexEntry>& entries,
                                                         const SearchScorerFactory& scorerFactory)
{
    constexpr double nameMatchScore = 120.0;
    constexpr double keepAbove = 60.0;

    std::vector<SearchTokenScorer> scorers;
    scorers.reserve(tokens.size());
    for (const auto& token : tokens)
        scorers.push_back(scorerFactory(token));

    std::vector<ScoredSearchCandidate> kept;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // The parts are summed, not averaged: without a name match, two tokens scoring 35 and 30
        // give 65 and the entry is kept, while a single token scoring 60 is not enough.
        double score = entry.normalisedName.contains(normalisedQuery) ? nameMatchScore : 0.0;
        // The view borrows the entry's own UTF-8 buffer, so nothing is copied per token; a scorer
        // must not hold on to it after returning.
        const std::string_view text(entry.keywords.toRawUTF8(), entry.keywords.getNumBytesAsUTF8());
        for (const auto& scorer : scorers)
            score += scorer(text);
        if (score > keepAbove)
            kept.push_back({ i, score });
    }
    return kept;
}

namespace
{
struct ByteOrder
{
    bool operator()(const juce::String& a, const juce::String& b) const
    {
        return std::strcmp(a.toRawUTF8(), b.toRawUTF8()) < 0;
    }
};

struct Group
{
    double bestScore = 0.0;
    std::vector<ScoredSearchCandidate> members;
};
} // namespace

std::vector<SearchMatch> filterSearchRows(const std::vector<SearchIndexEntry>& entries, const juce::String& query,
                                          const SearchScorerFactory& scorerFactory)
{
    const auto normalised = normaliseSearchQuery(query);
    auto candidates = scoreSearchCandidates(normalised, tokeniseSearchQuery(normalised), entries, scorerFactory);
    // Stable, so candidates with equal scores stay in entry order. Sorting before grouping also
    // means a full group has taken its best candidates.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });

    std::map<juce::String, Group, ByteOrder> groups;
    size_t placed = 0;
    for (const auto& candidate : candidates)
    {
        if (placed >= SearchLimits::maxPlacedCandidates)
            break;
        auto& group = groups[entries[candidate.index].packName];
        if (group.members.size() >= SearchLimits::maxEntriesPerGroup)
            continue;
        group.members.push_back(candidate);
        // Candidates arrive highest first, so the first member already sets the best score and
        // later ones leave it as it is.
        group.bestScore = std::max(group.bestScore, candidate.score);
        ++placed;
    }

    // The map walks groups in byte order of their names; a stable sort by score keeps that order for ties.
    std::vector<std::pair<const juce::String*, const Group*>> ordered;
    ordered.reserve(groups.size());
    for (const auto& [name, group] : groups)
        if (!group.members.empty())
            ordered.emplace_back(&name, &group);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second->bestScore > b.second->bestScore; });

    std::vector<SearchMatch> result;
    result.reserve(ordered.size() + placed);
    for (const auto& [name, group] : ordered)
    {
        result.push_back({ *name, true, group->bestScore });
        for (const auto& member : group->members)
            result.push_back({ entries[member.index].presetName, false, member.score });
    }
    return result;
}
