/*
 * Sorts and copies the rows of an XML element by taking them out of its linked child list, working
 * on plain pointers and linking them back. Sorting moves the existing rows, while copying makes
 * new ones and leaves the source as it was. Both rebuild the list by prepending, so each feeds the
 * rows in last to first.
 */
#include "views/programs/BrowserRowSort.h"

#include <algorithm>
#include <vector>

namespace
{
int compareKeys(const juce::String& a, const juce::String& b)
{
    return a.compareNatural(b, false);
}

struct SortEntry
{
    // Not owned here; after the unlinking in sortBrowserRows() these pointers are the sole hold on
    // the rows until they are prepended again.
    juce::XmlElement* row;
    juce::String key1;
    juce::String key2;
};
} // namespace

int compareBrowserRows(const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& key1,
                       const juce::String& key2)
{
    const int first = compareKeys(a.getStringAttribute(key1).trim(), b.getStringAttribute(key1).trim());
    if (first != 0)
        return first;
    return compareKeys(a.getStringAttribute(key2).trim(), b.getStringAttribute(key2).trim());
}

void sortBrowserRows(juce::XmlElement& data, const juce::String& key1, const juce::String& key2, int direction)
{
    const int count = data.getNumChildElements();
    if (count < 2)
        return;

    // The keys are read and trimmed once per row, not once per comparison.
    std::vector<SortEntry> entries;
    entries.reserve((size_t)count);
    for (auto* row = data.getFirstChildElement(); row != nullptr; row = row->getNextElement())
        entries.push_back({ row, row->getStringAttribute(key1).trim(), row->getStringAttribute(key2).trim() });

    // A direction of 0 sorts forwards.
    const int sign = direction < 0 ? -1 : 1;
    // Keys "2" and "10" give c < 0: with sign 1 "2" goes first, with sign -1 the test fails and
    // "10" does.
    std::stable_sort(entries.begin(), entries.end(),
                     [sign](const SortEntry& a, const SortEntry& b)
                     {
                         int c = compareKeys(a.key1, b.key1);
                         if (c == 0)
                             c = compareKeys(a.key2, b.key2);
                         return sign * c < 0;
                     });

    // Unlinking the head and prepending are both constant time, so the relink is one pass each way.
    while (auto* first = data.getFirstChildElement())
        data.removeChildElement(first, false);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        data.prependChildElement(it->row);
}

std::unique_ptr<juce::XmlElement> copyBrowserRows(const juce::XmlElement& all,
                                                  const std::function<bool(const juce::XmlElement& row)>& keep)
{
    auto copy = std::make_unique<juce::XmlElement>("data");
    // Prepending is constant time (appending walks the list); one reversal at the end restores the order.
    for (auto* row = all.getFirstChildElement(); row != nullptr; row = row->getNextElement())
        if (keep(*row))
            copy->prependChildElement(new juce::XmlElement(*row));
    juce::Array<juce::XmlElement*> reversed;
    // Source rows 1, 2, 3 stand here as 3, 2, 1; prepending them in that order gives 1, 2, 3.
    while (auto* first = copy->getFirstChildElement())
    {
        // Passing false detaches the row without deleting it.
        copy->removeChildElement(first, false);
        reversed.add(first);
    }
    for (auto* row : reversed)
        copy->prependChildElement(row);
    return copy;
}
