/*
 * Switches the label's font on mouse events, starting each time from a copy of the stored normal
 * or pressed font, so the underline never ends up in the stored fonts.
 */
#include "views/exchange/DiscoverClickableLabel.h"

namespace Ferrox
{

namespace
{
juce::Font underlined(juce::Font font, bool underline)
{
    font.setUnderline(underline);
    return font;
}
} // namespace

DiscoverClickableLabel::~DiscoverClickableLabel() = default;

void DiscoverClickableLabel::setOnClick(std::function<void()> onClick)
{
    mOnClick = std::move(onClick);
}

void DiscoverClickableLabel::setNormalFont(const juce::Font& font)
{
    mNormalFont = font;
    setFont(font);
}

void DiscoverClickableLabel::setPressedFont(const juce::Font& font)
{
    mPressedFont = font;
}

void DiscoverClickableLabel::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    setFont(underlined(mNormalFont, true));
    repaint();
}

void DiscoverClickableLabel::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    // Also drops an underline that the normal font itself carries.
    setFont(underlined(mNormalFont, false));
    repaint();
}

void DiscoverClickableLabel::mouseDown(const juce::MouseEvent&)
{
    // Without an earlier setPressedFont this shows JUCE's default font.
    if (mHovered)
        setFont(underlined(mPressedFont, true));
    repaint();
}

void DiscoverClickableLabel::mouseUp(const juce::MouseEvent&)
{
    if (mHovered)
    {
        // The callback may delete this label (it leaves the Discover page): copy it and stop if so.
        juce::Component::SafePointer<DiscoverClickableLabel> self(this);
        // The copy also survives a callback that calls setOnClick. An empty function is skipped,
        // and the normal font still comes back below.
        if (auto onClick = mOnClick)
            onClick();
        if (self == nullptr)
            return;
        setFont(underlined(mNormalFont, true));
    }
    repaint();
}

} // namespace Ferrox
