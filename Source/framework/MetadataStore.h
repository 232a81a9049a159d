#pragma once

#include "core/LinkedHashMap.h"
#include "core/Variant.h"

#include <cstddef>
#include <functional>
#include <string_view>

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

private:
    /** Buckets by a hash of every byte of the key. The keys come from restored states, and the String hash
        code is easily steered: many keys of one hash code would make every look-up walk them all. */
    struct KeyHash
    {
        [[nodiscard]] int getBucketIndex(const String& key, int numBuckets) const noexcept
        {
            const std::string_view bytes(key.toUTF8(), static_cast<std::size_t>(key.getNumBytes(false)));
            return static_cast<int>(std::hash<std::string_view> {}(bytes) & static_cast<std::size_t>(numBuckets - 1));
        }
    };

    LinkedHashMap<String, Variant, KeyHash> values { 16, 0.75f };
};

} // namespace Ferrox::juce_ext
