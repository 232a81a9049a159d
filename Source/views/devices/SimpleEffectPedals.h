#pragma once

#include "views/devices/DeviceView.h"

/** The flanger pedal: status 100, rate 101 (0.01..10 Hz on the log-like curve), depth 102, feedback 103 and
    level 105 in a 2 x 2 grid; "Flanger Delay" (104) has no control. "PedalFlanger.png". @messageThread */
class PedalFlangerComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        rate,
        depth,
        feedback,
        level
    };
    PedalFlangerComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    [[nodiscard]] static DeviceControlTable makeControlTable();
};

/** The phaser pedal: status 106, rate 107 (0.01..20 Hz, log-like), depth 108 in the top row and level 109 alone
    in the middle below. "PedalPhaser.png". @messageThread */
class PedalPhaserComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        rate,
        depth,
        level
    };
    PedalPhaserComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    [[nodiscard]] static DeviceControlTable makeControlTable();
};

/** The doubler pedal: status 156, balance 159, tightness 157, focus 160 and stability 161 in a 2 x 2 grid and the
    smaller spread knob (158, factor 0.19) between the rows, its label 28 above. "PedalDoubler.png". */
class PedalDoublerComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        balance,
        tightness,
        focus,
        stability,
        spread
    };
    PedalDoublerComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    [[nodiscard]] static DeviceControlTable makeControlTable();
};

/** The space-reverb pedal: status 133; wet, dry, pre-delay and time in the top row, modulation depth and rate,
    high- and low-pass in the bottom row, and the shimmer row between them with smaller knobs (factor 0.19,
    labels 28 above) around a two-position mode switch (144) that covers its range in 40 pixels of drag.
    "PedalRirodiviz.png". @messageThread */
class PedalRirodivizComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        wet,
        dry,
        preDelay,
        time,
        modDepth,
        modRate,
        highPass,
        lowPass,
        shimmerLevel,
        shimmerMode,
        shimmerDelay
    };
    PedalRirodivizComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    [[nodiscard]] static DeviceControlTable makeControlTable();
};
