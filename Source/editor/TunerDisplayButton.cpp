/*
 * Draws either the inherited film strip or a small tuner, chosen by miniTunerEnabled. A reading
 * travels from the processor's tuner through updateNoteDisplay() to showReading(), which sets the
 * label's text and colour and stores the position; paintButton() later turns that position into
 * the bar. The note itself is drawn by the child label.
 */
#include "editor/TunerDisplayButton.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "processor/BrevantProcessorInterface.h"

// The processor is kept by reference and must outlive the button.
TunerDisplayButton::TunerDisplayButton(BrevantProcessorInterface& processorIn, bool enabled)
    : FilmStripToggleButton(BrevantLookAndFeel::getInstance().getButtonTunerImage(), true, {})
    , processor(processorIn)
    , miniTunerEnabled(enabled)
{
    noteLabel.setJustificationType(juce::Justification::centred);
    noteLabel.setFontAndHeightProportion(makeFont(getAlarmClockTypeface(), 10.0f), 0.7f);
    // Lets clicks on the note through to the button underneath.
    noteLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(noteLabel);
    noteLabel.setVisible(miniTunerEnabled);
}

void TunerDisplayButton::setMiniTunerEnabled(bool enabled)
{
    miniTunerEnabled = enabled;
    noteLabel.setVisible(enabled);
    // resized() skips the label while the mini tuner is off, so its bounds may be out of date when
    // it is switched on.
    resized();
    repaint();
}

juce::String TunerDisplayButton::noteName(int noteIndex)
{
    // The scale starts at A, not C: index 3 is "C".
    static const char* const names[] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    return noteIndex >= 0 && noteIndex < 12 ? juce::String(names[noteIndex]) : juce::String("Error");
}

void TunerDisplayButton::updateNoteDisplay()
{
    if (!miniTunerEnabled)
        return;
    auto& tuner = processor.getGuitarTuner();
    Ferrox::GuitarTuner::Reading reading;
    tuner.getReading(reading);
    showReading(reading.pitchClass, tuner.getSmoothedPosition());
}

void TunerDisplayButton::showReading(int noteIndex, double position)
{
    tuningPosition = position;
    noteLabel.setText(noteName(noteIndex), juce::dontSendNotification);
    const auto& laf = BrevantLookAndFeel::getInstance();
    noteLabel.setColour(juce::Label::textColourId, isInTune(position) ? laf.getAccentColour() : laf.getTextColour());
    // The bar is painted by the button, not by the label, so the button needs a repaint of its
    // own.
    repaint();
}

void TunerDisplayButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (!miniTunerEnabled)
    {
        FilmStripToggleButton::paintButton(g, highlighted, down);
        return;
    }
    const auto& laf = BrevantLookAndFeel::getInstance();
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // The frame covers 74 % of each side, centred. For a button of 100 x 100, d is 74, c is 13 and
    // e is 3, so the frame runs from 13 to 87 and the bar lies at y 72.2, 7.4 high.
    const float d = 0.74f * w;
    const float fh = 0.74f * h;
    const float c = (w - d) * 0.5f;
    const float l = (h - fh) * 0.5f;
    const float e = 0.03f * w;
    const float barY = l + 0.8f * fh;
    const float barH = 0.1f * fh;

    // The limits match isInTune(), so bar and note change to the accent colour together; exactly
    // 0.46 or 0.54 is in tune. In the 100-pixel example the flat bar spans x 16 to 37.4, the
    // middle one 37.4 to 61.8 and the sharp one 61.8 to 83.3. The outer two are shortened by e to
    // stay off the frame.
    if (tuningPosition < 0.46)
    {
        g.setColour(BrevantLookAndFeel::getSliderThumbColour());
        g.fillRoundedRectangle(c + e, barY, 0.33f * d - e, barH, 4.0f);
    }
    else if (tuningPosition > 0.54)
    {
        g.setColour(BrevantLookAndFeel::getSliderThumbColour());
        g.fillRoundedRectangle(c + 0.66f * d, barY, 0.33f * d - e, barH, 4.0f);
    }
    else
    {
        g.setColour(laf.getAccentColour());
        g.fillRoundedRectangle(c + 0.33f * d, barY, 0.33f * d, barH, 4.0f);
    }
    g.setColour(laf.getTextColour());
    g.drawRoundedRectangle(c, l, d, fh, 10.0f, e);
}

void TunerDisplayButton::resized()
{
    FilmStripToggleButton::resized();
    if (!miniTunerEnabled)
        return;
    const auto w = getWidth();
    const auto h = getHeight();
    // The size comes first because setCentrePosition() works from the current size. A button of
    // 100 x 40 gives a label of 74 x 29, as fractions are cut off.
    noteLabel.setSize((int)(0.74f * (float)w), (int)(0.74f * (float)h));
    noteLabel.setCentrePosition((int)(0.5f * (float)w), (int)(0.5f * (float)h));
}
