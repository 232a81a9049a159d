/*
 * Presents an expansion pack as a list tile and as a details popup, both built on a base that
 * fills labels and cover from the pack. A tile click goes through openPack(), which acts on the
 * pack's state; the folder widget calls showArtistPackDetails(), and the author name and picture
 * open a user profile. The views hold the pack, browser and main component by reference, so those
 * must outlive them. Layouts use fixed design units scaled by the current width. A look and feel
 * for pill buttons is shared through a weak pointer.
 */
#include "views/exchange/ArtistPackItems.h"

#include "content/BrevantResourceLoader.h"
#include "editor/BrevantFonts.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/ExchangeLookAndFeels.h"
#include "views/exchange/MarivoMainComponent.h"

#include <cmath>
#include <mutex>

namespace Ferrox
{

namespace
{
const juce::Colour separatorColour(0xff454545);

juce::Font fontOf(juce::Typeface::Ptr typeface, float height)
{
    return juce::Font(juce::FontOptions(std::move(typeface)).withHeight(height));
}

/** The smallest whole-pixel rectangle that holds the rectangle scaled by `scale`. */
juce::Rectangle<int> scaleOutwards(double x, double y, double width, double height, double scale)
{
    // The edges are rounded, not the width, so a fractional position cannot cut off the far side.
    // With x = 305, width = 485 and scale = 0.5, the left edge 152.5 becomes 152, the right edge
    // stays 395 and the width is 243.
    const int left = (int)std::floor(x * scale);
    const int top = (int)std::floor(y * scale);
    const int right = (int)std::ceil((x + width) * scale);
    const int bottom = (int)std::ceil((y + height) * scale);
    return { left, top, right - left, bottom - top };
}

// Decodes the bytes as UTF-8, so accented names survive; the plain char constructor of
// juce::String expects ASCII.
juce::String textOf(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}
} // namespace

bool isAmpExpansionPack(const ArtistPackInterface& pack)
{
    // The kind is an optional interface beside ArtistPackInterface. A pack that does not implement
    // it counts as an ordinary artist pack.
    const auto* kind = dynamic_cast<const ExpansionKindInterface*>(&pack);
    return kind != nullptr && kind->isAmpExpansion();
}

//==============================================================================
ArtistPackItemBase::ArtistPackItemBase(MarivoMainComponent& main, MarivoManager& manager,
                                       PresetListBrowserInterface& browser, ArtistPackInterface& pack,
                                       online::SyncConfigManager& syncConfig)
    : UserImageHelperButton(manager)
    , mBrowser(browser)
    , mPack(pack)
    , mSyncConfig(syncConfig)
    , mMain(main)
    , mLoadingIndicator(pack.getProgress(), juce::ProgressBar::Style::circular)
{
    // Created here because the derived constructors dereference the pointer without a null check.
    mFolderButton = std::make_unique<ExchangeWidget>(CustomImageCache::getImage("MV_Folder_Icon_Filmstrip.png"), false,
                                                     false, "Folder");
    mPresetsLabel.setText(juce::String(pack.getNumPresets()), juce::dontSendNotification);
    mAmpExpansion = isAmpExpansionPack(pack);

    const auto cover = pack.getCoverImage();
    // An invalid cover is not set, which leaves ArtistPackItemV2 free to look for another picture
    // in its own constructor.
    if (cover.isValid())
        setImageDirectly(cover);

    mNameLabel.setText(textOf(pack.getName()), juce::dontSendNotification);
    mArtistLabel.setText(textOf(pack.getInfoText1()), juce::dontSendNotification);
    mInfoLabel.setText(textOf(pack.getInfoText2()), juce::dontSendNotification);

    addAndMakeVisible(mNameLabel);
    addAndMakeVisible(mArtistLabel);
    addAndMakeVisible(mInfoLabel);
    mFolderButton->setClickingTogglesState(false);
    addAndMakeVisible(*mFolderButton);
    addAndMakeVisible(mPresetsLabel);
    // Added as a child without being made visible. The progress bar keeps a reference to the
    // pack's progress value, another reason the pack has to live longer than this component.
    addChildComponent(mLoadingIndicator);

    // The pack interface itself does not promise change messages, so registration depends on the
    // concrete pack also being a ChangeBroadcaster.
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*>(&mPack))
        broadcaster->addChangeListener(this);
}

ArtistPackItemBase::~ArtistPackItemBase()
{
    // Mirrors the registration in the constructor. Without it a broadcasting pack, which lives on,
    // would keep a pointer to a destroyed listener.
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*>(&mPack))
        broadcaster->removeChangeListener(this);
}

