/*
 * Draws a horizontal tuner needle and decides its colour from the same geometry that places it.
 * setPosition clamps and snaps the incoming value into position; geometry turns position and the
 * component size into coordinates, which paint and isInTune both use, so the colour change matches
 * what is seen. The colour setters repaint, and those for background and outline also refresh the
 * opaque flag first.
 */
#include "editor/VectorSimpleTunerMeter.h"

namespace
{
/** Two spans [a, a + aw) and [b, b + bw) of positive widths overlap. */
bool overlaps(float a, float aw, float b, float bw) noexcept
{
    return aw > 0.0f && bw > 0.0f && a + aw > b && a < b + bw;
}
} // namespace

VectorSimpleTunerMeter::VectorSimpleTunerMeter(juce::Colour needle, int steps, const juce::String& componentName)
    : juce::Component(componentName)
    , needleColour(needle)
    , range(0.0f, 1.0f, 1.0f / (float)juce::jmax(1, steps), 1.0f)
{
    updateOpacity();
}

void VectorSimpleTunerMeter::setPosition(float x)
{
    lastValue = x;
    // Clamping comes before snapping: with 4 steps, 0.6 becomes 0.5 and 1.7 becomes 1.0. The raw
    // value stays in lastValue.
    const float q = range.snapToLegalValue(juce::jlimit(0.0f, 1.0f, x));
    if (q == position)
        return;
    position = q;
    repaint();
}

void VectorSimpleTunerMeter::setSoftNeedle(bool soft)
{
    softNeedle = soft;
    repaint();
}

void VectorSimpleTunerMeter::setInTuneColour(juce::Colour colour)
{
    inTuneColour = colour;
    repaint();
}

void VectorSimpleTunerMeter::setBackgroundColour(juce::Colour colour)
{
    backgroundColour = colour;
    updateOpacity();
    repaint();
}

void VectorSimpleTunerMeter::setOutlineColour(juce::Colour colour)
{
    outlineColour = colour;
    updateOpacity();
    repaint();
}

void VectorSimpleTunerMeter::updateOpacity()
{
    // JUCE skips painting what lies behind an opaque component, so a translucent colour has to
    // clear the flag.
    setOpaque(outlineColour.isOpaque() && backgroundColour.isOpaque());
}

VectorSimpleTunerMeter::Geometry VectorSimpleTunerMeter::geometry(float w, float h) const noexcept
{
    Geometry geo {};
    geo.barWidth = 0.05f * w;
    geo.halfBar = geo.barWidth * 0.5f;
    geo.boxX = w * 0.5f - geo.halfBar;
    geo.barHeight = 0.8f * h;
    geo.top = h * 0.5f - geo.barHeight * 0.5f;
    geo.centre = w * position;
    // The half bars overlap by 2 pixels around the needle's centre.
    geo.leftX = geo.centre - geo.barWidth * 0.25f + 1.0f - geo.halfBar * 0.5f;
    // For w = 200 and position 0.5 the bar is 10 wide and the centre 100: the left half covers 96
    // to 101, the right half 99 to 104.
    geo.rightX = geo.centre + geo.barWidth * 0.25f - 1.0f - geo.halfBar * 0.5f;
    return geo;
}

bool VectorSimpleTunerMeter::isInTune(float w) const noexcept
{
    // Just the horizontal values matter here, so any height will do. At w = 200 the solid needle
    // touches the box for centres between 90 and 110, both excluded.
    const auto geo = geometry(w, 1.0f);
    if (!softNeedle)
        return overlaps(geo.boxX, geo.barWidth, geo.centre - geo.halfBar, geo.barWidth);
    return overlaps(geo.boxX, geo.barWidth, geo.leftX, geo.halfBar) ||
           overlaps(geo.boxX, geo.barWidth, geo.rightX, geo.halfBar);
}

void VectorSimpleTunerMeter::paint(juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    g.fillAll(backgroundColour);
    g.setColour(outlineColour);
    g.drawRect(getLocalBounds().toFloat(), 1.0f);

    const auto geo = geometry(w, h);
    const auto colour = isInTune(w) ? inTuneColour : needleColour;
    if (!softNeedle)
    {
        g.setColour(colour);
        g.fillRect(geo.centre - geo.halfBar, geo.top, geo.barWidth, geo.barHeight);
    }
    else
    {
        const auto clear = juce::Colours::transparentBlack;
        g.setGradientFill(juce::ColourGradient(clear, geo.leftX, 0.0f, colour, geo.leftX + geo.halfBar, 0.0f, false));
        g.fillRect(geo.leftX, geo.top, geo.halfBar, geo.barHeight);
        g.setGradientFill(juce::ColourGradient(colour, geo.rightX, 0.0f, clear, geo.rightX + geo.halfBar, 0.0f, false));
        g.fillRect(geo.rightX, geo.top, geo.halfBar, geo.barHeight);
    }
    g.setColour(centreBoxColour);
    g.drawRect(geo.boxX, geo.top, geo.barWidth, geo.barHeight, 1.0f);
}
