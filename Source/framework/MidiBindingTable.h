#pragma once

#include "core/HashMap.h"
#include "core/Set.h"
#include "framework/MidiBinding.h"

namespace Ferrox
{

/** The four binding maps of a learn handler (program CC, program PC, global CC, global PC), each from a
    controller or program number to the set of bindings on it.

    The handler edits one table on the message thread and publishes immutable copies for the audio thread, so
    readers never see a half-edited map. */
struct MidiBindingTable
{
    using BindingSet = Set<MidiBinding>;
    using Map = HashMap<unsigned char, BindingSet>;

    [[nodiscard]] Map& getMap(bool global, int kind) noexcept;
    [[nodiscard]] const Map& getMap(bool global, int kind) const noexcept;

    /** The bindings that act on a message: the program set of that number when it is not empty, otherwise the
        global one; null when neither has a binding. Allocates nothing. @anyThread */
    [[nodiscard]] const BindingSet* getEffectiveBindings(int kind, int number) const noexcept;

    /** The non-empty set of a number in one map, or null. */
    [[nodiscard]] static const BindingSet* findSet(const Map& map, int number) noexcept;

    Map programCC { 16, 0.75f };
    Map programPC { 16, 0.75f };
    Map globalCC { 16, 0.75f };
    Map globalPC { 16, 0.75f };
};

} // namespace Ferrox