//==============================================================================
ArtistPackDetailsView::ArtistPackDetailsView(ArtistPackItemBase* openedFrom, MarivoMainComponent& main,
                                             MarivoManager& manager, PresetListBrowserInterface& browser,
                                             ArtistPackInterface& pack)
    : AdvancedPopupMixin<ArtistPackItemBase>(main, manager, browser, pack, manager.getSyncConfigManager())
    , mOpenedFrom(openedFrom)
{
    mAuthorLabel.setText(textOf(pack.getInfoText1()), juce::dontSendNotification);
    mKindLabel.setText(mAmpExpansion ? "Amp Expansion" : "Artist Expansion", juce::dontSendNotification);
    mCloseButton.onClick = [this] { closeView(); };

    // The base constructor has already made the folder widget and the tile labels visible, so the
    // popup has to switch them off again.
    mFolderButton->setVisible(false);
    mFolderButton->setEnabled(false);
    mInfoLabel.setVisible(false);
    mInfoLabel.setEnabled(false);
    // Only the popup's own labels show; the tile labels keep empty bounds.
    mNameLabel.setVisible(false);
    mArtistLabel.setVisible(false);
    mPresetsLabel.setVisible(false);

    mDescriptionEditor.setMultiLine(true, true);
    mDescriptionEditor.setScrollbarsShown(false);
    mDescriptionEditor.setIndents(0, 0);
    mDescriptionEditor.setJustification(juce::Justification::topLeft);
    mDescriptionEditor.setReadOnly(true);
    mDescriptionEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    mDescriptionEditor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    mDescriptionEditor.setColour(juce::TextEditor::textColourId, getDialogTextColour().withAlpha(0.82f));
    mDescriptionEditor.setText(textOf(pack.getInfoText3()), false);
    mDescriptionEditor.setLineSpacing(1.25f);

    mDescriptionHeading.setText("Description:", juce::dontSendNotification);
    mDescriptionHeading.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(mDescriptionHeading);

    mAuthorLabel.setColour(juce::Label::textColourId, getDialogTextColour());
    mKindLabel.setColour(juce::Label::textColourId, getDialogTextColour());
    addAndMakeVisible(mAuthorLabel);
    addAndMakeVisible(mKindLabel);
    addAndMakeVisible(mDescriptionEditor);
    addAndMakeVisible(mCloseButton);

    // The close button keeps the focus where it is, so clicking it does not count as a focus change.
    mCloseButton.setMouseClickGrabsKeyboardFocus(false);
    // Comes after the text and children are set up, because setSize() calls resized() at once, and
    // that lays out the labels and applies the font to the description.
    setSize(baseWidth, baseHeight);
}

void ArtistPackDetailsView::closeView()
{
    exitModalState(0);
}

void ArtistPackDetailsView::paint(juce::Graphics& g)
{
    paintPanel(g);
    // This factor is based on a width of 425, so it is 1 at base size and twice the factor used in
    // resized(). The coordinates below are therefore half the design values there: 152.5 and 395
    // match the labels' edges at 305 and 790.
    const float f = (float)getWidth() * 2.0f / 850.0f;
    if (f <= 0.0f)
        return;
    // Works out to ten scaled units below the kind label. It reads that label's bounds, so the
    // line follows the layout made by resized().
    const float y = ((float)mKindLabel.getBottom() / f + 5.0f + 5.0f) * f;
    g.setColour(separatorColour);
    g.drawLine(152.5f * f, y, 395.0f * f, y, 1.0f);
    drawCircularImage(g, { 15.0f * f, 15.0f * f, 122.5f * f, 122.5f * f }, separatorColour);
}

