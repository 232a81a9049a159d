/*
 * Shows one user as a clickable card with a round picture and, beneath it, a name with an optional
 * check mark. The nested mouse listener keeps the hover and press flags; paintButton() turns them
 * into a tint, and mouseUp() runs the click callback. The layout takes its scale from the main
 * component, or 1 without one.
 */
#include "views/exchange/ProfileCard.h"

#include "editor/BrevantFonts.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfileBase.h"
#include "views/exchange/UserProfileComponent.h"

#include <cmath>

namespace Ferrox
{

// The limit counts bytes before the dots, so a shortened result can be up to three bytes longer
// than maxBytes. With maxBytes 4, "abcé" has 5 bytes and name[4] is the second byte of "é"; the
// cut steps back to 3 and gives "abc...".
std::string ProfileCard::shortenName(const std::string& name, std::size_t maxBytes)
{
    if (name.size() <= maxBytes)
        return name;
    std::size_t cut = maxBytes;
    // A continuation byte (10xxxxxx) at the cut means the cut falls inside a character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
        --cut;
    return name.substr(0, cut) + "...";
}

std::optional<juce::Colour> ProfileCard::getOverlayColour(bool hovered, bool pressed)
{
    const auto base = juce::Colour(0xff1a1a1a).withAlpha(0.2f);
    // Pressed is tested first because both flags are normally set while the mouse is held down
    // over the card.
    if (pressed)
        return base.brighter(0.1f);
    if (hovered)
        return base.brighter(0.15f);
    return std::nullopt;
}

ProfileCard::ProfileCard(MarivoMainComponent* mainComponent, MarivoManager& manager, MarivoEntity entity,
                         std::function<void()> onClick)
    : UserImageHelperButton(manager)
    , mMainComponent(mainComponent)
    , mHasCheckmark(entity.userCheckmark >= UserProfileBase::checkmarkThreshold)
    , mOnClick(std::move(onClick))
{
    // With false, the listener gets the card's own events and none from nested children, which is
    // why the label and the mark let clicks through.
    addMouseListener(&mMouseListener, false);

    mNameLabel.setText(juce::String::fromUTF8(shortenName(entity.userName).c_str()), juce::dontSendNotification);
    mNameLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    mNameLabel.setJustificationType(mHasCheckmark ? juce::Justification::centredRight : juce::Justification::centred);
    mNameLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mNameLabel);

    setImage(entity.image, entity.imageUrl);

    if (mHasCheckmark)
    {
        mCheckmark = ThemeImageSource::getDrawable("checked.svg");
        if (mCheckmark != nullptr)
        {
            // Recolours just the black parts of the drawing; other colours stay.
            mCheckmark->replaceColour(juce::Colour(0xff000000), juce::Colour(UserProfileBase::checkmarkColour));
            mCheckmark->setInterceptsMouseClicks(false, false);
            addAndMakeVisible(*mCheckmark);
        }
    }
    // Sized last, so that the first layout places the mark too.
    setSize(147, 171);
}

ProfileCard::~ProfileCard()
{
    removeMouseListener(&mMouseListener);
}

void ProfileCard::ProfileCardMouseListener::mouseUp(const juce::MouseEvent&)
{
    // Cleared before the callback, so nothing of the listener is touched once the callback has
    // run.
    pressed = false;
    if (mCard->mOnClick)
        mCard->mOnClick();
}

void ProfileCard::paintButton(juce::Graphics& g, bool, bool)
{
    const float w = (float)getWidth();
    drawCircularImage(g, { 0.05f * w, 0.05f * w, 0.9f * w, 0.9f * w }, getProfileOutlineColour());
    if (const auto overlay = getOverlayColour(mMouseListener.hovered, mMouseListener.pressed))
    {
        g.setColour(*overlay);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    }
}

void ProfileCard::resized()
{
    const float s = mMainComponent != nullptr ? (float)mMainComponent->getScale() : 1.0f;
    const auto font = makeFont(getInterBoldTypeface(), 13.226f * s);
    mNameLabel.setFont(font);

    // Truncated to whole pixels: 12 at scale 1.
    const int mark = (int)(16.0f * 0.778f * s);
    const float nameWidth = juce::GlyphArrangement::getStringWidth(font, mNameLabel.getText());
    float labelUnits = 147.0f;
    // Ends the right-aligned label early so that name and mark sit roughly centred as a pair. At
    // scale 1, a name 60 wide gives 147 - (147 - 60 + 6) / 2 = 100.5, cut to 100.
    if (mHasCheckmark)
        labelUnits = (float)(int)(147.0f - (147.0f - nameWidth / s + (float)(mark / 2)) * 0.5f);
    const juce::Rectangle<float> area(0.0f, 149.0f * s, labelUnits * s, 13.0f * s);
    mNameLabel.setBounds(area.getSmallestIntegerContainer());

    // The target box is the label's, moved right by the mark's size, so the right-aligned mark
    // ends that far beyond the name's end.
    if (mCheckmark != nullptr)
        mCheckmark->setTransformToFit(mNameLabel.getBounds().translated(mark, 0).toFloat(),
                                      juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
}

} // namespace Ferrox
