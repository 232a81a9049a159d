#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A level meter filling from the bottom, quantised to 1 / steps; it repaints only the band between the old and
    the new level. Its owner pushes values from a periodic update. @messageThread */
class VectorVerticalMeter : public juce::Component
{
public:
    VectorVerticalMeter(juce::Colour fillColour, juce::Colour backgroundColour, int steps,
                        const juce::String& componentName = {});

    /** Snaps the value to the steps and 0..1; repaints the changed band when the shown level changes. */
    virtual void setLevel(float value);

    [[nodiscard]] double getLevel() const noexcept { return level; }
    [[nodiscard]] float getLastValue() const noexcept { return lastValue; }

    void paint(juce::Graphics&) override;

private:
    float lastValue = 0.0f;
    double level = 0.0;
    juce::Colour fillColour, backgroundColour;
    juce::NormalisableRange<double> range;
};
