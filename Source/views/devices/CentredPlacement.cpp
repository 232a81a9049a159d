/*
 * Scales base coordinates and recorded sizes by the helper's factor, with one rounding rule for
 * both.
 */
#include "views/devices/CentredPlacement.h"

#include <cmath>

namespace CentredPlacement
{
int roundHalfEven(double x) noexcept
{
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction > 0.5)
        return (int)lower + 1;
    if (fraction < 0.5)
        return (int)lower;
    // Exactly halfway: an even floor stays and an odd one goes up, so -2.5 (floor -3) gives -2.
    return std::fmod(lower, 2.0) == 0.0 ? (int)lower : (int)lower + 1;
}

void setScaledBounds(Ferrox::juce_ext::ComponentResizeHelper& helper, juce::Component& component, int x, int y)
{
    const auto* recorded = helper.findRecordedSize(component);
    // Later calls scale this first size, not the current one, so rounding does not build up over
    // resizes.
    if (recorded == nullptr)
    {
        helper.setRecordedSize(component, component.getWidth(), component.getHeight());
        recorded = helper.findRecordedSize(component);
    }
    const double f = helper.getScaleFactor();
    component.setSize(roundHalfEven(recorded->width * f), roundHalfEven(recorded->height * f));
    // Set after the size, because JUCE derives the top-left corner from the centre and the current
    // size.
    component.setCentrePosition(roundHalfEven(x * f), roundHalfEven(y * f));
}

void setScaledPosition(Ferrox::juce_ext::ComponentResizeHelper& helper, juce::Component& component, int x, int y)
{
    const double f = helper.getScaleFactor();
    component.setCentrePosition(roundHalfEven(x * f), roundHalfEven(y * f));
}
} // namespace CentredPlacement
