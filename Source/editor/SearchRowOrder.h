#pragma once

#include "editor/GlobalSearchResultRow.h"

#include <string>
#include <vector>

namespace Ferrox
{

/** The order of search rows: the higher score first; equal scores by the titles lower-cased
    (juce::String::toLowerCase, then byte-wise over UTF-8), then by the tags lower-cased the same way. Titles that
    differ only in case, and then tags that differ only in case, fall back to a byte-wise comparison of the
    original texts, so that the order stays a strict weak order. */
[[nodiscard]] bool searchRowBefore(const GlobalSearchResultRow& a, const GlobalSearchResultRow& b);

/** Sorts the rows by searchRowBefore, then the children of every row by the same order. The lower-cased keys
    are computed once per row, not once per comparison. */
void sortSearchRows(std::vector<GlobalSearchResultRow>& rows);

/** A text trimmed and lower-cased, as UTF-8: the form in which queries are compared and stored. */
[[nodiscard]] std::string normaliseSearchText(const juce::String& text);

} // namespace Ferrox
