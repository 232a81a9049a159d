/*
 * Paints the panel behind the search results. The radius is read from the owner on each paint, so
 * a changed value shows at the next repaint; without an owner it is 10.
 */
#include "views/search/MyPopUpComponent.h"

#include "views/search/GlobalSearchComponent.h"

namespace Ferrox
{

MyPopUpComponent::MyPopUpComponent(GlobalSearchComponent* ownerToUse, juce::Colour background)
    : owner(ownerToUse)
    , backgroundColour(background)
{
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, true);
}

void MyPopUpComponent::paint(juce::Graphics& g)
{
    // The corner radius is not scaled.
    const float radius = owner != nullptr ? (float)owner->popupCornerRadius : 10.0f;
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), radius);
}

} // namespace Ferrox
