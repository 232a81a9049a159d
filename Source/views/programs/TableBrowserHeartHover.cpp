/*
 * Keeps one favourite heart lit by remembering the row under the mouse and switching the old row's
 * heart off before the new one's on. Moves within the same row do nothing, which is why refresh is
 * needed once the cells are rebuilt.
 */
#include "views/programs/TableBrowserHeartHover.h"

#include "views/programs/PresetBrowserUtils.h"

TableBrowserHeartHover::TableBrowserHeartHover(juce::TableListBox& tableToWatch, int favouriteColumnId) noexcept
    : table(tableToWatch)
    , favouriteColumn(favouriteColumnId)
{
}

void TableBrowserHeartHover::setHovered(int row, bool hovered)
{
    // A row without a live cell of this type gives null here and is skipped.
    if (auto* cell =
            dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(table.getCellComponent(favouriteColumn, row)))
        cell->setHovered(hovered);
}

void TableBrowserHeartHover::mouseMove(const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo(&table).getPosition();
    const int row = table.getRowContainingPosition(position.x, position.y);
    if (row == hoveredRow)
        return;
    if (hoveredRow >= 0)
        setHovered(hoveredRow, false);
    if (row >= 0)
        setHovered(row, true);
    hoveredRow = row;
}

void TableBrowserHeartHover::mouseExit()
{
    if (hoveredRow >= 0)
        setHovered(hoveredRow, false);
    hoveredRow = -1;
}

// Uses the remembered row number, not the current mouse position; the next mouse move corrects it
// if the rows have scrolled.
void TableBrowserHeartHover::refresh()
{
    if (hoveredRow >= 0)
        setHovered(hoveredRow, true);
}
