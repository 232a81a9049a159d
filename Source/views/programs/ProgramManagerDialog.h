#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program manager's in-editor box: a title (the component name), a message, optional named text fields
    and combo boxes, and buttons that end its modal state with their result. It lives inside the editor
    (no window of its own) and runs asynchronously, so nothing waits on it. Return and escape trigger the
    buttons given those keys; a text field selects its text when it takes the focus. @messageThread */
class ProgramManagerDialog : public juce::Component, private juce::Timer
{
public:
    ProgramManagerDialog(const juce::String& title, const juce::String& message);
    ~ProgramManagerDialog() override;

    void addTextEditor(const juce::String& name, const juce::String& initialText);
    void addComboBox(const juce::String& name, const juce::StringArray& items);
    void addButton(const juce::String& text, int result, const juce::KeyPress& key);
    /** Shows a form of the caller's under the message, at its own size (the box widens to fit it). The box
        does not own it; a form deleted first leaves the box by itself. */
    void addCustomComponent(juce::Component& component);

    /** Gives the named field the keyboard focus. A window that is not focused yet (just
        after a popup menu or an alert closed) drops a focus request, so the request is repeated until the field
        has the focus, the box is hidden or about a second has passed. While the box is modal the field takes the
        focus back when it goes elsewhere (a window that regains the focus hands it to the component it had
        before), and typing that reaches the box goes into the field. */
    void focusTextEditor(const juce::String& name);

    [[nodiscard]] const juce::String& getMessage() const noexcept { return message; }
    [[nodiscard]] juce::TextEditor* getTextEditor(const juce::String& name) const;
    [[nodiscard]] juce::String getTextEditorContents(const juce::String& name) const;
    [[nodiscard]] juce::ComboBox* getComboBoxComponent(const juce::String& name) const;
    [[nodiscard]] juce::TextButton* getButton(const juce::String& text) const;
    [[nodiscard]] int getNumButtons() const noexcept { return buttons.size(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void updateSize();
    /** Room for the message under the title; none without a message. */
    [[nodiscard]] int messageSpace() const noexcept;
    bool tryFocus();
    void timerCallback() override;

    juce::String message;
    juce::OwnedArray<juce::TextEditor> editors;
    juce::OwnedArray<juce::ComboBox> combos;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Component::SafePointer<juce::Component> custom;
    juce::Array<int> results;
    juce::Array<juce::KeyPress> keys;
    juce::Component::SafePointer<juce::TextEditor> focusTarget;
    int focusAttemptsLeft = 0;
};
