#pragma once

#include <array>
#include <span>

namespace Ferrox
{

/** One engine parameter of a model preset: its index and the normalised value for each of the four models,
    set in table order at construction. */
struct MultimodePresetRow
{
    int index;
    std::array<float, 4> values;
};

/** The engines' model presets of the three multimode switches (chorus, delay, tremolo). */
struct MultimodePresets
{
    static std::span<const MultimodePresetRow> chorus() noexcept;
    static std::span<const MultimodePresetRow> delay() noexcept;
    static std::span<const MultimodePresetRow> tremolo() noexcept;
};

} // namespace Ferrox
