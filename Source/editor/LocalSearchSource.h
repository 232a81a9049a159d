#pragma once

#include "editor/GlobalSearchResultRow.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Searches the local banks section by section: what the search views ask of the program views' local search
    provider. @messageThread */
class LocalSearchSource
{
public:
    /** Receives one section: its name, its rows and its weight. */
    using SectionCallback =
        std::function<void(const juce::String& sectionName, std::vector<GlobalSearchResultRow> rows, double weight)>;

    virtual ~LocalSearchSource() = default;

    /** Reports each section of the query's results through the callback; `packsOnly` reports only the packs'
        section. The callback is released before this returns. */
    virtual void runLocalSearch(const juce::String& query, SectionCallback callback, bool packsOnly) = 0;
};
