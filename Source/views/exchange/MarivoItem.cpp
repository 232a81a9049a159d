/*
 * Draws and lays out one exchange tile and routes its clicks. The constructor connects labels,
 * picture and buttons to two targets: openDetails() for the item and showUserProfile() for its
 * author. resized() computes positions from the tile's width, counting the icon slots in use from
 * the right and giving the remaining width to the text. paint() and resized() share the picture's
 * geometry, and the mouse listeners only recolour labels or forward to those two targets.
 */
#include "views/exchange/MarivoItem.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/ItemDetailsViews.h"
#include "views/exchange/MarivoMainComponent.h"

#include <cmath>

namespace Ferrox
{

namespace
{
constexpr double insetPerWidth = 0.011695906432748537; // 1 / 85.5
constexpr double slotStep = 56.016;
constexpr double firstSlot = 604.204;

juce::Font interFont(juce::Typeface::Ptr typeface, float height)
{
    return juce::Font(juce::FontOptions(std::move(typeface)).withHeight(height));
}
} // namespace

const juce::Colour& getExchangeTextColour()
{
    static const juce::Colour colour(0xffffffff);
    return colour;
}

const juce::Colour& getExchangeHoverColour()
{
    static const juce::Colour colour(0xff00e000);
    return colour;
}

const juce::Colour& getExchangeSecondaryTextColour()
{
    static const juce::Colour colour(0xffaeaeae);
    return colour;
}

// The result is relative to the tile, since withZeroOrigin() drops its position. A 342 × 73 tile
// has an inset of about 4 and p of about 0.454, which gives a square of about 37.7 at x 13.5, y
// 17.7.
juce::Rectangle<float> getExchangeUserImageBounds(juce::Rectangle<int> tileBounds)
{
    const double w = tileBounds.getWidth();
    const auto inset = (float)(w * insetPerWidth);
    const auto inner = tileBounds.toFloat().withZeroOrigin().reduced(inset);
    const auto p = (float)(w * 0.5 / 377.0);
    const float d = 83.0f * p;
    return { inner.getX() + 21.0f * p, inner.getY() + inner.getHeight() / 2.0f - d / 2.0f, d, d };
}

MarivoItem::MarivoItem(MarivoEntity entity, MarivoManager& manager, MarivoMainComponent& main)
    : MarivoItemBase(std::move(entity), manager, main, true)
    , mMain(&main)
{
    mUserImageListener = std::make_unique<UserImageMouseListener>(*this);

    // Only the user's own uploads show the delete button. resized() reads its visibility to decide
    // whether the text column must leave room for it.
    if (mEntity.belongs)
        addAndMakeVisible(mDeleteButton);
    if (mFolderButton != nullptr)
        mFolderButton->onClick = [this] { openDetails(); };

    mAuthorLabel.addMouseListener(&mAuthorListener, false);
    mUserImageButton.addMouseListener(mUserImageListener.get(), false);
    mTracesLabel.addMouseListener(&mPackCountListener, false);

    mTracesLabel.setJustificationType(juce::Justification::centred);
    mNameLabel.setJustificationType(juce::Justification::centredLeft);
    mTypeLabel.setJustificationType(juce::Justification::centredLeft);
    mAuthorLabel.setJustificationType(juce::Justification::centredLeft);

    mTypeLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
    mAuthorLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
    mNameLabel.setColour(juce::Label::textColourId, getExchangeTextColour());
    addAndMakeVisible(mTypeLabel);
    mTypeLabel.setText(juce::String(mManager.mPluginInterface->getEntityTypeDisplayName(mEntity)),
                       juce::dontSendNotification);

    // Clicks on these labels fall through to the tile and open the details. The author label is
    // left out because it needs its own hover and click.
    for (auto* label : { &mNameLabel, &mTypeLabel, &mDownloadsLabel, &mTracesLabel })
        label->setInterceptsMouseClicks(false, false);

    mUserImageButton.onClick = [this]
    {
        if (mMain != nullptr)
            mMain->showUserProfile(mEntity.userName);
    };
    addAndMakeVisible(mUserImageButton);

    // The tile is drawn from a cached image, so a change in what paint() reads shows only after a
    // repaint().
    setBufferedToImage(true);
}

MarivoItem::~MarivoItem()
{
    // The author and traces labels are inherited and outlive the listeners declared in this class,
    // so without these calls they would keep dangling listener pointers.
    mUserImageButton.removeMouseListener(mUserImageListener.get());
    mAuthorLabel.removeMouseListener(&mAuthorListener);
    mTracesLabel.removeMouseListener(&mPackCountListener);
}

void MarivoItem::clicked()
{
    openDetails();
}

// Shared by the panel click and the folder button, so both open the same popup. The null check
// comes first because both popup calls dereference mMain.
void MarivoItem::openDetails()
{
    if (mMain == nullptr)
        return;
    if (isFolder())
        showTracePackDetails(this, mEntity, *mMain, mManager);
    else
        showMarivoItemDetails(this, mEntity, *mMain, mManager);
}

juce::Rectangle<float> MarivoItem::getInnerPanel() const
{
    const auto inset = (float)(getWidth() * insetPerWidth);
    return getLocalBounds().toFloat().reduced(inset);
}

void MarivoItem::paint(juce::Graphics& g)
{
    const auto inner = getInnerPanel();
    const juce::Colour panel(panelColour);
    // True includes the children, so the panel stays highlighted while the mouse is over a button
    // or label inside the tile.
    g.setColour(isMouseOver(true) ? panel.brighter(0.02f) : panel);
    g.fillRoundedRectangle(inner, 0.015f * inner.getWidth());

    if (mEntityImage.isValid())
    {
        const juce::Rectangle<float> area((inner.getX() + 0.58f * inner.getWidth()) * 0.778f,
                                          (inner.getY() + 0.5f * inner.getHeight()) * 0.778f,
                                          0.3f * inner.getWidth() * 0.778f, 0.45f * inner.getHeight() * 0.778f);
        g.drawImage(mEntityImage, area, juce::RectanglePlacement::centred);
    }

    drawCircularImage(g, getExchangeUserImageBounds(getLocalBounds()), juce::Colour(0x00000000));
}

void MarivoItem::moved()
{
    repaint();
}

void MarivoItem::resized()
{
    const double w = getWidth();
    const double inset = w * insetPerWidth;
    const int ox = (int)inset;
    const int oy = (int)inset;
    // The tile is 684 design units wide, so a 342-pixel tile gives s = 0.5. The download square
    // (604, 29, 46, 46) then spans 302 to 325 across and 14 to 38 down, before the shift by ox and
    // oy.
    const double s = w * 0.5 / 342.0;

    // Design rectangles are scaled and rounded outwards, then moved to the inner panel's origin.
    auto toPixels = [&](double x, double y, double width, double height)
    {
        const int left = (int)std::floor(x * s);
        const int top = (int)std::floor(y * s);
        const int right = (int)std::ceil((x + width) * s);
        const int bottom = (int)std::ceil((y + height) * s);
        return juce::Rectangle<int>(left, top, right - left, bottom - top).translated(ox, oy);
    };
    // Slots count leftwards from the download button: 0, 1 and 2 give 604, 548 and 492, the x
    // values of the three fixed buttons below. Slot 3 is 436 and slot 4 is 380.
    auto slotX = [](int n) { return (double)(int)(firstSlot - n * slotStep); };

    mDownloadButton.setBounds(toPixels(604, 29, 46, 46));
    mBookmarkButton.setBounds(toPixels(548, 29, 46, 46));
    mAuditionButton.setBounds(toPixels(492, 29, 46, 46));

    // The audition slot stays reserved (and empty for packs and types without audition).
    int n = mAuditionButton.isVisible() ? 3 : 2;
    if (mFolderButton != nullptr)
    {
        mFolderButton->setBounds(toPixels(slotX(n), 29, 46, 46));
        ++n;
    }
    mDeleteButton.setBounds(toPixels(slotX(n), 29, 46, 46));
    // The delete button gets bounds even when hidden, but takes a slot from the text only when
    // visible.
    const int m = mDeleteButton.isVisible() ? n + 1 : n;

    const auto downloadCentre = mDownloadButton.getBounds().getCentre();
    mDownloadsLabel.setSize((int)(80 * s), (int)(43 * s));
    // The size must be set first, as setCentrePosition() places the label by its current size.
    // Centring lets the label be wider than the button while staying aligned under it.
    mDownloadsLabel.setCentrePosition(downloadCentre.x, (int)(downloadCentre.y + 38.9 * s));
    if (mFolderButton != nullptr)
    {
        const auto folderCentre = mFolderButton->getBounds().getCentre();
        mTracesLabel.setSize((int)(135 * s), (int)(43 * s));
        mTracesLabel.setCentrePosition(folderCentre.x, (int)(folderCentre.y + 38.9 * s));
    }

    // The column runs from x 115 to the left edge of the last used slot. With audition, folder and
    // delete visible, m is 5 and the width 265, ending at 380; with audition alone, m is 3 and the
    // width 377, ending at 492.
    mTextColumnUnits = (int)(firstSlot - (m - 1) * slotStep - 115);
    const double base = oy + 49.448;
    mNameLabel.setBounds(toPixels(115, (int)(base - 35), mTextColumnUnits, 24));
    mAuthorLabel.setBounds(toPixels(115, (int)base, mTextColumnUnits, 24));
    mTypeLabel.setBounds(toPixels(115, (int)(base + 35), mTextColumnUnits, 24));

    const auto small = (float)(26.5 * 0.778 * s);
    const auto text = (float)(30 * 0.778 * s);
    mDownloadsLabel.setFont(interFont(getInterRegularTypeface(), small));
    mTracesLabel.setFont(interFont(getInterRegularTypeface(), small));
    mAuthorLabel.setFont(interFont(getInterRegularTypeface(), text));
    mTypeLabel.setFont(interFont(getInterRegularTypeface(), text));
    mNameLabel.setFont(interFont(getInterBoldTypeface(), text));

    // The author label covers only the name, so its hover and click area is the name itself.
    const float nameWidth = juce::GlyphArrangement::getStringWidth(mAuthorLabel.getFont(), mAuthorLabel.getText());
    // Relies on two steps above: setFont(), because the name is measured in that font, and
    // setBounds(), which restores the full column width that caps the name. At s = 0.5 the font
    // height is 11.67, so a name 60 pixels wide gives 67 + 11.67, cut to 78.
    mAuthorLabel.setSize((int)(text + juce::jmin((float)mAuthorLabel.getWidth(), (float)(int)(nameWidth + 7.78f))),
                         (int)(24.896 * s));

    // Uses the same rectangle as paint(), so the clickable area stays on the drawn picture.
    mUserImageButton.setBounds(getExchangeUserImageBounds(getLocalBounds()).toNearestInt());
}

void MarivoItem::MyLabelMouseListener::mouseEnter(const juce::MouseEvent&)
{
    mItem.mAuthorLabel.setColour(juce::Label::textColourId, getExchangeHoverColour());
}

void MarivoItem::MyLabelMouseListener::mouseExit(const juce::MouseEvent&)
{
    mItem.mAuthorLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
}

void MarivoItem::MyLabelMouseListener::mouseUp(const juce::MouseEvent&)
{
    if (mItem.mMain != nullptr)
        mItem.mMain->showUserProfile(mItem.mEntity.userName);
}

// Hovering the picture highlights the author's name, as both lead to the same profile. There is no
// mouseUp() here because the button's onClick already handles the click.
void MarivoItem::UserImageMouseListener::mouseEnter(const juce::MouseEvent&)
{
    mItem.mAuthorLabel.setColour(juce::Label::textColourId, getExchangeHoverColour());
}

void MarivoItem::UserImageMouseListener::mouseExit(const juce::MouseEvent&)
{
    mItem.mAuthorLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
}

void MarivoItem::FolderLabelMouseListener::mouseEnter(const juce::MouseEvent&)
{
    mItem.mTracesLabel.setColour(juce::Label::textColourId, getExchangeHoverColour());
}

void MarivoItem::FolderLabelMouseListener::mouseExit(const juce::MouseEvent&)
{
    mItem.mTracesLabel.setColour(juce::Label::textColourId, getExchangeTextColour());
}

void MarivoItem::FolderLabelMouseListener::mouseUp(const juce::MouseEvent&)
{
    mItem.openDetails();
}

} // namespace Ferrox
