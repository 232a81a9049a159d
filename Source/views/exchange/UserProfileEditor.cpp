/*
 * Fills a form from a user record, notes what is edited and uploads just those parts. The bio
 * editor and the file picker each set their own flag, and saveChanges reads both to decide what
 * goes into the update. Values are copied out of the form on the message thread before the login
 * check, so neither the login callback nor the upload job refers to the form again. An upload
 * error travels back to the message thread as an alert.
 */
#include "views/exchange/UserProfileEditor.h"

#include "editor/BrevantFonts.h"
#include "editor/ChildAlerts.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "framework/CheckedImageDecoder.h"

namespace Ferrox
{

namespace
{
// One function shared by all forms, constructed on first use; while it is empty, openImagePicker
// shows the native dialog.
UserProfileEditor::FileChooserOverride& chooserOverride()
{
    static UserProfileEditor::FileChooserOverride chooser;
    return chooser;
}
} // namespace

void UserProfileEditor::setFileChooserOverride(FileChooserOverride chooser)
{
    chooserOverride() = std::move(chooser);
}

UserProfileEditor::UserProfileEditor(MarivoUserInfo userInfo, MarivoManager& manager)
    : UserImageHelperButton(manager)
    , mLookAndFeel(PelivoUserProfileLookAndFeel::getInstance())
    , mUserInfo(std::move(userInfo))
    , mCaptionLabel("Join the community", "Join the community")
    , mTitleLabel(mTitleText, mTitleText)
    , mUploadButton("Upload", "Upload Profile Image")
    , mBioEditor("User Bio")
{
    setLookAndFeel(mLookAndFeel.get());
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &mCaptionLabel, &mTitleLabel, &mUploadButton, &mBioEditor })
        addAndMakeVisible(child);
    mCaptionLabel.setJustificationType(juce::Justification::centred);
    mTitleLabel.setJustificationType(juce::Justification::centred);
    mTitleLabel.setFont(makeFont(getInterBoldTypeface(), 22.0f));

    mBioEditor.setMultiLine(true, true);
    // Without notification: JUCE delivers it later, and the record's own bio must not count as an edit.
    mBioEditor.setText(juce::String::fromUTF8(mUserInfo.bio.c_str()), false);
    mBioEditor.setTextToShowWhenEmpty("Add a bio...", juce::Colour(0xff656565));
    mBioEditor.setReturnKeyStartsNewLine(true);
    mBioEditor.setLookAndFeel(&PelivoLookAndFeel::getInstance());
    // Typing marks the bio as edited for good: retyping the original text does not clear the flag,
    // so that text would still be sent.
    mBioEditor.onTextChange = [this] { mBioChanged = true; };

    mUploadButton.onClick = [this] { openImagePicker(); };
    // Runs resized synchronously, which places the children and applies the bio font to the text
    // set above.
    setSize(350, 285);
    setImage(mUserInfo.image, mUserInfo.imageUrl);
}

UserProfileEditor::~UserProfileEditor()
{
    // A look and feel must be detached before it can be destroyed, so both links are cut while the
    // components still exist.
    mBioEditor.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

void UserProfileEditor::openImagePicker()
{
    if (const auto& chooser = chooserOverride())
    {
        handleChosenFile(chooser());
        return;
    }
    // Held in a member because the chooser must outlive this call: the dialog answers
    // asynchronously.
    mImagePicker = std::make_unique<juce::FileChooser>(
        "Choose Profile Image", juce::File::getSpecialLocation(juce::File::userPicturesDirectory), "*.png;*.jpg;*.jpeg",
        true);
    // The form may be closed while the dialog is open; the answer is then dropped.
    SafePointer<UserProfileEditor> self(this);
    mImagePicker->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [self](const juce::FileChooser& chooser)
                              {
                                  if (self != nullptr)
                                      self->handleChosenFile(chooser.getResult());
                              });
}

