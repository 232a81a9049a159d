#pragma once

#include "core/FerroxString.h"

#include <array>

namespace Ferrox
{

/**
    The tables that turn a trace's tone-stack model name into one of the NeuralTracePlayer's 24 tone-stack
    slots, and the knob bindings of each slot. Pure data, @anyThread.
*/
namespace NeuralTraceTonestackTable
{
/** Player parameters that drive tone stacks. */
enum PlayerKnob
{
    volumeKnob = 2,
    bassKnob = 3,
    middleKnob = 4,
    trebleKnob = 5
};

inline constexpr int numSlots = 24;
inline constexpr int numModels = 30;
/** The model index of an unknown name: the Baxandall stack. */
inline constexpr int defaultModelIndex = 8;

/** One player-knob -> stack-parameter pair; knob -1 ends a slot's list. */
struct Binding
{
    int playerKnob = -1;
    int stackParameter = -1;
};

/** What a model index selects. */
struct Selection
{
    int slot = 0;
    /** Component variant of the FMV (slot 0) or Baxandall (slot 2) stack; -1 for the other slots. */
    int componentVariant = -1;
    /** False when the stack has no volume control of its own: the player then applies its volume law. */
    bool hasVolume = true;
};

/** The model index of a name (exact, case-sensitive, first match); defaultModelIndex for any other name. */
[[nodiscard]] int modelIndexForName(const String& name) noexcept;
[[nodiscard]] int modelIndexForName(const char* utf8Name) noexcept;

/** True for 0 .. numModels - 1. */
[[nodiscard]] constexpr bool isValidModelIndex(int index) noexcept
{
    return index >= 0 && index < numModels;
}

/** The slot, variant and volume flag of a valid model index. */
[[nodiscard]] Selection selectionForModel(int modelIndex) noexcept;

/** The knob bindings of a slot (0..23), at most four, terminated by a Binding with knob -1. */
[[nodiscard]] const std::array<Binding, 5>& bindingsForSlot(int slot) noexcept;

/** True when the slot's stack takes the "Volume" knob itself. */
[[nodiscard]] bool slotHasVolume(int slot) noexcept;
} // namespace NeuralTraceTonestackTable

} // namespace Ferrox
