/*
 * Copies one integer between the entry and a Variant. Both directions require the Variant to hold
 * an integer already, and otherwise fail with nothing changed.
 */
#include "framework/GlobalIntegerSettings.h"

using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;

Result GlobalIntegerSettings::readFromVariant(const Variant& newValue)
{
    if (!newValue.isInt())
        return Result::failure(String("Unexpected Variant type"));
    value = newValue.getInt();
    return Result::success();
}

Result GlobalIntegerSettings::writeToVariant(Variant& target) const
{
    if (!target.isInt())
        return Result::failure(String("Unexpected Variant type"));
    target = value;
    return Result::success();
}
