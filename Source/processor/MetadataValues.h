#pragma once

#include "core/FerroxString.h"
#include "core/Variant.h"

/** Readings of program and session metadata values as the processor takes them. @anyThread */
namespace MetadataValues
{

/** The text of a value; the empty text for anything that is not text. */
[[nodiscard]] inline Ferrox::String textOf(const Ferrox::Variant& value)
{
    return value.isString() ? value.getString() : Ferrox::String("");
}

/** A number as float: an int converted, a double narrowed; 0 for anything else. */
[[nodiscard]] inline float numberOf(const Ferrox::Variant& value)
{
    return value.isInt() ? float(value.getInt()) : float(value.getDouble());
}

} // namespace MetadataValues
