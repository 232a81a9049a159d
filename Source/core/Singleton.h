#pragma once

#include "core/Uncopyable.h"

namespace Ferrox
{

/** Base of a class T that has one process-wide instance.

    getInstance() returns a function-local static T, constructed on the first call (thread-safe under the
    language's static-initialisation guard) and destroyed at program exit in reverse order of construction.
    The base adds no data members and no virtual functions; it makes T non-copyable.

    @code
    class Palette : public Ferrox::Singleton<Palette> { ... };
    auto& p = Palette::getInstance();
    @endcode
*/
template <typename T>
class Singleton : public Uncopyable
{
public:
    /** @anyThread */
    static T& getInstance()
    {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};

} // namespace Ferrox
