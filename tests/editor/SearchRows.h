#pragma once

#include "editor/GlobalSearchResultRow.h"

#include <string>
#include <vector>

namespace Ferrox::test
{

/** A local result row; with children names, each child has an empty title and the name as tag. */
inline GlobalSearchResultRow makeRow(const std::string& title, const std::string& tag, double score,
                                     const std::vector<std::string>& childTags = {})
{
    GlobalSearchResultRow row;
    row.title = juce::String::fromUTF8(title.c_str());
    row.tag = juce::String::fromUTF8(tag.c_str());
    row.score = score;
    row.isGroup = !childTags.empty();
    for (const auto& childTag : childTags)
    {
        GlobalSearchResultRow child;
        child.tag = juce::String::fromUTF8(childTag.c_str());
        child.score = score;
        row.children.push_back(std::move(child));
    }
    return row;
}

} // namespace Ferrox::test
