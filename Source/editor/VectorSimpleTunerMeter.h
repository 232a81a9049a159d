#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tuner view's needle: a bar (solid, or two half bars fading outwards) over a centre box; green while it
    touches the box. The position 0..1 (0.5 in tune) is quantised to 1 / steps and repaints only when that
    changes. @messageThread */
class VectorSimpleTunerMeter : public juce::Component
{
public:
    VectorSimpleTunerMeter(juce::Colour needleColour, int steps, const juce::String& componentName = {});

    void setPosition(float position);
    void setSoftNeedle(bool soft);
    void setInTuneColour(juce::Colour colour);
    void setBackgroundColour(juce::Colour colour);
    void setOutlineColour(juce::Colour colour);

    [[nodiscard]] float getPosition() const noexcept { return position; }

    /** Whether the needle at the current position touches the centre box, for a meter w pixels wide. */
    [[nodiscard]] bool isInTune(float width) const noexcept;

    void paint(juce::Graphics&) override;

private:
    struct Geometry
    {
        float barWidth, halfBar, boxX, barHeight, top, centre;
        float leftX, rightX; // the soft needle's half bars
    };
    [[nodiscard]] Geometry geometry(float width, float height) const noexcept;
    void updateOpacity();

    float lastValue = 0.0f;
    float position = 0.0f;
    bool softNeedle = true;
    juce::Colour needleColour;
    juce::Colour inTuneColour { 0xff008000 };
    juce::Colour centreBoxColour { juce::Colours::white };
    juce::Colour outlineColour { juce::Colours::white };
    juce::Colour backgroundColour { juce::Colours::black };
    juce::NormalisableRange<float> range;
};
