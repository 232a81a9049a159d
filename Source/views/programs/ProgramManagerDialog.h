#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program manager's in-editor box: a title (the component name), a message, optional named text fields
    and combo boxes, and buttons that end its modal state with their result. It lives inside the editor
    (no window of its own) and runs asynchronously, so nothing waits on it. Return and escape trigger the
    buttons given those keys. @messageThread */
class ProgramManagerDialog : public juce::Component
{
public:
    ProgramManagerDialog(const juce::String& title, const juce::String& message);
    ~ProgramManagerDialog() override;

    void addTextEditor(const juce::String& name, const juce::String& initialText);
    void addComboBox(const juce::String& name, const juce::StringArray& items);
    void addButton(const juce::String& text, int result, const juce::KeyPress& key);

    [[nodiscard]] const juce::String& getMessage() const noexcept { return message; }
    [[nodiscard]] juce::TextEditor* getTextEditor(const juce::String& name) const;
    [[nodiscard]] juce::String getTextEditorContents(const juce::String& name) const;
    [[nodiscard]] juce::ComboBox* getComboBoxComponent(const juce::String& name) const;
    [[nodiscard]] juce::TextButton* getButton(const juce::String& text) const;
    [[nodiscard]] int getNumButtons() const noexcept { return buttons.size(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void updateSize();

    juce::String message;
    juce::OwnedArray<juce::TextEditor> editors;
    juce::OwnedArray<juce::ComboBox> combos;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<int> results;
    juce::Array<juce::KeyPress> keys;
};
