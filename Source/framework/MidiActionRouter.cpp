/*
 * Decides on the audio thread what the bindings of a MIDI message do, and packs what must wait for
 * the message thread into plain actions. route() walks the effective bindings and calls the target
 * for each; the make functions copy what a queue slot needs, and bindingOf() turns a queued
 * special action back into a binding. A MidiAction has no room for a binding's data, which is why
 * the handler is asked again there.
 */
#include "framework/MidiActionRouter.h"

#include "framework/MidiBindingTable.h"
#include "framework/MidiLearnHandler.h"

namespace Ferrox::juce_ext
{

void MidiActionRouter::route(const juce::MidiMessage& message, const MidiBindingTable& table, Target& target) noexcept
{
    if (message.isController())
    {
        const auto* bindings = table.getEffectiveBindings(MidiBinding::controlChange, message.getControllerNumber());

        if (bindings == nullptr)
            return;

        // With a range of 0.2 to 0.8, controller value 64 gives v = 0.504 and moves the parameter
        // to about 0.502.
        const auto v = juce::jlimit(0.0f, 1.0f, static_cast<float>(message.getControllerValue()) / 127.0f);

        for (const auto& binding : *bindings)
        {
            // Special is tested before tap, because a learned tap tempo binding is both and has to
            // fire as an action.
            if (binding.isSpecial())
                target.specialBindingFired(binding);
            else if (binding.tap)
                target.tapBindingFired(binding);
            else
                target.moveParameter(binding.target, binding.min + (binding.max - binding.min) * v);
        }
    }
    else if (message.isProgramChange())
    {
        const auto* bindings = table.getEffectiveBindings(MidiBinding::programChange, message.getProgramChangeNumber());

        if (bindings == nullptr)
            return;

        for (const auto& binding : *bindings)
        {
            if (binding.isSpecial())
                target.specialBindingFired(binding);
            else if (binding.tap)
                target.tapBindingFired(binding);
            else if (const auto current = target.currentValue(binding.target); current >= 0.0f)
            {
                // Sorting the ends makes a reversed range toggle the same way: with min 0.8 and
                // max 0.2, a current 0.8 goes to 0.2 and a current 0.5 goes to 0.8.
                const auto lo = juce::jmin(binding.min, binding.max);
                const auto hi = juce::jmax(binding.min, binding.max);
                target.moveParameter(binding.target, current >= hi ? lo : hi);
            }
        }
    }
}

bool MidiActionRouter::makeLearnAction(const juce::MidiMessage& message, bool stopAfter, MidiAction& action) noexcept
{
    // Clears whatever the caller's action held before, such as an old range or time.
    action = {};
    action.type = MidiAction::learn;
    action.stopAfter = stopAfter;

    if (message.isController())
        action.event = { MidiBinding::controlChange, message.getControllerNumber(),
                         static_cast<float>(message.getControllerValue()) / 127.0f, message.getChannel() };
    else if (message.isProgramChange())
        action.event = { MidiBinding::programChange, message.getProgramChangeNumber(), 0.0f, 0 };
    else
        return false;

    return true;
}

namespace
{
/** What every binding's action carries: its target, its range and the arrival time. */
MidiAction bindingAction(MidiAction::Type type, const MidiBinding& binding, std::int64_t timeMs) noexcept
{
    MidiAction action;
    action.type = type;
    action.target = binding.target;
    action.min = binding.min;
    action.max = binding.max;
    action.timeMs = timeMs;
    return action;
}
} // namespace

MidiAction MidiActionRouter::makeSpecialAction(const MidiBinding& binding, std::int64_t timeMs) noexcept
{
    auto action = bindingAction(MidiAction::special, binding, timeMs);
    action.isGlobal = binding.isGlobal;
    // Kind and number are what bindingOf() needs to find the same binding again.
    action.event = { binding.kind, binding.number, 0.0f, 0 };
    return action;
}

MidiAction MidiActionRouter::makeTapAction(const MidiBinding& binding, std::int64_t timeMs) noexcept
{
    return bindingAction(MidiAction::tap, binding, timeMs);
}

MidiBinding MidiActionRouter::bindingOf(const MidiAction& action, const MidiLearnHandler* handler)
{
    const MidiBinding* current =
        handler != nullptr
            ? handler->findBinding(action.isGlobal ? 1 : 0, action.event.kind, action.target, action.event.number)
            : nullptr;

    if (current != nullptr)
        return *current;

    MidiBinding binding;
    binding.isGlobal = action.isGlobal;
    binding.target = action.target;
    binding.kind = action.event.kind;
    binding.number = action.event.number;
    binding.min = action.min;
    binding.max = action.max;
    return binding;
}

} // namespace Ferrox::juce_ext
