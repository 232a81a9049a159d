#pragma once

#include "core/FerroxString.h"
#include "core/Variant.h"

namespace Ferrox
{

/** A named request handed to an application's event handler, with an optional payload. */
struct Event
{
    String name;
    Variant data;
};

} // namespace Ferrox
