#pragma once

#include "views/devices/MultiModelPedal.h"

namespace Ferrox
{
class TapTempoDetector;
}

/** The tremolo pedal: status 110, BPM sync 188, rate 111 or tempo division 186 (one place, by the sync switch),
    depth 112, phase 187 and the assignables 189..191, in four models kept under "TremoloModel".

    The tap footswitch feeds one tap series shared by every tremolo pedal of the process (3 taps, at most 3000 ms
    apart); a completed series hands its rate to the processor (BrevantProcessorInterface::tapTremoloRate), which
    sets it in the two classic engines and the multimode engine at its next block, and sets parameter 111 to the
    playing engine's normalised rate as one host gesture. "PedalTremoloBlank.png". @messageThread */
class PedalTremoloComponent : public MultiModelPedal
{
public:
    enum Row
    {
        footswitch,
        led,
        bpmSyncSwitch,
        rate,
        depth,
        tempoDivision,
        phase,
        assignable1,
        assignable2,
        assignable3
    };
    enum CaptionIndex
    {
        titleCaption,
        rateCaption,
        depthCaption,
        phaseCaption,
        assignable1Caption,
        assignable2Caption,
        assignable3Caption,
        syncCaption,
        powerCaption,
        tapCaption
    };
    static constexpr int rateParameter = 111;

    PedalTremoloComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    ~PedalTremoloComponent() override;

    void refreshAll() override;
    void buttonClicked(juce::Button*) override;

    [[nodiscard]] FilmStripKickButton& getTapButton() noexcept { return tapButton; }

    /** The process-wide tap series of the tremolo pedals (3 taps, 3000 ms, 2..960 BPM), made on first use. */
    [[nodiscard]] static Ferrox::TapTempoDetector& tapTempo();

    [[nodiscard]] static DeviceControlTable makeControlTable();
    [[nodiscard]] static Design makeDesign();

protected:
    void layoutExtras(Ferrox::juce_ext::ComponentResizeHelper&) override;

private:
    FilmStripKickButton tapButton;
};
