#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A position in a device view's base coordinates. With fromCentre, x is an offset from cx = W0 x 0.5 (a float)
    and the sum is truncated toward zero; otherwise x is truncated. */
struct DeviceTablePoint
{
    float x = 0.0f;
    float y = 0.0f;
    bool fromCentre = false;

    [[nodiscard]] int resolveX(float cx) const noexcept { return (int)(fromCentre ? cx + x : x); }
    [[nodiscard]] int resolveY() const noexcept { return (int)y; }
};

/** The value-label mapper of a knob: start, end, curve kind (0 linear, 1 log-like), decimals, unit text. */
struct DeviceValueLabelFormat
{
    float start = 0.0f;
    float end = 1.0f;
    int curve = 0;
    int decimals = 1;
    const char* unit = "";
};

/** One row of a device view's control table. */
struct DeviceControlRow
{
    enum class Kind
    {
        knob,   ///< FilmStripKnob over 0..1, bound to `parameter`
        toggle, ///< FilmStripToggleButton bound to `parameter` (footswitches, switches)
        led     ///< FilmStripToggleButton showing `parameter`, disabled and never bound
    };

    const char* role = "";
    Kind kind = Kind::knob;
    const char* image = "";
    int frames = 111;         ///< knobs: frames of the strip
    bool reversed = false;    ///< knobs
    bool onFrameFirst = true; ///< toggles and LEDs
    int parameter = -1;       ///< host parameter index; -1: not bound, the view listens to the control
    std::optional<DeviceValueLabelFormat> valueLabel;
    float scale = 0.0f; ///< the control's transform factor; 0: none
    DeviceTablePoint centre;
    DeviceTablePoint labelCentre;
    bool midiLearn = true; ///< learn target: the row's own parameter
};

using DeviceControlTable = std::vector<DeviceControlRow>;

/** The rows every standard pedal shares and its knobs: the footswitch ("ButtonFootswitchV3.png", factor 0.175,
    at (cx, 235)) and the LED ("IndicatorGreenLed.png", factor 0.35, at (cx + 30, 235)) on the status parameter,
    and "KnobPedalV3.png" knobs (111 frames, factor 0.35). */
namespace PedalRows
{
[[nodiscard]] inline DeviceControlRow footswitch(int statusParameter)
{
    DeviceControlRow row;
    row.role = "footswitch";
    row.kind = DeviceControlRow::Kind::toggle;
    row.image = "ButtonFootswitchV3.png";
    row.parameter = statusParameter;
    row.scale = 0.175f;
    row.centre = { 0.0f, 235.0f, true };
    return row;
}

[[nodiscard]] inline DeviceControlRow led(int statusParameter)
{
    DeviceControlRow row;
    row.role = "LED";
    row.kind = DeviceControlRow::Kind::led;
    row.image = "IndicatorGreenLed.png";
    row.parameter = statusParameter;
    row.scale = 0.35f;
    row.centre = { 30.0f, 235.0f, true };
    row.midiLearn = false;
    return row;
}

[[nodiscard]] inline DeviceControlRow knob(const char* role, int parameter, DeviceValueLabelFormat label,
                                           DeviceTablePoint centre, DeviceTablePoint labelCentre)
{
    DeviceControlRow row;
    row.role = role;
    row.kind = DeviceControlRow::Kind::knob;
    row.image = "KnobPedalV3.png";
    row.frames = 111;
    row.parameter = parameter;
    row.valueLabel = label;
    row.scale = 0.35f;
    row.centre = centre;
    row.labelCentre = labelCentre;
    return row;
}
} // namespace PedalRows
