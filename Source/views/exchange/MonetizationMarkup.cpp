/*
 * Applies the common style first and sets the text last, converted because the display takes its
 * own markup, not Markdown.
 */
#include "views/exchange/MonetizationMarkup.h"

#include "editor/BrevantFonts.h"

namespace Ferrox
{

void setUpEarningsDisplay(BarelyMLDisplay& display, const juce::String& markdown)
{
    display.setFont(makeFont(getInterRegularTypeface(), 14.0f));
    display.setBackgroundColour(juce::Colour(0x00000000));
    display.setMargin(10);
    display.setColours({ { "default", BarelyMLDisplay::parseColour("#FFF") } });
    display.setMarkupString(BarelyMLDisplay::convertMarkdownToMarkup(markdown));
}

} // namespace Ferrox
