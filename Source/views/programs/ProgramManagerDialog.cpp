/*
 * Builds a modal box from parts added one at a time and lays them out in a fixed column: title,
 * message, text fields, combo boxes, custom form, button row. The add methods grow the box through
 * updateSize, which must use the same spacing as resized. Buttons, results and keys are parallel
 * lists, so a click and a matching key press both end the modal state with the same number. A
 * timer shared by focusTextEditor and focusOfChildComponentChanged keeps asking for the focus
 * until tryFocus says to stop.
 */
#include "views/programs/ProgramManagerDialog.h"

#include "editor/BrevantLookAndFeel.h"

namespace
{
constexpr int boxWidth = 360;
constexpr int margin = 16;
constexpr int titleHeight = 28;
constexpr int messageHeight = 40;
constexpr int fieldHeight = 26;
constexpr int buttonHeight = 28;
// Focus requests are repeated every 20 ms for about a second.
constexpr int focusIntervalMs = 20;
// The first request is made at once and the other 49 from the timer, so 49 * 20 ms gives 980 ms.
constexpr int focusAttempts = 50;
} // namespace

ProgramManagerDialog::ProgramManagerDialog(const juce::String& title, const juce::String& text)
    : juce::Component(title)
    , message(text)
{
    setWantsKeyboardFocus(true);
    updateSize();
}

ProgramManagerDialog::~ProgramManagerDialog() = default;

void ProgramManagerDialog::addTextEditor(const juce::String& name, const juce::String& initialText)
{
    auto* editor = editors.add(new juce::TextEditor(name));
    editor->setText(initialText, false);
    // As in an alert's field: the suggested text is selected when the field takes the focus, so typing replaces it.
    editor->setSelectAllWhenFocused(true);
    // A focused text editor consumes return and escape itself, so both are handed to the box's key
    // table; without this they would not trigger a button while the user types.
    editor->onReturnKey = [this] { keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); };
    editor->onEscapeKey = [this] { keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); };
    addAndMakeVisible(editor);
    updateSize();
}

void ProgramManagerDialog::addComboBox(const juce::String& name, const juce::StringArray& items)
{
    auto* combo = combos.add(new juce::ComboBox(name));
    // Ids start at 1 because a JUCE combo box reserves 0 for "nothing selected"; the item at index
    // 0 therefore has id 1.
    combo->addItemList(items, 1);
    addAndMakeVisible(combo);
    updateSize();
}

void ProgramManagerDialog::addButton(const juce::String& text, int result, const juce::KeyPress& key)
{
    // The button, its result and its key must be appended together: keyPressed uses one index for
    // both lists.
    auto* button = buttons.add(new juce::TextButton(text));
    results.add(result);
    keys.add(key);
    button->onClick = [this, result] { exitModalState(result); };
    addAndMakeVisible(button);
    // The height already includes the button row, so a new button needs a new layout but no new
    // size.
    resized();
}

void ProgramManagerDialog::addCustomComponent(juce::Component& component)
{
    // The form's size is read when updateSize runs, so it must have its final size before it is
    // passed in.
    custom = &component;
    addAndMakeVisible(component);
    updateSize();
}

void ProgramManagerDialog::focusTextEditor(const juce::String& name)
{
    // An unknown name leaves the target null, which also ends a request still running for an
    // earlier field.
    focusTarget = getTextEditor(name);
    if (focusTarget == nullptr)
        return;
    focusAttemptsLeft = focusAttempts;
    if (!tryFocus())
        startTimer(focusIntervalMs);
}

// Returns true when there is no reason to ask again, which includes giving up: no target, a hidden
// box or no attempts left. The box must therefore be visible before focusTextEditor is called, or
// no timer starts.
bool ProgramManagerDialog::tryFocus()
{
    if (focusTarget == nullptr || !isVisible() || --focusAttemptsLeft < 0)
        return true;
    if (focusTarget->isShowing() && !focusTarget->hasKeyboardFocus(false))
        focusTarget->grabKeyboardFocus();
    return focusTarget->hasKeyboardFocus(false);
}

void ProgramManagerDialog::timerCallback()
{
    if (tryFocus())
        stopTimer();
}

