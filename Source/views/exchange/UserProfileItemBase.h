#pragma once

#include "online/MarivoRecords.h"
#include "views/exchange/ExchangeWidget.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

class MarivoMainComponent;

/** The content of a user tile: avatar, name, follower and preset counts and a round follow toggle. The toggle
    only shows the record's follow state; a successful follow or unfollow flips it and the follower count.
    The labels let clicks through to the tile. @messageThread */
class UserProfileItemBase : public UserImageHelperButton
{
public:
    ~UserProfileItemBase() override;

    MarivoUserInfo mUser;
    juce::Label mAuthorLabel;
    juce::Label mFollowersLabel;
    juce::Label mPresetsLabel;
    ExchangeWidget mFollowToggle;

protected:
    UserProfileItemBase(MarivoMainComponent& mainComponent, MarivoManager& manager, MarivoUserInfo user);

    /** The toggle's click: unfollows when the record says the user is followed, else follows. */
    void performFollowOrUnfollow();

private:
    void showFollowState();
};

} // namespace Ferrox
