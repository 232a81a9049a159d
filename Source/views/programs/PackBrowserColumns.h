#pragma once

#include "views/programs/BrowserTableHeader.h"

/** The pack browser's fourteen columns: ids, titles, row attribute names, kinds and layouts. */
namespace PackBrowserColumns
{
enum ColumnId
{
    preset = 1,
    pack,
    amplifier,
    cabinet,
    microphone,
    guitar,
    pickup,
    notes,
    instrument,
    gainType,
    gainLevel,
    stomp,
    myRating,
    favourite
};

inline constexpr int numColumns = 14;

/** The column's title ("Preset" ... "My Rating", "Favourite"). */
[[nodiscard]] juce::String getTitle(int columnId);
/** The title the header shows: the title, empty for the favourite column. */
[[nodiscard]] juce::String getHeaderTitle(int columnId);
/** The row attribute of a column: its title, or the title without " " and "/" when that is no XML name. */
[[nodiscard]] juce::String getAttributeName(int columnId);
[[nodiscard]] BrowserTableHeader::ColumnKind getKind(int columnId);
/** 110, 80 and 20 for "Gain Level", "My Rating" and the favourite column; 0 for the others. */
[[nodiscard]] int getFixedWidth(int columnId);

/** Factory order 14, 1, 2, 3, 4, 5, 12, 6, 7, 10, 11, 9, 13, 8; normal columns an eighth of the browser width,
    "Notes" three eighths, the fixed ones their fixed widths; all visible, unsorted. */
void addFactoryColumns(BrowserTableHeader& header, int browserWidth);

/** The column build: the session layout when it holds column 1, else the stored defaults, else the factory
    layout. Ids missing from the source get index 13 (the favourite -1) and an eighth of the width. Titles
    always come from the columns, not the stored names. */
void buildColumns(BrowserTableHeader& header, const TableSettings::ColumnMap* session, const TableSettings* defaults,
                  int browserWidth);
} // namespace PackBrowserColumns
