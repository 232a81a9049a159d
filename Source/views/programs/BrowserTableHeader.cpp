/*
 * Extends the JUCE table header with stored layouts, fitting columns to their content and a third
 * click that ends sorting. The header keeps its own record of resizable columns, filled as columns
 * are added and read by the double-click and the column menu. Widths for fitting, factory columns
 * and the default settings come from the Owner, so one header works for several browsers. Saving
 * turns columns into ColumnSettings by header index, and restoring rebuilds the header from such
 * settings.
 */
#include "views/programs/BrowserTableHeader.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

BrowserTableHeader::BrowserTableHeader(Owner& headerOwner)
    : owner(headerOwner)
{
}

void BrowserTableHeader::addBrowserColumn(int columnId, const juce::String& title, int width, ColumnKind kind)
{
    int flags = visible | sortable;
    if (kind != ColumnKind::favourite)
        flags |= draggable | appearsOnColumnMenu;
    if (kind == ColumnKind::normal)
        flags |= juce::TableHeaderComponent::resizable;
    // The -1 means no maximum width.
    addColumn(title, columnId, width, minimumColumnWidth, -1, flags);
    // Kept beside the JUCE flags so that isColumnResizable() can answer by id; columns must
    // therefore be added and removed through these two methods.
    resizableColumns.put(columnId, kind == ColumnKind::normal);
}

void BrowserTableHeader::removeAllBrowserColumns()
{
    removeAllColumns();
    resizableColumns.clear();
}

TableSettings::ColumnSettings BrowserTableHeader::getColumnSettingsFromHeader(int index) const
{
    TableSettings::ColumnSettings column;
    column.id = getColumnIdOfIndex(index, false);
    column.index = index;
    column.name = Ferrox::String(getColumnName(column.id));
    column.width = getColumnWidth(column.id);
    column.visible = isColumnVisible(column.id);
    // An index out of range gives id 0, which is also the sort id of an unsorted header; without
    // the first test the two would match.
    if (column.id != 0 && getSortColumnId() == column.id)
        column.sorting = isSortedForwards() ? 1 : -1;
    return column;
}

bool BrowserTableHeader::isColumnResizable(int columnId) const
{
    const auto* entry = resizableColumns.findEntry(columnId);
    // An id that was never added counts as not resizable.
    return entry != nullptr && entry->value;
}

void BrowserTableHeader::fitColumn(int columnId)
{
    const int width = owner.getColumnAutoSizeWidth(columnId);
    if (width > 0)
        setColumnWidth(columnId, width);
}

void BrowserTableHeader::mouseDoubleClick(const juce::MouseEvent& event)
{
    const int columnId = getColumnIdAtX(event.x);
    if (columnId == 0)
        return;
    // Position lookups count visible columns only, so the index must be the visible one.
    const int visibleIndex = getIndexOfColumnId(columnId, true);
    const int left = getColumnPosition(visibleIndex).getX();
    const int right = left + getColumnWidth(columnId);

    // A border can be hit from both sides. With a column from 100 to 180, clicks at 177 to 179
    // fall inside it and fit it; clicks at 180 to 183 fall in the next column and reach the
    // left-border test below, which fits the same column.
    if (std::abs(event.x - right) <= borderTolerance && isColumnResizable(columnId))
    {
        fitColumn(columnId);
        return;
    }
    // The first visible column has no left neighbour to fit.
    if (std::abs(event.x - left) <= borderTolerance && visibleIndex > 0)
    {
        const int leftNeighbour = getColumnIdOfIndex(visibleIndex - 1, true);
        if (isColumnResizable(leftNeighbour))
            fitColumn(leftNeighbour);
    }
}

void BrowserTableHeader::columnClicked(int columnId, const juce::ModifierKeys& mods)
{
    // The first two clicks go to JUCE, which sorts forwards and then backwards; this branch takes
    // over once the column is sorted backwards.
    if (columnId != 0 && columnId == getSortColumnId() && !isSortedForwards())
    {
        // Third click on the sort column: back to the unsorted (build) order.
        if (!mods.isRightButtonDown())
            setSortColumnId(0, true);
        return;
    }
    juce::TableHeaderComponent::columnClicked(columnId, mods);
}

