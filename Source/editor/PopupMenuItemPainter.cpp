/*
 * Paints one popup-menu row in a single pass from left to right. A separator returns early; for
 * other rows the highlight choice sets the colour that tick, mark, text and shortcut then share.
 * The rectangle r shrinks as parts claim space from it, so the order of the steps decides the
 * layout.
 */
#include "editor/PopupMenuItemPainter.h"

void PopupMenuItemPainter::paint(juce::LookAndFeel_V4& lookAndFeel, const Style& style, juce::Graphics& g,
                                 const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                                 bool isTicked, bool hasSubMenu, const juce::String& text,
                                 const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                 const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced(5, 0);
        // Skips to the middle so that the one-pixel line is centred: a row 9 high skips 4 pixels
        // and draws the fifth.
        r.removeFromTop(juce::roundToInt(((float)r.getHeight() * 0.5f) - 0.5f));
        g.setColour(lookAndFeel.findColour(juce::PopupMenu::textColourId).withAlpha(0.3f));
        g.fillRect(r.removeFromTop(1));
        return;
    }

    auto r = area.reduced(1);
    // An inactive row gets no highlight even under the mouse. A highlighted row ignores
    // textColourToUse, which counts only in the other branch.
    if (isHighlighted && isActive)
    {
        g.setColour(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(lookAndFeel.findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        const auto textColour =
            textColourToUse != nullptr ? *textColourToUse : lookAndFeel.findColour(juce::PopupMenu::textColourId);
        g.setColour(textColour.withMultipliedAlpha(isActive ? 1.0f : 0.5f));
    }

    // The side padding is a twentieth of the width, at most 5 pixels: 80 wide gives 4, 100 or more
    // gives 5.
    r.reduce(juce::jmin(5, area.getWidth() / 20), 0);
    auto font = lookAndFeel.getPopupMenuFont();
    // For a row 28 high the cap is 26 / 1.3 = 20 with the inset row, or about 21.5 with the whole
    // row.
    const auto maxFontHeight = (float)(style.capFontToInsetRow ? r.getHeight() : area.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);

    // The column is taken even without icon or tick, so plain and ticked texts start at the same
    // x. An icon pushes its text half a column further.
    auto iconArea = r.removeFromLeft(juce::roundToInt(maxFontHeight)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
        r.removeFromLeft(juce::roundToInt(maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = lookAndFeel.getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea.reduced(iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        juce::Path mark;
        float thickness = 2.0f;
        if (style.subMenuMark == SubMenuMark::rowChevron)
        {
            // With W 200 and H 20 the chevron runs from x 187 to 193. It takes nothing off r.
            const auto W = (float)area.getWidth(), H = (float)area.getHeight(), Y = (float)area.getY();
            mark.startNewSubPath(W - H + 0.35f * H, Y + 0.25f * H);
            mark.lineTo(W - H + 0.65f * H, Y + (float)(area.getHeight() / 2));
            mark.lineTo(W - H + 0.35f * H, Y + 0.75f * H);
            thickness = 0.075f * H;
        }
        else
        {
            // Uses the uncapped menu font, so the arrow keeps its size in low rows. Cutting the
            // strip off r keeps text and shortcut clear of it.
            const float h = 0.6f * lookAndFeel.getPopupMenuFont().getAscent();
            const float x = (float)r.removeFromRight((int)h).getX();
            const float cy = (float)r.getCentreY();
            mark.startNewSubPath(x, cy - h * 0.5f);
            mark.lineTo(x + 0.6f * h, cy);
            mark.lineTo(x, cy + h * 0.5f);
        }
        g.strokePath(mark, juce::PathStrokeType(thickness));
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // A copy of the capped font, so the shortcut shrinks along with the text. Both are drawn
        // into the same r, from opposite ends.
        auto shortcutFont = font;
        shortcutFont.setHeight(shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
