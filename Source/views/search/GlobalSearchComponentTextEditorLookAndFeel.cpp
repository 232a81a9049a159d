/*
 * Draws the parts of the quick search that differ from the inherited look: the text box background
 * and the open/close marks of the results tree. The mark is built as a unit-square shape by one
 * static helper, placed by a second, and filled with a colour the owner sets beforehand.
 */
#include "views/search/GlobalSearchComponentTextEditorLookAndFeel.h"

namespace Ferrox
{

juce::Path GlobalSearchComponentTextEditorLookAndFeel::getTriangle(bool isOpen)
{
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    else
        triangle.addTriangle(0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f);
    return triangle;
}

juce::Rectangle<float> GlobalSearchComponentTextEditorLookAndFeel::getTriangleArea(juce::Rectangle<float> area)
{
    // For example, a 20 by 24 area shrinks to 16 by 18 and gives a 16 by 16 square about the same
    // centre.
    auto reduced = area.reduced(area.getWidth() * 0.1f, area.getHeight() * 0.125f);
    const float side = juce::jmin(reduced.getWidth(), reduced.getHeight());
    return juce::Rectangle<float>(side, side).withCentre(reduced.getCentre());
}

void GlobalSearchComponentTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                                          juce::TextEditor& editor)
{
    const auto background = editor.findColour(juce::TextEditor::backgroundColourId);
    g.setColour(background);
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 0.45f * (float)height);
    const auto& properties = editor.getProperties();
    if (properties.contains("MenuIsOpen") && properties["MenuIsOpen"].toString() == "true")
    {
        // Squares off the lower half so that the box runs straight into the popup below it.
        // Subtracting the halved height keeps odd sizes covered: 31 gives 15 above and 16 here.
        g.fillRect(0, height / 2, width, height - height / 2);
        g.setColour(separatorColour);
        g.drawHorizontalLine((int)(0.9 * height), 0.05f * (float)width, 0.95f * (float)width);
    }
}

void GlobalSearchComponentTextEditorLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g,
                                                                          const juce::Rectangle<float>& area,
                                                                          juce::Colour, bool isOpen, bool isMouseOver)
{
    auto triangle = getTriangle(isOpen);
    const auto target = getTriangleArea(area);
    // The centred placement keeps proportions, so in a 16-pixel square the open mark is 16 by 8
    // and the closed one 8 by 16.
    triangle.applyTransform(
        juce::RectanglePlacement(juce::RectanglePlacement::centred).getTransformToFit(triangle.getBounds(), target));
    g.setColour(plusMinusBoxColour.withAlpha(isMouseOver ? 0.7f : 1.0f));
    g.fillPath(triangle);
}

} // namespace Ferrox
