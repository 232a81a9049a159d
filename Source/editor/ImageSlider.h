#pragma once

#include "editor/SliderMidiAware.h"

/** A MIDI-learnable fader drawn as a thumb image travelling along a track of the given length.

    Vertical for every style but LinearHorizontal. Mouse as SliderMidiAware, except that any press holding at
    least the right button and Ctrl opens the value label. An invalid thumb draws nothing. @messageThread */
class ImageSlider : public juce::Slider, public MidiConfigurableControl
{
public:
    ImageSlider(const juce::Image& thumb, int trackLength, juce::Slider::SliderStyle style,
                const juce::String& componentName);

    void setValueLabel(KnobListeningValueLabel* label);
    void setValueLabelAndMapper(KnobListeningValueLabel* label,
                                std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper);
    [[nodiscard]] KnobListeningValueLabel* getValueLabel() const noexcept { return valueLabel.getComponent(); }

    /** Where the thumb is drawn for the current value (empty for an invalid image). */
    [[nodiscard]] juce::Rectangle<int> getThumbBounds() const;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    [[nodiscard]] bool isHorizontal() const noexcept { return getSliderStyle() == juce::Slider::LinearHorizontal; }

    int trackLength;
    juce::Image thumb;
    // Either of a control and its label may be destroyed first.
    juce::Component::SafePointer<KnobListeningValueLabel> valueLabel;
};
