/*
 * Paints a two-colour level bar and limits repainting to the part that moved. setLevel clamps and
 * snaps the value, invalidates the band between the old and new split, and paint then fills both
 * sides of the split.
 */
#include "editor/VectorVerticalMeter.h"

VectorVerticalMeter::VectorVerticalMeter(juce::Colour fill, juce::Colour background, int steps,
                                         const juce::String& componentName)
    : juce::Component(componentName)
    , fillColour(fill)
    , backgroundColour(background)
    , range(0.0, 1.0, 1.0 / juce::jmax(1, steps), 1.0)
{
    setOpaque(fillColour.isOpaque() && backgroundColour.isOpaque());
}

void VectorVerticalMeter::setLevel(float value)
{
    lastValue = value;
    const double q = range.snapToLegalValue(juce::jlimit(0.0, 1.0, (double)value));
    if (q == level)
        return;
    const auto h = (double)getHeight();
    // Half a pixel is added at both ends for a split between pixels: at height 100, going from 0.2
    // to 0.5 gives top 49.5 and height 31. level must still hold the old value here.
    const double top = h * (1.0 - juce::jmax(q, level)) - 0.5;
    const double bandHeight = std::abs(q - level) * h + 1.0;
    repaint(juce::Rectangle<double>(0.0, top, (double)getWidth(), bandHeight).toNearestInt());
    level = q;
}

void VectorVerticalMeter::paint(juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    if (level <= 0.0)
    {
        g.fillAll(backgroundColour);
        return;
    }
    if (level >= 1.0)
    {
        g.fillAll(fillColour);
        return;
    }
    const float split = (1.0f - (float)level) * h;
    g.setColour(backgroundColour);
    g.fillRect(0.0f, 0.0f, w, split);
    g.setColour(fillColour);
    g.fillRect(0.0f, split, w, (float)level * h);
}
