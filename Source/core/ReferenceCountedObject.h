#pragma once

#include "core/Uncopyable.h"

#include <atomic>
#include <cstdint>

namespace Ferrox
{

/** Base of objects shared by several owners through an atomic reference count.

    The count starts at 0 when the object is created; each owner raises it when it takes the object and lowers
    it when it lets go. The owner whose release takes the count to 0 calls lastReferenceReleased() and then
    destroys the object. The count is the only state changed concurrently: owners on different threads may take
    and release the same object at the same time.

    @tparam Derived the class that derives from this one.
*/
template <typename Derived>
class ReferenceCountedObject : private Uncopyable
{
public:
    virtual ~ReferenceCountedObject() = default;

    /** Called once, by the owner that released the last reference, just before the object is destroyed. */
    virtual void lastReferenceReleased() {}

    /** Adds one reference. @anyThread */
    void incReferenceCount() noexcept { referenceCount.fetch_add(1, std::memory_order_relaxed); }

    /** Removes one reference and returns true when it was the last one. @anyThread */
    [[nodiscard]] bool decReferenceCount() noexcept
    {
        return referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }

    /** Current number of references; only a snapshot while other threads share the object. */
    [[nodiscard]] std::int32_t getReferenceCount() const noexcept
    {
        return referenceCount.load(std::memory_order_relaxed);
    }

protected:
    constexpr ReferenceCountedObject() noexcept = default;

    /** Starts with `initialCount` references that no owner will release: for objects that must never die. */
    constexpr explicit ReferenceCountedObject(std::int32_t initialCount) noexcept
        : referenceCount(initialCount)
    {
    }

private:
    std::atomic<std::int32_t> referenceCount { 0 };
};

} // namespace Ferrox
