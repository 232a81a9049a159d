#pragma once

#include "core/LinkedHashMap.h"
#include "core/SeededHash.h"
#include "core/Variant.h"

namespace Ferrox::juce_ext
{

/** One of the application's metadata stores (session or application): values by key, where a null key is
    never stored and reads as null. Validation and change hooks stay with the application. Not synchronised:
    the application writes it under its writer lock or on the message thread.

    Entries keep the order in which their keys first arrived (a new value keeps the key's place), so a state
    written from the store and read back into it is written again with the same bytes: the order of a hash
    map's buckets and chains would change with every restore. */
class MetadataStore
{
public:
    /** The value under `key`, or Variant::null. */
    [[nodiscard]] const Variant& get(const String& key) const;

    /** Stores `value` under `key` (nothing for a null key). */
    void put(const String& key, const Variant& value);

    [[nodiscard]] int size() const noexcept { return values.size(); }

    /** Every key and value as the members of a JSON object, in the store's order. */
    [[nodiscard]] Variant toObject() const;

    /** The most keys one bucket holds, which bounds the walk of a look-up. */
    [[nodiscard]] int getLongestChain() const { return values.getLongestChain(); }

private:
    /** Buckets by the process's keyed hash: the keys come from restored states, and a fixed hash (the String
        hash code, std::hash) is easily steered, so that many keys of one bucket would make every look-up walk
        them all. */
    LinkedHashMap<String, Variant, SeededStringHash> values { 16, 0.75f };
};

} // namespace Ferrox::juce_ext
