/*
 * Turns base coordinates into pixels and passes one scale down a component tree. The child setters
 * probe the child with dynamic_cast: a child with the helper gets the scale stored and sizes
 * itself from its base size, while a plain component just receives pixels.
 */
#include "editor/AutoScalingMixin.h"

void AutoScalingHelper::setBaseSize(int width, int height)
{
    baseWidth = width;
    baseHeight = height;
    // Products are truncated: a base width of 101 at scale 1.5 gives 151 px.
    setSize(scaled(baseWidth), scaled(baseHeight));
}

void AutoScalingHelper::setScale(double newScale)
{
    scale = newScale;
    setSize(scaled(baseWidth), scaled(baseHeight));
}

void AutoScalingHelper::setScaledBounds(int x, int y, double newScale)
{
    scale = newScale;
    setBounds(scaled(x), scaled(y), scaled(baseWidth), scaled(baseHeight));
}

void AutoScalingHelper::adoptParentScale(AutoScalingHelper& child, double parentScale)
{
    // Stored before setSize(), because a size change makes JUCE call resized() at once, and layout
    // code there may read the scale.
    child.scale = parentScale;
    child.setSize(scaled(child.baseWidth, parentScale), scaled(child.baseHeight, parentScale));
}

void AutoScalingHelper::setChildSize(juce::Component& child, int width, int height)
{
    if (auto* helper = dynamic_cast<AutoScalingHelper*>(&child))
    {
        helper->baseWidth = width;
        helper->baseHeight = height;
        adoptParentScale(*helper, scale);
        return;
    }
    child.setSize(scaled(width), scaled(height));
}

void AutoScalingHelper::setChildBounds(juce::Component& child, int x, int y, int width, int height)
{
    if (auto* helper = dynamic_cast<AutoScalingHelper*>(&child))
    {
        helper->baseWidth = width;
        helper->baseHeight = height;
        adoptParentScale(*helper, scale);
        helper->setTopLeftPosition(scaled(x), scaled(y));
        return;
    }
    child.setBounds(scaled(x), scaled(y), scaled(width), scaled(height));
}

void AutoScalingHelper::setChildCentrePosition(juce::Component& child, int x, int y)
{
    // The size has to be settled first, since JUCE works out the top-left corner from the centre
    // and the current size.
    if (auto* helper = dynamic_cast<AutoScalingHelper*>(&child))
        adoptParentScale(*helper, scale);
    child.setCentrePosition(scaled(x), scaled(y));
}

void AutoScalingHelper::setChildTopLeftPosition(juce::Component& child, int x, int y)
{
    if (auto* helper = dynamic_cast<AutoScalingHelper*>(&child))
    {
        adoptParentScale(*helper, scale);
        helper->setTopLeftPosition(scaled(x), scaled(y));
        return;
    }
    child.setTopLeftPosition(scaled(x), scaled(y));
}
