/*
 * Turns a juce::Slider into a clickable row of icons by supplying its track geometry, painting and
 * right-button handling. Dragging and snapping to whole steps stay with the base class, and
 * paint() reads the value back to choose the look of each icon. The layout and paint() work out
 * the slot width separately and must change together, or clicks land on the wrong icon. Painting
 * also recolours the stored drawables, so their present colours are tracked between paints.
 */
#include "editor/IconStripSlider.h"

juce::Slider::SliderLayout IconStripSlider::SliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    const int n = juce::jmax(1, (int)slider.getMaximum());
    // The half-slot offset makes rounding to whole steps match the icon slots. With width 140 and
    // n = 5, w is 20 and the track runs from 10 to 110, so x from 40 up to 60 rounds to 2, exactly
    // the slot of icon 2.
    const int w = slider.getWidth() / (n + 2);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { w / 2, 0, n * w, slider.getHeight() };
    return layout;
}

IconStripSlider::IconStripSlider(const juce::Drawable& active, juce::Colour activeColourIn, int n,
                                 const juce::Drawable* inactive, juce::Colour inactiveColourIn,
                                 const juce::String& componentName)
    : juce::Slider(componentName)
    , activeIcon(active.createCopy())
    , inactiveIcon(inactive != nullptr ? inactive->createCopy() : nullptr)
    , activeColour(activeColourIn)
    , inactiveColour(inactiveColourIn)
    , activeCurrentColour(activeColourIn)
    , inactiveCurrentColour(inactive != nullptr ? inactiveColourIn : activeColourIn)
    , numIcons(n)
{
    setLookAndFeel(&sliderLookAndFeel);
    setSliderStyle(juce::Slider::LinearHorizontal);
    setTextBoxStyle(juce::Slider::NoTextBox, true, getTextBoxWidth(), getTextBoxHeight());
    setRange(0.0, (double)juce::jmax(0, n), 1.0);
    setDoubleClickReturnValue(true, 0.0, juce::ModifierKeys::altModifier);
    setColour(activeIconColourId, juce::Colours::transparentBlack);
    setColour(inactiveIconColourId, juce::Colours::transparentBlack);
}

IconStripSlider::~IconStripSlider()
{
    // Members are destroyed before the Slider base, which must not keep a pointer to
    // sliderLookAndFeel.
    setLookAndFeel(nullptr);
}

void IconStripSlider::recolour(juce::Drawable& drawable, juce::Colour& current, juce::Colour wanted)
{
    // replaceColour() looks for the exact old colour, so current moves on only when something was
    // replaced.
    if (wanted != current && drawable.replaceColour(current, wanted))
        current = wanted;
}

void IconStripSlider::paint(juce::Graphics& g)
{
    if (numIcons < 1 || activeIcon == nullptr)
        return;
    const int w = getWidth() / (numIcons + 2);
    const float side = 0.9f * (float)juce::jmin(getHeight(), w);
    const float top = ((float)getHeight() - side) / 2.0f;
    const auto activeId = findColour(activeIconColourId);
    const auto inactiveId = findColour(inactiveIconColourId);

    for (int i = 1; i <= numIcons; ++i)
    {
        const bool inactive = i > getValue();
        const bool useInactiveDrawable = inactive && inactiveIcon != nullptr;
        auto& drawable = useInactiveDrawable ? *inactiveIcon : *activeIcon;
        // Without an inactive drawable both states share activeIcon and its tracked colour, which
        // may switch back and forth within one paint.
        auto& current = useInactiveDrawable ? inactiveCurrentColour : activeCurrentColour;
        juce::Colour wanted;
        if (inactive)
            wanted = !inactiveId.isTransparent() ? inactiveId : inactiveColour;
        else
            wanted = !activeId.isTransparent() ? activeId : activeColour;
        recolour(drawable, current, wanted);
        drawable.drawWithin(g, { (float)((i + 1) * w) - side, top, side, side }, juce::RectanglePlacement::centred,
                            1.0f);
    }
}

void IconStripSlider::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    juce::Slider::mouseUp(e);
}

void IconStripSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDoubleClick(e);
}
