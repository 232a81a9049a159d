/*
 * Draws and lays out one user row in design units, multiplied by the row's width over designWidth.
 * The nested mouse listener turns a click outside the follow button into two steps: it queues the
 * opening of the profile page, then dismisses whatever is modal. The queued step holds nothing
 * that belongs to the row.
 */
#include "views/exchange/UserProfileListItem.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"

namespace Ferrox
{

UserProfileListItem::UserProfileListItem(MarivoUserInfo user, MarivoMainComponent& mainComponent,
                                         MarivoManager& manager)
    : UserProfileBase(std::move(user), mainComponent, manager)
{
}

UserProfileListItem::~UserProfileListItem()
{
    // UserProfilesList registers this listener; it is a member, so it has to be unhooked before it
    // is destroyed ahead of the Component base.
    removeMouseListener(&mMouseListener);
}

void UserProfileListItem::paint(juce::Graphics& g)
{
    const float s = (float)getWidth() / designWidth;
    g.setColour(juce::Colours::black);
    drawCircularImage(g, { 0.0f, s, 58.0f * s, 58.0f * s }, juce::Colour(0x00000000));
}

void UserProfileListItem::resized()
{
    const float s = (float)getWidth() / designWidth;
    const auto font = makeFont(getInterRegularTypeface(), 19.2f * s);
    mUserNameLabel.setFont(font);
    mUserNameLabel.setBounds(scaleRectangleOutwards({ 77.0f, 21.0f, 195.0f, 24.0f }, s));
    mFollowButton.setBounds(scaleRectangleOutwards({ 274.0f, 19.0f, 100.0f, 32.0f }, s));
    if (mCheckmark != nullptr)
    {
        // The mark follows the name, however long it is.
        const float nameWidth = juce::GlyphArrangement::getStringWidth(font, mUserNameLabel.getText());
        // 88 is the name's left edge, 77, plus a gap of 11: at scale 1 a name 100 wide puts the
        // mark's box at x = 188.
        const auto area = scaleRectangleOutwards({ 88.0f, 25.0f, 27.0f, 16.0f }, s).translated((int)nameWidth, 0);
        mCheckmark->setTransformToFit(area.toFloat(), juce::RectanglePlacement::centred);
    }
}

void UserProfileListItem::ThisMouseListener::mouseUp(const juce::MouseEvent& event)
{
    auto& row = *mRow;
    if (event.originalComponent == &row.mFollowButton)
        return; // the button handles its own click

    // The row may be deleted before the message runs, so the name is copied and the main component
    // is held by a SafePointer.
    juce::Component::SafePointer<MarivoMainComponent> main(&row.mMainComponent);
    juce::MessageManager::callAsync(
        [main, name = row.mUser.name]
        {
            if (main != nullptr)
                main->showUserProfile(name);
        });
    // Dismissing deletes the popup (and this row) later, from the message loop.
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0);
}

} // namespace Ferrox
