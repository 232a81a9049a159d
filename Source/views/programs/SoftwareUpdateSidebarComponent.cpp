/*
 * Draws a sidebar header with its own icon pair and a badge that follows the shared update
 * checker. The constructor loads the icons and registers as a listener; handleAsyncUpdate copies
 * the checker's state into updateState and badge, and paint works from those stored values. Until
 * the first such update the state is 0 and the badge is empty.
 */
#include "views/programs/SoftwareUpdateSidebarComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"

namespace Ferrox
{

SoftwareUpdateSidebarComponent::SoftwareUpdateSidebarComponent()
    : CustomConcertinaPanel::PanelHeader(nullptr, nullptr, "Update")
    , checker(online::PluginVersionChecker::getInstance())
{
    updateIcons();
    checker->addListener(this);
}

SoftwareUpdateSidebarComponent::~SoftwareUpdateSidebarComponent()
{
    // In the reverse order, an update triggered between the two steps could still be pending while
    // the object is destroyed.
    checker->removeListener(this);
    cancelPendingUpdate();
}

void SoftwareUpdateSidebarComponent::updateIcons()
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    offIcon = CachedResampledImage::create(laf.getSidebarIconOffImage(SidebarIcon::update));
    onIcon = CachedResampledImage::create(laf.getSidebarIconOnImage(SidebarIcon::update));
    repaint();
}

juce::String SoftwareUpdateSidebarComponent::getBadgeText(int state)
{
    switch (state)
    {
        case online::PluginVersionChecker::updateAvailable:
            return "Update\navailable!";
        case online::PluginVersionChecker::newerThanRelease:
            return "Beta\nversion";
        default:
            return {};
    }
}

void SoftwareUpdateSidebarComponent::handleAsyncUpdate()
{
    updateState = checker->getUpdateState();
    badge = getBadgeText(updateState);
    repaint();
}

void SoftwareUpdateSidebarComponent::paint(juce::Graphics& g)
{
    CustomConcertinaPanel::PanelHeader::paint(g);
    // Same icon box as the other sidebar headers: 40 design pixels square, 5 from the left, of a 196 width.
    const float s = (float)getWidth() / 196.0f;
    // A null or invalid image skips the icon but still lets the badge be drawn.
    if (const auto& icon = isSelected() ? onIcon : offIcon; icon != nullptr && icon->isValid())
    {
        const int side = juce::roundToInt(40.0f * s);
        // At width 392 and height 100, s is 2, so the box is 80 square at x 10, y 10.
        icon->draw(g, juce::Rectangle<int>(juce::roundToInt(5.0f * s), (getHeight() - side) / 2, side, side).toFloat());
    }
    if (badge.isEmpty())
        return;
    const auto& laf = BrevantLookAndFeel::getInstance();
    g.setColour(updateState == online::PluginVersionChecker::updateAvailable ? laf.getAccentColour()
                                                                             : laf.getTextColour());
    g.setFont(makeFont(getInterItalicTypeface(), 0.35f * (float)getHeight()));
    // The y value is the first line's baseline: at height 100 it is 47 with a font 35 high,
    // leaving the lower half for the second line.
    g.drawMultiLineText(badge, juce::roundToInt(0.6f * (float)getWidth()), juce::roundToInt(0.47f * (float)getHeight()),
                        juce::roundToInt(0.37f * (float)getWidth()), juce::Justification::right, 0.0f);
}

} // namespace Ferrox
