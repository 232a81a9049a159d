#pragma once

#include "editor/AutoScalingMixin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

class GlobalSearchComponent;

/** The rounded panel under the quick search box that holds the filter bar and the results tree. Always on top;
    clicks go to its children only. @messageThread */
class MyPopUpComponent : public AutoScalingMixin<juce::Component>
{
public:
    MyPopUpComponent(GlobalSearchComponent* owner, juce::Colour background);

    void setBackgroundColour(juce::Colour colour) noexcept { backgroundColour = colour; }
    [[nodiscard]] juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

    void paint(juce::Graphics&) override;

private:
    GlobalSearchComponent* owner;
    juce::Colour backgroundColour;
};

} // namespace Ferrox