void ArtistPackDetailsView::resized()
{
    // Converts from the design width of 850 to pixels; at base width 425 it is 0.5. A zero width
    // has to leave early, since the rows below divide by this factor.
    const double x = getWidth() / 850.0;
    if (x <= 0.0)
        return;
    mAuthorLabel.setFont(fontOf(getInterBoldTypeface(), (float)(52.0 * x)).withStyle(juce::Font::bold));
    mKindLabel.setFont(fontOf(getInterBoldTypeface(), (float)(32.0 * x)));
    mDescriptionHeading.setFont(fontOf(getInterItalicTypeface(), (float)(30.0 * x)).withStyle(juce::Font::bold));
    mDescriptionEditor.applyFontToAllText(fontOf(getInterRegularTypeface(), (float)(28.0 * x)));

    auto place = [x](juce::Component& c, double left, double top, double width, double height)
    { c.setBounds(scaleOutwards(left, (double)(int)top, width, height, x)); };
    place(mAuthorLabel, 305, 30, 485, 55);
    // Each row starts from the pixel bounds of the one before, divided by x to get back to design
    // units, so the calls must stay in this order. At x = 0.5 the author label is 28 pixels high,
    // which gives 28 / 0.5 + 40 = 96 design units, or pixel 48.
    place(mKindLabel, 305, mAuthorLabel.getHeight() / x + 30 + 10, 485, 35);
    place(mDescriptionHeading, 305, mKindLabel.getBottom() / x + 35, 485, 35);
    place(mDescriptionEditor, 315, mDescriptionHeading.getBottom() / x + 10, 475, 350);
    place(mCloseButton, 810, 13, 29, 29);
    for (juce::Component* hidden : { (juce::Component*)&mNameLabel, (juce::Component*)&mArtistLabel,
                                     (juce::Component*)&mPresetsLabel })
        hidden->setBounds({});
}

ArtistPackDetailsView* showArtistPackDetails(juce::Component* openedFrom, MarivoMainComponent& main,
                                             MarivoManager& manager, PresetListBrowserInterface& browser,
                                             ArtistPackInterface& pack)
{
    // The cast gives null when the opener is not a pack item, so mOpenedFrom can be null in the
    // popup.
    return showPopupNearMouse(std::make_unique<ArtistPackDetailsView>(dynamic_cast<ArtistPackItemBase*>(openedFrom),
                                                                      main, manager, browser, pack),
                              main);
}

//==============================================================================
ArtistPackItemV2::ArtistPackItemV2(MarivoMainComponent& main, MarivoManager& manager,
                                   PresetListBrowserInterface& browser, ArtistPackInterface& pack,
                                   online::SyncConfigManager& syncConfig)
    : ArtistPackItemBase(main, manager, browser, pack, syncConfig)
    , mImageListener(std::make_unique<UserImageMouseListener>(this))
{
    // The listeners watch the author label and the picture without their children, and
    // setAuthorHover() lets both highlight the author name.
    mArtistLabel.addMouseListener(&mLabelListener, false);
    mImageButton.addMouseListener(mImageListener.get(), false);
    // The name and info labels let the mouse through, so a click on them counts as a click on the
    // tile. The author label keeps its clicks because it opens the profile instead.
    mNameLabel.setInterceptsMouseClicks(false, false);
    mInfoLabel.setInterceptsMouseClicks(false, false);

    mFolderButton->setClickingTogglesState(false);
    mFolderButton->setInterceptsMouseClicks(true, false);
    addAndMakeVisible(*mFolderButton);
    mFolderButton->onClick = [this] { showArtistPackDetails(this, mMain, mManager, mBrowser, mPack); };
    mImageButton.onClick = [this] { openAuthorProfile(); };
    mPresetsLabel.setJustificationType(juce::Justification::centred);

    // Applies when the base class found no usable cover: the cover is asked for once more and the
    // pack's general image is the fallback. If neither is valid, the tile stays without a picture.
    if (!isImageLoaded())
    {
        const auto picture = pack.getCoverImage().isValid() ? pack.getCoverImage() : pack.getImage();
        if (picture.isValid())
            setImageDirectly(picture);
    }

    mNameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    mArtistLabel.setColour(juce::Label::textColourId, juce::Colour(authorColour));
    mInfoLabel.setColour(juce::Label::textColourId, juce::Colour(authorColour));
    mFolderButton->setColour(juce::Label::textColourId, juce::Colours::white);

    addAndMakeVisible(mImageButton);
    addAndMakeVisible(mNameLabel);
    addAndMakeVisible(mArtistLabel);
    addAndMakeVisible(mInfoLabel);
}

ArtistPackItemV2::ArtistPackItemV2(MarivoMainComponent& main, MarivoManager& manager,
                                   PresetListBrowserInterface& browser, ArtistPackInterface& pack)
    : ArtistPackItemV2(main, manager, browser, pack, manager.getSyncConfigManager())
{
}

ArtistPackItemV2::~ArtistPackItemV2()
{
    // The author label belongs to the base class and is destroyed after this class's listeners, so
    // it would be left holding a dangling pointer if the listener were not removed here.
    mArtistLabel.removeMouseListener(&mLabelListener);
    mImageButton.removeMouseListener(mImageListener.get());
}

