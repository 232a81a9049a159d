#pragma once

#include "views/exchange/MonetizationButton.h"
#include "views/exchange/UserProfileBase.h"

#include <functional>
#include <memory>

namespace Ferrox
{

/** The header of a profile page (design size 600 × 155): avatar, name with check mark, bio and the two counts;
    another user's page adds the follow button. The signed-in user's own page adds editing of the bio and the
    avatar (save and discard) and the creator-earnings control that the earnings status selects.

    A save sends only what changed (the bio text, the avatar as a 170 × 170 JPEG) under an "Uploading" window;
    a failed one shows "Error" and restores the bio and avatar from before the edit. The dashboard buttons open
    the service's magic link in the browser (https only). @messageThread */
class UserProfileComponent : public UserProfileBase
{
public:
    /** Replaces the native file chooser (tests hand the page a file); an empty function restores it. */
    using FileChooserOverride = std::function<juce::File()>;
    static void setFileChooserOverride(FileChooserOverride chooser);

    /** Side of the uploaded JPEG avatar, pixels. */
    static constexpr int uploadedPictureSide = 170;
    static constexpr float designWidth = 600.0f;

    UserProfileComponent(MarivoUserInfo user, MarivoMainComponent& mainComponent, MarivoManager& manager);
    ~UserProfileComponent() override;

    /** Uploads the changed bio and avatar; without a change it only leaves edit mode. */
    void saveChanges();
    /** Enters or leaves edit mode; with revert the bio and avatar from before the edit come back. */
    void setEditing(bool editing, bool revert);
    /** The chooser's answer: a readable picture file of acceptable size becomes the centred square avatar. */
    void handleChosenFile(const juce::File& file);

    void paint(juce::Graphics&) override;
    void resized() override;

    [[nodiscard]] bool isEditing() const noexcept { return mEditing; }
    [[nodiscard]] bool isOwnProfile() const noexcept { return mOwnProfile; }

    juce::TextEditor mBioEditor;
    juce::TextButton mEditButton;
    juce::TextButton mSaveButton;
    juce::TextButton mDiscardButton;
    juce::TextButton mChangeButton;
    std::unique_ptr<juce::FileChooser> mFileDialog;
    juce::TextButton mDashboardButton;
    MonetizationButton mEarningsButton;
    juce::TextButton mMyDashboardButton;
    juce::Label mStatusLabel;
    bool mEditing = false;
    bool mImageChanged = false;
    bool mBioChanged = false;
    std::shared_ptr<CachedResampledImage> mAvatarBeforeEdit;

private:
    void chooseImage();
    void openDashboard();
    void startEarningsSignUp();
    void layOutEarningsControls();

    bool mOwnProfile = false;
};

/** The ring of the profile avatars and the bio outline while editing. */
[[nodiscard]] const juce::Colour& getProfileOutlineColour();

} // namespace Ferrox
