#pragma once

#include <cstdint>

namespace Ferrox::test
{

/**
    Counts the calls of the global operator new (every form) made by the calling thread while
    an instance lives. Linking this file into a test executable replaces the global operators
    new and delete for the whole program; they forward to malloc and free.

    @code
    {
        AllocationCounter counter;
        model.process(...);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    @endcode
*/
class AllocationCounter
{
public:
    /** Starts counting on this thread (instances nest; each counts from its own start). */
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocations made on this thread since construction. */
    [[nodiscard]] std::int64_t getNumAllocations() const noexcept;

private:
    std::int64_t startCount;
    bool wasArmed;
};

} // namespace Ferrox::test