// Used for both painting the picture and placing the button over it, so the clickable area matches
// what is drawn. For a tile 377 wide and 80 high, e is 0.5, the side is 41.5, the left edge about
// 14.9 and the top 19.25.
juce::Rectangle<float> ArtistPackItemV2::pictureAreaFor(int width, int height) noexcept
{
    const float t = insetFor(width);
    const float e = (float)width * 0.5f / 377.0f;
    const float side = 83.0f * e;
    return { t + 21.0f * e, ((float)height - side) * 0.5f, side, side };
}

void ArtistPackItemV2::clicked()
{
    openPack();
}

// A pack that is still loading ignores the click, as does a loaded pack without presets. A pack
// that failed without info leads to a question first, and a loaded one with presets opens
// directly.
void ArtistPackItemV2::openPack()
{
    const int state = mPack.getState();
    if (state == ArtistPackInterface::loading)
        return;
    if (state == ArtistPackInterface::failedWithoutInfo)
    {
        // The answer arrives in a callback after this method has returned, and the tile may have
        // been deleted by then. The safe pointer becomes null in that case.
        juce::Component::SafePointer<ArtistPackItemV2> self(this);
        auto* browser = &mBrowser;
        auto* pack = &mPack;
        showConfirmAlert(juce::MessageBoxIconType::NoIcon, "Warning",
                         "An error has occurred when trying to load the selected Expansion Pack.\n"
                         "Do you want to try to reload it?",
                         "Yes", "No", findEnclosingEditor(this),
                         juce::ModalCallbackFunction::create(
                             [self, browser, pack](int result)
                             {
                                 // The result 1 stands for "Yes". If the tile is gone the answer
                                 // is dropped, and the captured browser and pack pointers are not
                                 // used.
                                 if (result != 1 || self == nullptr)
                                     return;
                                 // The reload is requested before getPresets() is called, so the
                                 // browser receives the list as it stands after that call.
                                 pack->reload();
                                 browser->showPackBrowserForPack(pack->getName(), pack->getPresets());
                             }),
                         getPopupAlertsLookAndFeel());
        return;
    }
    if (state == ArtistPackInterface::loaded && mPack.getNumPresets() > 0)
    {
        // Both pointers are copied to locals first, so nothing after exitDiscover() reads a member
        // of the tile.
        auto* browser = &mBrowser;
        auto* pack = &mPack;
        mMain.exitDiscover();
        browser->showPackBrowserForPack(pack->getName(), pack->getPresets());
    }
}

void ArtistPackItemV2::openAuthorProfile()
{
    // The profile is looked up by the same text that the author label shows.
    mMain.showUserProfile(mPack.getInfoText1());
}

void ArtistPackItemV2::setAuthorHover(bool over)
{
    mArtistLabel.setColour(juce::Label::textColourId, juce::Colour(over ? authorHoverColour : authorColour));
}

void ArtistPackItemV2::MyLabelMouseListener::mouseEnter(const juce::MouseEvent&)
{
    tile->setAuthorHover(true);
}

void ArtistPackItemV2::MyLabelMouseListener::mouseExit(const juce::MouseEvent&)
{
    tile->setAuthorHover(false);
}

void ArtistPackItemV2::MyLabelMouseListener::mouseUp(const juce::MouseEvent&)
{
    tile->openAuthorProfile();
}

// Handles hover alone. The picture's click goes through mImageButton.onClick, so a mouseUp here as
// well would open the profile twice.
void ArtistPackItemV2::UserImageMouseListener::mouseEnter(const juce::MouseEvent&)
{
    tile->setAuthorHover(true);
}

void ArtistPackItemV2::UserImageMouseListener::mouseExit(const juce::MouseEvent&)
{
    tile->setAuthorHover(false);
}

void ArtistPackItemV2::paint(juce::Graphics& g)
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    const float t = insetFor(getWidth());
    const auto panel = juce::Colour(getDiscoverTileColour());
    // Passing true includes the child components, so the tile stays highlighted while the pointer
    // is over its labels or buttons.
    g.setColour(isMouseOver(true) ? panel.brighter(0.02f) : panel);
    // The corner radius is 1.5 % of the inset panel's width. A tile 684 wide has an inset of 8, a
    // panel of 668 and a radius of about 10.
    g.fillRoundedRectangle({ t, t, w - 2.0f * t, h - 2.0f * t }, (w - 2.0f * t) * 0.015f);
    drawRoundedImage(g, pictureAreaFor(getWidth(), getHeight()));
}

