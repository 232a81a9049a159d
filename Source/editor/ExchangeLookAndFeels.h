#pragma once

#include "editor/DialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace Ferrox
{

/** The look-and-feel of the Discover page, the profile editor's bio box and the exchange text boxes: draws like
    the dialogs. One instance for the process, destroyed at exit. @messageThread */
class PelivoLookAndFeel : public PelivoLookAndFeelImpl
{
public:
    [[nodiscard]] static PelivoLookAndFeel& getInstance();
};

/** The alert look-and-feel of the profile editor, the earnings popups, the staff user search and the item lists
    (35-pixel buttons, Inter Bold 14): the process's PopupAlertsLookAndFeel. */
[[nodiscard]] juce::LookAndFeel_V4* getPopupAlertsLookAndFeel();

/** The dialog look-and-feel of the earnings popups' secondary buttons (filled with the panel colour), shared
    while anybody holds it. @messageThread */
[[nodiscard]] std::shared_ptr<DialogLookAndFeelBase> getSharedDialogLookAndFeel();

/** Translucent pill buttons and rounded text boxes of the profile views. Shared while anybody holds it.

    Button properties: "TextButtonFontProportion" (text height = button height × 0.6 × value, 1 when absent)
    and "FillTextBackgroundColour" (an inner pill in that colour, given as a colour text or number). */
class PelivoUserProfileLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PelivoUserProfileLookAndFeel();

    /** The living instance, or a new one once the last holder released the previous. @messageThread */
    [[nodiscard]] static std::shared_ptr<PelivoUserProfileLookAndFeel> getInstance();

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isMouseOverButton, bool isButtonDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** The colour of a button's "FillTextBackgroundColour" property, when it holds a usable one. */
    [[nodiscard]] static std::optional<juce::Colour> getFillTextBackgroundColour(const juce::Component& button);
};

} // namespace Ferrox
