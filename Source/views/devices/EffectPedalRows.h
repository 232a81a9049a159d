#pragma once

#include "views/devices/DeviceControlTable.h"

/** Row helpers shared by the effect pedals' tables. */
namespace EffectPedalRows
{
/** A point relative to cx. */
[[nodiscard]] inline DeviceTablePoint atCx(float dx, float y) noexcept { return { dx, y, true }; }

/** A "KnobPedalV3.png" knob whose value label sits `rise` units above it. */
[[nodiscard]] inline DeviceControlRow knob(const char* role, int parameter, DeviceValueLabelFormat label, float dx,
                                           float y, float scale = 0.35f, float rise = 40.0f)
{
    auto row = PedalRows::knob(role, parameter, label, atCx(dx, y), atCx(dx, y - rise));
    row.scale = scale;
    return row;
}

/** A two-position "KnobPedal2StepsV3.png" switch knob without a value label. */
[[nodiscard]] inline DeviceControlRow twoStepKnob(const char* role, int parameter, float dx, float y, float scale)
{
    auto row = PedalRows::knob(role, parameter, {}, atCx(dx, y), {});
    row.image = "KnobPedal2StepsV3.png";
    row.frames = 2;
    row.valueLabel.reset();
    row.scale = scale;
    return row;
}

/** A "ButtonMetalToggleHorizontal.png" switch (factor 0.35). */
[[nodiscard]] inline DeviceControlRow metalToggle(const char* role, int parameter, float dx, float y)
{
    auto row = PedalRows::footswitch(parameter);
    row.role = role;
    row.image = "ButtonMetalToggleHorizontal.png";
    row.scale = 0.35f;
    row.centre = atCx(dx, y);
    return row;
}

/** The footswitch and LED of a pedal, moved to (cx + footDx, 235) and (cx + ledDx, 235). */
[[nodiscard]] inline DeviceControlRow footswitchAt(int status, float dx)
{
    auto row = PedalRows::footswitch(status);
    row.centre = atCx(dx, 235.0f);
    return row;
}
[[nodiscard]] inline DeviceControlRow ledAt(int status, float dx)
{
    auto row = PedalRows::led(status);
    row.centre = atCx(dx, 235.0f);
    return row;
}

inline constexpr DeviceValueLabelFormat percent { 0.0f, 100.0f, 0, 0, "%" };
} // namespace EffectPedalRows
