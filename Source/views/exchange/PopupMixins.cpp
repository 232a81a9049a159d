#include "views/exchange/PopupMixins.h"

#include "views/exchange/ExchangeLookAndFeels.h"

namespace Ferrox
{

juce::Point<int> placePopupNearMouse(juce::Point<int> mouse, juce::Rectangle<int> popupSize,
                                     juce::Rectangle<int> parentSize, double margin)
{
    auto p = mouse;
    if (p.x > parentSize.getWidth() - popupSize.getWidth() - margin)
        p.x = (int)(parentSize.getWidth() - popupSize.getWidth() - margin);
    if (p.y > parentSize.getHeight() - popupSize.getHeight() - margin)
        p.y = (int)(parentSize.getHeight() - popupSize.getHeight() - margin);
    return p;
}

void presentPopupAt(juce::Component& popup, std::unique_ptr<juce::DropShadower>& shadower, MarivoMainComponent& main,
                    juce::Point<int> position)
{
    const double s = main.getScale() * 0.8;
    popup.setSize((int)(popup.getWidth() * s), (int)(popup.getHeight() * s));
    main.addAndMakeVisible(popup);
    popup.toFront(false);
    popup.setTopLeftPosition(placePopupNearMouse(position, popup.getLocalBounds(), main.getLocalBounds(), 10.0 * s));
    auto* lookAndFeel = getPopupAlertsLookAndFeel();
    popup.setLookAndFeel(lookAndFeel);
    if (shadower == nullptr)
    {
        shadower = lookAndFeel->createDropShadowerForComponent(popup);
        if (shadower != nullptr)
            shadower->setOwner(&popup);
    }
    popup.setAlwaysOnTop(true);
    popup.setOpaque(false);
    popup.enterModalState(true, nullptr, true);
}

} // namespace Ferrox
