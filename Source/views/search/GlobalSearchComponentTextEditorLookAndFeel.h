#pragma once

#include "editor/DialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** The quick search's text box and results tree: a pill-shaped box (with a square lower half and a separator
    while the box's "MenuIsOpen" property reads "true") and triangular open/close marks. Both colours are
    transparent until the owner sets them. @messageThread */
class GlobalSearchComponentTextEditorLookAndFeel : public PelivoLookAndFeelImpl
{
public:
    void setPlusMinusBoxColour(juce::Colour colour) noexcept { plusMinusBoxColour = colour; }
    void setSeparatorColour(juce::Colour colour) noexcept { separatorColour = colour; }
    [[nodiscard]] juce::Colour getPlusMinusBoxColour() const noexcept { return plusMinusBoxColour; }
    [[nodiscard]] juce::Colour getSeparatorColour() const noexcept { return separatorColour; }

    /** The triangle's corners in the unit square: pointing down when open, right when closed. */
    [[nodiscard]] static juce::Path getTriangle(bool isOpen);
    /** Where the triangle goes in an area: 10 % off left and right, 12.5 % off top and bottom, then the centred
        square of the smaller side. */
    [[nodiscard]] static juce::Rectangle<float> getTriangleArea(juce::Rectangle<float> area);

    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;

private:
    juce::Colour plusMinusBoxColour = juce::Colours::transparentBlack;
    juce::Colour separatorColour = juce::Colours::transparentBlack;
};

} // namespace Ferrox
