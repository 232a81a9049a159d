#pragma once

#include "framework/MidiActionQueue.h"
#include "framework/MidiBinding.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace Ferrox
{
class MidiLearnHandler;
struct MidiBindingTable;
} // namespace Ferrox

namespace Ferrox::juce_ext
{

/** Maps a MIDI message to what its bindings do, on the audio thread: a plain binding moves its parameter at
    once, a special or tap binding becomes a MidiAction for the message thread. It also builds the learn, special
    and tap actions the queue carries, and turns a queued special action back into its binding there.

    Nothing here allocates, locks or waits except bindingOf(), which runs on the message thread.

    @code
    struct Moves final : MidiActionRouter::Target { ... };
    const MidiLearnHandler::ReadScope table(handler);
    MidiActionRouter::route(message, *table, moves);
    @endcode
*/
class MidiActionRouter
{
public:
    /** What the routed bindings reach. Every call comes from route(), on the audio thread. */
    class Target
    {
    public:
        virtual ~Target() = default;
        /** Move parameter `index` to `normalisedValue` (not yet limited to 0..1). @realtime */
        virtual void moveParameter(int index, float normalisedValue) noexcept = 0;
        /** A special binding (preset next, previous, user selected, tuner, tap tempo) fired. @realtime */
        virtual void specialBindingFired(const MidiBinding& binding) noexcept = 0;
        /** A tap binding fired. @realtime */
        virtual void tapBindingFired(const MidiBinding& binding) noexcept = 0;
        /** The parameter's current normalised value, or a negative number for an index it does not have. Read
            from the host parameter, never from a program, which another thread may replace. @realtime */
        [[nodiscard]] virtual float currentValue(int index) const noexcept = 0;
    };

    /** Routes a CC or program change through `table`'s effective bindings; anything else does nothing. A CC value
        v / 127 maps a plain binding to min + (max - min) v. A program change toggles a plain binding's
        parameter between the range's ends: to the lower end when its current value is at or above the upper one,
        to the upper end otherwise (nothing for a target the application does not have). @realtime */
    static void route(const juce::MidiMessage& message, const MidiBindingTable& table, Target& target) noexcept;

    /** The learn action of a CC (value scaled to 0..1, with its channel) or a program change; false for any
        other message. @realtime */
    [[nodiscard]] static bool makeLearnAction(const juce::MidiMessage& message, bool stopAfter,
                                              MidiAction& action) noexcept;

    /** The action a special binding queues, stamped `timeMs`. @realtime */
    [[nodiscard]] static MidiAction makeSpecialAction(const MidiBinding& binding, std::int64_t timeMs) noexcept;

    /** The action a tap binding queues, stamped `timeMs`. @realtime */
    [[nodiscard]] static MidiAction makeTapAction(const MidiBinding& binding, std::int64_t timeMs) noexcept;

    /** The binding a queued special action acts with: the handler's binding as it is now, or, when it was
        removed meanwhile (or there is no handler), one rebuilt from the action, without data. @messageThread */
    [[nodiscard]] static MidiBinding bindingOf(const MidiAction& action, const MidiLearnHandler* handler);
};

} // namespace Ferrox::juce_ext
