#include "editor/AutoResizableLabel.h"

AutoResizableLabel::AutoResizableLabel(const juce::String& componentName, const juce::String& text)
    : juce::Label(componentName, text)
{
}

void AutoResizableLabel::setFontAndHeightProportion(const juce::Font& font, float proportionOfHeight)
{
    heightProportion = proportionOfHeight;
    setFont(getHeight() > 0 ? font.withHeight((float)getHeight() * heightProportion) : font);
}

void AutoResizableLabel::resized()
{
    if (getHeight() > 0)
        setFont(getFont().withHeight((float)getHeight() * heightProportion));
    juce::Label::resized();
}
