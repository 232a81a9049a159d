/*
 * Holds the content shared by user tiles: name, follower and preset counts, picture and follow
 * toggle, all filled from one user record. The record is the single source for the toggle. A click
 * passes the login check, sends the request in a background job and returns to the message thread,
 * where the record changes first and the display follows. A failed request leaves both as they
 * were.
 */
#include "views/exchange/UserProfileItemBase.h"

#include "content/BrevantResourceLoader.h"
#include "editor/ChildAlerts.h"
#include "editor/EditorHost.h"
#include "editor/ExchangeLookAndFeels.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/UserProfileBase.h"

namespace Ferrox
{

UserProfileItemBase::UserProfileItemBase(MarivoMainComponent&, MarivoManager& manager, MarivoUserInfo user)
    : UserImageHelperButton(manager)
    , mUser(std::move(user))
    , mAuthorLabel("Author")
    , mFollowersLabel("Followers")
    , mPresetsLabel("Presets")
    , mFollowToggle(CustomImageCache::getImage("MV_Follow_Icon_Filmstrip.png"), false, false, {})
{
    mAuthorLabel.setText(juce::String::fromUTF8(mUser.name.c_str()), juce::dontSendNotification);
    mAuthorLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    mFollowersLabel.setText(UserProfileBase::countText(mUser.numFollowers, " Followers"), juce::dontSendNotification);
    mFollowersLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
    mPresetsLabel.setText(UserProfileBase::countText(mUser.presetCount, " Presets"), juce::dontSendNotification);
    mPresetsLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
    for (auto* label : { &mAuthorLabel, &mFollowersLabel, &mPresetsLabel })
    {
        label->setJustificationType(juce::Justification::centredLeft);
        // Clicks on the text fall through to the tile, so the labels do not block its own click
        // action.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    addAndMakeVisible(mFollowToggle);

    setImage(mUser.image, mUser.imageUrl);
    // The toggle shows the record only: a click alone never changes it.
    mFollowToggle.setClickingTogglesState(false);
    showFollowState();
    mFollowToggle.onClick = [this] { performFollowOrUnfollow(); };
}

UserProfileItemBase::~UserProfileItemBase() = default;

void UserProfileItemBase::showFollowState()
{
    // A record without a follow state is shown as not followed, and a click then sends a follow
    // request.
    const bool following = mUser.isFollowing.value_or(false);
    mFollowToggle.setButtonText(following ? "Following" : "Follow");
    mFollowToggle.setTooltip(following ? "Following" : "Follow");
    mFollowToggle.setToggleState(following, juce::dontSendNotification);
}

// The tile can disappear during the login or the request, so each callback on the message thread
// tests the safe pointer before using it.
void UserProfileItemBase::performFollowOrUnfollow()
{
    juce::Component::SafePointer<UserProfileItemBase> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            // Fixed once per request: the same value picks the call to send and the state to store
            // afterwards, whatever happens to the record in between.
            const bool wasFollowing = self->mUser.isFollowing.value_or(false);
            // The job takes its own copies of the client and the name, so it does not read the
            // tile from the background thread.
            auto job = [self, wasFollowing, client = self->mManager.mClient,
                        name = juce::String::fromUTF8(self->mUser.name.c_str())]
            {
                int status = 0;
                const auto result = wasFollowing ? client.unfollow(name, status) : client.follow(name, status);
                // Components may be touched only on the message thread, so the result is handed
                // over by value.
                juce::MessageManager::callAsync(
                    [self, wasFollowing, result]
                    {
                        if (self == nullptr)
                            return; // the tile closed while the request ran
                        if (result.failed())
                        {
                            (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "User Follow Action Failed",
                                                   result.getErrorMessage(), "OK", findEnclosingEditor(self), nullptr,
                                                   getPopupAlertsLookAndFeel(), false, 8);
                            return;
                        }
                        auto& item = *self;
                        // Must come before showFollowState, which reads the record. Following a
                        // user with 41 followers stores true and shows 42; unfollowing takes it
                        // back to 41. The count is adjusted locally, without fetching the user
                        // again.
                        item.mUser.isFollowing = !wasFollowing;
                        item.showFollowState();
                        item.mUser.numFollowers += wasFollowing ? -1 : 1;
                        item.mFollowersLabel.setText(UserProfileBase::countText(item.mUser.numFollowers, " Followers"),
                                                     juce::dontSendNotification);
                    });
            };
            // The progress window is given the tile's parent, or the tile itself when it has none.
            auto* parent = self->getParentComponent() != nullptr ? self->getParentComponent() : self.getComponent();
            (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, parent, true))
                ->launch(juce::Thread::Priority::normal);
        },
        false);
}

} // namespace Ferrox
