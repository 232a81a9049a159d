/*
 * Draws a fixed 960 by 600 black window with a centred white name; on destruction it stops its
 * timer first and then tells the processor that the editor has closed.
 */
#include "processor/BrevantProfilerAudioProcessorEditor.h"

BrevantProfilerAudioProcessorEditor::BrevantProfilerAudioProcessorEditor(BrevantProfilerAudioProcessor& processor)
    : AudioApplicationEditor(processor, "Brevant")
    , owner(processor)
{
    setSize(960, 600);
}

BrevantProfilerAudioProcessorEditor::~BrevantProfilerAudioProcessorEditor()
{
    stopTimer();
    owner.editorClosed();
}

void BrevantProfilerAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.drawText("Brevant", getLocalBounds(), juce::Justification::centred);
}
