#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** One row of the quick search's local results. Group rows carry the pack or folder name as title, the
    section's tag ("(Artist Expansions)", "(My Presets)" or "(My Traces)"), the group's best score and their
    item rows; item rows have an empty title, the tag group + " " + item name and no children. Choosing a row
    calls its action (message thread). */
struct GlobalSearchResultRow
{
    juce::String title;
    juce::String tag;
    std::function<void()> action;
    bool isGroup = false;
    double score = 0.0;
    std::vector<GlobalSearchResultRow> children;
};
