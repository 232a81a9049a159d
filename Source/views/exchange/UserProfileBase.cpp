/*
 * Builds the controls of one exchange user and runs the follow, unfollow and list actions. Each
 * action goes through the manager's login check, then runs a client call as a job behind a
 * progress window, and posts the outcome to the message thread, where the view is touched only if
 * it still exists. mUser is the state behind the controls: the button texts and the follow toggle
 * are derived from it, and a successful follow or unfollow writes to it before the texts are
 * refreshed.
 */
#include "views/exchange/UserProfileBase.h"

#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfilesList.h"

#include <cmath>
#include <mutex>

namespace Ferrox
{

namespace
{
// Both suffixes begin with a space because countText joins without a separator: 12 gives "12
// Followers".
constexpr const char* followersSuffix = " Followers";
constexpr const char* followeesSuffix = " Following";
constexpr const char* followingText = "Following";
constexpr const char* followText = "Follow";

/** A spin lock for the shared look-and-feel's weak pointer: held only for a pointer check and a construction. */
class SpinLock
{
public:
    // The lower-case names lock and unlock are what std::scoped_lock calls, so this class can be
    // used with it directly.
    void lock() noexcept
    {
        // test_and_set returns the previous value, so the loop ends for the one caller that found
        // the flag clear. The acquire here pairs with the release in unlock, which makes the
        // previous holder's writes visible to the next.
        while (flag.test_and_set(std::memory_order_acquire))
        {
        }
    }
    void unlock() noexcept { flag.clear(std::memory_order_release); }

private:
    std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

void startLoading(juce::Component* parent, std::function<void()> job)
{
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, parent, true))
        ->launch(juce::Thread::Priority::normal);
}
} // namespace

// PelivoUserProfileFollowBtnLookAndFeel --------------------------------------------------------------------------

PelivoUserProfileFollowBtnLookAndFeel::PelivoUserProfileFollowBtnLookAndFeel()
{
    // A text button uses the "on" pair while its toggle state is set, so showFollowState switches
    // the whole colour scheme by setting the toggle.
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xffffffff));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff222222));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xff272727));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
}

void PelivoUserProfileFollowBtnLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                                 const juce::Colour& backgroundColour,
                                                                 bool isMouseOverButton, bool)
{
    juce::Graphics::ScopedSaveState state(g);
    // Disabled wins over the mouse. For an opaque colour the alpha 255 becomes 128 when disabled
    // (127.5 rounded up) and 217 under the mouse (216.75 rounded).
    const float factor = !button.isEnabled() ? 0.5f : (isMouseOverButton ? 0.85f : 1.0f);
    const int alpha = juce::jmin(255, (int)std::lround((float)backgroundColour.getAlpha() * factor));
    g.setColour(backgroundColour.withAlpha((juce::uint8)alpha));
    const auto height = (float)button.getHeight();
    g.fillRoundedRectangle(0.0f, 0.0f, (float)button.getWidth(), height, 0.45f * height);
}

std::shared_ptr<PelivoUserProfileFollowBtnLookAndFeel> getPelivoUserProfileFollowBtnLookAndFeel()
{
    static SpinLock lock;
    // Only a weak pointer is kept, so the object dies with its last holder instead of living until
    // the process exits.
    static std::weak_ptr<PelivoUserProfileFollowBtnLookAndFeel> shared;
    const std::scoped_lock guard(lock);
    // This locks the weak pointer, not the spin lock, and gives null once the last holder is gone.
    // Check and construction happen under one guard, so two callers cannot both find it empty and
    // build two instances.
    auto instance = shared.lock();
    if (instance == nullptr)
    {
        instance = std::make_shared<PelivoUserProfileFollowBtnLookAndFeel>();
        shared = instance;
    }
    return instance;
}

// UserProfileBase ------------------------------------------------------------------------------------------------

juce::String UserProfileBase::countText(int count, const char* suffix)
{
    return juce::String(count) + suffix;
}

UserProfileBase::UserProfileBase(MarivoUserInfo user, MarivoMainComponent& mainComponent, MarivoManager& manager)
    : UserImageHelperButton(manager)
    , mProfileLookAndFeel(PelivoUserProfileLookAndFeel::getInstance())
    , mFollowLookAndFeel(getPelivoUserProfileFollowBtnLookAndFeel())
    , mUser(std::move(user))
    , mMainComponent(mainComponent)
    , mUserNameLabel("User Name")
{
    // The constructor argument has already been moved from, so the body reads the name from mUser.
    setName("User Profile - " + juce::String::fromUTF8(mUser.name.c_str()));

    const auto name = juce::String::fromUTF8(mUser.name.c_str());
    mUserNameLabel.setText(name, juce::dontSendNotification);
    mUserNameLabel.setTooltip(name);
    mUserNameLabel.setJustificationType(juce::Justification::centredLeft);

    const auto followers = countText(mUser.numFollowers, followersSuffix);
    mFollowersButton.setName(followers);
    mFollowersButton.setButtonText(followers);
    mFollowersButton.setTooltip(followers);
    const auto followees = countText(mUser.numFollowees, followeesSuffix);
    mFolloweesButton.setName(followees);
    mFolloweesButton.setButtonText(followees);
    mFolloweesButton.setTooltip(followees);
    mFollowButton.setName("FollowButton");

    setLookAndFeel(mProfileLookAndFeel.get());
    mFollowButton.setLookAndFeel(mFollowLookAndFeel.get());
    showFollowState();

    mFollowButton.onClick = [this] { performFollowOrUnfollow(); };
    mFollowersButton.onClick = [this] { launchFollowersPopup(); };
    mFolloweesButton.onClick = [this] { launchFolloweesPopup(); };

    setImage(mUser.image, mUser.imageUrl);

    // A value of 10 shows the mark and 9 does not. mCheckmark stays null below the threshold or
    // when the drawable is not found, so derived views must test it before adding or placing it.
    if (mUser.userCheckmark >= checkmarkThreshold)
    {
        mCheckmark = ThemeImageSource::getDrawable("checked.svg");
        if (mCheckmark != nullptr)
            mCheckmark->replaceColour(juce::Colour(0xff000000), juce::Colour(checkmarkColour));
    }
}

