/*
 * Picks one of four maps by scope and kind and looks numbers up in it, the program scope before
 * the global one.
 */
#include "framework/MidiBindingTable.h"

namespace Ferrox
{

MidiBindingTable::Map& MidiBindingTable::getMap(bool global, int kind) noexcept
{
    // Any kind other than programChange selects a CC map, so getEffectiveBindings() rejects
    // unknown kinds first.
    if (global)
        return kind == MidiBinding::programChange ? globalPC : globalCC;

    return kind == MidiBinding::programChange ? programPC : programCC;
}

const MidiBindingTable::Map& MidiBindingTable::getMap(bool global, int kind) const noexcept
{
    return const_cast<MidiBindingTable*>(this)->getMap(global, kind);
}

const MidiBindingTable::BindingSet* MidiBindingTable::findSet(const Map& map, int number) noexcept
{
    // Checked before the cast, which would otherwise wrap 256 to key 0 and find another number's
    // bindings.
    if (number < 0 || number > 127)
        return nullptr;

    if (auto* entry = map.findEntry(static_cast<unsigned char>(number)); entry != nullptr && !entry->value.isEmpty())
        return &entry->value;

    return nullptr;
}

const MidiBindingTable::BindingSet* MidiBindingTable::getEffectiveBindings(int kind, int number) const noexcept
{
    if (kind != MidiBinding::controlChange && kind != MidiBinding::programChange)
        return nullptr;

    if (auto* set = findSet(getMap(false, kind), number))
        return set;

    return findSet(getMap(true, kind), number);
}

} // namespace Ferrox
