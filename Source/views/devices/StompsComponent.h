#pragma once

#include "framework/AudioApplicationEditor.h"
#include "views/devices/PedalGraphicEqComponent.h"
#include "views/devices/PedalNeuralTracerComponent.h"
#include "views/devices/StompPedals.h"

class BrevantProcessorInterface;

/** Device view 0: the rack of the fifteen stomp pedals on a 1089 x 1236 base (four rows of 309). Each pedal keeps
    its own base size x f (f = width / 1089) and is centred on its place; the refresh is passed on to every
    showing pedal. Paints itself opaque black. @messageThread */
class StompsComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 1236;
    static constexpr int numPedals = 15;

    StompsComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    ~StompsComponent() override;

    void paint(juce::Graphics&) override;
    void refreshAll() override;
    void onResized() override;

    /** The pedals in member order: compressor, tracers 1..3, overdrives 1..6, fuzz, graphic EQ, octaver,
        volume, wah. */
    [[nodiscard]] DeviceView& getPedal(int index) const { return *pedals[(size_t)index]; }
    /** The base centre of a pedal (member order). */
    [[nodiscard]] static juce::Point<int> pedalCentre(int index);

private:
    PedalCompressorComponent compressor;
    PedalNeuralTracerComponent tracer1, tracer2, tracer3;
    PedalOd1Component od1;
    PedalOd2Component od2;
    PedalOd3Component od3;
    PedalOd4Component od4;
    PedalOd5Component od5;
    PedalOd6Component od6;
    PedalFuzzComponent fuzz;
    PedalGraphicEqComponent graphicEq;
    PedalOctaverComponent octaver;
    PedalVolumeComponent volume;
    PedalWahComponent wah;
    std::array<DeviceView*, numPedals> pedals;
};