UserProfileBase::~UserProfileBase()
{
    // The look-and-feel pointers are members and are released before the component base is
    // destroyed, and this view may be the last holder. Clearing both here keeps the components
    // from pointing at a deleted look-and-feel.
    setLookAndFeel(nullptr);
    mFollowButton.setLookAndFeel(nullptr);
}

void UserProfileBase::showFollowState()
{
    // A record without the flag counts as not following. The toggle follows the record and not the
    // click, so the button changes its look only after the service has accepted the request.
    const bool following = mUser.isFollowing.value_or(false);
    mFollowButton.setButtonText(following ? followingText : followText);
    mFollowButton.setTooltip(following ? followingText : followText);
    mFollowButton.setToggleState(following, juce::dontSendNotification);
}

void UserProfileBase::performFollowOrUnfollow()
{
    // The callbacks carry a SafePointer instead of this, because the view can be deleted before
    // any of them runs.
    juce::Component::SafePointer<UserProfileBase> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            // Read once and carried through: the same value chooses the request and later decides
            // the new state and the count, so the two cannot disagree even if the record changes
            // in between.
            const bool wasFollowing = self->mUser.isFollowing.value_or(false);
            // The client and the name are copied here, before the job starts, so the job does not
            // read the view's members.
            auto job = [self, wasFollowing, client = self->mManager.mClient,
                        name = juce::String::fromUTF8(self->mUser.name.c_str())]
            {
                int status = 0;
                const auto result = wasFollowing ? client.unfollow(name, status) : client.follow(name, status);
                // Components may be touched only on the message thread, so the job hands its
                // result over instead of updating the view itself.
                juce::MessageManager::callAsync(
                    [self, wasFollowing, result]
                    {
                        if (self == nullptr)
                            return; // the view closed while the request ran
                        // On failure the record, the toggle and the count stay as they were, and
                        // only the alert appears.
                        if (result.failed())
                        {
                            (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "User Follow Action Failed",
                                                   result.getErrorMessage(), "OK", findEnclosingEditor(self), nullptr,
                                                   &getPelivoLookAndFeel(), false, 8);
                            return;
                        }
                        auto& view = *self;
                        view.mUser.isFollowing = !wasFollowing;
                        view.showFollowState();
                        // No lower bound: the server's count may lag behind this view's actions.
                        view.mUser.numFollowers += wasFollowing ? -1 : 1;
                        const auto text = countText(view.mUser.numFollowers, followersSuffix);
                        view.mFollowersButton.setButtonText(text);
                        view.mFollowersButton.setTooltip(text);
                    });
            };
            // The progress window goes over the component that holds this view, or over the main
            // component when the view has no parent.
            startLoading(self->getParentComponent() != nullptr ? self->getParentComponent() : &self->mMainComponent,
                         std::move(job));
        },
        false);
}

void UserProfileBase::launchFollowersPopup()
{
    launchListPopup(true);
}

void UserProfileBase::launchFolloweesPopup()
{
    launchListPopup(false);
}

// Serves both count buttons: the flag chooses the request and the popup's title, and the rest is
// shared. Unlike a follow, this leaves mUser unchanged.
void UserProfileBase::launchListPopup(bool followers)
{
    juce::Component::SafePointer<UserProfileBase> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self, followers]
        {
            if (self == nullptr)
                return;
            auto job = [self, followers, client = self->mManager.mClient,
                        name = juce::String::fromUTF8(self->mUser.name.c_str())]
            {
                int status = 0;
                // Filled by the client through a reference and then copied into the posted
                // message, because this array ends with the job.
                juce::Array<MarivoUserInfo> users;
                const auto result =
                    followers ? client.getFollowers(name, users, status) : client.getFollowees(name, users, status);
                juce::MessageManager::callAsync(
                    [self, followers, result, users]
                    {
                        if (self == nullptr)
                            return;
                        if (result.failed())
                        {
                            (void)showMessageAlert(juce::MessageBoxIconType::NoIcon,
                                                   "User Following Data Action Failed", result.getErrorMessage(), "OK",
                                                   findEnclosingEditor(self), nullptr, &getPelivoLookAndFeel(), false,
                                                   8);
                            return;
                        }
                        auto& view = *self;
                        auto* alert = makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, {}, {},
                                                           &view.mMainComponent, &getPelivoLookAndFeel());
                        // Built only after the request has succeeded, and on the message thread.
                        // JUCE's addCustomComponent does not take ownership of the list, which is
                        // also passed to showAlertWindowAsync below.
                        auto* list = new UserProfilesList(followers ? "Followers" : "Following", users,
                                                          view.mMainComponent, view.mManager);
                        alert->addCustomComponent(list);
                        showAlertWindowAsync(alert, nullptr, false, list, 0);
                    });
            };
            startLoading(self->getParentComponent() != nullptr ? self->getParentComponent() : &self->mMainComponent,
                         std::move(job));
        },
        false);
}

} // namespace Ferrox
