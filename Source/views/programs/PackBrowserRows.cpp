/*
 * Turns pack index lines into XML row elements and derives the table's visible rows from them by
 * search, filters and sort. The full row set is only read while filtering: filterRows returns a
 * separate copy, so changing the criteria needs no reload of the indexes. The two navigation
 * helpers work on that visible copy or on plain row numbers, and the only state kept here is a
 * cached list of attribute names.
 */
#include "views/programs/PackBrowserRows.h"

#include "editor/InterfaceConstants.h"
#include "views/programs/BrowserRowSort.h"

namespace PackBrowserRows
{
namespace
{
constexpr int filterColumnsInIdOrder[] = { 2, 3, 4, 5, 6, 7, 9, 10, 12, 13 };
constexpr int lastJumpCode = 126;

// Column ids start at 1, so id 1 reads index 0 of the cached list. The id must lie in
// 1..numColumns; filterRows checks this before it passes on a sort column.
const juce::String& attributeOf(int columnId)
{
    static const auto names = []
    {
        juce::StringArray all;
        for (int id = 1; id <= PackBrowserColumns::numColumns; ++id)
            all.add(PackBrowserColumns::getAttributeName(id));
        return all;
    }();
    return names.getReference(columnId - 1);
}
} // namespace

juce::String unquote(const juce::String& text)
{
    // A lone quote character is too short to be a pair and stays. "Lead" in matching quotes
    // becomes Lead, while a text that opens with " and ends with ' is returned unchanged.
    if (text.length() >= 2)
    {
        const auto first = text[0];
        if ((first == '"' || first == '\'') && text.getLastCharacter() == first)
            return text.substring(1, text.length() - 1);
    }
    return text;
}

juce::XmlElement& addIndexRow(juce::XmlElement& data, const juce::StringArray& fields, bool extraFields, int rating,
                              bool isFavourite)
{
    using namespace PackBrowserColumns;
    auto* row = data.createNewChildElement("item");
    // The order here is the field order of an index line, not the column id order. A line with too
    // few fields yields empty attributes, because StringArray returns an empty string for an index
    // out of range.
    static constexpr int basicColumns[] = { preset, pack, amplifier, cabinet, microphone, guitar, pickup, notes };
    for (int field = 0; field < 8; ++field)
        row->setAttribute(attributeOf(basicColumns[field]), unquote(fields[field]));
    if (extraFields)
    {
        static constexpr int extraColumns[] = { instrument, gainType, gainLevel, stomp };
        for (int field = 0; field < 4; ++field)
            row->setAttribute(attributeOf(extraColumns[field]), unquote(fields[8 + field]));
    }
    row->setAttribute(attributeOf(myRating), rating);
    row->setAttribute(attributeOf(favourite), isFavourite ? 1 : 0);
    return *row;
}

bool matchesSearch(const juce::XmlElement& row, const juce::String& search)
{
    if (search.isEmpty())
        return true;
    for (int id = 1; id <= PackBrowserColumns::numColumns; ++id)
        if (row.getStringAttribute(attributeOf(id)).containsIgnoreCase(search))
            return true;
    return false;
}

bool passesFilters(const juce::XmlElement& row, const SelectionOf& selectionOf)
{
    for (const int id : filterColumnsInIdOrder)
    {
        const auto selected = selectionOf(id);
        if (selected.isEmpty())
            continue;
        // A cell may hold several values: "Clean, Crunch" passes a selection of Crunch through its
        // second token, once the leading space is trimmed.
        const auto tokens = InterfaceConstants::splitList(row.getStringAttribute(attributeOf(id)));
        bool any = false;
        for (const auto& token : tokens)
            if (selected.contains(token.trim(), false))
            {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> filterRows(const juce::XmlElement& all, const juce::String& search, bool anySelection,
                                             const SelectionOf& selectionOf, int sortColumnId, bool forwards)
{
    std::unique_ptr<juce::XmlElement> visible;
    if (search.isEmpty() && !anySelection)
    {
        visible = std::make_unique<juce::XmlElement>(all);
    }
    else
    {
        visible = copyBrowserRows(
            all, [&](const juce::XmlElement& row)
            { return matchesSearch(row, search) && (!anySelection || passesFilters(row, selectionOf)); });
    }
    // An id outside the column range, such as 0, leaves the rows in their source order and must
    // not reach attributeOf.
    if (sortColumnId >= 1 && sortColumnId <= PackBrowserColumns::numColumns && visible->getNumChildElements() >= 2)
        sortBrowserRows(*visible, attributeOf(sortColumnId), attributeOf(PackBrowserColumns::preset),
                        forwards ? 1 : -1);
    return visible;
}

int findJumpRow(const juce::XmlElement& visible, const juce::String& attribute, juce::juce_wchar typed)
{
    // The outer loop runs over character codes, so the nearest following letter wins over the
    // topmost row. Typing b (code 66) with rows starting D, then C returns row 1. Cell text is not
    // upper-cased, so "bass" matches only when the search gets to code 98.
    for (int code = (int)juce::CharacterFunctions::toUpperCase(typed); code <= lastJumpCode; ++code)
    {
        int index = 0;
        for (auto* row = visible.getFirstChildElement(); row != nullptr; row = row->getNextElement(), ++index)
        {
            const auto value = row->getStringAttribute(attribute);
            if (value.isNotEmpty() && (int)value[0] == code)
                return index;
        }
    }
    return -1;
}

int adjacentRow(int selected, int numRows, bool next)
{
    if (selected < 0 || numRows < 1)
        return -1;
    // With 5 rows, next from row 4 gives 0 and previous from row 0 gives 4.
    if (next)
        return selected + 1 >= numRows ? 0 : selected + 1;
    return selected - 1 < 0 ? numRows - 1 : selected - 1;
}
} // namespace PackBrowserRows
