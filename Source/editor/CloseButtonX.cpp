/*
 * Draws a round button as a filled disc with a cross, both coloured through component colours that
 * setDarkBackground() swaps and paintButton() looks up again on each paint.
 */
#include "editor/CloseButtonX.h"

CloseButtonX::CloseButtonX(const juce::String& componentName, bool closeOnEscape)
    : juce::Button(componentName)
{
    setDarkBackground(false);
    if (closeOnEscape)
        addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
}

void CloseButtonX::setDarkBackground(bool dark)
{
    setColour(juce::TextButton::buttonColourId, juce::Colour(dark ? darkColour : lightColour));
    setColour(juce::TextButton::textColourOffId, juce::Colour(dark ? lightColour : darkColour));
    repaint();
}

void CloseButtonX::paintButton(juce::Graphics& g, bool highlighted, bool /*down*/)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    g.setColour(findColour(juce::TextButton::buttonColourId).withAlpha(highlighted ? 0.7f : 1.0f));
    g.fillEllipse(getLocalBounds().toFloat());

    // The cross spans 6/23 to 17/23 of each side, 2/23 of the height thick.
    constexpr float nearEdge = 6.0f / 23.0f;
    constexpr float farEdge = 17.0f / 23.0f;
    // Each coordinate scales with its own side, the thickness with the height alone: at 46 by 46
    // the cross runs from 12 to 34 and is 4 thick.
    const float thickness = 2.0f / 23.0f * h;
    g.setColour(findColour(juce::TextButton::textColourOffId));
    g.drawLine(nearEdge * w, nearEdge * h, farEdge * w, farEdge * h, thickness);
    g.drawLine(nearEdge * w, farEdge * h, farEdge * w, nearEdge * h, thickness);
}
