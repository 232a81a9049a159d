#pragma once

#include "views/devices/DeviceView.h"

/** The reverb pedal: status 86, position switch 95, wet/dry/pre-delay/time and modulation/filter rows
    (87..94), and a two-position algorithm knob that is no host parameter: it writes the program metadata
    "ReverbAlgorithm" ("LongPlate" below the middle, "Hall" from it) undoably, and follows it on refresh
    without writing. "PedalReverb.png". @messageThread */
class PedalReverbComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        positionSwitch,
        algorithm,
        wet,
        dry,
        preDelay,
        time,
        modDepth,
        modRate,
        highPass,
        lowPass
    };

    PedalReverbComponent(BrevantProcessorInterface& processor, const juce::String& componentName);

    void refreshAll() override;
    void sliderValueChanged(juce::Slider*) override;

    [[nodiscard]] static DeviceControlTable makeControlTable();
};
