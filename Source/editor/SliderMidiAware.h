#pragma once

#include "editor/KnobListeningValueLabel.h"
#include "editor/MidiConfigurableControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A MIDI-learnable slider over 0..1 (continuous) with an optional floating value label.

    Mouse: a right-button press, drag or release alone belongs to the configuration menu (shown on release);
    a press with exactly the right button and Ctrl opens the attached label for typing; a right-button double
    click does nothing; a wheel movement over the slider shows the label until the pointer leaves. Double click
    and Alt-click return to 0.5 unless a binding sets another value. @messageThread */
class SliderMidiAware : public juce::Slider, public MidiConfigurableControl
{
public:
    SliderMidiAware(juce::Slider::SliderStyle style, const juce::String& componentName);

    /** Attaches the label (null is ignored): it follows this slider and stops following any other one. */
    void setValueLabel(KnobListeningValueLabel* label);

    /** setValueLabel(), then the label takes the mapper, refreshes its text and drops its valueToText. */
    void setValueLabelAndMapper(KnobListeningValueLabel* label,
                                std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper);

    [[nodiscard]] KnobListeningValueLabel* getValueLabel() const noexcept { return valueLabel.getComponent(); }

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseExit(const juce::MouseEvent&) override;

protected:
    /** Shows the label and opens its editor; false without a label. */
    bool openValueEditor();

    // Either of a control and its label may be destroyed first.
    juce::Component::SafePointer<KnobListeningValueLabel> valueLabel;
};

/** Attaches a label and mapper to any slider (the shared body of the sliders' setValueLabelAndMapper). */
void attachValueLabel(juce::Slider& slider, juce::Component::SafePointer<KnobListeningValueLabel>& slot,
                      KnobListeningValueLabel* label, std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper,
                      bool withMapper);
