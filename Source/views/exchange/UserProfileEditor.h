#pragma once

#include "editor/ExchangeLookAndFeels.h"
#include "online/MarivoRecords.h"
#include "online/ui/ExchangeViews.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ferrox
{

/** The form in which a user completes a Marivo profile (350 × 285): a round picture that a local image file may
    replace, and a short bio. saveChanges uploads only what was edited. @messageThread */
class UserProfileEditor : public UserImageHelperButton, public ProfileEditorInterface
{
public:
    /** Picture files bigger than this are refused before they are decoded. */
    static constexpr juce::int64 maxPictureFileBytes = 16 * 1024 * 1024;
    /** Side of the uploaded JPEG picture, pixels. */
    static constexpr int uploadedPictureSide = 180;

    /** Replaces the native file chooser (tests hand the form a file); an empty function restores it. */
    using FileChooserOverride = std::function<juce::File()>;
    static void setFileChooserOverride(FileChooserOverride chooser);

    UserProfileEditor(MarivoUserInfo userInfo, MarivoManager& manager);
    ~UserProfileEditor() override;

    /** Uploads the edited bio and picture (each only when edited) under an "Uploading" progress window; does
        nothing without an edit. Errors show in an "Error" alert on the enclosing editor. */
    void saveChanges() override;

    /** Waits on the calling thread until the picture is in place or known to be missing, at most timeoutMs;
        false when the time ran out (the form then shows the placeholder). @anyThread */
    bool waitUntilImageLoaded(int timeoutMs = 5000) override;

    /** The chooser's answer: a readable picture file of acceptable size becomes the centred square crop. */
    void handleChosenFile(const juce::File& file);

    /** The centred square of side min(width, height). */
    [[nodiscard]] static juce::Rectangle<int> getCentredSquare(int width, int height);

    void paint(juce::Graphics& g) override;
    void paintButton(juce::Graphics&, bool, bool) override {}
    void resized() override;

    [[nodiscard]] bool isImageChanged() const noexcept { return mImageChanged; }
    [[nodiscard]] bool isBioChanged() const noexcept { return mBioChanged; }
    [[nodiscard]] juce::TextEditor& getBioEditor() noexcept { return mBioEditor; }
    [[nodiscard]] juce::TextButton& getUploadButton() noexcept { return mUploadButton; }

private:
    void openImagePicker();

    std::shared_ptr<PelivoUserProfileLookAndFeel> mLookAndFeel;
    MarivoUserInfo mUserInfo;
    juce::Label mCaptionLabel;
    juce::String mTitleText { "Complete your profile" };
    juce::Label mTitleLabel;
    juce::TextButton mUploadButton;
    juce::TextEditor mBioEditor;
    std::unique_ptr<juce::FileChooser> mImagePicker;
    bool mImageChanged = false;
    bool mBioChanged = false;
};

} // namespace Ferrox
