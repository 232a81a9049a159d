/*
 * Describes the columns of the pack browser and fills a table header with them. Column ids start
 * at 1 and are the common key: titles, attribute names, kinds and widths all derive from the id. A
 * header is built either from a stored layout, with titles, fixed widths and kinds supplied by the
 * functions here, or from the factory order.
 */
#include "views/programs/PackBrowserColumns.h"

namespace PackBrowserColumns
{
namespace
{
// Indexed by id - 1, so the order must follow the ColumnId enum; "Pack", id 2, sits at index 1.
constexpr const char* titles[numColumns] = { "Preset",     "Pack",   "Amplifier", "Cabinet",    "Microphone",
                                             "Guitar",     "Pickup", "Notes",     "Instrument", "Gain Type",
                                             "Gain Level", "Stomp",  "My Rating", "Favourite" };
constexpr int factoryOrder[numColumns] = { 14, 1, 2, 3, 4, 5, 12, 6, 7, 10, 11, 9, 13, 8 };
} // namespace

juce::String getTitle(int columnId)
{
    // The JUCE range check accepts 0, so the extra test is needed to keep id 0 from reading index
    // -1.
    return juce::isPositiveAndNotGreaterThan(columnId, numColumns) && columnId > 0 ? titles[columnId - 1]
                                                                                   : juce::String();
}

juce::String getHeaderTitle(int columnId)
{
    return columnId == favourite ? juce::String() : getTitle(columnId);
}

juce::String getAttributeName(int columnId)
{
    const auto title = getTitle(columnId);
    // "Gain Level" contains a space and becomes "GainLevel"; "Preset" is already a valid name and
    // stays as it is.
    return juce::XmlElement::isValidXmlName(title) ? title : title.removeCharacters(" /");
}

BrowserTableHeader::ColumnKind getKind(int columnId)
{
    if (columnId == favourite)
        return BrowserTableHeader::ColumnKind::favourite;
    if (columnId == gainLevel || columnId == myRating)
        return BrowserTableHeader::ColumnKind::fixedWidth;
    return BrowserTableHeader::ColumnKind::normal;
}

int getFixedWidth(int columnId)
{
    switch (columnId)
    {
        case gainLevel:
            return 110;
        case myRating:
            return 80;
        case favourite:
            return 20;
        default:
            return 0;
    }
}

void addFactoryColumns(BrowserTableHeader& header, int browserWidth)
{
    header.removeAllBrowserColumns();
    for (const int id : factoryOrder)
    {
        // The cast drops the fraction: a browser 1001 wide gives normal columns 125 and "Notes"
        // 375.
        int width = (int)(0.125 * browserWidth);
        if (id == notes)
            width = (int)(0.375 * browserWidth);
        if (getFixedWidth(id) > 0)
            width = getFixedWidth(id);
        header.addBrowserColumn(id, getHeaderTitle(id), width, getKind(id));
    }
}

void buildColumns(BrowserTableHeader& header, const TableSettings::ColumnMap* session, const TableSettings* defaults,
                  int browserWidth)
{
    BrowserTableHeader::StoredLayout stored;
    stored.numColumns = numColumns;
    stored.favouriteColumn = favourite;
    stored.missingColumnIndex = 13;
    stored.missingColumnWidth = browserWidth / 8;
    stored.titleOf = getHeaderTitle;
    // Fixed columns ignore the width passed in, so a stored width of 200 for "Gain Level" still
    // becomes 110.
    stored.widthOf = [](int columnId, int width)
    { return getFixedWidth(columnId) > 0 ? getFixedWidth(columnId) : width; };
    stored.kindOf = getKind;
    if (!header.restoreStoredColumns(session, defaults, stored))
        addFactoryColumns(header, browserWidth);
}
} // namespace PackBrowserColumns
