#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The round close button of the popups and detail views: a disc with a cross.

    The disc uses the component colour juce::TextButton::buttonColourId and the cross
    juce::TextButton::textColourOffId; the disc is drawn at alpha 0.7 while the mouse is over the button.
    @messageThread */
class CloseButtonX : public juce::Button
{
public:
    /** Light disc (0xffe3e3e3) with a dark cross (0xff030303). With closeOnEscape, Escape clicks the button
        while it or its window has the keyboard focus. */
    CloseButtonX(const juce::String& componentName, bool closeOnEscape);

    /** true: dark disc with a light cross; false: the light disc of the constructor. */
    void setDarkBackground(bool dark);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    static constexpr juce::uint32 lightColour = 0xffe3e3e3;
    static constexpr juce::uint32 darkColour = 0xff030303;
};
