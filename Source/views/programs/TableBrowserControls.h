#pragma once

#include "editor/IconTextEditor.h"
#include "views/programs/BrowserFilterComponent.h"
#include "views/programs/BrowserTableHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The wiring and behaviour that the pack, user-preset, trace and favourites table browsers share: the table and
    filter panel set-up, the search box callbacks, the table keys (arrow steps with wrapping, letter jumps), the
    generic filter exclusions and the session values. Message thread only. */
namespace TableBrowserControls
{
/** Shows `filterPanel` in `viewport` (not owned) with only the horizontal scroll bar. */
void setUpFilterViewport(juce::Viewport& viewport, juce::Component& filterPanel);

/** Gives `table` its header, its model and the browser's key and mouse listeners (the mouse one for the table's
    children too, for the heart hover). */
void attachTable(juce::TableListBox& table, std::unique_ptr<juce::TableHeaderComponent> header,
                 juce::TableListBoxModel& model, juce::KeyListener& keys, juce::MouseListener& mouse);

/** The search box's callbacks: each edit goes to `apply`; return gives the focus away, escape clears the text
    first. Gaining the focus with an empty search brings `previousSearchText` back (through `apply`), clears it
    and selects the restored text. The strings are the browser's own and must outlive the box. */
void wireSearchBox(IconTextEditor& searchBox, const juce::String& searchText, juce::String& previousSearchText,
                   std::function<void(const juce::String&)> apply);

/** Keeps generic pickup values ("Neck", "Humbucker", "P90 Bridge", ...) out of a pickup filter list. */
void excludeGenericPickups(BrowserFilterComponent& filterPanel, int pickupColumn);

/** Keeps bare cabinet sizes ("1x12", "4x12 Classic 30", ...) out of a cabinet filter list. */
void excludeGenericCabinets(BrowserFilterComponent& filterPanel, int cabinetColumn);

/** Selects `row` alone, without a change message, and scrolls it into view. */
void selectRowAlone(juce::TableListBox& table, int row);

/** Loads (through `load`) and selects the row after (or before) the selected one, wrapping at both ends; with
    nothing selected next is the first row and previous the last. Nothing happens without rows. */
void stepSelection(juce::TableListBox& table, int numRows, bool next, const std::function<void(int row)>& load);

/** The browsers' table keys. Keys from outside `table` are not handled. Up and down call `step` (false for up);
    a printable character other than space selects the first row of `rows` whose `jumpAttribute` starts with it
    (see PackBrowserRows::findJumpRow) and is handled even when no row matches. Other keys, or a character while
    `rows` is null, are not handled. */
[[nodiscard]] bool handleTableKey(const juce::KeyPress& key, juce::Component* origin, juce::TableListBox& table,
                                  const juce::XmlElement* rows, const juce::String& jumpAttribute,
                                  const std::function<void(bool next)>& step);

/** The header's columns in header order, keyed by column id, replacing what `columns` held. */
void storeColumns(const BrowserTableHeader& header, TableSettings::ColumnMap& columns);

/** Writes a browser's session values back: the header's columns, whether the filter panel shows, and the two
    search texts. `Session` is any of the browsers' session structs (they share these members). */
template <typename Session>
void storeSession(Session& session, const BrowserTableHeader& header, bool filterShown, const juce::String& searchText,
                  const juce::String& previousSearchText)
{
    storeColumns(header, session.columns);
    session.filterShown = filterShown;
    session.searchText = searchText;
    session.previousSearchText = previousSearchText;
}
} // namespace TableBrowserControls
