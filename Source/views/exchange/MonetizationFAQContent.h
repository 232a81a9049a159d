#pragma once

#include "editor/BarelyMLDisplay.h"

namespace Ferrox
{

/** The creator-earnings FAQ in a call-out bubble: sized to the laid-out text so nothing scrolls. */
class MonetizationFAQContent : public juce::Component
{
public:
    explicit MonetizationFAQContent(const juce::String& markdown);
    void resized() override;

    BarelyMLDisplay mDisplay;
};

} // namespace Ferrox
