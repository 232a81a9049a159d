/*
 * Swaps a label between two ready-made fonts on mouse events, with isHovered deciding whether a
 * press shows bold and a release runs onClick.
 */
#include "views/search/ClickableLabel.h"

#include "editor/BrevantFonts.h"

namespace Ferrox
{

ClickableLabel::ClickableLabel(float fontHeight)
    : normalFont(makeFont(getInterSemiBoldTypeface(), fontHeight))
    , pressedFont(makeFont(getInterBoldTypeface(), fontHeight))
{
}

void ClickableLabel::applyFont(const juce::Font& font, bool underlined)
{
    // Styles a copy, since font refers to one of the two stored fonts.
    auto styled = font;
    styled.setUnderline(underlined);
    setFontAndHeightProportion(styled, fontHeightProportion);
    repaint();
}

void ClickableLabel::mouseEnter(const juce::MouseEvent&)
{
    isHovered = true;
    applyFont(normalFont, true);
}

void ClickableLabel::mouseExit(const juce::MouseEvent&)
{
    isHovered = false;
    applyFont(normalFont, false);
}

void ClickableLabel::mouseDown(const juce::MouseEvent&)
{
    if (isHovered)
        applyFont(pressedFont, true);
    else
        repaint();
}

void ClickableLabel::mouseUp(const juce::MouseEvent&)
{
    if (!isHovered)
    {
        repaint();
        return;
    }
    // The label must outlive onClick, as its font goes back from bold to normal afterwards.
    if (onClick)
        onClick();
    applyFont(normalFont, true);
}

} // namespace Ferrox
