#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/FilmStripKnob.h"
#include "editor/VectorSimpleTunerMeter.h"
#include "framework/AudioApplicationEditor.h"

class BrevantProcessorInterface;

/** The full tuner page ("TunerView"): needle meter, note name, mute switch, calibration field and sensitivity
    knob. Everything shown is re-read from the processor's tuner and the session metadata ("TunerMute",
    "TunerFrequency", "TunerSensitivity") at each refresh; the user's settings are written back as session
    metadata, which the processor applies to its tuner.

    The compact layout (while a browser takes the lower half of the device area) moves the controls up and
    draws only the middle half of the background. Base size 1089 x 637, not opaque. Message thread only: the
    tuner's read-outs are written whole by the audio thread. */
class TunerComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;

    explicit TunerComponent(BrevantProcessorInterface& processor);
    ~TunerComponent() override;

    void setCompactLayout(bool compact);
    [[nodiscard]] bool isCompactLayout() const noexcept { return compact; }

    /** The background's source rectangle for an image of that size in the current layout. */
    [[nodiscard]] juce::Rectangle<int> sourceArea(int imageWidth, int imageHeight) const noexcept;

    /** The note name of a pitch class 0..11 (0 = "A"); empty outside. */
    [[nodiscard]] static juce::String noteName(int pitchClass);

    void refreshAll() override;
    void onResized() override;
    void paint(juce::Graphics&) override;

    [[nodiscard]] VectorSimpleTunerMeter& getMeter() noexcept { return meter; }
    [[nodiscard]] AutoResizableLabel& getNoteLabel() noexcept { return noteLabel; }
    [[nodiscard]] juce::TextEditor& getFrequencyField() noexcept { return frequencyField; }
    [[nodiscard]] juce::DrawableButton& getMuteButton() noexcept { return buttonMute; }
    [[nodiscard]] FilmStripKnob& getSensitivityKnob() noexcept { return sensitivityKnob; }

    /** What return in the frequency field does: an integer text is clamped to the calibration range, stored and
        the field gives up focus; the field then shows the tuner's calibration frequency again. */
    void commitFrequency();
    /** What escape in the frequency field does. */
    void cancelFrequencyEdit();

protected:
    /** Whether the frequency field or one of its children has keyboard focus (the refresh leaves it alone then). */
    [[nodiscard]] virtual bool isFrequencyFieldFocused() const { return frequencyField.hasKeyboardFocus(true); }

private:
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    [[nodiscard]] juce::String calibrationText() const;
    [[nodiscard]] juce::Font frequencyFont() const;

    BrevantProcessorInterface& processor;
    VectorSimpleTunerMeter meter;
    AutoResizableLabel noteLabel;
    juce::TextEditor frequencyField;
    juce::DrawableButton buttonMute;
    FilmStripKnob sensitivityKnob;
    juce::Image background;
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TunerComponent)
};
