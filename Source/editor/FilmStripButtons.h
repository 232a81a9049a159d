#pragma once

#include "editor/MidiConfigurableControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The two frames of a two-frame strip: sizes, validity and drawing one frame stretched over a component. */
struct TwoFrameStrip
{
    void set(const juce::Image& image);
    void draw(juce::Graphics& g, juce::Rectangle<int> area, int frameIndex) const;

    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;
};

/** A MIDI-learnable toggle drawn from a two-frame strip: the lower frame shows the on state, the upper one
    with onFrameFirst. An invalid image gives a 0 x 0 button that draws nothing. @messageThread */
class FilmStripToggleButton : public juce::ToggleButton, public MidiConfigurableControl
{
public:
    FilmStripToggleButton(const juce::Image& strip, bool onFrameFirst, const juce::String& componentName);

    /** Replaces the strip and the flag and resizes the button to one frame (theme changes). */
    void setFilmStrip(const juce::Image& strip, bool onFrameFirst);

    /** The frame the toggle state shows. */
    [[nodiscard]] int getCurrentFrame() const noexcept { return (getToggleState() ? 1 : 0) ^ (onFrameFirst ? 1 : 0); }
    [[nodiscard]] int getFrameWidth() const noexcept { return frames.frameWidth; }
    [[nodiscard]] int getFrameHeight() const noexcept { return frames.frameHeight; }

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    TwoFrameStrip frames;
    bool onFrameFirst = false;
};

/** A MIDI-learnable momentary button from a two-frame strip: the lower frame shows while it is held (the upper
    one with onFrameFirst). @messageThread */
class FilmStripKickButton : public juce::Button, public MidiConfigurableControl
{
public:
    FilmStripKickButton(const juce::Image& strip, bool onFrameFirst, const juce::String& componentName);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    TwoFrameStrip frames;
    bool onFrameFirst = false;
};

/** A MIDI-learnable drawable button. */
class DrawableButtonMidiAware : public juce::DrawableButton, public MidiConfigurableControl
{
public:
    DrawableButtonMidiAware(const juce::String& componentName, juce::DrawableButton::ButtonStyle style);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
};

/** A MIDI-learnable text button. */
class TextButtonMidiAware : public juce::TextButton, public MidiConfigurableControl
{
public:
    explicit TextButtonMidiAware(const juce::String& componentName);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
};
