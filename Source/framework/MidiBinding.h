#pragma once

#include "core/FerroxString.h"
#include "core/Variant.h"

namespace Ferrox
{

/** A MIDI control change or program change bound to a target: a parameter of the application's program (its
    index) or one of the special application actions.

    Sets of bindings are unique by target, so equality compares the target only: one number can drive several
    targets, each at most once per number and scope.

    For an ordinary binding `min` and `max` are normalised values (a CC sends min + (max - min) * value; min above
    max reverses the direction). For a tap binding they are beat intervals in milliseconds. */
struct MidiBinding
{
    /** The message kind a binding listens to. */
    enum Kind
    {
        controlChange = 0,
        programChange = 1,
        noKind = 3
    };

    /** Targets that are application actions rather than parameter indices. */
    enum SpecialTarget
    {
        presetNext = 0x10000,
        presetPrevious = 0x10001,
        presetUserSelected = 0x10002,
        tunerShowHide = 0x10003,
        tapTempo = 0x10004
    };

    [[nodiscard]] static constexpr bool isSpecialTarget(int target) noexcept
    {
        return target >= presetNext && target <= tapTempo;
    }

    [[nodiscard]] bool isSpecial() const noexcept { return isSpecialTarget(target); }

    [[nodiscard]] bool operator==(const MidiBinding& other) const noexcept { return target == other.target; }

    bool isGlobal = false;
    int target = -1;
    int kind = noKind;
    int number = -1;
    float min = 0.0f;
    float max = 1.0f;
    Variant data;
    bool tap = false;
};

/** An incoming message as the application hands it to the learn handler: kind (0 CC, 1 PC), number, CC value
    divided by 127 (0 for PC) and channel (0 for PC). */
struct MidiLearnEvent
{
    int kind = MidiBinding::noKind;
    int number = -1;
    float value = 0.0f;
    int channel = 0;
};

/** What a MIDI-aware control asks to learn: scope (0 program, 1 global; other values are ignored), target, range,
    action data and tap flag. */
struct MidiLearnRequest
{
    int scope = 0;
    int target = -1;
    float min = 0.0f;
    float max = 1.0f;
    Variant data;
    bool tap = false;
};

/** Receives MIDI learn requests from the controls. */
class MidiLearnListener
{
public:
    virtual ~MidiLearnListener() = default;

    /** @messageThread */
    virtual void midiLearnRequested(const MidiLearnRequest&) {}
};

} // namespace Ferrox
