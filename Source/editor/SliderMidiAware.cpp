/*
 * Sorts a slider's mouse events between the configuration menu, the value label's editor and the
 * normal juce::Slider handling. Each handler tests for its special case first and passes the rest
 * to the base class. The label is held by a safe pointer that turns null when the label is
 * deleted, so each use checks it first.
 */
#include "editor/SliderMidiAware.h"

// The flag withMapper tells "no mapper given" from "a null mapper given": without it the label
// keeps its present mapper and valueToText. A null label returns before slot is touched, so an
// earlier attachment stays.
void attachValueLabel(juce::Slider& slider, juce::Component::SafePointer<KnobListeningValueLabel>& slot,
                      KnobListeningValueLabel* label, std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper,
                      bool withMapper)
{
    if (label == nullptr)
        return;
    slot = label;
    label->followSlider(&slider);
    if (withMapper)
    {
        label->setTextToValueMapper(std::move(mapper));
        label->valueToText = nullptr;
    }
}

SliderMidiAware::SliderMidiAware(juce::Slider::SliderStyle style, const juce::String& componentName)
    : juce::Slider(componentName)
{
    setSliderStyle(style);
    // A press leaves the value alone; only the movement after it counts. At a sensitivity of 250,
    // dragging a rotary style by 25 pixels changes the value by 0.1.
    setSliderSnapsToMousePosition(false);
    setMouseDragSensitivity(250);
    setRange(0.0, 1.0, 0.0);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setDoubleClickReturnValue(true, 0.5, juce::ModifierKeys::altModifier);
    // JUCE's own slider menu stays off, because the right button opens showMenu() instead.
    setPopupMenuEnabled(false);
}

void SliderMidiAware::setValueLabel(KnobListeningValueLabel* label)
{
    attachValueLabel(*this, valueLabel, label, nullptr, false);
}

void SliderMidiAware::setValueLabelAndMapper(KnobListeningValueLabel* label,
                                             std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper)
{
    attachValueLabel(*this, valueLabel, label, std::move(mapper), true);
}

bool SliderMidiAware::openValueEditor()
{
    if (valueLabel == nullptr)
        return false;
    // The editor is a child of the label, so it could not be seen while the label is hidden.
    valueLabel->setVisible(true);
    valueLabel->showEditor();
    return true;
}

void SliderMidiAware::mouseDown(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        return;
    const auto rightCtrl =
        juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier);
    // The flags must match exactly: with Shift held as well, the press goes on to the base class.
    if (e.mods.getRawFlags() == rightCtrl.getRawFlags())
    {
        openValueEditor();
        return;
    }
    juce::Slider::mouseDown(e);
}

void SliderMidiAware::mouseDrag(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        return;
    juce::Slider::mouseDrag(e);
}

void SliderMidiAware::mouseUp(const juce::MouseEvent& e)
{
    // On release JUCE still reports the button that was let go, so the same test works here as on
    // the press.
    if (isMenuTrigger(e.mods))
    {
        showMenu();
        return;
    }
    juce::Slider::mouseUp(e);
}

void SliderMidiAware::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDoubleClick(e);
}

void SliderMidiAware::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove(e, wheel);
    // The label is shown only with the pointer inside, since leaving the slider is what hides it
    // again.
    if (isEnabled() && valueLabel != nullptr && !valueLabel->isVisible() && getLocalBounds().contains(e.getPosition()))
        valueLabel->setVisible(true);
}

void SliderMidiAware::mouseExit(const juce::MouseEvent& e)
{
    juce::Slider::mouseExit(e);
    // A label being edited stays visible, so moving the mouse away does not interrupt typing.
    if (valueLabel != nullptr && valueLabel->isVisible() && !valueLabel->isBeingEdited())
        valueLabel->setVisible(false);
}
