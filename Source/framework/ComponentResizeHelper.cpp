/*
 * Places child components by multiplying design-size positions and sizes with the editor's current
 * scale. The setters that take a size record it and then call the overload without one, which
 * looks the size up again, so each layout pass starts from design values.
 */
#include "framework/ComponentResizeHelper.h"

#include <algorithm>

namespace Ferrox::juce_ext
{

ComponentResizeHelper::ComponentResizeHelper(juce::Component& editorToFollow, int width, int height)
    : editor(editorToFollow)
    , baseWidth(std::max(1, width))
    , baseHeight(std::max(1, height))
{
    // The base size is the editor's design size; zero would divide by zero.
    jassert(width > 0 && height > 0);
}

double ComponentResizeHelper::getScaleFactor() const noexcept
{
    // An editor 1000 wide with a base width of 800 gives 1.25; the constructor keeps the divisor
    // at 1 or more.
    return static_cast<double>(editor.getWidth()) / static_cast<double>(baseWidth);
}

int ComponentResizeHelper::scaled(int value) const noexcept
{
    // Rounds to the nearest pixel: 21 at 1.25 is 26.25, giving 26.
    return juce::roundToInt(getScaleFactor() * value);
}

ComponentResizeHelper::Dimensions ComponentResizeHelper::recordedOrCurrent(const juce::Component& component)
{
    if (const auto* recorded = findRecordedSize(component))
        return *recorded;
    const Dimensions current { component.getWidth(), component.getHeight() };
    // Recorded before the caller resizes the component. Otherwise scaling would compound: 100 at
    // 1.5 becomes 150, then 225 at the next layout.
    recordedSizes.put(&component, current);
    return current;
}

const ComponentResizeHelper::Dimensions* ComponentResizeHelper::findRecordedSize(const juce::Component& component) const
{
    const auto* entry = recordedSizes.findEntry(&component);
    return entry != nullptr ? &entry->value : nullptr;
}

void ComponentResizeHelper::setRecordedSize(juce::Component& component, int width, int height)
{
    recordedSizes.put(&component, Dimensions { width, height });
}

void ComponentResizeHelper::setScaledBounds(juce::Component& component, int x, int y)
{
    const auto size = recordedOrCurrent(component);
    component.setBounds(scaled(x), scaled(y), scaled(size.width), scaled(size.height));
}

void ComponentResizeHelper::setScaledBounds(juce::Component& component, int x, int y, int width, int height)
{
    setRecordedSize(component, width, height);
    setScaledBounds(component, x, y);
}

void ComponentResizeHelper::setScaledBoundsStretched(juce::Component& component, int x, int y)
{
    const auto size = recordedOrCurrent(component);
    // Multiplies before dividing to keep precision: 10 * 1000 / 800 is 12, whereas 1000 / 800
    // first would give 1 and a position of 10.
    component.setBounds((x * editor.getWidth()) / baseWidth, (y * editor.getHeight()) / baseHeight, scaled(size.width),
                        scaled(size.height));
}

void ComponentResizeHelper::setScaledBoundsStretched(juce::Component& component, int x, int y, int width, int height)
{
    setRecordedSize(component, width, height);
    setScaledBoundsStretched(component, x, y);
}

void ComponentResizeHelper::setScaledPosition(juce::Component& component, int x, int y)
{
    component.setTopLeftPosition(scaled(x), scaled(y));
}

void ComponentResizeHelper::setScaledFontHeight(juce::Label& label, float height)
{
    label.setFont(label.getFont().withHeight(static_cast<float>(getScaleFactor() * height)));
}

} // namespace Ferrox::juce_ext
