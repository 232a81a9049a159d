#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws one popup-menu row the way the product's look-and-feels share: a faint separator line, a highlight fill,
    an icon or tick column one capped font height wide, the text on the left and the shortcut on the right. The
    look-and-feels differ only in how the font height is capped and in the sub-menu mark, which the Style names.
    @messageThread */
class PopupMenuItemPainter
{
public:
    /** The mark of an item that opens a sub-menu. */
    enum class SubMenuMark
    {
        /** A chevron one row height from the right edge of the whole row, stroked 7.5 % of the row high. */
        rowChevron,
        /** A small arrow 0.6 of the menu font's ascent high, taken off the right of the text area, stroked 2 px. */
        textArrow
    };

    struct Style
    {
        /** The font is capped at this area's height / 1.3: the row inset by 1 px (true) or the whole row. */
        bool capFontToInsetRow = true;
        SubMenuMark subMenuMark = SubMenuMark::rowChevron;
    };

    /** The arguments of juce::LookAndFeel::drawPopupMenuItem, drawn with the colours and the popup-menu font of
        `lookAndFeel`. */
    static void paint(juce::LookAndFeel_V4& lookAndFeel, const Style& style, juce::Graphics& g,
                      const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                      bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                      const juce::Drawable* icon, const juce::Colour* textColourToUse);
};