void ArtistPackItemV2::resized()
{
    const double w = getWidth();
    // Equals width / 684, so a tile 684 pixels wide uses the design numbers as they are and one of
    // 342 halves them. toPixels() adds the panel inset after scaling.
    const double d = w * 0.5 / 342.0;
    const int ox = (int)insetFor(getWidth());
    const int oy = ox;
    auto toPixels = [&](double x, double y, double width, double height)
    { return scaleOutwards(x, y, width, height, d).translated(ox, oy); };

    mFolderButton->setBounds(toPixels(604, 29, 46, 46));
    // The presets count is centred under the folder widget, so the widget's bounds have to be set
    // first.
    const auto folderCentre = mFolderButton->getBounds().getCentre();
    mPresetsLabel.setSize((int)(105.03 * d), (int)(33.454 * d));
    mPresetsLabel.setCentrePosition(folderCentre.x, (int)(folderCentre.y + 38.9 * d));
    mPresetsLabel.setFont(fontOf(getInterRegularTypeface(), (float)(26.5 * 0.778 * d)));

    const double c = oy + 49.448;
    // The three text rows share one left edge and width and lie 35 design units apart, with the
    // author in the middle.
    mNameLabel.setBounds(toPixels(115, (int)(c - 35), 601, 24));
    mArtistLabel.setBounds(toPixels(115, (int)c, 601, 24));
    mInfoLabel.setBounds(toPixels(115, (int)(c + 35), 601, 24));
    const auto text = (float)(30 * 0.778 * d);
    mNameLabel.setFont(fontOf(getInterBoldTypeface(), text));
    mArtistLabel.setFont(fontOf(getInterRegularTypeface(), text));
    mInfoLabel.setFont(fontOf(getInterRegularTypeface(), text));

    // The author label covers only the name, so its hover and click area is the name itself.
    const float nameWidth = juce::GlyphArrangement::getStringWidth(mArtistLabel.getFont(), mArtistLabel.getText());
    // Needs the font and the bounds set above, since it measures the text and treats the current
    // width as a limit. At scale 1 a name 100 pixels wide gives (int)107.78 = 107, plus the font
    // height of 23.34, so the label becomes 130 wide instead of 601.
    mArtistLabel.setSize((int)(juce::jmin((float)mArtistLabel.getWidth(), (float)(int)(nameWidth + 7.78f)) + text),
                         (int)(24.896 * d));

    mImageButton.setBounds(pictureAreaFor(getWidth(), getHeight()).toNearestInt());
}

//==============================================================================
PelivoDiscoverBrowserButtonLookAndFeel::PelivoDiscoverBrowserButtonLookAndFeel()
{
    // The on and off colours are the same, so a toggled button looks no different from an
    // untoggled one.
    setColour(juce::TextButton::buttonColourId, juce::Colour(getDiscoverTileColour()));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(getDiscoverTileColour()));
    setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    setColour(juce::TextButton::textColourOffId, juce::Colours::white);
}

// The static weak pointer does not keep the object alive, so callers must hold the returned
// pointer for as long as a component uses it; setLookAndFeel() takes no ownership.
std::shared_ptr<PelivoDiscoverBrowserButtonLookAndFeel> PelivoDiscoverBrowserButtonLookAndFeel::getInstance()
{
    static juce::SpinLock lock;
    static std::weak_ptr<PelivoDiscoverBrowserButtonLookAndFeel> shared;
    // Held across both the check and the creation; otherwise two threads could each find the
    // pointer expired and make separate instances.
    const juce::SpinLock::ScopedLockType guard(lock);
    auto instance = shared.lock();
    if (instance == nullptr)
    {
        instance = std::make_shared<PelivoDiscoverBrowserButtonLookAndFeel>();
        shared = instance;
    }
    return instance;
}

void PelivoDiscoverBrowserButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                                  const juce::Colour&, bool highlighted, bool down)
{
    // The colour passed in by the button is ignored in favour of this look and feel's own, so a
    // colour set on a single button does not change its background.
    auto colour = findColour(juce::TextButton::buttonColourId);
    if (highlighted)
        colour = colour.brighter(0.02f);
    // Applied on top of the highlight, so a button pressed under the pointer is first brightened
    // and then darkened.
    if (down)
        colour = colour.darker(0.02f);
    g.setColour(colour);
    // The radius follows the height, which gives nearly semicircular ends at any size: a button 20
    // pixels high gets a radius of 9.
    g.fillRoundedRectangle(button.getLocalBounds().toFloat(), 0.45f * (float)button.getHeight());
}

} // namespace Ferrox
