#pragma once

#include "editor/ImageSlider.h"
#include "views/devices/DeviceView.h"

#include <array>
#include <memory>

/** The six-band graphic EQ stomp: status 116 and six vertical faders ("FaderBoost.png" thumbs, track 250,
    factor 0.4) for the bands 117..122, reading -18.0..18.0 dB, their labels on one row 87 above.
    "PedalGraphicEQ.png". @messageThread */
class PedalGraphicEqComponent : public DeviceView
{
public:
    static constexpr int numBands = 6;
    static constexpr int firstBandParameter = 117;
    /** Fader x offsets from the centre line: the inner four are not symmetric. */
    static constexpr std::array<int, numBands> faderOffsets { -53, -33, -13, 12, 32, 53 };

    PedalGraphicEqComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    ~PedalGraphicEqComponent() override;

    void refreshAll() override;
    void onResized() override;

    [[nodiscard]] ImageSlider& getFader(int band) { return *faders[(size_t)band]; }
    [[nodiscard]] KnobListeningValueLabel& getFaderLabel(int band) { return *labels[(size_t)band]; }

private:
    std::array<std::unique_ptr<ImageSlider>, numBands> faders;
    std::array<std::unique_ptr<KnobListeningValueLabel>, numBands> labels;
};
