#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace Ferrox
{

/** What a caller asks of a list request. */
struct MarivoSearchRequest
{
    int page = 1;
    int pageSize = 20;
    /** 1 to 10 (see MarivoPresetQuery); any other value sorts by popularity. */
    int sortType = 0;
    juce::String search;
    juce::String userName;
    /** "entity_type_0" .. "entity_type_8", "folder_type", or empty for all. */
    juce::String entityType;
};

/** The list query derived from a MarivoSearchRequest (MarivoClient::buildPresetQuery). */
struct MarivoPresetQuery
{
    juce::String productType;
    std::optional<juce::String> entityType;
    std::optional<juce::String> userName;
    std::optional<juce::String> search;
    bool groupFolders = true;
    bool fromFollowedUsers = false;
    bool featured = false;
    std::optional<juce::String> sort;
    std::optional<int> page;
    std::optional<int> pageSize;

    /** The query as GET parameters, in sending order ("page-size" with a hyphen). */
    [[nodiscard]] std::vector<std::pair<juce::String, juce::String>> toQueryParameters() const;

    /** The query as a JSON object ("page_size" with an underscore). */
    [[nodiscard]] juce::var toVar() const;
};

} // namespace Ferrox
