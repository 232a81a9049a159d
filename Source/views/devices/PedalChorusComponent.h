#pragma once

#include "views/devices/MultiModelPedal.h"

/** The chorus pedal: status 96, rate 97, depth 98, level 99 and the assignables 180..182 in four models kept
    under "ChorusModel"; Juno turns assignable 1 into a two-position type switch. "PedalChorusBlank.png". */
class PedalChorusComponent : public MultiModelPedal
{
public:
    enum Row
    {
        footswitch,
        led,
        rate,
        depth,
        level,
        assignable1,
        assignable2,
        assignable3
    };
    enum CaptionIndex
    {
        titleCaption,
        rateCaption,
        depthCaption,
        levelCaption,
        assignable1Caption,
        assignable2Caption,
        assignable3Caption
    };

    PedalChorusComponent(BrevantProcessorInterface& processor, const juce::String& componentName);

    [[nodiscard]] static DeviceControlTable makeControlTable();
    [[nodiscard]] static Design makeDesign();
};
