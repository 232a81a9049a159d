#pragma once

#include "core/HashMap.h"
#include "core/Variant.h"

namespace Ferrox::juce_ext
{

/** One of the application's metadata stores (session or application): values by key, where a null key is
    never stored and reads as null. Validation and change hooks stay with the application. Not synchronised:
    the application writes it under its writer lock or on the message thread. */
class MetadataStore
{
public:
    /** The value under `key`, or Variant::null. */
    [[nodiscard]] const Variant& get(const String& key) const;

    /** Stores `value` under `key` (nothing for a null key). */
    void put(const String& key, const Variant& value);

    [[nodiscard]] int size() const noexcept { return values.size(); }

    /** Every key and value as the members of a JSON object. */
    [[nodiscard]] Variant toObject() const;

private:
    HashMap<String, Variant> values { 16, 0.75f };
};

} // namespace Ferrox::juce_ext
