/*
 * Free functions that connect a table browser's controls to state the browser owns. Search edits,
 * focus changes and keys end in callbacks the browser passes in (apply, step, load), so nothing is
 * stored here between calls. Arrow keys go from handleTableKey to the browser's step callback, for
 * which stepSelection provides the wrapping move, while letter keys select a row directly without
 * loading it. The remaining functions fill a filter panel's exclusions and copy the header's
 * columns into a map.
 */
#include "views/programs/TableBrowserControls.h"

#include "views/programs/PackBrowserRows.h"

namespace TableBrowserControls
{
namespace
{
// Values too generic to narrow a search: pickup positions and types, and bare cabinet sizes.
constexpr const char* excludedPickups[] = { "Active",
                                            "Passive",
                                            "Bridge",
                                            "Middle",
                                            "Neck",
                                            "Humbucker",
                                            "Humbucker Bridge",
                                            "Humbucker Middle",
                                            "Humbucker Neck",
                                            "P90",
                                            "P90 Bridge",
                                            "P90 Middle",
                                            "P90 Neck",
                                            "Single Coil",
                                            "Single Coil Bridge",
                                            "Single Coil Middle",
                                            "Single Coil Neck",
                                            "Stock",
                                            "Stock Bridge",
                                            "Stock Middle",
                                            "Stock Neck",
                                            "Alnico 2 humbuckers" };

constexpr const char* excludedCabinets[] = { "1x12",
                                             "2x12",
                                             "2x12 Class A",
                                             "4x10",
                                             "4x12",
                                             "4x12 Celestion Blackback",
                                             "4x12 Celestion Greenback",
                                             "4x12 Classic 30",
                                             "8x10" };
} // namespace

void setUpFilterViewport(juce::Viewport& viewport, juce::Component& filterPanel)
{
    viewport.setViewedComponent(&filterPanel, false);
    // The last two flags also forbid scrolling without a bar, so the panel cannot be moved
    // vertically and its height has to fit the viewport.
    viewport.setScrollBarsShown(false, true, false, false);
}

void attachTable(juce::TableListBox& table, std::unique_ptr<juce::TableHeaderComponent> header,
                 juce::TableListBoxModel& model, juce::KeyListener& keys, juce::MouseListener& mouse)
{
    table.setHeader(std::move(header));
    table.setModel(&model);
    table.addKeyListener(&keys);
    table.addMouseListener(&mouse, true);
}

void wireSearchBox(IconTextEditor& searchBox, const juce::String& searchText, juce::String& previousSearchText,
                   std::function<void(const juce::String&)> apply)
{
    // The lambda holds its own copy of apply but refers to the box, which is sound because the box
    // itself stores the lambda.
    searchBox.onTextChange = [&searchBox, apply] { apply(searchBox.getText()); };
    searchBox.onReturnKey = [&searchBox] { searchBox.giveAwayKeyboardFocus(); };
    searchBox.onEscapeKey = [&searchBox]
    {
        // The true flag sends a change message, so clearing the box reaches apply with an empty
        // string just as typing does.
        searchBox.setText({}, true);
        searchBox.giveAwayKeyboardFocus();
    };
    searchBox.onFocusLost = [&searchBox] { searchBox.setHighlightedRegion({}); };
    searchBox.onFocusGained = [&searchBox, &searchText, &previousSearchText, apply](juce::Component::FocusChangeType)
    {
        if (searchText.isEmpty() && previousSearchText.isNotEmpty())
        {
            // A copy, because apply could change the browser's strings while it is still reading
            // its argument.
            const auto restored = previousSearchText;
            apply(restored);
            previousSearchText.clear();
            // Shows what apply left in searchText, so apply has to store the text there before it
            // returns. The false flag keeps this from triggering a second search.
            searchBox.setText(searchText, false);
            searchBox.selectAll();
        }
    };
}

void selectRowAlone(juce::TableListBox& table, int row)
{
    table.selectRow(row, false, true);
    // JUCE ignores a request to select the row that is already the sole selection, so this call is
    // what brings such a row back into view.
    table.scrollToEnsureRowIsOnscreen(row);
}

void stepSelection(juce::TableListBox& table, int numRows, bool next, const std::function<void(int row)>& load)
{
    if (numRows < 1)
        return;
    const int selected = table.getSelectedRow(0);
    // The last row is the answer for a previous step from row 0 or from no selection (-1). With 5
    // rows, next goes from 2 to 3 and from 4 to 0; previous goes from 3 to 2 and from 0 to 4.
    int row = numRows - 1;
    if (next)
        row = selected >= 0 && selected < numRows - 1 ? selected + 1 : 0;
    else if (selected >= 1)
        row = selected - 1;
    // The table still has its old selection while load runs.
    load(row);
    selectRowAlone(table, row);
}

bool handleTableKey(const juce::KeyPress& key, juce::Component* origin, juce::TableListBox& table,
                    const juce::XmlElement* rows, const juce::String& jumpAttribute,
                    const std::function<void(bool next)>& step)
{
    if (origin != &table && !table.isParentOf(origin))
        return false;
    // Comparing with a bare key code matches only when no modifier is held, so shift + down does
    // not step. Arrows are tested before rows, which lets them work while rows is null.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        step(key == juce::KeyPress::downKey);
        return true;
    }
    const auto character = key.getTextCharacter();
    if (character == ' ' || !juce::CharacterFunctions::isPrintable(character) || rows == nullptr)
        return false;
    const int row = PackBrowserRows::findJumpRow(*rows, jumpAttribute, character);
    if (row >= 0)
        selectRowAlone(table, row);
    return true;
}

void storeColumns(const BrowserTableHeader& header, TableSettings::ColumnMap& columns)
{
    columns.clear();
    // Passing false counts hidden columns too, so their settings are kept along with the visible
    // ones.
    for (int i = 0; i < header.getNumColumns(false); ++i)
    {
        const auto column = header.getColumnSettingsFromHeader(i);
        columns.put(column.id, column);
    }
}

void excludeGenericPickups(BrowserFilterComponent& filterPanel, int pickupColumn)
{
    for (const auto* value : excludedPickups)
        filterPanel.addExcludedValue(pickupColumn, value);
}

void excludeGenericCabinets(BrowserFilterComponent& filterPanel, int cabinetColumn)
{
    for (const auto* value : excludedCabinets)
        filterPanel.addExcludedValue(cabinetColumn, value);
}
} // namespace TableBrowserControls
