#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A row of n icons acting as an integer slider 0..n (the browsers' rating column): icons up to the value are
    drawn active, the others inactive. Slot 0 (the leftmost 1/(n+2) of the width) holds no icon; the rightmost
    slot is margin. Colour ids 1010 and 1011 recolour the active and inactive icons; transparent means unset.
    @messageThread */
class IconStripSlider : public juce::Slider
{
public:
    enum ColourIds
    {
        activeIconColourId = 1010,
        inactiveIconColourId = 1011
    };

    /** Only the layout of the slider: the track spans slots 1..n. */
    class SliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;
    };

    /** Copies the drawables; a null inactive icon means the active one in the inactive colour. */
    IconStripSlider(const juce::Drawable& activeIcon, juce::Colour activeColour, int numIcons,
                    const juce::Drawable* inactiveIcon, juce::Colour inactiveColour,
                    const juce::String& componentName = {});
    ~IconStripSlider() override;

    [[nodiscard]] int getNumIcons() const noexcept { return numIcons; }

    void paint(juce::Graphics&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

private:
    /** Recolours a drawable from its current colour; on success the current colour follows. */
    static void recolour(juce::Drawable& drawable, juce::Colour& current, juce::Colour wanted);

    std::unique_ptr<juce::Drawable> activeIcon, inactiveIcon;
    juce::Colour activeColour, inactiveColour;
    juce::Colour activeCurrentColour, inactiveCurrentColour;
    int numIcons;
    SliderLookAndFeel sliderLookAndFeel;
};
