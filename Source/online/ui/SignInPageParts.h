#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox::signin
{

/** Size of both sign-in pages. */
constexpr int pageWidth = 480;
constexpr int pageHeight = 360;
/** Outline of a field whose input was refused. */
constexpr juce::uint32 refusedOutlineColour = 0xffff0000;
/** Delay before a sign-in job talks to the account section, so the spinner is seen. */
constexpr int jobStartDelayMs = 250;

/** A label of the pages: not editable, named, with its text, font and justification. */
void setUpLabel(juce::Label& label, const juce::String& name, const juce::String& text, float height, bool bold,
                juce::Justification justification);

/** A single-line field without scrollbars, with a visible caret, named and with a tooltip. */
void setUpField(juce::TextEditor& field, const juce::String& name, const juce::String& tooltip);

/** The fields' font: the look-and-feel's typeface for a 16-pixel font, at 16, indents 4 (left) and 7 (top). */
void applyFieldFont(juce::TextEditor& field, juce::LookAndFeel& lookAndFeel);

/** The fields' font resized to the link's height, in the look-and-feel's progress-bar colour, centred. */
void applyLinkStyle(juce::HyperlinkButton& link, juce::LookAndFeel& lookAndFeel);

/** Centres the 16 × 16 spinner 16 pixels inside the button's right edge. */
void placeSpinner(juce::Component& spinner, const juce::Component& button);

/** Gives the field the look-and-feel's outline colours again. */
void resetOutline(juce::TextEditor& field, juce::LookAndFeel& lookAndFeel);

/** Sets both outline colours of a field. */
void setOutline(juce::TextEditor& field, juce::Colour colour);

} // namespace Ferrox::signin
