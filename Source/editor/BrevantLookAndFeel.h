#pragma once

#include "core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The seven sidebar icons; each has an off and an on image per theme. */
enum class SidebarIcon
{
    discover,
    favorites,
    account,
    tracer,
    presets,
    mixAssistant,
    update
};

/** The product's look-and-feel and the owner of the interface theme (dark or light).

    One process-wide instance, installed as the application's default look-and-feel. setThemeMode() installs
    the colour ids of the whole interface and posts a change message; the variant look-and-feels and the
    editor listen. Colour getters return process-wide constants and may be called from any thread; everything
    that changes state runs on the message thread.

    @code
    auto& laf = BrevantLookAndFeel::getInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(&laf);
    laf.setThemeMode(storedTheme, true);
    @endcode
*/
class BrevantLookAndFeel : public juce::LookAndFeel_V4,
                           public juce::ChangeBroadcaster,
                           public Ferrox::Singleton<BrevantLookAndFeel>
{
public:
    BrevantLookAndFeel();
    ~BrevantLookAndFeel() override;

    /** 0 selects the dark theme, any other value the light one. Installs the colour ids; with notify, posts
        one (coalesced) change message to the listeners. Repaints nothing. @messageThread */
    void setThemeMode(int mode, bool notify);
    [[nodiscard]] int getThemeMode() const noexcept { return themeMode.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isLightTheme() const noexcept { return getThemeMode() != 0; }

    // Theme colours: the dark value when forceDark is set, else the current theme's. @anyThread
    [[nodiscard]] const juce::Colour& getBackgroundColour(bool forceDark = false) const;
    [[nodiscard]] const juce::Colour& getAccentColour(bool forceDark = false) const;
    [[nodiscard]] const juce::Colour& getHighlightColour(bool forceDark = false) const;
    [[nodiscard]] const juce::Colour& getSecondaryColour(bool forceDark = false) const;
    [[nodiscard]] const juce::Colour& getPanelColour(bool forceDark = false) const;
    [[nodiscard]] const juce::Colour& getTextColour(bool forceDark = false) const;
    [[nodiscard]] const juce::Colour& getTransparentColour(bool forceDark = false) const;
    [[nodiscard]] static const juce::Colour& getBlackColour();
    [[nodiscard]] static const juce::Colour& getSliderThumbColour();

    /** Standard popup-menu item height before the editor's scale. */
    [[nodiscard]] static int getPopupMenuItemHeight() noexcept { return 22; }
    /** Alpha of icons shown as inactive. */
    [[nodiscard]] static float getInactiveIconAlpha() noexcept { return 0.2f; }

    // Theme images from the resource archive, by the current theme; null when the entry is missing.
    [[nodiscard]] juce::Image getAmpCabViewImage() const;
    [[nodiscard]] juce::Image getAmpCabViewNeuralTracerImage() const;
    [[nodiscard]] juce::Image getAmpCabViewNeuralTracer2Image() const;
    [[nodiscard]] juce::Image getButtonAmpCabViewSelectorImage() const;
    [[nodiscard]] juce::Image getBackgroundImage() const;
    [[nodiscard]] juce::Image getButtonEqViewSelectorImage() const;
    [[nodiscard]] juce::Image getKnobFooterImage() const;
    [[nodiscard]] juce::Image getButtonFxViewSelectorImage() const;
    [[nodiscard]] juce::Image getButtonMidiImage() const;
    [[nodiscard]] juce::Image getButtonStompsViewSelectorImage() const;
    [[nodiscard]] juce::Image getButtonThreeWayToggleImage() const;
    [[nodiscard]] juce::Image getKnobTransposeImage() const;
    [[nodiscard]] juce::Image getButtonTunerImage() const;
    [[nodiscard]] juce::Image getSidebarIconOffImage(SidebarIcon icon) const;
    [[nodiscard]] juce::Image getSidebarIconOnImage(SidebarIcon icon) const;

    /** The archive entry name of a theme image: stem + "DarkMode"/"LightMode" + suffix. */
    [[nodiscard]] juce::String themeFileName(const juce::String& stem, const juce::String& suffix) const;
    /** The word of a sidebar icon in its file names ("Discover", ..., "Update"). */
    [[nodiscard]] static juce::String sidebarIconWord(SidebarIcon icon);

    //==================================================================================================
    // Geometry shared by the drawing overrides and the variants (pure functions of the sizes).

    /** Corner radius of a pill button: the smaller of the whole-pixel half width and half height. */
    [[nodiscard]] static float pillCornerRadius(int width, int height) noexcept;
    /** The combo box chevron in a box of that size. */
    [[nodiscard]] static juce::Path comboChevron(int width, int height);
    /** Track width of a plain linear slider across crossSize pixels: min(6, 0.25 x crossSize). */
    [[nodiscard]] static float linearSliderTrackWidth(int crossSize) noexcept
    {
        return juce::jmin(6.0f, 0.25f * (float)crossSize);
    }
    /** Icon size of an alert box. */
    [[nodiscard]] static int alertIconSize(int boundsHeight, int textAreaHeight,
                                           bool extraComponentsOrManyButtons) noexcept;
    /** The rounded-rectangle path of a button whose left or right edge is connected (square corners there). */
    [[nodiscard]] static juce::Path connectedButtonPath(juce::Rectangle<float> bounds, float corner, bool connectedLeft,
                                                        bool connectedRight);
    /** font, made smaller when one word of text would not fit on a line of width pixels, so that the button text
        layout shows words whole ("TAP" on a small button) rather than cut. */
    [[nodiscard]] static juce::Font fitWordsWithin(const juce::Font& font, const juce::String& text, int width);
    /** The text layout of the product's text buttons: fitted text, words made smaller rather than cut, or nothing
        when the width is not positive. */
    static void drawButtonTextLayout(juce::Graphics& g, juce::TextButton& button, const juce::Font& font,
                                     int horizontalIndentBeforeLimit, int maximumLines);

    //==================================================================================================
    int getDefaultScrollbarWidth() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool highlighted, bool down) override;
    void drawImageButton(juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                         const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius(juce::Slider&) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;
    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

private:
    juce::Image themeImage(const juce::String& stem, const juce::String& suffix = ".png") const;

    // Written on the message thread only; atomic because the colour getters may be called from any thread.
    std::atomic<int> themeMode{0};
};

/** A white title-bar button of the product's windows (close, minimise, maximise). */
class BrevantLookAndFeelDocumentWindowButton : public juce::Button
{
public:
    BrevantLookAndFeelDocumentWindowButton(const juce::String& name, juce::Colour colour, juce::Path normalShape,
                                           juce::Path toggledShape);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Colour colour;
    juce::Path normalShape, toggledShape;
};

/** The unit shapes of the three title-bar buttons, shared with the dialog look-and-feel. Returns false for
    any other button type. */
bool makeDocumentWindowButtonShapes(int buttonType, juce::String& name, juce::Path& normal, juce::Path& toggled);
