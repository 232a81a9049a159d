#pragma once

#include "editor/SliderMidiAware.h"

/** A knob drawn as one frame of a vertical film strip of N equally tall frames (rotary vertical drag).

    Continuous (step count 0): frame = N x position. Discrete (S steps): the value picks one of S frames spread
    evenly over the strip, first and last included. A strip with fewer than one frame draws nothing.
    @messageThread */
class FilmStripKnob : public SliderMidiAware
{
public:
    FilmStripKnob(const juce::Image& strip, int numFrames, bool reversed, const juce::String& componentName);

    /** Replaces the strip, N and the direction and resizes the knob to one frame; the step count is kept. */
    void setFilmStrip(const juce::Image& strip, int numFrames, bool reversed);

    /** S = min(steps, N), 0 (continuous) below 1; repaints only when S changes. */
    void setNumSteps(int steps);

    [[nodiscard]] int getNumSteps() const noexcept { return numSteps; }
    [[nodiscard]] int getNumFrames() const noexcept { return numFrames; }
    [[nodiscard]] int getFrameWidth() const noexcept { return frameWidth; }
    [[nodiscard]] int getFrameHeight() const noexcept { return frameHeight; }

    /** The frame the current value shows, or -1 when the strip has no frame. */
    [[nodiscard]] int getCurrentFrame() const;

    /** The frame rule: value v over [minimum, maximum], N frames, S steps (0 continuous); -1 when N < 1. */
    [[nodiscard]] static int frameIndex(double value, double minimum, double maximum, int numFrames, int numSteps,
                                        bool reversed);

    void paint(juce::Graphics&) override;
    void resized() override {}

private:
    juce::Image strip;
    int numFrames = 0;
    int numSteps = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool reversed = false;
};

/** A film strip played as an animation by its owner's periodic tick: advance() steps one frame once at least
    duration / N milliseconds have passed since the last step, wrapping after the last frame. Disabled, so it
    never reacts to the mouse. */
class FilmStripAnimation : public FilmStripKnob
{
public:
    FilmStripAnimation(float durationMs, const juce::Image& strip, int numFrames, bool reversed,
                       const juce::String& componentName);

    /** advanceAt() with the wall clock. */
    void advance();

    /** One tick at the given wall-clock time in milliseconds. */
    void advanceAt(juce::int64 nowMs);

    /** Restarts the frame timing from the given time (the constructor uses now). */
    void setReferenceTime(juce::int64 nowMs) noexcept { referenceTimeMs = nowMs; }

    [[nodiscard]] float getFrameTimeMs() const noexcept { return frameTimeMs; }

private:
    float durationMs;
    juce::int64 referenceTimeMs;
    float frameTimeMs;
};

/** A film strip of N states; each release (not a drag) moves to the next state, wrapping, and stores the middle
    of that state's band. */
class FilmStripMultiStateButton : public FilmStripKnob
{
public:
    FilmStripMultiStateButton(const juce::Image& strip, int numStates, bool reversed,
                              const juce::String& componentName);

    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override {}
};
