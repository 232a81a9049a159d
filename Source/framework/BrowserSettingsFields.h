#pragma once

#include "core/Variant.h"

/** Typed reads of the members of the browsers' layout objects (table columns, filter lists). */
namespace BrowserSettingsFields
{

inline constexpr const char* notAnArrayMessage = "Supplied Variant object must be of type Array";
inline constexpr const char* notEmptyMessage = "Supplied Variant array must be empty";
inline constexpr const char* invalidFormatMessage = "Supplied Variant format is not valid";

/** An int member. A floating-point number is not an integer, even 150.0. False when missing or of another type. */
inline bool readInt(const Ferrox::Variant& object, const char* name, int& value)
{
    const auto& member = object.getObjectReference().getValue(Ferrox::String(name));
    if (!member.isInt())
        return false;
    value = member.getInt();
    return true;
}

inline bool readBool(const Ferrox::Variant& object, const char* name, bool& value)
{
    const auto& member = object.getObjectReference().getValue(Ferrox::String(name));
    if (!member.isBool())
        return false;
    value = member.getBool();
    return true;
}

inline bool readString(const Ferrox::Variant& object, const char* name, Ferrox::String& value)
{
    const auto& member = object.getObjectReference().getValue(Ferrox::String(name));
    if (!member.isString())
        return false;
    value = member.getStringReference();
    return true;
}

} // namespace BrowserSettingsFields
