/*
 * Describes four pedals by their control tables, which the constructors hand to DeviceView
 * together with a background picture. Table entries must stay in the order of the class's Row
 * enum, since a row is addressed by its index. The x of a knob counts from the pedal's centre
 * line, so -38 and 38 form a mirrored pair.
 */
#include "views/devices/SimpleEffectPedals.h"

#include "views/devices/EffectPedalRows.h"

using namespace EffectPedalRows;

DeviceControlTable PedalFlangerComponent::makeControlTable()
{
    // Footswitch and LED both take the status parameter, so the two rows have to be changed
    // together.
    return { PedalRows::footswitch(100),
             PedalRows::led(100),
             knob("rate", 101, { 0.01f, 10.0f, 1, 2, "Hz" }, -38, 59),
             knob("depth", 102, percent, 38, 59),
             knob("feedback", 103, percent, -38, 135),
             knob("level", 105, percent, 38, 135) };
}

PedalFlangerComponent::PedalFlangerComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalFlanger.png", {})
{
}

DeviceControlTable PedalPhaserComponent::makeControlTable()
{
    return { PedalRows::footswitch(106), PedalRows::led(106),
             knob("rate", 107, { 0.01f, 20.0f, 1, 2, "Hz" }, -38, 59), knob("depth", 108, percent, 38, 59),
             knob("level", 109, percent, 0, 135) };
}

PedalPhaserComponent::PedalPhaserComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalPhaser.png", {})
{
}

DeviceControlTable PedalDoublerComponent::makeControlTable()
{
    // Entries follow the Row enum, not the parameter numbers: balance (159) precedes tightness
    // (157), and spread (158) comes last.
    return { PedalRows::footswitch(156),
             PedalRows::led(156),
             knob("balance", 159, percent, -38, 59),
             knob("tightness", 157, percent, 38, 59),
             knob("focus", 160, percent, -38, 135),
             knob("stability", 161, percent, 38, 135),
             knob("spread", 158, percent, 0, 100, 0.19f, 28.0f) };
}

PedalDoublerComponent::PedalDoublerComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalDoubler.png", {})
{
}

DeviceControlTable PedalRirodivizComponent::makeControlTable()
{
    // Modulation depth (141) stands before rate (140) and the shimmer mode (144) before its delay
    // (143), as in the enum. The constructor's getKnob(shimmerMode) counts on the mode knob being
    // at index 11, so an entry inserted above it needs a matching enumerator.
    return { PedalRows::footswitch(133),
             PedalRows::led(133),
             knob("wet", 134, percent, -128, 46),
             knob("dry", 135, percent, -65, 46),
             knob("pre-delay", 136, { 0.0f, 200.0f, 0, 0, "ms" }, 65, 46),
             knob("time", 137, percent, 128, 46),
             knob("modulation depth", 141, percent, -128, 163),
             knob("modulation rate", 140, { 0.1f, 10.0f, 0, 1, "Hz" }, -65, 163),
             knob("high-pass", 138, { 20.0f, 1000.0f, 0, 0, "Hz" }, 65, 163),
             knob("low-pass", 139, { 1.0f, 22.05f, 0, 1, "KHz" }, 128, 163),
             knob("shimmer level", 142, percent, -65, 105, 0.19f, 28.0f),
             twoStepKnob("shimmer mode", 144, 0, 105, 0.19f),
             knob("shimmer delay", 143, percent, 65, 105, 0.19f, 28.0f) };
}

PedalRirodivizComponent::PedalRirodivizComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalRirodiviz.png", {})
{
    // Two positions: a short drag covers the switch's whole travel.
    getKnob(shimmerMode)->setMouseDragSensitivity(40);
}
