/*
 * Orders search result rows by falling score, then by title and tag, in a list and in the children
 * directly beneath it. The single-pair comparison and the sort share keyBefore, so they agree on
 * the order. The sort builds its lower-cased keys once per row rather than in every comparison.
 */
#include "views/search/SearchRowOrder.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace Ferrox
{

namespace
{
struct RowKey
{
    double score;
    std::string title;
    std::string tag;
    // Settles rows whose lower-cased texts match: with equal scores and tags, "Amp" comes before
    // "amp", as 'A' is 65 and 'a' is 97.
    std::string rawTitle;
    std::string rawTag;
};

RowKey makeKey(const GlobalSearchResultRow& row)
{
    return { row.score, row.title.toLowerCase().toStdString(), row.tag.toLowerCase().toStdString(),
             row.title.toStdString(), row.tag.toStdString() };
}

// std::string compares through char_traits<char>, which orders bytes as unsigned char.
bool keyBefore(const RowKey& a, const RowKey& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    return std::tie(a.title, a.tag, a.rawTitle, a.rawTag) < std::tie(b.title, b.tag, b.rawTitle, b.rawTag);
}

void sortLevel(std::vector<GlobalSearchResultRow>& rows)
{
    if (rows.size() < 2)
        return;
    std::vector<RowKey> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows)
        keys.push_back(makeKey(row));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    // Sorts indices, so keys[i] keeps matching rows[i] until the rows are moved out below.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyBefore(keys[a], keys[b]); });
    std::vector<GlobalSearchResultRow> sorted;
    sorted.reserve(rows.size());
    for (const auto index : order)
        sorted.push_back(std::move(rows[index]));
    rows = std::move(sorted);
}
} // namespace

bool searchRowBefore(const GlobalSearchResultRow& a, const GlobalSearchResultRow& b)
{
    return keyBefore(makeKey(a), makeKey(b));
}

void sortSearchRows(std::vector<GlobalSearchResultRow>& rows)
{
    sortLevel(rows);
    // Goes one level down; children of children keep their order.
    for (auto& row : rows)
        sortLevel(row.children);
}

std::string normaliseSearchText(const juce::String& text)
{
    return text.trim().toLowerCase().toStdString();
}

} // namespace Ferrox
