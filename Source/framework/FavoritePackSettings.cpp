/*
 * Keeps the favourite pack names as a set that is read from and written to an array Variant, and
 * saves after an edit that changed it.
 */
#include "framework/FavoritePackSettings.h"

using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;

Result FavoritePackSettings::readFromVariant(const Variant& value)
{
    if (!value.isArray())
        return Result::failure(String("Unexpected Variant type"));

    // Filled apart and then assigned, so names from an earlier read do not linger.
    Ferrox::Set<String> read;
    for (const auto& element : value.getArrayReference())
        if (element.isString())
            read.add(element.getStringReference());
    packs = read;
    return Result::success();
}

Result FavoritePackSettings::writeToVariant(Variant& value) const
{
    if (!value.isArray())
        return Result::failure(String("Unexpected Variant type"));

    for (const auto& name : packs)
        value.getArrayReference().add(Variant(name));
    return Result::success();
}

Result FavoritePackSettings::addFavoritePack(const String& name)
{
    // add() returning false means the name was already present, so nothing needs saving.
    if (name.isNull() || !packs.add(name))
        return Result::success();
    return save();
}

Result FavoritePackSettings::removeFavoritePack(const String& name)
{
    if (!packs.removeFirstMatch(name))
        return Result::success();
    return save();
}
