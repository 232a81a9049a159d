/*
 * Lays out the profile page of one user and, on the logged-in user's own page, lets the bio and
 * the picture be edited. The constructor decides from the name and the earnings status which
 * controls become children, and resized places them all, added or not. setEditing is the single
 * switch between reading and editing: it shows the matching buttons, can undo the edits and clears
 * the change flags. chooseImage leads to handleChosenFile, and saveChanges uploads only what
 * changed and leaves edit mode when the reply arrives.
 */
#include "views/exchange/UserProfileComponent.h"

#include "content/BrevantResourceLoader.h"
#include "editor/BrevantFonts.h"
#include "editor/BrowserLauncher.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "framework/CheckedImageDecoder.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"
#include "views/exchange/UserProfileEditor.h"

namespace Ferrox
{

namespace
{
// One chooser shared by every profile page. While it is empty, as it is at first, chooseImage
// opens the real file dialog; setting an empty function brings that back.
UserProfileComponent::FileChooserOverride& chooserOverride()
{
    static UserProfileComponent::FileChooserOverride chooser;
    return chooser;
}

constexpr const char* earningsTooltip =
    "Turn your presets into a new income stream today. Earn royalties every time your sounds are used and enjoy "
    "seamless automatic payouts.\n\nSigning up is free, secure, and only takes a few minutes.";

void showError(juce::Component* parent, const juce::String& message)
{
    (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error", message, "Close", parent, nullptr,
                           &getPelivoLookAndFeel(), false, 8);
}
} // namespace

const juce::Colour& getProfileOutlineColour()
{
    static const juce::Colour colour(0xff292929);
    return colour;
}

void UserProfileComponent::setFileChooserOverride(FileChooserOverride chooser)
{
    chooserOverride() = std::move(chooser);
}

UserProfileComponent::UserProfileComponent(MarivoUserInfo user, MarivoMainComponent& mainComponent,
                                           MarivoManager& manager)
    : UserProfileBase(std::move(user), mainComponent, manager)
    , mBioEditor("User Bio")
    , mEditButton("Edit", "Edit")
    , mSaveButton("Save", "Save")
    , mDiscardButton("Discard", "Discard")
    , mChangeButton("Change", "Change")
    , mDashboardButton("Dashboard", "Go to Dashboard")
    , mEarningsButton(mainComponent, "Monetize my tones", "Enable Monetization",
                      BrevantResourceLoader::getInstance().getImage("MV_Monetization_Icon.png"))
    , mMyDashboardButton("My dashboard", "Go to My Dashboard")
{
    mBioEditor.setMultiLine(true, true);
    mBioEditor.setReadOnly(true);
    mBioEditor.setReturnKeyStartsNewLine(true);
    mBioEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    mBioEditor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    // Without notification: the record's own bio must not count as an edit.
    mBioEditor.setText(juce::String::fromUTF8(mUser.bio.c_str()), false);

    mEditButton.onClick = [this] { setEditing(true, false); };
    mSaveButton.onClick = [this] { saveChanges(); };
    mDiscardButton.onClick = [this] { setEditing(false, true); };
    mChangeButton.onClick = [this] { chooseImage(); };
    mDashboardButton.onClick = [this] { openDashboard(); };
    mMyDashboardButton.onClick = [this] { openDashboard(); };
    mEarningsButton.onClick = [this] { startEarningsSignUp(); };
    // Records that an edit happened, not that the text differs: typing a letter and deleting it
    // again still counts as a change.
    mBioEditor.onTextChange = [this] { mBioChanged = true; };

    mStatusLabel.setJustificationType(juce::Justification::centred);
    mStatusLabel.setEnabled(false);
    mChangeButton.getProperties().set("TextButtonFontProportion", 0.287);
    // Stored as a 64-bit value because 0xff040404 (4278453252) does not fit a signed 32-bit int.
    mChangeButton.getProperties().set("FillTextBackgroundColour", (juce::int64)0xff040404);

    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &mBioEditor, &mUserNameLabel, &mFollowersButton, &mFolloweesButton })
        addAndMakeVisible(child);

    // Decides the page's role once, at construction: the own page gets the edit controls, any
    // other page gets the follow button, and never both.
    mOwnProfile = mUser.name == getLoggedUserName();
    if (mOwnProfile)
    {
        addAndMakeVisible(mEditButton);
        // Save, Discard and Change start as hidden children; setEditing shows them together and
        // hides Edit in their place.
        addChildComponent(mSaveButton);
        addChildComponent(mDiscardButton);
        addChildComponent(mChangeButton);
        // A missing status is handled like nonEligible: the plain dashboard button appears only if
        // the record asks for it.
        if (!mUser.earningsStatus.has_value())
        {
            if (mUser.showDashboard)
                addAndMakeVisible(mDashboardButton);
        }
        else
        {
            // A status adds at most one of these controls. The earnings button, the status label
            // and the "My dashboard" button rely on this, because resized puts them over the same
            // spot left of the Edit button.
            switch ((int)*mUser.earningsStatus)
            {
                case (int)MarivoEarningsStatus::nonEligible:
                    if (mUser.showDashboard)
                        addAndMakeVisible(mDashboardButton);
                    break;
                case (int)MarivoEarningsStatus::eligible:
                    mEarningsButton.setTooltip(earningsTooltip);
                    addAndMakeVisible(mEarningsButton);
                    break;
                case (int)MarivoEarningsStatus::requestPending:
                    mStatusLabel.setText("Pending", juce::dontSendNotification);
                    mStatusLabel.setTooltip("Your request is pending approval");
                    addAndMakeVisible(mStatusLabel);
                    break;
                case (int)MarivoEarningsStatus::enabled:
                    addAndMakeVisible(mMyDashboardButton);
                    break;
                case (int)MarivoEarningsStatus::manualSuspend:
                    mStatusLabel.setText("Suspended", juce::dontSendNotification);
                    mStatusLabel.setTooltip("Your account has been suspended, contact support for more information");
                    addAndMakeVisible(mStatusLabel);
                    break;
                default:
                    break; // a status this version does not know shows nothing
            }
        }
    }
    else
    {
        addAndMakeVisible(mFollowButton);
    }
    // Added last so that it lies in front of the name label, whose right end it covers.
    if (mCheckmark != nullptr)
        addAndMakeVisible(*mCheckmark);
}

