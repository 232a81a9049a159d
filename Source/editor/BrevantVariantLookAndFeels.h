#pragma once

#include "core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of the look-and-feel variants that follow the theme: registers with BrevantLookAndFeel (constructing
    it first, dark, when needed), applies its colours at construction and again after every theme change.
    Everything a variant does not override is drawn by juce::LookAndFeel_V4 with its own dark-scheme colours.
    @messageThread */
class ThemeFollowingLookAndFeel : public juce::LookAndFeel_V4, public juce::ChangeListener
{
public:
    ~ThemeFollowingLookAndFeel() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

protected:
    ThemeFollowingLookAndFeel();
    /** Called by the concrete class's constructor and after each theme change. */
    virtual void applyColours() = 0;
};

/** Secondary text buttons: light text on a dark outlined face, two lines. */
class BrevantAltTextButtonLookAndFeel : public ThemeFollowingLookAndFeel,
                                        public Ferrox::Singleton<BrevantAltTextButtonLookAndFeel>
{
public:
    BrevantAltTextButtonLookAndFeel() { applyColours(); }
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;

protected:
    void applyColours() override;
};

/** The outlined style with one line of large text (0.75 x height). */
class BrevantAltLargeTextButtonLookAndFeel : public ThemeFollowingLookAndFeel,
                                             public Ferrox::Singleton<BrevantAltLargeTextButtonLookAndFeel>
{
public:
    BrevantAltLargeTextButtonLookAndFeel() { applyColours(); }
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;

protected:
    void applyColours() override;
};

/** The outlined style with bold text. */
class BrevantBoldAltTextButtonLookAndFeel : public ThemeFollowingLookAndFeel,
                                            public Ferrox::Singleton<BrevantBoldAltTextButtonLookAndFeel>
{
public:
    BrevantBoldAltTextButtonLookAndFeel() { applyColours(); }
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;

protected:
    void applyColours() override;
};

/** White pill buttons with bold black text; disabled parts fade to 0.5 (not 0.2). */
class BrevantBoldTextButtonLookAndFeel : public ThemeFollowingLookAndFeel,
                                         public Ferrox::Singleton<BrevantBoldTextButtonLookAndFeel>
{
public:
    BrevantBoldTextButtonLookAndFeel() { applyColours(); }
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;

protected:
    void applyColours() override;
};

/** Combo boxes with bold text, drawn like the product's combo box with the product's current combo and popup
    colours (highlighted popup text = popup text). Owned by the view that uses it, not shared. */
class BrevantBoldComboBoxLookAndFeel : public ThemeFollowingLookAndFeel,
                                       public Ferrox::Singleton<BrevantBoldComboBoxLookAndFeel>
{
public:
    BrevantBoldComboBoxLookAndFeel() { applyColours(); }
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

protected:
    void applyColours() override;
};

/** Small toggle buttons whose tick box is as high as the button. Sets no colours, does not follow the theme. */
class BrevantAltToggleButtonLookAndFeel : public juce::LookAndFeel_V4,
                                          public Ferrox::Singleton<BrevantAltToggleButtonLookAndFeel>
{
public:
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void changeToggleButtonWidthToFitText(juce::ToggleButton&) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool highlighted, bool down) override;

    /** The tick box of a button: (4, 0, height, height). */
    [[nodiscard]] static juce::Rectangle<float> tickBoxBounds(const juce::ToggleButton& button);
    /** The text area of a button: starts at height + 10. */
    [[nodiscard]] static juce::Rectangle<int> textBounds(const juce::ToggleButton& button);
};
