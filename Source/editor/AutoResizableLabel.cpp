/*
 * Ties a label's font height to the label's own height. Each resize, and with shrinking on each
 * text change, starts again from the stored proportion, so an earlier shrink does not carry over.
 */
#include "editor/AutoResizableLabel.h"

AutoResizableLabel::AutoResizableLabel(const juce::String& componentName, const juce::String& text)
    : juce::Label(componentName, text)
{
}

void AutoResizableLabel::setFontAndHeightProportion(const juce::Font& font, float proportionOfHeight)
{
    heightProportion = proportionOfHeight;
    // Before the first layout the height is 0 and would give a zero-height font, so the font is
    // kept as passed.
    setFont(getHeight() > 0 ? font.withHeight((float)getHeight() * heightProportion) : font);
}

void AutoResizableLabel::setShrinkToFitWidth(bool shouldShrink)
{
    shrinkToFit = shouldShrink;
    applyFontHeight();
}

void AutoResizableLabel::applyFontHeight()
{
    if (getHeight() <= 0)
        return;
    auto font = getFont().withHeight((float)getHeight() * heightProportion);
    if (shrinkToFit)
    {
        const auto border = getBorderSize();
        // A little room under the exact width: the label's own layout rounds glyph positions.
        const float room = (float)(getWidth() - border.getLeftAndRight()) - 1.0f;
        const float width = juce::GlyphArrangement::getStringWidth(font, getText());
        // With 99 px of room and text 198 px wide, a 20 px font becomes 10 px.
        if (room > 0.0f && width > room)
            font = font.withHeight(font.getHeight() * room / width);
    }
    setFont(font);
}

void AutoResizableLabel::resized()
{
    applyFontHeight();
    juce::Label::resized();
}

void AutoResizableLabel::textWasChanged()
{
    juce::Label::textWasChanged();
    if (shrinkToFit)
        applyFontHeight();
}