UserProfileComponent::~UserProfileComponent() = default;

void UserProfileComponent::setEditing(bool editing, bool revert)
{
    // A call that does not change the mode does nothing, not even a revert. A late upload reply
    // therefore has no effect on a page that has already left edit mode.
    if (editing == mEditing)
        return;
    mEditing = editing;
    // Must follow the change of mEditing, because resized reads it to make room for the wider
    // Discard button.
    resized();

    mEditButton.setVisible(!editing);
    mSaveButton.setVisible(editing);
    mDiscardButton.setVisible(editing);
    mChangeButton.setVisible(editing);
    mBioEditor.setReadOnly(!editing);
    mBioEditor.setColour(juce::TextEditor::outlineColourId,
                         editing ? getProfileOutlineColour() : juce::Colour(0x00000000));

    // Goes back to the bio in mUser and to the avatar kept by handleChosenFile. The text is set
    // without notification so that the undo does not itself count as an edit.
    if (revert)
    {
        mBioEditor.setText(juce::String::fromUTF8(mUser.bio.c_str()), false);
        if (mImageChanged)
        {
            mImage = mAvatarBeforeEdit;
            repaint();
        }
    }
    // Cleared only after the revert, which still needs the kept avatar and mImageChanged. This
    // also runs when editing starts, so each session begins without changes.
    mAvatarBeforeEdit.reset();
    mImageChanged = false;
    mBioChanged = false;
}

void UserProfileComponent::chooseImage()
{
    // With an override the file is handled before this method returns; the dialog below delivers
    // it later through a callback.
    if (const auto& chooser = chooserOverride())
    {
        handleChosenFile(chooser());
        return;
    }
    // Held in a member because launchAsync returns at once and JUCE needs the chooser to stay
    // alive until its callback has run.
    mFileDialog = std::make_unique<juce::FileChooser>("Choose Profile Image",
                                                      juce::File::getSpecialLocation(juce::File::userPicturesDirectory),
                                                      "*.png;*.jpg;*.jpeg", true);
    SafePointer<UserProfileComponent> self(this);
    mFileDialog->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [self](const juce::FileChooser& chooser)
                             {
                                 if (self != nullptr)
                                     self->handleChosenFile(chooser.getResult());
                             });
}

