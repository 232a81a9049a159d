/*
 * Configures the labels, fields, link and spinner that the sign-in pages own. The functions keep
 * no state: fonts and colours are taken from the look-and-feel at the call and stored in the
 * component, so they must be applied again after the look-and-feel changes.
 */
#include "online/ui/SignInPageParts.h"

namespace Ferrox::signin
{

namespace
{
juce::Font fieldFont(juce::LookAndFeel& lookAndFeel)
{
    // The typeface alone carries no height, so 16 is set again on the result; without a typeface
    // the plain request is used.
    const juce::Font request(juce::FontOptions(16.0f));
    if (auto typeface = lookAndFeel.getTypefaceForFont(request))
        return juce::Font(juce::FontOptions(typeface)).withHeight(16.0f);
    return request;
}
} // namespace

void setUpLabel(juce::Label& label, const juce::String& name, const juce::String& text, float height, bool bold,
                juce::Justification justification)
{
    label.setName(name);
    // Lets a parent find the label with findChildWithID under the same name.
    label.setComponentID(name);
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(juce::FontOptions(height, bold ? juce::Font::bold : juce::Font::plain)));
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
}

void setUpField(juce::TextEditor& field, const juce::String& name, const juce::String& tooltip)
{
    field.setName(name);
    field.setComponentID(name);
    field.setTooltip(tooltip);
    field.setMultiLine(false);
    field.setScrollbarsShown(false);
    field.setCaretVisible(true);
    field.setText({}, false);
}

void applyFieldFont(juce::TextEditor& field, juce::LookAndFeel& lookAndFeel)
{
    field.setIndents(4, 7);
    field.applyFontToAllText(fieldFont(lookAndFeel), true);
}

void applyLinkStyle(juce::HyperlinkButton& link, juce::LookAndFeel& lookAndFeel)
{
    link.setFont(fieldFont(lookAndFeel), true, juce::Justification::centred);
    link.setColour(juce::HyperlinkButton::textColourId, lookAndFeel.findColour(juce::ProgressBar::foregroundColourId));
}

void placeSpinner(juce::Component& spinner, const juce::Component& button)
{
    spinner.setSize(16, 16);
    // Both components must share a parent, as the button's coordinates are used directly. Halving
    // and doubling drops an odd pixel: x 100 and width 181 give a centre at 264.
    spinner.setCentrePosition(button.getX() + 2 * (button.getWidth() / 2) - 16, button.getY() + button.getHeight() / 2);
}

void resetOutline(juce::TextEditor& field, juce::LookAndFeel& lookAndFeel)
{
    // Asks the look-and-feel and not the field, which would return the colour set by setOutline.
    field.setColour(juce::TextEditor::outlineColourId, lookAndFeel.findColour(juce::TextEditor::outlineColourId));
    field.setColour(juce::TextEditor::focusedOutlineColourId,
                    lookAndFeel.findColour(juce::TextEditor::focusedOutlineColourId));
}

void setOutline(juce::TextEditor& field, juce::Colour colour)
{
    field.setColour(juce::TextEditor::outlineColourId, colour);
    field.setColour(juce::TextEditor::focusedOutlineColourId, colour);
}

} // namespace Ferrox::signin
