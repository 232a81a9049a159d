/*
 * Draws and lays out a user tile whose content and follow logic come from its base class. Sizes
 * derive from the current width, so the tile scales as a whole: painting covers the fill and the
 * avatar, while resized places the toggle and the labels.
 */
#include "views/exchange/UserProfileItem.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"

namespace Ferrox
{

UserProfileItem::UserProfileItem(MarivoMainComponent& mainComponent, MarivoManager& manager, MarivoUserInfo user)
    : UserProfileItemBase(mainComponent, manager, std::move(user))
    , mMainComponent(&mainComponent)
{
    onClick = [this]
    {
        juce::Component::SafePointer<MarivoMainComponent> main(mMainComponent);
        if (main != nullptr)
            main->showUserProfile(mUser.name);
    };
    // The tile is painted from a cached image, so a change of look appears only after a repaint.
    setBufferedToImage(true);
}

UserProfileItem::~UserProfileItem() = default;

juce::Colour UserProfileItem::getFillColour(bool hovered)
{
    const juce::Colour base(0xff1a1a1a);
    return hovered ? base.brighter(0.02f) : base;
}

void UserProfileItem::paintButton(juce::Graphics& g, bool, bool)
{
    const float w = (float)getWidth();
    // The margin around the fill is 8 pixels at width 684. The jmax calls below keep a very low
    // tile from getting a negative height.
    const float i = w * 2.0f / 171.0f;
    auto inner = getLocalBounds().toFloat();
    inner = { inner.getX() + i, inner.getY() + i, juce::jmax(0.0f, inner.getWidth() - 2.0f * i),
              juce::jmax(0.0f, inner.getHeight() - 2.0f * i) };
    // Asks for the mouse over the children too, so the fill stays bright while the pointer is on
    // the follow toggle.
    g.setColour(getFillColour(isMouseOver(true)));
    g.fillRoundedRectangle(inner, 0.015f * inner.getWidth());

    const float side = 83.0f * w / 754.0f;
    drawCircularImage(g, { i + 21.0f * w / 754.0f, inner.getCentreY() - side / 2.0f, side, side },
                      juce::Colour(0x00000000));
}

// At width 684, k is 1 and d is 8: the author label is given y = (int)22.448 = 22, then shifted by
// d to 30.
void UserProfileItem::resized()
{
    const float w = (float)getWidth();
    const float k = w / 684.0f;
    const int d = (int)(w * 2.0f / 171.0f);
    auto place = [k, d](juce::Component& c, float x, float y, float width, float height) {
        c.setBounds(scaleRectangleOutwards({ x, y, width, height }, k).translated(d, d));
    };

    place(mFollowToggle, 604.0f, 42.0f, 46.0f, 46.0f);
    place(mAuthorLabel, 115.0f, (float)(int)((float)d + 14.448f), 33730.0f, 24.0f);
    place(mFollowersLabel, 115.0f, (float)(int)((float)d + 49.448f), 33730.0f, 24.0f);
    place(mPresetsLabel, 115.0f, (float)(int)((float)d + 84.448f), 33730.0f, 24.0f);

    const float fontHeight = 30.0f * 0.778f * k;
    const auto authorFont = makeFont(getInterBoldTypeface(), fontHeight);
    mAuthorLabel.setFont(authorFont);
    mFollowersLabel.setFont(makeFont(getInterRegularTypeface(), fontHeight));
    mPresetsLabel.setFont(makeFont(getInterRegularTypeface(), fontHeight));

    // Shrinks the author label to its text, after place has set the wide bounds that jmin reads.
    // At k = 1 a name 100 pixels wide gives 107, plus the font height of 23.34, so the label
    // becomes 130 wide.
    const float nameWidth = juce::GlyphArrangement::getStringWidth(authorFont, mAuthorLabel.getText());
    const float fitted = juce::jmin((float)mAuthorLabel.getWidth(), (float)(int)(nameWidth + 7.78f));
    mAuthorLabel.setSize((int)(fitted + fontHeight), (int)(24.896f * k));
}

} // namespace Ferrox
