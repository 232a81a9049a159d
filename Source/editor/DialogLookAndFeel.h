#pragma once

#include "core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Static dialog palette (process-wide constants). @anyThread */
[[nodiscard]] const juce::Colour& getDialogPanelColour();
[[nodiscard]] const juce::Colour& getDialogHighlightColour();
[[nodiscard]] const juce::Colour& getDialogOutlineColour();
[[nodiscard]] const juce::Colour& getDialogTextColour();
/** Corner radius from which popup panels derive their rounded backgrounds. */
[[nodiscard]] float getPopupCornerRadius() noexcept;

/** The dark, flat look-and-feel of dialogs, alerts, progress windows and popups. Always dark: it does not
    follow the product theme.

    Per-component options, read only when stored as a double: "MouseOverColorBrightness" (how much brighter the
    dark button base is) and "TextButtonFontProportion" (button font height = height x value x 0.6).
    @messageThread */
class DialogLookAndFeelBase : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeelBase();

    /** Rest dark with white text, turn to the button colour under the mouse. Set before applying. */
    bool invertButtonColours = false;

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool isMouseOver,
                              bool isButtonDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& textToShow) override;

    /** The dark base colour of a button: the panel colour brightened by its "MouseOverColorBrightness". */
    [[nodiscard]] static juce::Colour buttonBaseColour(const juce::Component& button);
};

/** The process-wide dialog style; changes nothing. */
class DialogLookAndFeel : public DialogLookAndFeelBase
{
public:
    static DialogLookAndFeel& getInstance();
};

/** Look-and-feel of the online views: draws exactly like DialogLookAndFeelBase. */
class PelivoLookAndFeelImpl : public DialogLookAndFeelBase
{
public:
    PelivoLookAndFeelImpl() = default;
};

/** The process-wide style of alert and progress windows: 35-pixel buttons, Inter Bold 14 field labels. */
class PopupAlertsLookAndFeel : public PelivoLookAndFeelImpl, public Ferrox::Singleton<PopupAlertsLookAndFeel>
{
public:
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;
};

/** The PopupAlertsLookAndFeel instance. */
[[nodiscard]] PopupAlertsLookAndFeel& getPelivoLookAndFeel();

/** A title-bar button of the dialog style: white glyph, white fill under the mouse. */
class DialogLookAndFeelDocumentWindowButton : public juce::Button
{
public:
    DialogLookAndFeelDocumentWindowButton(const juce::String& name, juce::Colour glyphColour, juce::Colour hoverColour,
                                          juce::Path normalShape, juce::Path toggledShape);
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Colour glyphColour, hoverColour;
    juce::Path normalShape, toggledShape;
};
