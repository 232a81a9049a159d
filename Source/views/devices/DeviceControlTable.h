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
struct DeviceValueLabelSpec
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
    int parameter = -1;       ///< host parameter index
    std::optional<DeviceValueLabelSpec> valueLabel;
    float scale = 0.0f; ///< the control's transform factor; 0: none
    DeviceTablePoint centre;
    DeviceTablePoint labelCentre;
    bool midiLearn = true; ///< learn target: the row's own parameter
};

using DeviceControlTable = std::vector<DeviceControlRow>;