juce::TextEditor* ProgramManagerDialog::getTextEditor(const juce::String& name) const
{
    for (auto* editor : editors)
        if (editor->getName() == name)
            return editor;
    return nullptr;
}

juce::String ProgramManagerDialog::getTextEditorContents(const juce::String& name) const
{
    auto* editor = getTextEditor(name);
    return editor != nullptr ? editor->getText() : juce::String();
}

juce::ComboBox* ProgramManagerDialog::getComboBoxComponent(const juce::String& name) const
{
    for (auto* combo : combos)
        if (combo->getName() == name)
            return combo;
    return nullptr;
}

juce::TextButton* ProgramManagerDialog::getButton(const juce::String& text) const
{
    for (auto* button : buttons)
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

bool ProgramManagerDialog::keyPressed(const juce::KeyPress& key)
{
    // The first button added wins when two share a key.
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
        {
            exitModalState(results[i]);
            return true;
        }
    // A key the box gets itself was typed while the focus was outside it (the box is modal, so the focused
    // component was blocked): it belongs to the field.
    if (focusTarget != nullptr && focusTarget->isShowing() && !focusTarget->hasKeyboardFocus(false))
    {
        focusTarget->grabKeyboardFocus();
        if (focusTarget->hasKeyboardFocus(false))
            return focusTarget->keyPressed(key);
    }
    return false;
}

void ProgramManagerDialog::focusOfChildComponentChanged(FocusChangeType)
{
    // Asked again from the timer rather than here, in the middle of the focus change.
    if (focusTarget != nullptr && isCurrentlyModal(false) && !hasKeyboardFocus(true) && !isTimerRunning())
    {
        // A full set of attempts is granted for each loss of focus; a timer already running is
        // left to finish its own.
        focusAttemptsLeft = focusAttempts;
        startTimer(focusIntervalMs);
    }
}

int ProgramManagerDialog::messageSpace() const noexcept
{
    return message.isEmpty() ? 0 : messageHeight;
}

void ProgramManagerDialog::updateSize()
{
    const int fields = editors.size() + combos.size();
    const int customHeight = custom != nullptr ? custom->getHeight() + 8 : 0;
    const int width = custom != nullptr ? juce::jmax(boxWidth, custom->getWidth() + 2 * margin) : boxWidth;
    // With a message and one field this is 16 + 28 + 40 + 34 + 0 + 28 + 32 = 178.
    setSize(width, margin + titleHeight + messageSpace() + fields * (fieldHeight + 8) + customHeight + buttonHeight +
                       2 * margin);
}

void ProgramManagerDialog::paint(juce::Graphics& g)
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    g.setColour(laf.getBackgroundColour(true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
    g.setColour(laf.getTextColour(true));
    g.setFont(juce::Font(juce::FontOptions(17.0f)).boldened());
    g.drawText(getName(), margin, margin, getWidth() - 2 * margin, titleHeight, juce::Justification::centredLeft, true);
    g.setFont(juce::Font(juce::FontOptions(14.0f)));
    g.drawFittedText(message, margin, margin + titleHeight, getWidth() - 2 * margin, messageHeight,
                     juce::Justification::topLeft, 3);
}

void ProgramManagerDialog::resized()
{
    int y = margin + titleHeight + messageSpace();
    for (auto* editor : editors)
    {
        editor->setBounds(margin, y, getWidth() - 2 * margin, fieldHeight);
        y += fieldHeight + 8;
    }
    for (auto* combo : combos)
    {
        combo->setBounds(margin, y, getWidth() - 2 * margin, fieldHeight);
        y += fieldHeight + 8;
    }
    if (custom != nullptr)
        custom->setTopLeftPosition(margin, y);
    const int n = buttons.size();
    const int buttonWidth = 90;
    // The row is right-aligned: in a box 360 wide, two buttons start at 156 and 254, and the
    // second ends at 344, one margin from the edge.
    int x = getWidth() - margin - n * buttonWidth - (n - 1) * 8;
    for (auto* button : buttons)
    {
        button->setBounds(x, getHeight() - margin - buttonHeight, buttonWidth, buttonHeight);
        x += buttonWidth + 8;
    }
}
