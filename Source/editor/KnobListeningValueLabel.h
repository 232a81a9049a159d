#pragma once

#include "framework/GenericParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The floating value read-out of a knob or fader: shows the followed slider's normalised position as the
    mapper's text (with unit) while the control is handled, and lets the user type a value (without unit).

    Hidden except while its slider is dragged, after a wheel movement over it and while its editor is open. The
    sliders attach it (SliderMidiAware::setValueLabel); it keeps a plain pointer to the slider, both belonging to
    the same view. @messageThread */
class KnobListeningValueLabel : public juce::Label, public juce::Slider::Listener
{
public:
    explicit KnobListeningValueLabel(juce::Slider* slider = nullptr);
    ~KnobListeningValueLabel() override;

    /** When set, formats the normalised value in place of the mapper. */
    std::function<juce::String(float)> valueToText;
    /** When set, parses typed text (unchanged) into the slider's value in place of the mapper. */
    std::function<float(const juce::String&)> textToValue;

    /** Takes the mapper (null keeps the current one) and refreshes the text from the followed slider. */
    void setTextToValueMapper(std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper);

    /** Refreshes the text from the followed slider unless the editor is open. */
    void refreshText();

    /** Follows another slider (null: none); the sliders call it when they attach the label. */
    void followSlider(juce::Slider* slider);

    [[nodiscard]] juce::Slider* getFollowedSlider() const noexcept { return followed; }
    [[nodiscard]] const Ferrox::ParameterTextToValueMapper& getTextToValueMapper() const noexcept { return *mapper; }

    /** The slider's position over its range, limited to 0..1. */
    [[nodiscard]] static float normalisedPosition(const juce::Slider& slider);

    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

private:
    [[nodiscard]] juce::String textFor(float normalised, bool withUnit) const;
    void closeEditor();

    juce::Slider* followed = nullptr;
    std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper;
};
