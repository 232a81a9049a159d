#pragma once

#include "framework/AudioApplicationEditor.h"
#include "processor/BrevantProfilerAudioProcessor.h"

/** The processor's editor until the product's editor shell takes its place: a plain window over the framework
    editor that remembers the device view it is asked to show and clears the processor's editor-open flag when it
    goes. Its refresh timer (started by the processor at 30 ms) only repaints. @messageThread */
class BrevantProfilerAudioProcessorEditor : public Ferrox::juce_ext::AudioApplicationEditor,
                                            public BrevantProfilerAudioProcessor::DeviceViewHost
{
public:
    explicit BrevantProfilerAudioProcessorEditor(BrevantProfilerAudioProcessor& processor);
    ~BrevantProfilerAudioProcessorEditor() override;

    void showDeviceView(int view) override { deviceView = view; }
    [[nodiscard]] int getCurrentDeviceView() const override { return deviceView; }

    void paint(juce::Graphics& g) override;
    void timerCallback() override {}

private:
    BrevantProfilerAudioProcessor& owner;
    int deviceView = 1;
};
