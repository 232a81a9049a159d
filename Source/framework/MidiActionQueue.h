#pragma once

#include "framework/MidiBinding.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace Ferrox::juce_ext
{

/** What the audio thread hands the message thread after routing a MIDI message: a learn event, a special
    binding's action or a tap, with the binding's range and the arrival time. */
struct MidiAction
{
    enum Type
    {
        learn,
        special,
        tap
    } type = learn;
    MidiLearnEvent event;
    bool stopAfter = true;
    bool isGlobal = false;
    int target = -1;
    float min = 0.0f;
    float max = 1.0f;
    std::int64_t timeMs = 0;
};

/** The bounded single-producer, single-consumer queue of MIDI actions from the audio thread (push) to the
    message thread (pop). A full queue drops the action rather than wait. */
class MidiActionQueue
{
public:
    static constexpr int capacity = 256;

    /** Queues `action`; dropped when the consumer is `capacity` actions behind. @realtime */
    void push(const MidiAction& action) noexcept;

    /** Takes the oldest action; false when none is queued. @messageThread */
    [[nodiscard]] bool pop(MidiAction& action) noexcept;

private:
    juce::AbstractFifo fifo { capacity };
    std::array<MidiAction, capacity> actions;
};

} // namespace Ferrox::juce_ext
