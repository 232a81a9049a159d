#pragma once

#include "views/exchange/UserProfileItemBase.h"

namespace Ferrox
{

/** The wide dark tile of the landing page's top artists (design width 684): a click anywhere but on the follow
    toggle opens the user's profile page. @messageThread */
class UserProfileItem : public UserProfileItemBase
{
public:
    UserProfileItem(MarivoMainComponent& mainComponent, MarivoManager& manager, MarivoUserInfo user);
    ~UserProfileItem() override;

    void paintButton(juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    void resized() override;

    /** The tile's fill: 0xff1a1a1a, brighter by 0.02 under the mouse. */
    [[nodiscard]] static juce::Colour getFillColour(bool hovered);

    MarivoMainComponent* mMainComponent;
};

} // namespace Ferrox
