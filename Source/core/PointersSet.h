#pragma once

#include "core/Set.h"

namespace Ferrox
{

/** A Set of borrowed object pointers, compared by address; nothing is deleted. */
template <typename T>
class PointersSet : public Set<T*>
{
public:
    using Set<T*>::Set;
};

} // namespace Ferrox
