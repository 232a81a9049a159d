#pragma once

#include "views/devices/MultiModelPedal.h"

/** The delay pedal: status 75, BPM sync 78, position 85, mix 80, time 76 or tempo division 77 (sharing one place,
    by the sync switch), feedback 79, the modulation and filter row (81..84) and the assignables 183..185, in four
    models kept under "DelayModel". Readouts show the time in ms or the division; the tap footswitch sets the time
    from the gap since the previous tap (up to 2000 ms). "PedalDelayBlank.png". @messageThread */
class PedalDelayComponent : public MultiModelPedal
{
public:
    enum Row
    {
        footswitch,
        led,
        syncSwitch,
        positionSwitch,
        mix,
        time,
        tempo,
        feedback,
        modDepth,
        modRate,
        highPass,
        lowPass,
        assignable1,
        assignable2,
        assignable3
    };
    enum CaptionIndex
    {
        titleCaption,
        mixCaption,
        timeCaption,
        feedbackCaption,
        modDepthCaption,
        modRateCaption,
        highPassCaption,
        lowPassCaption,
        assignable1Caption,
        assignable2Caption,
        assignable3Caption,
        syncCaption,
        positionCaption,
        powerCaption,
        tapCaption
    };

    PedalDelayComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    ~PedalDelayComponent() override;

    void refreshAll() override;
    void buttonClicked(juce::Button*) override;

    [[nodiscard]] FilmStripKickButton& getTapButton() noexcept { return tapButton; }
    [[nodiscard]] AutoResizableLabel& getTimeReadout() noexcept { return timeReadout; }
    [[nodiscard]] AutoResizableLabel& getDivisionReadout() noexcept { return divisionReadout; }

    /** The tempo-division index of a normalised value: integer part of v x 21, at most 20. */
    [[nodiscard]] static int divisionIndex(float normalised) noexcept;

    [[nodiscard]] static DeviceControlTable makeControlTable();
    [[nodiscard]] static Design makeDesign();

protected:
    void layoutExtras(Ferrox::juce_ext::ComponentResizeHelper&) override;

private:
    FilmStripKickButton tapButton;
    AutoResizableLabel timeReadout;
    AutoResizableLabel divisionReadout;
    std::int64_t lastTapTime = -1;
};
