#include "editor/SearchRowOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace Ferrox
{

namespace
{
struct RowKey
{
    double score;
    std::string title;
    std::string tag;
    // The texts' own buffers: they stay put while the rows (which only point at them) are moved or swapped.
    const char* rawTitle;
    const char* rawTag;
};

/** juce::String::toLowerCase as UTF-8; pure ASCII texts are lowered here without the intermediate string. */
std::string lowerUtf8(const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    std::string lowered;
    for (const char* c = raw; *c != 0; ++c)
    {
        const auto byte = (unsigned char)*c;
        if (byte >= 0x80)
            return text.toLowerCase().toStdString();
        lowered.push_back(byte >= 'A' && byte <= 'Z' ? (char)(byte + ('a' - 'A')) : (char)byte);
    }
    return lowered;
}

RowKey makeKey(const GlobalSearchResultRow& row)
{
    return { row.score, lowerUtf8(row.title), lowerUtf8(row.tag), row.title.toRawUTF8(), row.tag.toRawUTF8() };
}

// std::string compares through char_traits<char> and strcmp compares unsigned chars: both are byte orders.
bool keyBefore(const RowKey& a, const RowKey& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (const int c = a.title.compare(b.title); c != 0)
        return c < 0;
    if (const int c = a.tag.compare(b.tag); c != 0)
        return c < 0;
    if (const int c = std::strcmp(a.rawTitle, b.rawTitle); c != 0)
        return c < 0;
    return std::strcmp(a.rawTag, b.rawTag) < 0;
}

/** Rows up to this many (typically a group's items) are sorted in place, without any allocation beyond the keys. */
constexpr std::size_t smallLevel = 16;

void sortLevel(std::vector<GlobalSearchResultRow>& rows)
{
    const auto count = rows.size();
    if (count < 2)
        return;
    if (count <= smallLevel)
    {
        std::array<RowKey, smallLevel> keys;
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = makeKey(rows[i]);
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = i; j > 0 && keyBefore(keys[j], keys[j - 1]); --j)
            {
                std::swap(keys[j], keys[j - 1]);
                std::swap(rows[j], rows[j - 1]);
            }
        return;
    }
    std::vector<RowKey> keys;
    keys.reserve(count);
    for (const auto& row : rows)
        keys.push_back(makeKey(row));
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyBefore(keys[a], keys[b]); });
    std::vector<GlobalSearchResultRow> sorted;
    sorted.reserve(count);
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
    for (auto& row : rows)
        sortLevel(row.children);
}

std::string normaliseSearchText(const juce::String& text)
{
    return text.trim().toLowerCase().toStdString();
}

} // namespace Ferrox
