#pragma once

#include "framework/ComponentResizeHelper.h"

/** Placement of device-view controls by their centres, beside the resize helper's top-left placement (which the
    editor's own children use). Products with the scale factor f are taken in double precision and rounded to the
    nearest integer, halves to the even neighbour. @messageThread */
namespace CentredPlacement
{
/** x rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). */
[[nodiscard]] int roundHalfEven(double x) noexcept;

/** Records the component's size on first use; then size = recorded x f and centre = (x f, y f), the centre
    placed through the component's transform. */
void setScaledBounds(Ferrox::juce_ext::ComponentResizeHelper& helper, juce::Component& component, int x, int y);

/** Centre = (x f, y f); the size is left alone. */
void setScaledPosition(Ferrox::juce_ext::ComponentResizeHelper& helper, juce::Component& component, int x, int y);
} // namespace CentredPlacement
