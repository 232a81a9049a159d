#pragma once

#include "editor/ExchangeLookAndFeels.h"
#include "online/MarivoRecords.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

class MarivoMainComponent;

/** The follow button's pill: white with dark text while not following, dark with white text while following.
    Shared while any profile view holds it. @messageThread */
class PelivoUserProfileFollowBtnLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PelivoUserProfileFollowBtnLookAndFeel();

    /** A pill of corner radius 0.45 × height, at alpha × 0.5 when disabled, × 0.85 under the mouse. */
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isMouseOverButton, bool isButtonDown) override;
};

/** The living follow look-and-feel, or a new one once the last holder released the previous. @messageThread */
[[nodiscard]] std::shared_ptr<PelivoUserProfileFollowBtnLookAndFeel> getPelivoUserProfileFollowBtnLookAndFeel();

/** One exchange user with live follow controls: the base of the profile page header and of the follower list
    rows. It builds the name label, the two count buttons, the follow button and the optional check mark, and
    runs their actions, but adds none of them: the derived view picks and places its children.

    The counts and the follow state live only in this view's copy of the record and change only through a
    successful follow or unfollow. Requests run behind a "Loading" progress window; their results come back as
    posted messages and are dropped when the view is gone. @messageThread */
class UserProfileBase : public UserImageHelperButton
{
public:
    ~UserProfileBase() override;

    /** The follow button's click: unfollows when the record says the user is followed, else follows. */
    void performFollowOrUnfollow();
    /** The followers button's click: opens the "Followers" list popup over the main view. */
    void launchFollowersPopup();
    /** The followees button's click: opens the "Following" list popup over the main view. */
    void launchFolloweesPopup();

    /** The check mark's colour; the artwork's black is replaced by it. */
    static constexpr juce::uint32 checkmarkColour = 0xff2196f5;
    /** The lowest `user_checkmark` that shows the mark. */
    static constexpr int checkmarkThreshold = 10;

    /** The count buttons' text: a decimal count (minus sign when negative) and the suffix. */
    [[nodiscard]] static juce::String countText(int count, const char* suffix);

    /** The base paints nothing; derived views draw the avatar where they place it. */
    void paintButton(juce::Graphics&, bool, bool) override {}

    std::shared_ptr<PelivoUserProfileLookAndFeel> mProfileLookAndFeel;
    std::shared_ptr<PelivoUserProfileFollowBtnLookAndFeel> mFollowLookAndFeel;
    MarivoUserInfo mUser;
    MarivoMainComponent& mMainComponent;
    juce::Label mUserNameLabel;
    juce::TextButton mFollowersButton;
    juce::TextButton mFolloweesButton;
    juce::TextButton mFollowButton;
    std::unique_ptr<juce::Drawable> mCheckmark;

protected:
    UserProfileBase(MarivoUserInfo user, MarivoMainComponent& mainComponent, MarivoManager& manager);

private:
    void launchListPopup(bool followers);
    void showFollowState();
};

} // namespace Ferrox
