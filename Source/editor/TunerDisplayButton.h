#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/FilmStripButtons.h"

class BrevantProcessorInterface;

/** The footer's tuner switch, which can double as a miniature tuner: with the mini tuner on, it draws a frame
    with the detected note and a flat / in-tune / sharp bar in place of its film strip. @messageThread */
class TunerDisplayButton : public FilmStripToggleButton
{
public:
    TunerDisplayButton(BrevantProcessorInterface& processor, bool miniTunerEnabled);

    void setMiniTunerEnabled(bool enabled);
    [[nodiscard]] bool isMiniTunerEnabled() const noexcept { return miniTunerEnabled; }

    /** Reads the tuner (note and smoothed position) and updates the label; only while the mini tuner is on. */
    void updateNoteDisplay();

    /** Applies a reading: note index 0 ("A") .. 11 ("G#"), anything else "Error"; position 0..1. */
    void showReading(int noteIndex, double position);

    /** The note name of an index, "Error" outside 0..11. */
    [[nodiscard]] static juce::String noteName(int noteIndex);

    /** 0.46 <= position <= 0.54. */
    [[nodiscard]] static bool isInTune(double position) noexcept { return position >= 0.46 && position <= 0.54; }

    [[nodiscard]] const AutoResizableLabel& getNoteLabel() const noexcept { return noteLabel; }
    [[nodiscard]] double getTuningPosition() const noexcept { return tuningPosition; }

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void resized() override;

private:
    BrevantProcessorInterface& processor;
    AutoResizableLabel noteLabel;
    bool miniTunerEnabled;
    double tuningPosition = 0.5;
};
