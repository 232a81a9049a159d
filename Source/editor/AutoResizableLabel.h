#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label whose font height is a fixed proportion of its own height, re-applied on every resize.
    @messageThread */
class AutoResizableLabel : public juce::Label
{
public:
    AutoResizableLabel(const juce::String& componentName = {}, const juce::String& text = {});

    /** Sets the font at height = label height x proportion and keeps the proportion for later resizes. */
    void setFontAndHeightProportion(const juce::Font& font, float proportionOfHeight);

    [[nodiscard]] float getHeightProportion() const noexcept { return heightProportion; }

    void resized() override;

private:
    float heightProportion = 1.0f;
};
