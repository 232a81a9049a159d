#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/CloseButtonX.h"
#include "editor/IconTextEditor.h"
#include "framework/AudioApplicationEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** The look and layout that the pack, user-preset, trace and favourites table browsers share: the tool buttons,
    the search box, the empty-state label, the table and its cells, the theme colours and the positions in the
    1089 x 318 base. Message thread only. */
namespace TableBrowserTheme
{
/** Sizes, edge indents and tool tips of the random, filter and reset buttons (18 x 18). */
void setUpToolButtons(juce::DrawableButton& random, juce::DrawableButton& filterToggle, juce::DrawableButton& reset,
                      const juce::String& randomTooltip);

/** The search box's icon, clear button, font and proportions, showing `text` (no notification). */
void setUpSearchBox(IconTextEditor& searchBox, const juce::String& text);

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

/** A column's fitting width: its title in the header font + 21, or the widest cell at 14 pixels + 8. */
[[nodiscard]] int fitWidth(const juce::String& title, const juce::String& attribute, const juce::XmlElement* rows,
                           int headerHeight);
} // namespace TableBrowserTheme
