#pragma once

#include "core/Variant.h"

#include <initializer_list>
#include <utility>

namespace Ferrox::testing
{
/** An object Variant with the given members, in order. */
inline Variant objectOf(std::initializer_list<std::pair<String, Variant>> members)
{
    Variant object(Variant::Type::object);

    for (const auto& [name, value] : members)
        object.getObjectReference().setValue(name, value);

    return object;
}

/** An array Variant with the given elements, in order. */
inline Variant arrayOf(std::initializer_list<Variant> elements)
{
    Variant array(Variant::Type::array);

    for (const auto& element : elements)
        array.getArrayReference().add(element);

    return array;
}
} // namespace Ferrox::testing
