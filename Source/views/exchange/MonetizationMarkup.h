#pragma once

#include "editor/BarelyMLDisplay.h"

namespace Ferrox
{

/** The earnings texts' display style: Inter Regular 14, transparent background, margin 10, white default
    colour, and the Markdown text converted to the display's markup. */
void setUpEarningsDisplay(BarelyMLDisplay& display, const juce::String& markdown);

} // namespace Ferrox
