#pragma once

#include "editor/ExchangeLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

class MarivoMainComponent;

/** The green pill of the own profile page that invites an eligible user to sign up for creator earnings: an
    icon at the left end and a text after it. The page sets the click callback. The fill darkens by 0.25 under
    the mouse and by 0.4 while pressed. @messageThread */
class MonetizationButton : public juce::Button
{
public:
    MonetizationButton(MarivoMainComponent& mainComponent, const juce::String& text, const juce::String& tooltip,
                       juce::Image icon);
    ~MonetizationButton() override;

    void paintButton(juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    /** The label's font follows the main view's scale; it starts right after the icon (0.75 × height + 2). */
    void resized() override;

    /** The fill for a button state. */
    [[nodiscard]] juce::Colour getFillColour(bool isMouseOverButton, bool isButtonDown) const;
    /** Where the icon is drawn: a 0.75 × height square at (2, 0.125 × height). */
    [[nodiscard]] juce::Rectangle<float> getIconArea() const;

    MarivoMainComponent* mMainComponent;
    std::shared_ptr<PelivoUserProfileLookAndFeel> mLookAndFeel;
    juce::Label mLabel;
    juce::Image mIcon;
};

} // namespace Ferrox
