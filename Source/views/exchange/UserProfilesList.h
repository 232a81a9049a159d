#pragma once

#include "editor/CloseButtonX.h"
#include "views/exchange/UserProfileListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Ferrox
{

/** The followers or followees panel (design size 384 × 456): a title between two equal squares, the close
    button on the right, and a scrolling column of UserProfileListItem rows of 60 units with 10-unit gaps. It is
    the custom component of a modal alert window; the close button (and Escape) dismisses that window with
    result 0. @messageThread */
class UserProfilesList : public juce::Component
{
public:
    UserProfilesList(const juce::String& title, const juce::Array<MarivoUserInfo>& users,
                     MarivoMainComponent& mainComponent, MarivoManager& manager);
    ~UserProfilesList() override;

    void resized() override;

    static constexpr int designWidth = 384;
    static constexpr int designHeight = 456;

    juce::Label mTitleLabel;
    std::vector<std::unique_ptr<UserProfileListItem>> mRows;
    std::unique_ptr<CloseButtonX> mCloseButton;
    juce::Component mContent;
    juce::Viewport mViewport;
};

} // namespace Ferrox