void BrowserTableHeader::addMenuItems(juce::PopupMenu& menu, int columnIdClicked)
{
    juce::TableHeaderComponent::addMenuItems(menu, columnIdClicked);
    const bool clicked = columnIdClicked != 0;
    menu.addSeparator();
    // The items that need a column are disabled when the menu was opened outside one.
    menu.addItem(resizeToFitItem, "Resize column to fit", clicked && isColumnResizable(columnIdClicked));
    menu.addItem(resizeAllToFitItem, "Resize all to fit");
    menu.addSeparator();
    menu.addItem(restoreFactoryItem, "Restore factory settings", clicked);
    menu.addSeparator();
    menu.addItem(saveDefaultsItem, "Save as default settings", clicked);
}

void BrowserTableHeader::reactToMenuItem(int menuReturnId, int columnIdClicked)
{
    switch (menuReturnId)
    {
        case saveDefaultsItem:
        {
            auto* settings = owner.getDefaultTableSettings();
            if (settings == nullptr)
                return;
            // Hidden columns are counted too, so that their place and visibility are stored.
            const int count = getNumColumns(false);
            Ferrox::Result saved = Ferrox::Result::success();
            for (int i = 0; i < count; ++i)
                saved = settings->setColumnSettings(getColumnSettingsFromHeader(i), i == count - 1);
            if (!saved.ok)
                owner.showSaveError(juce::String(saved.message.toUTF8()));
            return;
        }
        case restoreFactoryItem:
            owner.restoreFactoryColumns();
            // Cleared after the rebuild, so that no sort set by the factory columns remains.
            setSortColumnId(0, true);
            return;
        case resizeToFitItem:
            fitColumn(columnIdClicked);
            return;
        case resizeAllToFitItem:
            for (int i = 0; i < getNumColumns(true); ++i)
                fitColumn(getColumnIdOfIndex(i, true));
            return;
        default:
            juce::TableHeaderComponent::reactToMenuItem(menuReturnId, columnIdClicked);
            return;
    }
}

bool BrowserTableHeader::restoreStoredColumns(const TableSettings::ColumnMap* session, const TableSettings* defaults,
                                              const StoredLayout& layout)
{
    const bool fromSession = session != nullptr && session->containsKey(1);
    if (!fromSession && (defaults == nullptr || defaults->isEmpty()))
        return false;

    std::vector<TableSettings::ColumnSettings> columns;
    for (int id = 1; id <= layout.numColumns; ++id)
    {
        // These values stand in when the layout lacks the id. The favourite column's -1 sorts it
        // before stored indices, which start at 0.
        TableSettings::ColumnSettings column { id,   id == layout.favouriteColumn ? -1 : layout.missingColumnIndex,
                                               {},   layout.missingColumnWidth,
                                               true, 0 };
        const TableSettings::ColumnSettings* stored = nullptr;
        if (fromSession)
        {
            if (auto* entry = session->findEntry(id))
                stored = &entry->value;
        }
        else
        {
            stored = defaults->getColumnSettings(id);
        }
        if (stored != nullptr)
            column = *stored;
        // The id that was looked up wins over whatever id the stored settings carry.
        column.id = id;
        columns.push_back(column);
    }
    // Columns were gathered in id order, so equal indices stay in that order: ids 1, 2, 3 with
    // indices 2, 0, 2 come out as 2, 1, 3.
    std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.index < b.index; });

    removeAllBrowserColumns();
    for (const auto& column : columns)
    {
        addBrowserColumn(column.id, layout.titleOf(column.id), layout.widthOf(column.id, column.width),
                         layout.kindOf(column.id));
        setColumnVisible(column.id, column.visible);
        // The column must already be in the header for its sort to take hold. If several stored
        // columns carry a sort, the last one in index order wins.
        if (column.sorting != 0)
            setSortColumnId(column.id, column.sorting == 1);
    }
    return true;
}