void UserProfileComponent::handleChosenFile(const juce::File& file)
{
    // A cancelled choice gives no file; oversized files are refused before anything decodes them.
    if (!file.existsAsFile() || file.getSize() > UserProfileEditor::maxPictureFileBytes)
        return;
    const auto image = Ferrox::CheckedImageDecoder::decodeFile(file);
    if (!image.isValid())
        return;
    // Kept only for the first picture of a session. With avatar A, choosing B and then C still
    // keeps A, so Discard returns to A and not to B.
    if (!mImageChanged)
        mAvatarBeforeEdit = mImage;
    mImage = CachedResampledImage::create(
        image.getClippedImage(UserProfileEditor::getCentredSquare(image.getWidth(), image.getHeight())));
    // The draw methods show mImage only when this is set, so a chosen picture appears even if the
    // profile's own picture has not arrived yet.
    mImageLoaded = true;
    mImageChanged = true;
    repaint();
}

void UserProfileComponent::saveChanges()
{
    // With nothing to send, Save behaves like Discard and makes no request.
    if (!mImageChanged && !mBioChanged)
    {
        setEditing(false, true);
        return;
    }

    // Only the parts that changed are filled in. An emptied bio is still set, as an empty string,
    // so deleting the text counts as a change and is sent.
    UserInfoUpdate update;
    if (mBioChanged)
        update.bio = mBioEditor.getText();
    if (mImageChanged && mImage != nullptr && mImage->isValid())
    {
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat format;
        // The square avatar is resampled to the fixed upload size first. profilePicture is filled
        // only when the JPEG encoding succeeds.
        if (format.writeImageToStream(mImage->getResampled(uploadedPictureSide, uploadedPictureSide), jpeg))
            update.profilePicture = jpeg.getMemoryBlock();
    }

    // The upload is tied to the editor and not to this page, so it can outlast the page. Without
    // an enclosing editor the top-level component is used, which JUCE gives as the page itself
    // when it has no parent.
    auto* editor = findEnclosingEditor(this);
    if (editor == nullptr)
        editor = getTopLevelComponent();
    SafePointer<juce::Component> weakEditor(editor);
    SafePointer<UserProfileComponent> self(this);
    mManager.ensureUserIsLogged(
        *editor,
        [weakEditor, self, update, client = mManager.mClient]
        {
            if (weakEditor == nullptr)
                return;
            auto job = [weakEditor, self, update, client]
            {
                int status = 0;
                const auto result = client.updateUserInfo(update, status);
                juce::MessageManager::callAsync(
                    [weakEditor, self, result, bio = update.bio]
                    {
                        // The error needs only the editor, so it is shown even when the page has
                        // been closed. The null test of self comes after it for that reason.
                        if (result.failed() && weakEditor != nullptr)
                            showError(weakEditor.getComponent(), result.getErrorMessage());
                        if (self == nullptr)
                            return;
                        // The new bio goes into the record before setEditing runs, so a later
                        // Discard returns to the saved text and not to the one before it.
                        if (result.wasOk() && bio.has_value())
                            self->mUser.bio = bio->toStdString();
                        // A failure reverts the text and the avatar; a success keeps what is on
                        // screen.
                        self->setEditing(false, result.failed());
                    });
            };
            (new MyThreadWithProgressWindowSelfDestruct("Uploading", std::move(job), true, weakEditor.getComponent(),
                                                        true))
                ->launch(juce::Thread::Priority::normal);
        },
        true);
}

