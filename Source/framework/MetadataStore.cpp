/*
 * Keeps null keys away from the map on reads and writes, and copies the map out as an object.
 */
#include "framework/MetadataStore.h"

namespace Ferrox::juce_ext
{

const Variant& MetadataStore::get(const String& key) const
{
    const auto* entry = key.isNull() ? nullptr : values.findEntry(key);
    return entry != nullptr ? entry->value : Variant::null;
}

void MetadataStore::put(const String& key, const Variant& value)
{
    if (!key.isNull())
        values.put(key, value);
}

Variant MetadataStore::toObject() const
{
    // The map's keys are unique, so adding each as a new member cannot repeat a name.
    Variant object(Variant::Type::object);
    values.forEachEntry([&object](const auto& entry)
                        { object.getObjectReference().addNewValue(entry.key, entry.value); });
    return object;
}

} // namespace Ferrox::juce_ext
