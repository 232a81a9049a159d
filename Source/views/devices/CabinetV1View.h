#pragma once

#include "editor/FilmStripKnob.h"
#include "editor/KnobListeningValueLabel.h"
#include "framework/AudioApplicationEditor.h"

#include <array>
#include <memory>

class BrevantProcessorInterface;

/** The single-cabinet view: the first cabinet's microphone on a front view of the speaker (X, Y: parameters 41,
    42) and on a side view (distance 43, X), its angle (44) and the resonance, high-pass and low-pass knobs (45 to
    47).

    Mouse: a left drag of the front pointer moves X and Y inside the pad's circle; a left drag of the side
    microphone moves the distance (down raises it) and X (only while X stays inside the circle); a right drag of
    either changes the angle (up raises it); a right click without drag on the pointer opens the pad's MIDI-learn
    menu; a double click resets X, Y, distance and angle. Every write is one change gesture. Base size 1089 x 637,
    not opaque. Message thread only. */
class CabinetV1View : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;
    static constexpr int xParameter = 41;
    static constexpr int yParameter = 42;
    static constexpr int distanceParameter = 43;
    static constexpr int angleParameter = 44;

    /** Knobs in parameter order: distance, angle, resonance, high-pass, low-pass. */
    enum Knob
    {
        distance,
        angle,
        resonance,
        hipass,
        lopass,
        numKnobs
    };

    explicit CabinetV1View(BrevantProcessorInterface& processor);
    ~CabinetV1View() override;

    void refreshAll() override;
    void onResized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

    [[nodiscard]] FilmStripKnob& getKnob(int knob) { return *knobs[(size_t)knob]; }
    [[nodiscard]] FilmStripKnob& getPointer() noexcept { return pointer; }
    [[nodiscard]] FilmStripKnob& getSideMicrophone() noexcept { return sideMicrophone; }
    [[nodiscard]] juce::ImageComponent& getSpeaker() noexcept { return speaker; }

    /** The pointer's centre in base pixels for a pad position (Y drawn at most at 0.62, inside the circle). */
    [[nodiscard]] static juce::Point<double> pointerCentre(double x, double y);

protected:
    /** Shows the pad's MIDI-learn menu asynchronously at the mouse. */
    virtual void showPadMenu();

private:
    void placeMicrophones();
    [[nodiscard]] float value(int index) const;

    BrevantProcessorInterface& processor;
    std::array<std::unique_ptr<FilmStripKnob>, numKnobs> knobs;
    std::array<std::unique_ptr<KnobListeningValueLabel>, numKnobs> labels;
    juce::ImageComponent speaker;
    FilmStripKnob sideMicrophone;
    FilmStripKnob pointer;

    bool sideDrag = false, padDrag = false, angleDrag = false, angleDragged = false;
    double startX = 0.0, startY = 0.0, startDistance = 0.0, startAngle = 0.0;
    double lastX = -1.0, lastY = -1.0, lastDistance = -1.0;
};