void UserProfileComponent::openDashboard()
{
    SafePointer<UserProfileComponent> self(this);
    auto job = [self, client = mManager.mClient]
    {
        MarivoLinkReply reply;
        const auto result = client.getMagicLink(reply);
        // The reply is local to the job, so its address is converted and copied into the message.
        juce::MessageManager::callAsync(
            [self, result, link = juce::String::fromUTF8(reply.url.c_str())]
            {
                // If the page was closed during the request, neither an error nor a browser
                // appears.
                if (self == nullptr)
                    return;
                if (result.failed())
                {
                    showError(findEnclosingEditor(self), result.getErrorMessage());
                    return;
                }
                // Only an https address is opened; anything else opens nothing.
                (void)BrowserLauncher::open(link);
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, this, true))
        ->launch(juce::Thread::Priority::normal);
}

void UserProfileComponent::startEarningsSignUp()
{
    // The Discover page outlives a profile page that a list refresh replaces meanwhile.
    SafePointer<MarivoMainComponent> main(&mMainComponent);
    mManager.showMonetizationSignupIfEligible(mMainComponent, mUser,
                                              [main]
                                              {
                                                  // The own page again, with fresh data (signing in first when
                                                  // the session ended meanwhile).
                                                  if (main != nullptr)
                                                      main->requestMyProfileScreen();
                                              });
}

void UserProfileComponent::paint(juce::Graphics& g)
{
    // The scale comes from the page's width here but from the main component in resized. The
    // circle meets the Change button's box, which uses the same numbers, when the page is
    // designWidth × scale wide.
    const float s = (float)getWidth() / designWidth;
    drawCircularImage(g, { 109.346f * s, 31.898f * s, 85.0f * s, 85.0f * s }, getProfileOutlineColour());
}

void UserProfileComponent::resized()
{
    const auto s = (float)mMainComponent.getScale();
    // Extra design units in edit mode. Discard then reaches 268 + 43.568 + 7 = 318.568, and the
    // followers button moves from 315 to 322 to clear it.
    const float e = mEditing ? 7.0f : 0.0f;
    const int border = (int)s;
    mBioEditor.setBorder({ border, border, border, border });

    const auto nameFont = makeFont(getInterBoldTypeface(), 16.338f * s);
    mUserNameLabel.setFont(nameFont);
    // Divided by the scale because place multiplies by it again. A text 120 pixels wide at scale
    // 1.5 gives 80, and the label becomes 80 + 27.23 units wide, with the extra room for the check
    // mark.
    const float n = (float)(int)(juce::GlyphArrangement::getStringWidth(nameFont, mUserNameLabel.getText()) / s);

    // Fractional design positions are truncated before scaling.
    auto place = [s](juce::Component& c, float x, float y, float w, float h) {
        c.setBounds(scaleRectangleOutwards({ (float)(int)x, (float)(int)y, w, h }, s));
    };
    // Shares its box with the Edit button further down, which works because the constructor adds
    // only one of the two.
    place(mFollowButton, 222.0f, 129.0f, 89.0f, 21.0f);
    place(mFollowersButton, 315.36f + e, 129.0f, 89.0f, 21.0f);
    place(mFolloweesButton, 408.72f + e, 129.0f, 89.0f, 21.0f);
    place(mDashboardButton, 408.72f + e, 34.0f, 89.0f, 21.0f);
    place(mEarningsButton, 85.0f, 129.0f, 133.0f, 21.0f);
    place(mMyDashboardButton, 97.0f, 129.0f, 108.0f, 21.0f);
    place(mStatusLabel, 85.0f, 129.0f, 93.0f, 21.0f);
    place(mEditButton, 222.0f, 129.0f, 89.0f, 21.0f);
    place(mSaveButton, 222.0f, 129.0f, 43.0f, 21.0f);
    place(mDiscardButton, 268.68f, 129.0f, 43.568f + e, 21.0f);
    place(mUserNameLabel, 212.82f, 31.0f, n + 27.23f, 17.0f);
    place(mBioEditor, 212.82f, 58.0f, 283.0f, 50.0f);

    mChangeButton.setBounds(juce::Rectangle<float>(109.346f * s, 31.898f * s, 85.0f * s, 85.0f * s).toNearestInt());
    // Applies the font to the text already in the editor and, through the second argument, to text
    // typed later. The size is 12.448 design units, so about 24.9 pixels at scale 2.
    mBioEditor.applyFontToAllText(makeFont(getInterRegularTypeface(), 16.0f * 0.778f * s), true);

    if (mCheckmark != nullptr)
    {
        // Reads the label's final bounds, so it must come after the label is placed. The mark is
        // fitted to the right end with 0.778 pixels left free on each side, and jmax keeps a tiny
        // label from giving a negative size.
        auto area = mUserNameLabel.getBounds().toFloat();
        area = area.withSizeKeepingCentre(juce::jmax(0.0f, area.getWidth() - 1.556f),
                                          juce::jmax(0.0f, area.getHeight() - 1.556f));
        mCheckmark->setTransformToFit(area, juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
    }
}

} // namespace Ferrox
