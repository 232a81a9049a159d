/*
 * Wraps one text display and takes over the size of its laid-out content.
 */
#include "views/exchange/MonetizationFAQContent.h"

#include "views/exchange/MonetizationMarkup.h"

namespace Ferrox
{

MonetizationFAQContent::MonetizationFAQContent(const juce::String& markdown)
{
    addAndMakeVisible(mDisplay);
    setUpEarningsDisplay(mDisplay, markdown);
    // The first size runs resized() and gives the display a width to lay out in, before its
    // content height is read.
    setSize(350, 540);
    if (auto* content = mDisplay.getViewport().getViewedComponent())
        setSize(content->getWidth(), content->getHeight());
}

void MonetizationFAQContent::resized()
{
    mDisplay.setBounds(getLocalBounds());
}

} // namespace Ferrox
