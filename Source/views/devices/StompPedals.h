#pragma once

#include "editor/AutoResizableLabel.h"
#include "views/devices/DeviceView.h"

#include <array>

/** The compressor stomp: status 11, threshold 12, makeup 16, attack 14, release 15 and the smaller ratio knob 13
    (factor 0.19) between the rows. "PedalCompressor.png". @messageThread */
class PedalCompressorComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        threshold,
        makeupGain,
        attack,
        release,
        ratio
    };
    PedalCompressorComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    [[nodiscard]] static DeviceControlTable makeControlTable();
};

/** The six overdrive stomps, numbered as the host names them ("Overdrive 1".."Overdrive 6"); each binds its host
    indices, whose keys follow another numbering (view 1 binds the "Od2" keys, view 3 the "Od1" keys). Knobs read
    0.0..10.0; view 5's attack knob has six steps labelled 1..6. "PedalOD<n>.png". @messageThread */
class PedalOverdriveComponent : public DeviceView
{
public:
    /** The table of view 1..6. */
    [[nodiscard]] static DeviceControlTable makeControlTable(int view);

protected:
    PedalOverdriveComponent(BrevantProcessorInterface& processor, const juce::String& componentName, int view);
};

template <int View>
class PedalOdComponent : public PedalOverdriveComponent
{
public:
    PedalOdComponent(BrevantProcessorInterface& processor, const juce::String& componentName)
        : PedalOverdriveComponent(processor, componentName, View)
    {
    }
};

using PedalOd1Component = PedalOdComponent<1>;
using PedalOd2Component = PedalOdComponent<2>;
using PedalOd3Component = PedalOdComponent<3>;
using PedalOd4Component = PedalOdComponent<4>;
using PedalOd5Component = PedalOdComponent<5>;
using PedalOd6Component = PedalOdComponent<6>;

/** The fuzz stomp: status 192 (footswitch and LED 38 left of the usual place), five knobs 193..197 above and a
    column of three small footer knobs (198..200, factor 0.14) captioned "CLIP", "VOICE", "IMPEDANCE" in a fixed
    gold. "PedalFuzz.png". @messageThread */
class PedalFuzzComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        loudness,
        sustain,
        scoop,
        filter,
        crunch,
        clip,
        voice,
        impedance
    };
    PedalFuzzComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    void onResized() override;
    [[nodiscard]] AutoResizableLabel& getCaption(int index) { return captions[(size_t)index]; }
    [[nodiscard]] static DeviceControlTable makeControlTable();

private:
    std::array<AutoResizableLabel, 3> captions;
};

/** The octaver stomp: status 151, dry 154, wet 155, and the shift (152) twice: a continuous knob shown while the
    semitone mode (153) is below 0.5, a 13-position knob (-12..0) shown from 0.5. "PedalOctaver.png". */
class PedalOctaverComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        modeToggle,
        dry,
        wet,
        continuousShift,
        steppedShift
    };
    PedalOctaverComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    void refreshAll() override;
    /** The stepped label's text of a knob value: -12..0 over thirteen equal slices. */
    [[nodiscard]] static juce::String steppedText(float value);
    [[nodiscard]] static DeviceControlTable makeControlTable();
};

/** The rocker pedals (base scale 0.285): footswitch and red LED in a column 73 right of the centre line, the
    10-frame treadle in the middle; the wah adds its auto/bypass toggle. xh, yh are the integer halves of the
    base size. @messageThread */
class PedalRockerComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        treadle,
        autoBypass
    };
    static constexpr float baseScale = 0.285f;
    [[nodiscard]] static DeviceControlTable makeControlTable(bool wah);

protected:
    PedalRockerComponent(BrevantProcessorInterface& processor, const juce::String& componentName, bool wah);
};

class PedalVolumeComponent : public PedalRockerComponent
{
public:
    PedalVolumeComponent(BrevantProcessorInterface& processor, const juce::String& componentName)
        : PedalRockerComponent(processor, componentName, false)
    {
    }
};

class PedalWahComponent : public PedalRockerComponent
{
public:
    PedalWahComponent(BrevantProcessorInterface& processor, const juce::String& componentName)
        : PedalRockerComponent(processor, componentName, true)
    {
    }
};
