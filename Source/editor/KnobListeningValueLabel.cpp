/*
 * Shows a slider's value as text while it is dragged and lets the user type a new one. Slider
 * callbacks flow into refreshText(), which turns the value into a 0 to 1 position and then into
 * text through valueToText or the mapper. Typed text goes the other way: Return reads it, closes
 * the editor and sets the slider inside a drag of its own, whose notifications update this label.
 * The slider may be deleted first, so followed is tested before use.
 */
#include "editor/KnobListeningValueLabel.h"

KnobListeningValueLabel::KnobListeningValueLabel(juce::Slider* slider)
    : juce::Label({}, {})
    , mapper(std::make_unique<Ferrox::ParameterTextToValueMapper>(0.0f, 1.0f, 0, 2, Ferrox::String("")))
{
    setJustificationType(juce::Justification::centred);
    auto& laf = getLookAndFeel();
    // Colours are copied once, so a later change of look and feel isn't picked up.
    setColour(juce::Label::backgroundColourId, laf.findColour(juce::Slider::textBoxBackgroundColourId));
    setColour(juce::Label::outlineColourId, laf.findColour(juce::Slider::textBoxOutlineColourId));
    setColour(juce::Label::textColourId, laf.findColour(juce::Slider::textBoxTextColourId));
    setSize(60, 20);
    setMinimumHorizontalScale(0.5f);
    // A single click opens the editor, a double click does not, and losing focus discards the
    // edit.
    setEditable(true, false, true);
    onEditorHide = [this] { setVisible(false); };
    followSlider(slider);
}

KnobListeningValueLabel::~KnobListeningValueLabel()
{
    if (followed != nullptr)
        followed->removeListener(this);
}

void KnobListeningValueLabel::followSlider(juce::Slider* slider)
{
    // Returning early avoids needless removal and re-registration for the same slider.
    if (slider == followed.getComponent())
        return;
    if (followed != nullptr)
        followed->removeListener(this);
    followed = slider;
    if (followed != nullptr)
        followed->addListener(this);
}

void KnobListeningValueLabel::setTextToValueMapper(std::unique_ptr<Ferrox::ParameterTextToValueMapper> newMapper)
{
    // Null keeps the present mapper, so textFor() can use it without a test.
    if (newMapper != nullptr)
        mapper = std::move(newMapper);
    if (followed != nullptr)
        setText(textFor(normalisedPosition(*followed), true), juce::dontSendNotification);
}

void KnobListeningValueLabel::refreshText()
{
    // Setting a label's text closes its open editor, which would throw away what is being typed.
    if (followed != nullptr && !isBeingEdited())
        setText(textFor(normalisedPosition(*followed), true), juce::dontSendNotification);
}

float KnobListeningValueLabel::normalisedPosition(const juce::Slider& slider)
{
    const auto minimum = (float)slider.getMinimum();
    const auto span = (float)slider.getMaximum() - minimum;
    // An empty range gives 0 instead of a division by zero. For a range of -12 to 12, the value 6
    // gives 18 / 24 = 0.75.
    if (!(span > 0.0f))
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, ((float)slider.getValue() - minimum) / span);
}

juce::String KnobListeningValueLabel::textFor(float normalised, bool withUnit) const
{
    // A custom function takes precedence over the mapper and isn't told about withUnit.
    if (valueToText)
        return valueToText(normalised);
    return (withUnit ? mapper->getTextWithUnit(normalised) : mapper->getText(normalised)).toJuceString();
}

void KnobListeningValueLabel::sliderValueChanged(juce::Slider*)
{
    refreshText();
}

void KnobListeningValueLabel::sliderDragStarted(juce::Slider*)
{
    setVisible(true);
    refreshText();
}

void KnobListeningValueLabel::sliderDragEnded(juce::Slider*)
{
    setVisible(false);
}

juce::TextEditor* KnobListeningValueLabel::createEditorComponent()
{
    // The editor is filled from the label's text, so the unit is taken off first.
    if (followed != nullptr)
        setText(textFor(normalisedPosition(*followed), false), juce::dontSendNotification);
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification(juce::Justification::centred);
    return editor;
}

namespace
{
/** Sets a slider's value as a drag would, so that whatever is bound to its drags (a host parameter's change
    gesture) sees one change inside one gesture. */
void setInOneDrag(juce::Slider& slider, double value)
{
    // The drag starts here and ends when this object goes out of scope. The synchronous
    // notification reaches listeners before that end; an asynchronous one could arrive after it.
    const juce::Slider::ScopedDragNotification drag(slider);
    slider.setValue(value, juce::sendNotificationSync);
}
} // namespace

void KnobListeningValueLabel::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // Copied first, because closing the editor destroys the object the reference points to.
    const auto typed = editor.getText();
    // Closed first: the drag below shows and hides this label, which would take the focus from an open editor.
    closeEditor();
    if (followed != nullptr && typed.isNotEmpty())
    {
        // textToValue() returns a value in the slider's own units, set as it is, while the mapper
        // yields a 0 to 1 position that is scaled below. The text is converted at once and only
        // the setting waits; the captured pointer turns null if the slider is deleted meanwhile.
        if (textToValue)
        {
            // The change arrives a message later, as an asynchronous notification would, inside its own drag.
            juce::MessageManager::callAsync(
                [slider = followed, value = textToValue(typed)]
                {
                    if (slider != nullptr)
                        setInOneDrag(*slider, value);
                });
        }
        else
        {
            float normalised = 0.0f;
            // A decimal comma is accepted: "3,5" is parsed as "3.5". Text that can't be parsed
            // leaves the slider unchanged.
            if (mapper->parseNormalisedValue(Ferrox::String(typed.replace(",", ".")), normalised))
            {
                const auto minimum = (float)followed->getMinimum();
                const auto maximum = (float)followed->getMaximum();
                // For a range of -12 to 12, a parsed 0.75 gives -12 + 24 × 0.75 = 6.
                setInOneDrag(*followed, minimum + (maximum - minimum) * normalised);
            }
        }
    }
}

void KnobListeningValueLabel::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    closeEditor();
}

void KnobListeningValueLabel::textEditorFocusLost(juce::TextEditor&)
{
    // As with Escape, the slider isn't touched.
    closeEditor();
}

void KnobListeningValueLabel::closeEditor()
{
    // The edit is discarded: the text comes back through the slider's notification.
    hideEditor(true);
    // Hides the label even when no editor was open, in which case onEditorHide isn't called.
    setVisible(false);
}
