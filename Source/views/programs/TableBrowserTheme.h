#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/CloseButtonX.h"
#include "editor/IconTextEditor.h"
#include "framework/AudioApplicationEditor.h"
#include "views/programs/BrowserFilterComponent.h"
#include "views/programs/BrowserTableHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

/** The controls, colours, layout and key handling that the pack, user-preset, trace and favourites table
    browsers share: the tool buttons, the search box, the empty-state label, the table look, the positions in the
    1089 x 318 base, the cell text and the session values. Message thread only. */
namespace TableBrowserTheme
{
/** Shows `filterPanel` in `viewport` (not owned) with only the horizontal scroll bar. */
void setUpFilterViewport(juce::Viewport& viewport, juce::Component& filterPanel);
/** Gives `table` its header, its model and the browser's key and mouse listeners (the mouse one for the table's
    children too, for the heart hover). */
void attachTable(juce::TableListBox& table, std::unique_ptr<juce::TableHeaderComponent> header,
                 juce::TableListBoxModel& model, juce::KeyListener& keys, juce::MouseListener& mouse);

/** Sizes, edge indents and tool tips of the random, filter and reset buttons (18 x 18). */
void setUpToolButtons(juce::DrawableButton& random, juce::DrawableButton& filterToggle, juce::DrawableButton& reset,
                      const juce::String& randomTooltip);
/** The search box's icon, clear button, font and proportions, showing `text` (no notification). */
void setUpSearchBox(IconTextEditor& searchBox, const juce::String& text);
/** The search box's callbacks: each edit goes to `apply`; return gives the focus away, escape clears the text
    first. Gaining the focus with an empty search brings `previousSearchText` back (through `apply`), clears it
    and selects the restored text. The strings are the browser's own and must outlive the box. */
void wireSearchBox(IconTextEditor& searchBox, const juce::String& searchText, juce::String& previousSearchText,
                   std::function<void(const juce::String&)> apply);
/** The empty-state label: 800 x 280, Inter Regular at 16 / 280 of its height, centred. */
void setUpMessageLabel(AutoResizableLabel& label);
/** Row and header heights, outline 1, transparent background and outline. */
void setUpTable(juce::TableListBox& table, int rowHeight, int headerHeight);

/** The theme's images of the close, random, filter and reset buttons. */
void applyToolButtonImages(CloseButtonX& close, juce::DrawableButton& random, juce::DrawableButton& filterToggle,
                           juce::DrawableButton& reset);
void applySearchBoxColours(IconTextEditor& searchBox);
/** The even and odd row colours: the panel colour with 10 % and 5 % contrast. */
[[nodiscard]] std::pair<juce::Colour, juce::Colour> rowColours();
/** The theme on the shared controls: the tool button images, the search box colours and the header outline (the
    background colour); returns rowColours(). */
[[nodiscard]] std::pair<juce::Colour, juce::Colour> applyTheme(CloseButtonX& close, juce::DrawableButton& random,
                                                               juce::DrawableButton& filterToggle,
                                                               juce::DrawableButton& reset, IconTextEditor& searchBox,
                                                               juce::TableHeaderComponent& header);
/** A row's background: the highlight colour when selected, else `even` or `odd`. */
[[nodiscard]] juce::Colour rowBackground(int row, bool selected, juce::Colour even, juce::Colour odd);

/** Places the controls in base coordinates: close (int(W - 22.75), 3), random (230, 3), filter (185, 3), reset
    (165, 3), search 150 x 18 at (4, 3), the filter panel and the table below, the label (when given) at the
    centre. */
void layOut(Ferrox::juce_ext::AudioApplicationEditor& view, int baseWidth, int baseHeight, bool filterShown,
            juce::Component& close, juce::Component& random, juce::Component& filterToggle, juce::Component& reset,
            juce::Component& searchBox, juce::Component& filterViewport, juce::Component& table,
            juce::Component* label);

/** A text cell: `text` in 14 px, 2 pixels in from either side, centred vertically, cut with an ellipsis. */
void paintCellText(juce::Graphics& g, const juce::String& text, juce::Colour colour, int width, int height);
/** The 1-pixel divider on a cell's right edge, as tall as the cell less one pixel. */
void paintCellDivider(juce::Graphics& g, juce::Colour colour, int width, int height);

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

/** A column's fitting width: its title in the header font + 21, or the widest cell at 14 pixels + 8. */
[[nodiscard]] int fitWidth(const juce::String& title, const juce::String& attribute, const juce::XmlElement* rows,
                           int headerHeight);
} // namespace TableBrowserTheme