// A 400 × 300 picture gives side 300 at (50, 0). With an odd difference the division rounds down:
// 301 × 200 gives x = 50, leaving 50 pixels to the left and 51 to the right.
juce::Rectangle<int> UserProfileEditor::getCentredSquare(int width, int height)
{
    const int side = juce::jmin(width, height);
    return { (width - side) / 2, (height - side) / 2, side, side };
}

void UserProfileEditor::handleChosenFile(const juce::File& file)
{
    // A cancelled choice gives no file; oversized files are refused before anything decodes them.
    if (!file.existsAsFile() || file.getSize() > maxPictureFileBytes)
        return;
    const auto image = Ferrox::CheckedImageDecoder::decodeFile(file);
    if (!image.isValid())
        return;
    mImage = CachedResampledImage::create(image.getClippedImage(getCentredSquare(image.getWidth(), image.getHeight())));
    mImageLoaded = true;
    mImageChanged = true;
    repaint();
}

// Polls every 10 ms. The image is tested before the clock, so a picture already in place gives
// true even with a timeout of 0.
bool UserProfileEditor::waitUntilImageLoaded(int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!isImageLoaded())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep(10);
    }
    return true;
}

void UserProfileEditor::resized()
{
    mCaptionLabel.setBounds(20, 5, 309, 13);
    mCaptionLabel.setFont(makeFont(getInterBoldTypeface(), 13.0f));
    mTitleLabel.setBounds(75, 28, 200, 40);
    mUploadButton.setBounds(135, 174, 80, 32);
    mBioEditor.setBounds(5, 221, 340, 55);
    mBioEditor.applyFontToAllText(makeFont(getInterRegularTypeface(), 16.0f), true);
}

void UserProfileEditor::paint(juce::Graphics& g)
{
    // At the width of 350 the scale is 1 and the 90-pixel circle starts at x = 130, so its centre
    // is at 175, the middle of the form and of the upload button.
    const float s = (float)getWidth() / 350.0f;
    drawCircularImage(g, { 130.0f * s, 74.0f * s, 90.0f * s, 90.0f * s }, juce::Colour(0x00000000));
}

void UserProfileEditor::saveChanges()
{
    if (!mImageChanged && !mBioChanged)
        return;

    UserInfoUpdate update;
    if (mBioChanged)
        update.bio = mBioEditor.getText();
    // The picture is resampled to the upload size here, and it joins the update only once the JPEG
    // encoding has succeeded.
    if (mImageChanged && mImage != nullptr && mImage->isValid())
    {
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat format;
        if (format.writeImageToStream(mImage->getResampled(uploadedPictureSide, uploadedPictureSide), jpeg))
            update.profilePicture = jpeg.getMemoryBlock();
    }

    auto* editor = findEnclosingEditor(this);
    if (editor == nullptr)
        editor = getTopLevelComponent();
    // The window and the alert hang on the enclosing editor, not on this form, so an error can
    // still be shown after the form has closed.
    SafePointer<juce::Component> weakEditor(editor);
    auto& manager = mManager;
    manager.ensureUserIsLogged(
        *editor,
        [weakEditor, update, client = manager.mClient]
        {
            if (weakEditor == nullptr)
                return;
            auto job = [weakEditor, update, client]
            {
                int status = 0;
                const auto result = client.updateUserInfo(update, status);
                if (result.getErrorMessage().isEmpty())
                    return;
                // The job runs off the message thread, while alerts must be created on it. The
                // editor is tested again there because it may have gone in the meantime.
                juce::MessageManager::callAsync(
                    [weakEditor, error = result.getErrorMessage()]
                    {
                        if (weakEditor != nullptr)
                            (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error", error, "Close",
                                                   weakEditor.getComponent(), nullptr, getPopupAlertsLookAndFeel());
                    });
            };
            (new MyThreadWithProgressWindowSelfDestruct("Uploading", std::move(job), true, weakEditor.getComponent(),
                                                        true))
                ->launch(juce::Thread::Priority::normal);
        },
        true);
}

} // namespace Ferrox
