#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A one-line text field with an optional icon on the left, an optional clear button on the right and a
    placeholder text drawn while it is empty and unfocused (the browsers' search boxes, the tracer's name field).

    Every size is a proportion of the editor's height (icon, clear button, font) or width (padding), applied on
    each resize. The colour ids below start transparent, which means "not set": the icon then keeps the colour
    given with it and the clear button its own.
    @messageThread */
class IconTextEditor : public juce::TextEditor, private juce::TextEditor::Listener
{
public:
    enum ColourIds
    {
        iconFocusedColourId = 1000, ///< icon colour while the editor has keyboard focus
        iconColourId = 1001,        ///< icon colour otherwise
        clearButtonColourId = 1002  ///< colour of the clear button's drawable
    };

    explicit IconTextEditor(const juce::String& componentName = {});
    ~IconTextEditor() override;

    /** Called after the editor gained keyboard focus, with the cause. */
    std::function<void(juce::Component::FocusChangeType)> onFocusGained;
    /** Called when the clear button is clicked, before the text is cleared. */
    std::function<void()> onClear;

    /** A copy of the drawable is drawn left of the text; colour is the colour used inside the drawable, which
        the colour ids replace. Null removes the icon. Takes effect at the next layout. */
    void setIcon(const juce::Drawable* icon, juce::Colour colour);

    /** Creates the "buttonClear" button on first use with a copy of the drawable (colour: the colour used inside
        it); null deletes the button. Lays the editor out again. */
    void setClearButton(const juce::Drawable* image, juce::Colour colour);

    /** The text editor's setText, then the clear button's visibility. */
    void setText(const juce::String& newText, bool sendTextChangeMessage = true);

    /** The caller's border; the icon and clear-button insets are added to its left and right sides. */
    void setBorder(juce::BorderSize<int> border);

    void setIconSizeProportion(float proportionOfHeight);
    void setClearButtonSizeProportion(float proportionOfHeight);
    void setFontHeightProportion(float proportionOfHeight);

    void setPlaceholderText(const juce::String& text);
    void setPlaceholderColour(juce::Colour colour);

    /** true (the default) shows the clear button whenever there is text; false only while focused. */
    void setClearButtonAlwaysVisible(bool alwaysVisible);

    // Geometry of the last layout, in local coordinates.
    [[nodiscard]] juce::Rectangle<float> getIconBounds() const noexcept { return iconBounds; }
    [[nodiscard]] int getLeftInset() const noexcept { return leftInset; }
    [[nodiscard]] int getRightInset() const noexcept { return rightInset; }
    [[nodiscard]] juce::DrawableButton* getClearButton() const noexcept { return clearButton.get(); }

    void resized() override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void enablementChanged() override;

protected:
    void focusGained(juce::Component::FocusChangeType cause) override;
    void focusLost(juce::Component::FocusChangeType cause) override;

private:
    void textEditorTextChanged(juce::TextEditor&) override;
    void updateClearButtonVisibility();
    void clearClicked();
    [[nodiscard]] bool isColourSet(int colourId) const;

    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { juce::Colours::transparentBlack };
    juce::Colour iconCurrentColour { juce::Colours::transparentBlack };
    juce::Rectangle<float> iconBounds;
    int leftInset = 0;
    int rightInset = 0;
    int userBorderLeft = 0;
    int userBorderRight = 0;
    float iconSizeProportion = 0.5f;
    float fontHeightProportion = 0.5f;
    float clearButtonSizeProportion = 0.5f;
    static constexpr float paddingProportion = 0.025f;
    std::unique_ptr<juce::DrawableButton> clearButton;
    juce::Colour clearButtonCurrentColour { juce::Colours::transparentBlack };
    bool clearButtonShownUnfocused = true;
    juce::String placeholderText;
    juce::Colour placeholderColour { juce::Colours::white };
    bool inLayout = false;
};
