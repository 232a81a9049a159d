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

    /** With true the font is made smaller than its proportion when the text would not fit on one line within the
        label's width (inside its border), so that the text is shown whole rather than cut. */
    void setShrinkToFitWidth(bool shouldShrink);

    void resized() override;

protected:
    void textWasChanged() override;

private:
    void applyFontHeight();

    float heightProportion = 1.0f;
    bool shrinkToFit = false;
};
