#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace Ferrox
{

namespace detail
{
template <typename Value, typename Key>
struct SharedWhileHeldRegistry
{
    std::mutex lock;
    std::map<Key, std::weak_ptr<Value>> held;

    /** Never destroyed: holders may let go during the process's exit, after function-local statics are gone. */
    static SharedWhileHeldRegistry& get()
    {
        static auto* registry = new SharedWhileHeldRegistry();
        return *registry;
    }
};
} // namespace detail

/**
    The one object of the process for a key while some caller holds it: tables and converters that every
    instance reads and none writes are made once, by the first caller that finds none (make() runs under the
    registry's lock, so two threads never make the same key twice), and freed when the last holder lets go.

    Thread-safe; allocates and locks, so never from the audio thread. Each (Value, Key) pair has its own
    registry.

    @code
    tables = sharedWhileHeld<const Tables>(size, [size] { return std::make_shared<const Tables>(size); });
    @endcode
*/
template <typename Value, typename Key, typename Make>
[[nodiscard]] std::shared_ptr<Value> sharedWhileHeld(const Key& key, Make&& make)
{
    auto& registry = detail::SharedWhileHeldRegistry<Value, Key>::get();
    const std::scoped_lock guard(registry.lock);
    auto& held = registry.held;
    for (auto it = held.begin(); it != held.end();)
        it = it->second.expired() ? held.erase(it) : std::next(it);
    auto& slot = held[key];
    auto value = slot.lock();
    if (value == nullptr)
    {
        value = make();
        slot = value;
    }
    return value;
}

} // namespace Ferrox
